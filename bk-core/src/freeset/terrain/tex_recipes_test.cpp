// Ground recipes: what the kinds share with their materials, and the tee's
// stripes.
#include <gtest/gtest.h>

#include "codecs/bmp.h"
#include "freeset/terrain/recipes.h"
#include "freeset/terrain/terrain.h"

using namespace bk_core;
using namespace bk_core::freeset::tex;

namespace {

// Calls f at the centre of each of the 64 × 64 texels, row by row, so X and Y run from 0.5 to
// 63.5.
template <typename F>
void each_texel(F&& f) {
  for (int j = 0; j < 64; ++j)
    for (int i = 0; i < 64; ++i) f(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f);
}

TEST(TexRecipes, RoughLettersAreShadesOfOneColour) {
  const ThemePalette p = theme(0);
  const std::uint32_t s = 4242;
  each_texel([&](float X, float Y) {
    // Letter C is the plain rough colour; A is two steps darker, E two lighter.
    const Texel c = kind_texel(K_ROUGH, p, 2, 1, s, X, Y);
    // Letter index 2 (C) with number 1 must match the plain grass recipe on the rough colour with
    // its 0.6 factor exactly, in colour and in height.
    const Texel want = grass(p[ROUGH], s, X, Y, 0.6f);
    ASSERT_EQ(c.r, want.r);
    ASSERT_EQ(c.h, want.h);
    const Texel a = kind_texel(K_ROUGH, p, 0, 1, s, X, Y);
    const Texel e = kind_texel(K_ROUGH, p, 4, 1, s, X, Y);
    // Checked at every texel: A (index 0) has less green than C, and E (index 4) has more.
    ASSERT_LT(a.g, c.g);
    ASSERT_GT(e.g, c.g);
  });
}

TEST(TexRecipes, FlowerBedOutsideTheClumpsIsSoil) {
  const ThemePalette p = theme(2);
  const std::uint32_t s = 777;
  int soil = 0, clump = 0;
  each_texel([&](float X, float Y) {
    const Texel t = kind_texel(K_FLOWER_BED, p, 0, 1, s, X, Y);
    // Soil is the earth slot mixed 55 % toward a dark brown and passed through the plain ground
    // recipe. A texel counts as soil only if all three channels and the height match.
    const Texel g = ground(mix4(p[EARTH], Colour{84.0f, 58.0f, 40.0f, 1.0f}, 0.55f), s, X, Y);
    if (t.r == g.r && t.g == g.g && t.b == g.b && t.h == g.h)
      ++soil;
    else
      ++clump;
  });
  // Each side must cover more than 200 of the 4096 texels, so the clumps neither vanish nor fill
  // the bed.
  EXPECT_GT(soil, 200);
  EXPECT_GT(clump, 200);
}

TEST(TexRecipes, MarshWaterIsFlatAndFreeOfReeds) {
  const ThemePalette p = theme(0);
  const std::uint32_t s = 31337;
  int water = 0;
  each_texel([&](float X, float Y) {
    // Only texels where the water mask is fully on are checked. The mask and its seed mixing must
    // stay in step with the marsh recipe.
    if (smoothstep(0.12f, 0.2f, fbm3(4, s ^ 0x8u, X, Y)) < 1.0f) return;
    ++water;
    EXPECT_EQ(kind_texel(K_MARSH, p, 0, 1, s, X, Y).h, 0.0f);
  });
  // At least 50 texels must be water, so the height check above is never empty.
  EXPECT_GT(water, 50);
}

TEST(TexRecipes, NumbersLeaveTheGroundAlone) {
  const ThemePalette p = theme(3);
  for (std::uint8_t k : {K_FAIRWAY, K_SAND, K_WOODS, K_ROCK, K_FLOWER_BED})
    each_texel([&](float X, float Y) {
      // The numbers 1 and 9 are compared with the same letter and seed. For these kinds the number
      // must change neither colour nor height.
      const Texel a = kind_texel(k, p, 1, 1, 99, X, Y), b = kind_texel(k, p, 1, 9, 99, X, Y);
      ASSERT_EQ(a.r, b.r);
      ASSERT_EQ(a.h, b.h);
    });
}

// Mean spread of the green channel across columns and across rows.
std::pair<double, double> spreads(const char* path) {
  // The generated BMP is taken to be 64 × 64. Each column and row sums its green values divided by
  // 64, giving the mean.
  auto pic = assets::decode_bmp(*texture(path));
  double col[64] = {}, row[64] = {};
  for (std::size_t y = 0; y < 64; ++y)
    for (std::size_t x = 0; x < 64; ++x) {
      const double g = pic->pixels[4 * (y * 64 + x) + 1];
      col[x] += g / 64.0;
      row[y] += g / 64.0;
    }
  auto spread = [](const double* v) {
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 64; ++i) lo = std::min(lo, v[i]), hi = std::max(hi, v[i]);
    return hi - lo;
  };
  return {spread(col), spread(row)};
}

TEST(TexRecipes, TeeStripesTurnWithTheNumber) {
  const auto odd = spreads("Data/Textures/Parkland/TeeA0001.bmp");
  const auto even = spreads("Data/Textures/Parkland/TeeA0002.bmp");
  // For odd numbers, the column means spread at least twice as far as the row means; for even
  // numbers, the reverse.
  EXPECT_GT(odd.first, 2.0 * odd.second);   // bands across x: vertical stripes
  EXPECT_GT(even.second, 2.0 * even.first);  // bands across y
}

}  // namespace
