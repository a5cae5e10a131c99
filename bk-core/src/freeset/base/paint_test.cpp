#include "freeset/base/paint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;
using namespace bk_core::freeset::paint;

namespace {

const Colour kRed{255.0f, 0.0f, 0.0f, 1.0f};
const Colour kWhite{255.0f, 255.0f, 255.0f, 1.0f};

float alpha(const Canvas& c, std::size_t x, std::size_t y) { return c.px[y * c.w + x][3]; }

float total_alpha(const Canvas& c) {
  float t = 0.0f;
  for (const auto& p : c.px) t += p[3];
  return t;
}

}  // namespace

TEST(Canvas, RectAndBlend) {
  auto c = Canvas::make(4, 4);
  c.rect(0.0f, 0.0f, 1.0f, 1.0f, kRed);
  EXPECT_EQ(c.px[0], (Colour{255.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(alpha(c, 1, 0), 0.0f);
  EXPECT_EQ(alpha(c, 0, 1), 0.0f);

  auto b = Canvas::make(1, 1);
  b.blend(0, kWhite, 0.5f);
  EXPECT_EQ(b.px[0], (Colour{255.0f, 255.0f, 255.0f, 0.5f}));
  b.blend(0, kWhite, 0.5f);
  EXPECT_EQ(b.px[0][3], 0.75f);
  EXPECT_EQ(b.px[0][0], 255.0f);
  b.blend(0, kRed, 0.0f);
  b.blend(0, kRed, NAN);
  b.blend(0, Colour{1.0f, 1.0f, 1.0f, 0.0f}, 1.0f);
  EXPECT_EQ(b.px[0][3], 0.75f);

  // Shapes off the canvas change nothing and do not fail.
  auto off = Canvas::make(8, 8);
  off.rect(-50.0f, -50.0f, 10.0f, 10.0f, kRed);
  off.ellipse(-100.0f, 4.0f, 5.0f, 5.0f, kRed);
  off.line(1e30f, 1e30f, 2e30f, 2e30f, 3.0f, kRed);
  off.poly({}, kRed);
  off.ellipse(NAN, NAN, 3.0f, 3.0f, kRed);
  EXPECT_EQ(total_alpha(off), 0.0f);
}

TEST(Canvas, RoundRectEllipseAndLine) {
  // A radius larger than half the side draws a circle.
  auto a = Canvas::make(20, 20), b = Canvas::make(20, 20);
  a.round_rect(2.0f, 2.0f, 16.0f, 16.0f, 100.0f, kRed);
  b.ellipse(10.0f, 10.0f, 8.0f, 8.0f, kRed);
  EXPECT_EQ(alpha(a, 2, 2), 0.0f);
  EXPECT_EQ(alpha(a, 10, 10), 1.0f);
  EXPECT_NEAR(total_alpha(a), total_alpha(b), 3.0f);
  EXPECT_NEAR(total_alpha(a), util::kPi * 64.0f, 3.0f);
  // A negative radius gives sharp corners.
  auto sharp = Canvas::make(20, 20);
  sharp.round_rect(2.0f, 2.0f, 16.0f, 16.0f, -3.0f, kRed);
  EXPECT_EQ(alpha(sharp, 2, 2), 1.0f);
  // Zero radii do not divide by zero.
  auto thin = Canvas::make(9, 9);
  thin.ellipse(4.5f, 4.5f, 0.0f, 3.0f, kRed);
  for (const auto& p : thin.px) ASSERT_FALSE(std::isnan(p[0]) || std::isnan(p[3]));
  // A line with both ends equal is a disc of the width's diameter.
  auto dot = Canvas::make(20, 20);
  dot.line(10.0f, 10.0f, 10.0f, 10.0f, 6.0f, kRed);
  EXPECT_NEAR(total_alpha(dot), util::kPi * 9.0f, 2.0f);
  EXPECT_EQ(alpha(dot, 10, 10), 1.0f);
  EXPECT_EQ(alpha(dot, 15, 10), 0.0f);
}

TEST(Canvas, BlendInTheWrittenOrder) {
  // ((1 - c) A) old, not (1 - c) (A old): the two differ in the last bit here.
  auto c = Canvas::make(1, 1);
  c.px[0] = {3.0f, 3.0f, 3.0f, 0.05f};
  c.blend(0, Colour{0.0f, 0.0f, 0.0f, 1.0f}, 0.1f);
  EXPECT_EQ(c.px[0][0], 0.931034446f);
  EXPECT_EQ(c.px[0][3], 0.145f);
}

TEST(Canvas, EllipseCentreIsInside) {
  // The distance formula gives 0 at the very centre; the centre takes the
  // inside value it tends to instead, the smaller radius.
  EXPECT_EQ(sd_ellipse(4.0f, 6.0f, 3.0f, 2.0f, 4.0f, 6.0f), -2.0f);
  EXPECT_EQ(sd_ellipse(4.0f, 6.0f, 0.0f, 2.0f, 4.0f, 6.0f), -0.01f);
  EXPECT_EQ(sd_ellipse(4.0f, 6.0f, 3.0f, 2.0f, 7.0f, 6.0f), 0.0f);
  EXPECT_TRUE(std::isnan(sd_ellipse(4.0f, 6.0f, 3.0f, 2.0f, NAN, 6.0f)));

  // An odd-sized oval has its centre on a pixel centre, an even-sized one on
  // a pixel corner: either way the pixels around the centre are filled.
  struct Case {
    float cx, cy, rx, ry;
  } cases[] = {{10.5f, 8.5f, 4.5f, 3.5f}, {10.0f, 8.0f, 4.0f, 3.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.cx << " " << k.cy);
    auto c = Canvas::make(20, 16);
    c.ellipse(k.cx, k.cy, k.rx, k.ry, kRed);
    for (std::size_t y = 7; y <= 9; ++y)
      for (std::size_t x = 9; x <= 11; ++x) EXPECT_EQ(c.px[y * c.w + x], kRed) << x << "," << y;
  }
}

TEST(Canvas, PolygonsAndDistance) {
  const Pt square[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  EXPECT_EQ(sd_poly(square, 0.5f, 0.5f), -0.5f);
  EXPECT_EQ(sd_poly(square, 2.0f, 0.5f), 1.0f);
  EXPECT_EQ(sd_poly({}, 0.0f, 0.0f), 3.4028235e38f);

  // A five-pointed star drawn in one stroke leaves its centre unpainted.
  std::vector<Pt> star;
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * 4.0f * util::kPi / 5.0f - util::kPi / 2.0f;
    star.push_back({20.0f + 18.0f * std::cos(a), 20.0f + 18.0f * std::sin(a)});
  }
  auto c = Canvas::make(40, 40);
  c.poly(star, kRed);
  EXPECT_EQ(alpha(c, 20, 20), 0.0f);
  EXPECT_EQ(alpha(c, 20, 5), 1.0f);

  // One point is a disc of radius 0.5: half coverage at its own pixel centre.
  const Pt one[] = {{5.5f, 5.5f}};
  auto d = Canvas::make(10, 10);
  d.poly(one, kRed);
  EXPECT_EQ(alpha(d, 5, 5), 0.5f);
  EXPECT_EQ(total_alpha(d), 0.5f);
}

TEST(Canvas, Conversions) {
  auto c = Canvas::make(3, 1);
  c.px[0] = {10.5f, 300.0f, -4.0f, 0.5f};
  c.px[1] = {1.0f, 2.0f, 3.0f, 0.4999f};
  c.px[2] = {NAN, 254.5f, 0.49f, 1.0f};
  auto plain = c.to_rgba();
  EXPECT_EQ((std::vector<std::uint8_t>(plain.pixels.begin(), plain.pixels.begin() + 4)),
            (std::vector<std::uint8_t>{11, 255, 0, 128}));
  EXPECT_EQ(plain.pixels[8], 0);
  EXPECT_EQ(plain.pixels[9], 255);
  EXPECT_EQ(plain.pixels[10], 0);
  auto keyed = c.to_rgba_keyed(Rgb{255, 0, 255}, 0.5f);
  EXPECT_EQ(keyed.pixels[3], 255);
  EXPECT_EQ((std::vector<std::uint8_t>(keyed.pixels.begin() + 4, keyed.pixels.begin() + 8)),
            (std::vector<std::uint8_t>{255, 0, 255, 0}));
  auto sheet = c.alpha_sheet();
  EXPECT_EQ((std::vector<std::uint8_t>(sheet.pixels.begin(), sheet.pixels.begin() + 4)),
            (std::vector<std::uint8_t>{128, 128, 128, 255}));
}

TEST(Canvas, SmoothNoise) {
  for (float x : {0.0f, 3.0f, 17.5f})
    for (float y : {0.0f, 9.25f, 31.0f}) {
      const float v = smooth_noise(7, 4, x, y, 8.0f);
      EXPECT_EQ(v, smooth_noise(7, 4, x + 32.0f, y, 8.0f));
      EXPECT_EQ(v, smooth_noise(7, 4, x, y - 64.0f, 8.0f));
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  // At a lattice point the value is the hashed value of that point.
  const std::uint32_t seed = 3;
  std::uint32_t h = (seed * 0x85ebca77u) ^ (2u * 0x165667b1u) ^ (1u * 0x27d4eb2fu);
  h ^= h >> 13;
  h *= 0x4bf19f61u;
  EXPECT_EQ(smooth_noise(seed, 0, 16.0f, 8.0f, 8.0f), static_cast<float>((h >> 16) ^ (h & 0xffff)) / 65535.0f);
  EXPECT_NE(smooth_noise(seed, 0, 16.0f, 8.0f, 8.0f), smooth_noise(seed, 0, 48.0f, 8.0f, 8.0f));
}

TEST(Canvas, Text) {
  EXPECT_EQ(Canvas::text_width("", 20.0f), 0.0f);
  const float w = Canvas::text_width("Golf", 20.0f);
  EXPECT_GT(w, 20.0f);
  EXPECT_LT(w, 80.0f);
  EXPECT_NEAR(Canvas::text_width("Golf", 40.0f), 2.0f * w, 0.01f);

  auto left = Canvas::make(200, 40), centre = Canvas::make(200, 40), none = Canvas::make(200, 40);
  left.text("Golf", 100.0f, 5.0f, 20.0f, kRed, 0);
  centre.text("Golf", 100.0f, 5.0f, 20.0f, kRed, 1);
  none.text("", 100.0f, 5.0f, 20.0f, kRed, 1);
  EXPECT_EQ(total_alpha(none), 0.0f);
  EXPECT_GT(total_alpha(left), 30.0f);
  auto extent = [](const Canvas& c) {
    std::size_t lo = c.w, hi = 0;
    for (std::size_t i = 0; i < c.px.size(); ++i)
      if (c.px[i][3] > 0.0f) lo = std::min(lo, i % c.w), hi = std::max(hi, i % c.w);
    return std::make_pair(lo, hi);
  };
  auto [l0, l1] = extent(left);
  auto [c0, c1] = extent(centre);
  EXPECT_GE(l0, 99u);
  EXPECT_NEAR(static_cast<float>(c0 + c1) / 2.0f, 100.0f, 3.0f);
  EXPECT_NEAR(static_cast<float>(l0) - static_cast<float>(c0), w / 2.0f, 1.5f);
  (void)l1;
  // The same text always paints the same pixels.
  auto again = Canvas::make(200, 40);
  again.text("Golf", 100.0f, 5.0f, 20.0f, kRed, 0);
  EXPECT_EQ(again.px, left.px);
  // Text running off the canvas is clipped.
  auto clip = Canvas::make(10, 10);
  clip.text("Wide text here", -20.0f, -5.0f, 30.0f, kRed, 2);
  clip.text("\xff\xfe bad bytes", 0.0f, 0.0f, 12.0f, kRed, 0);
}
