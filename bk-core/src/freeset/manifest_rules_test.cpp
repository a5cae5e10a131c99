// The layout reaches every word rule of the producers at least once, so that
// writing the whole free set exercises every recipe: each producer's own
// choice (the sprite drawer, shadow and pose, the terrain kind, the picture's
// screen, the palette sheet's rule) is asked for every name of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "freeset/base/util.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/sprite/drawers.h"
#include "freeset/sprite/people.h"
#include "freeset/sprite/sheets.h"
#include "freeset/sprite/sprite.h"
#include "freeset/terrain/recipes.h"
#include "freeset/terrain/terrain.h"
#include "freeset/ui/ui.h"
#include "freeset/ui/widgets.h"

using namespace bk_core::freeset;

namespace {

bool has(std::string_view s, std::initializer_list<std::string_view> words) {
  for (auto w : words)
    if (s.find(w) != std::string_view::npos) return true;
  return false;
}

std::string_view file_of(std::string_view p) {
  auto slash = p.rfind('/');
  return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

template <typename Key>
void expect_all(const std::map<Key, int>& got, const std::vector<Key>& want, const char* what) {
  for (const auto& k : want) EXPECT_GT(got.count(k) ? got.at(k) : 0, 0) << what << " " << k << " is never reached";
}

// Every value of an enumeration from 0 to last, as numbers.
template <typename E>
std::vector<int> all_of(E last) {
  std::vector<int> v;
  for (int i = 0; i <= static_cast<int>(last); ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(ManifestRules, SpritesReachEveryDrawerShadowAndPose) {
  std::map<std::string, int> drawers;
  std::map<int, int> poses, shadows;
  for (const auto& e : manifest().entries) {
    const auto* a = std::get_if<Anim>(&e.item);
    if (!a) continue;
    const std::string path = util::lower(e.name);
    const std::string_view drawer = sprite::drawer_of(path);
    if (drawer == "shadow") {
      shadows[static_cast<int>(sprite::shadow_kind(path))]++;
      continue;
    }
    drawers[std::string(drawer)]++;
    if (drawer == "person") poses[static_cast<int>(sprite::pose_of(sprite::cel_for(path, *a).name))]++;
  }
  expect_all<std::string>(drawers,
                          {"person", "animal", "tree", "waterfall", "water_fx", "flag", "flowers", "bridge", "car",
                           "slab", "sign", "wall", "water_piece", "landmark", "building"},
                          "sprite drawer");
  expect_all(poses, all_of(sprite::Pose::Idle), "pose");
  expect_all(shadows, all_of(sprite::ShadowKind::Ground), "shadow kind");
}

TEST(ManifestRules, TerrainKindsInEveryTheme) {
  std::map<std::pair<std::uint32_t, int>, int> kinds;
  std::map<int, int> specials, variants;
  for (const auto& e : manifest().entries) {
    if (e.kind() != 'T') continue;
    const tex::TileName t = tex::read_name(e.name);
    if (t.special) {
      specials[static_cast<int>(t.theme)]++;
      continue;
    }
    kinds[{t.theme, t.kind}]++;
    variants[static_cast<int>(t.n)]++;
  }
  // The desert has no brush or marsh; only the desert has cracked ground
  // and desert rough.
  for (std::uint32_t t = 0; t < 4; ++t)
    for (int k = 0; k <= tex::K_FLOWER_BED; ++k) {
      const bool impossible = (t == 1 && (k == tex::K_BRUSH || k == tex::K_MARSH)) ||
                              (t != 1 && (k == tex::K_CRACKED || k == tex::K_DESERT_ROUGH));
      const int n = kinds[std::make_pair(t, k)];
      if (impossible)
        EXPECT_EQ(n, 0) << "theme " << t << " kind " << k;
      else
        EXPECT_GT(n, 0) << "theme " << t << " kind " << k;
    }
  expect_all(specials, {0, 1, 3}, "special tiles in theme");
  for (int n = 0; n <= 12; ++n) EXPECT_GT(variants[n], 0) << "tile number " << n;
}

TEST(ManifestRules, PicturesReachEverySpecialScreen) {
  std::map<int, int> screens;
  int rocks = 0, bodies = 0;
  for (const auto& e : manifest().entries) {
    const auto* p = std::get_if<Picture>(&e.item);
    if (!p) continue;
    const std::string path = util::lower(e.name);
    if (tex::bank_rocks(path, 1, 1)) {
      ++rocks;
    } else if (path.starts_with("bodies/")) {
      // The composer hands the still bodies to the sprite producer.
      EXPECT_EQ(ui::picture(e, path), sprite::body_still(file_of(path), p->w, p->h)) << path;
      ++bodies;
    } else {
      screens[static_cast<int>(ui::screen_of(path, file_of(path), p->full))]++;
    }
  }
  EXPECT_EQ(rocks, 1);
  EXPECT_EQ(bodies, 20);
  expect_all(screens, all_of(ui::Screen::Components), "screen");
  // The title menus place six buttons by the plain title's components.
  for (const auto& e : manifest().entries)
    if (util::lower(e.name) == "interface/titleunsel.pcx") {
      EXPECT_EQ(std::get<Picture>(e.item).comps.size(), 6u);
    }
}

TEST(ManifestRules, PiecesOfTheSpecialScreensLineUp) {
  // The six plates of the title menu, where the drawer puts them: each holds
  // exactly one component that places the plate's round button; a plate
  // without one shows its button on its rim.
  int titles = 0, sheets = 0;
  for (const auto& e : manifest().entries) {
    const std::string path = util::lower(e.name);
    const auto* p = std::get_if<Picture>(&e.item);
    if (!p) continue;
    if (path == "interface/titleunsel.pcx" || path == "interface/titlemo.pcx") {
      ++titles;
      for (const ui::TitlePlate& plate : ui::title_plates()) {
        const auto held = std::count_if(p->comps.begin(), p->comps.end(),
                                        [&](const Comp& k) { return ui::places_button(plate.r, k); });
        EXPECT_EQ(held, 1) << e.name << " plate at " << plate.r.x << "," << plate.r.y;
      }
    }
    if (has(path, {"terrainbuttons"})) {
      // Every look of every grid button and tree button once, as the drawer
      // reads them from the components.
      ++sheets;
      std::set<std::pair<std::uint32_t, std::uint32_t>> grid, trees;
      for (const Comp& k : p->comps)
        if (const auto cell = ui::terrain_cell(k)) (cell->tree ? trees : grid).insert({cell->item, cell->state});
      EXPECT_EQ(grid.size(), 56u) << e.name;
      EXPECT_EQ(trees.size(), 12u) << e.name;
    }
  }
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(sheets, 4);
}

TEST(ManifestRules, PaletteSheetsReachEveryRule) {
  // 1 swap sheets, 2 staff uniforms, 3 flower beds, 4 named sheets, 5 tree
  // sheets, 6 everything else.
  std::map<int, int> got;
  for (const auto& e : manifest().entries)
    if (e.kind() == 'L') got[sprite::sheet_palette(util::lower(e.name)).rule]++;
  expect_all(got, {1, 2, 3, 4, 5, 6}, "palette sheet rule");
  EXPECT_EQ(got[1], 32);
  EXPECT_EQ(got[2], 10);
  EXPECT_EQ(got[3], 26);
  EXPECT_EQ(got[4] + got[5] + got[6], 396);
}
