#include <gtest/gtest.h>

#include <set>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery_testing.h"

using namespace bk_core::freeset::sprite;
using namespace bk_core::freeset::sprite::testing;

namespace {

std::set<int> used(const Ix& ix) {
  std::set<int> s;
  for (auto p : ix.px)
    if (p != 255) s.insert(p);
  return s;
}

}  // namespace

// 40 x 30, anchor (20, 24), theta 0: L = 7.16, the panel from x 12.84 to
// 27.16 between y 24 and 14.64 in 229, its top edge in 231.
TEST(SpriteStructures, WorkedFence) {
  Frame f;
  f.name = "fence";
  f.w = 40, f.h = 30, f.ax = 20.0f, f.ay = 24.0f, f.angle = -kQuarter;
  const Ix ix = draw(wall, f);
  EXPECT_EQ(used(ix), (std::set<int>{229, 231}));
  const Stretch mid = row_run(ix, 20, 229, 229);
  EXPECT_EQ(mid.first, 13);
  EXPECT_EQ(mid.last, 26);
  const Stretch col = col_run(ix, 20, 229, 229);
  EXPECT_EQ(col.first, 15);
  EXPECT_EQ(col.last, 23);
  const Stretch edge = row_run(ix, 14, 231, 231);
  EXPECT_EQ(edge.first, 12);
  EXPECT_EQ(edge.last, 27);
}

// The same frame at view angle 0 (theta pi/4): a slanted stone panel
// (14.94, 20.86), (25.06, 27.14), (25.06, 17.78), (14.94, 11.5) in 159.
TEST(SpriteStructures, WorkedRockWall) {
  Frame f;
  f.name = "rockwall";
  f.w = 40, f.h = 30, f.ax = 20.0f, f.ay = 24.0f, f.angle = 0.0f;
  const Ix ix = draw(wall, f);
  EXPECT_EQ(used(ix), (std::set<int>{159, 163}));
  EXPECT_EQ(ix.at(20, 19), 159);
  EXPECT_EQ(ix.at(15, 13), 159);
  EXPECT_EQ(ix.at(20, 12), 255);
  EXPECT_EQ(ix.at(24, 26), 159);
  EXPECT_EQ(ix.at(15, 22), 255);
  const Box b = drawn_box(ix);
  EXPECT_EQ(b.x0, 14);
  EXPECT_EQ(b.x1, 25);
}

TEST(SpriteStructures, WorkedSlabs) {
  struct Case {
    const char* name;
    float angle;
    std::set<int> indices;
  };
  // plat at theta 0: the back side (227) hides behind the raised top, the
  // side walls are edge-on; turned, its front sides show 228 and 229.
  const Case cases[] = {
      {"plat", -kQuarter, {229, 231}},
      {"plat", 0.0f, {228, 229, 231}},
      {"dirt", -kQuarter, {181, 183}},
      {"cartbase", -kQuarter, {160, 162}},
      {"dirtplat", -kQuarter, {181, 183}},
  };
  for (const Case& c : cases) {
    Frame f;
    f.name = c.name;
    f.w = 40, f.h = 30, f.ax = 20.0f, f.ay = 20.0f, f.angle = c.angle;
    EXPECT_EQ(used(draw(slab, f)), c.indices) << c.name << " " << c.angle;
  }
  // The top of a platform is raised by 2.34: the back outline on y 12.6 - 2.34.
  Frame f;
  f.w = 40, f.h = 30, f.ax = 20.0f, f.ay = 20.0f, f.angle = -kQuarter;
  f.name = "plat";
  const Ix plat = draw(slab, f);
  EXPECT_EQ(col_run(plat, 20, 0, 254).first, 10);
  EXPECT_EQ(col_run(plat, 20, 0, 254).last, 26);  // the front side down to 27.4
  f.name = "dirt";
  const Ix dirt = draw(slab, f);
  EXPECT_EQ(col_run(dirt, 20, 0, 254).first, 12);
  EXPECT_EQ(col_run(dirt, 20, 0, 254).last, 27);  // the front outline on 27.4
}

// 80 x 60, anchor (40, 40).
TEST(SpriteStructures, WorkedBridges) {
  Frame f;
  f.w = 80, f.h = 60, f.ax = 40.0f, f.ay = 40.0f, f.angle = -kQuarter;
  f.name = "rockbridge";
  const Ix rock = draw(bridge, f);  // one stone ball at (40, 35.2), radii 24 and 13.2
  const Stretch row = row_run(rock, 35, 153, 164);
  EXPECT_EQ(row.first, 16);
  EXPECT_EQ(row.last, 63);
  const Stretch col = col_run(rock, 40, 153, 164);
  EXPECT_EQ(col.first, 22);
  EXPECT_EQ(col.last, 47);
  EXPECT_EQ(count(rock, 0, 254), count(rock, 153, 164));

  f.name = "parkbridge";  // deck x 16.15..63.85, y 30.27..45.05 in 229
  const Ix wood = draw(bridge, f);
  EXPECT_EQ(used(wood), (std::set<int>{228, 229, 230, 231}));
  const Box b = drawn_box(wood);
  EXPECT_EQ(b.x0, 16);
  EXPECT_EQ(b.x1, 63);
  EXPECT_EQ(wood.at(40, 27), 231);  // the rails 3 higher than the deck: y 27.93 and 42.71
  EXPECT_EQ(wood.at(40, 42), 231);
  EXPECT_EQ(wood.at(30, 40), 229);

  f.name = "desbridge";
  EXPECT_EQ(used(draw(bridge, f)), (std::set<int>{180, 181, 182, 183}));
  f.name = "linksbridge";
  EXPECT_EQ(used(draw(bridge, f)), (std::set<int>{157, 160, 161, 162}));
}

// 20 x 30, anchor (10, 27): post from y 27 to 13.8, board (1, 3) to (19, 15).
TEST(SpriteStructures, WorkedSign) {
  Frame f;
  f.name = "sign";
  f.w = 20, f.h = 30, f.ax = 10.0f, f.ay = 27.0f;
  const Ix ix = draw(sign, f);
  const Stretch top = row_run(ix, 3, 205, 205);
  EXPECT_EQ(top.first, 1);
  EXPECT_EQ(top.last, 19);
  EXPECT_EQ(row_run(ix, 15, 205, 205).first, 1);
  const Stretch board = row_run(ix, 9, 199, 199);
  EXPECT_EQ(board.first, 1);
  EXPECT_EQ(board.last, 18);
  const Stretch post = col_run(ix, 10, 225, 232);
  EXPECT_EQ(post.first, 16);
  EXPECT_EQ(post.last, 27);
  EXPECT_EQ(drawn_box(ix).y0, 3);
}

TEST(SpriteStructures, DegenerateFramesAreSafe) {
  for (auto* d : {bridge, wall, slab, sign}) {
    for (std::uint32_t w : {0u, 1u, 5u}) {
      Frame f;
      f.name = "plat rock";
      f.w = w, f.h = w, f.ax = -1e20f, f.ay = 3e9f;
      EXPECT_EQ(draw(d, f).px.size(), std::size_t{w} * w);
    }
  }
}
