// An obstacle that knocks any enemy body part it touches, as a web hit would.
#pragma once

#include "platform/engine/core/component.h"

class EnemyDestroyer : public engine::Component {
 public:
  static constexpr int kDamage = 10;

  void OnContactEnter(const engine::Collision& collision) override;
};
