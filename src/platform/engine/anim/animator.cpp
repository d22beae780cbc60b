/*
 * Plays a controller's states on a hierarchy of bones. Each frame EvaluatePose advances the
 * running states, checks transitions, samples and blends the clips into pose_ and writes that onto
 * the bones as offsets from their rest pose. Events passed on the way are only queued;
 * DispatchEvents delivers them in a later sweep, and RunInverseKinematics then adjusts the posed
 * bones. At most two states run at once, current_ and next_, and a fade that is interrupted
 * continues from a saved pose. Bones are bound on first need, and the rest pose recorded then is
 * the base for everything written later.
 */
#include "platform/engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/anim/animation_system.h"
#include "platform/engine/anim/ik.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

// A frame that skips more loops than this (a stall on a very short clip) fires only the latest ones.
constexpr double kMaxLoopsPerFrame = 64;
// Reserved when binding, so queueing up to this many events in a frame does not allocate.
constexpr std::size_t kPendingEventCapacity = 32;

// Gives an animator without a controller the humanoid slots, so bone lookups and IK still work.
const BoneTable& HumanoidOnlyTable() {
  static const BoneTable table;
  return table;
}

// Depth first, with the root itself left out. When several descendants share a name, the first one
// met wins.
Transform* FindDescendant(Transform& root, std::string_view name) {
  for (Transform* child : root.children()) {
    if (child->gameObject().name() == name) return child;
    if (Transform* t = FindDescendant(*child, name)) return t;
  }
  return nullptr;
}

void FillIdentity(std::vector<BonePose>& pose) {
  std::fill(pose.begin(), pose.end(), BonePose{});
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
  SetController(std::move(controller));
}

Animator::~Animator() {
  // OnDisable normally comes first; never leave the system holding a dangling animator.
  if (system_) system_->Unregister(*this);
}

void Animator::OnEnable() {
  system_ = &AnimationSystem::Ensure(world());
  system_->Register(*this);
}

// Clearing the queue also ends a DispatchEvents loop that is running, and dropping the IK flag
// makes later goal setters in the same pass do nothing.
void Animator::OnDisable() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
  pending_.clear();
  inIKPass_ = false;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  ResetState();
  // Binding walks the transform hierarchy, so before the first bind it is left to the first
  // evaluation or bone lookup.
  if (bound_) Bind();
}

// Every parameter gets an entry in all three arrays whatever its type, so one index is valid in
// each of them. Queued events are dropped too, because they point into the clips of the controller
// that queued them.
void Animator::ResetState() {
  const std::size_t n = controller_ ? controller_->parameters().size() : 0;
  floats_.assign(n, 0);
  ints_.assign(n, 0);
  bools_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const AnimatorParameter& p = controller_->parameters()[i];
    floats_[i] = p.defaultFloat;
    ints_[i] = p.defaultInt;
    bools_[i] = p.defaultBool ? 1 : 0;
  }
  // The state is -1 without a controller. The final true marks the run as fresh, so an event at
  // its very start still fires.
  current_ = Run{controller_ ? controller_->defaultState() : -1, 0, true};
  next_ = Run{};
  transitioning_ = false;
  fadeFromSnapshot_ = false;
  fadeTime_ = fadeDuration_ = 0;
  pending_.clear();
}

bool Animator::EnsureController() {
  if (!controller_) return false;
  // A controller changed after it was handed out: start over rather than index past its tables.
  if (floats_.size() != controller_->parameters().size() ||
      (current_.state < 0 && controller_->defaultState() >= 0) ||
      current_.state >= static_cast<int>(controller_->states().size()))
    ResetState();
  // Bones interned after the last bind would have no binding or pose entry, so a changed count
  // binds again.
  if (bindings_.size() != static_cast<std::size_t>(controller_->bones().size())) Bind();
  return current_.state >= 0;
}

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(std::string_view before, std::string_view name, std::string_view after) const {
  // The full text is the key, so a setter that fails every frame logs once per animator, while
  // another name or reason logs separately.
  std::string message = std::string(before) + std::string(name) + std::string(after);
  if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
  warned_.push_back(message);
  Log::Warning("Animator on '" + gameObject().name() + "': " + message);
}

// Gives -1 when there is no controller, without a warning; a warning is given only when a
// controller exists and lacks the parameter. The id stands in for the name when the caller has
// none.
int Animator::Parameter(int id, std::string_view name, bool warn) const {
  int index = controller_ ? controller_->FindParameter(id) : -1;
  if (index < 0 && warn && controller_)
    WarnOnce("parameter '", name.empty() ? std::to_string(id) : name, "' does not exist");
  return index;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
  int i = Parameter(id, name, true);
  if (i < 0) return;
  const AnimatorParameter& p = controller_->parameters()[static_cast<std::size_t>(i)];
  // Triggers share the bool storage. They differ only in being reset when a transition uses them.
  if (p.type != ParameterType::Bool && p.type != ParameterType::Trigger) {
    WarnOnce("parameter '", p.name, "' is not a bool or trigger");
    return;
  }
  bools_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

void Animator::SetFloat(int id, float value, std::string_view name) {
  int i = Parameter(id, name, true);
  if (i < 0) return;
  const AnimatorParameter& p = controller_->parameters()[static_cast<std::size_t>(i)];
  if (p.type != ParameterType::Float) {
    WarnOnce("parameter '", p.name, "' is not a float");
    return;
  }
  floats_[static_cast<std::size_t>(i)] = value;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
  int i = Parameter(id, name, true);
  if (i < 0) return;
  const AnimatorParameter& p = controller_->parameters()[static_cast<std::size_t>(i)];
  if (p.type != ParameterType::Int) {
    WarnOnce("parameter '", p.name, "' is not an integer");
    return;
  }
  ints_[static_cast<std::size_t>(i)] = value;
}

// The getters neither warn nor check the type: an unknown id gives false or zero, and an id of
// another type reads that array's own entry. The size check covers parameters added to the
// controller since the last reset.
bool Animator::GetBool(int id) const {
  int i = Parameter(id, {}, false);
  return i >= 0 && static_cast<std::size_t>(i) < bools_.size() && bools_[static_cast<std::size_t>(i)] != 0;
}
float Animator::GetFloat(int id) const {
  int i = Parameter(id, {}, false);
  return i >= 0 && static_cast<std::size_t>(i) < floats_.size() ? floats_[static_cast<std::size_t>(i)] : 0.0f;
}
int Animator::GetInteger(int id) const {
  int i = Parameter(id, {}, false);
  return i >= 0 && static_cast<std::size_t>(i) < ints_.size() ? ints_[static_cast<std::size_t>(i)] : 0;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- state

AnimatorStateInfo Animator::Info(const Run& run) const {
  if (!controller_ || run.state < 0 || run.state >= static_cast<int>(controller_->states().size())) return {};
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(run.state)];
  AnimatorStateInfo info;
  info.name = s.name;
  info.nameHash = s.hash;
  // A state without a clip counts as one second long, so normalized times and exit times still
  // work for it.
  info.length = s.clip ? s.clip->length() : 1.0f;
  info.loop = s.clip && s.clip->loop();
  info.speed = s.speed;
  // Not wrapped: a clip of 2 seconds that has run for 5 gives 2.5, so the whole part counts
  // finished loops.
  info.normalizedTime = static_cast<float>(run.time / info.length);
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  return Info(current_);
}
AnimatorStateInfo Animator::GetNextStateInfo() const {
  return transitioning_ ? Info(next_) : AnimatorStateInfo{};
}
float Animator::transitionProgress() const {
  if (!transitioning_ || fadeDuration_ <= 0) return 0;
  return std::clamp(fadeTime_ / fadeDuration_, 0.0f, 1.0f);
}

// Switches at once and drops any fade. Negative start times count as 0, and 0.5 in a clip of 2
// seconds starts at 1 second. The pose itself changes only at the next evaluation.
void Animator::Play(std::string_view state, float normalizedTime) {
  int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    WarnOnce("state '", state, "' does not exist");
    return;
  }
  current_ = Run{s, 0, true};
  current_.time = std::max(0.0f, normalizedTime) * static_cast<double>(Info(current_).length);
  transitioning_ = false;
  fadeFromSnapshot_ = false;
}

void Animator::CrossFade(std::string_view state, float seconds, float normalizedTime) {
  int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    WarnOnce("state '", state, "' does not exist");
    return;
  }
  // With nothing playing there is no pose to fade from, so the state starts directly.
  if (current_.state < 0) {
    Play(state, normalizedTime);
    return;
  }
  StartCrossFade(s, seconds, normalizedTime);
}

// Shared by CrossFade and the controller's transitions. A duration of zero or less is a cut, which
// leaves no fade to advance. Otherwise the destination becomes next_ and takes the place of
// current_ once the fade time is used up.
void Animator::StartCrossFade(int state, float seconds, float normalizedTime) {
  Run dest{state, 0, true};
  dest.time = std::max(0.0f, normalizedTime) * static_cast<double>(Info(dest).length);
  if (seconds <= 0) {
    current_ = dest;
    transitioning_ = false;
    fadeFromSnapshot_ = false;
    return;
  }
  // pose_ still holds the last evaluated blend here, so it must be copied before the next sampling
  // overwrites it. From then on current_ only names the interrupted destination and its clip is no
  // longer sampled.
  if (transitioning_) {
    // Interrupted: fade out of the pose as it stands instead of blending three states.
    if (snapshot_.size() == pose_.size()) std::copy(pose_.begin(), pose_.end(), snapshot_.begin());
    fadeFromSnapshot_ = true;
    current_ = next_;
  } else {
    fadeFromSnapshot_ = false;
  }
  next_ = dest;
  transitioning_ = true;
  fadeTime_ = 0;
  fadeDuration_ = seconds;
}

// All conditions must hold; a transition with none depends on its exit time alone, or holds at
// once if it has no exit time either.
bool Animator::ConditionsHold(const AnimatorTransition& t, const Run& source) const {
  if (t.broken) return false;
  // Normalized time keeps growing over loops, so an exit time of 0.9 holds from 90% of the first
  // loop onwards, not once in each loop.
  if (t.hasExitTime && Info(source).normalizedTime < t.exitTime) return false;
  for (const TransitionCondition& c : t.conditions) {
    const std::size_t p = static_cast<std::size_t>(c.parameter);
    const ParameterType type = controller_->parameters()[p].type;
    const float value = type == ParameterType::Int ? static_cast<float>(ints_[p]) : floats_[p];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = bools_[p] != 0;
        break;
      case ConditionMode::IfNot:
        ok = bools_[p] == 0;
        break;
      case ConditionMode::Greater:
        ok = value > c.threshold;
        break;
      case ConditionMode::Less:
        ok = value < c.threshold;
        break;
      case ConditionMode::Equals:
        // The threshold is cut to a whole number, so 2.9 compares as 2.
        ok = ints_[p] == static_cast<int>(c.threshold);
        break;
      case ConditionMode::NotEqual:
        ok = ints_[p] != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::TakeTransition(const AnimatorTransition& t) {
  // Using a trigger clears it, so setting it once causes one transition. Triggers that this
  // transition does not mention stay set.
  for (const TransitionCondition& c : t.conditions) {
    const std::size_t p = static_cast<std::size_t>(c.parameter);
    if (controller_->parameters()[p].type == ParameterType::Trigger) bools_[p] = 0;
  }
  StartCrossFade(t.to, t.duration, t.offset);
}

// Takes the first transition that holds, in the controller's order, with the any-state ones ahead
// of the state's own. It is called once per evaluation, so one frame takes at most one transition.
bool Animator::CheckTransitions() {
  const auto& all = controller_->transitions();
  // During a fade the state being faded to counts as the present one. Otherwise an any-state
  // transition whose condition stays true would restart the same fade every frame.
  const int destination = transitioning_ ? next_.state : current_.state;
  for (int index : controller_->anyStateTransitions()) {
    const AnimatorTransition& t = all[static_cast<std::size_t>(index)];
    if (t.to == destination && !t.canTransitionToSelf) continue;
    if (ConditionsHold(t, current_)) {
      TakeTransition(t);
      return true;
    }
  }
  // Only any-state transitions may interrupt a fade; the state's own wait until it ends.
  if (transitioning_) return false;
  for (int index : controller_->states()[static_cast<std::size_t>(current_.state)].transitions) {
    const AnimatorTransition& t = all[static_cast<std::size_t>(index)];
    if (ConditionsHold(t, current_)) {
      TakeTransition(t);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- bones

void Animator::Bind() {
  const BoneTable& table = controller_ ? controller_->bones() : HumanoidOnlyTable();
  // The old bindings are kept to look up rest poses. By now the bones may hold an animated pose,
  // and recording that as rest would add the animation's offsets twice. Only a bone not bound
  // before takes its rest from where it stands.
  std::vector<Binding> previous = std::move(bindings_);
  bindings_.assign(static_cast<std::size_t>(table.size()), Binding{});
  Transform& root = transform();
  for (int slot = 0; slot < table.size(); ++slot) {
    Transform* t = FindDescendant(root, table.name(slot));
    if (!t) continue;
    Binding& b = bindings_[static_cast<std::size_t>(slot)];
    b.object = Ref<GameObject>(&t->gameObject());
    b.transform = t;
    auto seen = std::find_if(previous.begin(), previous.end(),
                             [&](const Binding& old) { return old.transform == t && old.object; });
    if (seen != previous.end()) {
      b.restPosition = seen->restPosition;
      b.restRotation = seen->restRotation;
    } else {
      b.restPosition = t->localPosition();
      b.restRotation = t->localRotation();
    }
  }
  // Sample, the blend and ApplyPose use the same index for all of these, so they must have one
  // entry per binding.
  pose_.assign(bindings_.size(), BonePose{});
  poseB_.assign(bindings_.size(), BonePose{});
  snapshot_.assign(bindings_.size(), BonePose{});
  pending_.reserve(kPendingEventCapacity);
  bound_ = true;

  // Rest rotations relative to the character, for the look axis and the end-bone goals.
  auto restRelative = [&](int slot) {
    Quat q = Identity();
    Transform* bone = bindings_[static_cast<std::size_t>(slot)].transform;
    // Climbs from the bone to just below the root, putting each parent's rotation in front. Bound
    // bones contribute their recorded rest, as their live rotation may be animated; other
    // transforms in between contribute the rotation they have now.
    for (Transform* t = bone; t && t != &root; t = t->parent()) {
      Quat local = t->localRotation();
      for (const Binding& b : bindings_)
        if (b.transform == t) local = b.restRotation;
      q = local * q;
    }
    return q;
  };
  const int head = static_cast<int>(HumanBone::Head);
  // The character's forward direction (+Z) expressed in the head's own axes at rest. Turning it by
  // the head's current rotation gives where the face points, however the rig's head bone is
  // oriented.
  headAxisLocal_ =
      bindings_[head].transform ? glm::inverse(restRelative(head)) * Vec3(0, 0, 1) : Vec3(0, 0, 1);
  for (int g = 0; g < kIKGoalCount; ++g) {
    int end = static_cast<int>(LimbOf(static_cast<IKGoal>(g)).end);
    endRestRelative_[static_cast<std::size_t>(g)] =
        bindings_[static_cast<std::size_t>(end)].transform ? restRelative(end) : Identity();
  }
}

// For use after the bone hierarchy has changed. Bones already bound keep their rest pose, while
// new ones are recorded as they stand.
void Animator::Rebind() {
  Bind();
}

Transform* Animator::Bone(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= bindings_.size()) return nullptr;
  Binding& b = bindings_[static_cast<std::size_t>(slot)];
  if (b.transform && !b.object) b.transform = nullptr;  // the bone's object was destroyed
  return b.transform;
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
  if (!bound_) Bind();
  return Bone(static_cast<int>(bone));
}

Transform* Animator::FindBone(std::string_view name) {
  if (!bound_) Bind();
  const BoneTable& table = controller_ ? controller_->bones() : HumanoidOnlyTable();
  int slot = table.Find(name);
  // A name with a slot is answered from its binding, even if that is empty; only names outside the
  // table are searched for in the hierarchy.
  if (slot >= 0) return Bone(slot);
  return FindDescendant(transform(), name);
}

// ---------------------------------------------------------------- evaluation

void Animator::Advance(Run& run, double dt) {
  if (run.state < 0) return;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(run.state)];
  // A state's negative speed counts as 0, so time never runs backwards. A state that does not move
  // keeps its fresh flag, and its opening events wait for the first real step.
  const double step = dt * std::max(0.0f, s.speed);
  if (step <= 0) return;
  const double t0 = run.time, t1 = t0 + step;
  const AnimationClip* clip = s.clip.get();
  if (fireEvents && clip && !clip->events().empty()) {
    // The interval excludes its start and includes its end, so an event on a frame boundary fires
    // once. Only a fresh run includes the start; without that, an event at 0 would be missed.
    auto passes = [&](double at) { return (at > t0 || (run.fresh && at >= t0)) && at <= t1; };
    if (!clip->loop()) {
      for (const ClipEvent& e : clip->events())
        if (passes(e.time)) pending_.push_back({&e, clip, run.state});
    } else {
      const double length = clip->length();
      // Each loop touched by the step is checked. With a length of 1 and a step from 0.9 to 2.1,
      // loops 0 to 2 are tried: an event at 0.5 fires once, at 1.5, and an event at 0 fires twice,
      // at 1 and at 2.
      double first = std::floor(t0 / length);
      const double last = std::floor(t1 / length);
      first = std::max(first, last - kMaxLoopsPerFrame);
      for (double loop = first; loop <= last; loop += 1)
        for (const ClipEvent& e : clip->events())
          if (passes(loop * length + e.time)) pending_.push_back({&e, clip, run.state});
    }
  }
  run.time = t1;
  run.fresh = false;
}

void Animator::Sample(const Run& run, std::vector<BonePose>& out) {
  // Bones the clip does not touch must fall back to rest instead of keeping the values of an
  // earlier sample.
  FillIdentity(out);
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(run.state)];
  if (!s.clip) return;
  PoseWriter writer(out, controller_->bones());
  s.clip->Sample(run.time, writer, s.trackSlots);
}

void Animator::EvaluatePose(float dt) {
  if (!bound_) Bind();
  deltaPosition_ = Vec3(0);
  // The animator's speed scales clips, fades and root motion alike, so a speed of 0 freezes a fade
  // as well. A negative speed counts as 0.
  const double step = static_cast<double>(std::max(0.0f, speed)) * dt;
  if (!EnsureController()) {
    FillIdentity(pose_);
    ApplyPose();
    return;
  }
  // When fading from a snapshot the outgoing side is a still pose, so its state does not advance
  // and fires no events.
  if (!transitioning_ || !fadeFromSnapshot_) Advance(current_, step);
  if (transitioning_) {
    Advance(next_, step);
    fadeTime_ += static_cast<float>(step);
    if (fadeTime_ >= fadeDuration_) {
      current_ = next_;
      transitioning_ = false;
      fadeFromSnapshot_ = false;
    }
  }
  // Runs after the advance, so exit times see this frame's time, and a fade that has just ended
  // can be followed at once. A fade started here has weight 0 this frame, so the outgoing pose is
  // shown in full.
  CheckTransitions();

  // A fade of 0.2 seconds that has run for 0.05 gives 0.25, a quarter of the way to next_.
  const float w = transitionProgress();
  if (!transitioning_) {
    Sample(current_, pose_);
  } else {
    if (fadeFromSnapshot_)
      std::copy(snapshot_.begin(), snapshot_.end(), pose_.begin());
    else
      Sample(current_, pose_);
    Sample(next_, poseB_);
    for (std::size_t i = 0; i < pose_.size(); ++i) {
      pose_[i].rotation = glm::slerp(pose_[i].rotation, poseB_[i].rotation, w);
      pose_[i].position = glm::mix(pose_[i].position, poseB_[i].position, w);
    }
  }

  // Root motion, blended like the pose.
  auto velocity = [&](const Run& run) {
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(run.state)];
    return s.clip ? s.clip->rootVelocity() * std::max(0.0f, s.speed) : Vec3(0);
  };
  Vec3 v = velocity(current_);
  // A snapshot has no velocity of its own, so the motion grows from zero with the weight.
  if (transitioning_) v = fadeFromSnapshot_ ? velocity(next_) * w : glm::mix(v, velocity(next_), w);
  if (v != Vec3(0) && step > 0) {
    // The clip's velocity is in the character's space and is turned into world space here. The
    // displacement is recorded even when applyRootMotion is off; only moving the transform depends
    // on that flag.
    deltaPosition_ = transform().TransformDirection(v * static_cast<float>(step));
    if (applyRootMotion) transform().SetPosition(transform().position() + deltaPosition_);
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    Transform* t = Bone(static_cast<int>(i));
    if (!t) continue;
    const Binding& b = bindings_[i];
    // Starts from the recorded rest each time, so offsets do not build up from frame to frame.
    t->SetLocalPositionAndRotation(b.restPosition + pose_[i].position, b.restRotation * pose_[i].rotation);
  }
}

void Animator::DispatchEvents() {
  if (pending_.empty()) return;
  // A handler may swap the controller: keep the clips the pending events point into alive.
  std::shared_ptr<const AnimatorController> keep = controller_;
  // A handler that disables the animator empties pending_ (OnDisable), which ends the loop.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    // Copied, because a handler can empty the queue while this event is still being delivered.
    const PendingEvent pe = pending_[i];
    AnimationEvent ev;
    ev.name = pe.event->name;
    ev.floatParameter = pe.event->floatParameter;
    ev.intParameter = pe.event->intParameter;
    ev.stringParameter = pe.event->stringParameter;
    ev.time = pe.event->time;
    ev.clip = pe.clip;
    ev.animator = this;
    if (pe.state >= 0 && static_cast<std::size_t>(pe.state) < keep->states().size())
      ev.stateName = keep->states()[static_cast<std::size_t>(pe.state)].name;
    eventFired.Invoke(ev);
    const std::size_t count = gameObject().components().size();
    for (std::size_t c = 0; c < count; ++c) {
      Component* component = gameObject().components()[c].get();
      if (!component->isActiveAndEnabled()) continue;
      if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component)) receiver->OnAnimationEvent(ev);
    }
  }
  pending_.clear();
}

// ---------------------------------------------------------------- inverse kinematics

bool Animator::CanSetIK(const char* what) {
  if (inIKPass_) return true;
  WarnOnce("", what, " outside OnInverseKinematics is ignored");
  return false;
}

void Animator::SetLookAtPosition(Vec3 p) {
  if (!CanSetIK("SetLookAtPosition")) return;
  lookAt_.position = p;
  lookAt_.positionKnown = true;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
  if (!CanSetIK("SetLookAtWeight")) return;
  lookAt_.weight = Clamp01(weight);
  lookAt_.body = Clamp01(bodyWeight);
  lookAt_.head = Clamp01(headWeight);
  lookAt_.eyes = Clamp01(eyesWeight);
  lookAt_.clamp = Clamp01(clampWeight);
}
void Animator::SetIKPosition(IKGoal goal, Vec3 p) {
  if (!CanSetIK("SetIKPosition")) return;
  goals_[Index(goal)].position = p;
  goals_[Index(goal)].positionKnown = true;
}
void Animator::SetIKRotation(IKGoal goal, Quat r) {
  if (!CanSetIK("SetIKRotation")) return;
  goals_[Index(goal)].rotation = glm::normalize(r);
  goals_[Index(goal)].rotationKnown = true;
}
void Animator::SetIKPositionWeight(IKGoal goal, float w) {
  if (CanSetIK("SetIKPositionWeight")) goals_[Index(goal)].positionWeight = Clamp01(w);
}
void Animator::SetIKRotationWeight(IKGoal goal, float w) {
  if (CanSetIK("SetIKRotationWeight")) goals_[Index(goal)].rotationWeight = Clamp01(w);
}
void Animator::SetIKHintPosition(IKHint hint, Vec3 p) {
  if (!CanSetIK("SetIKHintPosition")) return;
  hints_[Index(hint)].position = p;
  hints_[Index(hint)].positionKnown = true;
}
void Animator::SetIKHintPositionWeight(IKHint hint, float w) {
  if (CanSetIK("SetIKHintPositionWeight")) hints_[Index(hint)].weight = Clamp01(w);
}

// Like Bone, but leaves the binding untouched, so const methods can use it.
Transform* Animator::LiveBone(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= bindings_.size()) return nullptr;
  const Binding& b = bindings_[static_cast<std::size_t>(slot)];
  return b.transform && b.object ? b.transform : nullptr;
}

// Fills in the animated position where no component set one. The goal is marked known before the
// lookup, so a missing bone leaves the default and is not looked up again in this pass.
void Animator::KnowGoalPosition(std::size_t g) const {
  Goal& goal = goals_[g];
  if (goal.positionKnown) return;
  goal.positionKnown = true;
  if (Transform* end = LiveBone(static_cast<int>(LimbOf(static_cast<IKGoal>(g)).end)))
    goal.position = end->position();
}

void Animator::KnowGoalRotation(std::size_t g) const {
  Goal& goal = goals_[g];
  if (goal.rotationKnown) return;
  goal.rotationKnown = true;
  if (Transform* end = LiveBone(static_cast<int>(LimbOf(static_cast<IKGoal>(g)).end)))
    goal.rotation = end->rotation() * glm::inverse(endRestRelative_[g]);
}

void Animator::KnowHintPosition(std::size_t g) const {
  Hint& hint = hints_[g];
  if (hint.positionKnown) return;
  hint.positionKnown = true;
  if (Transform* mid = LiveBone(static_cast<int>(LimbOf(static_cast<IKGoal>(g)).lower)))
    hint.position = mid->position();
}

void Animator::KnowLookAtPosition() {
  if (lookAt_.positionKnown) return;
  lookAt_.positionKnown = true;
  // A point one unit ahead of the face, so a weight without a position keeps the head looking
  // where the animation points it.
  if (Transform* head = LiveBone(static_cast<int>(HumanBone::Head)))
    lookAt_.position = head->position() + head->rotation() * headAxisLocal_;
}

void Animator::RunInverseKinematics() {
  // An animator without a controller still gets the pass; only a controller can switch it off.
  if (controller_ && !controller_->ikPass()) return;
  // Goals start each pass at the animated pose with no weight.
  for (Goal& goal : goals_) goal = Goal{};
  for (Hint& hint : hints_) hint = Hint{};
  lookAt_ = LookAt{};

  inIKPass_ = true;
  const std::size_t count = gameObject().components().size();
  for (std::size_t c = 0; c < count && isActiveAndEnabled(); ++c) {
    Component* component = gameObject().components()[c].get();
    if (component->isActiveAndEnabled()) component->OnInverseKinematics(0);
  }
  inIKPass_ = false;
  // A callback may have disabled the animator, and then no goal is applied.
  if (!isActiveAndEnabled()) return;

  // The animated pose of what the solvers will use and no component set, before any of them moves it.
  for (std::size_t g = 0; g < goals_.size(); ++g) {
    if (goals_[g].positionWeight > 0) KnowGoalPosition(g);
    if (goals_[g].rotationWeight > 0) KnowGoalRotation(g);
    if (g < hints_.size() && hints_[g].weight > 0) KnowHintPosition(g);
  }
  if (lookAt_.weight > 0) KnowLookAtPosition();
  // The look comes first because turning the spine and chest carries the bones below them along.
  // Limbs solved earlier would be pulled off their goals.
  SolveLookAt();
  SolveLimb(IKGoal::LeftHand);
  SolveLimb(IKGoal::RightHand);
  SolveLimb(IKGoal::LeftFoot);
  SolveLimb(IKGoal::RightFoot);
}

void Animator::SolveLookAt() {
  if (lookAt_.weight <= 0) return;
  Transform* head = Bone(static_cast<int>(HumanBone::Head));
  if (!head) return;
  const float w = lookAt_.weight;
  Transform* chain[] = {Bone(static_cast<int>(HumanBone::Spine)), Bone(static_cast<int>(HumanBone::Chest)),
                        Bone(static_cast<int>(HumanBone::Neck)), head};
  // The body takes a share of the turn, the neck half of what is left, the head the rest.
  const float fractions[] = {w * lookAt_.body * 0.3f, w * lookAt_.body * 0.5f, w * lookAt_.head * 0.5f,
                             w * lookAt_.head};
  ik::SolveLookAt(chain, fractions, *head, headAxisLocal_, lookAt_.position, transform().forward(),
                  transform().up(), 180.0f * (1.0f - lookAt_.clamp));
}

void Animator::SolveLimb(IKGoal g) {
  const Goal& goal = goals_[Index(g)];
  if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) return;
  LimbChain chain = LimbOf(g);
  Transform* upper = Bone(static_cast<int>(chain.upper));
  Transform* lower = Bone(static_cast<int>(chain.lower));
  Transform* end = Bone(static_cast<int>(chain.end));
  // All three joints are needed; with one missing, the rotation goal is dropped too.
  if (!upper || !lower || !end) return;
  if (goal.positionWeight > 0) {
    const bool leg = g == IKGoal::LeftFoot || g == IKGoal::RightFoot;
    // Knees bend forward, elbows back; a hint moves the middle joint towards it.
    const Vec3 bendSide = leg ? transform().forward() : -transform().forward();
    const float upperLength = glm::length(lower->position() - upper->position());
    // The pole sits half an upper-bone length out from the middle joint, which gives even a
    // straight limb a side to bend to. With an upper bone of 0.4 that is 0.2.
    Vec3 pole = lower->position() + bendSide * (upperLength * 0.5f);
    const Hint& hint = hints_[static_cast<std::size_t>(g)];
    if (hint.weight > 0) pole = glm::mix(pole, hint.position, hint.weight);
    // The weight moves the target, not the result: at 0.25 the limb reaches for a point a quarter
    // of the way from the animated end to the goal.
    const Vec3 target = glm::mix(end->position(), goal.position, goal.positionWeight);
    ik::SolveTwoBone(*upper, *lower, *end, target, pole, bendSide);
  }
  // Comes after the position, because bending the upper and lower bones turns the end bone with
  // them and would spoil a rotation set before.
  if (goal.rotationWeight > 0) {
    const Quat wanted = goal.rotation * endRestRelative_[Index(g)];
    end->SetRotation(glm::slerp(end->rotation(), wanted, goal.rotationWeight));
  }
}

}  // namespace engine
