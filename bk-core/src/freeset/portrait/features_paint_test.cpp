// What the teeth, moustache, nose, glasses, earring, mood-mark, hair and hat
// drawers paint: styles that paint nothing, styles that must not depend on
// an argument, mirror images, known sizes and the footprint of a face.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "freeset/portrait/hair.h"
#include "freeset/portrait/shapes.h"
#include "freeset/portrait/test_face.h"

namespace bk_core::freeset::face {
namespace {

using testing::paint_face;
using testing::plain_look;

constexpr std::size_t N = 160;
constexpr float C = 80.0f;  // centre of the test canvas, on a pixel corner
constexpr float S = 50.0f;

// A transparent canvas with one drawer's marks on it.
paint::Canvas draw(const std::function<void(Pen&)>& f, float size = S) {
  auto c = paint::Canvas::make(N, N);
  Pen pen(c, C, C, size);
  f(pen);
  return c;
}

bool blank(const paint::Canvas& c) {
  for (const auto& p : c.px)
    if (p[3] != 0.0f) return false;
  return true;
}

bool same(const paint::Canvas& a, const paint::Canvas& b) { return a.px == b.px; }

// The largest difference of any channel (colour scaled to 0..1) between a
// canvas and the mirror image of another about the centre column.
float mirror_gap(const paint::Canvas& a, const paint::Canvas& b) {
  float gap = 0.0f;
  for (std::size_t y = 0; y < N; ++y)
    for (std::size_t x = 0; x < N; ++x) {
      const auto& p = a.px[y * N + x];
      const auto& q = b.px[y * N + (N - 1 - x)];
      for (int k = 0; k < 3; ++k) gap = std::max(gap, std::fabs(p[k] * p[3] - q[k] * q[3]) / 255.0f);
      gap = std::max(gap, std::fabs(p[3] - q[3]));
    }
  return gap;
}

TEST(FeaturePaint, StylesThatPaintNothing) {
  FaceLook look = plain_look();
  const HeadOutline head{0};
  for (int v : {0, 5, 255}) {
    look.glasses = static_cast<std::uint8_t>(v);
    EXPECT_TRUE(blank(draw([&](Pen& p) { specs(p, look, 0.34f, 0.8f); }))) << "glasses " << v;
  }
  for (int v : {0, 6, 255}) {
    look.hat = static_cast<std::uint8_t>(v);
    EXPECT_TRUE(blank(draw([&](Pen& p) { hat(p, look, head, -0.86f, 0.8f); }))) << "hat " << v;
  }
  for (int v : {0, 4, 255}) {
    look.earrings = static_cast<std::uint8_t>(v);
    EXPECT_TRUE(blank(draw([&](Pen& p) { earrings(p, look, 0.8f, 0.78f); }))) << "earrings " << v;
    EXPECT_TRUE(blank(draw([&](Pen& p) { teeth_extras(p, static_cast<std::uint8_t>(v), 0.4f, 0.48f); })))
        << "teeth " << v;
  }
  const Colour hair{86.0f, 56.0f, 36.0f, 1.0f}, shade = mul(hair, 0.76f);
  // Only beard 2 is drawn by the moustache drawer; style 0 and 5 are no
  // moustache.
  for (int style : {0, 5, 200})
    for (int beard : {0, 1, 3})
      EXPECT_TRUE(blank(draw([&](Pen& p) {
        tache(p, static_cast<std::uint8_t>(style), static_cast<std::uint8_t>(beard), 1, hair, shade, 0.5f, 0.86f);
      }))) << "tache " << style << " beard " << beard;
  // A style without moustache still gets the tuft; only style 0 adds the
  // two lines beside the mouth.
  const auto tuft0 = draw([&](Pen& p) { tache(p, 0, 2, 1, hair, shade, 0.5f, 0.86f); });
  const auto tuft5 = draw([&](Pen& p) { tache(p, 5, 2, 1, hair, shade, 0.5f, 0.86f); });
  EXPECT_FALSE(blank(tuft5));
  EXPECT_FALSE(same(tuft0, tuft5));
}

TEST(FeaturePaint, NoseStylesAndSides) {
  const Colour skin = SKIN_TONES[1];
  const Colour shade = colours_of(plain_look()).skin_shade;
  const auto nose_of = [&](int style, float side) {
    return draw([&](Pen& p) { nose(p, static_cast<std::uint8_t>(style), skin, shade, side); });
  };
  const auto base = nose_of(0, 1.0f);
  EXPECT_FALSE(blank(base));
  for (int v : {7, 255}) EXPECT_TRUE(same(nose_of(v, 1.0f), base)) << v;
  // Symmetric styles ignore the side (style 1 too, its highlight included).
  for (int v : {0, 1, 5, 6}) EXPECT_TRUE(same(nose_of(v, 1.0f), nose_of(v, -1.0f))) << v;
  // The one-sided styles turn with the side.
  for (int v : {2, 3, 4}) EXPECT_FALSE(same(nose_of(v, 1.0f), nose_of(v, -1.0f))) << v;
  // The bridge line of style 4 has no shaded fill: an exact mirror image.
  EXPECT_LT(mirror_gap(nose_of(4, 1.0f), nose_of(4, -1.0f)), 1e-5f);
}

TEST(FeaturePaint, MoustacheMoods) {
  const Colour hair{86.0f, 56.0f, 36.0f, 1.0f}, shade = mul(hair, 0.76f);
  for (int style = 1; style <= 4; ++style) {
    const auto at = [&](Mood m) {
      return draw([&](Pen& p) { tache(p, static_cast<std::uint8_t>(style), 0, m, hair, shade, 0.5f, 0.86f); });
    };
    const auto happy = at(0), neutral = at(1), unhappy = at(2);
    EXPECT_FALSE(blank(neutral)) << style;
    EXPECT_FALSE(same(happy, neutral)) << style;
    EXPECT_FALSE(same(unhappy, neutral)) << style;
    EXPECT_TRUE(same(at(3), unhappy)) << style;
    EXPECT_TRUE(same(at(200), unhappy)) << style;
  }
  // The pencil line is 0.8 times as bright as the hair and has no ink.
  const auto pencil = draw([&](Pen& p) { tache(p, 3, 0, 1, hair, shade, 0.5f, 0.86f); });
  for (const auto& px : pencil.px)
    if (px[3] > 0.0f) {
      EXPECT_FLOAT_EQ(px[0], hair[0] * 0.8f);
      EXPECT_FLOAT_EQ(px[1], hair[1] * 0.8f);
      EXPECT_FLOAT_EQ(px[2], hair[2] * 0.8f);
    }
}

TEST(FeaturePaint, GlassesFrameColour) {
  FaceLook a = plain_look(), b = plain_look();
  b.frame = {200.0f, 50.0f, 64.0f, 1.0f};
  for (int style = 1; style <= 4; ++style) {
    a.glasses = b.glasses = static_cast<std::uint8_t>(style);
    const auto pa = draw([&](Pen& p) { specs(p, a, 0.34f, 0.8f); });
    const auto pb = draw([&](Pen& p) { specs(p, b, 0.34f, 0.8f); });
    EXPECT_FALSE(blank(pa)) << style;
    // Only the dark glasses ignore the frame colour.
    EXPECT_EQ(same(pa, pb), style == 4) << style;
  }
}

TEST(FeaturePaint, EarringsWhateverTheEars) {
  // The anchor is the lesser of ear_x and half_width + 0.02: large ears
  // keep the earring at the head.
  FaceLook look = plain_look();
  look.earrings = 3;
  const auto large = draw([&](Pen& p) { earrings(p, look, 0.8f, 0.86f); });
  const auto capped = draw([&](Pen& p) { earrings(p, look, 0.8f, 0.82f); });
  EXPECT_TRUE(same(large, capped));
  const auto small = draw([&](Pen& p) { earrings(p, look, 0.8f, 0.78f); });
  EXPECT_FALSE(same(small, large));
  // Stud centre at (±0.78, 0.26): gold there on both sides.
  for (const float X : {-0.78f, 0.78f}) {
    const auto& px = small.px[static_cast<std::size_t>(C + 0.26f * S) * N + static_cast<std::size_t>(C + X * S)];
    EXPECT_FLOAT_EQ(px[3], 1.0f);
    EXPECT_FLOAT_EQ(px[0], 236.0f);
  }
}

TEST(FeaturePaint, QuarterArcEnds) {
  struct Case {
    float x0, y0, a, b;
  };
  for (const Case& k : {Case{-0.66f, -0.7f, -1.0f, -1.0f}, Case{-0.34f, -0.7f, 1.0f, -1.0f},
                        Case{-0.34f, -0.38f, 1.0f, 1.0f}, Case{-0.66f, -0.38f, -1.0f, 1.0f}}) {
    const auto pts = quarter_arc(k.x0, k.y0, k.a, k.b, 0.125f);
    EXPECT_FLOAT_EQ(pts[0].x, k.x0 - k.a * 0.125f);
    EXPECT_FLOAT_EQ(pts[0].y, k.y0);
    EXPECT_NEAR(pts[6].x, k.x0, 1e-6f);
    EXPECT_FLOAT_EQ(pts[6].y, k.y0 - k.b * 0.125f);
    // Every point lies on the circle.
    for (const Pt& p : pts) EXPECT_NEAR(dist(p.x, p.y, k.x0, k.y0), 0.125f, 1e-6f);
  }
}

TEST(FeaturePaint, MoodMarkSide) {
  // Even looks put the mark on the picture's left, odd looks on the right.
  const auto left = draw([&](Pen& p) { mood_mark(p, -0.86f, 1.0f); });
  const auto right = draw([&](Pen& p) { mood_mark(p, -0.86f, -1.0f); });
  const auto centre_alpha = [](const paint::Canvas& c, float x) {
    float sum = 0.0f;
    for (std::size_t y = 0; y < N; ++y)
      for (std::size_t i = 0; i < N; ++i)
        if ((static_cast<float>(i) + 0.5f - C) * x > 0.0f) sum += c.px[y * N + i][3];
    return sum;
  };
  EXPECT_GT(centre_alpha(left, -1.0f), 0.0f);
  EXPECT_EQ(centre_alpha(left, 1.0f), 0.0f);
  EXPECT_EQ(centre_alpha(right, -1.0f), 0.0f);
  EXPECT_GT(centre_alpha(right, 1.0f), 0.0f);
}

TEST(FeaturePaint, TeethGapSize) {
  // Heights 0.08 apart: a slot 0.044 wide, 0.08 tall, corner radius 0.01,
  // that is 4.4 by 8 pixels at size 100 less the rounded corners.
  const auto gap = draw([&](Pen& p) { teeth_extras(p, 1, 0.1f, 0.18f); }, 100.0f);
  float area = 0.0f;
  for (const auto& p : gap.px) area += p[3];
  EXPECT_NEAR(area, 4.4f * 8.0f - (4.0f - util::kPi), 0.3f);
}

TEST(FeaturePaint, HatsThatIgnoreTheHead) {
  FaceLook look = plain_look();
  for (int style : {3, 5}) {
    look.hat = static_cast<std::uint8_t>(style);
    const auto h0 = draw([&](Pen& p) { hat(p, look, HeadOutline{0}, -0.86f, 0.8f); });
    const auto h5 = draw([&](Pen& p) { hat(p, look, HeadOutline{5}, -0.86f, 0.8f); });
    EXPECT_TRUE(same(h0, h5)) << style;
  }
  look.hat = 5;  // nor the half width
  EXPECT_TRUE(same(draw([&](Pen& p) { hat(p, look, HeadOutline{0}, -0.86f, 0.8f); }),
                   draw([&](Pen& p) { hat(p, look, HeadOutline{0}, -0.86f, 0.66f); })));
  // The bands and the cap follow the head outline.
  for (int style : {1, 2, 4}) {
    look.hat = static_cast<std::uint8_t>(style);
    EXPECT_FALSE(same(draw([&](Pen& p) { hat(p, look, HeadOutline{0}, -0.86f, 0.8f); }),
                      draw([&](Pen& p) { hat(p, look, HeadOutline{5}, -0.86f, 0.8f); })))
        << style;
  }
}

// Front hair alone, in black so that the shaded rim cannot tell the sides
// apart, at a size where the head box is cut by both sides of the canvas:
// the tiles of the pen's culling walk then lie symmetrically, and a mirrored
// shape gives exactly the mirror image.
paint::Canvas front(int style, float side, float size = 70.0f) {
  FaceLook look = plain_look();
  look.hair_style = static_cast<std::uint8_t>(style);
  look.hair = {0.0f, 0.0f, 0.0f, 1.0f};
  const Measures m = measures_of(look, side > 0.0f ? 0 : 1);
  return draw([&](Pen& p) { front_hair(p, look, HeadOutline{0}, m.top, m.half_width, side); }, size);
}

TEST(FeaturePaint, FrontHairSides) {
  for (int style = 0; style < 24; ++style) {
    const auto plus = front(style, 1.0f), minus = front(style, -1.0f);
    EXPECT_FALSE(blank(plus)) << style;
    // The shine of the bald crowns stays on the left, the speckle belongs to
    // the canvas, the ten curls alternate in size and the layer lines of 21
    // are not mirrored; everything else is the mirror image.
    const bool asymmetric = style <= 3 || style == 7 || style == 21;
    if (!asymmetric) {
      EXPECT_LT(mirror_gap(plus, minus), 1e-4f) << style;
    }
  }
  // Unmirrored styles, and mirrored ones whose hairline is symmetric and
  // whose strokes are not mirrored, ignore the side altogether.
  for (int style : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 19, 21, 22})
    EXPECT_TRUE(same(front(style, 1.0f), front(style, -1.0f))) << style;
  for (int style : {4, 5, 15, 16, 17, 20, 23}) EXPECT_FALSE(same(front(style, 1.0f), front(style, -1.0f))) << style;
  // Pairs drawn alike.
  EXPECT_TRUE(same(front(18, 1.0f), front(19, 1.0f)));
  EXPECT_TRUE(same(front(16, -1.0f), front(20, -1.0f)));
  // Beyond the table: nothing.
  for (int style : {24, 255}) EXPECT_TRUE(blank(front(style, 1.0f))) << style;
}

TEST(FeaturePaint, BaldCrownIsOnlyShine) {
  const auto c = front(0, 1.0f, S);
  for (const auto& p : c.px)
    if (p[3] > 0.0f) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[static_cast<std::size_t>(k)], 255.0f, 1e-3f);
      EXPECT_LE(p[3], 0.45f + 1e-6f);
    }
}

TEST(FeaturePaint, CloseCropSpeckle) {
  FaceLook look = plain_look();
  look.hair_style = 3;
  const Measures m = measures_of(look, 0);
  const auto c = draw([&](Pen& p) { front_hair(p, look, HeadOutline{0}, m.top, m.half_width, 1.0f); });
  const Colour crop = mix4(SKIN_TONES[look.skin], look.hair, 0.7f);
  // Row of face y -0.7 between x -0.2 and 0.2 is well inside the crop.
  const std::size_t row = static_cast<std::size_t>(C - 0.7f * S);
  int plain = 0;
  for (std::size_t col = static_cast<std::size_t>(C - 0.2f * S); col < static_cast<std::size_t>(C + 0.2f * S); ++col) {
    const auto& p = c.px[row * N + col];
    const bool hair = pixel_noise(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row), 3240211229u) > 0.6f;
    const Colour& want = hair ? look.hair : crop;
    plain += hair;
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-3f) << col;
  }
  EXPECT_GT(plain, 0);
  EXPECT_LT(plain, 20);
}

// A face with the look never paints outside its head box grown by the
// pen's margin, whatever its hair, hat, glasses, earrings or mood mark.
TEST(FeaturePaint, FootprintWithinHeadBox) {
  const float size = 40.0f, cx = 150.0f, cy = 150.0f;
  const float w = std::max(0.045f * size, 1.3f);
  const float margin = w + 3.0f;
  const float x0 = cx + HEAD_BOX.l * size - margin, x1 = cx + HEAD_BOX.r * size + margin;
  const float y0 = cy + HEAD_BOX.t * size - margin, y1 = cy + HEAD_BOX.b * size + margin;
  std::vector<FaceLook> looks;
  for (int hs = 0; hs < 24; ++hs)
    for (int head = 0; head < 7; head += 2) {
      FaceLook l = plain_look();
      l.hair_style = static_cast<std::uint8_t>(hs);
      l.head = static_cast<std::uint8_t>(head);
      l.hat = static_cast<std::uint8_t>(hs % 6);
      l.glasses = static_cast<std::uint8_t>(hs % 5);
      l.earrings = static_cast<std::uint8_t>(hs % 4);
      l.ears = static_cast<std::uint8_t>(head % 3);
      l.tache = static_cast<std::uint8_t>(hs % 5);
      l.beard = hs % 2 == 0 ? 2 : 0;
      l.nose = static_cast<std::uint8_t>(hs % 7);
      l.teeth = static_cast<std::uint8_t>(hs % 4);
      looks.push_back(l);
    }
  for (std::size_t i = 0; i < looks.size(); ++i) {
    auto c = paint::Canvas::make(300, 300);
    paint_face(c, looks[i], static_cast<std::uint8_t>(i % 7), static_cast<Mood>(i % 3), cx, cy, size);
    bool inside = true;
    for (std::size_t y = 0; y < c.h && inside; ++y)
      for (std::size_t x = 0; x < c.w; ++x)
        if (c.px[y * c.w + x][3] > 0.0f &&
            (static_cast<float>(x) < x0 || static_cast<float>(x) > x1 || static_cast<float>(y) < y0 ||
             static_cast<float>(y) > y1)) {
          inside = false;
          break;
        }
    EXPECT_TRUE(inside) << "look " << i << " hair " << int(looks[i].hair_style) << " hat " << int(looks[i].hat);
  }
}

}  // namespace
}  // namespace bk_core::freeset::face
