// Every sprite of the manifest fits its frame: no drawn pixel on the frame's
// top row, its side columns or its bottom row, so that nothing a player sees
// is cut straight by the frame. The exceptions are drawings whose own rules
// reach past the room the frame gives them, and figures, animals, trees and
// water that stand near the bottom edge; each is listed with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
    return any(n, {"castle", "church", "chapel", "hotel", "club"}) ? "tower house" : "house";
  return drawer;
}

struct Edges {
  bool top = false, left = false, right = false, bottom = false;
  std::bitset<256> on_top;  // the palette entries drawn on the top row
};

struct Exception {
  std::string_view recipe;
  bool top, sides, bottom;
  const char* why;
  // Where set, the one palette entry that may lie on the top row.
  std::optional<std::uint8_t> top_only = std::nullopt;
};

const Exception kExceptions[] = {
    {"house", false, true, false,
     "a house's footprint takes 0.95 of the room beside the anchor, and its eaves stand 1.08 times as far out: "
     "the roof's corner reaches past the nearer side of any frame that leaves the footprint's near corner room "
     "below"},
    {"tower house", true, true, false,
     "a house's ridge stands 0.92 (A - 0.88 L) above its anchor (A the room above the anchor, L the footprint's "
     "half-size), and a tower's spire 1.325 (castle, church, chapel) or 1.494 (hotel, club) times as high: more "
     "room raises the house with its spire, so where A is more than 2.3 to 6.5 L (by the roof and the view) the "
     "spire's tip is cut at the top row, and only the spire's entry 143 may lie there; the roof reaches past the "
     "sides as any house's",
     143},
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

const Exception* exception_of(std::string_view path) {
  const std::string_view r = recipe(path);
  for (const auto& e : kExceptions)
    if (e.recipe == r) return &e;
  return nullptr;
}

Edges allowed(std::string_view path) {
  const Exception* e = exception_of(path);
  if (!e) return {};
  return {e->top, e->sides, e->sides, e->bottom, {}};
}

// The palette entries on the top row other than the one the path's exception
// keeps it to (none when the exception names no entry).
std::bitset<256> beyond_top_only(std::string_view path, const Edges& t) {
  const Exception* e = exception_of(path);
  if (!e || !e->top_only) return {};
  std::bitset<256> rest = t.on_top;
  rest.reset(*e->top_only);
  return rest;
}

std::string entries(const std::bitset<256>& set) {
  std::string out;
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i]) out += (out.empty() ? "" : " ") + std::to_string(i);
  return out;
}

// The edges of the frame that any frame of the animation draws on.
Edges touched(const flc::Flc& f) {
  Edges t;
  const std::uint32_t w = f.width, h = f.height;
  for (const auto& fr : f.frames) {
    if (w == 0 || h == 0) break;
    for (std::uint32_t x = 0; x < w; ++x) {
      if (fr.pixels[x] != 255) t.on_top.set(fr.pixels[x]);
      t.bottom |= fr.pixels[static_cast<std::size_t>(h - 1) * w + x] != 255;
    }
    for (std::uint32_t y = 0; y < h; ++y) {
      t.left |= fr.pixels[static_cast<std::size_t>(y) * w] != 255;
      t.right |= fr.pixels[static_cast<std::size_t>(y) * w + w - 1] != 255;
    }
  }
  t.top = t.on_top.any();
  return t;
}

// How many rows the drawing spans, from the highest pixel any frame draws to
// the lowest.
std::uint32_t drawn_rows(const flc::Flc& f) {
  std::uint32_t top = f.height, bottom = 0;
  for (const auto& fr : f.frames)
    for (std::uint32_t y = 0; y < f.height; ++y)
      for (std::uint32_t x = 0; x < f.width; ++x)
        if (fr.pixels[static_cast<std::size_t>(y) * f.width + x] != 255) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
  return top > bottom ? 0 : bottom - top + 1;
}

// Every building with a tower and the rows it was drawn over before frames
// were fitted to their drawings (the pack of commit 3c7a310, measured with
// tools/freeset/drawn-sizes.py). A fitted frame may cut a spire at its top,
// but it must not make a building lower: one that gave the spire room by
// lowering the room above the anchor drew tall buildings as low houses.
const std::pair<std::string_view, std::uint32_t> kTowerHeights[] = {
    {"Flics/Bldgs/Desert/Desert Club House L1.flc", 89}, {"Flics/Bldgs/Desert/DesertCastleL1.flc", 161},
    {"Flics/Bldgs/Desert/DesertCastleL2.flc", 132}, {"Flics/Bldgs/Desert/DesertCastleL3.flc", 139},
    {"Flics/Bldgs/Desert/DesertChapelL1.flc", 94}, {"Flics/Bldgs/Desert/DesertChapelL2.flc", 110},
    {"Flics/Bldgs/Desert/DesertChapelL3.flc", 90}, {"Flics/Bldgs/Desert/DesertChurchL1.flc", 135},
    {"Flics/Bldgs/Desert/DesertChurchL2.flc", 65}, {"Flics/Bldgs/Desert/DesertChurchL3.flc", 124},
    {"Flics/Bldgs/Desert/DesertClubhouseL1.flc", 105}, {"Flics/Bldgs/Desert/DesertClubhouseL2.flc", 78},
    {"Flics/Bldgs/Desert/DesertClubhouseL3.flc", 161}, {"Flics/Bldgs/Desert/DesertHotelL1.flc", 106},
    {"Flics/Bldgs/Desert/DesertHotelL2.flc", 106}, {"Flics/Bldgs/Desert/DesertHotelL3.flc", 119},
    {"Flics/Bldgs/Links/Links Club House L1.flc", 64}, {"Flics/Bldgs/Links/LinksCastleL1.flc", 85},
    {"Flics/Bldgs/Links/LinksCastleL2.flc", 65}, {"Flics/Bldgs/Links/LinksCastleL3.flc", 94},
    {"Flics/Bldgs/Links/LinksChapelL1.flc", 110}, {"Flics/Bldgs/Links/LinksChapelL2.flc", 139},
    {"Flics/Bldgs/Links/LinksChapelL3.flc", 89}, {"Flics/Bldgs/Links/LinksChurchL1.flc", 158},
    {"Flics/Bldgs/Links/LinksChurchL2.flc", 129}, {"Flics/Bldgs/Links/LinksChurchL3.flc", 110},
    {"Flics/Bldgs/Links/LinksClubhouseL1.flc", 77}, {"Flics/Bldgs/Links/LinksClubhouseL2.flc", 106},
    {"Flics/Bldgs/Links/LinksClubhouseL3.flc", 63}, {"Flics/Bldgs/Links/LinksHotelL1.flc", 103},
    {"Flics/Bldgs/Links/LinksHotelL2.flc", 127}, {"Flics/Bldgs/Links/LinksHotelL3.flc", 119},
    {"Flics/Bldgs/Park/Park Club House L1.flc", 117}, {"Flics/Bldgs/Park/ParkCastleL1.flc", 95},
    {"Flics/Bldgs/Park/ParkCastleL2.flc", 117}, {"Flics/Bldgs/Park/ParkCastleL3.flc", 124},
    {"Flics/Bldgs/Park/ParkChapelL1.flc", 143}, {"Flics/Bldgs/Park/ParkChapelL2.flc", 110},
    {"Flics/Bldgs/Park/ParkChapelL3.flc", 66}, {"Flics/Bldgs/Park/ParkChurchL1.flc", 62},
    {"Flics/Bldgs/Park/ParkChurchL2.flc", 147}, {"Flics/Bldgs/Park/ParkChurchL3.flc", 154},
    {"Flics/Bldgs/Park/ParkClubhouseL1.flc", 88}, {"Flics/Bldgs/Park/ParkClubhouseL2.flc", 118},
    {"Flics/Bldgs/Park/ParkClubhouseL3.flc", 63}, {"Flics/Bldgs/Park/ParkHotelL1.flc", 66},
    {"Flics/Bldgs/Park/ParkHotelL2.flc", 118}, {"Flics/Bldgs/Park/ParkHotelL3.flc", 105},
    {"Flics/Bldgs/Tropical/Tropical Club House L1.flc", 104}, {"Flics/Bldgs/Tropical/TropicalCastleL1.flc", 117},
    {"Flics/Bldgs/Tropical/TropicalCastleL2.flc", 81}, {"Flics/Bldgs/Tropical/TropicalCastleL3.flc", 126},
    {"Flics/Bldgs/Tropical/TropicalChapelL1.flc", 133}, {"Flics/Bldgs/Tropical/TropicalChapelL2.flc", 105},
    {"Flics/Bldgs/Tropical/TropicalChapelL3.flc", 124}, {"Flics/Bldgs/Tropical/TropicalChurchL1.flc", 98},
    {"Flics/Bldgs/Tropical/TropicalChurchL2.flc", 110}, {"Flics/Bldgs/Tropical/TropicalChurchL3.flc", 138},
    {"Flics/Bldgs/Tropical/TropicalClubhouseL1.flc", 159}, {"Flics/Bldgs/Tropical/TropicalClubhouseL2.flc", 127},
    {"Flics/Bldgs/Tropical/TropicalClubhouseL3.flc", 76}, {"Flics/Bldgs/Tropical/TropicalHotelL1.flc", 90},
    {"Flics/Bldgs/Tropical/TropicalHotelL2.flc", 119}, {"Flics/Bldgs/Tropical/TropicalHotelL3.flc", 133},
};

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
    const std::bitset<256> beyond = beyond_top_only(path, t);
    EXPECT_TRUE(beyond.none()) << path << " draws on the frame's top row in " << entries(beyond)
                               << ", not only in the entry its exception allows there";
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

// A house with a tower may reach the top row with its spire only.
TEST(SpriteFrames, ATowerHouseMayReachTheTopRowWithItsSpireOnly) {
  const std::string path = "flics/bldgs/desert/desertclubhousel3.flc";
  ASSERT_EQ(recipe(path), "tower house");
  Anim a;
  a.views = 1, a.frames = 1;
  // Tall on a footprint of half-size 32: the spire's tip is cut.
  a.w = 100, a.h = 166, a.cx = 240 - 48, a.cy = 240 - 133;
  const auto f = flc::decode_flc(*sprite::flc(path, a));
  ASSERT_TRUE(f);
  const Edges t = touched(*f);
  EXPECT_EQ(entries(t.on_top), "143");
  EXPECT_TRUE(beyond_top_only(path, t).none());
  // Tall on a footprint of half-size 3: the tower's panel rises past the top too.
  a.w = 10, a.cx = 240 - 5, a.cy = 240 - 160;
  const auto g = flc::decode_flc(*sprite::flc(path, a));
  ASSERT_TRUE(g);
  EXPECT_EQ(entries(beyond_top_only(path, touched(*g))), "160");
}

// Fitting frames to drawings keeps every building with a tower at least as
// high as it was drawn before.
TEST(SpriteFrames, BuildingsWithATowerKeepTheirHeight) {
  std::size_t n = 0, checked = 0;
  for (const auto& e : manifest().entries) {
    const auto* a = std::get_if<Anim>(&e.item);
    if (!a) continue;
    const std::string path = util::lower(e.name);
    if (recipe(path) != "tower house") continue;
    const auto* row = std::find_if(std::begin(kTowerHeights), std::end(kTowerHeights),
                                   [&e](const auto& r) { return r.first == e.name; });
    ASSERT_NE(row, std::end(kTowerHeights)) << e.name << " has a tower but no height in the table";
    if (!sampled(n++, kEvery)) continue;
    const auto f = flc::decode_flc(*sprite::flc(path, *a));
    ASSERT_TRUE(f) << path << ": " << f.error();
    EXPECT_GE(drawn_rows(*f), row->second) << e.name << " is drawn lower than before";
    ++checked;
  }
  EXPECT_EQ(n, std::size(kTowerHeights));
  EXPECT_EQ(checked, sample_size(n, kEvery));
}
