// The colours of a course theme for the terrain, the working surface of one
// 64 x 64 tile (a colour and a relief height per texel) and the relief light
// that turns the heights into lighter and darker ground.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "freeset/terrain/noise.h"

namespace bk_core::freeset::tex {

// Slots of the theme palette, in the order the recipes count them.
enum Slot : std::size_t {
  FAIRWAY = 0,
  GREEN,
  ROUGH,
  DEEP_ROUGH,
  EARTH,
  SAND,
  DEEP_WATER,
  SHALLOW_WATER,
  FRINGE,
  FOLIAGE,
  STONE,
  FLOWER1,
  FLOWER2,
  FLOWER3,
  SLOTS
};

struct ThemePalette {
  std::array<Colour, SLOTS> slot{};
  float beach_earth = 0.0f;  // share of earth in the beach of a shallow-water shore
  bool desert = false;
  bool links = false;

  const Colour& operator[](std::size_t i) const { return slot[i]; }
};

// 0 parkland, 1 desert, 2 tropical, 3 links; anything else is parkland.
ThemePalette theme(std::size_t t);

inline constexpr std::size_t TILE = 64;

struct Surf {
  std::vector<Colour> px;  // row-major, texel (x, y) at y * 64 + x
  std::vector<float> h;    // relief height per texel

  static Surf make();  // every colour (0, 0, 0, 1), every height 0

  // The relief's fall towards the light at (x, y): the height difference
  // down the column plus that across the row, both wrapping round the tile.
  float slope(std::size_t x, std::size_t y) const {
    const std::size_t up = (y + TILE - 1) % TILE, down = (y + 1) % TILE;
    const std::size_t left = (x + TILE - 1) % TILE, right = (x + 1) % TILE;
    return (h[down * TILE + x] - h[up * TILE + x]) + (h[y * TILE + right] - h[y * TILE + left]);
  }
};

// Shades the colours from the slopes of the heights, wrapping at the edges;
// nothing happens for a strength of 0 or below.
void light(Surf& s, float strength);

}  // namespace bk_core::freeset::tex
