#pragma once
// Counts heap allocations while armed; the replacement operator new lives in
// CountingAllocator.cpp of the binary that uses it.
#include <atomic>
#include <cstddef>

namespace counting_allocator {
extern std::atomic<bool> armed;
extern std::atomic<std::size_t> count;
struct Scope {
  Scope() {
    count = 0;
    armed = true;
  }
  ~Scope() { armed = false; }
  std::size_t allocations() const { return count.load(); }
};
}  // namespace counting_allocator
