/*
 * Turns a camera's settings and its object's transform into matrices and into conversions between
 * world, viewport and screen points. A world point goes through the view and projection matrices
 * to viewport space, then through the pixel rect to screen space; the way back rebuilds it from
 * the depth kept in z. Enabled cameras sit in one registry, so the static lookups filter it by the
 * current world.
 */
#include "platform/engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/screen.h"

namespace engine {
namespace {
using Registry = detail::RenderRegistry<Camera>;

// Near 0 or 180 degrees the half-angle tangent vanishes or grows without bound, and the projection
// divides by it.
float SafeFov(float degrees) {
  return glm::radians(std::clamp(degrees, 0.01f, 179.0f));
}
float SafeNear(const Camera& c) {
  return std::max(c.nearClipPlane, 1e-4f);
}
float SafeFar(const Camera& c) {
  // The projection divides by far minus near, so far is pushed past near: near 0.3 with far 0.1
  // gives 0.301.
  return std::max(c.farClipPlane, SafeNear(c) + 1e-3f);
}
}  // namespace

void Camera::OnEnable() {
  Registry::Add(this);
}
void Camera::OnDisable() {
  Registry::Remove(this);
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  if (!World::HasCurrent()) return;
  World* world = &World::Current();
  for (Camera* c : Registry::list())
    if (&c->world() == world) out.push_back(c);
  // Insertion sort with a strict comparison, so cameras of equal depth keep their registry order.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

Camera* Camera::main() {
  if (!World::HasCurrent()) return nullptr;
  World* world = &World::Current();
  Camera* first = nullptr;
  for (Camera* c : Registry::list()) {
    if (&c->world() != world) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

// Clamps both edges, not the width: x 0.5 with width 1 on an 800-pixel screen gives 400 to 800.
// The one-pixel minimum keeps aspect() from dividing by zero.
Vec4 Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max((x1 - x0) * w, 1.0f), std::max((y1 - y0) * h, 1.0f)};
}

int Camera::pixelWidth() const {
  return static_cast<int>(std::lround(pixelRect().z));
}
int Camera::pixelHeight() const {
  return static_cast<int>(std::lround(pixelRect().w));
}

float Camera::aspect() const {
  const Vec4 r = pixelRect();
  return r.z / r.w;
}

Mat4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  return glm::translate(Mat4(1), t.position()) * glm::mat4_cast(glm::normalize(t.rotation()));
}

Mat4 Camera::worldToCameraMatrix() const {
  // The inverse of a rotation and a translation; scale never distorts the view.
  const Transform& t = transform();
  // The conjugate equals the inverse only for a unit quaternion, hence the normalize.
  const Quat inv = glm::conjugate(glm::normalize(t.rotation()));
  return glm::mat4_cast(inv) * glm::translate(Mat4(1), -t.position());
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(SafeFov(fieldOfView), aspect(), SafeNear(*this), SafeFar(*this));
}

// Undoes the projection by hand: at 90 degrees tanHalf is 1, so viewport (1, 0.5) at depth 10
// becomes local (10 * aspect, 0, 10).
Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
  const float tanHalf = std::tan(SafeFov(fieldOfView) * 0.5f);
  const float z = vp.z;
  const Vec3 local{(vp.x * 2 - 1) * tanHalf * aspect() * z, (vp.y * 2 - 1) * tanHalf * z, z};
  return Vec3(cameraToWorldMatrix() * Vec4(local, 1));
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix() * view;
  // A point in the camera's plane has no projection; keep it finite.
  const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  // Returns view depth, not clip depth, because ViewportToWorldPoint needs it; it is negative
  // behind the camera.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  const Vec4 r = pixelRect();
  return {(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  const Vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vec2 vp) const {
  // The ray starts on the near plane; a second point one unit deeper gives its direction.
  const Vec3 nearPoint = ViewportToWorldPoint({vp, SafeNear(*this)});
  const Vec3 farPoint = ViewportToWorldPoint({vp, SafeNear(*this) + 1.0f});
  return {nearPoint, Normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  return ViewportPointToRay(Vec2(ScreenToViewportPoint({screen, 0})));
}

}  // namespace engine
