// Faces, edge variants and water tiles: the known values of the wall joints,
// the edge shapes, the cap over the faces and the shores.
#include <gtest/gtest.h>

#include <cmath>

#include "codecs/bmp.h"
#include "freeset/mod.h"
#include "freeset/terrain/edges.h"
#include "freeset/terrain/recipes.h"
#include "freeset/terrain/special.h"
#include "freeset/terrain/terrain.h"
#include "freeset/terrain/water.h"

using namespace bk_core;
using namespace bk_core::freeset;
using namespace bk_core::freeset::tex;

namespace {

// The joint share k of a wall row, read back from the height 0.6 k.
TEST(TexFaces, WallJointProfile) {
  struct Case {
    std::size_t row;
    float kmin, kmax;
  } cases[] = {{12, 0, 0},         {25, 0, 0},         {38, 0, 0},         {51, 0, 0},
               {11, 0.2f, 0.98f},  {13, 0.2f, 0.98f},  {24, 0.2f, 0.98f},  {26, 0.2f, 0.98f},
               {37, 0.2f, 0.98f},  {39, 0.2f, 0.98f},  {50, 0.2f, 0.98f},  {52, 0.2f, 0.98f},
               {0, 0.0279f, 0.0281f}, {63, 0.0279f, 0.0281f}, {6, 1, 1}, {19, 1, 1}, {45, 1, 1}};
  for (std::uint32_t seed : {name_seed("data/textures/parkland/retainwalla.bmp"),
                             name_seed("data/textures/parkland/retainingwalla.bmp")})
    for (const auto& c : cases)
      for (std::size_t col : {0u, 17u, 63u}) {
        const Texel t = wall_texel(seed, col, c.row);
        const float k = t.h / 0.6f;
        EXPECT_GE(k, c.kmin) << "row " << c.row;
        EXPECT_LE(k, c.kmax) << "row " << c.row;
        if (c.kmax == 0.0f) {
          EXPECT_EQ(t.colour(), (Colour{60.0f, 44.0f, 30.0f, 1.0f})) << "row " << c.row;
          EXPECT_EQ(t.h, 0.0f);
        }
      }
  // One course has one tone: two seeds give other grain and tones.
  const std::uint32_t a = name_seed("data/textures/parkland/retainwalla.bmp");
  const std::uint32_t b = name_seed("data/textures/parkland/retainingwalla.bmp");
  EXPECT_NE(wall_texel(a, 20, 5).r, wall_texel(b, 20, 5).r);
}

TEST(TexFaces, StrataTakeTheThemeStone) {
  for (std::size_t t : {0u, 1u}) {
    const ThemePalette p = theme(t);
    float r = 0, g = 0, b = 0;
    for (std::size_t y = 0; y < 64; ++y)
      for (std::size_t x = 0; x < 64; ++x) {
        const Texel s = strata_texel(p, 1234, x, y);
        r += s.r, g += s.g, b += s.b;
      }
    EXPECT_NEAR(r / 4096.0f, p[STONE][0], 12.0f) << t;
    EXPECT_NEAR(g / 4096.0f, p[STONE][1], 12.0f) << t;
    EXPECT_NEAR(b / 4096.0f, p[STONE][2], 12.0f) << t;
  }
}

// The grass cap: 7 to 10 rows deep on the parkland strata tile, varying by
// column; the face 4 rows or more below it keeps its lit colour and the row
// just below it lies in shadow.
TEST(TexFaces, CapOverTheFace) {
  const std::string path = "data/textures/parkland/strata.bmp";
  const std::uint32_t s = name_seed(path);
  const ThemePalette p = theme(0);
  const paint::Canvas c = special_tile("strata", p, s);
  Surf lit = Surf::make();
  for (std::size_t y = 0; y < 64; ++y)
    for (std::size_t x = 0; x < 64; ++x) {
      const Texel t = strata_texel(p, s, x, y);
      lit.px[y * 64 + x] = t.colour();
      lit.h[y * 64 + x] = t.h;
    }
  light(lit, 1.4f);
  std::size_t lo = 64, hi = 0;
  for (std::size_t x = 0; x < 64; ++x) {
    std::size_t depth = 0;
    while (depth < 64 && c.px[depth * 64 + x] != lit.px[depth * 64 + x] &&
           c.px[depth * 64 + x][1] > c.px[depth * 64 + x][0] + 20.0f)
      ++depth;  // green grass over grey stone
    lo = std::min(lo, depth), hi = std::max(hi, depth);
    EXPECT_GE(depth, 7u) << x;
    EXPECT_LE(depth, 10u) << x;
    // Just below the cap: darkened by nearly a quarter.
    const Colour& under = c.px[depth * 64 + x];
    const Colour& face = lit.px[depth * 64 + x];
    EXPECT_LT(under[0], face[0] * 0.85f) << x;
    for (std::size_t y = depth + 5; y < 64; ++y) EXPECT_EQ(c.px[y * 64 + x], lit.px[y * 64 + x]) << x << "," << y;
  }
  EXPECT_LT(lo, hi);  // the cap's edge wanders
}

TEST(TexEdges, Distances) {
  struct Case {
    std::uint32_t v;
    float x, y, d;
  } cases[] = {
      {2, 0.5f, 32.5f, 5.5f},       {2, 32.5f, 32.5f, -25.5f},   {2, 6.5f, 32.5f, -0.5f},
      {2, 0.5f, 0.5f, 8.5f * 1.41421356f - 3.0f},
      {3, 0.5f, 0.5f, 8.0f - 0.70710678f}, {3, 63.5f, 0.5f, 8.0f - 0.70710678f}, {3, 32.5f, 0.5f, 8.0f - 31.5039680f},
      {4, 32.5f, 32.5f, -25.5f},    {4, 0.5f, 0.5f, 23.5f * 1.41421356f - 18.0f},
      {5, 32.5f, 0.5f, 26.0f - 16.5075740f}, {5, 0.5f, 32.5f, 26.0f - 16.5075740f}, {5, 32.5f, 32.5f, 26.0f - 47.5026315f},
      {0, 0.5f, 0.5f, -100.0f},     {1, 0.5f, 0.5f, -100.0f},    {6, 0.5f, 0.5f, -100.0f}, {11, 3.5f, 9.5f, -100.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(edge_distance(c.v, c.x, c.y), c.d, 1e-4f) << c.v << " " << c.x << "," << c.y;
}

// Mean green of rows, columns 16 to 47.
float band(const paint::Canvas& c, std::size_t y0, std::size_t y1) {
  float s = 0.0f;
  for (std::size_t y = y0; y <= y1; ++y)
    for (std::size_t x = 16; x < 48; ++x) s += c.px[y * 64 + x][1];
  return s / static_cast<float>((y1 - y0 + 1) * 32);
}

// A sunken edge (sand) is lit on its upper rim and shaded on its lower one;
// a raised edge (fairway) the other way round.
TEST(TexEdges, RimRelief) {
  const ThemePalette p = theme(0);
  Surf A = Surf::make();
  for (auto& c : A.px) c = Colour{120.0f, 120.0f, 120.0f, 1.0f};
  const paint::Canvas sand = edge_blend(A, EdgeInput{K_SAND, "potbunker", 0, 2, 77, 2}, p);
  const paint::Canvas fair = edge_blend(A, EdgeInput{K_FAIRWAY, "fairway", 0, 2, 77, 2}, p);
  EXPECT_GT(band(sand, 5, 7), band(sand, 56, 58) + 10.0f);
  EXPECT_LT(band(fair, 5, 7) + 5.0f, band(fair, 56, 58));
  // Inside the square the kind stays: the centre is A's colour (the sand lip
  // darkens only within 4 texels of the edge).
  EXPECT_EQ(sand.px[32 * 64 + 32], A.px[32 * 64 + 32]);
  EXPECT_EQ(fair.px[32 * 64 + 32], A.px[32 * 64 + 32]);
}

TEST(TexWater, ShoresAndOpenWater) {
  const auto open = texture("Data/Textures/Parkland/WaterDeepA0001.bmp");
  EXPECT_EQ(texture("Data/Textures/Parkland/WaterShallowB0000.bmp"), open);  // variant 0: no shape
  EXPECT_EQ(texture("Data/Textures/Parkland/WaterShallowC0007.bmp"), open);
  EXPECT_EQ(texture("Data/Textures/Parkland/WaterMiddleE0003.bmp"), open);
  EXPECT_NE(texture("Data/Textures/Desert/WaterDeepA0001.bmp"), open);
  const ThemePalette p = theme(0);
  const std::uint32_t W = name_seed("water0");
  // Shore 2: open water in the middle, dry beach round the border.
  EXPECT_EQ(shore_texel(p, W, 2, 32.5f, 32.5f), water_at(p, W, 32.5f, 32.5f, 1.0f));
  const Colour beach = mix4(p[SAND], p[EARTH], 0.4f);
  for (float x : {0.5f, 31.5f, 63.5f}) {
    const Colour c = shore_texel(p, W, 2, x, 0.5f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], beach[k], beach[k] * 0.12f) << x;
  }
  // Shore 3: only the corners turn to beach.
  const Colour corner = shore_texel(p, W, 3, 0.5f, 0.5f);
  EXPECT_NEAR(corner[0], beach[0], beach[0] * 0.12f);
  EXPECT_EQ(shore_texel(p, W, 3, 32.5f, 0.5f), water_at(p, W, 32.5f, 0.5f, 1.0f));
  // Water is blue, the beach is not.
  const Colour w = water_at(p, W, 10.5f, 10.5f, 1.0f);
  EXPECT_GT(w[2], w[0] + 60.0f);
}

}  // namespace
