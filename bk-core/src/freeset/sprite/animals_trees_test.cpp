#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery_testing.h"

using namespace bk_core::freeset::sprite;
using namespace bk_core::freeset::sprite::testing;

namespace {

Frame crane(std::string_view name, std::uint32_t frame, std::uint32_t frames) {
  Frame f;
  f.name = name;
  f.w = 36, f.h = 32, f.ax = 13.0f, f.ay = 24.0f;
  f.views = 8, f.eight = true, f.view = 0;
  f.frame = frame, f.frames = frames;
  return f;
}

}  // namespace

// Size 18, hip 11.16 up: the body ball sits at (13, 15.2952) with radii 5.04
// and 3.6, and the feet stand on the anchor row.
TEST(SpriteAnimals, CraneBodyAndFeet) {
  const Ix ix = draw(animal, crane("crane_walk", 0, 11));
  const Stretch row = row_run(ix, 15, 153, 164);
  EXPECT_EQ(row.first, 8);
  EXPECT_EQ(row.last, 17);
  EXPECT_EQ(col_run(ix, 13, 153, 164).last, 18);  // the ball's lowest row
  const Stretch legs = col_run(ix, 13, 185, 192);
  EXPECT_EQ(legs.last, 24);
  EXPECT_EQ(ix.at(13, 15) >= 153 && ix.at(13, 15) <= 164, true);
}

// Moving birds swing their legs; a still one keeps them.
TEST(SpriteAnimals, LegsSwingOnlyWhenMoving) {
  EXPECT_NE(draw(animal, crane("crane_walk", 0, 4)).px, draw(animal, crane("crane_walk", 1, 4)).px);
  EXPECT_EQ(draw(animal, crane("crane_sq", 0, 4)).px, draw(animal, crane("crane_sq", 1, 4)).px);
  // Bending down moves the head to 0.186 Z above the ground, below the body's top.
  const Ix up = draw(animal, crane("crane_walk", 0, 1));
  const Ix down = draw(animal, crane("crane_drinkdown", 0, 1));
  EXPECT_LT(drawn_box(up).y0, drawn_box(down).y0);
}

TEST(SpriteAnimals, WalkingBirdRamps) {
  struct Case {
    const char* name;
    int body_lo, body_hi, leg_lo, leg_hi, head_lo, head_hi;
  };
  const Case cases[] = {
      {"crane_walk", 153, 164, 185, 192, 153, 164},   {"flamingo_walk", 201, 208, 185, 192, 201, 208},
      {"duck_walk", 113, 120, 209, 216, 97, 112},     {"grouse_walk", 113, 120, 185, 192, 113, 120},
      {"rr_walk", 177, 184, 185, 192, 177, 184},
  };
  for (const Case& c : cases) {
    const Ix ix = draw(animal, crane(c.name, 1, 4));
    EXPECT_GT(count(ix, c.body_lo, c.body_hi), 10) << c.name;
    EXPECT_GT(count(ix, c.leg_lo, c.leg_hi), 0) << c.name;
    EXPECT_GT(count(ix, c.head_lo, c.head_hi), 0) << c.name;
    EXPECT_GT(count(ix, 213, 213), 0) << c.name;  // the beak
  }
  // Duck and grouse stand lower: hip 0.37 Z instead of 0.62 Z.
  const Ix duck = draw(animal, crane("duck_walk", 0, 1));
  const Ix crane_ = draw(animal, crane("crane_walk", 0, 1));
  EXPECT_GT(col_run(duck, 13, 113, 120).last, col_run(crane_, 13, 153, 164).last);
}

// Wings: first filled with W0 + 3 and the second with W0 + 4; the pelican's
// edges are 187, the others' W0 + e.
TEST(SpriteAnimals, PerchedBirdWings) {
  struct Case {
    const char* name;
    int first, second, tail;
  };
  const Case cases[] = {{"eagle_fidget", 116, 117, 198},
                        {"eagle_sq", 116, 117, 198},
                        {"vulture_sq", 188, 189, 190},
                        {"hawk_sq", 116, 117, 230},
                        {"pelican_sq", 196, 197, 198}};
  for (const Case& c : cases) {
    for (std::uint32_t fr = 0; fr < 4; ++fr) {
      Frame f = crane(c.name, fr, 4);
      f.w = 54, f.h = 38, f.ax = 26.0f, f.ay = 32.0f;
      const Ix ix = draw(animal, f);
      EXPECT_GT(count(ix, c.first, c.first), 0) << c.name << " " << fr;
      EXPECT_GT(count(ix, c.second, c.second), 0) << c.name << " " << fr;
      EXPECT_GT(count(ix, c.tail, c.tail), 0) << c.name << " " << fr;
    }
  }
  Frame p = crane("pelican_sq", 0, 4);
  p.w = 54, p.h = 38, p.ax = 26.0f, p.ay = 32.0f;
  EXPECT_GT(count(draw(animal, p), 187, 187), 0);
}

TEST(SpriteAnimals, KindsByName) {
  Frame f = crane("", 0, 1);
  // An elk gets antlers in 119; a sheep's legs and head are dark grey, body white.
  f.name = "elk_run";
  EXPECT_GT(count(draw(animal, f), 119, 119), 0);
  f.name = "sheep_walk";
  const Ix sheep = draw(animal, f);
  EXPECT_GT(count(sheep, 193, 200), 20);
  EXPECT_GT(count(sheep, 185, 192), 0);
  // Anything else is a sand-coloured four-legged animal without antlers.
  f.name = "yak_walk";
  const Ix yak = draw(animal, f);
  EXPECT_EQ(count(yak, 119, 119), 0);
  EXPECT_EQ(count(yak, 0, 254), count(yak, 177, 184));
  // The snake has no legs: nothing below its body line reaches the ground.
  f.name = "snake_fidget";
  const Ix snake = draw(animal, f);
  EXPECT_EQ(count(snake, 0, 254), count(snake, 97, 112));
  f.name = "gila_walk";
  EXPECT_EQ(count(draw(animal, f), 0, 254), count(draw(animal, f), 201, 208));
  // A burrower's mound is sand and its head bark.
  f.name = "ghog_popup";
  const Ix ghog = draw(animal, f);
  EXPECT_GT(count(ghog, 177, 184), 0);
  EXPECT_GT(count(ghog, 113, 120), 0);
}

// ghog_popup: head 0.78 * 2 up with ry 0.9 at p = 0, 0.78 * 5 up with ry 3 at p = 0.5.
TEST(SpriteAnimals, BurrowerRises) {
  Frame f = crane("ghog_popup", 0, 4);
  f.ay = 24.0f;
  const Ix low = draw(animal, f);
  f.frame = 2;
  const Ix high = draw(animal, f);
  EXPECT_EQ(col_run(low, 13, 113, 120).first, 22);   // top 24 - 1.56 - 0.9 = 21.54
  EXPECT_EQ(col_run(high, 13, 113, 120).first, 17);  // 24 - 3.9 - 3 = 17.1
  f.name = "ghog_dighole";
  const Ix a = draw(animal, f);
  f.frame = 0;
  EXPECT_EQ(a.px, draw(animal, f).px);
}

// treepalmmed: w 61, anchor (19, 59), 13 frames; frame 0 has H = 11.4 and its
// top at (20.368, 49.652), frame 12 the full height 57.
TEST(SpriteTrees, PalmGrows) {
  Frame f;
  f.name = "treepalmmed";
  f.w = 61, f.h = 61, f.ax = 19.0f, f.ay = 59.0f, f.frames = 13;
  const Ix small = draw(tree, f);
  EXPECT_TRUE(in(small.at(20, 50), 113, 120));  // the heart below the top
  EXPECT_GT(drawn_box(small).y0, 40);
  f.frame = 12;
  const Ix full = draw(tree, f);
  EXPECT_TRUE(in(full.at(25, 13), 113, 120));  // top (25.84, 12.26), heart 1 lower
  EXPECT_LT(drawn_box(full).y0, 10);
  EXPECT_GT(count(full, 0, 254), 3 * count(small, 0, 254));
}

TEST(SpriteTrees, SwayAndStill) {
  Frame f;
  f.name = "treeoak";
  f.w = 40, f.h = 60, f.ax = 20.0f, f.ay = 58.0f, f.frames = 4;
  f.frame = 0;
  const Ix a = draw(tree, f);
  f.frame = 1;
  const Ix b = draw(tree, f);
  EXPECT_NE(a.px, b.px);                               // sways by 0.8 at frame 1 of 4
  EXPECT_EQ(drawn_box(a).y1, drawn_box(b).y1);         // but does not grow
  f.frames = 1, f.frame = 0;
  EXPECT_EQ(draw(tree, f).px, a.px);                   // one frame: full size, no sway
}

// Same seed and frame: names of one kind give the same picture.
TEST(SpriteTrees, KindsByName) {
  const auto pic = [](std::string_view name) {
    Frame f;
    f.name = name;
    f.w = 40, f.h = 60, f.ax = 20.0f, f.ay = 58.0f, f.seed = 1234;
    return draw(tree, f).px;
  };
  EXPECT_EQ(pic("tallpalm_med"), pic("drac_med"));
  EXPECT_NE(pic("tallpalm_med"), pic("cerc_med"));
  EXPECT_EQ(pic("cerc_med"), pic("japanesetree"));
  EXPECT_EQ(pic("cerc_med"), pic("aspen"));
  EXPECT_EQ(pic("treepinefirmed"), pic("blackpine"));
  EXPECT_EQ(pic("treepinefirmed"), pic("scotspine_med"));
  EXPECT_NE(pic("treepinefirmed"), pic("cypress"));
  EXPECT_NE(pic("willowtree"), pic("aspen"));
  EXPECT_NE(pic("cactusgroupa"), pic("joshuatree_md"));
  EXPECT_NE(pic("cactusgroupa"), pic("aspen"));

  Frame f;
  f.w = 40, f.h = 60, f.ax = 20.0f, f.ay = 58.0f;
  for (const char* name : {"dogwood", "plum", "japanesemaple", "aspen"}) {
    f.name = name;
    const Ix ix = draw(tree, f);
    const bool dog = std::string(name) == "dogwood";
    const bool red = !dog && std::string(name) != "aspen";
    EXPECT_EQ(count(ix, 193, 200) > 0, dog) << name;
    EXPECT_EQ(count(ix, 201, 208) > 0, red) << name;
  }
  // A cypress is half as wide as a pine of the same size.
  f.name = "pine";
  const Box pine = drawn_box(draw(tree, f));
  f.name = "cypress";
  const Box cyp = drawn_box(draw(tree, f));
  EXPECT_LT(cyp.x1 - cyp.x0, (pine.x1 - pine.x0) * 2 / 3);
  // The joshua variant is bark with foliage balls; the plain cactus is foliage only.
  f.name = "cactusgroupa";
  const Ix cactus = draw(tree, f);
  EXPECT_EQ(count(cactus, 0, 254), count(cactus, 97, 112));
  f.name = "joshuatree_md";
  const Ix joshua = draw(tree, f);
  EXPECT_GT(count(joshua, 113, 120), 0);
  EXPECT_GT(count(joshua, 97, 112), 0);
}

TEST(SpriteTrees, TinyAndEmptyFramesAreSafe) {
  for (const char* name : {"treeoak", "pine", "palm", "cactus", "willow", "plum"}) {
    for (std::uint32_t w : {0u, 1u, 3u}) {
      Frame f;
      f.name = name;
      f.w = w, f.h = w, f.ax = 1e9f, f.ay = -1e9f, f.frames = 9, f.frame = 8;
      const Ix ix = draw(tree, f);
      EXPECT_EQ(ix.px.size(), std::size_t{w} * w);
    }
  }
}
