/*
 * Tests how a paletted frame is rendered to RGBA and how a sprite's geometry maps to a sheet grid.
 * In shadow frames, shadow indices become black at set alphas; in other frames, the colour of
 * opaque pixels is carried into neighbouring transparent ones. Frames are built directly from a
 * small palette and filled with index 255, which renders at alpha 0.
 */
#include "codecs/sprites.h"

#include <gtest/gtest.h>

#include "codecs/hires_sheet.h"

namespace bk_core::sprites {
namespace {

using Px = std::array<std::uint8_t, 4>;

// Pixel (x, y) of a row-major RGBA picture, four bytes each.
Px at(const assets::Rgba& p, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
  return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2], p.pixels[i + 3]};
}

// Entries that are not listed stay zero; only the first three bytes of each Px are copied.
std::shared_ptr<const assets::Palette> palette(std::initializer_list<std::pair<int, Px>> entries) {
  auto p = std::make_shared<assets::Palette>();
  for (const auto& [i, c] : entries) std::copy(c.begin(), c.begin() + 3, p->begin() + 3 * i);
  return p;
}

Paletted frame(std::uint32_t w, std::uint32_t h, std::shared_ptr<const assets::Palette> pal, std::uint8_t kind) {
  return Paletted{Bytes(static_cast<std::size_t>(w) * h, 255), std::move(pal), w, h, kind};
}

TEST(SpriteRender, ShadowAlphaFromIndex) {
  auto pal = palette({{255, {9, 8, 7}}, {252, {0, 5, 5}}, {253, {128, 0, 0}}, {254, {255, 0, 0}}});
  Paletted f = frame(8, 1, pal, kShadow);
  f.pixels = {255, 252, 253, 254, 248, 249, 250, 251};
  auto p = render(f);
  // Index 255 keeps its palette colour at alpha 0; 252 to 254 and 248 to 251 become black at fixed
  // alphas, whatever the palette holds for them.
  const Px expected[] = {{9, 8, 7, 0}, {0, 0, 0, 160}, {0, 0, 0, 114}, {0, 0, 0, 70},
                         {0, 0, 0, 128}, {0, 0, 0, 96}, {0, 0, 0, 64}, {0, 0, 0, 32}};
  for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(at(p, x, 0), expected[x]) << x;
}

TEST(SpriteRender, BleedReachesOneRing) {
  const Px c = {200, 10, 20, 255}, t = {1, 2, 3, 0};
  Paletted f = frame(5, 5, palette({{255, t}, {7, c}}), kOther);
  f.pixels[12] = 7;
  auto p = render(f);
  for (std::uint32_t y = 0; y < 5; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) {
      const bool ring = x >= 1 && x <= 3 && y >= 1 && y <= 3;
      // Only the eight neighbours of the opaque centre take its colour, at alpha 0; the outer ring
      // keeps the transparent entry.
      const Px want = x == 2 && y == 2 ? c : ring ? Px{c[0], c[1], c[2], 0} : t;
      EXPECT_EQ(at(p, x, y), want) << x << "," << y;
    }
}

TEST(SpriteRender, SecondPassTakesADifferentNeighbour) {
  const Px c1 = {10, 20, 30, 255}, c2 = {40, 50, 60, 255}, t = {0, 0, 0, 0};
  Paletted f = frame(3, 3, palette({{255, t}, {1, c1}, {2, c2}}), kPerson);
  f.pixels[1] = 1;  // above the middle
  f.pixels[3] = 2;  // left of the middle
  auto p = render(f);
  // The middle takes the left neighbour's colour, not the colour of the pixel above.
  EXPECT_EQ(at(p, 1, 1), (Px{40, 50, 60, 0}));
  Sprite s;
  s.frames.push_back(f);
  // frame(0) renders from the stored indices on each call.
  EXPECT_EQ(s.frame(0).pixels, p.pixels);  // rendering twice gives the same and changes nothing
  EXPECT_EQ(s.frame(0).pixels, p.pixels);
}

TEST(SpriteRender, SameColouredNeighboursLeaveTheColour) {
  const Px t = {5, 6, 7, 0};
  Paletted f = frame(2, 1, palette({{255, t}, {3, {5, 6, 7, 255}}}), kOther);
  f.pixels[0] = 3;
  EXPECT_EQ(at(render(f), 1, 0), t);
}

TEST(SpriteGrid, FromGeometry) {
  Sprite s;
  // Zero views and zero frames still give one cell.
  s.views = 0, s.frames_per_view = 0, s.width = 30, s.height = 50, s.anchor = {15, 50};
  auto g = hires::Grid::of(s);
  EXPECT_EQ(g.rows, 1u);
  EXPECT_EQ(g.cols, 1u);
  EXPECT_EQ(g.cell_w, 30u);
  EXPECT_EQ(g.cell_h, 50u);
  EXPECT_EQ(g.anchor_x, 15);
  EXPECT_EQ(g.anchor_y, 50);
  s.views = 8, s.frames_per_view = 12, s.anchor = {140, -60};
  g = hires::Grid::of(s);
  EXPECT_EQ(g.rows, 8u);
  EXPECT_EQ(g.cols, 12u);
  EXPECT_EQ(g.anchor_y, -60);
}

}  // namespace
}  // namespace bk_core::sprites
