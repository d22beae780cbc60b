// A simple target that disappears once its health is used up.
#pragma once

#include "platform/engine/core/component.h"

class BasicEnemyDone : public engine::Component {
 public:
  int health = 10;

  void TakeDamage(int damage);
};
