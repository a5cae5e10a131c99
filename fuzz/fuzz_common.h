// Shared by the decoder fuzz targets: the stated size comes from the first
// three bytes (at most 1 MiB, the bound every decoder's output keeps to), the
// rest is the compressed entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader.h"

namespace fuzzing {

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
