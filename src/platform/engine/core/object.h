// Base of everything the scene owns (objects and components) and the safe reference to it: a handle
// with a generation that tests false once its target is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine/core/check.h"

namespace engine {

struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectHandle handle() const { return handle_; }

 private:
  ObjectHandle handle_;
};

namespace detail {
struct HandleSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
// The handle table's slots (they move when it grows); slot 0 is never handed out and stays empty.
extern HandleSlot* gHandleSlots;
extern std::uint32_t gHandleSlotCount;
// The live object behind a handle, or null once it was destroyed. Main thread only.
inline Object* ResolveHandle(ObjectHandle h) {
  if (h.index >= gHandleSlotCount) return nullptr;
  const HandleSlot& s = gHandleSlots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}
std::size_t LiveObjectCount();
// `*ref` on a reference whose target is gone: there is no object to hand back, so every build stops
// here with a message rather than reading through a null pointer.
[[noreturn]] void DeadRefDereferenced();
}  // namespace detail

// A reference that may outlive its target. Keep these across frames, never raw pointers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) handle_ = static_cast<const Object*>(target)->handle();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return ptr_ && detail::ResolveHandle(handle_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Test a reference (or take get()) before reaching through it; reaching through a dead one is a bug.
  T* operator->() const {
    T* target = get();
    WF_ASSERT(target, "a dead Ref was reached through with ->");
    return target;
  }
  T& operator*() const {
    T* target = get();
    if (!target) detail::DeadRefDereferenced();
    return *target;
  }
  bool operator==(const Ref& o) const { return handle_ == o.handle_ && (ptr_ == o.ptr_); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }
  ObjectHandle handle() const { return handle_; }

 private:
  T* ptr_ = nullptr;
  ObjectHandle handle_{};
};

}  // namespace engine
