/*
 * Ties an enemy's body to the level, the hero and the screen. Init hands the body its links and
 * tuning, and StartAttack wakes it. A landed blow goes through OnAttackEvent, which either ends
 * the level or starts a shock that leads to CurrentDeath and the body's Die. OnDeathEvent does the
 * bookkeeping of a death and leaves CheckpointDelay running, which asks the level to inspect the
 * checkpoint.
 */
#include "characters/enemy.h"

#include "characters/basic_movement.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/services_link.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/tween/tween.h"
#include "player/focus_on_object.h"
#include "player/player_controller.h"
#include "ui/sfx_controller.h"
#include "ui/tutorial.h"
#include "ui/ui_manager.h"
#include "web/grapple_base.h"
#include "web/throw_and_grab.h"

// A bad index falls back to skin 0, so 7 with three skins gives 0; with no skins only the body is
// shown. An output whose object is missing keeps its old value. Skins already showing are not
// hidden here, so switching from one to another needs Deactivate first.
void BodyType::Activate(int skinIndex, engine::Ref<BasicMovement>& movementController,
                        engine::Ref<engine::MeshRenderer>& bodyRenderer) {
  if (skinIndex < 0 || skinIndex >= static_cast<int>(_skins.size())) skinIndex = 0;
  if (_body) {
    _body->SetActive(true);
    movementController = _body->GetComponent<BasicMovement>();
  }
  if (skinIndex < static_cast<int>(_skins.size()) && _skins[static_cast<std::size_t>(skinIndex)])
    _skins[static_cast<std::size_t>(skinIndex)]->SetActive(true);
  if (skinIndex < static_cast<int>(_skins.size()) && _skins[static_cast<std::size_t>(skinIndex)])
    bodyRenderer =
        _skins[static_cast<std::size_t>(skinIndex)]->GetComponentInChildren<engine::MeshRenderer>(true);
}

void BodyType::Deactivate() {
  if (_body) _body->SetActive(false);
  for (auto& skin : _skins)
    if (skin) skin->SetActive(false);
}

// The body receives copies of the tuning values, so health, speed and stopping distance must be
// set before this call; later changes to these fields do not reach it. Without a body the links to
// the hero, level and manager are still stored.
void Enemy::Init(engine::Transform* newTarget, LevelInfo* newLevel, GameManager* newGameManager) {
  target = newTarget ? &newTarget->gameObject() : nullptr;
  level = newLevel;
  gameManager = newGameManager;
  BasicMovement* body = movementController.get();
  if (!body) return;
  body->mainController = this;
  body->target = target;
  body->stoppingDistance = stoppingDistance;
  body->moveSpeed = moveSpeed;
  body->totalHealth = health;
  body->objectsPooler = gameManager ? gameManager->objectPooler : engine::Ref<ObjectPoolerCustom>();
}

void Enemy::StartAttack() {
  BasicMovement* body = movementController.get();
  if (body) body->isActivated = true;
  // A tutorial enemy leaves here with its body activated, but its state unchanged and its movement
  // not switched on.
  if (isTutorialEnemy) return;
  currentState = state::attack;
  if (body) body->SwitchMovement(true);
}

// With the power-up on, the early return is what keeps the level from being lost.
void Enemy::OnAttackEvent() {
  if (gameManager && gameManager->isLightPowerUpOn) {
    if (movementController && movementController->animator)
      movementController->animator->SetTrigger(body_anim::kCurrent);
    if (currentEffect) currentEffect->Play();
    // The wait gives the shock animation and the sparks time to show before the body dies.
    Invoke("CurrentDeath", currentDeathDelay, [this] { CurrentDeath(); });
    engine::Log::Info("Shock On");
    return;
  }
  HitSound();
  if (gameManager && gameManager->uiManager) gameManager->uiManager->ShowHitEffect();
  ServicesLink::ShowInterstitial("LevelFailed", false);
  if (level) level->OnPlayerDeath();
}

void Enemy::CurrentDeath() {
  if (movementController) movementController->Die();
  // The effect is built looping, so it would go on sparking over the dead body if it were not
  // stopped.
  if (currentEffect) currentEffect->Stop();
}

void Enemy::OnDeathEvent() {
  engine::Log::Info("Flow : Enemy : On Death Event");
  _onDie.Invoke();
  if (gameManager && gameManager->soundManager)
    gameManager->soundManager->PlaySound(SoundClip::onEnemyDeath, 0.75f, HapticFeedback::RigidImpact);
  ChangeBodyColor();
  ChangeExpressions(expression::dead);
  // Set before the level is told, so code reached from RemoveEnemyFromList already finds this
  // enemy dead.
  currentState = state::dead;
  if (level) level->RemoveEnemyFromList(this);
  // An enemy that is inactive in the scene starts no routine, so its death asks for no later
  // inspection.
  if (gameObject().activeInHierarchy()) StartRoutine(CheckpointDelay());
  // Takes the aim point out of the hero's targets, which would otherwise still contain a dead
  // enemy.
  if (target && LookAtTarget)
    if (auto* player = target->GetComponent<PlayerController>()) player->RemoveTarget(LookAtTarget.get());
}

engine::Routine Enemy::CheckpointDelay() {
  engine::Log::Info("Flow : Enemy : Checkpoint Delay");
  // In this variant the wait lasts as long as the hero holds something, however long that is. With
  // no shooter found the condition is false at once and the inspection follows without a delay.
  if (Annoying) {
    engine::Ref<GrappleBase> shooter;
    if (gameManager && gameManager->throwAndGrab) shooter = gameManager->throwAndGrab;
    if (!shooter) shooter = world().FindComponent<GrappleBase>();
    co_await engine::WaitWhile{[shooter] { return shooter && shooter->isHolding; }};
  } else {
    co_await engine::WaitSeconds{checkpointDelay};
  }
  if (level) level->InspectCheckpoint();
}

// Hides the old face before showing the new one, so one is visible at a time. A missing or empty
// face is skipped but the expression is still recorded. The annoying variant keeps the face it
// started with.
void Enemy::ChangeExpressions(expression tempExpression) {
  if (Annoying || tempExpression == currentExpression) return;
  const auto index = [this](expression e) { return static_cast<std::size_t>(e); };
  if (index(currentExpression) < allExpressions.size() && allExpressions[index(currentExpression)])
    allExpressions[index(currentExpression)]->SetActive(false);
  currentExpression = tempExpression;
  if (index(tempExpression) < allExpressions.size() && allExpressions[index(tempExpression)])
    allExpressions[index(tempExpression)]->SetActive(true);
}

void Enemy::ChangeBodyColor() {
  // Through each renderer's own block, so the grey body still draws with the others. The block is
  // reused and every body part is built with the switch in its block (off), so a death copies values
  // into room already there instead of allocating.
  static engine::PropertyBlock block;
  const auto grey = [](engine::MeshRenderer* renderer) {
    if (!renderer) return;
    // The static block still holds the values of the renderer before, possibly from another enemy.
    // Reading this part's own values first keeps its colour from being overwritten with that
    // one's.
    renderer->GetPropertyBlock(block);
    block.SetInt("_ToggleGrayScale", 1);
    renderer->SetPropertyBlock(block);
  };
  grey(bodyRenderer.get());
  for (auto& renderer : bodyPartRenderers) grey(renderer.get());
}

void Enemy::HitSound() {
  if (gameManager && gameManager->soundManager) gameManager->soundManager->PlaySound(SoundClip::hit, 0.5f);
}

engine::GameObject* Enemy::GetLookAtTarget() const {
  return LookAtTarget.get();
}

void Enemy::SwitchTutorialHint(bool status) {
  if (!tutorialHint) return;
  // The grabbing lesson's enemy is to be held, not tapped: its hints start at the one about holding.
  if (status && isGrabbingTutorial) tutorialHint->SkipTo(tutorialHint->grabbingHint);
  if (status)
    tutorialHint->ShowTutorialHint();
  else
    tutorialHint->CloseTutorialHint();
}

// The panel is switched on only for an enemy that has a focus marker.
void Enemy::InitFocusObject(engine::GameObject* focusPanel) {
  if (!GetFocus()) return;
  if (focusPanel) focusPanel->SetActive(true);
}

// The hint is shown even when the enemy has no marker.
void Enemy::StartFocus() {
  SwitchTutorialHint(true);
  if (FocusOnObject* focus = GetFocus()) {
    focus->StartFocus();
    engine::Log::Info("focusing");
  }
}

// Leaves the tutorial hint as it is; SwitchTutorialHint(false) closes that.
void Enemy::StopFocus() {
  if (FocusOnObject* focus = GetFocus()) focus->StopFocus();
}

void Enemy::AfterHitHurdle() {
  engine::TweenPositionY(transform(), groundLevelY, 0.2f);
}

// Looked up on each call and not kept, so a marker added after this component, as BuildEnemy does,
// is found too.
FocusOnObject* Enemy::GetFocus() const {
  return gameObject().GetComponentInChildren<FocusOnObject>(true);
}
