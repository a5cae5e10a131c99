// The terrain's noise, hash and material texels: known values and the
// properties the tiles rely on (zero at lattice points, wrapping every 64
// texels, cell distances ordered, clumps that leave the ground alone).
#include <gtest/gtest.h>

#include <cmath>

#include "freeset/terrain/materials.h"
#include "freeset/terrain/noise.h"

using namespace bk_core::freeset::tex;

namespace {

// Values worked out with an independent script of the same hash.
TEST(TexNoise, HashValues) {
  struct Case {
    std::uint32_t ix, iy, seed, hash;
    float unit;
    std::uint32_t id;
  } cases[] = {
      {0, 0, 0, 0x0, 0.0f, 0x0},
      {1, 0, 0, 0xe9e34773, 0.885081649f, 0xe9e294b5},
      {0, 1, 0, 0xb0342bdb, 0.208186343f, 0xb0354bb3},
      {0, 0, 1, 0xeeb58d88, 0.704359293f, 0xeeb450e3},
      {5, 7, 0x6b73, 0xb38af77a, 0.545172691f, 0xb38b906f},
      {0xffffffff, 3, 12345, 0xd5145c1, 0.317861766f, 0xd515f63},  // -1 seen as u32
  };
  for (const auto& c : cases) {
    const std::uint32_t h = lattice_hash(c.ix, c.iy, c.seed);
    EXPECT_EQ(h, c.hash) << c.ix << " " << c.iy << " " << c.seed;
    EXPECT_EQ(hash_unit(h), c.unit) << c.ix << " " << c.iy;
    EXPECT_EQ(cell_id(h), c.id) << c.ix << " " << c.iy;
  }
  EXPECT_EQ(hash_unit(0xffffffffu), static_cast<float>(0xffffff ^ 0x1ffff) / 16777215.0f);
  // Negative texel coordinates enter the hash as their u32 bits.
  EXPECT_EQ(texel_hash(-0.5f, 0.5f, 7), hash_unit(lattice_hash(0, 0, 7)));  // truncation toward zero
  EXPECT_EQ(texel_hash(-1.5f, 0.5f, 7), hash_unit(lattice_hash(0xffffffffu, 0, 7)));
}

TEST(TexNoise, ShadeSmoothstepAndClamp) {
  const Colour c{100.0f, 50.0f, 200.0f, 0.5f};
  EXPECT_EQ(shade(c, 0.0f), c);
  EXPECT_EQ(shade(c, 1.0f), (Colour{255.0f, 255.0f, 255.0f, 0.5f}));
  EXPECT_EQ(shade(c, -1.0f), (Colour{0.0f, 0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(shade(c, 0.5f), (Colour{177.5f, 152.5f, 227.5f, 0.5f}));
  EXPECT_EQ(shade(c, -0.5f), (Colour{50.0f, 25.0f, 100.0f, 0.5f}));
  struct Case {
    float e0, e1, x, want;
  } cases[] = {{0.0f, 1.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.5f, 0.5f}, {0.0f, 1.0f, 2.0f, 1.0f},
               {1.0f, 0.0f, 0.0f, 1.0f},  {1.0f, 0.0f, 0.25f, 0.84375f}, {0.5f, 0.0f, 0.6f, 0.0f}};
  for (const auto& k : cases) EXPECT_EQ(smoothstep(k.e0, k.e1, k.x), k.want) << k.e0 << " " << k.e1 << " " << k.x;
  EXPECT_EQ(clamp01(-3.0f), 0.0f);
  EXPECT_EQ(clamp01(0.25f), 0.25f);
  EXPECT_EQ(clamp01(7.0f), 1.0f);
}

TEST(TexNoise, PerlinIsZeroAtLatticePointsAndWraps) {
  const std::int32_t periods[][2] = {{2, 2}, {3, 3}, {4, 4}, {8, 8}, {32, 8}, {64, 16}, {16, 4}};
  for (const auto& p : periods) {
    EXPECT_EQ(perlin(p[0], p[1], 12345, 0.0f, 0.0f), 0.0f);
    // Lattice points lie every 64 / p texels.
    EXPECT_EQ(perlin(p[0], p[1], 77, 64.0f / static_cast<float>(p[0]) * 1.0f, 64.0f / static_cast<float>(p[1])), 0.0f);
    for (int i = 0; i < 64; i += 7)
      for (int j = 0; j < 64; j += 5) {
        const float x = static_cast<float>(i) + 0.5f, y = static_cast<float>(j) + 0.5f;
        const float v = perlin(p[0], p[1], 99, x, y);
        EXPECT_EQ(perlin(p[0], p[1], 99, x + 64.0f, y), v);
        EXPECT_EQ(perlin(p[0], p[1], 99, x, y + 64.0f), v);
        // Samples left of and above the tile wrap as well.
        EXPECT_EQ(perlin(p[0], p[1], 99, x - 64.0f, y - 64.0f), v);
        EXPECT_LE(std::fabs(v), 1.41f);
      }
  }
  EXPECT_NE(perlin(4, 4, 1, 10.5f, 20.5f), perlin(4, 4, 2, 10.5f, 20.5f));
}

TEST(TexNoise, CellsKeepTheirDistancesInOrder) {
  for (std::int32_t n : {1, 4, 16, 32})
    for (int i = 0; i < 64; i += 3)
      for (int j = 0; j < 64; j += 3) {
        const float x = static_cast<float>(i) + 0.5f, y = static_cast<float>(j) + 0.5f;
        const CellNoise c = cells(n, 5, x, y);
        EXPECT_LE(c.f1, c.f2);
        EXPECT_LT(c.f1, 1.5f);
        const CellNoise w = cells(n, 5, x + 64.0f, y - 64.0f);
        // The same point one tile over: equal up to the rounding of the
        // larger coordinates.
        EXPECT_NEAR(w.f1, c.f1, 1e-4f);
        EXPECT_EQ(w.id, c.id);
      }
  // One cell across: the nine neighbours are copies of one point; the nearest
  // copy of the point at (0.15 + 0.7 u, 0.15 + 0.7 v) cells.
  const float u = hash_unit(lattice_hash(0, 0, 3)), v = hash_unit(lattice_hash(0, 0, 3 ^ 0x5bd1u));
  const float fx = 0.15f + 0.7f * u, fy = 0.15f + 0.7f * v;
  const CellNoise c = cells(1, 3, fx * 64.0f, fy * 64.0f);
  EXPECT_NEAR(c.f1, 0.0f, 1e-5f);
  EXPECT_EQ(c.id, cell_id(lattice_hash(0, 0, 3 ^ 0x77u)));
}

// The lattices kept while a tile is drawn give the very same values.
TEST(TexNoise, KeptLatticesGiveTheSameValues) {
  std::vector<float> plain, kept;
  auto sample = [](std::vector<float>& out) {
    for (int i = -3; i < 70; i += 2)
      for (int j = -2; j < 70; j += 3) {
        const float x = static_cast<float>(i) + 0.5f, y = static_cast<float>(j) + 0.5f;
        out.push_back(perlin(32, 8, 17, x, y));
        out.push_back(perlin(3, 3, 17, x * 1.7f, y - 3.0f));
        out.push_back(perlin(128, 128, 4, x, y));  // too large to keep
        out.push_back(perlin(64, 16, 8, x + 640.0f, y - 3200.0f));  // whole tiles away
        out.push_back(perlin(8, 8, 8, x + 5000.0f, y));
        out.push_back(fbm3(4, 21, x + 7.0f, y + 3.0f));
        out.push_back(fbm4(2, 21, x * 0.5f, y));
        const CellNoise c = cells(16, 9, x, y);
        out.push_back(c.f1);
        out.push_back(c.f2);
        out.push_back(static_cast<float>(c.id % 1000u));
      }
  };
  sample(plain);
  {
    const NoiseScope scope;
    const NoiseScope inner;  // inert
    sample(kept);
    sample(kept);
  }
  ASSERT_EQ(kept.size(), 2 * plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kept[i]), std::bit_cast<std::uint32_t>(plain[i])) << i;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kept[plain.size() + i]), std::bit_cast<std::uint32_t>(plain[i])) << i;
  }
}

#ifndef NDEBUG
TEST(TexNoiseDeath, ZeroPeriodIsRefused) {
  EXPECT_DEATH(perlin(0, 4, 1, 1.0f, 1.0f), "");
  EXPECT_DEATH(cells(0, 1, 1.0f, 1.0f), "");
}
#endif

const Colour BASE{120.0f, 160.0f, 80.0f, 1.0f};

TEST(TexMaterials, TurfStripes) {
  // Without stripes the amplitude does not matter.
  for (float x : {3.5f, 20.5f, 41.5f})
    EXPECT_EQ(turf(BASE, 0, 7, x, 9.5f, 0.0f).g, turf(BASE, 0, 7, x, 9.5f, 0.5f).g);
  // Four bands across x: lighter from 0 to 16 and 32 to 48 (the sine is
  // positive there), darker between.
  auto lum = [](float x) {
    float s = 0.0f;
    for (int y = 0; y < 64; ++y) s += turf(BASE, 4, 7, x, static_cast<float>(y) + 0.5f, 0.09f).g;
    return s / 64.0f;
  };
  EXPECT_GT(lum(8.5f), lum(24.5f) + 5.0f);
  EXPECT_GT(lum(40.5f), lum(56.5f) + 5.0f);
  EXPECT_NEAR(lum(8.5f), lum(40.5f), 4.0f);
}

TEST(TexMaterials, PlantsAndStonesByPercent) {
  int covered = 0, total = 0;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const float x = static_cast<float>(i) + 0.5f, y = static_cast<float>(j) + 0.5f;
      const Texel under = sand(BASE, 3, x, y);
      for (auto f : {plants, stones}) {
        const Texel none = f(under, Colour{10.0f, 10.0f, 10.0f, 1.0f}, 8, 0, 11, x, y, 0.35f);
        EXPECT_EQ(none.r, under.r);
        EXPECT_EQ(none.h, under.h);
      }
      const Texel all = plants(under, Colour{10.0f, 10.0f, 10.0f, 1.0f}, 8, 100, 11, x, y, 0.35f);
      ++total;
      if (all.r != under.r) ++covered;
      EXPECT_GE(all.h, under.h);
    }
  // With every cell planted the clumps cover a good part of the tile.
  EXPECT_GT(covered, total / 4);
}

TEST(TexMaterials, StoneRimDarkensByAtMostAQuarter) {
  int rim = 0, stone = 0;
  const Texel under{200.0f, 50.0f, 50.0f, 1.0f, 0.0f};
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const float x = static_cast<float>(i) + 0.5f, y = static_cast<float>(j) + 0.5f;
      const Texel s = stones(under, Colour{146.0f, 140.0f, 128.0f, 1.0f}, 8, 100, 5, x, y, 0.3f);
      if (s.h > 0.0f) {
        ++stone;  // on a stone: raised
        continue;
      }
      EXPECT_LE(s.r, under.r);
      EXPECT_GE(s.r, under.r * 0.75f - 1e-3f);
      EXPECT_NEAR(s.g / under.g, s.r / under.r, 1e-5f);  // a shade of the ground, not stone colour
      if (s.r < under.r) ++rim;
    }
  EXPECT_GT(rim, 0);
  EXPECT_GT(stone, 0);
}

TEST(TexMaterials, PebblesOnlyInEveryFifthCell) {
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const float x = static_cast<float>(i) + 0.5f, y = static_cast<float>(j) + 0.5f;
      const CellNoise c = cells(16, 21u ^ 0x2bu, x, y);
      const Texel g = ground(BASE, 21, x, y);
      const Texel s = sand(BASE, 21, x, y);
      if (c.id % 5u != 0u) {
        EXPECT_EQ(g.h, s.h) << x << " " << y;
      }
    }
}

}  // namespace
