/*
 * Passes a component's requests on to the world that runs its hooks, routines and delayed calls.
 * The world is reached through the owner, so routines and delayed calls need an attached
 * component. SetEnabled also works before attachment: it then only stores the flag, which
 * GameObject reads on attaching.
 */
#include "platform/engine/core/component.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}

void Component::OnPhysicsStep() {
  // Reached when a class has not overridden the hook. The owner test matters because world()
  // dereferences it.
  if (owner_) world().QuietHook(*this, World::kHookPhysicsStep);
}
void Component::OnUpdate() {
  if (owner_) world().QuietHook(*this, World::kHookUpdate);
}
void Component::OnLateUpdate() {
  if (owner_) world().QuietHook(*this, World::kHookLateUpdate);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; GameObject::ApplyActive acts on it once the
  // object becomes active.
  if (!owner_ || destroyRequested_ || !owner_->activeInHierarchy()) return;
  if (enabled) {
    if (!created_) world().CreateComponent(*this);
    world().EnableComponent(*this);
  } else {
    world().DisableComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return world().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
  world().StopRoutine(handle);
}
void Component::StopAllRoutines() {
  world().StopRoutines(*this);
}

void Component::Invoke(std::string_view name, float delaySeconds, std::function<void()> fn) {
  // A repeat of -1 marks a single call; InvokeRepeating raises negative intervals to 0 so they
  // cannot be taken for it.
  world().ScheduleInvoke(*this, name, delaySeconds, -1.0f, std::move(fn));
}
void Component::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                                std::function<void()> fn) {
  world().ScheduleInvoke(*this, name, delaySeconds, repeatSeconds < 0 ? 0 : repeatSeconds, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
  world().CancelInvoke(*this, name);
}
void Component::CancelInvoke() {
  world().CancelInvokes(*this);
}
bool Component::IsInvoking(std::string_view name) const {
  return world().IsInvoking(*this, name);
}

}  // namespace engine
