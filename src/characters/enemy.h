// The controlling component of one enemy: its identity in the level (checkpoint's level, the hero it
// goes for, its aim point for the hero's hands, its tutorial role), its face, and what follows its two
// decisive moments: its blow landing on the hero (the level is lost, or with the lightning power-up
// the enemy is electrocuted) and its death (grey body, sound, leaving the checkpoint and the hero's
// targets, and a new checkpoint inspection a little later).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Transform;
}  // namespace engine

class BasicMovement;
class FocusOnObject;
class GameManager;
class LevelInfo;
class Tutorial;

enum class state : std::int32_t { idle = 0, attack = 1, dead = 2 };
// Also the index into Enemy::allExpressions.
enum class expression : std::int32_t { idle = 0, hit = 1, dead = 2 };
// Which look the enemy wears; it does not change behaviour.
enum class enemyType : std::int32_t { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5 };

// One body an enemy can wear, with its skins. Used when a level is put together, not during play.
struct BodyType {
  // Carries the body's BasicMovement.
  engine::Ref<engine::GameObject> _body;
  // The skin meshes; each carries a MeshRenderer.
  std::vector<engine::Ref<engine::GameObject>> _skins;

  // Shows the body and the skin at `skinIndex` (0 when out of range) and hands back the body's
  // BasicMovement and that skin's renderer.
  void Activate(int skinIndex, engine::Ref<BasicMovement>& movementController,
                engine::Ref<engine::MeshRenderer>& bodyRenderer);
  void Deactivate();
};

class Enemy : public engine::Component {
 public:
  bool Annoying = false;
  // Woken with its checkpoint but does not walk, and does not walk again after a hit.
  bool isTutorialEnemy = false;
  // After a hit reaction it shows its focus marker again instead of only its hint.
  bool isTutorialHeadshotEnemy = false;
  // Hits on its parts are ignored until it has been grabbed.
  bool isGrabbingTutorial = false;
  // The hero's object; set by Init.
  engine::Ref<engine::GameObject> target;
  // The electric effect of the lightning power-up.
  engine::Ref<engine::ParticleSystem> currentEffect;
  float stoppingDistance = 0.1f;
  float moveSpeed = 1.5f;
  int health = 100;
  engine::Ref<BasicMovement> movementController;
  state currentState = state::idle;
  // The aim point of the hero's hands.
  engine::Ref<engine::GameObject> LookAtTarget;
  engine::Ref<LevelInfo> level;
  engine::Ref<GameManager> gameManager;
  engine::Ref<Tutorial> tutorialHint;
  enemyType type = enemyType::A;
  // One face per expression; exactly the current one is shown.
  std::vector<engine::Ref<engine::GameObject>> allExpressions;
  expression currentExpression = expression::idle;
  // The body's main renderer, greyed on death.
  engine::Ref<engine::MeshRenderer> bodyRenderer;
  // The other renderers of a body made of several parts; greyed with bodyRenderer.
  std::vector<engine::Ref<engine::MeshRenderer>> bodyPartRenderers;
  int _bodyIndex = 0;
  int _skinIndex = 0;
  std::vector<BodyType> _bodyTypes;
  engine::Event<> _onDie;
  float groundLevelY = 0.05f;

  // Game seconds from a normal-variant death to the checkpoint inspection it asks for.
  float checkpointDelay = 1.5f;
  // Game seconds an electrocuted enemy shakes before it dies.
  float currentDeathDelay = 1.0f;

  void Init(engine::Transform* target, LevelInfo* level, GameManager* gameManager);
  void StartAttack();
  // The blow of the attack has landed on the hero.
  void OnAttackEvent();
  void CurrentDeath();
  void OnDeathEvent();
  void ChangeExpressions(expression tempExpression);
  void ChangeBodyColor();
  void HitSound();
  void ChangeState(state tempState) { currentState = tempState; }
  state GetCurrentState() const { return currentState; }
  engine::GameObject* GetLookAtTarget() const;
  void SwitchTutorialHint(bool status);
  void InitFocusObject(engine::GameObject* focusPanel);
  void StartFocus();
  void StopFocus();
  // Settles the enemy to groundLevelY over 0.2 s.
  void AfterHitHurdle();

  // After a death: waits (for the hold to end, or checkpointDelay), then inspects the checkpoint.
  engine::Routine CheckpointDelay();

 private:
  // The enemy's focus marker, on its object or below.
  FocusOnObject* GetFocus() const;
};
