// A character held at a checkpoint among the enemies. Any contact with an object tagged "Hit" fails
// the level at once; when its checkpoint is cleared it cheers; when the level is won it runs to the
// helicopter and disappears.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
struct Collision;
}  // namespace engine

class LevelInfo;

class Hostage : public engine::Component {
 public:
  // Triggers "Hit", "_saved" and "_run".
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Rigidbody> rb;
  // Where it waits once its checkpoint is cleared.
  engine::Ref<engine::GameObject> pos;
  // Where it runs when the level is won (the helicopter).
  engine::Ref<engine::GameObject> finalpos;
  engine::Ref<engine::GameObject> sad;
  engine::Ref<engine::GameObject> happy;
  engine::Ref<LevelInfo> levelInfo;

  // Game seconds before the run, and the run itself.
  float runDelay = 2.0f;
  float runDuration = 3.0f;

  void OnContactEnter(const engine::Collision& collision) override;
  void HappyMoodOn();
  engine::Routine MoveToHeli();
};
