// Test support: the blocks of 1 MiB and more that operator new hands out
// while a test watches, so that it can see the most of them held at once
// (peak_held). The library's aligned blocks keep the runtime's own operator
// new. The header replaces the global operator new and delete, so it is
// included by one source file of a test binary only.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace bk_core::testing {
struct LargeBlocks {
  static constexpr std::size_t kLarge = std::size_t{1} << 20, kSlots = 64;
  std::atomic<bool> on{false};
  std::atomic<int> tracked{0};
  std::mutex m;
  void* ptr[kSlots] = {};
  std::size_t size[kSlots] = {};
  std::uint64_t held = 0, peak = 0;
  bool overflow = false;

  void add(void* p, std::size_t n) {
    std::lock_guard lock(m);
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (ptr[i]) continue;
      ptr[i] = p;
      size[i] = n;
      ++tracked;
      held += n;
      if (held > peak) peak = held;
      return;
    }
    overflow = true;
  }
  void remove(void* p) {
    std::lock_guard lock(m);
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (ptr[i] != p) continue;
      ptr[i] = nullptr;
      --tracked;
      held -= size[i];
      return;
    }
  }
};
inline constinit LargeBlocks blocks;

// The most bytes that large blocks made by `work` held at once.
template <typename F>
inline std::uint64_t peak_held(F&& work) {
  {
    std::lock_guard lock(blocks.m);
    blocks.peak = blocks.held;
  }
  blocks.on = true;
  work();
  blocks.on = false;
  std::lock_guard lock(blocks.m);
  EXPECT_FALSE(blocks.overflow);
  return blocks.peak;
}

// What every form of the replaced operator new and delete comes down to.
inline void* take(std::size_t n) noexcept {
  void* p = std::malloc(n ? n : 1);
  if (p && n >= LargeBlocks::kLarge && blocks.on) blocks.add(p, n);
  return p;
}
// Not inlined: the compiler would take the free of a block from operator
// new for a mismatch.
[[gnu::noinline]] inline void give_back(void* p) noexcept {
  if (p && blocks.tracked > 0) blocks.remove(p);
  std::free(p);
}
}  // namespace bk_core::testing

void* operator new(std::size_t n) {
  if (void* p = bk_core::testing::take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = bk_core::testing::take(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return bk_core::testing::take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return bk_core::testing::take(n); }
void operator delete(void* p) noexcept { bk_core::testing::give_back(p); }
void operator delete[](void* p) noexcept { bk_core::testing::give_back(p); }
void operator delete(void* p, std::size_t) noexcept { bk_core::testing::give_back(p); }
void operator delete[](void* p, std::size_t) noexcept { bk_core::testing::give_back(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bk_core::testing::give_back(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bk_core::testing::give_back(p); }
