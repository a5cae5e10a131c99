// Skin marks and their conditions: cheeks, stubble speckle, the red flush,
// and the eyes and brows behind dark glasses.
#include <gtest/gtest.h>

#include "freeset/portrait/features.h"

using namespace bk_core::freeset;
using namespace bk_core::freeset::face;

namespace {

// A bald, plain look: head 0, skin 0, no marks.
FaceLook plain() {
  FaceLook l = MALE_LOOKS[2];
  l.freckles = 0;
  l.hair_style = 0;
  return l;
}

// The look at size 100 centred at (150, 150) on a 300 x 300 canvas.
paint::Canvas draw(const FaceLook& l, Mood mood, std::uint8_t idx = 2) {
  auto c = paint::Canvas::make(300, 300);
  paint_look(c, l, idx, mood, false, 150.0f, 150.0f, 100.0f);
  return c;
}

// The pixel whose centre is nearest face point (x, y).
const Colour& at(const paint::Canvas& c, float x, float y) {
  const auto i = static_cast<std::size_t>(150.0f + x * 100.0f), j = static_cast<std::size_t>(150.0f + y * 100.0f);
  return c.px[j * c.w + i];
}

}  // namespace

TEST(PortraitSkin, CheeksInTheHappyMoodOrWhenRosy) {
  FaceLook pale = plain(), rosy = plain();
  pale.rosy = 0;
  rosy.rosy = 1;
  EXPECT_EQ(draw(pale, 0).px, draw(rosy, 0).px);  // mood 0 paints them for every look
  EXPECT_NE(draw(pale, 1).px, draw(rosy, 1).px);
  EXPECT_NE(draw(pale, 2).px, draw(rosy, 2).px);
  // The cheek centre at (eye_x + 0.1, 0.22) is skin without them.
  const float ex = measures_of(pale, 2).eye_x + 0.1f;
  const Colour skin = SKIN_TONES[0];
  const Colour bare = at(draw(pale, 1), ex, 0.22f);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(bare[k], skin[k], 1e-3f);
  const Colour pink = at(draw(rosy, 1), ex, 0.22f);
  for (std::size_t k = 0; k < 3; ++k) {
    const float want = skin[k] + (std::array<float, 3>{240.0f, 110.0f, 120.0f}[k] - skin[k]) * 0.45f;
    EXPECT_NEAR(pink[k], want, 1e-2f);
  }
}

TEST(PortraitSkin, RedFlushFadesDownTheFace) {
  // At (0.3, -0.7), clear of hair shine, mood mark and the shaded rim, the
  // flush of opacity 0.08 + 0.22 * (1.1 / 1.2) lies over the skin.
  const FaceLook l = plain();
  const auto calm = draw(l, 1), cross = draw(l, 2);
  const Colour skin = SKIN_TONES[0];
  const float a = 0.08f + 0.22f * ((0.4f - (-0.695f)) / 1.2f);  // the pixel centre is at y = -0.695
  const Colour& p = at(cross, 0.3f, -0.7f);
  EXPECT_NEAR(p[0], skin[0] + (230.0f - skin[0]) * a, 0.02f);
  EXPECT_NEAR(p[1], skin[1] + (40.0f - skin[1]) * a, 0.02f);
  EXPECT_NEAR(p[2], skin[2] + (40.0f - skin[2]) * a, 0.02f);
  EXPECT_NEAR(at(calm, 0.3f, -0.7f)[1], skin[1], 1e-3f);
  // Low on the cheek the flush is at its floor of 0.08.
  const Colour& low = at(cross, 0.5f, 0.45f);
  EXPECT_NEAR(low[1], skin[1] + (40.0f - skin[1]) * 0.08f, 0.05f);
}

TEST(PortraitSkin, StubbleSpeckle) {
  // A patch of the left jaw, clear of the shaded rim: two colours only, about 38 % of them dark, laid by
  // the pixel's column and row.
  FaceLook l = plain();
  l.beard = 3;
  const auto c = draw(l, 1);
  std::size_t dark = 0, light = 0;
  const Colour& skin = SKIN_TONES[0];
  for (std::size_t j = 192; j < 202; ++j)
    for (std::size_t i = 100; i < 110; ++i) {
      const Colour& p = c.px[j * c.w + i];
      const bool d = pixel_noise(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), 2842855745u) > 0.62f;
      (d ? dark : light) += 1;
      // Stubble colour C = skin + (hair_shade - skin) * 0.6 at opacity
      // 0.7 or 0.22 over the skin.
      const float Cg = skin[1] + (l.hair[1] * 0.76f - skin[1]) * 0.6f;
      EXPECT_NEAR(p[1], skin[1] + (Cg - skin[1]) * (d ? 0.7f : 0.22f), 0.02f) << i << "," << j;
    }
  EXPECT_GT(dark, 20u);
  EXPECT_GT(light, 40u);
}

TEST(PortraitSkin, DarkGlassesKeepTheBrows) {
  // With dark glasses the eyes go, the brows stay: same brows as without.
  FaceLook shades = plain(), bare = plain();
  shades.glasses = 4;
  bare.glasses = 0;
  const auto a = draw(shades, 1), b = draw(bare, 1);
  const float bx = measures_of(bare, 2).eye_x, by = -0.33f - 0.035f;  // the brow's lifted middle
  for (const float d : {-1.0f, 1.0f})
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(at(a, d * bx, by)[k], at(b, d * bx, by)[k]);
  // The brow colour is there, darker than the skin.
  EXPECT_LT(at(a, bx, by)[0], 150.0f);
}
