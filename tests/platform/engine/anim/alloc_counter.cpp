// Counts heap allocations while a test asks for it, to show that steady-state frames allocate nothing.
#include <cstdlib>
#include <new>

#include "anim_test_rig.h"

namespace anim_test {
std::atomic<bool> countAllocations{false};
std::atomic<long> allocations{0};
}  // namespace anim_test

void* operator new(std::size_t size) {
  if (anim_test::countAllocations.load(std::memory_order_relaxed)) ++anim_test::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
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
