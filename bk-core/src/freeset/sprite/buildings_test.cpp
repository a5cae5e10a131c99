#include <gtest/gtest.h>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery_testing.h"

using namespace bk_core::freeset::sprite;
using namespace bk_core::freeset::sprite::testing;

namespace {

// 60 x 80, anchor (30, 70), seen straight on (theta 0): L = 11.93,
// Hmax = 70.18, Hw = 43.51.
Frame house(std::string_view name) {
  Frame f;
  f.name = name;
  f.w = 60, f.h = 80, f.ax = 30.0f, f.ay = 70.0f, f.angle = -kQuarter;
  return f;
}

}  // namespace

TEST(SpriteBuildings, WorkedHouse) {
  const Ix ix = draw(building, house("house"));
  // Front wall in 131 between its windows; ground-floor window 1 (nearer c3,
  // left on the picture) is the door in 228, window 0 a pane in 189.
  EXPECT_EQ(ix.at(30, 70), 131);
  EXPECT_EQ(ix.at(24, 75), 228);
  EXPECT_EQ(ix.at(36, 71), 189);
  // Three floors of two windows: z centres (k + 0.35) * Hw/3 + 2.5.
  for (int k = 1; k < 3; ++k) {
    const float z = (static_cast<float>(k) + 0.35f) * 43.51f / 3.0f + 2.5f;
    const auto y = static_cast<std::uint32_t>(77.39f - 0.78f * z);
    EXPECT_EQ(ix.at(24, y), 189) << k;
    EXPECT_EQ(ix.at(36, y), 189) << k;
  }
  // No fourth floor: above the third floor's windows the wall is plain.
  EXPECT_EQ(ix.at(24, 46), 131);
  // Roof faces: left 149, right 142, front 145; the back face is hidden.
  EXPECT_EQ(ix.at(18, 35), 149);
  EXPECT_EQ(ix.at(41, 35), 142);
  EXPECT_EQ(ix.at(30, 30), 145);
  // The ridge runs from (24.63, 15.26) to (35.37, 15.26): nothing above it.
  const Box b = drawn_box(ix);
  EXPECT_EQ(b.y0, 15);
  EXPECT_TRUE(in(ix.at(25, 16), 137, 152));
  EXPECT_TRUE(in(ix.at(34, 16), 137, 152));
  EXPECT_EQ(ix.at(22, 16), 255);
  EXPECT_EQ(ix.at(37, 16), 255);
  // The front wall stands 0.62 L below the anchor, on y 77.39.
  EXPECT_EQ(b.y1, 76);
}

TEST(SpriteBuildings, RoofAndExtrasByName) {
  struct Case {
    const char* name;
    bool hip, flat, pool, court, jetty;
    int tower;  // panel index, 0 for none
  };
  const Case cases[] = {
      {"deserttentl1", true, false, false, false, false, 0},
      {"tennis", false, true, false, true, false, 0},
      {"swimpool", false, true, true, false, false, 0},
      {"desertspal1", false, true, true, false, false, 0},
      {"airport", false, true, false, false, false, 0},
      {"desertmartl1", true, false, false, false, false, 0},
      {"marina", true, false, false, false, true, 0},
      {"castle", true, false, false, false, false, 130},
      {"hotel", true, false, false, false, false, 160},
      {"clubhouse", true, false, false, false, false, 160},
      {"obelisk", true, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    Frame f = house(c.name);
    f.angle = 0.3f;  // a turned view shows two walls and two roof faces
    const Ix ix = draw(building, f);
    EXPECT_EQ(count(ix, 137, 152) > 0, c.hip) << c.name;
    EXPECT_EQ(count(ix, 161, 161) > 0, c.flat) << c.name;
    EXPECT_EQ(count(ix, 173, 173) > 0, c.pool) << c.name;
    EXPECT_EQ(count(ix, 200, 200) > 0, c.court) << c.name;
    EXPECT_EQ(count(ix, 229, 229) > 0, c.jetty) << c.name;
    EXPECT_EQ(count(ix, 143, 143) > 0, c.tower != 0) << c.name;  // the spire
    if (c.tower) {
      EXPECT_GT(count(ix, c.tower, c.tower), 0) << c.name;
    }
  }
}

// A castle's roof takes a quarter of the height instead of 0.38: its walls
// stand taller on the same frame.
TEST(SpriteBuildings, CastleWallsAreTaller) {
  const Ix castle = draw(building, house("castle"));
  const Ix barn = draw(building, house("barn"));
  EXPECT_LT(col_run(castle, 30, 121, 136).first, col_run(barn, 30, 121, 136).first);
}

TEST(SpriteBuildings, DegenerateFramesAreSafe) {
  for (std::uint32_t w : {0u, 1u, 2u}) {
    Frame f = house("hotel");
    f.w = w, f.h = w, f.ax = -5.0f, f.ay = 1e30f;
    EXPECT_EQ(draw(building, f).px.size(), std::size_t{w} * w);
  }
}

// 40 x 60, anchor (18, 50): Hl = 48, R = 18.
TEST(SpriteLandmarks, WorkedTowerAndStatue) {
  Frame f;
  f.w = 40, f.h = 60, f.ax = 18.0f, f.ay = 50.0f;
  f.name = "watertower";
  const Ix tower = draw(landmark, f);
  // The body narrows from 9.36..26.64 at the base to 14.54..21.46 at y 2.
  const Stretch r40 = row_run(tower, 40, 198, 198);
  EXPECT_EQ(r40.first, 10);
  EXPECT_EQ(r40.last, 25);
  EXPECT_GT(count(tower, 205, 205), 0);  // stripes
  EXPECT_GT(count(tower, 209, 216), 0);  // the lamp on top
  f.name = "radiomast";
  const Ix radio = draw(landmark, f);
  EXPECT_EQ(count(radio, 198, 198), 0);
  EXPECT_GT(count(radio, 157, 160), 0);
  // A statue's head: centre y 8.72, radius 4.32, gold on a stone plinth.
  f.name = "obelisk";
  const Ix statue = draw(landmark, f);
  EXPECT_EQ(col_run(statue, 18, 233, 240).first, 4);
  EXPECT_GT(count(statue, 159, 159), 0);
  EXPECT_GT(count(statue, 162, 162), 0);
  f.name = "buddha";
  EXPECT_EQ(count(draw(landmark, f), 233, 240), 0);
}

TEST(SpriteLandmarks, GroupsByName) {
  struct Case {
    const char* name;
    int lo, hi;  // a ramp that must appear
    int no_lo, no_hi;  // and one that must not
  };
  const Case cases[] = {
      {"rockpond", 165, 176, 233, 240},   {"stonehenge", 153, 164, 165, 176}, {"skullrock", 193, 200, 153, 164},
      {"goldrock", 233, 240, 153, 164},   {"tarpit", 185, 192, 165, 176},     {"hotairballoon", 201, 208, 153, 164},
      {"blimp", 153, 164, 201, 208},      {"copter", 187, 187, 153, 164},     {"pyramid", 212, 214, 180, 182},
      {"volcano", 180, 182, 212, 214},    {"sailboat", 199, 199, 214, 214},   {"rainbowsail", 214, 214, 250, 250},
      {"wildflowers", 97, 112, 121, 136}, {"pagoda", 121, 136, 97, 112},
  };
  for (const Case& c : cases) {
    Frame f;
    f.w = 40, f.h = 60, f.ax = 18.0f, f.ay = 50.0f, f.angle = 0.3f;
    f.name = c.name;
    const Ix ix = draw(landmark, f);
    EXPECT_GT(count(ix, c.lo, c.hi), 0) << c.name;
    EXPECT_EQ(count(ix, c.no_lo, c.no_hi), 0) << c.name;
  }
}

TEST(SpriteLandmarks, BoatBobsAndMillTurns) {
  Frame f;
  f.w = 40, f.h = 60, f.ax = 18.0f, f.ay = 50.0f, f.frames = 4;
  f.name = "sailboat";
  const Ix still = draw(landmark, f);
  f.frame = 1;
  const Ix moved = draw(landmark, f);
  // The mast (229) stands at x0 = ax + 2 sin(2 pi frame / frames).
  EXPECT_EQ(row_run(still, 30, 229, 229).first, 18);
  EXPECT_EQ(row_run(moved, 30, 229, 229).first, 20);
  f.frames = 1, f.frame = 0;
  EXPECT_EQ(draw(landmark, f).px, still.px);
  // A windmill's vanes turn a quarter over the animation: frame 0 and a
  // quarter turn later look alike.
  f.name = "windmill";
  f.frames = 4;
  const Ix m0 = draw(landmark, f);
  f.frame = 1;
  EXPECT_NE(draw(landmark, f).px, m0.px);
  f.frames = 1, f.frame = 0;
  EXPECT_EQ(draw(landmark, f).px, m0.px);
}
