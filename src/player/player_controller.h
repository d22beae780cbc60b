// The hero: walks the level's path, halts at the stopping waypoints where the checkpoint is fought,
// jumps at the jumping ones, keeps its hands turned towards the nearest enemy and shows the skin
// chosen in the shop. While the web shooter holds something, a resume asked for by the level waits
// until the web lets go, and the hands stay inside a window around the direction the hold began in.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class PathFollower;
class Transform;
}  // namespace engine

class GameManager;
class GrappleBase;
class LevelInfo;
class ObjectPoolerCustom;
class WaypointsHandler;

// Persisted index of the selected hero skin (written by the shop).
inline constexpr const char* kCurrentSkinKey = "CurrentSkin";

class PlayerController : public engine::Component {
 public:
  // (minimum, maximum) in degrees.
  using AngleRange = std::pair<float, float>;

  engine::Ref<GameManager> gameManager;
  engine::Ref<LevelInfo> currentLevel;
  // Played by the game manager's lightning power-up.
  engine::Ref<engine::ParticleSystem> lightning;
  engine::Ref<engine::PathFollower> movementController;
  engine::Ref<WaypointsHandler> waypointsController;
  engine::Ref<GrappleBase> grappleController;
  // The normal-variant model; trigger "Jump", bool "Run".
  engine::Ref<engine::Animator> playerAnimator;
  // The second model, shown in the annoying variant (optional).
  engine::Ref<engine::Animator> alternateAnimator;
  // Turned towards the target after every frame's updates.
  engine::Ref<engine::GameObject> playerHands;
  // Interpolation factor per second of the hands' turn.
  float targetRotationSpeed = 5;
  // Aim points of the enemies now fighting (their objects: a safe reference needs one).
  std::vector<engine::Ref<engine::GameObject>> allTargets;
  engine::Ref<engine::GameObject> currentTarget;
  // Period of the nearest-target search, seconds of game time.
  float updateTargetTime = 0.25f;
  std::vector<engine::Ref<engine::GameObject>> skins;
  // The separate hand model, shown with every skin but the last.
  engine::Ref<engine::GameObject> hand;
  int currentSkin = 0;
  bool _annoying = false;
  // Ends the target search when set.
  bool isDead = false;
  // A resume is pending until the web shooter lets go.
  bool moveToNextCheckpoint = false;
  engine::Quat desiredRotation{1, 0, 0, 0};
  engine::Quat obtainedRotation{1, 0, 0, 0};
  AngleRange clampXrange{0, 0};
  AngleRange clampYrange{0, 0};

  // Prepares the hero for a level: path, start position, waypoint queues, target search, skin.
  void Init(engine::Ref<engine::GameObject> levelPath, const std::vector<int>& stoppingWaypoints,
            const std::vector<int>& jumpingWaypoints, GameManager* gameManager, LevelInfo* level);
  void StartPlayer(ObjectPoolerCustom* pooler);
  void StopPlayer();
  void PausePlayer();
  void ResumePlayer();
  void CheckPending();
  void OnCheckpointReached();
  void Jump();
  void AddTarget(engine::GameObject* target);
  void AddTarget(engine::Transform* target);
  void RemoveTarget(engine::GameObject* target);
  void RemoveTarget(engine::Transform* target);
  void AssignEnemyTarget(engine::GameObject* target);
  void AssignEnemyTarget(engine::Transform* target);
  void ApplyCurrentSkin();
  // The nearest live entry of allTargets (null when empty, or when an entry no longer exists).
  engine::GameObject* FindClosestTarget() const;

  static AngleRange GetClampedRange(float angle, float range);
  // Keeps an angle in [0, 360) inside a window given as (from, to) from GetClampedRange.
  static float ClampAngle(float angle, float from, float to);

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  engine::Routine UpdateTargetRoutine();
  bool IsHolding() const;
  engine::Transform& HandsTransform() const;
  void Walk();
  void SetRunning(bool running);
  void TurnHands();

  engine::RoutineHandle searchRoutine_;
  // Set by StopPlayer at the level's end, cleared by StartPlayer: no resume walks him on meanwhile.
  bool stopped_ = false;
  engine::Ref<engine::PathFollower> wiredFollower_;
};
