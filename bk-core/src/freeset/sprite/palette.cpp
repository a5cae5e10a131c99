/*
 * Fills a palette of 256 RGB triples with shading ramps. put_ramp turns one base colour into count
 * entries, from a darkened shade through the colour to a lightened one, with a warm or cool tint.
 * palette picks each ramp's base colour from the tables below: clothing, skin and hair by the
 * person variant, and foliage, walls, roofs and accents by the scenery index.
 */
#include "freeset/sprite/palette.h"

#include <algorithm>

#include "freeset/base/util.h"

namespace bk_core::freeset::sprite {
namespace {

constexpr Col SPRITE_SHIRTS[10] = {{60, 110, 200}, {200, 60, 60},  {60, 160, 80},  {235, 200, 60}, {235, 235, 235},
                                   {140, 80, 180}, {240, 140, 50}, {40, 160, 160}, {240, 130, 170}, {50, 55, 65}};
constexpr Col SPRITE_TROUSERS[10] = {{200, 180, 130}, {40, 50, 90},   {235, 235, 230}, {120, 120, 125},
                                     {40, 40, 45},    {120, 85, 55},  {70, 110, 60},   {160, 50, 60},
                                     {120, 160, 210}, {225, 215, 180}};
constexpr Col SPRITE_SKINS[4] = {{240, 200, 165}, {205, 150, 105}, {150, 100, 65}, {100, 65, 45}};
constexpr Col SPRITE_HAIR[10] = {{90, 60, 35},    {30, 25, 25},  {225, 190, 110}, {170, 70, 35}, {170, 170, 170},
                                 {60, 40, 25},    {240, 230, 200}, {120, 80, 50}, {200, 140, 70}, {70, 70, 80}};
constexpr Col SPRITE_FOLIAGE[6] = {{70, 140, 55},  {60, 120, 70},  {110, 150, 50},
                                   {170, 120, 60}, {150, 70, 90},  {200, 200, 120}};
constexpr Col SPRITE_WALLS[6] = {{235, 225, 200}, {220, 205, 170}, {240, 240, 235},
                                 {215, 185, 150}, {200, 210, 220}, {225, 200, 190}};
constexpr Col SPRITE_ROOFS[6] = {{170, 70, 55},  {70, 90, 130},  {90, 110, 80},
                                 {120, 100, 85}, {185, 120, 70}, {80, 80, 90}};
constexpr Col SPRITE_ACCENT_RED[3] = {{210, 50, 55}, {240, 110, 160}, {250, 140, 40}};
constexpr Col SPRITE_ACCENT_YELLOW[3] = {{245, 210, 60}, {250, 240, 200}, {250, 180, 60}};
constexpr Col SPRITE_ACCENT_BLUE[3] = {{140, 90, 200}, {80, 120, 220}, {220, 120, 220}};

// Clamps to 0..255 before the conversion, so tint steps that push past either end land on 0 or
// 255.
std::uint8_t channel(float c) { return util::sat<std::uint8_t>(std::clamp(c, 0.0f, 255.0f)); }

}  // namespace

void put_ramp(std::span<std::uint8_t, 768> pal, std::uint8_t base, std::uint8_t count, Col colour) {
  // With count 1 the divisor is still 1, so the single entry gets s = 0 and only the darkest
  // shade.
  const float d = std::max(static_cast<float>(count) - 1.0f, 1.0f);
  for (unsigned i = 0; i < count; ++i) {
    const float s = static_cast<float>(i) / d;
    // -0.62 at the dark end, 0 at s = 0.6, +0.32 at the light end.
    const float a = s < 0.6f ? (s / -0.6f + 1.0f) * -0.62f : (s - 0.6f) / 0.4f * 0.32f;
    // A positive a mixes toward 255, a negative one scales toward 0: for c = 100, a = -0.62 gives
    // 38 and a = 0.32 gives 149.6.
    auto shade = [a](float c) { return a >= 0.0f ? c + a * (255.0f - c) : c * (1.0f + a); };
    float r = shade(colour.r), g = shade(colour.g), b = shade(colour.b);
    if (base == ramp::kFoliage) {
      // Leaves: a little more saturation, warm highlights and cool shadows.
      const float m = (r + g + b) / 3.0f;
      r = (r - m) * 1.1f + m;
      g = (g - m) * 1.1f + m;
      b = (b - m) * 1.1f + m;
      r += a >= 0.0f ? a * 40.0f : a * 10.0f;
      b += a >= 0.0f ? a * -40.0f : a * -22.0f;
    } else {
      // Other ramps get more red and less blue in highlights and a little more blue in shadows;
      // grey 100 becomes (38, 38, 42) at the dark end.
      if (a >= 0.0f) r += a * 14.0f;
      b += a >= 0.0f ? a * -16.0f : a * -8.0f;
    }
    // The sum is cut to 8 bits, so a ramp running past entry 255 wraps to entry 0 and every write
    // stays inside the 768 bytes.
    const std::size_t e = static_cast<std::uint8_t>(base + i);
    pal[3 * e] = channel(r);
    pal[3 * e + 1] = channel(g);
    pal[3 * e + 2] = channel(b);
  }
}

// The variant picks shirts and trousers modulo 10, skin by its low two bits and the cap from the
// shirt table four places on. The scenery index picks foliage modulo 6, walls by t / 6, roofs by t
// / 2 and accents modulo 3.
Pal palette(std::size_t v, bool female, std::uint32_t t) {
  Pal p{};
  put_ramp(p, ramp::kShirt, 20, SPRITE_SHIRTS[v % 10]);
  put_ramp(p, ramp::kTrousers, 20, SPRITE_TROUSERS[v % 10]);
  put_ramp(p, ramp::kSkin, 20, SPRITE_SKINS[v & 3]);
  put_ramp(p, ramp::kCap, 20, SPRITE_SHIRTS[(v + 4) % 10]);
  // A male figure's hair ramp takes the skin colour.
  put_ramp(p, ramp::kHair, 10, female ? SPRITE_HAIR[v % 10] : SPRITE_SKINS[v & 3]);
  put_ramp(p, ramp::kBareSkin, 7, SPRITE_SKINS[v & 3]);
  put_ramp(p, ramp::kFoliage, 16, SPRITE_FOLIAGE[t % 6]);
  put_ramp(p, ramp::kBark, 8, {115, 80, 50});
  put_ramp(p, ramp::kWall, 16, SPRITE_WALLS[(t / 6) % 6]);
  put_ramp(p, ramp::kRoof, 16, SPRITE_ROOFS[(t >> 1) % 6]);
  put_ramp(p, ramp::kStone, 12, {150, 148, 140});
  put_ramp(p, ramp::kWater, 12, {70, 130, 190});
  put_ramp(p, ramp::kSand, 8, {150, 115, 75});
  put_ramp(p, ramp::kDarkGrey, 8, {60, 70, 85});
  put_ramp(p, ramp::kWhite, 8, {240, 240, 235});
  put_ramp(p, ramp::kRed, 8, SPRITE_ACCENT_RED[t % 3]);
  put_ramp(p, ramp::kYellow, 8, SPRITE_ACCENT_YELLOW[t % 3]);
  put_ramp(p, ramp::kBlue, 8, SPRITE_ACCENT_BLUE[t % 3]);
  put_ramp(p, ramp::kWood, 8, {160, 115, 70});
  put_ramp(p, ramp::kGold, 8, {220, 180, 70});
  put_ramp(p, ramp::kBrown, 8, {70, 60, 55});
  // The last ramp ends at entry 248, so entries 249 to 254 stay black; entry 255 gets (255, 0,
  // 255).
  p[765] = 255;
  p[766] = 0;
  p[767] = 255;
  return p;
}

}  // namespace bk_core::freeset::sprite
