// Tileable noise of the terrain tiles: a gradient noise and a cellular noise
// whose lattices wrap at the 64-texel tile edge, the integer hash behind them,
// and the easing helpers every terrain drawer shares (the colour helpers are
// the canvas's).
// Everything is single precision with every operation in a fixed order, so
// that every build gives the same texels.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "freeset/base/colour.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::tex {

using paint::Colour;
using paint::mix4;
using paint::mul;
using paint::shade;
using util::clamp01;

inline std::uint32_t lattice_hash(std::uint32_t ix, std::uint32_t iy, std::uint32_t seed) {
  std::uint32_t h = (ix * 0x8da6b343u) ^ (iy * 0xd8163841u) ^ (seed * 0xcb1ab31fu);
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  return h;
}

// A hash as a float in 0..1.
inline float hash_unit(std::uint32_t h) {
  return static_cast<float>((h & 0xffffffu) ^ (h >> 15)) / 16777215.0f;
}

inline std::uint32_t cell_id(std::uint32_t h) { return h ^ (h >> 15); }

// Integer texel coordinates of a position (toward zero, saturating) as the
// hash takes them.
inline std::uint32_t trunc_u(float v) { return static_cast<std::uint32_t>(util::sat<std::int32_t>(v)); }

// The hash of the texel that holds (x, y), as a float in 0..1.
inline float texel_hash(float x, float y, std::uint32_t seed) {
  return hash_unit(lattice_hash(trunc_u(x), trunc_u(y), seed));
}

// t * t * (3 - 2t) of a t already in 0..1.
inline float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Hermite ease between two edges; e1 may lie below e0 for a falling edge.
inline float smoothstep(float e0, float e1, float x) { return smooth(clamp01((x - e0) / (e1 - e0))); }

// While a scope lives, the gradients of the lattice points that perlin meets
// on this thread are kept, so that a tile works each one out once instead of
// at every texel; the values are the same with or without it. Scopes do not
// nest: an inner one is inert.
class NoiseScope {
 public:
  NoiseScope();
  ~NoiseScope();
  NoiseScope(const NoiseScope&) = delete;
  NoiseScope& operator=(const NoiseScope&) = delete;

 private:
  bool owner_ = false;
};

// Gradient noise with px by py lattice cells across the 64-texel tile,
// repeating every 64 texels in both directions; periods must be positive.
float perlin(std::int32_t px, std::int32_t py, std::uint32_t seed, float x, float y);

// Octave sums normalised: two octaves (/1.5), three (/1.75), four (/1.875)
// with base period p, each octave twice as fine and half as strong.
float fbm2(std::int32_t p, std::uint32_t seed, float x, float y);
float fbm3(std::int32_t p, std::uint32_t seed, float x, float y);
float fbm4(std::int32_t p, std::uint32_t seed, float x, float y);

struct CellNoise {
  float f1 = 0.0f;  // distance to the nearest feature point, in cells
  float f2 = 0.0f;  // distance to the second nearest
  std::uint32_t id = 0;
};

// Cellular noise with n by n cells across the tile, one feature point per cell.
CellNoise cells(std::int32_t n, std::uint32_t seed, float x, float y);

}  // namespace bk_core::freeset::tex
