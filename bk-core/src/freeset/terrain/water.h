// Water tiles: one seamless open-water pattern per theme, and the shore
// variants of shallow water where the water gives way to a beach.
#pragma once

#include <cstdint>

#include "freeset/terrain/palette.h"

namespace bk_core::freeset::tex {

// The water colour at a texel centre for a depth c (1 open water, falling to
// -0.8 on a dry shore).
Colour water_at(const ThemePalette& p, std::uint32_t seed, float X, float Y, float c);

// One texel of shore variant v (the edge shapes 2 to 5; open water otherwise).
Colour shore_texel(const ThemePalette& p, std::uint32_t W, std::uint32_t v, float X, float Y);

}  // namespace bk_core::freeset::tex
