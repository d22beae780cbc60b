// Conversions between our vector types and Bullet's, for the physics module's .cpp files only.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/engine/core/math.h"

namespace engine::detail {

inline btVector3 Bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion Bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 Gl(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat Gl(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine::detail
