// Theme colours of the terrain and the relief light.
#include <gtest/gtest.h>

#include "freeset/terrain/palette.h"

using namespace bk_core::freeset::tex;

namespace {

// Colours are compared on the 0 to 255 float scale the palette stores. The 0.006 slack lets values
// such as 93.2, which are not exact in float, pass. Alpha must be exactly 1 for every slot
// checked.
void expect_colour(const Colour& c, float r, float g, float b, const char* what) {
  EXPECT_NEAR(c[0], r, 0.006f) << what;
  EXPECT_NEAR(c[1], g, 0.006f) << what;
  EXPECT_NEAR(c[2], b, 0.006f) << what;
  EXPECT_EQ(c[3], 1.0f) << what;
}

// Theme 0 is parkland. The test checks all fourteen slots, a beach-earth share of 0.4 and neither
// the desert nor the links flag set.
TEST(TexPalette, ParklandValues) {
  const ThemePalette p = theme(0);
  expect_colour(p[FAIRWAY], 93.2f, 179.6f, 57.2f, "fairway");
  expect_colour(p[GREEN], 122.82f, 204.9f, 77.22f, "green");
  expect_colour(p[ROUGH], 66.99f, 141.49f, 43.71f, "rough");
  expect_colour(p[DEEP_ROUGH], 51.07f, 118.27f, 36.67f, "deep rough");
  expect_colour(p[EARTH], 136.0f, 104.0f, 70.0f, "earth");
  expect_colour(p[SAND], 236.0f, 224.0f, 184.0f, "sand");
  expect_colour(p[DEEP_WATER], 34.0f, 104.4f, 161.6f, "deep water");
  expect_colour(p[SHALLOW_WATER], 60.0f, 143.6f, 174.4f, "shallow water");
  expect_colour(p[FRINGE], 74.8f, 156.4f, 50.8f, "fringe");
  expect_colour(p[FOLIAGE], 60.0f, 112.0f, 46.0f, "foliage");
  expect_colour(p[STONE], 146.0f, 140.0f, 128.0f, "stone");
  expect_colour(p[FLOWER1], 226.0f, 60.0f, 80.0f, "flower1");
  expect_colour(p[FLOWER2], 250.0f, 210.0f, 70.0f, "flower2");
  expect_colour(p[FLOWER3], 160.0f, 90.0f, 210.0f, "flower3");
  EXPECT_EQ(p.beach_earth, 0.4f);
  EXPECT_FALSE(p.desert);
  EXPECT_FALSE(p.links);
}

// The slots kept as stored, and the last slot of each theme: a short table
// catches a shifted or missing value.
TEST(TexPalette, OtherThemes) {
  // One row per other theme: its index, its beach share, three slot colours and both flags. Only
  // theme 1 is desert and only theme 3 is links.
  struct Case {
    std::size_t t;
    float beach;
    float earth[3], stone[3], flower3[3];
    bool desert, links;
  } cases[] = {
      {1, 0.15f, {222, 160, 104}, {178, 120, 84}, {210, 80, 120}, true, false},
      {2, 0.05f, {150, 120, 80}, {140, 132, 120}, {170, 90, 220}, false, false},
      {3, 0.35f, {150, 128, 90}, {146, 142, 132}, {244, 244, 236}, false, true},
  };
  for (const auto& c : cases) {
    const ThemePalette p = theme(c.t);
    // The share is compared exactly, so the stored float must equal the literal.
    EXPECT_EQ(p.beach_earth, c.beach) << c.t;
    expect_colour(p[EARTH], c.earth[0], c.earth[1], c.earth[2], "earth");
    expect_colour(p[STONE], c.stone[0], c.stone[1], c.stone[2], "stone");
    expect_colour(p[FLOWER3], c.flower3[0], c.flower3[1], c.flower3[2], "flower3");
    EXPECT_EQ(p.desert, c.desert) << c.t;
    EXPECT_EQ(p.links, c.links) << c.t;
  }
  // Boosted slots: the links fringe (120.4, 154.8, 77.4) spreads from its mean 117.53.
  const ThemePalette links = theme(3);
  // The slot is boosted by 1.2 about the mean of its three channels. The mean is 352.6 / 3 =
  // 117.5333, so red becomes 117.5333 + 2.8667 × 1.2 = 120.97 and blue becomes 117.5333 − 40.1333
  // × 1.2 = 69.37.
  expect_colour(links[FRINGE], 117.5333f + (120.4f - 117.5333f) * 1.2f, 117.5333f + (154.8f - 117.5333f) * 1.2f,
                117.5333f + (77.4f - 117.5333f) * 1.2f, "links fringe");
  // Desert shallow water (70, 150, 165), boost 1.1 about 128.33.
  const ThemePalette desert = theme(1);
  // The same rule with a factor of 1.1. The mean is 385 / 3 = 128.333, so red becomes 128.333 −
  // 58.333 × 1.1 = 64.167, and green becomes 128.333 + 21.667 × 1.1 = 152.167.
  expect_colour(desert[SHALLOW_WATER], 64.1667f, 152.1667f, 168.6667f, "desert shallow water");
}

// Theme 7 would be links if the index wrapped modulo 4. Because it gives parkland instead, any
// index past 3 falls back to theme 0.
TEST(TexPalette, OutOfRangeThemesAreParkland) {
  for (std::size_t t : {std::size_t{0}, std::size_t{4}, std::size_t{7}, std::size_t{1000}}) {
    const ThemePalette p = theme(t);
    EXPECT_EQ(p.slot, theme(0).slot) << t;
    EXPECT_EQ(p.beach_earth, 0.4f);
    EXPECT_FALSE(p.desert || p.links);
  }
}

// Red is i mod 200, green is 255 minus red, and alpha alternates between 0.5 and 0.75.
// Neighbouring texels therefore differ, so an exact compare catches a change in any channel.
Surf flat(float h) {
  Surf s = Surf::make();
  for (std::size_t i = 0; i < s.px.size(); ++i) {
    const float v = static_cast<float>(i % 200);
    s.px[i] = Colour{v, 255.0f - v, 100.0f, 0.5f + static_cast<float>(i % 2) * 0.25f};
    s.h[i] = h;
  }
  return s;
}

// Lighting must leave the colours untouched when its strength is zero or negative, even on bumpy
// ground. It must also leave level ground untouched at any strength.
TEST(TexLight, NoStrengthOrNoSlopeLeavesTheColours) {
  Surf s = flat(0.0f);
  for (std::size_t i = 0; i < s.h.size(); ++i) s.h[i] = static_cast<float>(i % 13) * 0.1f;
  const auto before = s.px;
  light(s, 0.0f);
  EXPECT_EQ(s.px, before);
  light(s, -2.0f);
  EXPECT_EQ(s.px, before);
  Surf f = flat(0.7f);
  const auto fb = f.px;
  light(f, 5.0f);
  EXPECT_EQ(f.px, fb);
}

TEST(TexLight, OneRaisedTexel) {
  // The corner and border cases check that neighbours wrap across the tile's edges.
  struct Case {
    std::size_t x, y;  // the raised texel
  } cases[] = {{10, 20}, {0, 0}, {63, 63}, {0, 40}};
  for (const auto& c : cases) {
    Surf s = flat(0.0f);
    const auto before = s.px;
    s.h[c.y * 64 + c.x] = 1.0f;
    light(s, 1.0f);
    // Wraps to the 64 × 64 tile, so x + 63 names the texel to the left and y + 63 the one above.
    auto at = [&](std::size_t x, std::size_t y) { return (y % 64) * 64 + x % 64; };
    const std::size_t self = at(c.x, c.y), left = at(c.x + 63, c.y), up = at(c.x, c.y + 63),
                      right = at(c.x + 1, c.y), down = at(c.x, c.y + 1);
    EXPECT_EQ(s.px[self], before[self]);
    for (std::size_t i : {left, up}) {
      // The texels to the left and above are shaded: red is scaled by exactly 0.65 at strength 1,
      // so 100 becomes 65.
      EXPECT_EQ(s.px[i][0], before[i][0] * 0.65f) << c.x << "," << c.y;
      EXPECT_EQ(s.px[i][3], before[i][3]);  // alpha kept
    }
    for (std::size_t i : {right, down})
      EXPECT_EQ(s.px[i][1], before[i][1] + (255.0f - before[i][1]) * 0.3f) << c.x << "," << c.y;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < s.px.size(); ++i) changed += s.px[i] != before[i];
    // Only those four neighbours may change. The raised texel and everything farther away must
    // stay as they were.
    EXPECT_EQ(changed, 4u);
  }
}

TEST(TexLight, SlopeAcrossTheSeam) {
  Surf s = flat(0.0f);
  // Column 0 sees the raised column 63 as its left neighbour across the seam, so it is lit. Column
  // 62 has column 63 on its right, so it is shaded.
  for (std::size_t y = 0; y < 64; ++y) s.h[y * 64 + 63] = 0.1f;  // column 63 raised a little
  const auto before = s.px;
  light(s, 1.0f);
  for (std::size_t y = 0; y < 64; ++y) {
    // Column 0 sees column 63 as its left neighbour: ground falling toward x.
    EXPECT_GT(s.px[y * 64][2], before[y * 64][2]);
    EXPECT_LT(s.px[y * 64 + 62][2], before[y * 64 + 62][2]);
  }
}

}  // namespace
