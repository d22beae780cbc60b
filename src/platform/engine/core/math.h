// Vector and rotation helpers in the game's conventions: +Y up, +Z forward, +X right (left-handed),
// Euler angles in degrees (x pitch, y yaw, z roll, applied Z, then X, then Y), read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kEpsilonNormal = 0.00001f;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

inline Vec3 Up() {
  return {0, 1, 0};
}
inline Vec3 Forward() {
  return {0, 0, 1};
}
inline Vec3 Right() {
  return {1, 0, 0};
}

// A direction shorter than kEpsilonNormal normalises to zero instead of producing NaN.
Vec3 Normalize(Vec3 v);
Vec2 Normalize(Vec2 v);
float Magnitude(Vec3 v);
float Distance(Vec3 a, Vec3 b);

Quat Identity();
Quat Euler(float pitchDeg, float yawDeg, float rollDeg);
Quat Euler(Vec3 degrees);
// Degrees in [0, 360).
Vec3 ToEuler(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward (+Z) points along `forward` with `up` as close to up as possible.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
// Shortest rotation taking `from` onto `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Angle between two rotations in degrees.
float Angle(Quat a, Quat b);
// Angle between two vectors in degrees, in [0, 180].
float Angle(Vec3 a, Vec3 b);
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

}  // namespace engine
