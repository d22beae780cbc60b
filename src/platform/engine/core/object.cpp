#include "platform/engine/core/object.h"

#include <vector>

namespace engine {
namespace detail {
HandleSlot* gHandleSlots = nullptr;
std::uint32_t gHandleSlotCount = 0;
}  // namespace detail

namespace {

struct HandleTable {
  std::vector<detail::HandleSlot> slots;
  std::vector<std::uint32_t> freeList;
  std::size_t live = 0;
};

// Made on first use and never freed: objects with static storage may outlive any order of teardown.
HandleTable* gTable = nullptr;

HandleTable& Table() {
  if (!gTable) {
    gTable = new HandleTable;
    gTable->slots.emplace_back();  // index 0 is never handed out
    detail::gHandleSlots = gTable->slots.data();
    detail::gHandleSlotCount = 1;
  }
  return *gTable;
}

}  // namespace

Object::Object() {
  HandleTable& t = Table();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
    detail::gHandleSlots = t.slots.data();
    detail::gHandleSlotCount = static_cast<std::uint32_t>(t.slots.size());
  }
  t.slots[index].object = this;
  handle_ = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  HandleTable& t = Table();
  detail::HandleSlot& s = t.slots[handle_.index];
  s.object = nullptr;
  ++s.generation;
  t.freeList.push_back(handle_.index);
  --t.live;
}

namespace detail {
std::size_t LiveObjectCount() {
  return Table().live;
}
}  // namespace detail

}  // namespace engine
