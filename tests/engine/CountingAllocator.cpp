#include "engine/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace counting_allocator {
std::atomic<bool> armed{false};
std::atomic<std::size_t> count{0};
}  // namespace counting_allocator

void* operator new(std::size_t n) {
  if (counting_allocator::armed) ++counting_allocator::count;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
