#include "engine/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace counting_allocator {
std::atomic<bool> armed{false};
std::atomic<std::size_t> count{0};
}  // namespace counting_allocator

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer, shared libraries (Mesa's LLVM) get the sanitizer's operator new while
// a replacement here would free their blocks: count through the sanitizer's hooks instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void onMalloc(const volatile void*, std::size_t) {
  if (counting_allocator::armed) ++counting_allocator::count;
}
void onFree(const volatile void*) {}
[[maybe_unused]] const int kHooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace
#else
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
#endif
