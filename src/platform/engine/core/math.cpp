#include "platform/engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0;
  return r;
}
}  // namespace

Vec3 Normalize(Vec3 v) {
  float len = glm::length(v);
  return len > kEpsilonNormal ? v / len : Vec3(0);
}
Vec2 Normalize(Vec2 v) {
  float len = glm::length(v);
  return len > kEpsilonNormal ? v / len : Vec2(0);
}
float Magnitude(Vec3 v) {
  return glm::length(v);
}
float Distance(Vec3 a, Vec3 b) {
  return glm::length(a - b);
}

Quat Identity() {
  return Quat(1, 0, 0, 0);
}

Quat Euler(float pitchDeg, float yawDeg, float rollDeg) {
  // Ry * Rx * Rz, each a rotation about one axis, multiplied out: the same products and sums in the same
  // order as composing the three quaternions, less the terms that are zero. Animation samples call this
  // for every rotated bone of every character each frame.
  const float hx = pitchDeg * kDegToRad * 0.5f, hy = yawDeg * kDegToRad * 0.5f,
              hz = rollDeg * kDegToRad * 0.5f;
  // Most keyed rotations turn about one axis: an exact zero needs no sine (its sign kept, as sin keeps it).
  auto sinCos = [](float h, float& s, float& c) {
    if (h == 0) {
      s = h;
      c = 1;
    } else {
      s = std::sin(h);
      c = std::cos(h);
    }
  };
  float sx, cx, sy, cy, sz, cz;
  sinCos(hx, sx, cx);
  sinCos(hy, sy, cy);
  sinCos(hz, sz, cz);
  // Ry * Rx
  const float pw = cy * cx, px = cy * sx, py = sy * cx, pz = -(sy * sx);
  // (Ry * Rx) * Rz
  return Quat(pw * cz - pz * sz, px * cz + py * sz, py * cz - px * sz, pw * sz + pz * cz);
}
Quat Euler(Vec3 d) {
  return Euler(d.x, d.y, d.z);
}

Vec3 ToEuler(Quat q) {
  // Inverse of q = Ry * Rx * Rz: pitch from the rotated forward's y, then yaw and roll.
  q = glm::normalize(q);
  Mat4 m = glm::mat4_cast(q);
  // Column-major: m[col][row]. Rotated axes: right = m[0], up = m[1], forward = m[2].
  float sinPitch = -m[2][1];
  sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw, roll;
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return {Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * kDegToRad, Normalize(axis));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalize(forward);
  if (f == Vec3(0)) return Identity();
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < kEpsilonNormal) {
    // Forward parallel to up: pick any perpendicular right.
    r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = Normalize(from), b = Normalize(to);
  if (a == Vec3(0) || b == Vec3(0)) return Identity();
  return glm::rotation(a, b);
}

Quat Slerp(Quat a, Quat b, float t) {
  return glm::slerp(a, b, Clamp01(t));
}

float Angle(Quat a, Quat b) {
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0;
  float d = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRadToDeg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float unsignedAngle = Angle(from, to);
  Vec3 c = glm::cross(from, to);
  float sign = glm::dot(axis, c) < 0 ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
float MoveTowards(float c, float t, float maxDelta) {
  if (std::abs(t - c) <= maxDelta) return t;
  return c + (t > c ? maxDelta : -maxDelta);
}
Vec3 MoveTowards(Vec3 c, Vec3 t, float maxDelta) {
  Vec3 d = t - c;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return t;
  return c + d / len * maxDelta;
}
float Repeat(float t, float length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
  float sq = glm::dot(n, n);
  if (sq < 1e-15f) return v;
  return v - n * (glm::dot(v, n) / sq);
}

}  // namespace engine
