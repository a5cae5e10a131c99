#include <gtest/gtest.h>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery_testing.h"

using namespace bk_core::freeset::sprite;
using namespace bk_core::freeset::sprite::testing;

namespace {

Frame flag_frame(std::string_view name, std::uint32_t frame, std::uint32_t frames) {
  Frame f;
  f.name = name;
  f.w = 30, f.h = 60, f.ax = 6.0f, f.ay = 56.0f;
  f.frame = frame, f.frames = frames;
  return f;
}

}  // namespace

// flagpark, 30 x 60, anchor (6, 56), one frame: the pole from 56 up to 3,
// a red cloth 12 long and 15.9 high in 202..207.
TEST(SpriteFlags, WorkedFlag) {
  const Ix ix = draw(flag, flag_frame("flagpark", 0, 1));
  EXPECT_TRUE(only(ix, {{199, 199}, {202, 207}}));
  EXPECT_GT(count(ix, 202, 207), 100);
  EXPECT_EQ(col_run(ix, 6, 199, 199).last, 56);
  EXPECT_EQ(ix.at(6, 19), 199);  // below the cloth
  EXPECT_TRUE(in(ix.at(6, 10), 202, 207));
  const Box b = drawn_box(ix);
  EXPECT_EQ(b.x0, 6);
  EXPECT_EQ(b.x1, 18);  // columns floor(ax) .. ceil(ax + 12)
  EXPECT_EQ(b.y0, 2);
  EXPECT_EQ(b.y1, 56);
  // Words choose the cloth: yellow, white, else red.
  EXPECT_TRUE(only(draw(flag, flag_frame("yflag_wave", 0, 1)), {{199, 199}, {209, 216}}));
  EXPECT_TRUE(only(draw(flag, flag_frame("flagwhite", 0, 1)), {{193, 200}}));
}

TEST(SpriteFlags, WaveAndPop) {
  EXPECT_NE(draw(flag, flag_frame("flagpark_wave", 0, 6)).px, draw(flag, flag_frame("flagpark_wave", 1, 6)).px);
  // A popping flag: at frame 0 only the foot of its pole, at frame 1 of 5
  // a quarter of the pole and a cloth 3 long, at the last frame full size.
  const Ix f0 = draw(flag, flag_frame("popflag", 0, 5));
  EXPECT_EQ(count(f0, 0, 254), 1);
  EXPECT_EQ(f0.at(6, 56), 199);
  const Box b1 = drawn_box(draw(flag, flag_frame("popflag", 1, 5)));
  EXPECT_EQ(b1.x1, 9);
  EXPECT_GE(b1.y0, 41);
  const Box b4 = drawn_box(draw(flag, flag_frame("popflag", 4, 5)));
  EXPECT_EQ(b4.x1, 18);
  EXPECT_LE(b4.y0, 3);
}

TEST(SpriteFlags, TeeMarkers) {
  Frame f;
  f.w = 20, f.h = 24, f.ax = 10.0f, f.ay = 20.0f, f.frames = 5;
  f.name = "redteemarker";
  f.frame = 2;  // radii 2.5 and 1.0, centred 1 above the anchor
  const Ix half = draw(flag, f);
  EXPECT_TRUE(only(half, {{201, 208}}));
  const Box h = drawn_box(half);
  EXPECT_EQ(h.y0, 18);
  EXPECT_EQ(h.y1, 19);
  f.frame = 4;  // radii 2.5 and 2.0, centred 2 above
  const Box full = drawn_box(draw(flag, f));
  EXPECT_EQ(full.y0, 16);
  EXPECT_EQ(full.y1, 19);
  EXPECT_EQ(full.x0, 8);
  EXPECT_EQ(full.x1, 11);
  f.name = "blueteemarker";
  EXPECT_TRUE(only(draw(flag, f), {{217, 224}}));
  f.name = "teemarker";
  EXPECT_TRUE(only(draw(flag, f), {{193, 200}}));
}

// Names with "tv" are houses, whatever the drawer they were sent to.
TEST(SpriteFlags, HandOverToBuilding) {
  Frame f;
  f.w = 60, f.h = 80, f.ax = 30.0f, f.ay = 70.0f, f.angle = 0.4f;
  for (const char* name : {"flagtv", "deserttvl1"}) {
    f.name = name;
    EXPECT_EQ(draw(flag, f).px, draw(building, f).px) << name;
  }
  for (const char* name : {"gazebo", "topiary"}) {
    f.name = name;
    EXPECT_EQ(draw(flowers, f).px, draw(building, f).px) << name;
  }
}

// 40 x 30, anchor (20, 20), theta 0, seed 0: L = 11.93, a red body from x
// 8.07 to 31.93; the front side 205 and the top 206 show, the back side 203
// hides under the top and the ends are edge-on.
TEST(SpriteCars, WorkedCar) {
  Frame f;
  f.name = "sedan";
  f.w = 40, f.h = 30, f.ax = 20.0f, f.ay = 20.0f, f.angle = -kQuarter;
  const Ix ix = draw(car, f);
  EXPECT_TRUE(only(ix, {{189, 189}, {203, 206}, {241, 248}}));
  EXPECT_GT(count(ix, 205, 205), 0);
  EXPECT_GT(count(ix, 206, 206), 0);
  EXPECT_GT(count(ix, 189, 189), 0);
  EXPECT_EQ(count(ix, 203, 203), 0);
  EXPECT_GT(count(ix, 241, 248), 0);  // the front wheels below the body
  const Box b = drawn_box(ix);
  EXPECT_EQ(b.x0, 8);
  EXPECT_EQ(b.x1, 31);
  // Seed low bits pick the colour: 3 is blue.
  f.seed = 3;
  const Ix blue = draw(car, f);
  EXPECT_GT(count(blue, 219, 222), 0);
  EXPECT_EQ(count(blue, 201, 208), 0);
  f.seed = 1;
  EXPECT_GT(count(draw(car, f), 209, 216), 0);
  f.seed = 2;
  EXPECT_GT(count(draw(car, f), 190, 190), 0);  // dark grey: top 185 + 5
}

// 60 x 50, anchor (30, 40), view angle 0: the seat from (7.5, 34.24) to
// (52.5, 37.96), the back up to 29.56, front legs at x 8 and 51 below it.
TEST(SpriteBeds, WorkedBench) {
  struct Case {
    const char* name;
    int seat, back;  // back 255: none
  };
  const Case cases[] = {{"box bench", 230, 229}, {"red bench", 206, 205}, {"iron bench", 190, 189},
                        {"backless bench", 230, 255}, {"swing", 230, 229}};
  for (const Case& c : cases) {
    Frame f;
    f.name = c.name;
    f.w = 60, f.h = 50, f.ax = 30.0f, f.ay = 40.0f;
    const Ix ix = draw(flowers, f);
    EXPECT_EQ(ix.at(30, 36), c.seat) << c.name;
    EXPECT_EQ(ix.at(30, 31), c.back) << c.name;
    EXPECT_EQ(ix.at(30, 29), 255) << c.name;
    for (std::uint32_t x : {8u, 51u}) {
      const Stretch leg = col_run(ix, x, 187, 187);
      EXPECT_EQ(leg.first, 38) << c.name << " " << x;
      EXPECT_EQ(leg.last, 41) << c.name << " " << x;
    }
  }
}

// 60 x 50, anchor (30, 40): rx = 27, ry = 15.066; a growing bed keeps its
// earlier blossoms in place and adds new ones.
TEST(SpriteBeds, WorkedBed) {
  Frame f;
  f.name = "bed";
  f.w = 60, f.h = 50, f.ax = 30.0f, f.ay = 40.0f, f.seed = 0x1234567u;
  const Ix one = draw(flowers, f);
  const Stretch row = row_run(one, 40, 0, 254);
  EXPECT_EQ(row.first, 3);
  EXPECT_EQ(row.last, 56);
  EXPECT_GT(count(one, 193, 224), 100);
  f.frames = 10;
  f.frame = 0;
  const Ix empty = draw(flowers, f);
  EXPECT_TRUE(only(empty, {{97, 112}}));
  f.frame = 9;
  EXPECT_EQ(draw(flowers, f).px, one.px);
  f.frame = 3;
  const Ix part = draw(flowers, f);
  int grown = 0;
  for (std::size_t i = 0; i < part.px.size(); ++i) {
    if (part.px[i] == one.px[i]) continue;
    ++grown;
    EXPECT_TRUE(in(one.px[i], 193, 224)) << i;
  }
  EXPECT_GT(grown, 0);
  EXPECT_GT(count(part, 193, 224), 0);
  // A walled bed gets a stone rim below its centre line.
  f.name = "walledbed";
  f.frames = 1, f.frame = 0;
  const Ix walled = draw(flowers, f);
  EXPECT_GT(count(walled, 153, 164), 0);
  for (std::uint32_t y = 0; y < 40; ++y) EXPECT_EQ(row_run(walled, y, 153, 164).first, -1) << y;
}

// An anchor far outside a small frame asks for a huge number of blossoms;
// the count stops at the frame's pixel count.
TEST(SpriteBeds, FarAnchorStaysBounded) {
  Frame f;
  f.name = "bed";
  f.w = 20, f.h = 20, f.ax = 1e6f, f.ay = 10.0f;
  EXPECT_EQ(draw(flowers, f).px.size(), 400u);
  for (auto* d : {flag, car, flowers}) {
    for (std::uint32_t w : {0u, 1u}) {
      f.w = w, f.h = w, f.ax = -3e9f, f.ay = 1e9f, f.frames = 8, f.frame = 7;
      EXPECT_EQ(draw(d, f).px.size(), std::size_t{w} * w);
    }
  }
}
