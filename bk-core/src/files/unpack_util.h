// Small pieces the archive decoders share: how far an output may be reserved
// up front, saturating size sums and the out-of-memory text.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "result.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace bk_core::unpackutil {

// The most an output is reserved before any byte is decoded. A stated size is
// only a claim of the archive; larger outputs still grow as they decode.
constexpr std::uint64_t kReserveLimit = std::uint64_t{64} << 20;

// How many bytes past the end of its data a range-coded stream (LZMA, PPMd)
// may read as zeros: the four of the first code word, which a stream of a
// byte or two lacks. A complete stream needs no more; more means the data was
// cut short, and decoding zeros from there could go on for gigabytes.
constexpr std::uint64_t kPastEnd = 4;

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

// Reserves the output for the expected size, up to kReserveLimit. Gives the
// error text when even that cannot be had.
inline std::optional<std::string> reserve(Bytes& v, std::uint64_t expected, const char* prefix) {
  return reserve_exactly(v, to_size(expected < kReserveLimit ? expected : kReserveLimit), prefix);
}

}  // namespace bk_core::unpackutil
