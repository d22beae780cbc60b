// Inverse-kinematics solvers the animator's pass uses, on world-space transforms. Exposed on their
// own so other code (the hero's aiming hands, tools) can reuse them.
#pragma once

#include <span>

#include "platform/engine/core/math.h"

namespace engine {

class Transform;

namespace ik {

// Turns `upper` and `lower` so that `end` lands on `target`. A target out of reach straightens the
// limb towards it; one too close folds it as far as the bone lengths allow. `pole` is a world point
// the middle joint bends towards; when it lies on the line to the target, `fallbackBend` (a world
// direction) decides the side instead. Degenerate input (zero-length bones, target on the joint)
// leaves the limb as it is rather than producing NaN.
void SolveTwoBone(Transform& upper, Transform& lower, const Transform& end, Vec3 target, Vec3 pole,
                  Vec3 fallbackBend);

// Aims `head`'s look axis (`headAxisLocal`, in the head's own space) at `target` by turning the bones
// of `chain` (root-most first; null entries are skipped) in order, each by its `fractions` share of
// the turn that is still missing. A fraction of 1 on the last bone completes the aim. The look
// direction is kept within `maxAngleDegrees` of `referenceForward`; a target straight behind turns
// about `referenceUp`.
void SolveLookAt(std::span<Transform* const> chain, std::span<const float> fractions, const Transform& head,
                 Vec3 headAxisLocal, Vec3 target, Vec3 referenceForward, Vec3 referenceUp,
                 float maxAngleDegrees);

// `direction` turned towards `desired` by at most `maxAngleDegrees` (about `fallbackAxis` when the
// two are opposite).
Vec3 ClampDirection(Vec3 direction, Vec3 desired, float maxAngleDegrees, Vec3 fallbackAxis);

}  // namespace ik
}  // namespace engine
