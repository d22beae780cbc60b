/*
 * Builds the graph an animator plays: typed parameters, states with their clips, and the
 * transitions between them, which refer to one another by vector index. Declaration order matters,
 * because a transition looks up its states, and a condition its parameter, at the moment it is
 * added; anything declared later is not found. Adding a transition returns a TransitionBuilder
 * whose chained calls edit the stored transition in place. Mistakes are logged rather than thrown:
 * duplicates are dropped, and a transition with an unknown target or an unusable condition is kept
 * but flagged broken.
 */
#include "platform/engine/anim/animator_controller.h"

#include <string>

#include "platform/engine/log/log.h"

namespace engine {

// FNV-1a over the bytes, wrapping modulo 2^32. The result is often negative (an empty name gives
// -2128831035), so an id is a key to search for, not an index.
int AnimatorHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    // Going through an unsigned byte gives non-ASCII names the same hash whether the platform's
    // char is signed or not.
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// ---------------------------------------------------------------- parameters and states

AnimatorController& AnimatorController::AddParameter(std::string_view name, ParameterType type, float f,
                                                     int i, bool b) {
  // The first declaration wins: a repeat changes neither its type nor its default.
  if (FindParameter(name) >= 0) {
    Log::Error("Animator controller: parameter '" + std::string(name) + "' is declared twice");
    return *this;
  }
  parameters_.push_back({std::string(name), AnimatorHash(name), type, f, i, b});
  return *this;
}

AnimatorController& AnimatorController::AddBool(std::string_view name, bool defaultValue) {
  return AddParameter(name, ParameterType::Bool, 0, 0, defaultValue);
}
AnimatorController& AnimatorController::AddTrigger(std::string_view name) {
  return AddParameter(name, ParameterType::Trigger, 0, 0, false);
}
AnimatorController& AnimatorController::AddFloat(std::string_view name, float defaultValue) {
  return AddParameter(name, ParameterType::Float, defaultValue, 0, false);
}
AnimatorController& AnimatorController::AddInteger(std::string_view name, int defaultValue) {
  return AddParameter(name, ParameterType::Int, 0, defaultValue, false);
}

// Returns the index of the new state, or -1 for a duplicate name, which leaves the existing state
// as it was. A null clip is accepted and gives a state without track slots.
int AnimatorController::AddState(std::string_view name, std::shared_ptr<const AnimationClip> clip,
                                 float speed) {
  if (FindState(name) >= 0) {
    Log::Error("Animator controller: state '" + std::string(name) + "' is declared twice");
    return -1;
  }
  AnimatorState s;
  s.name = std::string(name);
  s.hash = AnimatorHash(name);
  s.speed = speed;
  if (clip) {
    s.trackSlots.reserve(clip->tracks().size());
    // Slots run parallel to the clip's tracks: trackSlots[i] is the bone slot of track i. This
    // must come before the clip is moved into the state below.
    for (const AnimationClip::Track& t : clip->tracks()) s.trackSlots.push_back(bones_.Intern(t.bone));
  }
  s.clip = std::move(clip);
  states_.push_back(std::move(s));
  // The first state added is the default until SetDefaultState names another.
  if (defaultState_ < 0) defaultState_ = 0;
  return static_cast<int>(states_.size()) - 1;
}

int AnimatorController::AddState(std::string_view name, AnimationClip clip, float speed) {
  return AddState(name, std::make_shared<const AnimationClip>(std::move(clip)), speed);
}

void AnimatorController::SetDefaultState(std::string_view name) {
  int s = FindState(name);
  if (s < 0) {
    Log::Error("Animator controller: no state '" + std::string(name) + "' to start in");
    return;
  }
  defaultState_ = s;
}

// The index returned is what conditions store and what the animator uses for its per-instance
// values.
int AnimatorController::FindParameter(int hash) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int hash) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- transitions

TransitionBuilder AnimatorController::NewTransition(int from, std::string_view to) {
  // `from` must be kAnyState or a valid state index, since it is used below without a check.
  AnimatorTransition t;
  t.from = from;
  t.to = FindState(to);
  if (t.to < 0) {
    Log::Error("Animator controller: transition to unknown state '" + std::string(to) + "'");
    t.broken = true;
  }
  // A broken transition is stored too, so the builder has something to edit; its `to` is negative
  // and must not be used as an index.
  transitions_.push_back(std::move(t));
  int index = static_cast<int>(transitions_.size()) - 1;
  if (from == kAnyState)
    anyState_.push_back(index);
  else
    states_[static_cast<std::size_t>(from)].transitions.push_back(index);
  return TransitionBuilder(this, index);
}

TransitionBuilder AnimatorController::AddTransition(std::string_view from, std::string_view to) {
  int f = FindState(from);
  if (f < 0) {
    Log::Error("Animator controller: transition from unknown state '" + std::string(from) + "'");
    // With index -1 every chained call does nothing, so the bad name is logged just once.
    return TransitionBuilder(this, -1);
  }
  return NewTransition(f, to);
}

TransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view to) {
  return NewTransition(kAnyState, to);
}

// Looks the transition up anew on each call, because adding another one can reallocate the vector.
// Don't keep the pointer across such an addition.
AnimatorTransition* TransitionBuilder::get() {
  if (!controller_ || index_ < 0) return nullptr;
  return &controller_->transitions_[static_cast<std::size_t>(index_)];
}

TransitionBuilder& TransitionBuilder::Add(std::string_view parameter, ConditionMode mode, float threshold) {
  AnimatorTransition* t = get();
  if (!t) return *this;
  int p = controller_->FindParameter(parameter);
  if (p < 0) {
    Log::Error("Animator controller: condition on unknown parameter '" + std::string(parameter) + "'");
    // Breaking the whole transition matters: skipping just the condition would leave one that
    // starts more readily than intended.
    t->broken = true;
    return *this;
  }
  ParameterType type = controller_->parameters_[static_cast<std::size_t>(p)].type;
  bool fits = false;
  switch (mode) {
    case ConditionMode::If:
      fits = type == ParameterType::Bool || type == ParameterType::Trigger;
      break;
    case ConditionMode::IfNot:
      // Triggers can't be tested for being unset, so When("Jump", false) on a trigger breaks the
      // transition.
      fits = type == ParameterType::Bool;
      break;
    case ConditionMode::Greater:
    case ConditionMode::Less:
      fits = type == ParameterType::Float || type == ParameterType::Int;
      break;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual:
      // Floats are limited to Greater and Less; exact comparison is for integers.
      fits = type == ParameterType::Int;
      break;
  }
  if (!fits) {
    Log::Error("Animator controller: condition does not suit the type of parameter '" +
               std::string(parameter) + "'");
    t->broken = true;
    return *this;
  }
  t->conditions.push_back({p, mode, threshold});
  return *this;
}

TransitionBuilder& TransitionBuilder::When(std::string_view parameter, bool value) {
  return Add(parameter, value ? ConditionMode::If : ConditionMode::IfNot, 0);
}
TransitionBuilder& TransitionBuilder::WhenTrigger(std::string_view trigger) {
  return Add(trigger, ConditionMode::If, 0);
}
TransitionBuilder& TransitionBuilder::WhenGreater(std::string_view parameter, float threshold) {
  return Add(parameter, ConditionMode::Greater, threshold);
}
TransitionBuilder& TransitionBuilder::WhenLess(std::string_view parameter, float threshold) {
  return Add(parameter, ConditionMode::Less, threshold);
}
TransitionBuilder& TransitionBuilder::WhenEquals(std::string_view intParameter, int value) {
  // Thresholds are stored as float, which holds integers exactly up to 16777216 in magnitude.
  return Add(intParameter, ConditionMode::Equals, static_cast<float>(value));
}
TransitionBuilder& TransitionBuilder::WhenNotEqual(std::string_view intParameter, int value) {
  return Add(intParameter, ConditionMode::NotEqual, static_cast<float>(value));
}
TransitionBuilder& TransitionBuilder::ExitTime(float normalizedTime) {
  if (AnimatorTransition* t = get()) {
    t->hasExitTime = true;
    // Only the lower end is clamped: -0.2 becomes 0, while 1.5 stays, halfway through the second
    // loop.
    t->exitTime = normalizedTime < 0 ? 0 : normalizedTime;
  }
  return *this;
}
TransitionBuilder& TransitionBuilder::Duration(float seconds) {
  if (AnimatorTransition* t = get()) t->duration = seconds < 0 ? 0 : seconds;
  return *this;
}
TransitionBuilder& TransitionBuilder::Offset(float normalizedTime) {
  if (AnimatorTransition* t = get()) t->offset = normalizedTime < 0 ? 0 : normalizedTime;
  return *this;
}
TransitionBuilder& TransitionBuilder::CanTransitionToSelf(bool allowed) {
  if (AnimatorTransition* t = get()) t->canTransitionToSelf = allowed;
  return *this;
}

}  // namespace engine
