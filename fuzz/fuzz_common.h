// Shared by the decoder fuzz targets: the stated size comes from the first
// three bytes (at most 1 MiB, the bound every decoder's output keeps to), the
// rest is the compressed entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cstdlib>
#include <string_view>

#include "files/memory.h"
#include "reader.h"

namespace fuzzing {

// The budgets the targets decode under: a large one that every input of a
// fuzzing run's size fits, and a small one that many do not. Both are
// numbers, so that a run does not depend on the machine's memory.
inline constexpr std::uint64_t kLargeBudget = std::uint64_t{1} << 30, kSmallBudget = std::uint64_t{1} << 16;

// A budget only ever turns a result into its lack-of-memory error (by
// default "not enough memory"): under a smaller one an input gives what it
// gives under a larger one, or that.
template <typename R>
void budget_agrees(const R& large, const R& small, std::string_view no_memory = bk_core::memory::kNoMemory) {
  if (small && !large) std::abort();
  if (!small && small.error() != no_memory && (large || large.error() != small.error())) std::abort();
}

struct Input {
  std::uint64_t expected;
  bk_core::ByteSpan data;
};

inline Input split(const std::uint8_t* p, std::size_t n) {
  if (n < 3) return {0, {p, n}};
  std::uint64_t e = p[0] | (p[1] << 8) | ((p[2] & 0x0F) << 16);
  return {e, {p + 3, n - 3}};
}

}  // namespace fuzzing
