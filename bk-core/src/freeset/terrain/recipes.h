// The ground recipes: what each terrain kind looks like texel by texel, and
// how strongly its relief is lit.
#pragma once

#include <cstdint>

#include "freeset/terrain/materials.h"
#include "freeset/terrain/palette.h"

namespace bk_core::freeset::tex {

// Terrain kinds of the tile names.
enum Kind : std::uint8_t {
  K_FAIRWAY = 0,
  K_FIRM_FAIRWAY,
  K_PUTTING_GREEN,
  K_TRICKY_GREEN,
  K_TEE,
  K_ROUGH,
  K_DEEP_ROUGH,
  K_GRASS_BUNKER,
  K_CRACKED,
  K_DESERT_ROUGH,
  K_BRUSH,
  K_SAND,
  K_ZEN_SAND,
  K_GRASSY_SAND,
  K_WATER_SHALLOW,
  K_WATER_MIDDLE,
  K_WATER_DEEP,
  K_MARSH,
  K_ROCK,
  K_WOODS,
  K_BUILDING,
  K_RAVINE,
  K_FLOWER_BED,
};

// One texel of a ground kind (every kind but the water) at a texel centre;
// L is the letter index, n the tile number, s the family seed.
Texel kind_texel(std::uint8_t kind, const ThemePalette& p, std::uint32_t L, std::uint32_t n, std::uint32_t s, float X,
                 float Y);

float light_strength(std::uint8_t kind);

}  // namespace bk_core::freeset::tex
