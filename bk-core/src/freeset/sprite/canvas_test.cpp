/*
 * Exercises the canvas primitives on small canvases against hand-worked expectations. Three
 * helpers read results back: used gives the distinct non-transparent entries, drawn counts drawn
 * pixels, and mean_in_cols averages entries over a column band. With ramp base 0 an entry equals
 * its ramp step, so a higher mean means a brighter band. The tests cover the radius floors, flat
 * shading of a degenerate rod, the light direction, ramp clamping and 8-bit wrap, clipping, empty
 * and NaN input, line sampling, the polygon edge rule and ramp_shade rounding.
 */
#include "freeset/sprite/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace bk_core::freeset::sprite;

namespace {

// Returns a set, so a shape lit in one shade compares equal to a one-element set however many
// pixels it covers.
std::set<std::uint8_t> used(const Ix& ix) {
  std::set<std::uint8_t> s;
  for (auto p : ix.px)
    if (p != 255) s.insert(p);
  return s;
}

int drawn(const Ix& ix) {
  int n = 0;
  for (auto p : ix.px) n += p != 255;
  return n;
}

// The mean ramp step of the drawn pixels in columns [x0, x1).
float mean_in_cols(const Ix& ix, std::uint32_t x0, std::uint32_t x1) {
  float s = 0.0f;
  int n = 0;
  for (std::uint32_t y = 0; y < ix.h; ++y)
    for (std::uint32_t x = x0; x < x1; ++x)
      if (ix.at(x, y) != 255) {
        s += static_cast<float>(ix.at(x, y));
        ++n;
      }
  // -1 marks a band with no drawn pixel; it is lower than any entry.
  return n ? s / static_cast<float>(n) : -1.0f;
}

}  // namespace

TEST(SpriteCanvas, MakeIsTransparent) {
  // A 5 x 3 canvas gives 15 entries, all 255.
  auto ix = Ix::make(5, 3);
  EXPECT_EQ(ix.px.size(), 15u);
  EXPECT_EQ(drawn(ix), 0);
}

TEST(SpriteCanvas, SmallRadiiAreRaised) {
  auto a = Ix::make(20, 20), b = Ix::make(20, 20);
  // rod raises a radius of 0.2 to 0.5, so both calls must paint identical pixels.
  a.rod(0, 20, 4.3f, 5.1f, 14.2f, 11.7f, 0.2f, 0.0f);
  b.rod(0, 20, 4.3f, 5.1f, 14.2f, 11.7f, 0.5f, 0.0f);
  EXPECT_EQ(a.px, b.px);
  EXPECT_GT(drawn(a), 5);
  auto c = Ix::make(20, 20), d = Ix::make(20, 20);
  c.ball(0, 20, 9.7f, 9.2f, 0.1f, 0.1f, 0.0f);
  d.ball(0, 20, 9.7f, 9.2f, 0.6f, 0.6f, 0.0f);
  EXPECT_EQ(c.px, d.px);
  // With centre (9.7, 9.2) and radius 0.6, only pixel (9, 9), centred at (9.5, 9.5), gives nx^2 +
  // ny^2 = 0.11 + 0.25 < 1. Every neighbour lies more than one radius away.
  EXPECT_EQ(drawn(c), 1);
}

TEST(SpriteCanvas, DiscOfADegenerateRod) {
  auto ix = Ix::make(20, 20);
  ix.rod(0, 20, 10.0f, 10.0f, 10.0f, 10.0f, 3.0f, 0.0f);
  // 0.62 * 0.6 + 0.3 = 0.672 of 19 steps: 12.768 rounds to 13.
  EXPECT_EQ(used(ix), (std::set<std::uint8_t>{13}));
  // Pixel centres within 3 of (10, 10): 8 in each quarter.
  EXPECT_EQ(drawn(ix), 32);
  // (7, 9) has centre offset (-2.5, -0.5), squared distance 6.5 <= 9, so it is inside. (6, 9) is
  // at (-3.5, -0.5), 12.5 > 9, so it is outside.
  EXPECT_NE(ix.at(9, 9), 255);
  EXPECT_NE(ix.at(7, 9), 255);
  EXPECT_EQ(ix.at(6, 9), 255);
}

TEST(SpriteCanvas, LightFromTheUpperLeft) {
  auto v = Ix::make(20, 30);
  // For this vertical rod, across is 0.48 and u = -px / 4. Columns left of x 10 therefore get u >
  // 0 and a higher d, so their entries are higher than the right half's.
  v.rod(0, 20, 10.0f, 5.0f, 10.0f, 25.0f, 4.0f, 0.0f);
  EXPECT_LT(mean_in_cols(v, 10, 14), mean_in_cols(v, 6, 10));
  auto b = Ix::make(30, 30);
  b.ball(0, 20, 15.0f, 15.0f, 10.0f, 10.0f, 0.0f);
  std::uint8_t best = 0;
  std::uint32_t bx = 0, by = 0;
  // Finds the brightest pixel, which must lie up and to the left of the centre, toward the light.
  for (std::uint32_t y = 0; y < 30; ++y)
    for (std::uint32_t x = 0; x < 30; ++x)
      if (b.at(x, y) != 255 && b.at(x, y) > best) best = b.at(x, y), bx = x, by = y;
  EXPECT_LT(bx, 15u);
  EXPECT_LT(by, 15u);
  EXPECT_EQ(best, 17);  // (0.9996 * 0.6 + 0.3) * 19 = 17.1
}

TEST(SpriteCanvas, RampExtremes) {
  struct Case {
    std::uint8_t count;
    float bias;
    std::set<std::uint8_t> want;
  };
  const Case cases[] = {
      {1, 0.0f, {40}},   // a one-entry ramp gives its base everywhere
      {20, 1.0f, {59}},  // a bias of 1 gives the lightest entry
      {20, -1.0f, {40}},
      {0, 1.0f, {39}},  // count 0 acts as 255 steps: 40 + 255 wraps to 39
  };
  // Each case runs on both a rod and a ball, so both reach lit_index's clamps. Bias 1 drives s to
  // 1, bias -1 drives it to 0, and count 1 leaves no steps above the base.
  for (const auto& c : cases) {
    auto r = Ix::make(16, 16);
    r.rod(40, c.count, 3.0f, 3.0f, 12.0f, 11.0f, 3.0f, c.bias);
    EXPECT_EQ(used(r), c.want) << int(c.count) << " " << c.bias;
    auto b = Ix::make(16, 16);
    b.ball(40, c.count, 8.0f, 8.0f, 6.0f, 5.0f, c.bias);
    EXPECT_EQ(used(b), c.want) << int(c.count) << " " << c.bias;
  }
}

TEST(SpriteCanvas, ClippingAndEmptyCanvases) {
  auto ix = Ix::make(10, 10);
  ix.ball(0, 20, -2.0f, 5.0f, 4.0f, 3.0f, 0.0f);
  // The ball centred at x -2 with rx 4 reaches column 1 (centre 1.5, nx 0.875) but not column 2
  // (nx 1.125), so only the part on the canvas is drawn.
  EXPECT_GT(drawn(ix), 0);
  EXPECT_NE(ix.at(0, 5), 255);
  EXPECT_EQ(ix.at(2, 5), 255);
  auto out = Ix::make(10, 10);
  // Every shape below lies wholly off the 10 x 10 canvas.
  out.ball(0, 20, 30.0f, 5.0f, 4.0f, 3.0f, 0.0f);
  out.rod(0, 20, -30.0f, -5.0f, -10.0f, -4.0f, 2.0f, 0.0f);
  out.line(7, 11.0f, 0.0f, 20.0f, 9.0f);
  const Pt tri[] = {{-9.0f, -9.0f}, {-1.0f, -9.0f}, {-5.0f, -1.0f}};
  out.poly(tri, 7);
  EXPECT_EQ(drawn(out), 0);
  // Zero-sized canvases and NaN coordinates draw nothing and do not fail.
  for (auto [w, h] : {std::pair{0u, 5u}, std::pair{5u, 0u}, std::pair{0u, 0u}}) {
    auto z = Ix::make(w, h);
    z.rod(0, 20, 0.0f, 0.0f, 4.0f, 4.0f, 2.0f, 0.0f);
    z.ball(0, 20, 2.0f, 2.0f, 3.0f, 3.0f, 0.0f);
    z.line(1, 0.0f, 0.0f, 4.0f, 4.0f);
    z.poly(tri, 1);
    EXPECT_TRUE(z.px.empty());
  }
  // Only that these calls return is checked; the pixels they leave are not.
  auto n = Ix::make(4, 4);
  n.line(3, NAN, 1.0f, 2.0f, NAN);
  n.rod(0, 20, NAN, 1.0f, 2.0f, 2.0f, NAN, 0.0f);
  n.ball(0, 20, NAN, 1.0f, 2.0f, NAN, 0.0f);
  SUCCEED();
}

TEST(SpriteCanvas, LineSamples) {
  struct Case {
    float x0, y0, x1, y1;
    std::vector<std::pair<int, int>> want;
  };
  const Case cases[] = {
      // n = 4: samples at 0.2, 1.125, 2.05, 2.975, 3.9.
      {0.2f, 0.2f, 3.9f, 0.2f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {2.5f, 2.5f, 2.5f, 2.5f, {{2, 2}}},
      // A short step still sets both ends.
      {0.9f, 0.9f, 1.2f, 0.9f, {{0, 0}, {1, 0}}},
      {0.5f, 0.5f, 3.5f, 3.5f, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {-1.5f, 0.5f, 1.5f, 0.5f, {{0, 0}, {1, 0}}},
  };
  // Checking the count as well as each wanted pixel makes any extra pixel fail. In the last case
  // the samples at x -1.5 and -0.5 fall off the canvas and are dropped.
  for (const auto& c : cases) {
    auto ix = Ix::make(5, 5);
    ix.line(9, c.x0, c.y0, c.x1, c.y1);
    std::vector<std::pair<int, int>> got;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        if (ix.at(x, y) == 9) got.emplace_back(x, y);
    EXPECT_EQ(got.size(), c.want.size()) << c.x0 << "," << c.y0;
    for (const auto& p : c.want) EXPECT_EQ(ix.at(p.first, p.second), 9) << p.first << "," << p.second;
  }
}

TEST(SpriteCanvas, PolyEdgeRule) {
  // Pixel centres on a left edge are in, on a right edge out.
  auto ix = Ix::make(6, 6);
  const Pt sq[] = {{0.5f, 0.0f}, {3.5f, 0.0f}, {3.5f, 4.0f}, {0.5f, 4.0f}};
  ix.poly(sq, 5);
  for (std::uint32_t y = 0; y < 6; ++y)
    for (std::uint32_t x = 0; x < 6; ++x) EXPECT_EQ(ix.at(x, y) == 5, x <= 2 && y <= 3) << x << "," << y;
  // A slanted left edge through centres (0.5, 0.5), (1.5, 1.5), (2.5, 2.5) and
  // the opposite winding give the same pixels.
  const Pt tri[] = {{0.0f, 0.0f}, {5.5f, 0.0f}, {5.5f, 5.5f}};
  const Pt rev[] = {{5.5f, 5.5f}, {5.5f, 0.0f}, {0.0f, 0.0f}};
  auto a = Ix::make(6, 6), b = Ix::make(6, 6);
  a.poly(tri, 1);
  b.poly(rev, 1);
  EXPECT_EQ(a.px, b.px);
  // Centres with x equal to y lie on the slanted left edge and are in. Column 5, centred at 5.5,
  // lies on the right edge and is out.
  for (std::uint32_t y = 0; y < 6; ++y)
    for (std::uint32_t x = 0; x < 6; ++x) EXPECT_EQ(a.at(x, y) == 1, x >= y && x <= 4) << x << "," << y;
  // Six points, as a bird's wing has.
  auto c = Ix::make(10, 10);
  const Pt hex[] = {{1, 5}, {3, 1}, {7, 1}, {9, 5}, {7, 9}, {3, 9}};
  c.poly(hex, 2);
  EXPECT_EQ(c.at(5, 5), 2);
  EXPECT_EQ(c.at(1, 1), 255);
  EXPECT_EQ(drawn(c), 48);
  // Fewer than three points draw nothing.
  auto d = Ix::make(4, 4);
  const Pt two[] = {{0, 0}, {4, 4}};
  d.poly(two, 1);
  EXPECT_EQ(drawn(d), 0);
}

TEST(SpriteCanvas, RampShade) {
  EXPECT_EQ(ramp_shade(225, 8, 0.6f), 229);  // 225 + round(4.2)
  EXPECT_EQ(ramp_shade(225, 8, 0.5f), 229);  // 3.5 rounds away from zero
  // 153 + round(0.55 * 11 = 6.05) = 159.
  EXPECT_EQ(ramp_shade(153, 12, 0.55f), 159);
  EXPECT_EQ(ramp_shade(177, 8, 0.0f), 177);
}
