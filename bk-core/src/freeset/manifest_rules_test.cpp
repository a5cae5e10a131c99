// The layout reaches every word rule of the producers at least once, so that
// writing the whole free set exercises every recipe. Each table below mirrors
// a producer's choice of recipe by words in the lower-case name; the counts
// per rule must all be above zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/base/util.h"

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

// The sprite generator's choice of drawer (rules 1 to 15).
int sprite_rule(std::string_view path) {
  std::string name(file_of(path));
  while (name.ends_with(".flc")) name.resize(name.size() - 4);
  if (has(path, {"flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"})) return 1;
  if (has(path, {"flics/animals/"}) || has(name, {"eagle", "hawk", "pelican", "vulture", "ghog", "dolphin", "grouse"}))
    return 2;
  if (has(path, {"flics/trees/"}) ||
      has(name, {"tree", "pine", "palm", "cactus", "joshua", "maple", "elm", "aspen", "cypress", "dogwood", "plum",
                 "peach", "mangrove", "mesquite", "bamboo", "bougainvillea", "rhody", "willow", "oak", "cerc", "drac",
                 "birch"}))
    return 3;
  if (has(name, {"waterfall"})) return 4;
  if (has(name, {"anim", "status", "elev", "wheel", "lites", "underwater", "reflect", "ripple", "wave", "spray",
                 "splash", "fountain"}))
    return 5;
  if (has(name, {"flag"}) || has(path, {"flics/tees/"})) return 6;
  if (has(path, {"flics/flowers/"})) return 7;
  if (has(path, {"flics/bridges/"}) || has(name, {"bridge"})) return 8;
  if (has(path, {"flics/homes/cars"}) || (has(name, {"car"}) && !has(name, {"cart"}))) return 9;
  if (has(name, {"base", "dirt", "plat"})) return 10;
  if (has(name, {"sign", "00dr", "_100", "_200", "_300", "_400"}) || (has(name, {"drivingr"}) && has(name, {"00"})))
    return 11;
  if (has(name, {"wall", "fence", "rockwall"})) return 12;
  if (has(path, {"flics/water/"}) && (has(name, {"coral", "sand"}) || name.starts_with("uw"))) return 13;
  if (has(path, {"flics/landmarks/", "flics/scenic/", "flics/water/"})) return 14;
  return 15;
}

// The pose of a figure (1 to 13).
int pose(std::string_view name) {
  if (has(name, {"walk", "stride", "run"})) return 1;
  if (has(name, {"cart"})) return 2;
  if (has(name, {"sit"})) return 3;
  if (has(name, {"swing"}) || (has(name, {"pitch"}) && !has(name, {"address"}))) return 4;
  if (has(name, {"putt"}) && !has(name, {"lineup"})) return 5;
  if (has(name, {"address"})) return 6;
  if (has(name, {"lineup"})) return 7;
  if (has(name, {"happy", "success", "celeb"})) return 8;
  if (has(name, {"sad", "failure", "mad"})) return 9;
  if (has(name, {"point", "action", "greet", "hand"})) return 10;
  if (has(name, {"lookup"})) return 11;
  if (has(name, {"lean"})) return 12;
  return 13;
}

// The terrain kind of a tile name in a theme (0 to 22), or -1 for the special tiles.
int terrain_kind(std::string_view name, std::uint32_t theme) {
  std::string stem = bk_core::freeset::util::lower(name.size() >= 4 ? name.substr(0, name.size() - 4) : "");
  if (stem == "strat" || stem == "strata" || stem == "clifftest" || stem == "retainwalla" || stem == "retainingwalla")
    return -1;
  std::string w = bk_core::freeset::util::lower(name.size() >= 9 ? name.substr(0, name.size() - 9) : "");
  const bool desert = theme == 1;
  static const std::map<std::string, int> fixed = {
      {"fairway", 0},      {"firmfairway", 1}, {"puttinggreen", 2},       {"trickygreen", 3}, {"tee", 4},
      {"deeprough", 6},    {"grassbunker", 7}, {"zensand", 12},           {"grassysand", 13}, {"watershallow", 14},
      {"watershallowdesert", 14}, {"watermiddle", 15}, {"waterdeep", 16}, {"rock", 18},     {"cliff", 18},
      {"woods", 19},       {"building", 20},   {"ravine", 21},            {"flowerbed", 22}};
  if (auto it = fixed.find(w); it != fixed.end()) return it->second;
  if (w == "rough") return desert ? 9 : 5;
  if (w == "natural") return desert ? 5 : 6;
  if (w == "vegetation" || w == "overgrowth") return desert ? 9 : 6;
  if (w == "brush") return desert ? 8 : 10;
  if (w == "marsh") return desert ? 21 : 17;
  if (has(w, {"sand", "bunker", "bunke"})) return 11;
  return 5;
}

// The interface composer's choice for a picture.
std::string picture_rule(const Entry& e) {
  const auto& p = std::get<Picture>(e.item);
  const std::string path = bk_core::freeset::util::lower(e.name);
  const std::string file(file_of(path));
  if (path == "cliffs01.pcx") return "bank rocks";
  if (path.starts_with("bodies/")) return "body";
  if (p.full) {
    if (file == "black.pcx") return "full black";
    if (file == "logo.pcx" || file == "splash.pcx") return "full logo";
    if (file == "worldbase.pcx") return "full globe";
    if (file == "titleseldiffunsel.pcx") return "full medallions";
    if (has(file, {"credits"})) return "full credits";
    if (has(file, {"top10", "bulletin"})) return "full board";
    return "full components";
  }
  if (file == "3mainlowerleft.pcx") return "dock";
  if (file == "titleseldiffmo.pcx") return "medallions";
  if (file == "titlemo.pcx") return "title lit";
  if (file == "titleunsel.pcx") return "title plain";
  if (file.size() >= 10 && file.ends_with("layout.pcx")) return "layout";
  if (file == "buildingpanel.pcx" || file == "amenitiespanel.pcx") return "build panel";
  if (has(file, {"terrainbuttons"})) return "terrain buttons";
  if (file.starts_with("golfballhalopage") || has(file, {"expressionsflat"}))
    return has(path, {"female"}) ? "face sheet female" : "face sheet";
  if (path.starts_with("heads/")) return file.starts_with("f_") ? "head female" : "head";
  if (file == "memberpanel.pcx" || file == "revuvirpanel.pcx" || file == "employeepanel.pcx") return "people " + file;
  if (has(path, {"infoscreens/"})) return "components stacked";
  if (file == "holemark.pcx") return "hole numbers";
  return "components";
}

template <typename Key>
void expect_all(const std::map<Key, int>& got, const std::vector<Key>& want, const char* what) {
  for (const auto& k : want) EXPECT_GT(got.count(k) ? got.at(k) : 0, 0) << what << " " << k << " is never reached";
}

}  // namespace

TEST(ManifestRules, SpritesReachEveryDrawerAndPose) {
  std::map<int, int> drawers, poses, shadows;
  for (const auto& e : manifest().entries) {
    if (e.kind() != 'F') continue;
    const std::string path = util::lower(e.name);
    std::string name(file_of(path));
    if (path.ends_with("shadow.flc")) {
      shadows[has(name, {"anim", "flag", "reflect", "ripple"}) ? 0
              : has(path, {"/male/", "/female/", "/celebs/", "/employee/", "/animals/"}) ? 1
                                                                                         : 2]++;
      continue;
    }
    const int rule = sprite_rule(path);
    drawers[rule]++;
    if (rule == 1) poses[pose(name)]++;
  }
  std::vector<int> all15, all13;
  for (int i = 1; i <= 15; ++i) all15.push_back(i);
  for (int i = 1; i <= 13; ++i) all13.push_back(i);
  expect_all(drawers, all15, "sprite drawer rule");
  expect_all(poses, all13, "pose");
  expect_all(shadows, {0, 1, 2}, "shadow kind");
}

TEST(ManifestRules, TerrainKindsInEveryTheme) {
  std::map<std::pair<std::uint32_t, int>, int> kinds;
  std::map<int, int> specials, variants;
  for (const auto& e : manifest().entries) {
    if (e.kind() != 'T') continue;
    const std::uint32_t theme = theme_of(util::lower(e.name));
    const std::string_view name = file_of(e.name);
    const int k = terrain_kind(name, theme);
    if (k < 0) {
      specials[static_cast<int>(theme)]++;
      continue;
    }
    kinds[{theme, k}]++;
    const std::string_view num = name.size() >= 8 ? name.substr(name.size() - 8, 4) : "";
    std::uint32_t n = bk_core::freeset::num(num);
    if (n == 0 && num != "0000") n = 1;  // a field that is not a number counts as 1
    variants[static_cast<int>(n)]++;
  }
  for (std::uint32_t t = 0; t < 4; ++t)
    for (int k = 0; k <= 22; ++k) {
      const bool impossible = (t == 1 && (k == 10 || k == 17)) || (t != 1 && (k == 8 || k == 9));
      const int n = kinds[std::make_pair(t, k)];
      if (!impossible) {
        EXPECT_GT(n, 0) << "theme " << t << " kind " << k;
      }
    }
  expect_all(specials, {0, 1, 3}, "special tiles in theme");
  for (int n = 0; n <= 12; ++n) EXPECT_GT(variants[n], 0) << "tile number " << n;
}

TEST(ManifestRules, PicturesReachEverySpecialScreen) {
  std::map<std::string, int> rules;
  for (const auto& e : manifest().entries)
    if (e.kind() == 'P') rules[picture_rule(e)]++;
  expect_all(rules,
             {"bank rocks", "body", "full black", "full logo", "full globe", "full medallions", "full credits",
              "full board", "full components", "dock", "medallions", "title lit", "title plain", "layout",
              "build panel", "terrain buttons", "face sheet", "face sheet female", "head", "head female",
              "people memberpanel.pcx", "people revuvirpanel.pcx", "people employeepanel.pcx",
              "components stacked", "hole numbers", "components"},
             "picture rule");
  // The title menus place six buttons by the plain title's components.
  for (const auto& e : manifest().entries)
    if (util::lower(e.name) == "interface/titleunsel.pcx") {
      EXPECT_EQ(std::get<Picture>(e.item).comps.size(), 6u);
    }
}

TEST(ManifestRules, PiecesOfTheSpecialScreensLineUp) {
  // The six plates of the title menu, where the drawer puts them: each holds
  // the centre of a component of its own (wider than 20), which places the
  // plate's round button; a plate without one shows its button on its rim.
  struct Plate {
    float x, y, w, h;
  };
  const Plate plates[] = {{40, 25, 325, 120}, {415, 40, 360, 135}, {12, 395, 285, 100},
                          {508, 380, 270, 95}, {285, 478, 285, 105}, {718, 528, 64, 64}};
  int titles = 0, sheets = 0;
  for (const auto& e : manifest().entries) {
    const std::string path = util::lower(e.name);
    const auto* p = std::get_if<Picture>(&e.item);
    if (!p) continue;
    if (path == "interface/titleunsel.pcx" || path == "interface/titlemo.pcx") {
      ++titles;
      for (const Plate& r : plates) {
        int held = 0;
        for (const Comp& k : p->comps) {
          const float cx = k.x + k.w / 2.0f, cy = k.y + k.h / 2.0f;
          held += k.w > 20.0f && r.x <= cx && cx < r.x + r.w && r.y <= cy && cy < r.y + r.h;
        }
        EXPECT_EQ(held, 1) << e.name << " plate at " << r.x << "," << r.y;
      }
    }
    if (has(path, {"terrainbuttons"})) {
      // Every look of every grid button and tree button once, by the cells
      // from which the drawer reads them.
      ++sheets;
      std::set<std::pair<std::uint32_t, std::uint32_t>> grid, trees;
      for (const Comp& k : p->comps) {
        if (k.w > 30.0f && k.x < 500.0f && k.y < 400.0f) {
          const auto col = util::sat<std::uint32_t>((k.x + 4.0f) / 62.0f);
          const auto row = util::sat<std::uint32_t>((k.y + 4.0f) / 54.0f);
          grid.insert({col / 4 + 2 * row, col % 4});
        } else if (k.w > 30.0f && k.x >= 500.0f) {
          trees.insert({std::min(util::sat<std::uint32_t>(k.y / 150.0f), 2u),
                        std::min(util::sat<std::uint32_t>((k.x - 500.0f) / 80.0f), 3u)});
        }
      }
      EXPECT_EQ(grid.size(), 56u) << e.name;
      EXPECT_EQ(trees.size(), 12u) << e.name;
    }
  }
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(sheets, 4);
}

TEST(ManifestRules, PaletteSheetsSplitAsTheRulesSay) {
  // Rules: swap sheets, staff uniforms, flower beds, named sheets, tree
  // sheets, everything else.
  std::map<int, int> got;
  for (const auto& e : manifest().entries) {
    if (e.kind() != 'L') continue;
    std::string file(file_of(util::lower(e.name)));
    std::string stem = file;
    while (stem.ends_with(".pcx")) stem.resize(stem.size() - 4);
    int rule = 6;
    static const std::set<std::string> staff = {"gkpal",        "rangerpal",   "greeterpal",     "lawntechpal",
                                                "marshallpal",  "traygirlpal", "bev_walkpal",    "bev_incartpal",
                                                "golfcelebpal", "sodavendorpal"};
    if (has(file, {"swap", "baspal", "basepal"})) rule = 1;
    else if (staff.count(stem)) rule = 2;
    else if (has(file, {"flowerbed", "desertflowers", "tropicalflowers", "tropfb"})) rule = 3;
    got[rule]++;
  }
  EXPECT_EQ(got[1], 32);
  EXPECT_EQ(got[2], 10);
  EXPECT_EQ(got[3], 26);
  EXPECT_EQ(got[4] + got[5] + got[6], 396);
}
