#include "web/object_pooler_custom.h"

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"

void ObjectPoolerCustom::InitializePool() {
  for (ObjectPoolItem& item : itemsToPool) {
    item.PooledObjects.clear();
    if (!item.objectToPool || item.amountToPool <= 0) continue;
    item.PooledObjects.reserve(static_cast<std::size_t>(item.amountToPool));
    for (int i = 0; i < item.amountToPool; ++i) {
      engine::GameObject& instance = world().Instantiate(*item.objectToPool, &transform());
      instance.SetActive(false);
      item.PooledObjects.emplace_back(instance);
    }
  }
}

engine::GameObject* ObjectPoolerCustom::GetPooledObject(std::string_view name) {
  for (ObjectPoolItem& item : itemsToPool) {
    if (!item.objectToPool || item.objectToPool->name != name) continue;
    for (const auto& pooled : item.PooledObjects) {
      // An instance destroyed by someone else (a scene load, a stray Destroy) is no longer ours to hand out.
      engine::GameObject* instance = pooled.get();
      if (instance && !instance->isDestroying() && !instance->activeInHierarchy()) return instance;
    }
    // Growth is allowed by whichever entry carries the requested name as its template's tag.
    for (ObjectPoolItem& expandable : itemsToPool) {
      if (!expandable.objectToPool || !expandable.shouldExpand || expandable.objectToPool->tag != name)
        continue;
      engine::GameObject& instance = world().Instantiate(*expandable.objectToPool);
      EnableCapsuleCollider(instance);
      instance.SetActive(false);
      item.PooledObjects.emplace_back(instance);
      return &instance;
    }
  }
  return nullptr;
}

void ObjectPoolerCustom::EnableCapsuleCollider(engine::GameObject& instance) {
  if (auto* capsule = instance.GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(true);
}
