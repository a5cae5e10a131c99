#include <gtest/gtest.h>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery_testing.h"

using namespace bk_core::freeset::sprite;
using namespace bk_core::freeset::sprite::testing;

namespace {

Frame pool(std::string_view name, std::string_view path, std::uint32_t frame, std::uint32_t frames) {
  Frame f;
  f.name = name;
  f.path = path;
  f.w = 64, f.h = 40, f.ax = 32.0f, f.ay = 20.0f;
  f.frame = frame, f.frames = frames, f.seed = 0xC0FFEEu;
  return f;
}

}  // namespace

TEST(SpriteWater, OverlaysStayBlank) {
  for (const char* name : {"cartl1_anim", "statusparka", "elevator", "wheel", "lites"}) {
    EXPECT_EQ(count(draw(water_fx, pool(name, "flics/bldgs/park/x.flc", 1, 4)), 0, 254), 0) << name;
  }
}

// f0 = 0.7 * 32 = 22.4. At frame 0 of 8 the first ring has radius 0 and is
// skipped; the second (phase 0.5) has radius 11.2. A quarter later the
// first is still too small (5.6 < 0.3 f0) and the second has grown to 16.8.
TEST(SpriteWater, RippleRings) {
  const Ix a = draw(water_fx, pool("rippleparka", "flics/water/rippleparka.flc", 0, 8));
  EXPECT_TRUE(only(a, {{173, 173}}));
  const Box ba = drawn_box(a);
  EXPECT_EQ(ba.x0, 20);
  EXPECT_EQ(ba.x1, 43);
  const Box bb = drawn_box(draw(water_fx, pool("rippleparka", "flics/water/rippleparka.flc", 2, 8)));
  EXPECT_EQ(bb.x0, 14);
  EXPECT_EQ(bb.x1, 49);
  // A one-frame ring is the phase-0.5 ring of frame 0.
  EXPECT_EQ(draw(water_fx, pool("reflectparka", "flics/water/r.flc", 0, 1)).px, a.px);
}

TEST(SpriteWater, JetsAndSprayPools) {
  // Jets pulse with |sin 2 pi t|: longest a quarter into the animation.
  const Box low = drawn_box(draw(water_fx, pool("fountainparka", "flics/water/f.flc", 0, 4)));
  const Box high = drawn_box(draw(water_fx, pool("fountainparka", "flics/water/f.flc", 1, 4)));
  EXPECT_LT(high.y0, low.y0);
  EXPECT_EQ(low.y1, high.y1);
  for (const char* name : {"fountainparka", "splashparka"})
    EXPECT_TRUE(only(draw(water_fx, pool(name, "flics/water/x.flc", 1, 4)), {{165, 176}})) << name;
  // "spray" outside the water folder draws jets; inside it, a foaming pool.
  EXPECT_TRUE(only(draw(water_fx, pool("sprayparka", "flics/scenic/sprayparka.flc", 1, 4)), {{165, 176}}));
  const Ix spray = draw(water_fx, pool("sprayparka", "flics/water/sprayparka.flc", 1, 4));
  EXPECT_TRUE(only(spray, {{174, 174}, {199, 199}}));
  EXPECT_GT(count(spray, 174, 174), 0);
  EXPECT_GT(count(spray, 199, 199), 0);
  // The foam flickers from frame to frame.
  EXPECT_NE(draw(water_fx, pool("sprayparka", "flics/water/sprayparka.flc", 2, 4)).px, spray.px);
}

TEST(SpriteWater, Pieces) {
  // A rock: two stone balls, the same in every frame of a view.
  const Ix rock = draw(water_piece, pool("uwdesrocka", "flics/water/uwdesrocka.flc", 0, 5));
  EXPECT_TRUE(only(rock, {{153, 164}}));
  EXPECT_EQ(draw(water_piece, pool("uwdesrocka", "flics/water/uwdesrocka.flc", 3, 5)).px, rock.px);
  // R never drops below 3: at the left edge the rock still has radius 1.95.
  Frame edge = pool("uwdesrocka", "flics/water/uwdesrocka.flc", 0, 1);
  edge.ax = 0.0f;
  const Box b = drawn_box(draw(water_piece, edge));
  EXPECT_EQ(b.x0, 0);
  EXPECT_EQ(b.x1, 1);
  // Sand: rim 180, shells 199 and grains 209..216.
  const Ix sand = draw(water_piece, pool("uwdessandb", "flics/water/uwdessandb.flc", 0, 1));
  EXPECT_TRUE(only(sand, {{180, 180}, {199, 199}, {209, 216}}));
  EXPECT_GT(count(sand, 180, 180), 0);
  EXPECT_GT(count(sand, 209, 216), 0);
  // Coral: clusters in the red, blue and yellow accents.
  for (std::uint32_t seed : {0u, 1u, 2u}) {
    Frame f = pool("uwtropcorala", "flics/water/uwtropcorala.flc", 0, 1);
    f.seed = seed;
    const Ix coral = draw(water_piece, f);
    EXPECT_TRUE(only(coral, {{201, 224}})) << seed;
    EXPECT_GT(count(coral, 201, 224), 0) << seed;
  }
  // The seed is varied per view: another view, another piece.
  Frame v = pool("uwtropcorala", "flics/water/uwtropcorala.flc", 0, 1);
  v.views = 4;
  const Ix v0 = draw(water_piece, v);
  v.view = 1;
  EXPECT_NE(draw(water_piece, v).px, v0.px);
}

TEST(SpriteWater, Waterfalls) {
  // A tall fall in a frame 10 high has no room for water, but keeps its
  // rocks and bushes.
  Frame f = pool("deswaterfalltalla", "flics/water/x.flc", 0, 4);
  f.w = 40, f.h = 10, f.ax = 20.0f, f.ay = 8.0f;
  const Ix flat = draw(waterfall, f);
  EXPECT_EQ(count(flat, 165, 176), 0);
  EXPECT_EQ(count(flat, 193, 200), 0);
  EXPECT_GT(count(flat, 153, 164), 0);
  EXPECT_GT(count(flat, 97, 112), 0);
  f.h = 60, f.ay = 50.0f;
  const Ix tall = draw(waterfall, f);
  EXPECT_GT(count(tall, 165, 176), 50);
  EXPECT_TRUE(only(tall, {{97, 112}, {153, 176}, {193, 200}}));
  const Stretch water = col_run(tall, 20, 165, 200);
  EXPECT_EQ(water.last, 52);  // rows 8 .. ceil(ay + 2)

  // Short falls: views 0 and 2 slope one way, 1 and 3 the other; 4..7 repeat 0..3.
  const auto mean_row = [](const Ix& ix, std::uint32_t x0, std::uint32_t x1) {
    float s = 0.0f;
    int n = 0;
    for (std::uint32_t y = 0; y < ix.h; ++y)
      for (std::uint32_t x = x0; x < x1; ++x)
        if (ix.at(x, y) != 255) s += static_cast<float>(y), ++n;
    return n ? s / static_cast<float>(n) : -1.0f;
  };
  Frame s = pool("deswaterfallshorta", "flics/water/x.flc", 0, 7);
  s.w = 128, s.h = 72, s.ax = 62.0f, s.ay = 40.0f, s.views = 8, s.eight = true;
  for (std::uint32_t view = 0; view < 4; ++view) {
    s.view = view;
    const Ix ix = draw(waterfall, s);
    const float left = mean_row(ix, 10, 40), right = mean_row(ix, 88, 118);
    EXPECT_GT(left, 0.0f) << view;
    if (view % 2 == 0)
      EXPECT_LT(left, right) << view;
    else
      EXPECT_GT(left, right) << view;
    s.view = view + 4;
    EXPECT_EQ(draw(waterfall, s).px, ix.px) << view;
  }
}

TEST(SpriteWater, DegenerateFramesAreSafe) {
  for (auto* d : {water_fx, water_piece, waterfall}) {
    for (const char* name : {"ripple", "spray", "fountain", "uwsand", "uwcoral", "uwrock", "tallwaterfall", "waterfall"}) {
      for (std::uint32_t w : {0u, 1u, 9u}) {
        Frame f = pool(name, "flics/water/x.flc", 3, 4);
        f.w = w, f.h = w, f.ax = -7e9f, f.ay = 5e9f;
        EXPECT_EQ(draw(d, f).px.size(), std::size_t{w} * w);
      }
    }
  }
}
