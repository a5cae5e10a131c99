// Helpers the scenery drawers share (animals, trees, water, buildings,
// landmarks, course furniture, flags, cars and flower beds): word tests,
// the isometric projection, the footprint size, the integer hashes of the
// water pieces and a per-pixel loop over a clipped box.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "freeset/sprite/canvas.h"
#include "freeset/sprite/drawers.h"
#include "freeset/base/util.h"
#include "freeset/base/words.h"

namespace bk_core::freeset::sprite::scenery {

// min(ax, w - ax); ax alone when w - ax is not a number.
inline float room(const Cel& cel) {
  const float r = cel.w - cel.ax;
  if (std::isnan(r)) return cel.ax;
  return std::min(cel.ax, r);
}

// Half-size of a square footprint that fits the frame beside and below the anchor.
inline float footprint(const Cel& cel) {
  const float across = 0.95f * std::max(room(cel), 4.0f) / 1.42f;
  const float below = 1.05f * std::max(cel.h - cel.ay, 2.0f) / 0.8804f;
  return std::max(std::min(across, below), 3.0f);
}

// Ground x, y and height z of an object turned by theta, to the picture.
struct Iso {
  float ax = 0.0f, ay = 0.0f, c = 1.0f, s = 0.0f;

  static Iso turned(float ax, float ay, float theta) { return {ax, ay, std::cos(theta), std::sin(theta)}; }
  Pt at(float x, float y, float z) const {
    return {ax + x * c - y * s, ay + (x * s + y * c) * 0.62f - 0.78f * z};
  }
};

// Inclusive pixel range floor(a) .. ceil(b) clipped to 0 .. n - 1 (signed,
// so a side of 0 gives an empty range).
struct Span {
  std::int64_t lo = 0, hi = -1;
};
inline Span span(float a, float b, std::uint32_t n) {
  const std::int64_t lo = std::max<std::int64_t>(0, util::sat<std::int64_t>(std::floor(a)));
  const std::int64_t hi = std::min<std::int64_t>(static_cast<std::int64_t>(n) - 1, util::sat<std::int64_t>(std::ceil(b)));
  return {lo, hi};
}

// Sets a pixel known to lie on the canvas.
inline void put(Ix& ix, std::int64_t x, std::int64_t y, std::uint8_t index) {
  ix.px[static_cast<std::size_t>(y) * ix.w + static_cast<std::size_t>(x)] = index;
}

// Integer hashes to a unit value.
// A shading ramp of the sprite palette: its first entry and its length.
struct Ramp {
  std::uint8_t base, count;
};
inline constexpr Ramp kFoliage{97, 16}, kBark{113, 8}, kStone{153, 12}, kWater{165, 12}, kSand{177, 8},
    kGrey{185, 8}, kWhite{193, 8}, kRed{201, 8}, kYellow{209, 8}, kBlue{217, 8};

inline std::uint32_t mix(std::uint32_t x) { return (x ^ (x >> 13)) * 1274126177u; }
inline float unit(std::uint32_t x) {
  return static_cast<float>((x & 0xFFFFu) ^ (x >> 16)) / 65535.0f;
}
inline constexpr std::uint32_t kSalt = 0x27D4EB2Fu;
inline constexpr std::uint32_t kColumn = 374761393u;
inline constexpr std::uint32_t kRow = 668265263u;
inline constexpr std::uint32_t kSeedMul = 0x85EBCA77u;
// Lattice value of base b at column n and row m.
inline float lattice(std::uint32_t b, std::int64_t n, std::int64_t m) {
  return unit(mix(b ^ static_cast<std::uint32_t>(n) * kColumn ^ static_cast<std::uint32_t>(m) * kRow));
}

// An integer from a pixel coordinate, truncated or floored (never huge: the
// loops stay on the canvas).
inline std::int64_t trunc_i(float v) { return util::sat<std::int64_t>(v); }
inline std::int64_t floor_i(float v) { return util::sat<std::int64_t>(std::floor(v)); }

}  // namespace bk_core::freeset::sprite::scenery
