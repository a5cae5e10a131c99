// The portrait builder: where a portrait may paint, the sheet layouts and
// the choices made from the look row, the mood and the raw index.
#include <gtest/gtest.h>

#include <cmath>

#include "freeset/portrait/features.h"
#include "freeset/portrait/portrait.h"
#include "freeset/portrait/rig.h"

using namespace bk_core::freeset;

namespace {

bool same(const paint::Canvas& a, const paint::Canvas& b) { return a.px == b.px; }

paint::Canvas one(std::uint8_t idx, std::uint8_t mood, bool female, float size = 40.0f) {
  auto c = paint::Canvas::make(static_cast<std::size_t>(size * 3.0f), static_cast<std::size_t>(size * 3.0f));
  face::face(c, idx, mood, female, size * 1.5f, size * 1.5f, size);
  return c;
}

}  // namespace

TEST(Portrait, NeverPaintsOutsideItsHeadBox) {
  // On a canvas much larger than the face, every painted pixel lies inside
  // the head box mapped to pixels and grown by the pen's widest margin.
  for (const float size : {36.0f, 61.0f}) {
    const std::size_t W = static_cast<std::size_t>(size * 2.5f) + 80, H = static_cast<std::size_t>(size * 2.7f) + 80;
    const float cx = static_cast<float>(W) * 0.5f + 0.3f, cy = 40.6f + 1.4f * size;
    const float w = std::max(0.045f * size, 1.3f), g = w + 2.0f;
    const auto x0 = static_cast<std::int64_t>(std::floor(cx + face::HEAD_BOX.l * size - g));
    const auto x1 = static_cast<std::int64_t>(std::ceil(cx + face::HEAD_BOX.r * size + g));
    const auto y0 = static_cast<std::int64_t>(std::floor(cy + face::HEAD_BOX.t * size - g));
    const auto y1 = static_cast<std::int64_t>(std::ceil(cy + face::HEAD_BOX.b * size + g));
    ASSERT_GT(x0, 20);
    ASSERT_GT(y0, 20);
    ASSERT_LT(x1, static_cast<std::int64_t>(W) - 20);
    ASSERT_LT(y1, static_cast<std::int64_t>(H) - 20);
    for (const bool female : {false, true})
      for (int idx = 0; idx < 38; ++idx)
        for (std::uint8_t mood = 0; mood < 3; ++mood) {
          if (size > 40.0f && idx % 10 != mood) continue;  // a sample at the larger size
          auto c = paint::Canvas::make(W, H);
          face::face(c, static_cast<std::uint8_t>(idx), mood, female, cx, cy, size);
          std::size_t painted = 0, outside = 0;
          const paint::Colour* p = c.px.data();
          for (std::int64_t y = 0; y < static_cast<std::int64_t>(H); ++y)
            for (std::int64_t x = 0; x < static_cast<std::int64_t>(W); ++x, ++p) {
              if (!((*p)[3] > 0.0f)) continue;
              ++painted;
              if (x < x0 || x > x1 || y < y0 || y > y1) ++outside;
            }
          EXPECT_GT(painted, 0u);
          EXPECT_EQ(outside, 0u) << "female " << female << " idx " << idx << " mood " << int(mood) << " size " << size;
        }
  }
}

TEST(Portrait, PartlyOrWhollyOffTheCanvas) {
  auto c = paint::Canvas::make(50, 40);
  face::face(c, 3, 2, true, -10.0f, 35.0f, 60.0f);
  face::face(c, 18, 0, false, 49.0f, -20.0f, 60.0f);
  std::size_t painted = 0;
  for (const auto& p : c.px) painted += p[3] > 0.0f;
  EXPECT_GT(painted, 0u);
  auto d = paint::Canvas::make(50, 40);
  face::face(d, 0, 0, false, -500.0f, 900.0f, 60.0f);
  face::face(d, 0, 0, false, 1e30f, -1e30f, 60.0f);
  face::face(d, 0, 0, false, 25.0f, 20.0f, 0.0f);
  face::face(d, 0, 0, false, std::nanf(""), 20.0f, 40.0f);
  face::face(d, 0, 0, false, 25.0f, 20.0f, std::nanf(""));
  face::face(d, 0, 0, false, 25.0f, 20.0f, -40.0f);
  for (const auto& p : d.px)
    for (const float v : p) EXPECT_TRUE(std::isfinite(v));
  auto e = paint::Canvas::make(0, 0);
  face::face(e, 0, 0, false, 0.0f, 0.0f, 40.0f);
  face::faces(e, "golfballhalopage", true);
}

TEST(Portrait, MoodAboveTwoPaintsAsUnhappy) {
  for (const std::uint8_t mood : {3, 7, 255}) {
    EXPECT_TRUE(same(one(1, mood, false), one(1, 2, false))) << int(mood);
    EXPECT_TRUE(same(one(4, mood, true), one(4, 2, true))) << int(mood);
  }
  EXPECT_FALSE(same(one(1, 1, false), one(1, 2, false)));
}

TEST(Portrait, SameArgumentsSamePixels) {
  EXPECT_TRUE(same(one(7, 0, true), one(7, 0, true)));
  EXPECT_FALSE(same(one(7, 0, true), one(7, 0, false)));
  // idx wraps modulo 19 for the row, but the raw index still decides the
  // side, iris and mood marks.
  EXPECT_FALSE(same(one(1, 1, false), one(20, 1, false)));
  // Row 0 has dot eyes and nothing one-sided: index 38 paints as index 0.
  EXPECT_TRUE(same(one(0, 1, false), one(38, 1, false)));
}

TEST(Portrait, DarkGlassesHideBothEyes) {
  // The white of an open eye is the only opaque pure white of a neutral face
  // at this size; looks with dark glasses have none.
  auto whites = [](const paint::Canvas& c) {
    std::size_t n = 0;
    for (const auto& p : c.px) n += p[0] == 255.0f && p[1] == 255.0f && p[2] == 255.0f && p[3] == 1.0f;
    return n;
  };
  EXPECT_EQ(whites(one(6, 1, false, 80.0f)), 0u);
  EXPECT_EQ(whites(one(7, 1, true, 80.0f)), 0u);
  EXPECT_GT(whites(one(8, 1, false, 80.0f)), 20u);
  EXPECT_GT(whites(one(8, 1, true, 80.0f)), 20u);
}

TEST(Portrait, SheetLayouts) {
  // Only the upper left corner: the faces beyond it are clipped away.
  auto sheet = [](std::string_view name) {
    auto c = paint::Canvas::make(240, 840);
    face::faces(c, name, false);
    return c;
  };
  const auto small = sheet("facesheet");
  const auto large = sheet("golfballhalopage");
  EXPECT_FALSE(same(small, large));
  EXPECT_TRUE(same(sheet("golfballhalopagexyz.pcx"), large));
  // Shorter than 16 bytes: small, even as a prefix of the large name.
  EXPECT_TRUE(same(sheet("golfballhalopag"), small));
  EXPECT_TRUE(same(sheet(""), small));
  EXPECT_TRUE(same(sheet("Golfballhalopage"), small));
  // The small layout places look 0, mood 1 at (45, 190) with size 36 and the
  // large one look 1, mood 2 at (70, 772) with size 50.
  auto alone = paint::Canvas::make(240, 840);
  face::face(alone, 0, 1, false, 45.0f, 190.0f, 36.0f);
  for (std::size_t y = 150; y < 230; ++y)
    for (std::size_t x = 0; x < 90; ++x) ASSERT_EQ(small.px[y * 240 + x], alone.px[y * 240 + x]) << x << "," << y;
  auto alone2 = paint::Canvas::make(240, 840);
  face::face(alone2, 1, 2, false, 70.0f, 772.0f, 50.0f);
  for (std::size_t y = 740; y < 800; ++y)
    for (std::size_t x = 20; x < 120; ++x) ASSERT_EQ(large.px[y * 240 + x], alone2.px[y * 240 + x]) << x << "," << y;
}

TEST(Portrait, HairStylesPastTheTableDrawNoHair) {
  // A hair colour found nowhere else: the hair masses fill in exactly it.
  auto hair_pixels = [](std::uint8_t style) {
    face::FaceLook l = face::MALE_LOOKS[2];
    l.hair = {0.0f, 250.0f, 10.0f, 1.0f};
    l.hair_style = style;
    auto c = paint::Canvas::make(200, 200);
    face::paint_look(c, l, 2, 1, false, 100.0f, 100.0f, 60.0f);
    std::size_t n = 0;
    for (const auto& p : c.px) n += std::fabs(p[1] - 250.0f) < 0.01f && p[0] < 0.01f && p[3] > 0.99f;
    return n;
  };
  EXPECT_GT(hair_pixels(13), 500u);  // back hair and a front mass
  EXPECT_GT(hair_pixels(5), 200u);
  EXPECT_EQ(hair_pixels(24), 0u);
  EXPECT_EQ(hair_pixels(255), 0u);
}
