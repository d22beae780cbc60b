// Base of everything the scene owns (objects and components) and the safe reference to it: a handle
// with a generation that tests false once its target is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <cstddef>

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
// The live object behind a handle, or null once it was destroyed. Main thread only.
Object* ResolveHandle(ObjectHandle h);
std::size_t LiveObjectCount();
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
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return ptr_ && detail::ResolveHandle(handle_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& o) const { return handle_ == o.handle_ && (ptr_ == o.ptr_); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }
  ObjectHandle handle() const { return handle_; }

 private:
  T* ptr_ = nullptr;
  ObjectHandle handle_{};
};

}  // namespace engine
