// Counts heap allocations while a test asks for it, to show that steady-state frames allocate nothing.
// Every plain and no-throw form is replaced so that allocation and release always pair up.
#include <cstdlib>
#include <new>

#include "anim_test_rig.h"

namespace anim_test {
std::atomic<bool> countAllocations{false};
std::atomic<long> allocations{0};
}  // namespace anim_test

namespace {
void* Allocate(std::size_t size) noexcept {
  if (anim_test::countAllocations.load(std::memory_order_relaxed)) ++anim_test::allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
