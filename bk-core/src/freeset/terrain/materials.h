// Material texels of the terrain tiles: sand, turf, grass and bare ground as
// ground layers, plants and stones as clumps laid over another texel. Each
// turns a base colour and a texel position into a colour and a relief height.
#pragma once

#include <cstdint>

#include "freeset/terrain/noise.h"

namespace bk_core::freeset::tex {

struct Texel {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;  // colour 0..255 (not clamped), alpha 0..1
  float h = 0.0f;                                 // relief height

  Colour colour() const { return {r, g, b, a}; }
  // The same height with another colour.
  Texel with(const Colour& c) const { return {c[0], c[1], c[2], c[3], h}; }
  static Texel of(const Colour& c, float h) { return {c[0], c[1], c[2], c[3], h}; }
};

Texel sand(const Colour& base, std::uint32_t seed, float x, float y);
// stripes: bands across the tile width (0 for none), amp their strength.
Texel turf(const Colour& base, std::int32_t stripes, std::uint32_t seed, float x, float y, float amp);
// tufts: 0..1, how strongly the clumps of the grass stand out.
Texel grass(const Colour& base, std::uint32_t seed, float x, float y, float tufts);
Texel ground(const Colour& base, std::uint32_t seed, float x, float y);
// A clump in `percent` of n x n cells, of radius about `size` cells.
Texel plants(const Texel& under, const Colour& colour, std::int32_t n, std::uint32_t percent, std::uint32_t seed,
             float x, float y, float size);
Texel stones(const Texel& under, const Colour& colour, std::int32_t n, std::uint32_t percent, std::uint32_t seed,
             float x, float y, float size);

}  // namespace bk_core::freeset::tex
