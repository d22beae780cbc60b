/*
 * Bends a two-bone limb and turns a look chain by rotating transforms in place, using positions
 * and rotations read from those same transforms. SolveTwoBone places the middle joint with the law
 * of cosines, then turns the upper bone and the lower bone in that order. SolveLookAt first limits
 * the aim through ClampDirection, then spreads the turn over the chain. The small helpers return a
 * zero vector when a direction is undefined, and callers test for exactly that to pick a fallback.
 */
#include "platform/engine/anim/ik.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/transform.h"

namespace engine::ik {
namespace {

constexpr float kTiny = 1e-5f;

// Component of `v` perpendicular to the unit vector `axis`, normalised (zero when parallel).
Vec3 Perpendicular(Vec3 v, Vec3 axis) {
  Vec3 p = v - axis * glm::dot(v, axis);
  return glm::length(p) > 1e-4f ? glm::normalize(p) : Vec3(0);
}

Vec3 AnyPerpendicular(Vec3 axis) {
  Vec3 other = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return glm::normalize(glm::cross(axis, other));
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void SolveTwoBone(Transform& upper, Transform& lower, const Transform& end, Vec3 target, Vec3 pole,
                  Vec3 fallbackBend) {
  if (!Finite(target)) return;
  const Vec3 a = upper.position();
  const Vec3 b = lower.position();
  const Vec3 c = end.position();
  const float lab = glm::length(b - a);
  const float lcb = glm::length(c - b);
  if (lab < kTiny || lcb < kTiny) return;

  Vec3 toTarget = target - a;
  float d = glm::length(toTarget);
  Vec3 dir;
  if (d > kTiny) {
    dir = toTarget / d;
  } else {
    dir = Normalize(c - a);
    if (dir == Vec3(0)) return;
  }
  // Out of reach: straighten (a hair short of full length keeps the bend plane defined).
  const float reachMin = std::max(std::abs(lab - lcb), 1e-4f);
  // The clamp keeps the triangle solvable: with bones of 3 and 4, a distance of 9 becomes just
  // under 7 and 0.5 becomes 1.
  const float reachMax = std::max(lab + lcb - 1e-5f, reachMin);
  d = std::clamp(d, reachMin, reachMax);

  Vec3 bend = Finite(pole) ? Perpendicular(pole - a, dir) : Vec3(0);
  if (bend == Vec3(0)) bend = Perpendicular(fallbackBend, dir);
  if (bend == Vec3(0)) bend = AnyPerpendicular(dir);

  // Law of cosines for the angle at the upper joint. Bones 3 and 4 with d = 5 give cosA = 18 / 30
  // = 0.6 and sinA = 0.8, so the middle joint sits 1.8 along dir and 2.4 along bend.
  const float cosA = std::clamp((lab * lab + d * d - lcb * lcb) / (2 * lab * d), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  const Vec3 newB = a + dir * (lab * cosA) + bend * (lab * sinA);
  const Vec3 newC = a + dir * d;

  upper.SetRotation(FromToRotation(b - a, newB - a) * upper.rotation());
  // Read the joints again: the lower bone's turn must start from where the upper bone's turn left
  // them.
  const Vec3 b2 = lower.position();
  const Vec3 c2 = end.position();
  lower.SetRotation(FromToRotation(c2 - b2, newC - b2) * lower.rotation());
}

Vec3 ClampDirection(Vec3 direction, Vec3 desired, float maxAngleDegrees, Vec3 fallbackAxis) {
  Vec3 f = Normalize(direction), t = Normalize(desired);
  if (f == Vec3(0)) return t;
  if (t == Vec3(0)) return f;
  float angle = Angle(f, t);
  if (angle <= maxAngleDegrees) return t;
  Vec3 axis = Normalize(glm::cross(f, t));
  if (axis == Vec3(0)) axis = Normalize(fallbackAxis);
  if (axis == Vec3(0)) axis = AnyPerpendicular(f);
  // Turning f by the limit moves it towards t: 90 degrees apart with a limit of 60 gives a
  // direction 60 degrees from f. A negative limit counts as 0 and returns f.
  return glm::normalize(AngleAxis(std::max(maxAngleDegrees, 0.0f), axis) * f);
}

void SolveLookAt(std::span<Transform* const> chain, std::span<const float> fractions, const Transform& head,
                 Vec3 headAxisLocal, Vec3 target, Vec3 referenceForward, Vec3 referenceUp,
                 float maxAngleDegrees) {
  if (!Finite(target)) return;
  Vec3 desired = Normalize(target - head.position());
  if (desired == Vec3(0)) return;
  Vec3 aim = ClampDirection(referenceForward, desired, maxAngleDegrees, referenceUp);
  const std::size_t n = std::min(chain.size(), fractions.size());
  for (std::size_t i = 0; i < n; ++i) {
    Transform* bone = chain[i];
    float f = std::clamp(fractions[i], 0.0f, 1.0f);
    if (!bone || f <= 0) continue;
    // The look axis is read afresh for each bone, so a fraction applies to what is still missing.
    // With 80 degrees to go, fractions 0.5, 0.5 and 1 turn 40, 20 and 20.
    Vec3 look = head.rotation() * headAxisLocal;
    Quat turn = FromToRotation(look, aim);
    bone->SetRotation(Slerp(Identity(), turn, f) * bone->rotation());
  }
}

}  // namespace engine::ik
