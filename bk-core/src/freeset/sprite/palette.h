// The shared 256-colour layout of every sprite: consecutive shading ramps,
// each from a dark shade of one base colour through the colour to a light
// shade. Drawers name a ramp by (first entry, count) and never mix colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace bk_core::freeset::sprite {

using Pal = std::array<std::uint8_t, 768>;

struct Col {
  float r = 0.0f, g = 0.0f, b = 0.0f;
};

// The ramps of the layout, by first entry and count.
namespace ramp {
inline constexpr std::uint8_t kShirt = 0, kTrousers = 20, kSkin = 40, kCap = 60, kHair = 80, kBareSkin = 90,
                              kFoliage = 97, kBark = 113, kWall = 121, kRoof = 137, kStone = 153, kWater = 165,
                              kSand = 177, kDarkGrey = 185, kWhite = 193, kRed = 201, kYellow = 209, kBlue = 217,
                              kWood = 225, kGold = 233, kBrown = 241;
}  // namespace ramp

// Writes entries base .. base + count - 1 (modulo 256) from dark to light.
void put_ramp(std::span<std::uint8_t, 768> pal, std::uint8_t base, std::uint8_t count, Col colour);

// The layout for a person variant, the female colour set and a scenery index.
Pal palette(std::size_t variant, bool female, std::uint32_t scenery);

}  // namespace bk_core::freeset::sprite
