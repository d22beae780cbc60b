/*
 * Works out whether an object is active from its own switch and those of its ancestors, and
 * delivers the resulting hooks down the tree. SetActive compares the effective state before and
 * after the change, and ApplyActive runs only if it differs.
 */
#include "platform/engine/core/game_object.h"

#include "platform/engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

bool GameObject::isPersistent() const {
  // Only the root's flag counts; one set on a child has no effect here.
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().persistent_;
}

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  ++layerChanges_;
  for (Transform* c : transform_.children()) c->gameObject().SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the switch changes. Under an inactive parent both answers are false, so no
  // hook runs.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  OnHierarchyActiveChanged(was);
}

void GameObject::OnHierarchyActiveChanged(bool wasActiveInHierarchy) {
  bool now = activeInHierarchy();
  if (now != wasActiveInHierarchy) ApplyActive(now);
}

void GameObject::ApplyActive(bool active) {
  if (destroyRequested_) return;
  // Index loops: hooks may add components or children while we walk.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyRequested_) continue;
    if (active) {
      if (!c.created_) world_->CreateComponent(c);
      // The creation hook may have deactivated the object again.
      if (!activeInHierarchy()) return;
      // The creation hook may already have enabled the component, so live_ prevents a second
      // OnEnable.
      if (c.enabled_ && !c.live_) world_->EnableComponent(c);
    } else {
      if (c.live_) world_->DisableComponent(c);
      world_->StopRoutines(c);
    }
  }
  for (std::size_t i = 0; i < transform_.children().size(); ++i) {
    GameObject& child = transform_.children()[i]->gameObject();
    // A child switched off itself stays inactive whatever its parent does, so its whole branch is
    // skipped.
    if (child.activeSelf_) child.ApplyActive(active);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The owner must be set before any hook runs, since hooks reach the object and world through it.
  c.owner_ = this;
  components_.push_back(std::move(component));
  world_->RegisterComponent(c);
  if (activeInHierarchy()) {
    world_->CreateComponent(c);
    // Everything is tested again because OnCreate may have disabled or destroyed the component, or
    // deactivated the object.
    if (c.enabled_ && !c.destroyRequested_ && activeInHierarchy() && !c.live_) world_->EnableComponent(c);
  }
}

}  // namespace engine
