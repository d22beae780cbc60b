// The treasure chest: its opening animation, its particles and the level-complete interstitial.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

class ChestManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> chestParticles;
  engine::Ref<engine::Animator> chestAnimator;

  void OpenChest();
  // Called by the chest's opening animation.
  void PlayParticles();
};
