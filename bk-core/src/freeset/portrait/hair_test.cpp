// Hairlines, the hair cap and the back-hair shapes at known values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "freeset/portrait/hair.h"

namespace bk_core::freeset::face {
namespace {

TEST(Hairlines, WorkedValues) {
  struct Case {
    const char* name;
    float (*h)(float);
    float x;
    float want;
  };
  const Case cases[] = {
      {"swept 0", swept_hairline, 0.0f, -0.496f},
      {"swept 1", swept_hairline, 1.0f, 0.8f * 0.45f + (-0.12f * 1.3f + (0.3f - 0.46f))},
      {"peaked 0", peaked_hairline, 0.0f, -0.53f},
      {"peaked 0.5", peaked_hairline, 0.5f, 0.09f - 0.6f},
      {"high 0", high_hairline, 0.0f, -0.52f},
      {"tilted 1", tilted_hairline, 1.0f, 0.1f + (0.3f - 0.42f)},
      {"tilted -1", tilted_hairline, -1.0f, -0.1f + (0.3f - 0.42f)},
      {"scalloped 0", scalloped_hairline, 0.0f, -0.3f},
      {"scalloped 0.125", scalloped_hairline, 0.125f, 0.2f * 0.125f * 0.125f - 0.34f},
      {"scalloped -0.3", scalloped_hairline, -0.3f, 0.08f * 0.3f + (0.2f * 0.09f - 0.34f)},
      {"middle 0", middle_hairline, 0.0f, -0.46f},
      {"zigzag 0", zigzag_hairline, 0.0f, -0.32f},
      {"low 0", low_hairline, 0.0f, -0.42f},
      {"counter tilted 1", counter_tilted_hairline, 1.0f, -0.1f + (0.36f - 0.46f)},
      {"flat 0", flat_hairline, 0.0f, -0.28f},
      {"flat 1", flat_hairline, 1.0f, -0.18f},
      {"flat -1", flat_hairline, -1.0f, -0.18f},
      {"side fringe 0", side_fringe_hairline, 0.0f, -0.54f},
      {"side fringe -1", side_fringe_hairline, -1.0f, -0.058f},
      {"side fringe 1", side_fringe_hairline, 1.0f, -0.292f},
      {"curl 0", curl_hairline, 0.0f, -0.48f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.h(c.x), c.want, 1e-5f) << c.name;
  // The swept hairline computes in a fixed order, as single floats.
  EXPECT_EQ(swept_hairline(0.0f), -0.12f * 0.3f + (0.3f * 0.0f * 0.0f - 0.46f));
  // Symmetric hairlines stay symmetric.
  for (float x : {0.1f, 0.37f, 0.8f, 1.2f}) {
    EXPECT_EQ(high_hairline(x), high_hairline(-x));
    EXPECT_EQ(zigzag_hairline(x), zigzag_hairline(-x));
    EXPECT_EQ(flat_hairline(x), flat_hairline(-x));
  }
}

TEST(HairCap, CutOffFarBelowTheHairline) {
  int asked = 0;
  const auto head = [&](float, float) {
    ++asked;
    return -5.0f;
  };
  const auto line = [](float) { return -0.5f; };
  // 0.3 below the hairline: the plain hairline distance, the head unasked.
  EXPECT_FLOAT_EQ(hair_cap(line, 0.1f, head, 0.0f, -0.2f), 0.3f);
  EXPECT_EQ(asked, 0);
  // Near the hairline the head (grown by g) bounds the hair.
  const auto far_head = [&](float, float) {
    ++asked;
    return 0.4f;
  };
  EXPECT_FLOAT_EQ(hair_cap(line, 0.1f, far_head, 0.0f, -0.6f), 0.3f);
  EXPECT_FLOAT_EQ(hair_cap(line, 0.1f, head, 0.0f, -0.6f), -0.1f);
  EXPECT_EQ(asked, 2);
  // A head distance that is not a number leaves the hairline distance.
  const auto nan_head = [](float, float) { return std::numeric_limits<float>::quiet_NaN(); };
  EXPECT_FLOAT_EQ(hair_cap(line, 0.1f, nan_head, 0.0f, -0.6f), -0.1f);
}

TEST(BackHair, StylesWithoutShape) {
  for (int style : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 24, 100, 255})
    EXPECT_FALSE(back_hair(static_cast<std::uint8_t>(style), 1.0f).has_value()) << style;
  for (int style : {13, 14, 16, 17, 18, 19, 20, 21, 22, 23})
    EXPECT_TRUE(back_hair(static_cast<std::uint8_t>(style), 1.0f).has_value()) << style;
}

TEST(BackHair, WorkedPoints) {
  struct Case {
    int style;
    float side, x, y, want, tol;
  };
  const Case cases[] = {
      // The ring circles of the curls: first, second and last.
      {22, 1.0f, 0.689f, 0.367f, -0.27f, 0.002f},
      {22, 1.0f, 0.854f, 0.098f, -0.2376f, 0.002f},
      {22, 1.0f, -0.689f, 0.367f, -0.27f, 0.002f},
      {23, 1.0f, 0.322f, 0.793f, -0.24f, 0.002f},
      {23, 1.0f, -0.322f, 0.793f, -0.2112f, 0.002f},
      // The bun sits on the crown.
      {19, 1.0f, 0.0f, -0.98f, -0.27f, 1e-6f},
      {19, 1.0f, 0.0f, -0.71f, 0.0f, 1e-6f},
      // The bob's lower edge ripples between 0.85 and 0.88.
      {17, 1.0f, 0.0f, 0.88f, 0.0f, 1e-5f},
      {17, 1.0f, 0.09817477f, 0.85f, 0.0f, 1e-3f},
      // The ponytail hangs on the side the sign gives.
      {18, -1.0f, -0.94f, 0.04f, -0.17f, 1e-5f},
      {18, 1.0f, 0.94f, 0.04f, -0.17f, 1e-5f},
      // Bunches either side.
      {20, 1.0f, -0.92f, 0.06f, -0.24f, 1e-6f},
      {20, 1.0f, 0.92f, 0.06f, -0.24f, 1e-6f},
  };
  for (const Case& c : cases) {
    const auto shape = back_hair(static_cast<std::uint8_t>(c.style), c.side);
    ASSERT_TRUE(shape.has_value());
    EXPECT_NEAR((*shape)(c.x, c.y), c.want, c.tol) << "style " << c.style << " at " << c.x << ", " << c.y;
  }
  // The ponytail is not on the other side.
  EXPECT_GT((*back_hair(18, -1.0f))(0.94f, 0.04f), 0.5f);
  EXPECT_GT((*back_hair(18, 1.0f))(-0.94f, 0.04f), 0.5f);
}

TEST(PixelNoise, CropSpeckleWorkedValues) {
  // The close crop's speckle: plain hair where the value is above 0.6.
  EXPECT_NEAR(pixel_noise(0, 0, 3240211229u), 0.7724f, 0.0001f);
  EXPECT_NEAR(pixel_noise(1, 0, 3240211229u), 0.6572f, 0.0001f);
  EXPECT_NEAR(pixel_noise(0, 1, 3240211229u), 0.1088f, 0.0001f);
}

}  // namespace
}  // namespace bk_core::freeset::face
