// The output of the decoders that write through a raw pointer (LZMA,
// Deflate64): a byte vector whose size is the room made so far, while the
// decoder counts the bytes it has written and cuts the vector to them in the
// end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "result.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace bk_core::unpackutil {

class OutRoom {
 public:
  explicit OutRoom(Bytes& v) : v_(v) {}

  // Makes the vector's size at least `need` and at most `most` (need <= most).
  // Room is made a step at a time, each step fresh memory: the zeros the
  // vector writes into it are still in the cache when the decoder writes over
  // them, where one big step would send them out to memory and back. Throws
  // what the vector throws when memory runs out.
  void grow(std::size_t need, std::size_t most) {
    const std::size_t to = std::min(most, std::max(need, v_.size() + kStep));
    if (to > v_.capacity()) v_.reserve(std::max(to, 2 * v_.capacity()));
    prepare(v_.size(), to);
    v_.resize(to);
  }

 private:
  static constexpr std::size_t kStep = std::size_t{1} << 20;

  // Fresh memory costs a page fault on each first touch of a 4 KiB page,
  // which costs more than decoding the page. So the whole buffer is offered
  // huge pages before any of it is touched (only a 2 MiB-aligned inside can
  // have them), and each step's pages are asked for in one call. Failures
  // only leave the pages to be faulted in one by one.
  void prepare([[maybe_unused]] std::size_t from, [[maybe_unused]] std::size_t to) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096, kHuge = std::uintptr_t{2} << 20;
    const auto base = reinterpret_cast<std::uintptr_t>(v_.data());
    if (v_.data() != advised_) {
      advised_ = v_.data();
      const std::uintptr_t first = (base + from + kHuge - 1) & ~(kHuge - 1);
      const std::uintptr_t last = (base + v_.capacity()) & ~(kHuge - 1);
      if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    if (to - from < (std::size_t{64} << 10)) return;
    const std::uintptr_t first = (base + from + kPage - 1) & ~(kPage - 1), last = (base + to) & ~(kPage - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
  }

  Bytes& v_;
  const std::uint8_t* advised_ = nullptr;
};

}  // namespace bk_core::unpackutil
