// The output of the decoders that write through a raw pointer (LZMA,
// Deflate64, BZip2, PPMd): a byte vector whose size is the room made so far,
// while the decoder counts the bytes it has written and cuts the vector to
// them in the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "files/unpack_util.h"
#include "result.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace bk_core::unpackutil {

// How far past its end copy_match() may write.
constexpr std::size_t kMatchSlack = 32;

// Copies n bytes from `dist` bytes back (dist >= 1), in pieces of 16 or 8
// bytes where the distance allows: each piece reads only bytes written before
// it. Up to kMatchSlack bytes past the end are written over.
inline void copy_match(std::uint8_t* dst, std::size_t dist, std::size_t n) {
  const std::uint8_t* src = dst - dist;
  if (dist >= 16) {
    // Most matches are short: their two pieces without a loop.
    std::memcpy(dst, src, 16);
    std::memcpy(dst + 16, src + 16, 16);
    for (std::size_t i = 32; i < n; i += 16) std::memcpy(dst + i, src + i, 16);
  } else if (dist == 1) {
    std::memset(dst, src[0], n);
  } else if (dist >= 8) {
    for (std::size_t i = 0; i < n; i += 8) std::memcpy(dst + i, src + i, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// Fresh memory costs a page fault on the first touch of each 4 KiB page,
// more than decoding the page does (on a virtual machine several times more).
// A 2 MiB huge page costs one fault, so a large output is laid out to be
// made of them entirely: its capacity is chosen so that the allocator's block
// fills whole 2 MiB units, which the system maps at a 2 MiB boundary, and the
// whole block is offered huge pages before any of it is touched. Where the
// allocator or the system do otherwise, only the speed differs.
class OutRoom {
 public:
  explicit OutRoom(Bytes& v) : v_(v) {}

  // Reserves for the expected size, up to kReserveLimit. Gives the error text
  // when even that cannot be had.
  std::optional<std::string> reserve(std::uint64_t expected, const char* prefix) {
    return reserve_exactly(v_, capacity_for(to_size(std::min(expected, kReserveLimit))), prefix);
  }

  // Makes the vector's size at least `need` and at most `most` (need <= most).
  // Room is made a step at a time, so that the zeros the vector writes into
  // it are still in the cache when the decoder writes over them. Throws what
  // the vector throws when memory runs out.
  void grow(std::size_t need, std::size_t most) {
    const std::size_t to = std::min(most, std::max(need, v_.size() + kStep));
    if (to > v_.capacity()) v_.reserve(capacity_for(std::max(to, 2 * v_.capacity())));
    prepare(v_.size(), to);
    v_.resize(to);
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
  const std::uint8_t* advised_ = nullptr;
};

}  // namespace bk_core::unpackutil
