// Counts heap allocations made by the whole process: include in exactly one benchmark source.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> gAllocations{0};
inline long long Allocations() {
  return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace bench

// Kept out of line: once inlined, g++ sees malloc's block reach operator delete, or operator new's reach
// free(), and warns (-Wmismatched-new-delete), though the pairs here match.
#define WEBFLING_BENCH_OUT_OF_LINE __attribute__((noinline))

WEBFLING_BENCH_OUT_OF_LINE void* operator new(std::size_t size) {
  bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
WEBFLING_BENCH_OUT_OF_LINE void* operator new[](std::size_t size) {
  return operator new(size);
}
WEBFLING_BENCH_OUT_OF_LINE void* operator new(std::size_t size, std::align_val_t align) {
  bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
WEBFLING_BENCH_OUT_OF_LINE void operator delete(void* p) noexcept {
  std::free(p);
}
WEBFLING_BENCH_OUT_OF_LINE void operator delete[](void* p) noexcept {
  std::free(p);
}
WEBFLING_BENCH_OUT_OF_LINE void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
WEBFLING_BENCH_OUT_OF_LINE void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
WEBFLING_BENCH_OUT_OF_LINE void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
WEBFLING_BENCH_OUT_OF_LINE void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
#undef WEBFLING_BENCH_OUT_OF_LINE
