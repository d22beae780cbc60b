// Shared fixtures of the animation tests: a humanoid rig with an animator, clips that hold one bone
// still, a component that records events and inverse-kinematics calls, and an allocation counter.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/anim/animation_system.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/humanoid.h"
#include "platform/engine/core/world.h"

namespace anim_test {

using namespace engine;

// Heap allocations made on this thread while `countAllocations` is set (see alloc_counter.cpp).
extern std::atomic<bool> countAllocations;
extern std::atomic<long> allocations;

struct Rig {
  GameObject* root = nullptr;
  Animator* animator = nullptr;
  HumanoidSkeleton bones;
  Transform& bone(HumanBone b) const { return *bones[b]; }
};

inline Rig BuildRig(World& world, std::shared_ptr<const AnimatorController> controller,
                    const std::string& name = "Character", Vec3 position = Vec3(0)) {
  Rig rig;
  rig.root = &world.CreateObject(name);
  rig.root->transform().SetPosition(position);
  rig.bones = BuildHumanoidSkeleton(world, rig.root->transform());
  rig.animator = &rig.root->AddComponent<Animator>(std::move(controller));
  return rig;
}

// A clip holding `bone` at a fixed Euler offset.
inline AnimationClip HoldClip(const std::string& name, HumanBone bone, Vec3 euler, float length = 1.0f,
                              bool loop = true) {
  AnimationClip clip(name, length, loop);
  clip.Rotate(bone, {{0, euler}, {length, euler}}, Interpolation::Linear);
  return clip;
}

// Signed pitch of a bone's local rotation, degrees in (-180, 180].
inline float Pitch(const Transform& t) {
  return DeltaAngle(0, t.localEulerAngles().x);
}

// Records the events and inverse-kinematics calls its object receives.
class Recorder : public Component, public AnimationEventReceiver {
 public:
  struct Entry {
    std::string name;
    float floatParameter;
    int intParameter;
    std::string stringParameter;
    std::string state;
    std::int64_t frame;
  };
  void OnAnimationEvent(const AnimationEvent& e) override {
    events.push_back({std::string(e.name), e.floatParameter, e.intParameter, std::string(e.stringParameter),
                      std::string(e.stateName), world().time().frameCount()});
    if (onEvent) onEvent(e);
  }
  void OnInverseKinematics(int layer) override {
    ++ikCalls;
    lastLayer = layer;
    if (onIK) onIK(*gameObject().GetComponent<Animator>());
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const Entry& e : events) n += e.name == name ? 1 : 0;
    return n;
  }

  std::vector<Entry> events;
  int ikCalls = 0;
  int lastLayer = -1;
  std::function<void(const AnimationEvent&)> onEvent;
  std::function<void(Animator&)> onIK;
};

}  // namespace anim_test
