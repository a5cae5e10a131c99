// Every sprite of the manifest fits its frame: no drawn pixel on the frame's
// top row, its side columns or its bottom row, so that nothing a player sees
// is cut straight by the frame. The exceptions are drawings whose own rules
// reach past the room the frame gives them, and figures, animals, trees and
// water that stand near the bottom edge; each is listed with its reason.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "codecs/flc.h"
#include "freeset/manifest.h"
#include "freeset/sprite/drawers.h"
#include "freeset/sprite/sprite.h"
#include "freeset/base/util.h"
#include "freeset/base/words.h"
#include "testing/sample.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::sample_size;
using bktool::testing::sampled;

// Every third sprite in the sanitised build.
constexpr std::size_t kEvery = 3;

using words::any;
using words::has;

// The landmark drawer's recipe for a stem, in the order the drawer tries them.
std::string_view landmark_recipe(std::string_view n) {
  if (any(n, {"pond", "koi", "hotspring", "tarpit", "oasis", "rock", "boulder", "skull", "stone", "gold"})) return "rock";
  if (any(n, {"tower", "wtow", "lighthouse", "radio"})) return has(n, "radio") ? "radio" : "tower";
  if (any(n, {"blimp", "hotair", "copter"})) return "aircraft";
  if (any(n, {"sail", "boat"})) return "boat";
  if (any(n, {"windmill", "wmill", "pump"})) return "house";
  if (any(n, {"pyramid", "volcano"})) return has(n, "pyramid") ? "pyramid" : "volcano";
  if (any(n, {"chapel", "barn", "house", "pagoda", "ruins", "garden", "gazebo", "vineyard", "railroad", "natural"}))
    return "house";
  return "other";
}

// What is drawn for a path, as far as the exceptions below need to know.
std::string_view recipe(std::string_view path) {
  const std::string_view drawer = sprite::drawer_of(path), n = sprite::stem_of(path);
  if (drawer == "shadow")
    return sprite::shadow_kind(path) == sprite::ShadowKind::Figure ? "figure shadow" : "shadow";
  if (drawer == "landmark") return landmark_recipe(n);
  if (drawer == "building" || (drawer == "flowers" && any(n, {"gazebo", "topiary"})) ||
      (drawer == "flag" && has(n, "tv")))
    return "house";
  return drawer;
}

struct Edges {
  bool top = false, left = false, right = false, bottom = false;
};

struct Exception {
  std::string_view recipe;
  bool top, sides, bottom;
  const char* why;
};

const Exception kExceptions[] = {
    {"house", false, true, false,
     "a house's footprint takes 0.95 of the room beside the anchor, and its eaves stand 1.08 times as far out: "
     "the roof's corner reaches past the nearer side of any frame that leaves the footprint's near corner room "
     "below"},
    {"tower", true, false, false,
     "a tower's lamp is centred 2 pixels below the top of the room above the anchor and reaches half the foot's "
     "half-width above that, so any tower whose foot is more than 6 pixels wide reaches the top row"},
    {"pyramid", false, true, false, "a pyramid's faces span exactly the room beside the anchor"},
    {"volcano", true, true, false,
     "a volcano's faces span exactly the room beside the anchor, and its summit, 2 pixels below the top of the room "
     "above it, carries a glow 0.05 of its half-width high"},
    {"tree", true, false, true,
     "a tree's height is the room above its anchor less 2 pixels, and a conifer's top tier, a cactus's or joshua "
     "tree's head and the highest lobe of a crown reach up to 2.5% past it; its trunk stands 3 to 6 pixels above "
     "the bottom edge"},
    {"person", false, false, true, "a figure stands 3 to 6 pixels above the bottom edge, and its feet step below"},
    {"animal", false, false, true, "an animal stands 3 to 6 pixels above the bottom edge, and its feet step below"},
    {"figure shadow", false, false, true, "the shadow of a figure or animal lies under its feet"},
    {"water_fx", false, false, true,
     "water animations sit on the bottom edge: jets and spray pools are anchored 2 pixels above it, and rings "
     "spread round an anchor 3 to 6 pixels above it"},
};

Edges allowed(std::string_view path) {
  const std::string_view r = recipe(path);
  for (const auto& e : kExceptions)
    if (e.recipe == r) return {e.top, e.sides, e.sides, e.bottom};
  return {};
}

// The edges of the frame that any frame of the animation draws on.
Edges touched(const flc::Flc& f) {
  Edges t;
  const std::uint32_t w = f.width, h = f.height;
  for (const auto& fr : f.frames) {
    if (w == 0 || h == 0) break;
    for (std::uint32_t x = 0; x < w; ++x) {
      t.top |= fr.pixels[x] != 255;
      t.bottom |= fr.pixels[static_cast<std::size_t>(h - 1) * w + x] != 255;
    }
    for (std::uint32_t y = 0; y < h; ++y) {
      t.left |= fr.pixels[static_cast<std::size_t>(y) * w] != 255;
      t.right |= fr.pixels[static_cast<std::size_t>(y) * w + w - 1] != 255;
    }
  }
  return t;
}

}  // namespace

TEST(SpriteFrames, EveryDrawingFitsItsFrame) {
  std::size_t n = 0, checked = 0;
  for (const auto& e : manifest().entries) {
    const auto* a = std::get_if<Anim>(&e.item);
    if (!a || !sampled(n++, kEvery)) continue;
    const std::string path = util::lower(e.name);
    const auto f = flc::decode_flc(*sprite::flc(path, *a));
    ASSERT_TRUE(f) << path << ": " << f.error();
    const Edges t = touched(*f), ok = allowed(path);
    EXPECT_FALSE(t.top && !ok.top) << path << " draws on the frame's top row";
    EXPECT_FALSE(t.left && !ok.left) << path << " draws on the frame's left column";
    EXPECT_FALSE(t.right && !ok.right) << path << " draws on the frame's right column";
    EXPECT_FALSE(t.bottom && !ok.bottom) << path << " draws on the frame's bottom row";
    ++checked;
  }
  EXPECT_EQ(n, 1893u);
  EXPECT_EQ(checked, sample_size(n, kEvery));
}

// The check itself: a drawing that is known to reach an edge is caught.
TEST(SpriteFrames, EdgesOfADrawingThatOverflows) {
  Anim a;
  a.w = 40, a.h = 20, a.views = 1, a.frames = 1, a.cx = 240 - 20, a.cy = 240 - 17;
  // A statue 40 wide and 20 high: its head, 0.24 of 20 wide, reaches far
  // above the 15 pixels the frame leaves it.
  const auto f = flc::decode_flc(*sprite::flc("flics/landmarks/obelisk.flc", a));
  ASSERT_TRUE(f);
  EXPECT_TRUE(touched(*f).top);
  EXPECT_FALSE(allowed("flics/landmarks/obelisk.flc").top);
  // The same statue in a frame tall enough for it.
  a.h = 60, a.cy = 240 - 57;
  const auto g = flc::decode_flc(*sprite::flc("flics/landmarks/obelisk.flc", a));
  ASSERT_TRUE(g);
  const Edges t = touched(*g);
  EXPECT_FALSE(t.top || t.left || t.right || t.bottom);
}
