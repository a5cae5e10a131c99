// Mouths: choice by mood and style byte, ink and lip colours, the mirrored
// smirk.
#include <gtest/gtest.h>

#include "freeset/portrait/layers.h"

using namespace bk_core::freeset;
using namespace bk_core::freeset::face;

namespace {

// A mouth alone on a transparent canvas, 1 face unit = 100 px, mouth line at
// face y 0.5 (pixel row 50 from the centre row 0 + 50).
paint::Canvas draw(const FaceLook& look, Mood mood, float side = 1.0f) {
  auto c = paint::Canvas::make(100, 100);
  Pen pen(c, 50.0f, 0.0f, 100.0f);
  mouth(pen, look, mood, 0.5f, 0.3f, side);
  return c;
}

const Colour& at(const paint::Canvas& c, std::size_t x, std::size_t y) { return c.px[y * c.w + x]; }

void expect_colour(const Colour& got, const Colour& want, float tol = 1e-3f) {
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tol) << "channel " << k;
}

FaceLook with_mouths(std::uint8_t m0, std::uint8_t m1, std::uint8_t m2) {
  FaceLook l;
  l.mouths = {m0, m1, m2};
  return l;
}

}  // namespace

TEST(PortraitMouth, ClosedMouthsAreInkWithoutLipstick) {
  // Soft line (mood 1, style 0): its middle point sags 0.04 below y = 0.5,
  // so pixel row 54 holds the line's centre at x = 0.
  const auto c = draw(with_mouths(0, 0, 0), 1);
  expect_colour(at(c, 50, 54), INK);
  for (const auto& p : c.px)
    if (p[3] > 0.0f) {
      EXPECT_NEAR(p[0], INK[0], 1e-3f);
      EXPECT_NEAR(p[1], INK[1], 1e-3f);
      EXPECT_NEAR(p[2], INK[2], 1e-3f);
    }
}

TEST(PortraitMouth, LipstickBandUnderADarkerLine) {
  FaceLook l = with_mouths(0, 0, 0);
  l.has_lipstick = 1;
  l.lipstick = {204.0f, 44.0f, 60.0f, 1.0f};
  const auto c = draw(l, 1);
  // w = 4.5 px: the ink line is 7.65 px wide, the lip band 15.3 px.
  expect_colour(at(c, 50, 54), {142.8f, 30.8f, 42.0f, 1.0f});
  expect_colour(at(c, 50, 60), {204.0f, 44.0f, 60.0f, 1.0f});
  expect_colour(at(c, 50, 48), {204.0f, 44.0f, 60.0f, 1.0f});
  EXPECT_EQ(at(c, 50, 64)[3], 0.0f);
}

TEST(PortraitMouth, OvalLipsFillAndShade) {
  // Neutral style 3: lips of radii (0.126, 0.075) at (0, 0.5); the upper
  // left part is the fill, the lower right rim the shade.
  const auto c = draw(with_mouths(0, 3, 0), 1);
  expect_colour(at(c, 44, 46), {210.0f, 110.0f, 110.0f, 1.0f});
  expect_colour(at(c, 58, 54), {168.0f, 88.0f, 88.0f, 1.0f});
  expect_colour(at(c, 50, 40), INK);
  // A style byte past the neutral rows paints the oval lips too.
  EXPECT_EQ(draw(with_mouths(0, 7, 0), 1).px, c.px);
}

TEST(PortraitMouth, StyleBytesPastTheTableAndMoodsPastTwo) {
  EXPECT_EQ(draw(with_mouths(3, 0, 0), 0).px, draw(with_mouths(2, 0, 0), 0).px);    // wide grin
  EXPECT_EQ(draw(with_mouths(0, 0, 9), 2).px, draw(with_mouths(0, 0, 2), 2).px);    // wailing
  EXPECT_EQ(draw(with_mouths(0, 0, 1), 5).px, draw(with_mouths(0, 0, 1), 2).px);    // mood 5 as 2
  EXPECT_NE(draw(with_mouths(0, 1, 2), 0).px, draw(with_mouths(0, 1, 2), 1).px);
  EXPECT_NE(draw(with_mouths(0, 1, 2), 1).px, draw(with_mouths(0, 1, 2), 2).px);
}

TEST(PortraitMouth, OnlyTheSmirkFollowsTheSide) {
  // Centred on a pixel boundary, side -1 paints the mirror image of side +1.
  auto mirrored = [](const paint::Canvas& a, const paint::Canvas& b) {
    float worst = 0.0f;
    for (std::size_t y = 0; y < a.h; ++y)
      for (std::size_t x = 0; x < a.w; ++x) worst = std::max(worst, std::fabs(at(a, x, y)[3] - at(b, a.w - 1 - x, y)[3]));
    return worst;
  };
  const FaceLook smirk = with_mouths(0, 2, 0);
  const auto right = draw(smirk, 1, 1.0f), left = draw(smirk, 1, -1.0f);
  EXPECT_NE(right.px, left.px);
  EXPECT_LT(mirrored(right, left), 1e-3f);
  // Its high end is on the side's side: at x = +0.7 h for side +1.
  EXPECT_GT(at(right, 71, 46)[3], 0.5f);
  EXPECT_EQ(at(right, 29, 46)[3], 0.0f);
  for (const auto& l : {with_mouths(0, 0, 0), with_mouths(1, 1, 1), with_mouths(2, 3, 2)})
    for (const Mood m : {0u, 1u, 2u}) EXPECT_EQ(draw(l, m, 1.0f).px, draw(l, m, -1.0f).px);
}

TEST(PortraitMouth, OpenMouthsWithLipstickEndWithALipOutline) {
  FaceLook l = with_mouths(0, 0, 2);
  l.has_lipstick = 1;
  l.lipstick = {170.0f, 60.0f, 70.0f, 1.0f};
  // Open smile: the left corner at (-0.3, 0.44) lies on the lip outline.
  const auto smile = draw(l, 0);
  expect_colour(at(smile, 20, 44), {170.0f, 60.0f, 70.0f, 1.0f}, 0.5f);
  // The dark inside shows between the teeth band and the tongue.
  expect_colour(at(smile, 50, 59), {112.0f, 32.0f, 42.0f, 1.0f});
  expect_colour(at(smile, 50, 66), {232.0f, 112.0f, 124.0f, 1.0f});  // the tongue below it
  // Without lipstick nothing of the lip colour appears.
  FaceLook plain = l;
  plain.has_lipstick = 0;
  plain.lipstick = {};
  const auto bare = draw(plain, 0);
  for (const auto& p : bare.px) EXPECT_FALSE(p[3] > 0.0f && std::fabs(p[0] - 170.0f) < 1.0f && std::fabs(p[1] - 60.0f) < 1.0f);
}
