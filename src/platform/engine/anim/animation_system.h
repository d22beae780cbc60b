// Drives every enabled Animator in the world's animation phase. An animator adds the system to its
// world when it is first enabled, so scenes need not set it up; adding it by hand first is fine too.
//
// The pass runs in three sweeps so that every character is posed before anyone's events or IK code
// looks at another character: pose all animators, then deliver their events, then run each one's
// inverse-kinematics callbacks and solve its goals. Animators enabled during the pass join the next
// one; animators disabled during it are skipped from then on.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/core/system.h"

namespace engine {

class Animator;

class AnimationSystem : public System {
 public:
  // The world's system, added when missing.
  static AnimationSystem& Ensure(World& world);

  void OnAnimation(World& world) override;

  std::size_t animatorCount() const;

 private:
  friend class Animator;
  void Register(Animator& animator);
  void Unregister(Animator& animator);

  std::vector<Animator*> animators_;
  bool iterating_ = false;
  bool holes_ = false;
};

}  // namespace engine
