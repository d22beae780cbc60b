// Behaviour attached to a scene object. The world calls the hooks below at fixed points of the frame:
//   OnCreate       once, when the object is first active (at once for an active object)
//   OnEnable       after OnCreate and on every re-enable
//   OnStart        once, before the first OnUpdate, in the first frame the component is enabled
//   OnPhysicsStep  every fixed step
//   OnUpdate       every frame
//   OnLateUpdate   every frame, after all OnUpdate calls, routines, tweens and animation
//   OnDisable      on deactivation and before destruction
//   OnDestroy      on destruction, only for components that were once created
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True between OnEnable and OnDisable.
  bool isActiveAndEnabled() const { return live_; }
  bool isDestroying() const { return destroyRequested_; }
  // Kinds a subsystem marks its own component classes with (the bits are the subsystem's), for passes
  // that look for them on many objects every frame.
  bool hasKind(std::uint16_t kind) const { return (kinds_ & kind) != 0; }

  // Runs the routine at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Delayed calls by name, on game time. They keep their schedule while the object is inactive, until
  // cancelled or until the component is destroyed.
  void Invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
  void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                       std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Called by the physics layer after a step, by the animation pass and by the immediate-mode pass.
  virtual void OnContactEnter(const Collision&) {}
  virtual void OnContactExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnInverseKinematics(int /*layer*/) {}
  virtual void OnImmediateGui() {}

 protected:
  void AddKind(std::uint16_t kind) { kinds_ |= kind; }

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The three per-frame hooks: a class that leaves one as it is here is never called for it again
  // after the first time (the default tells the world so), so an override never calls these.
  virtual void OnPhysicsStep();
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  bool destroyRequested_ = false;
  std::uint16_t kinds_ = 0;
  std::size_t worldIndex_ = 0;
  // Where this component waits in the world's list of components not yet started.
  std::size_t startSlot_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
