// The game scene's pool of ready-made, inactive instances of a few templates (web projectiles, blood
// bursts), so that short-lived objects are not built during play. A user takes an instance by the
// template's name, places and activates it; the instance goes back to the pool by being deactivated.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/resources.h"

struct ObjectPoolItem {
  // Instances made when the pool is created.
  int amountToPool = 0;
  // Its name is the lookup key. An entry without a template is skipped.
  std::optional<engine::Template> objectToPool;
  // May grow when all instances are busy.
  bool shouldExpand = false;
  // In creation order. Owned by the scene; the pool never destroys or removes one.
  std::vector<engine::Ref<engine::GameObject>> PooledObjects;
};

class ObjectPoolerCustom : public engine::Component {
 public:
  // Designer-set, in the designer's order.
  std::vector<ObjectPoolItem> itemsToPool;

  // Runs once on creation.
  void InitializePool();
  // An inactive instance of the template called `name`, or null. Valid for the current call only:
  // the caller places and activates it at once.
  engine::GameObject* GetPooledObject(std::string_view name);

 protected:
  void OnCreate() override { InitializePool(); }

 private:
  void EnableCapsuleCollider(engine::GameObject& instance);
};
