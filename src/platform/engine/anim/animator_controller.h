// The state machine an animator plays: declared parameters, states with their clips, transitions
// with conditions on the parameters, and transitions from any state. One controller is usually
// shared by many animators (every enemy of a kind); build it once, then hand it out as a
// shared_ptr<const AnimatorController>. Do not change a controller after giving it to animators.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddBool("Walk").AddTrigger("Attack");
//   c->AddState("Idle", MakeIdleClip());
//   c->AddState("Walk", MakeWalkClip());
//   c->AddTransition("Idle", "Walk").When("Walk", true).Duration(0.2f);
//   c->AddTransition("Walk", "Idle").When("Walk", false).Duration(0.2f);
//   c->AddAnyStateTransition("Walk").WhenTrigger("Attack");
//
// Mistakes (an unknown state or parameter, a duplicate name) are logged as errors when the controller
// is built; a transition with a bad condition is never taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/animation_clip.h"

namespace engine {

// Stable 32-bit hash of a parameter or state name (FNV-1a).
int AnimatorHash(std::string_view name);

enum class ParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int hash = 0;
  ParameterType type = ParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode : std::uint8_t {
  If,        // bool true, or trigger set (a trigger is consumed when its transition is taken)
  IfNot,     // bool false
  Greater,   // float or int above threshold
  Less,      // float or int below threshold
  Equals,    // int equal to threshold
  NotEqual,  // int not equal to threshold
};

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // kAnyState for a transition from any state
  int to = -1;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;      // normalized time of the source state after which the transition may fire
  float duration = 0.25f;  // cross-fade, seconds of animator time
  float offset = 0;        // normalized start time of the destination
  bool canTransitionToSelf = false;  // for transitions from any state
  bool broken = false;               // refers to something that does not exist: never taken
};

struct AnimatorState {
  std::string name;
  int hash = 0;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1;
  std::vector<int> trackSlots;   // bone slot of each clip track
  std::vector<int> transitions;  // indices into the controller's transitions, in order added
};

class AnimatorController;

// Fills in the transition just added. Valid until the next transition is added.
class TransitionBuilder {
 public:
  TransitionBuilder(AnimatorController* controller, int index) : controller_(controller), index_(index) {}
  // A bool equal to `value`, or (value true) a trigger that is set.
  TransitionBuilder& When(std::string_view parameter, bool value = true);
  TransitionBuilder& WhenTrigger(std::string_view trigger);
  TransitionBuilder& WhenGreater(std::string_view parameter, float threshold);
  TransitionBuilder& WhenLess(std::string_view parameter, float threshold);
  TransitionBuilder& WhenEquals(std::string_view intParameter, int value);
  TransitionBuilder& WhenNotEqual(std::string_view intParameter, int value);
  // Only once the source state's normalized time has reached `normalizedTime` (1 = its end).
  TransitionBuilder& ExitTime(float normalizedTime);
  TransitionBuilder& Duration(float seconds);
  TransitionBuilder& Offset(float normalizedTime);
  TransitionBuilder& CanTransitionToSelf(bool allowed = true);

 private:
  AnimatorTransition* get();
  TransitionBuilder& Add(std::string_view parameter, ConditionMode mode, float threshold);
  AnimatorController* controller_;
  int index_;
};

class AnimatorController {
 public:
  static constexpr int kAnyState = -1;

  AnimatorController& AddBool(std::string_view name, bool defaultValue = false);
  AnimatorController& AddTrigger(std::string_view name);
  AnimatorController& AddFloat(std::string_view name, float defaultValue = 0);
  AnimatorController& AddInteger(std::string_view name, int defaultValue = 0);

  // The first state added is the default one. Returns the state's index, or -1 for a duplicate name.
  int AddState(std::string_view name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
  int AddState(std::string_view name, AnimationClip clip, float speed = 1);
  void SetDefaultState(std::string_view name);

  // Both states must exist already; parameters used in conditions must be declared already.
  TransitionBuilder AddTransition(std::string_view from, std::string_view to);
  // Checked before the current state's own transitions, also during a cross-fade (it interrupts it).
  TransitionBuilder AddAnyStateTransition(std::string_view to);

  // Whether the animator calls OnInverseKinematics on its object's components (on by default).
  void SetIKPass(bool enabled) { ikPass_ = enabled; }
  bool ikPass() const { return ikPass_; }

  int FindParameter(int hash) const;
  int FindParameter(std::string_view name) const { return FindParameter(AnimatorHash(name)); }
  int FindState(int hash) const;
  int FindState(std::string_view name) const { return FindState(AnimatorHash(name)); }

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<int>& anyStateTransitions() const { return anyState_; }
  const BoneTable& bones() const { return bones_; }
  int defaultState() const { return defaultState_; }

 private:
  friend class TransitionBuilder;
  AnimatorController& AddParameter(std::string_view name, ParameterType type, float f, int i, bool b);
  TransitionBuilder NewTransition(int from, std::string_view to);

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<int> anyState_;
  BoneTable bones_;
  int defaultState_ = -1;
  bool ikPass_ = true;
};

}  // namespace engine
