#include "player/player_controller.h"

#include <algorithm>
#include <string>

#include "game/game_manager.h"
#include "game/level_info.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/store/prefs.h"
#include "player/waypoints_handler.h"
#include "web/grapple_base.h"

namespace {

engine::Quat Nlerp(engine::Quat from, engine::Quat to, float t) {
  if (glm::dot(from, to) < 0) to = -to;
  engine::Quat q(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                 from.z + (to.z - from.z) * t);
  const float len = glm::length(q);
  return len > 0 ? q / len : engine::Identity();
}

void ShowModel(const engine::Ref<engine::Animator>& animator, bool show) {
  if (animator) animator->gameObject().SetActive(show);
}

}  // namespace

void PlayerController::OnCreate() {
  // Each variant has its own model; the other one stays hidden for the whole scene. A scene built
  // without the second model lets the first one serve both.
  ShowModel(alternateAnimator, _annoying);
  ShowModel(playerAnimator, !_annoying || !alternateAnimator);
}

void PlayerController::Init(engine::Ref<engine::GameObject> levelPath,
                            const std::vector<int>& stoppingWaypoints,
                            const std::vector<int>& jumpingWaypoints, GameManager* manager,
                            LevelInfo* level) {
  engine::GameObject& self = gameObject();
  if (!movementController) movementController = self.GetComponent<engine::PathFollower>();
  if (!grappleController) grappleController = self.GetComponent<GrappleBase>();
  if (!waypointsController) waypointsController = self.GetComponent<WaypointsHandler>();

  if (engine::PathFollower* follower = movementController.get()) {
    if (engine::GameObject* path = levelPath.get()) {
      follower->SetPathFromChildren(path->transform());
      transform().SetPosition(follower->GetWaypointPosition(follower->startIndex));
    } else {
      engine::Log::Error(
          "Flow : Player Controller : Init : the level has no path; the hero stays where it is");
    }
  } else {
    engine::Log::Error("Flow : Player Controller : Init : the hero has no path follower");
  }

  // The previous level's enemies are gone with it (or about to go, at the end of this frame), and a
  // resume it asked for has no meaning on the new path.
  allTargets.clear();
  currentTarget.reset();
  moveToNextCheckpoint = false;
  // Placed at the new start, the hero stands until play starts (a restart may find him running).
  SetRunning(false);

  if (WaypointsHandler* handler = waypointsController.get()) {
    handler->GetStoppingWaypoints(this, stoppingWaypoints);
    handler->GetJumpingWaypoints(jumpingWaypoints);
    if (movementController) handler->ListenTo(*movementController);
  }
  if (engine::PathFollower* follower = movementController.get(); follower && wiredFollower_ != follower) {
    // The end of the path is a standstill like any stop.
    wiredFollower_ = follower;
    engine::Ref<PlayerController> self(this);
    follower->pathCompleted.Add([self] {
      if (PlayerController* p = self.get()) p->SetRunning(false);
    });
  }

  // One search is enough: a level played in the same scene replaces the previous level's search
  // rather than adding another that runs beside it.
  if (searchRoutine_) StopRoutine(searchRoutine_);
  searchRoutine_ = StartRoutine(UpdateTargetRoutine());

  gameManager = manager;
  currentLevel = level;
  ApplyCurrentSkin();
}

void PlayerController::StartPlayer(ObjectPoolerCustom* pooler) {
  if (GrappleBase* grapple = grappleController.get()) {
    SFXController* sound = gameManager ? gameManager->soundManager.get() : nullptr;
    grapple->OnStartController.Invoke(pooler, sound);
  }
  stopped_ = false;
  if (movementController) movementController->Start();
  SetRunning(true);
}

void PlayerController::StopPlayer() {
  if (grappleController) grappleController->isActivated = false;
  // The level is over: the hero stands where it ended rather than walking on into the finish
  // pieces, which would end it a second time. Only StartPlayer sets him off again.
  stopped_ = true;
  moveToNextCheckpoint = false;
  if (movementController) movementController->Pause();
  SetRunning(false);
}

void PlayerController::PausePlayer() {
  if (_annoying) return;
  if (movementController) movementController->Pause();
  if (playerAnimator) playerAnimator->SetBool("Run", false);
}

void PlayerController::ResumePlayer() {
  if (IsHolding()) {
    moveToNextCheckpoint = true;
    return;
  }
  Walk();
}

void PlayerController::CheckPending() {
  if (!moveToNextCheckpoint) return;
  moveToNextCheckpoint = false;
  Walk();
}

void PlayerController::OnCheckpointReached() {
  engine::Log::Info("Flow : Player Controller : On Checkpoint Reached");
  if (LevelInfo* level = currentLevel.get()) level->InspectCheckpoint();
  // The inspection may end the level and take it away.
  if (LevelInfo* level = currentLevel.get()) level->StartCheckpoint();
}

void PlayerController::Jump() {
  if (playerAnimator) playerAnimator->SetTrigger("Jump");
}

void PlayerController::AddTarget(engine::GameObject* target) {
  if (!target) return;
  for (const auto& t : allTargets)
    if (t.get() == target) return;
  allTargets.emplace_back(target);
}

void PlayerController::AddTarget(engine::Transform* target) {
  AddTarget(target ? &target->gameObject() : nullptr);
}

void PlayerController::RemoveTarget(engine::GameObject* target) {
  if (!target) return;
  auto it =
      std::find_if(allTargets.begin(), allTargets.end(), [&](const auto& t) { return t.get() == target; });
  if (it != allTargets.end()) allTargets.erase(it);
}

void PlayerController::RemoveTarget(engine::Transform* target) {
  RemoveTarget(target ? &target->gameObject() : nullptr);
}

void PlayerController::AssignEnemyTarget(engine::GameObject* target) {
  currentTarget = target;
  if (!target) return;
  const engine::Vec3 from = HandsTransform().position();
  obtainedRotation = engine::LookRotation(target->transform().position() - from);
  const engine::Vec3 euler = engine::ToEuler(obtainedRotation);
  clampXrange = GetClampedRange(euler.x, 30);
  clampYrange = GetClampedRange(euler.y, 45);
}

void PlayerController::AssignEnemyTarget(engine::Transform* target) {
  AssignEnemyTarget(target ? &target->gameObject() : nullptr);
}

void PlayerController::ApplyCurrentSkin() {
  const int count = static_cast<int>(skins.size());
  if (currentSkin >= 0 && currentSkin < count && skins[currentSkin]) skins[currentSkin]->SetActive(false);
  int stored = engine::Prefs::GetInt(kCurrentSkinKey, 0);
  if (count > 0 && (stored < 0 || stored >= count)) {
    engine::Log::Error("Flow : Player Controller : stored \"" + std::string(kCurrentSkinKey) + "\" " +
                       std::to_string(stored) + " names no skin (there are " + std::to_string(count) +
                       "); skin 0 is shown");
    stored = 0;
  }
  currentSkin = stored;
  if (currentSkin >= 0 && currentSkin < count && skins[currentSkin]) skins[currentSkin]->SetActive(true);
  if (hand) hand->SetActive(currentSkin != count - 1);
}

engine::GameObject* PlayerController::FindClosestTarget() const {
  if (allTargets.empty()) return nullptr;
  const engine::Vec3 here = transform().position();
  engine::GameObject* best = nullptr;
  float bestDistance = 0;
  for (const auto& entry : allTargets) {
    engine::GameObject* target = entry.get();
    // An enemy destroyed without leaving the list does not hide the others.
    if (!target) continue;
    const engine::Vec3 d = target->transform().position() - here;
    const float distance = glm::dot(d, d);
    if (!best || distance < bestDistance) {
      best = target;
      bestDistance = distance;
    }
  }
  return best;
}

PlayerController::AngleRange PlayerController::GetClampedRange(float angle, float range) {
  float min = angle - range;
  float max = angle + range;
  if (min > 180) min -= 360;
  if (max > 180) max -= 360;
  return {min, max};
}

float PlayerController::ClampAngle(float angle, float from, float to) {
  if (angle < 0) angle += 360;
  // The window is the arc from `from` to `to` going up; GetClampedRange may have wrapped its end below
  // its start. Clamping the signed offset from the window's middle keeps the hands on the near edge
  // whichever way the hero faces (for a window across 0 this is the same as bounding angles above 180
  // by from + 360 and the others by to).
  if (to < from) to += 360;
  const float middle = (from + to) * 0.5f;
  const float half = (to - from) * 0.5f;
  const float offset = std::clamp(engine::DeltaAngle(middle, angle), -half, half);
  return engine::Repeat(middle + offset, 360);
}

engine::Routine PlayerController::UpdateTargetRoutine() {
  while (!isDead) {
    if (updateTargetTime > 0)
      co_await engine::WaitSeconds{updateTargetTime};
    else
      co_await engine::NextFrame{};
    if (!IsHolding()) AssignEnemyTarget(FindClosestTarget());
  }
}

bool PlayerController::IsHolding() const {
  return grappleController && grappleController->isHolding;
}

engine::Transform& PlayerController::HandsTransform() const {
  return playerHands ? playerHands->transform() : transform();
}

void PlayerController::Walk() {
  if (stopped_) return;
  if (movementController) movementController->Resume();
  SetRunning(true);
}

void PlayerController::SetRunning(bool running) {
  if (playerAnimator && (!_annoying || !alternateAnimator)) playerAnimator->SetBool("Run", running);
}

void PlayerController::OnLateUpdate() {
  TurnHands();
}

void PlayerController::TurnHands() {
  engine::GameObject* hands = playerHands.get();
  if (!hands) return;
  engine::Transform& t = hands->transform();
  if (engine::GameObject* target = currentTarget.get()) {
    desiredRotation = engine::LookRotation(target->transform().position() - t.position());
  } else {
    desiredRotation = t.parent() ? t.parent()->rotation() : engine::Identity();
  }
  const float factor = engine::Clamp01(world().time().deltaTime() * targetRotationSpeed);
  const engine::Quat r = Nlerp(t.rotation(), desiredRotation, factor);
  if (!IsHolding()) {
    t.SetRotation(r);
    return;
  }
  const engine::Vec3 e = engine::ToEuler(r);
  t.SetEulerAngles({ClampAngle(e.x, clampXrange.first, clampXrange.second),
                    ClampAngle(e.y, clampYrange.first, clampYrange.second), e.z});
}
