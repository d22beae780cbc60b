// The animator: plays an AnimatorController on the bones found by name under its object, with
// per-instance parameters, playback speed, events and an inverse-kinematics pass.
//
// Each frame (AnimationSystem, in the animation phase, after tweens and before OnLateUpdate):
//   1. the state machine advances by dt * speed (game time, or real time in UnscaledTime mode);
//      transitions whose conditions hold start (any-state ones first), triggers they use are consumed;
//   2. the pose is sampled (cross-fades blend two states) and written to the bones; root motion moves
//      the object when applyRootMotion is set;
//   3. events the playhead passed are delivered: to `eventFired` listeners, then to every enabled
//      component of the object that is an AnimationEventReceiver;
//   4. OnInverseKinematics(0) runs on every enabled component of the object; look-at and hand/foot
//      goals set there are then solved on the posed bones.
// A disabled animator (SetEnabled(false), or an inactive object) poses nothing and fires nothing; it
// keeps its state and parameters and carries on from them when enabled again.
//
// IK goals live for one pass: they are cleared before the OnInverseKinematics calls, so a component
// that stops setting them releases the limb. Setting them outside that call is ignored with a warning.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/anim/humanoid.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/game_object.h"

namespace engine {

class AnimationSystem;
class Animator;

// What a clip event delivers. The views point into the clip, which outlives the call.
struct AnimationEvent {
  std::string_view name;
  float floatParameter = 0;
  int intParameter = 0;
  std::string_view stringParameter;
  float time = 0;  // clip time of the event, seconds
  std::string_view stateName;
  const AnimationClip* clip = nullptr;
  Animator* animator = nullptr;
};

// Implemented by components that want the events of the animator on their object:
//   class Body : public engine::Component, public engine::AnimationEventReceiver { ... };
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

struct AnimatorStateInfo {
  std::string_view name;
  int nameHash = 0;
  float normalizedTime = 0;  // integer part counts completed loops; past 1 once a one-shot clip ended
  float length = 0;          // seconds
  float speed = 1;
  bool loop = false;
  bool valid() const { return !name.empty(); }
  bool IsName(std::string_view n) const { return valid() && n == name; }
};

enum class AnimatorUpdateMode : std::uint8_t { Normal, UnscaledTime };

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  ~Animator() override;

  // Resets parameters to their defaults and starts the default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // Playback rate; 0 freezes the pose (IK still runs), negative counts as 0.
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // Clips with root motion move the object along its own axes.
  bool applyRootMotion = false;
  bool fireEvents = true;

  // ---- Parameters (unknown names log one warning per name and are ignored) ----
  static int StringToHash(std::string_view name) { return AnimatorHash(name); }
  void SetBool(std::string_view name, bool value) { SetBool(AnimatorHash(name), value, name); }
  void SetBool(int id, bool value) { SetBool(id, value, {}); }
  bool GetBool(std::string_view name) const { return GetBool(AnimatorHash(name)); }
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name) { SetBool(AnimatorHash(name), true, name); }
  void SetTrigger(int id) { SetBool(id, true, {}); }
  void ResetTrigger(std::string_view name) { SetBool(AnimatorHash(name), false, name); }
  void ResetTrigger(int id) { SetBool(id, false, {}); }
  bool IsTriggerSet(std::string_view name) const { return GetBool(name); }
  void SetFloat(std::string_view name, float value) { SetFloat(AnimatorHash(name), value, name); }
  void SetFloat(int id, float value) { SetFloat(id, value, {}); }
  float GetFloat(std::string_view name) const { return GetFloat(AnimatorHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value) { SetInteger(AnimatorHash(name), value, name); }
  void SetInteger(int id, int value) { SetInteger(id, value, {}); }
  int GetInteger(std::string_view name) const { return GetInteger(AnimatorHash(name)); }
  int GetInteger(int id) const;
  bool HasParameter(std::string_view name) const;

  // ---- State ----
  AnimatorStateInfo GetCurrentStateInfo() const;
  // The destination of the running cross-fade (invalid when none runs).
  AnimatorStateInfo GetNextStateInfo() const;
  bool isInTransition() const { return transitioning_; }
  // 0..1 through the running cross-fade.
  float transitionProgress() const;
  // Jumps to a state at once. Unknown states log a warning.
  void Play(std::string_view state, float normalizedTime = 0);
  // Cross-fades to a state over `seconds` of animator time.
  void CrossFade(std::string_view state, float seconds, float normalizedTime = 0);

  // ---- Bones ----
  Transform* GetBoneTransform(HumanBone bone);
  Transform* FindBone(std::string_view name);
  // Finds the bones again. Bones seen before keep their rest pose; new ones take their current local
  // pose as rest (call it while the rig stands in its rest pose).
  void Rebind();
  // Root motion of the last evaluation, world space.
  Vec3 deltaPosition() const { return deltaPosition_; }

  // ---- Inverse kinematics (call from OnInverseKinematics) ----
  void SetLookAtPosition(Vec3 worldPosition);
  // clampWeight 0 lets the look turn up to 180 degrees from the body's forward, 0.5 up to 90, 1 not at all.
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);
  void SetIKPosition(IKGoal goal, Vec3 worldPosition);
  // World rotation of the end bone; the character's own rotation gives the bone its rest orientation.
  void SetIKRotation(IKGoal goal, Quat worldRotation);
  void SetIKPositionWeight(IKGoal goal, float weight);
  void SetIKRotationWeight(IKGoal goal, float weight);
  void SetIKHintPosition(IKHint hint, Vec3 worldPosition);
  void SetIKHintPositionWeight(IKHint hint, float weight);
  // Before a goal is set in the pass these report the animated pose.
  Vec3 GetIKPosition(IKGoal goal) const {
    KnowGoalPosition(Index(goal));
    return goals_[Index(goal)].position;
  }
  Quat GetIKRotation(IKGoal goal) const {
    KnowGoalRotation(Index(goal));
    return goals_[Index(goal)].rotation;
  }
  float GetIKPositionWeight(IKGoal goal) const { return goals_[Index(goal)].positionWeight; }
  float GetIKRotationWeight(IKGoal goal) const { return goals_[Index(goal)].rotationWeight; }

  // Listeners get every event before the receivers of the object do.
  Event<const AnimationEvent&> eventFired;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  struct Run {
    int state = -1;
    double time = 0;    // seconds since the state began, in animator time
    bool fresh = true;  // no time has passed yet: an event at the start time still counts
  };
  struct Binding {
    Ref<GameObject> object;
    Transform* transform = nullptr;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
  };
  // What a component leaves unset starts at the animated pose, looked up only when a solver or a
  // component needs it (most characters pin nothing, and their hands and feet are not needed).
  struct Goal {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
    bool positionKnown = false, rotationKnown = false;
  };
  struct Hint {
    Vec3 position{0};
    float weight = 0;
    bool positionKnown = false;
  };
  struct LookAt {
    Vec3 position{0};
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
    bool positionKnown = false;
  };
  struct PendingEvent {
    const ClipEvent* event;
    const AnimationClip* clip;
    int state;
  };

  static std::size_t Index(IKGoal g) { return static_cast<std::size_t>(g); }
  // A bound bone whose object is still there.
  Transform* LiveBone(int slot) const;
  void KnowGoalPosition(std::size_t goal) const;
  void KnowGoalRotation(std::size_t goal) const;
  void KnowHintPosition(std::size_t goal) const;
  void KnowLookAtPosition();
  static std::size_t Index(IKHint h) { return static_cast<std::size_t>(h); }

  void SetBool(int id, bool value, std::string_view name);
  void SetFloat(int id, float value, std::string_view name);
  void SetInteger(int id, int value, std::string_view name);
  int Parameter(int id, std::string_view name, bool warn) const;
  void WarnOnce(std::string_view before, std::string_view name, std::string_view after) const;
  bool EnsureController();
  void ResetState();
  AnimatorStateInfo Info(const Run& run) const;

  // The frame, in the order the system drives it.
  void EvaluatePose(float dt);
  void DispatchEvents();
  void RunInverseKinematics();

  void Bind();
  Transform* Bone(int slot);
  void Advance(Run& run, double dt);
  bool ConditionsHold(const AnimatorTransition& t, const Run& source) const;
  void TakeTransition(const AnimatorTransition& t);
  void StartCrossFade(int state, float seconds, float normalizedTime);
  bool CheckTransitions();
  void Sample(const Run& run, std::vector<BonePose>& out);
  void ApplyPose();
  void ApplyRootMotion(double dt);
  bool CanSetIK(const char* what);
  void SolveLookAt();
  void SolveLimb(IKGoal goal);

  std::shared_ptr<const AnimatorController> controller_;
  // Parameters: floats, ints and bools (triggers too) by parameter index.
  std::vector<float> floats_;
  std::vector<int> ints_;
  std::vector<unsigned char> bools_;

  Run current_;
  Run next_;
  bool transitioning_ = false;
  bool fadeFromSnapshot_ = false;  // an interrupted cross-fade fades out of a frozen pose
  float fadeTime_ = 0;
  float fadeDuration_ = 0;

  std::vector<Binding> bindings_;  // by bone slot
  bool bound_ = false;
  Vec3 headAxisLocal_{0, 0, 1};
  std::array<Quat, kIKGoalCount> endRestRelative_{};  // end bone rotation relative to the character, at rest

  std::vector<BonePose> pose_;
  std::vector<BonePose> poseB_;
  std::vector<BonePose> snapshot_;
  std::vector<PendingEvent> pending_;
  Vec3 deltaPosition_{0};

  mutable std::array<Goal, kIKGoalCount> goals_{};
  mutable std::array<Hint, kIKHintCount> hints_{};
  LookAt lookAt_;
  bool inIKPass_ = false;

  AnimationSystem* system_ = nullptr;  // while registered
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
