// On each ragdoll part: tells the body when it comes down on the ground (anything that is not part of
// a character, touched from above) and when its last part has left it. A body thrown by the web pays
// for its landing through this.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

class BasicMovement;

class GroundSensor : public engine::Component {
 public:
  engine::Ref<BasicMovement> body;
  // A contact counts as ground when its normal points at least this much upwards.
  float minUpNormal = 0.5f;

  void OnContactEnter(const engine::Collision& collision) override;
  void OnContactExit(const engine::Collision& collision) override;

 protected:
  void OnCreate() override;

 private:
  std::vector<const engine::Collider*> touching_;
};
