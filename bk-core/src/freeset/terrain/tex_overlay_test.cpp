// Path overlays and the bank-rock sheet: pixels where the shapes put them,
// the name rules, the key.
#include <gtest/gtest.h>

#include "codecs/png.h"
#include "codecs/tga.h"
#include "freeset/terrain/terrain.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

assets::Rgba overlay_of(std::string_view path) {
  auto b = tex::overlay(path, 64, 64);
  EXPECT_TRUE(b);
  if (!b) return {};
  EXPECT_EQ(b->size(), 18u + 64u * 64u * 4u);
  auto pic = assets::decode_tga(*b);
  EXPECT_TRUE(pic.ok());
  return pic.ok() ? *pic : assets::Rgba{};
}

std::array<int, 4> px(const assets::Rgba& p, std::size_t x, std::size_t y) {
  const std::size_t i = 4 * (y * p.width + x);
  return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2], p.pixels[i + 3]};
}

TEST(TexOverlay, RedRing) {
  const auto ring = overlay_of("data/textures/parkland/redringthin.tga");
  for (const char* other : {"data/textures/desert/redringthin.tga", "data/textures/links/redringthin.tga",
                            "redringthin.tga", "redring.tga.tga", "x/y/redringfat.tga"})
    EXPECT_EQ(overlay_of(other).pixels, ring.pixels) << other;
  struct Case {
    std::size_t x, y;
    std::array<int, 4> want;
  } cases[] = {
      {32, 61, {200, 60, 60, 255}},  // on the ring line (radius 29.44)
      {61, 32, {200, 60, 60, 255}},
      {32, 2, {200, 60, 60, 255}},
      {32, 32, {0, 0, 0, 0}},   // the middle stays clear
      {0, 0, {0, 0, 0, 0}},     // so do the corners
      {32, 0, {200, 60, 60, 9}},  // 31.5 from the centre: 2.06 off the line, 3.6 % covered
      {32, 57, {0, 0, 0, 0}},     // 25.5 from the centre
  };
  for (const auto& c : cases) EXPECT_EQ(px(ring, c.x, c.y), c.want) << c.x << "," << c.y;
  // Partly covered where the distance from the line is between 1.1 and 2.1.
  const auto edge = px(ring, 32, 60);  // 28.5 from the centre: 0.94 off the line
  EXPECT_EQ(edge[3], 255);
  EXPECT_EQ(px(ring, 32, 63), px(ring, 32, 0));
}

TEST(TexOverlay, SlabCrossHasAStraightEdge) {
  const auto x = overlay_of("data/textures/parkland/pathx.tga");
  // The horizontal band spans rows 21.12 to 42.88: row 21 is 88 % covered,
  // row 20 not at all, whatever the column outside the vertical band.
  for (std::size_t col : {0u, 5u, 15u, 50u, 63u}) {
    EXPECT_EQ(px(x, col, 21)[3], 224) << col;
    EXPECT_EQ(px(x, col, 42)[3], 224) << col;
    EXPECT_EQ(px(x, col, 20), (std::array<int, 4>{0, 0, 0, 0})) << col;
    EXPECT_EQ(px(x, col, 43), (std::array<int, 4>{0, 0, 0, 0})) << col;
    EXPECT_EQ(px(x, col, 32)[3], 255) << col;
  }
  EXPECT_EQ(px(x, 0, 0)[3], 0);
  // Joints every 8 pixels are darker than the middle of the slab.
  EXPECT_LT(px(x, 8, 28)[0], px(x, 12, 28)[0]);
  EXPECT_LT(px(x, 12, 24)[0], px(x, 12, 28)[0]);
  // Extra x letters go; a name of x letters alone is the cross.
  EXPECT_EQ(overlay_of("data/textures/parkland/pathxxx.tga").pixels.size(), x.pixels.size());
  auto alpha = [](const assets::Rgba& p) {
    std::vector<int> a;
    for (std::size_t i = 3; i < p.pixels.size(); i += 4) a.push_back(p.pixels[i]);
    return a;
  };
  EXPECT_EQ(alpha(overlay_of("data/textures/parkland/pathxxx.tga")), alpha(x));
  EXPECT_EQ(alpha(overlay_of("data/textures/parkland/xx.tga")), alpha(x));
  EXPECT_EQ(alpha(overlay_of("data/textures/desert/pathx.tga")), alpha(x));
  // The cap square: 17.41 pixels wide about the centre.
  const auto cap = overlay_of("data/textures/parkland/pathcapx.tga");
  EXPECT_EQ(px(cap, 32, 32)[3], 255);
  EXPECT_EQ(px(cap, 32, 22)[3], 0);
  EXPECT_EQ(px(cap, 32, 24)[3], 255);  // 7.5 from the centre, inside 8.7
  EXPECT_EQ(px(cap, 23, 23)[3], 0);    // the rounded corner
}

TEST(TexOverlay, GravelPieces) {
  const auto p = overlay_of("data/textures/parkland/path.tga");
  const auto x = overlay_of("data/textures/parkland/pathx.tga");
  EXPECT_NE(p.pixels, x.pixels);
  // The gravel colour in parkland is (201, 182, 144.1), with grain.
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (std::size_t y = 28; y < 36; ++y)
    for (std::size_t c = 28; c < 36; ++c) {
      const auto v = px(p, c, y);
      EXPECT_EQ(v[3], 255);
      r += v[0], g += v[1], b += v[2], ++n;
    }
  EXPECT_NEAR(r / n, 201.0, 6.0);
  EXPECT_NEAR(g / n, 182.0, 6.0);
  EXPECT_NEAR(b / n, 144.1, 6.0);
  // The edge is frayed by noise: the band's rows differ from column to column.
  int differ = 0;
  for (std::size_t col = 0; col < 20; ++col) differ += px(p, col, 21)[3] != px(p, 0, 21)[3];
  EXPECT_GT(differ, 0);
  // Every piece keeps the corners clear; the curve is a disc of radius 12.5.
  for (const char* name : {"path", "pathcap", "pathcurve", "pathinside", "pathcurvex", "pathinsidex"}) {
    const auto q = overlay_of(std::string("data/textures/links/") + name + ".tga");
    EXPECT_EQ(px(q, 0, 0), (std::array<int, 4>{0, 0, 0, 0})) << name;
    EXPECT_EQ(px(q, 32, 32)[3], 255) << name;
  }
  const auto curve = overlay_of("data/textures/links/pathcurvex.tga");
  EXPECT_EQ(px(curve, 32, 21)[3], 255);  // 10.5 from the centre
  EXPECT_EQ(px(curve, 32, 18)[3], 0);    // 13.5
}

assets::Rgba sheet() {
  auto b = tex::bank_rocks("cliffs01.pcx", 800, 600);
  EXPECT_TRUE(b);
  if (!b) return {};
  auto pic = png::decode_png(*b);
  EXPECT_TRUE(pic);
  return pic ? *pic : assets::Rgba{};
}

TEST(TexBankRocks, OnlyForItsOwnName) {
  for (const char* n : {"CLIFFS01.PCX", "Cliffs01.pcx", "data/cliffs01.pcx", "cliffs01.pcx ", "cliffs02.pcx", ""})
    EXPECT_FALSE(tex::bank_rocks(n, 800, 600)) << n;
}

TEST(TexBankRocks, Sheet) {
  const auto s = sheet();
  ASSERT_EQ(s.width, 800u);
  ASSERT_EQ(s.height, 600u);
  std::size_t opaque = 0;
  for (std::size_t i = 0; i < 800u * 600u; ++i) {
    const std::uint8_t* p = &s.pixels[4 * i];
    if (p[3] == 255) {
      ++opaque;
      continue;
    }
    ASSERT_EQ(p[3], 0) << i;
    ASSERT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 255) << i;
  }
  EXPECT_GT(opaque, 20000u);
  auto at = [&](std::size_t x, std::size_t y) { return px(s, x, y); };
  // The lower half has no block at the x offset 538.
  for (std::size_t y = 262; y < 600; ++y)
    for (std::size_t x = 539; x < 800; ++x) ASSERT_EQ(at(x, y)[3], 0) << x << "," << y;
  // Tufts on every theme's piles but the desert's. The tuft colours stand
  // apart from the stone: green in parkland and the tropics, purple on the
  // grey links stone; the desert stone is red-brown, so nothing there is
  // greener than red.
  auto count = [&](std::size_t y0, auto&& tuft) {
    std::size_t n = 0;
    for (std::size_t y = y0; y < y0 + 46; ++y)
      for (std::size_t x = 0; x < 800; ++x) {
        const auto p = at(x, y);
        n += p[3] == 255 && tuft(p);
      }
    return n;
  };
  auto green = [](const std::array<int, 4>& p) { return p[1] > p[0] + 15; };
  auto purple = [](const std::array<int, 4>& p) { return p[2] > p[1] + 10; };
  auto not_red = [](const std::array<int, 4>& p) { return p[1] > p[0]; };
  for (std::size_t half : {13u, 262u}) {
    EXPECT_GT(count(half, green), 50u) << half;           // parkland
    EXPECT_EQ(count(half + 60, not_red), 0u) << half;     // desert
    EXPECT_GT(count(half + 120, green), 50u) << half;     // tropical
    EXPECT_GT(count(half + 180, purple), 50u) << half;    // links
  }
  // Pile heights: row 0 piles (x offset 538, top row 13) rise about 9 pixels
  // above their base line at 53; row 6 piles (offset 1) 34 above theirs.
  auto top = [&](std::size_t x, std::size_t y0) {
    for (std::size_t y = y0; y < y0 + 46; ++y)
      if (at(x, y)[3] == 255) return static_cast<int>(y);
    return -1;
  };
  EXPECT_NEAR(top(538 + 63, 13), 53 - 9, 4);  // column 2, peak at 538 + 63
  EXPECT_NEAR(top(1 + 63, 13), 53 - 34, 4);
}

}  // namespace
