// The rig: look tables and derived colours, head outlines and measures, the
// point generators and the per-pixel noise.
#include <gtest/gtest.h>

#include "freeset/portrait/features.h"
#include "freeset/portrait/layers.h"
#include "freeset/portrait/rig.h"

using namespace bk_core::freeset;
using namespace bk_core::freeset::face;

namespace {

// Compares all four channels within tol and names the failing channel.
void expect_colour(const Colour& got, const Colour& want, float tol = 1e-3f) {
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tol) << "channel " << k;
}

}  // namespace

// Checks each shape's half width, top and chin from measures_of. Shapes 7 and 255 measure as shape
// 0, so bytes outside the known shapes fall back to it.
TEST(PortraitRig, HeadMeasuresPerShape) {
  struct Case {
    std::uint8_t head;
    float half_width, top, chin;
  };
  // Shape 2 measures 0.73247 (the smooth joint of its box pulls it in).
  const Case cases[] = {{0, 0.8f, -0.86f, 0.86f},   {1, 0.66f, -0.94f, 0.94f},  {2, 0.7325f, -0.9f, 0.9f},
                        {3, 0.697f, -0.88f, 0.9f},  {4, 0.792f, -0.82f, 0.88f}, {5, 0.897f, -0.72f, 0.84f},
                        {6, 0.695f, -0.9f, 0.86f},  {7, 0.8f, -0.86f, 0.86f},   {255, 0.8f, -0.86f, 0.86f}};
  for (const auto& k : cases) {
    FaceLook look;
    look.head = k.head;
    const Measures m = measures_of(look, 0);
    EXPECT_NEAR(m.half_width, k.half_width, 0.001f) << int(k.head);
    EXPECT_NEAR(m.top, k.top, 0.001f) << int(k.head);
    EXPECT_NEAR(m.chin, k.chin, 0.001f) << int(k.head);
  }
}

// The outline distance is zero at the measured extents, e.g. shape 0's half width 0.8 and top
// -0.86 and shape 4's chin 0.88, and negative at the centre.
TEST(PortraitRig, HeadOutlineZeros) {
  EXPECT_NEAR(head_sd(0, 0.8f, 0.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(head_sd(0, 0.0f, -0.86f), 0.0f, 1e-6f);
  EXPECT_NEAR(head_sd(4, 0.0f, 0.88f), 0.0f, 1e-6f);
  EXPECT_LT(head_sd(3, 0.0f, 0.0f), 0.0f);
  for (const float x : {-1.3f, -0.4f, 0.0f, 0.7f})
    for (const float y : {-1.0f, 0.1f, 0.9f}) {
      // Unknown shapes must give bit-equal distances to shape 0, and HeadOutline must agree
      // exactly with head_sd for its shape.
      EXPECT_EQ(head_sd(7, x, y), head_sd(0, x, y));
      EXPECT_EQ(head_sd(255, x, y), head_sd(0, x, y));
      EXPECT_EQ(HeadOutline{5}(x, y), head_sd(5, x, y));
    }
}

TEST(PortraitRig, SmoothMinimumAndCornerBox) {
  EXPECT_EQ(smin(1.0f, 3.0f, 0.5f), 1.0f);  // far apart: the plain minimum
  EXPECT_EQ(smin(3.0f, 1.0f, 0.5f), 1.0f);
  EXPECT_NEAR(smin(1.0f, 1.0f, 0.4f), 0.9f, 1e-6f);  // equal: k / 4 below
  // The values fit a rounded box of half sizes (1, 0.5): -0.5 at its centre, 2 - 1 - 0.25 = 0.75
  // beside it with corner radius 0.25, and 5 from a point offset (3, 4) from the corner.
  EXPECT_NEAR(corner_box(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f), -0.5f, 1e-6f);
  EXPECT_NEAR(corner_box(2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.25f), 0.75f, 1e-6f);
  EXPECT_NEAR(corner_box(4.0f, 4.5f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f), 5.0f, 1e-6f);
}

TEST(PortraitRig, MeasuresFromTheLook) {
  const FaceLook& row2 = MALE_LOOKS[2];  // head 0, eyes 0, large ears
  Measures m = measures_of(row2, 2);
  // Even index 2 faces side +1; index 19 below gives -1.
  EXPECT_EQ(m.side, 1.0f);
  EXPECT_NEAR(m.eye_x, 0.336f, 0.001f);
  EXPECT_EQ(m.eye_half_width, 0.13f);
  EXPECT_NEAR(m.mouth_y, 0.4816f, 0.001f);
  EXPECT_NEAR(m.mouth_half_width, 0.304f, 0.001f);
  EXPECT_NEAR(m.ear_x, 0.86f, 0.001f);
  // Raw index 19 is row 0 again, but odd.
  EXPECT_EQ(&look_of(false, 19), &MALE_LOOKS[0]);
  // look_of wraps the index by 19, so 255 picks row 255 mod 19 = 8.
  EXPECT_EQ(&look_of(true, 255), &FEMALE_LOOKS[255 % 19]);
  EXPECT_EQ(measures_of(MALE_LOOKS[0], 19).side, -1.0f);
  // Narrow head 1, small ears (male row 3); small eyes (male row 0).
  m = measures_of(MALE_LOOKS[3], 3);
  EXPECT_EQ(m.eye_half_width, 0.13f);
  EXPECT_EQ(measures_of(MALE_LOOKS[0], 0).eye_half_width, 0.07f);
  EXPECT_NEAR(m.eye_x, 0.2772f, 0.001f);
  EXPECT_NEAR(m.mouth_half_width, 0.2508f, 0.001f);
  EXPECT_NEAR(m.ear_x, 0.64f, 0.001f);
  EXPECT_NEAR(m.mouth_y, 0.5264f, 0.001f);
  // A wide head 5 caps the mouth width; the mouth never rises above 0.44.
  m = measures_of(MALE_LOOKS[18], 0);
  EXPECT_NEAR(m.mouth_half_width, 0.34f, 1e-6f);
  EXPECT_NEAR(m.mouth_y, 0.4704f, 0.001f);
  // Female row 1: no ears, but ear_x still follows the head.
  m = measures_of(FEMALE_LOOKS[1], 1);
  EXPECT_NEAR(m.ear_x, 0.64f, 0.001f);
}

TEST(PortraitRig, ColoursFromTheLookTables) {
  // Skin 1 (244, 200, 164): times 0.84000003, then a tenth of the way to
  // (200, 70, 80, 1).
  const Colours c = colours_of(MALE_LOOKS[0]);
  expect_colour(c.skin, {244.0f, 200.0f, 164.0f, 1.0f});
  expect_colour(c.skin_shade, {204.464f, 158.2f, 131.984f, 1.0f});
  expect_colour(c.hair_shade, {182.4f, 182.4f, 185.44f, 1.0f});
  expect_colour(colours_of(MALE_LOOKS[3]).skin_shade, {103.16f, 61.432f, 45.8f, 1.0f});
  // mul scales only the colour channels, 200*0.76 = 152, and keeps alpha; lighten moves each
  // channel that fraction toward 255, 100 + 0.2*155 = 131, also keeping alpha.
  expect_colour(mul(Colour{200.0f, 150.0f, 100.0f, 1.0f}, 0.76f), {152.0f, 114.0f, 76.0f, 1.0f});
  expect_colour(lighten(Colour{100.0f, 200.0f, 255.0f, 0.5f}, 0.2f), {131.0f, 211.0f, 255.0f, 0.5f});
  // Lipstick rows carry their colour; the others carry none.
  EXPECT_EQ(FEMALE_LOOKS[1].has_lipstick, 1u);
  expect_colour(FEMALE_LOOKS[1].lipstick, {204.0f, 44.0f, 60.0f, 1.0f});
  EXPECT_EQ(FEMALE_LOOKS[0].has_lipstick, 0u);
  expect_colour(FEMALE_LOOKS[0].lipstick, {0.0f, 0.0f, 0.0f, 0.0f});
  // Every row in both tables keeps skin at most 5, a hair style within 23 and opaque hair, so the
  // tables never reach paint_look's no-front-hair branch.
  for (const auto* table : {&MALE_LOOKS, &FEMALE_LOOKS})
    for (const FaceLook& l : *table) {
      EXPECT_LE(l.skin, 5);
      EXPECT_LE(l.hair_style, 23);
      EXPECT_EQ(l.hair[3], 1.0f);
    }
}

TEST(PortraitRig, LookTableSpotChecks) {
  // A few bytes from each end of the rows, where a shifted column shows.
  EXPECT_EQ(MALE_LOOKS[6].glasses, 4);
  EXPECT_EQ(MALE_LOOKS[6].beard, 3);
  EXPECT_EQ(MALE_LOOKS[17].hat, 4);
  EXPECT_EQ(MALE_LOOKS[12].teeth, 3);
  EXPECT_EQ(MALE_LOOKS[18].mouths, (std::array<std::uint8_t, 3>{0, 2, 2}));
  EXPECT_EQ(FEMALE_LOOKS[7].glasses, 4);
  EXPECT_EQ(FEMALE_LOOKS[9].mole, 1);
  EXPECT_EQ(FEMALE_LOOKS[16].hat, 5);
  EXPECT_EQ(FEMALE_LOOKS[10].teeth, 3);
  EXPECT_EQ(FEMALE_LOOKS[3].hair_style, 18);
  expect_colour(FEMALE_LOOKS[9].hair, {248.0f, 234.0f, 186.0f, 1.0f});
  expect_colour(FEMALE_LOOKS[14].accent, {240.0f, 120.0f, 170.0f, 1.0f});
  expect_colour(MALE_LOOKS[9].frame, {236.0f, 190.0f, 64.0f, 1.0f});
}

TEST(PortraitRig, BrowAndIrisColours) {
  // Style 0 hair gives dark brows whatever the hair; light hair 0.88, dark 0.7.
  expect_colour(brow_colour(MALE_LOOKS[13]), {40.0f, 30.0f, 30.0f, 1.0f});
  expect_colour(brow_colour(FEMALE_LOOKS[9]), {218.24f, 205.92f, 163.68f, 1.0f});
  expect_colour(brow_colour(MALE_LOOKS[1]), {30.8f, 25.2f, 28.0f, 1.0f});
  struct Case {
    std::uint8_t skin, idx;
    bool female;
    Colour expect;
  };
  // The idx 255 case shows the dark-skin choice wrapping, 255 mod 3 = 0, to the same colour as idx
  // 0.
  const Case cases[] = {
      {0, 0, false, {70.0f, 130.0f, 200.0f, 1.0f}},  // (3*0 + 0) mod 5 = 0
      {2, 1, true, {72.0f, 50.0f, 40.0f, 1.0f}},     // (3 + 1) mod 5 = 4
      {1, 7, false, {84.0f, 150.0f, 92.0f, 1.0f}},   // 21 mod 5 = 1
      {3, 0, false, {128.0f, 84.0f, 50.0f, 1.0f}},   // dark skins: 2 + idx mod 3
      {5, 4, true, {150.0f, 116.0f, 58.0f, 1.0f}},
      {4, 255, false, {128.0f, 84.0f, 50.0f, 1.0f}},
  };
  for (const auto& k : cases) expect_colour(iris_colour(k.skin, k.idx, k.female), k.expect);
}

TEST(PortraitRig, CurvePoints) {
  // With no bend or tilt the nine points sit evenly from x0 to x1: x = 0.125 i.
  auto flat = curve(0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 9; ++i) {
    EXPECT_FLOAT_EQ(flat[static_cast<std::size_t>(i)].x, 0.125f * static_cast<float>(i));
    EXPECT_EQ(flat[static_cast<std::size_t>(i)].y, 0.0f);
  }
  // The bend scales 1 - t*t over t from -1 to 1, so point 1 (t = -0.75) sits at -0.5 * 0.4375 =
  // -0.21875.
  auto arch = curve(-1.0f, 1.0f, 0.0f, -0.5f, 0.0f);
  const float ys[9] = {0.0f, -0.21875f, -0.375f, -0.46875f, -0.5f, -0.46875f, -0.375f, -0.21875f, 0.0f};
  // Adding 1 keeps the check meaningful at the zero ends, where EXPECT_FLOAT_EQ's four-ULP
  // tolerance would reject any tiny residue.
  for (std::size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(arch[i].y + 1.0f, ys[i] + 1.0f);
  // The last argument tilts the line: the ends move by minus and plus that amount, to 0.9 and 1.1,
  // while the middle stays at y.
  auto tilted = curve(2.0f, 4.0f, 1.0f, 0.0f, 0.1f);
  EXPECT_FLOAT_EQ(tilted[0].x, 2.0f);
  EXPECT_FLOAT_EQ(tilted[0].y, 0.9f);
  EXPECT_FLOAT_EQ(tilted[8].x, 4.0f);
  EXPECT_FLOAT_EQ(tilted[8].y, 1.1f);
  EXPECT_FLOAT_EQ(tilted[4].y, 1.0f);
}

TEST(PortraitRig, RingCircles) {
  struct Case {
    float cx, cy, rx, ry, a0, a1;
    std::uint32_t n;
    float r;
    Circle first, second, last;
  };
  // Circles lie at cx + rx cos a, cy - ry sin a with a in degrees: at -40 degrees, 0.9*0.766 =
  // 0.689 and -0.16 + 0.82*0.643 = 0.367. Even-numbered circles keep r and odd ones shrink to 0.88
  // r (0.27 to 0.2376), so the last of 14 is the small one.
  const Case cases[] = {
      {0.0f, -0.16f, 0.9f, 0.82f, -40.0f, 220.0f, 13, 0.27f,
       {0.689f, 0.367f, 0.27f}, {0.854f, 0.098f, 0.2376f}, {-0.689f, 0.367f, 0.27f}},
      {0.0f, -0.06f, 0.86f, 0.92f, -68.0f, 248.0f, 14, 0.24f,
       {0.322f, 0.793f, 0.24f}, {0.622f, 0.576f, 0.2112f}, {-0.322f, 0.793f, 0.2112f}},
  };
  for (const auto& k : cases) {
    const auto v = ring(k.cx, k.cy, k.rx, k.ry, k.a0, k.a1, k.n, k.r);
    ASSERT_EQ(v.size(), k.n);
    for (const auto& [got, want] : {std::pair{v.front(), k.first}, std::pair{v[1], k.second}, std::pair{v.back(), k.last}}) {
      EXPECT_NEAR(got.x, want.x, 0.001f);
      EXPECT_NEAR(got.y, want.y, 0.001f);
      EXPECT_NEAR(got.r, want.r, 1e-6f);
    }
  }
  // The top of the head at 90 degrees: circle 6 of 13 from -40 to 220.
  const auto v = ring(0.0f, -0.16f, 0.9f, 0.82f, -40.0f, 220.0f, 13, 0.27f);
  EXPECT_NEAR(v[6].x, 0.0f, 1e-5f);
  EXPECT_NEAR(v[6].y, -0.98f, 1e-5f);
  // Fewer than two circles: the one circle at the start angle.
  for (const std::uint32_t n : {0u, 1u}) {
    const auto one = ring(1.0f, 1.0f, 2.0f, 3.0f, 90.0f, 180.0f, n, 0.5f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(one[0].y, -2.0f, 1e-5f);
    EXPECT_EQ(one[0].r, 0.5f);
  }
}

TEST(PortraitRig, PixelNoise) {
  struct Case {
    std::uint32_t x, y, v;
  };
  // v / 65535 with v from the hash; column 0, row 0 starts from the seed.
  const Case cases[] = {{0, 0, 29789},   {1, 0, 63176},     {0, 1, 26695},
                        {17, 33, 39224}, {255, 1000, 35572}, {4000000000u, 123, 4710}};
  // Each expected value is a 16-bit integer over 65535; the column near the top of uint32 checks
  // the hash on large inputs.
  for (const auto& k : cases)
    EXPECT_EQ(pixel_noise(k.x, k.y, 2842855745u), static_cast<float>(k.v) / 65535.0f) << k.x << "," << k.y;
  // A different seed changes the value at the same pixel.
  EXPECT_NE(pixel_noise(0, 0, 1), pixel_noise(0, 0, 2842855745u));
}

TEST(PortraitRig, OpenMouthOutline) {
  // The open smile for y = 0.5, h = 0.3.
  const float y = 0.5f, h = 0.3f;
  // The upper curve bulges 0.05 and the lower 0.3 below y - 0.06, both spanning x from -h to h.
  const auto O = lens([&](float t) { return Pt{h * t, y - 0.06f + 0.05f * (1.0f - t * t)}; },
                      [&](float t) { return Pt{h * t, y - 0.06f + 0.3f * (1.0f - t * t)}; });
  struct Case {
    std::size_t i;
    float x, y;
  };
  // Points 0 to 8 run along the upper curve left to right at t = -1, -0.75 ... 1; points 9 to 15
  // come back along the lower curve from t = 0.75 to -0.75. Point 9: 0.44 + 0.3 * (1 - 0.5625) =
  // 0.57125.
  const Case cases[] = {{0, -0.3f, 0.44f},  {4, 0.0f, 0.49f},     {8, 0.3f, 0.44f},
                        {9, 0.225f, 0.57125f}, {12, 0.0f, 0.74f}, {15, -0.225f, 0.57125f}};
  for (const auto& k : cases) {
    EXPECT_NEAR(O[k.i].x, k.x, 1e-6f) << k.i;
    EXPECT_NEAR(O[k.i].y, k.y, 1e-6f) << k.i;
  }
  // Between the lips at x = 0 (0.49 to 0.74) the polygon distance is negative; at 0.45, above the
  // upper lip, it is positive.
  EXPECT_LT(paint::sd_poly(O, 0.0f, 0.6f), 0.0f);
  EXPECT_GT(paint::sd_poly(O, 0.0f, 0.45f), 0.0f);
}
