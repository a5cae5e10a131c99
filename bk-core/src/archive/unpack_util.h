// Small pieces the archive decoders share beyond the output room and the
// limits: the copy of an LZ match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "room.h"

namespace bk_core::unpackutil {

using namespace room;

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

}  // namespace bk_core::unpackutil
