// A scene object: a name, a tag, a layer, an active switch, a transform and its components. The world
// owns objects; objects own their components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform.h"

namespace engine {

class World;

// Each component has its own heap allocation, so references to it survive growth of the component
// list.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    layer_ = layer;
    // Counts calls, even those that set the same layer, and a recursive change counts once per
    // object. Compare it with a remembered value for inequality.
    ++layerChanges_;
  }
  // Counts layer changes of every object, so a pass that mirrors layers can tell when to look again.
  static std::uint32_t layerChanges() { return layerChanges_; }
  // Sets the layer of this object and every descendant.
  void SetLayerRecursively(int layer);

  // The object's own switch only; it can be true while an inactive ancestor keeps the object
  // inactive.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  bool isDestroying() const { return destroyRequested_; }
  bool isPersistent() const;

  // On an active object OnCreate, and OnEnable if the component is enabled, run before this
  // returns. The constructor of T runs before the owner is set, so it must not use gameObject(),
  // transform() or world().
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  // Returns the first match in the order of attachment, or null. The dynamic_cast also accepts
  // classes derived from T, and components awaiting destruction are passed over.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  // Appends without clearing `out`, which lets GetComponentsInChildren collect a whole tree into
  // one vector.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }

  // Searches depth first, this object before its children. Unless inactive objects are included,
  // an inactive one ends the search of its branch.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }

  // Starts with this object and climbs to the root. Unlike the searches downwards, it ignores
  // whether objects are active.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  // Includes components already marked for destruction, which the searches above skip.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  // Delivers create / enable / disable hooks after the active state of the hierarchy changed.
  void OnHierarchyActiveChanged(bool wasActiveInHierarchy);
  void ApplyActive(bool active);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline std::uint32_t layerChanges_ = 0;
  bool activeSelf_ = true;
  // Read from the root of the hierarchy by isPersistent().
  bool persistent_ = false;
  bool destroyRequested_ = false;
  std::size_t worldIndex_ = 0;
  Transform transform_;
  // Declared after transform_, so components are destroyed first and their destructors run while
  // the transform still exists.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
