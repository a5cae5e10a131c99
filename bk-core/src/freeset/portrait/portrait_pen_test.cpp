// The pen: stroke and fill coverage, the blend, clipping and the culling walk.
#include <gtest/gtest.h>

#include "freeset/portrait/pen.h"
#include "freeset/portrait/rig.h"

using namespace bk_core::freeset;
using namespace bk_core::freeset::face;

namespace {

const Colour OPAQUE{200.0f, 100.0f, 50.0f, 1.0f};
const Colour WHITE{255.0f, 255.0f, 255.0f, 1.0f};

const Colour& at(const paint::Canvas& c, std::size_t x, std::size_t y) { return c.px[y * c.w + x]; }

// A pen whose face units are pixels, origin at the canvas corner.
Pen pixel_pen(paint::Canvas& c) { return Pen(c, 0.0f, 0.0f, 1.0f); }

}  // namespace

TEST(PortraitPen, LineWidthHasAFloor) {
  auto c = paint::Canvas::make(1, 1);
  EXPECT_FLOAT_EQ(Pen(c, 0.0f, 0.0f, 100.0f).w, 4.5f);
  EXPECT_FLOAT_EQ(Pen(c, 0.0f, 0.0f, 20.0f).w, 1.3f);
}

TEST(PortraitPen, StrokeOfTwoEqualPointsIsARoundDot) {
  auto c = paint::Canvas::make(41, 41);
  Pen pen = pixel_pen(c);
  pen.stroke({Pt{20.5f, 20.5f}, Pt{20.5f, 20.5f}}, OPAQUE, 6.0f);
  // Coverage is clamp(hw + 0.5 - distance): full up to 2.5 px, half at 3 px.
  struct Case {
    std::size_t x, y;
    float alpha;
  };
  const Case cases[] = {{20, 20, 1.0f}, {22, 20, 1.0f}, {23, 20, 0.5f}, {24, 20, 0.0f},
                        {20, 23, 0.5f}, {17, 20, 0.5f}, {20, 17, 0.5f}, {16, 20, 0.0f}};
  for (const auto& k : cases) EXPECT_NEAR(at(c, k.x, k.y)[3], k.alpha, 1e-5f) << k.x << "," << k.y;
  // Round: the diagonal pixel at distance 2*sqrt(2) = 2.83 is 0.67 covered.
  EXPECT_NEAR(at(c, 22, 22)[3], 3.5f - std::sqrt(8.0f), 1e-5f);
}

TEST(PortraitPen, StrokeOfOnePointOrNonePaintsNothing) {
  auto c = paint::Canvas::make(20, 20);
  Pen pen = pixel_pen(c);
  pen.stroke({Pt{10.0f, 10.0f}}, OPAQUE, 8.0f);
  pen.stroke(std::span<const Pt>{}, OPAQUE, 8.0f);
  for (const auto& p : c.px) EXPECT_EQ(p[3], 0.0f);
}

TEST(PortraitPen, StrokeOfWidthZeroLeavesAFaintLine) {
  auto c = paint::Canvas::make(30, 21);
  Pen pen = pixel_pen(c);
  pen.stroke({Pt{2.5f, 10.5f}, Pt{27.5f, 10.5f}}, OPAQUE, 0.0f);
  EXPECT_NEAR(at(c, 15, 10)[3], 0.5f, 1e-6f);
  EXPECT_EQ(at(c, 15, 9)[3], 0.0f);
  EXPECT_EQ(at(c, 15, 11)[3], 0.0f);
}

TEST(PortraitPen, BlendOverTransparentAndOpaquePixels) {
  struct Case {
    Colour colour;
    Colour under;
    Colour expect;
  };
  const Case cases[] = {
      // A transparent pixel takes the colour exactly with the opacity as alpha.
      {{10.0f, 20.0f, 30.0f, 0.4f}, {0.0f, 0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, 30.0f, 0.4f}},
      // Alpha above 1 paints as 1.
      {{10.0f, 20.0f, 30.0f, 3.0f}, {100.0f, 100.0f, 100.0f, 1.0f}, {10.0f, 20.0f, 30.0f, 1.0f}},
      // Alpha 0 changes nothing.
      {{10.0f, 20.0f, 30.0f, 0.0f}, {100.0f, 100.0f, 100.0f, 0.5f}, {100.0f, 100.0f, 100.0f, 0.5f}},
      // Half over opaque: the mean, still opaque.
      {{0.0f, 200.0f, 50.0f, 0.5f}, {100.0f, 100.0f, 100.0f, 1.0f}, {50.0f, 150.0f, 75.0f, 1.0f}},
      // Half over half: alpha 0.75, colours weighted 1 : 2.
      {{0.0f, 240.0f, 30.0f, 0.5f}, {90.0f, 0.0f, 60.0f, 0.5f}, {30.0f, 160.0f, 40.0f, 0.75f}},
  };
  for (const auto& k : cases) {
    auto c = paint::Canvas::make(16, 16);
    for (auto& p : c.px) p = k.under;
    Pen pen = pixel_pen(c);
    pen.flat(Box{0.0f, 0.0f, 16.0f, 16.0f}, [](float, float) { return -50.0f; }, k.colour);
    for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(at(c, 7, 7)[static_cast<std::size_t>(ch)], k.expect[static_cast<std::size_t>(ch)], 1e-4f);
  }
}

TEST(PortraitPen, ShapeNegativeEverywhereFillsTheGrownBoxExactly) {
  // Face box (0, 0)..(1, 1) at s = 10 around pixel (5, 5): pixels 5..15 grown
  // by 2 to columns and rows 3..17.
  auto c = paint::Canvas::make(30, 30);
  Pen pen(c, 5.0f, 5.0f, 10.0f);
  pen.flat(Box{0.0f, 0.0f, 1.0f, 1.0f}, [](float, float) { return -1.0f; }, OPAQUE);
  for (std::size_t y = 0; y < 30; ++y)
    for (std::size_t x = 0; x < 30; ++x) {
      const bool in = x >= 3 && x <= 17 && y >= 3 && y <= 17;
      EXPECT_EQ(at(c, x, y)[3], in ? 1.0f : 0.0f) << x << "," << y;
    }
  // Clipped at the canvas: the same box shifted over the corner.
  auto d = paint::Canvas::make(8, 8);
  Pen corner(d, -6.0f, -6.0f, 10.0f);
  corner.flat(Box{0.0f, 0.0f, 1.0f, 1.0f}, [](float, float) { return -1.0f; }, OPAQUE);
  for (std::size_t y = 0; y < 8; ++y)
    for (std::size_t x = 0; x < 8; ++x) EXPECT_EQ(at(d, x, y)[3], x <= 6 && y <= 6 ? 1.0f : 0.0f) << x << "," << y;
}

TEST(PortraitPen, TilesCutByTheCanvasAreTestedAtTheirFullCentre) {
  // An estimate that grows ten times too fast: negative left of x = 9. The
  // tile of columns 8..15 is cut to 8..9 by the canvas, but its full centre
  // (12, 4) lies 30 "pixels" out, so the tile is skipped although its two
  // columns lie inside the shape.
  auto c = paint::Canvas::make(10, 8);
  Pen pen = pixel_pen(c);
  pen.flat(Box{0.0f, 0.0f, 10.0f, 8.0f}, [](float x, float) { return (x - 9.0f) * 10.0f; }, OPAQUE);
  for (std::size_t y = 0; y < 8; ++y) {
    for (std::size_t x = 0; x < 8; ++x) EXPECT_EQ(at(c, x, y)[3], 1.0f) << x << "," << y;
    EXPECT_EQ(at(c, 8, y)[3], 0.0f);
    EXPECT_EQ(at(c, 9, y)[3], 0.0f);
  }
}

TEST(PortraitPen, BlocksAreCulledAtTheirCentre) {
  // A distance that is 4 at every block centre (odd pixel coordinates) and
  // -4 at the pixel centres: the blocks are skipped, nothing is painted.
  auto c = paint::Canvas::make(16, 16);
  Pen pen = pixel_pen(c);
  pen.flat(
      Box{0.0f, 0.0f, 16.0f, 16.0f},
      [](float x, float) { return x == std::floor(x) ? 4.0f : -4.0f; }, OPAQUE);
  for (const auto& p : c.px) EXPECT_EQ(p[3], 0.0f);
}

TEST(PortraitPen, ShadedFillTurnsToTheShadeOnTheLowerRight) {
  auto c = paint::Canvas::make(140, 140);
  Pen pen(c, 70.0f, 70.0f, 50.0f);  // radius 50 px, shade offset (5.5, 4) px
  const Colour fill{240.0f, 200.0f, 160.0f, 1.0f}, shade{100.0f, 60.0f, 40.0f, 1.0f};
  pen.shape_in(Box{-1.1f, -1.1f, 1.1f, 1.1f}, [](float x, float y) { return std::sqrt(x * x + y * y) - 1.0f; }, INK,
               fill, shade);
  auto is = [](const Colour& a, const Colour& b) {
    for (std::size_t k = 0; k < 4; ++k)
      if (std::fabs(a[k] - b[k]) > 1e-3f) return false;
    return true;
  };
  EXPECT_TRUE(is(at(c, 70, 70), fill));   // well inside the shape and its copy
  EXPECT_TRUE(is(at(c, 40, 40), fill));   // upper left rim, covered by the copy
  EXPECT_TRUE(is(at(c, 102, 102), shade));  // lower right rim, outside the copy
  // Along the row through the centre the fill changes to the shade within one
  // or two blended pixels.
  int blended = 0, first_shade = -1;
  for (int x = 70; x < 116; ++x) {
    const Colour& p = at(c, static_cast<std::size_t>(x), 70);
    if (is(p, shade)) {
      if (first_shade < 0) first_shade = x;
    } else if (!is(p, fill)) {
      if (first_shade < 0) ++blended;
    }
  }
  EXPECT_GE(first_shade, 110);
  EXPECT_LE(blended, 2);
}

TEST(PortraitPen, OutlineBandAroundACircle) {
  // A circle of radius 10 px centred on pixel 50's centre with w = 2: pixel
  // x lies |x - 50| - 10 px from the edge along the middle row.
  auto c = paint::Canvas::make(101, 101);
  Pen pen(c, 50.5f, 50.5f, 10.0f);
  pen.w = 2.0f;
  pen.shape_in(Box{-1.2f, -1.2f, 1.2f, 1.2f}, [](float x, float y) { return std::sqrt(x * x + y * y) - 1.0f; }, INK,
               WHITE);
  struct Case {
    std::size_t x;
    Colour expect;
  };
  const Case cases[] = {
      {63, {0.0f, 0.0f, 0.0f, 0.0f}},        // 3 px out: untouched
      {62, {62.0f, 38.0f, 34.0f, 0.5f}},     // 2 px out: fading INK
      {61, {62.0f, 38.0f, 34.0f, 1.0f}},     // 1 px out: pure INK
      {60, {158.5f, 146.5f, 144.5f, 1.0f}},  // on the edge: half fill over INK
      {59, {255.0f, 255.0f, 255.0f, 1.0f}},  // 1 px in: fill
      {55, {255.0f, 255.0f, 255.0f, 1.0f}},
      {40, {158.5f, 146.5f, 144.5f, 1.0f}},  // the other side
      {39, {62.0f, 38.0f, 34.0f, 1.0f}},
      {38, {62.0f, 38.0f, 34.0f, 0.5f}},
      {37, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const auto& k : cases)
    for (std::size_t ch = 0; ch < 4; ++ch) EXPECT_NEAR(at(c, k.x, 50)[ch], k.expect[ch], 2e-3f) << k.x << " " << ch;
}

TEST(PortraitPen, NanDistancesPaintNothing) {
  auto c = paint::Canvas::make(20, 20);
  Pen pen = pixel_pen(c);
  pen.flat(Box{0.0f, 0.0f, 20.0f, 20.0f}, [](float, float) { return std::nanf(""); }, OPAQUE);
  pen.shape_in(Box{0.0f, 0.0f, 20.0f, 20.0f}, [](float, float) { return std::nanf(""); }, INK, OPAQUE, OPAQUE);
  pen.stroke({Pt{std::nanf(""), 3.0f}, Pt{5.0f, std::nanf("")}}, OPAQUE, 4.0f);
  for (const auto& p : c.px) EXPECT_EQ(p[3], 0.0f);
  EXPECT_EQ(mx(std::nanf(""), 2.0f), 2.0f);
  EXPECT_EQ(mn(3.0f, std::nanf("")), 3.0f);
  EXPECT_EQ(clamp_nan_low(std::nanf(""), -1.0f, 1.0f), -1.0f);
}

TEST(PortraitPen, BoxesWhollyOutsideTheCanvasPaintNothing) {
  auto c = paint::Canvas::make(20, 20);
  Pen pen(c, -500.0f, 3e9f, 1.0f);
  pen.flat(Box{-5.0f, -5.0f, 5.0f, 5.0f}, [](float, float) { return -1.0f; }, OPAQUE);
  pen.stroke({Pt{0.0f, 0.0f}, Pt{1.0f, 1.0f}}, OPAQUE, 3.0f);
  for (const auto& p : c.px) EXPECT_EQ(p[3], 0.0f);
}

TEST(PortraitPen, EllipseDistance) {
  struct Case {
    float x, y, expect;
  };
  // Centre (1, 2), radii (0.5, 0.25); exact on the outline, an estimate off
  // it ((k0 - 1) k0 / k1 = 1 * 2 / 4 one unit right of the outline).
  // At the centre itself the formula's 0 is replaced by the smaller radius.
  const Case cases[] = {{1.5f, 2.0f, 0.0f}, {1.0f, 1.75f, 0.0f}, {1.0f, 2.0f, -0.25f}, {2.0f, 2.0f, 0.5f}};
  for (const auto& k : cases) EXPECT_NEAR(sd_ellipse(k.x, k.y, 1.0f, 2.0f, 0.5f, 0.25f), k.expect, 1e-6f);
  EXPECT_LT(sd_ellipse(1.2f, 2.0f, 1.0f, 2.0f, 0.5f, 0.25f), 0.0f);
  // Radii are floored at 0.01: a zero-width ellipse still has an edge.
  EXPECT_NEAR(sd_ellipse(0.01f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f), 0.0f, 1e-6f);
}

TEST(PortraitPen, EllipseCentredOnAPixelHasNoOutlineDot) {
  // The centre pixel of a small outlined ellipse is filled like its
  // neighbours, not marked with the outline colour.
  auto c = paint::Canvas::make(21, 21);
  Pen pen(c, 10.5f, 10.5f, 1.0f);
  pen.shape_in(Box{-3.0f, -2.0f, 3.0f, 2.0f}, [](float x, float y) { return sd_ellipse(x, y, 0.0f, 0.0f, 3.0f, 2.0f); },
               INK, OPAQUE, std::nullopt);
  for (std::size_t x = 9; x <= 11; ++x) EXPECT_EQ(at(c, x, 10), OPAQUE) << x;
}
