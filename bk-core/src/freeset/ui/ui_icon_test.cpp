// The application icon against known values.
#include <gtest/gtest.h>

#include <array>

#include "freeset/base/paint.h"
#include "freeset/ui/icon.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

// Pixels are row-major with 4 bytes each, so (1, 2) in an image 3 wide starts at byte 4 * (2 * 3 +
// 1) = 28; there is no bounds check, so x and y must lie inside.
std::array<std::uint8_t, 4> px(const assets::Rgba& r, std::size_t x, std::size_t y) {
  const std::uint8_t* p = &r.pixels[4 * (y * r.width + x)];
  return {p[0], p[1], p[2], p[3]};
}

TEST(Icon, SizeOneIsTheBlendOfEveryShape) {
  const auto r = icon::app_icon(1);
  ASSERT_EQ(r.width, 1u);
  ASSERT_EQ(r.height, 1u);
  EXPECT_EQ(px(r, 0, 0), (std::array<std::uint8_t, 4>{165, 150, 142, 255}));
}

TEST(Icon, Size256) {
  const auto r = icon::app_icon(256);
  ASSERT_EQ(r.pixels.size(), 256u * 256u * 4u);
  // Both corners lie outside the tile and are fully transparent.
  EXPECT_EQ(px(r, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(px(r, 255, 255), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  // The tile spans 8..248 on both axes.
  struct Case {
    std::size_t x, y;
    std::uint8_t a;
  };
  // Each pair straddles one edge of the tile along the middle row or column 128: alpha is 255 at 8
  // and 247, and 0 at 7 and 248.
  for (const Case& k : {Case{7, 128, 0}, Case{8, 128, 255}, Case{247, 128, 255}, Case{248, 128, 0},
                        Case{128, 7, 0}, Case{128, 8, 255}, Case{128, 247, 255}, Case{128, 248, 0}})
    EXPECT_EQ(px(r, k.x, k.y)[3], k.a) << k.x << "," << k.y;
  // The sky at the top edge of the tile, the ball's white highlight.
  EXPECT_EQ(px(r, 128, 8), (std::array<std::uint8_t, 4>{75, 144, 221, 255}));
  // The highlight is checked against a floor of 254, not exact values, allowing one step of
  // rounding.
  const auto hi = px(r, 85, 164);
  EXPECT_GE(hi[0], 254);
  EXPECT_GE(hi[1], 254);
  EXPECT_GE(hi[2], 254);
}

TEST(Icon, DimplesFrom48) {
  // The first dimple's pixel is grey-blue at 48; at 47 there are none.
  const auto with = icon::app_icon(48), without = icon::app_icon(47);
  // The probe moves by one pixel between sizes: (16, 33) at 48 and (15, 32) at 47.
  EXPECT_LT(px(with, 16, 33)[0], 215);
  EXPECT_GT(px(without, 15, 32)[0], 215);
}

TEST(Icon, EmptyAndRepeatable) {
  const auto z = icon::app_icon(0);
  EXPECT_EQ(z.width, 0u);
  EXPECT_EQ(z.height, 0u);
  EXPECT_TRUE(z.pixels.empty());
  // The same size drawn twice must give equal bytes.
  EXPECT_EQ(icon::app_icon(64).pixels, icon::app_icon(64).pixels);
}

TEST(Icon, TooLargeIsRefusedBeforeDrawing) {
  // The try_ functions refuse impossible sizes by giving nothing, while Canvas::make throws
  // std::bad_alloc; size 2 still succeeds, so only size causes the refusal.
  EXPECT_FALSE(icon::try_app_icon(std::size_t{1} << 32));
  EXPECT_FALSE(icon::try_app_icon(1000000));
  EXPECT_FALSE(icon::try_app_icon(SIZE_MAX));
  EXPECT_FALSE(paint::Canvas::try_make(SIZE_MAX, 2));
  EXPECT_FALSE(paint::Canvas::try_make(std::size_t{1} << 62, 1));
  EXPECT_THROW(paint::Canvas::make(SIZE_MAX / 2, 3), std::bad_alloc);
  EXPECT_TRUE(icon::try_app_icon(2));
}

// Against a given memory budget: the canvas needs 16 bytes a pixel, the
// icon's drawing 20 (the canvas and the 8-bit picture made from it).
TEST(Icon, MemoryBudget) {
  struct Case {
    const char* what;
    std::size_t w, h;
    std::uint64_t budget;
    bool made;
  } canvases[] = {
      {"exactly the pixels", 100, 50, 100 * 50 * 16, true},
      {"a byte short", 100, 50, 100 * 50 * 16 - 1, false},
      {"empty within nothing", 0, 7, 0, true},
      {"a gigapixel within a gigabyte", 1 << 15, 1 << 15, std::uint64_t{1} << 30, false},
  };
  // 100 x 50 = 5000 pixels at 16 bytes is 80000 bytes, which fits exactly, and one byte less
  // fails; 2^30 pixels need 2^34 bytes, far over 2^30.
  for (const Case& c : canvases) {
    auto canvas = paint::Canvas::try_make(c.w, c.h, c.budget);
    EXPECT_EQ(canvas.has_value(), c.made) << c.what;
    if (canvas) { EXPECT_EQ(canvas->px.size(), c.w * c.h) << c.what; }
  }
  // Only w is used as the icon's edge; h is not read. 100 x 100 x 20 = 200000 bytes is the peak,
  // so the canvas's 160000 alone is too little, and 9000^2 x 20 is about 1.6e9, over 2^30.
  const Case icons[] = {
      {"the whole peak", 100, 100, 100 * 100 * 20, true},
      {"a byte short of it", 100, 100, 100 * 100 * 20 - 1, false},
      {"the canvas alone", 100, 100, 100 * 100 * 16, false},
      {"9000 within a gibibyte", 9000, 9000, std::uint64_t{1} << 30, false},
  };
  for (const Case& c : icons) {
    auto r = icon::try_app_icon(c.w, c.budget);
    EXPECT_EQ(r.has_value(), c.made) << c.what;
    if (r) { EXPECT_EQ(r->width, c.w) << c.what; }
  }
}

}  // namespace
