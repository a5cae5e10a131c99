// Room for an output that grows as it is decoded: saturating size sums,
// reservations that end in an error text instead of an exception, and the
// page-fault work that makes megabytes of fresh output cheap. The archive
// decoders, the sound decoders and the file layer's reads share them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "input_limits.h"
#include "result.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace bk_core::room {

// a + b, or the largest value when the sum does not fit.
inline std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
inline std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}
// A 64-bit size as a machine size, saturating.
inline std::size_t to_size(std::uint64_t n) {
  return n > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                     : static_cast<std::size_t>(n);
}
// The expected size plus one byte: the first output length that is known to
// be wrong.
inline std::size_t cap_plus_one(std::uint64_t expected) { return to_size(sat_add(expected, 1)); }

inline std::string no_memory(const char* prefix) { return std::string(prefix) + "not enough memory"; }

// Faults in the whole pages among bytes [from, to) of v's block (within its
// capacity) in one call, first offering huge pages for the whole 2 MiB units
// among them when `huge`: each first touch of a 4 KiB page is otherwise a
// fault of its own, and megabytes of them cost more than the decoding. A
// refusal only leaves the pages small, or to be faulted in as written.
inline void prefault([[maybe_unused]] const Bytes& v, [[maybe_unused]] std::size_t from,
                     [[maybe_unused]] std::size_t to, [[maybe_unused]] bool huge = true) {
#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t kPage = 4096, kHuge = std::uintptr_t{2} << 20;
  const auto base = reinterpret_cast<std::uintptr_t>(v.data());
  const std::uintptr_t begin = base + from, end = base + to;
  const std::uintptr_t huge_first = (begin + kHuge - 1) & ~(kHuge - 1), huge_last = end & ~(kHuge - 1);
  if (huge && huge_first < huge_last) madvise(reinterpret_cast<void*>(huge_first), huge_last - huge_first, MADV_HUGEPAGE);
  const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1), last = end & ~(kPage - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

// Resizes v to n bytes. Where the new bytes lie within the capacity, their
// memory is faulted in at once. Only a growth step asks, so a stated size
// that is never reached costs nothing.
inline void grow(Bytes& v, std::size_t n) {
  if (n > v.size() && n <= v.capacity() && n - v.size() >= (std::size_t{256} << 10)) prefault(v, v.size(), n);
  v.resize(n);
}

// Reserves n bytes for v; the error text when they cannot be had.
inline std::optional<std::string> reserve_exactly(Bytes& v, std::size_t n, const char* prefix) {
  try {
    v.reserve(n);
  } catch (const std::bad_alloc&) {
    return no_memory(prefix);
  } catch (const std::length_error&) {
    return no_memory(prefix);
  }
  return std::nullopt;
}

// Reserves the output for the expected size, up to limits::kReserveLimit.
// Gives the error text when even that cannot be had.
inline std::optional<std::string> reserve(Bytes& v, std::uint64_t expected, const char* prefix) {
  return reserve_exactly(v, to_size(expected < limits::kReserveLimit ? expected : limits::kReserveLimit), prefix);
}

// Fresh memory costs a page fault on the first touch of each 4 KiB page,
// more than decoding the page does (on a virtual machine several times more).
// A 2 MiB huge page costs one fault, so a large output is laid out to be
// made of them entirely: its capacity is chosen so that the allocator's block
// fills whole 2 MiB units, which the system maps at a 2 MiB boundary, and the
// whole block is offered huge pages before any of it is touched. Where the
// allocator or the system do otherwise, only the speed differs.
//
// The output's blocks are held to a budget of bytes. An output whose size is
// known, or whose expected size fits the budget, is reserved in one block
// that never moves; a larger expected size is only a claim, and the output
// starts smaller and grows.
// While a block grows the old one and the new one are held together, so a
// growth is made only when both fit; where even the bytes needed do not fit
// beside the old block, it throws std::bad_alloc, as a refused allocation
// does, and the decoder ends in "not enough memory".
class OutRoom {
 public:
  OutRoom(Bytes& v, std::uint64_t budget) : v_(v), budget_(budget) {}

  // Reserves all of an output whose size is known, in one block that never
  // moves. Such an output could never be had past the budget, so it is
  // refused at once there, before anything is decoded.
  std::optional<std::string> reserve_exact(std::uint64_t size, const char* prefix) {
    if (size > budget_) return no_memory(prefix);
    return reserve_exactly(v_, to_size(std::min<std::uint64_t>(capacity_for(to_size(size)), budget_)), prefix);
  }

  // Reserves for an expected size that is only a claim: all of it when it
  // fits the budget, otherwise up to limits::kReserveLimit within the
  // budget, from where the output grows. Gives the error text when that
  // cannot be had.
  std::optional<std::string> reserve(std::uint64_t expected, const char* prefix) {
    const std::uint64_t first = expected <= budget_ ? std::min<std::uint64_t>(capacity_for(to_size(expected)), budget_)
                                                    : std::min(limits::kReserveLimit, budget_);
    return reserve_exactly(v_, to_size(first), prefix);
  }

  // Makes the vector's size at least `need` and at most `most` (need <= most).
  // Room is made a step at a time, so that the zeros the vector writes into
  // it are still in the cache when the decoder writes over them. The block
  // moves only when `need` passes it; the new block is at most twice the old
  // one and never past `most`, cut down to what the budget leaves beside the
  // old block. Throws std::bad_alloc when the bytes needed do not fit there,
  // and what the vector throws when memory runs out.
  void grow(std::size_t need, std::size_t most) {
    std::size_t to = std::min(most, std::max(need, v_.size() + kStep));
    // The block moves only when the bytes needed do not fit in it.
    if (need <= v_.capacity()) to = std::min(to, v_.capacity());
    if (to > v_.capacity()) {
      const std::size_t old = v_.capacity();
      const std::size_t doubled = old > most / 2 ? most : 2 * old;
      std::uint64_t block = capacity_for(std::max(to, doubled));
      const std::uint64_t left = budget_ > old ? budget_ - old : 0;
      if (block > left) block = left;
      if (block < need) throw std::bad_alloc();
      v_.reserve(to_size(block));
    }
    const std::size_t n = std::min(to, v_.capacity());
    prepare(v_.size(), n);
    v_.resize(n);
  }

 private:
  static constexpr std::size_t kStep = std::size_t{1} << 20;
  static constexpr std::size_t kHuge = std::size_t{2} << 20, kPage = 4096;
  // The allocator's own bytes in a block it maps for itself (a generous
  // bound: 16 on glibc).
  static constexpr std::size_t kHeader = 64;

  // n, or for a large n the most that fits in the same whole 2 MiB units
  // with the allocator's header.
  static std::size_t capacity_for(std::size_t n) {
    if (n < kHuge / 2 || n > SIZE_MAX - 2 * kHuge) return n;
    return (n + kHeader + kHuge - 1) / kHuge * kHuge - kHeader;
  }

  void prepare([[maybe_unused]] std::size_t from, [[maybe_unused]] std::size_t to) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto base = reinterpret_cast<std::uintptr_t>(v_.data());
    if (v_.data() != advised_) {
      advised_ = v_.data();
      // From the page holding the allocator's header on: the 2 MiB unit that
      // starts there is the block's first. Failures only leave small pages.
      if (v_.capacity() >= kHuge / 2) {
        const std::uintptr_t first = (base + from) & ~std::uintptr_t{kPage - 1};
        const std::uintptr_t last = (base + v_.capacity() + kPage - 1) & ~std::uintptr_t{kPage - 1};
        if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        // The allocator has written its header already, so the first unit
        // holds a small page, and a huge one would not replace it by itself:
        // the unit is made one now (Linux 6.1 on; older systems refuse).
        constexpr int kCollapse = 25;  // MADV_COLLAPSE
        if (from == 0 && (first & (kHuge - 1)) == 0 && first + kHuge <= last)
          madvise(reinterpret_cast<void*>(first), kHuge, kCollapse);
      }
    }
#endif
    // Each step's pages in one call rather than a fault each (the block was
    // offered huge pages above, whole).
    if (to - from >= (std::size_t{64} << 10)) prefault(v_, from, to, false);
  }

  Bytes& v_;
  std::uint64_t budget_;
  const std::uint8_t* advised_ = nullptr;
};

}  // namespace bk_core::room
