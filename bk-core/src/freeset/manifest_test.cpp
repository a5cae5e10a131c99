/*
 * Pins the free-pack manifest from several sides. The generator script's output must equal the
 * committed text, and that text must equal the one compiled in as manifest_text(). The tests then
 * check line and kind counts, folder totals, chosen lines and paths, and the geometry of alpha
 * sheets, animations and picture components. They also cover the map from pack paths to sources
 * and the parser's handling of odd words and lines. Every test reads the one shared object
 * returned by manifest(), which MapAndPackPaths checks is the same object on each call.
 */
#include "freeset/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "freeset/ui/ui.h"
#include "freeset/ui/widgets.h"
#include "testing/run.h"
#include "freeset/base/util.h"

using namespace bk_core::freeset;
using bktool::testing::slurp;
using bktool::testing::TempDir;

namespace {

using bk_core::freeset::util::lower;

// Keeps everything up to and including the last slash, or gives an empty string when there is
// none: "Sounds/Music/x.wav" gives "Sounds/Music/", and "logo.pcx" gives "".
std::string folder_of(const std::string& name) {
  auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

// Writes the generator's output into a temporary folder and needs exit status 0 before comparing
// anything. The first check catches a committed file that lags the script. The second catches a
// build whose embedded text lags the committed file.
TEST(Manifest, GeneratorGivesTheCommittedText) {
  TempDir dir;
  std::string out = (dir.path() / "manifest.txt").string();
  // BK_SOURCE_DIR is a string literal, so it joins the adjacent literals at compile time; only the
  // output path is added at run time.
  std::string cmd = "python3 " BK_SOURCE_DIR "/tools/freeset/make_manifest.py " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string generated = slurp(out);
  std::string committed = slurp(BK_SOURCE_DIR "/bk-core/src/freeset/data/manifest.txt");
  EXPECT_TRUE(generated == committed) << "run tools/freeset/make_manifest.py bk-core/src/freeset/data/manifest.txt";
  EXPECT_TRUE(committed == manifest_text());
}

// Every line must be non-empty and end in a newline without a carriage return. A line opening with
// two spaces is a picture component, tallied under 'c'; any other line is tallied under its first
// character, its kind.
TEST(Manifest, LinesAndCounts) {
  std::string_view text = manifest_text();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string_view::npos);
  std::map<char, int> lines;
  int total = 0;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    ++total;
    ASSERT_FALSE(line.empty());
    lines[line.starts_with("  ") ? 'c' : line[0]]++;
  }
  // The kind counts below add up to exactly this total: 4 + 2583 + 1893 + 464 + 320 + 124 + 31 +
  // 36 + 4 + 4091 = 9550.
  EXPECT_EQ(total, 9550);
  std::map<char, int> want{{'#', 4}, {'T', 2583}, {'F', 1893}, {'L', 464}, {'W', 320}, {'P', 124},
                           {'A', 31},  {'G', 36},   {'K', 4},    {'c', 4091}};
  EXPECT_EQ(lines, want);

  const Manifest& m = manifest();
  // Equals the sum of the kind lines without the '#' comments (5459 - 4). Each kind line becomes
  // one entry, and no component line becomes an entry.
  EXPECT_EQ(m.entries.size(), 5455u);
  // The file list is longer than the entry list because the map also holds text sources, such as
  // fonts and theme records, that have no manifest entry.
  EXPECT_EQ(m.files.size(), 5488u);
  EXPECT_EQ(m.map.size(), 5488u);
  // Byte-order sorting is what lets MapAndPackPaths search m.files with std::binary_search.
  EXPECT_TRUE(std::is_sorted(m.files.begin(), m.files.end()));
  std::set<std::string> low;
  // Case-folding every pack path and finding no collision means a case-insensitive lookup can
  // never reach two different files.
  for (const auto& f : m.files) low.insert(lower(f));
  EXPECT_EQ(low.size(), m.files.size()) << "two pack paths differ only in case";

  std::size_t comps = 0;
  std::map<char, int> spaced;
  for (const auto& e : m.entries) {
    if (auto* p = std::get_if<Picture>(&e.item)) comps += p->comps.size();
    if (e.name.find(' ') != std::string::npos) spaced[e.kind()]++;
  }
  // Must equal the 'c' line count, so every component line in the committed text was attached to
  // some picture.
  EXPECT_EQ(comps, 4091u);
  // Names with spaces are counted per kind because the parser must keep them whole; split_tail
  // takes only the trailing numeric words off the line.
  EXPECT_EQ(spaced, (std::map<char, int>{{'W', 155}, {'L', 48}, {'F', 42}, {'P', 15}, {'A', 1}}));

  // Entries are ordered by path without regard to case.
  for (std::size_t i = 1; i < m.entries.size(); ++i)
    ASSERT_LT(lower(m.entries[i - 1].name), lower(m.entries[i].name)) << m.entries[i].name;
}

// Counts entries per kind and folder. Animations ('F') and palette sheets ('L') under Flics are
// grouped by their first folder below Flics, and music is grouped as one folder.
TEST(Manifest, EntriesPerFolder) {
  std::map<std::string, int> got;
  for (const auto& e : manifest().entries) {
    std::string folder = folder_of(e.name);
    char k = e.kind();
    if (k == 'F' || k == 'L') {
      // 6 is the length of "Flics/", so the search finds the slash that ends the second folder:
      // "Flics/Bldgs/park/" becomes "Flics/Bldgs/".
      if (folder.starts_with("Flics/")) folder = folder.substr(0, folder.find('/', 6) + 1);
    }
    if (k == 'W' && folder.starts_with("Sounds/Music/")) folder = "Sounds/Music/";
    // The key is the kind letter, a space and the folder. A file at the pack root gives a key such
    // as "P ", with the folder empty.
    got[std::string(1, k) + " " + folder]++;
  }
  std::map<std::string, int> want{
      {"T Data/Textures/", 85}, {"T Data/Textures/Desert/", 706}, {"T Data/Textures/Links/", 644},
      {"T Data/Textures/Parkland/", 601}, {"T Data/Textures/Tropical/", 547},
      {"F Flics/Bldgs/", 502}, {"F Flics/Female/", 232}, {"F Flics/Male/", 204}, {"F Flics/Flowers/", 156},
      {"F Flics/Scenic/", 146}, {"F Flics/Trees/", 122}, {"F Flics/Bridges/", 92}, {"F Flics/Celebs/", 84},
      {"F Flics/Animals/", 68}, {"F Flics/Homes/", 66}, {"F Flics/Landmarks/", 66}, {"F Flics/Employee/", 62},
      {"F Flics/Water/", 57}, {"F Flics/Tees/", 36},
      {"L Flics/Bldgs/", 101}, {"L Flics/Scenic/", 71}, {"L Flics/Trees/", 57}, {"L Flics/Celebs/", 55},
      {"L Flics/Flowers/", 52}, {"L Flics/Homes/", 31}, {"L Flics/Landmarks/", 28}, {"L Flics/Animals/", 10},
      {"L Flics/Employee/", 10}, {"L Flics/Bridges/", 7}, {"L Flics/Female/", 6}, {"L Flics/Male/", 6},
      {"L Flics/Tees/", 6}, {"L Flics/Water/", 4}, {"L Bodies/", 20},
      {"W Sounds/Emotion/", 52}, {"W Sounds/Celebs/", 44}, {"W Sounds/Effects/", 35},
      {"W Sounds/Interface/", 32}, {"W Sounds/Golf_Sfx/", 26}, {"W Sounds/Music/", 17}, {"W Sounds/Female/", 9},
      {"W Sounds/Male/", 7}, {"W Sounds/World/", 3}, {"W Sounds/", 19}, {"W LarksFX/Female/", 38},
      {"W LarksFX/Male/", 38},
      {"P Interface/", 60}, {"P Interface/infoscreens/", 23}, {"P Bodies/", 20}, {"P Heads/", 10}, {"P Data/", 4},
      {"P Flics/Bldgs/", 1}, {"P ", 6},
      {"A Interface/", 19}, {"A Interface/infoscreens/", 12},
      {"G Data/Textures/Desert/", 9}, {"G Data/Textures/Links/", 9}, {"G Data/Textures/Parkland/", 9},
      {"G Data/Textures/Tropical/", 9}, {"K Interface/", 4}};
  // The maps are compared whole, so a new folder, a missing one or any changed count fails here.
  EXPECT_EQ(got, want);
}

// Each pin includes its trailing newline, so a line that only begins with the pinned text does not
// match.
TEST(Manifest, PinnedLinesAndPaths) {
  std::string text(manifest_text());
  for (const char* line :
       {"P BLDG.PCX 800 600 ff00ff cut 22\n", "A Interface/AmenitiesPanel_A.pcx 800 600\n",
        "L Bodies/FemaleSwap01.pcx 60 60\n", "F Flics/Animals/Crane_DrinkDown.flc 30 32 4 15 229 216 1250 15 83\n",
        "T Data/Textures/BrushA0001.bmp\n", "G Data/Textures/Desert/PathCap.tga 64 64\n",
        "W Sounds/Sail Boat.wav 6.90\n", "W Sounds/Interface/Button1.wav 0.28\n",
        "W Sounds/GolfAmbience122.wav 16.48\n",
        "K Interface/desert.txt Tees|Green|Sand Trap|Desert|Pot Bunker|Ravine|Water|Joshua Tree|Cactus|Palm Tree|"
        "Fairway|Firm Fairway|Rough|Waste bunker|Brush|Rocks|END\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;

  // Both sides are lower-cased, so the pinned paths match whatever their letter case, and some are
  // given all in lower case.
  std::set<std::string> names;
  for (const auto& e : manifest().entries) names.insert(lower(e.name));
  for (const char* path :
       {"Flics/Animals/Crane_Sq.flc", "Flics/Trees/TreeMapleLarge.flc", "Flics/Trees/PalRedMaple.pcx",
        "Flics/Male/MaleKLS_NormalWalk.flc", "Interface/TitleBASE.pcx", "Interface/TitleUnSel.pcx",
        "Interface/TitleMO.pcx", "Interface/WorldBase.pcx", "Interface/infoscreens/coursereport.pcx",
        "Interface/infoscreens/BKA.pcx", "Interface/infoscreens/coursereport_alpha.pcx",
        "Interface/infoscreens/BKAreport_alpha.pcx", "Interface/3mainLowerLeft.pcx",
        "Interface/ChooseParklandButtons.pcx", "Interface/ChooseLinksButtons.pcx",
        "Interface/ChooseDesertButtons.pcx", "Interface/ChooseTropicalButtons.pcx", "Interface/BuildPanel.pcx",
        "Interface/MemberPanel.pcx", "Interface/RevUvirPanel.pcx", "Interface/EmployeePanel.pcx",
        "Interface/ChooseAlphaButtons_A.pcx", "Bodies/FemalePLS.pcx", "Bodies/malepss_sm.pcx", "cliffs01.pcx",
        "creditsbckgrd.pcx", "logo.pcx", "splash.pcx", "black.pcx", "Interface/holemark.pcx",
        "Interface/TitleSelDiffMO.pcx", "Interface/TitleSelDiffUnSel.pcx", "Interface/BuildingPanel.pcx",
        "Interface/AmenitiesPanel.pcx", "Data/Textures/Parkland/strata.bmp", "Data/Textures/Desert/CliffTest.bmp",
        "Data/Textures/Parkland/RetainingWallA.bmp", "Data/Textures/Desert/RetainWallB.bmp",
        "Data/Textures/Desert/FairwayA0001.bmp", "Data/Textures/Parkland/FairwayA0001.bmp",
        "Data/Textures/Parkland/TeeA0001.bmp", "Data/Textures/Desert/RoughB0007.bmp",
        "Data/Textures/Desert/NaturalA0001.bmp", "Data/Textures/Desert/MarshA0001.bmp",
        "Data/Textures/WaterShallowDesertA0003.bmp", "Data/Textures/Links/SandBunke4A0002.bmp",
        "Data/Textures/Tropical/TeeA0025.bmp", "Data/Textures/Links/BuildingE0009.bmp",
        "Data/Textures/Desert/PathCapX.tga", "Data/Textures/Links/RedRingThin.tga",
        "Sounds/Celebs/bmw mix.wav", "Sounds/Celebs/Action Star Dislike.wav", "Sounds/Music/Misc_Music/Jazz.wav",
        "Sounds/Golf_Sfx/Putt.wav", "LarksFX/Female/sCOKE0.wav", "Sounds/Applause.wav", "Sounds/ApplauseGood.wav",
        "Sounds/Effects/cash.wav", "Sounds/Golf_Sfx/Drive With Ball.wav", "Sounds/Music/Misc_Music/New Age.wav",
        "Sounds/Music/Tropical_Music/Steel Drums 2.wav", "Sounds/Music/Links_Music/Bagpipe1.wav",
        "Sounds/Music/Desert_Music/Spanish Guitar 2.wav", "Sounds/Steel Drum Short.wav",
        "Sounds/manifold music.wav", "Sounds/vostrel-theme.wav", "flics/bldgs/park/cartl1.flc",
        "flics/bldgs/park/cartl1_animshadow.flc", "flics/bldgs/park/cartl1_base.flc",
        "flics/bldgs/tropical/tropdrivingr100l1.flc", "flics/bldgs/tropical/tropdrivingrshopl1.flc",
        "flics/bldgs/tropical/tropdrivingrfencel1.flc", "flics/bldgs/tropical/tropdrivingrflagl1.flc",
        "flics/employee/gkpal.pcx", "flics/employee/rangercartmove.flc", "flics/landmarks/barnpal.pcx",
        "flics/scenic/peachtree.flc", "flics/scenic/scenicelm.flc", "flics/tees/flagpark_openshadow.flc",
        "flics/bridges/rippleashadow.flc", "flics/trees/links/linkstree3pal.pcx", "flics/trees/treepalmmed.flc",
        "flics/animals/crane_walk.flc", "flics/animals/crane_walkshadow.flc", "flics/water/uwdesrocka.flc",
        "flics/water/astropsanda.flc", "flics/water/asdesrocka.flc", "flics/water/deswaterfallshorta.flc",
        "flics/water/rippledesa.flc", "flics/water/wavelinksa.flc", "bodies/maleswap10.pcx"})
    EXPECT_TRUE(names.count(lower(path))) << path;
}

// Checks that each alpha sheet with a base has the same size as its base picture. Animations must
// fall within fixed limits, and picture components may use only known letters.
TEST(Manifest, AlphaSheetsAndGeometry) {
  const Manifest& m = manifest();
  int found = 0;
  std::vector<std::string> orphans;
  int odd_masks = 0;
  for (const auto& e : m.entries) {
    if (auto* a = std::get_if<AlphaSheet>(&e.item)) {
      // A sheet without a base is listed instead of measured; exactly one such sheet is allowed.
      if (!a->base) {
        orphans.push_back(e.name);
        continue;
      }
      ++found;
      // The base index must point at a Picture, since ui::alpha and the component test read it as
      // one.
      const auto* base = std::get_if<Picture>(&m.entries[*a->base].item);
      ASSERT_TRUE(base) << e.name;
      EXPECT_EQ(base->w, a->w);
      EXPECT_EQ(base->h, a->h);
    } else if (auto* f = std::get_if<Anim>(&e.item)) {
      SCOPED_TRACE(e.name);
      EXPECT_GE(f->w, 1u);
      EXPECT_GE(f->h, 1u);
      EXPECT_LE(f->w, 0xFFFFu);
      EXPECT_LE(f->h, 0xFFFFu);
      // Only 0, 1, 2, 4 or 8 views are accepted, and the product of views and frames must fit in
      // 16 bits.
      EXPECT_TRUE(f->views == 0 || f->views == 1 || f->views == 2 || f->views == 4 || f->views == 8);
      EXPECT_LE(f->views * f->frames, 0xFFFFu);
      if (f->views != 0) {
        // The anchor (240 - cx, 240 - cy) lies inside the frame.
        EXPECT_LE(f->cx, 240u);
        EXPECT_LE(f->cy, 240u);
        // The anchor must fall inside the frame. For example, cx 230 with w 30 puts the anchor at
        // 10, inside; cx 200 with w 30 puts it at 40 and fails.
        EXPECT_LT(240 - f->cx, f->w);
        EXPECT_LT(240 - f->cy, f->h);
      }
      // A full mask for v views has its low v bits set: 4 views give 15, and 0 views give 0.
      // Exactly six animations have some other mask.
      if (f->mask != (1u << f->views) - 1) ++odd_masks;
    } else if (auto* p = std::get_if<Picture>(&e.item)) {
      EXPECT_GE(p->w, 1u);
      EXPECT_GE(p->h, 1u);
      for (const auto& c : p->comps) {
        // Shape and style are each single characters, and each must be one of the listed letters.
        EXPECT_TRUE(std::string_view("REDO").find(static_cast<char>(c.shape)) != std::string_view::npos);
        EXPECT_TRUE(std::string_view("rbegksw").find(static_cast<char>(c.style)) != std::string_view::npos);
        EXPECT_LE(c.level, 3);
      }
    }
  }
  // 30 sheets with a base plus the one orphan make the 31 'A' lines counted in LinesAndCounts.
  EXPECT_EQ(found, 30);
  EXPECT_EQ(orphans, std::vector<std::string>{"Interface/ChooseAlphaButtons_A.pcx"});
  EXPECT_EQ(odd_masks, 6);
  // The orphan sheet has no pack file, so it cannot be asked for by its pack path.
  EXPECT_EQ(m.map.count("gfx/interface/choosealphabuttons_a.png"), 0u);
}

// Every component of an interface picture lies inside the picture, and no
// two components of one picture overlap unless one holds the other. Holding:
// a plate or tray may carry smaller pieces on its face. The holder comes
// first (it is drawn underneath), holds the other wholly and at least 3 pixels
// in from its edge (clear of its dark rim and light ring), and is not a bar of
// a stack (stacked bars are the rows of one column, not trays). An alpha sheet
// measures as its picture, so that picture's components lie inside it too.
TEST(Manifest, ComponentsInsideTheirPictureAndApart) {
  // All edge tests compare floats, and edges count as inside. A component at x 790 with w 10 fits
  // a picture 800 wide.
  const Manifest& m = manifest();
  auto inside = [](const Comp& c, std::uint32_t w, std::uint32_t h) {
    return c.x >= 0.0f && c.y >= 0.0f && c.x + c.w <= static_cast<float>(w) && c.y + c.h <= static_cast<float>(h);
  };
  // The comparisons are strict, so two components that only share an edge do not overlap.
  auto overlap = [](const Comp& a, const Comp& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  // The inner component must sit at least kRim in from every side. With outer 0 0 20 20, an inner
  // 3 3 14 14 is held (3 + 14 = 17 = 20 - 3), but 2 3 14 14 is not.
  auto holds = [](const Comp& outer, const Comp& inner) {
    constexpr float kRim = 3.0f;
    return inner.x >= outer.x + kRim && inner.y >= outer.y + kRim && inner.x + inner.w <= outer.x + outer.w - kRim &&
           inner.y + inner.h <= outer.y + outer.h - kRim;
  };
  auto where = [](const Entry& e, const Comp& c) {
    std::ostringstream o;
    o << e.name << ": " << c.x << " " << c.y << " " << c.w << " " << c.h;
    return o.str();
  };
  std::vector<std::string> outside, overlapping;
  std::size_t pictures = 0, sheets = 0;
  for (const Entry& e : m.entries) {
    // A sheet's components come from its base picture and are checked against the sheet's own
    // size. This relies on the base being a Picture, as AlphaSheetsAndGeometry asserts.
    if (const auto* a = std::get_if<AlphaSheet>(&e.item); a && a->base) {
      ++sheets;
      for (const Comp& c : std::get<Picture>(m.entries[*a->base].item).comps)
        if (!inside(c, a->w, a->h)) outside.push_back("alpha sheet " + where(e, c));
    }
    const auto* p = std::get_if<Picture>(&e.item);
    if (!p) continue;
    ++pictures;
    // A 0 marks a component that is not part of a stack. Stack numbers are computed only for
    // pictures whose screen is Stacked, so on any other screen every component may hold others.
    std::vector<ui::Stack> st(p->comps.size(), 0);
    const std::string path = lower(e.name);
    // screen_of is given the lower-case path, the file name left after removing its folder, and
    // the picture's full flag.
    if (ui::screen_of(path, path.substr(folder_of(path).size()), p->full) == ui::Screen::Stacked)
      st = ui::stacks(p->comps);
    for (std::size_t i = 0; i < p->comps.size(); ++i) {
      const Comp& a = p->comps[i];
      if (!inside(a, p->w, p->h)) outside.push_back(where(e, a));
      for (std::size_t j = i + 1; j < p->comps.size(); ++j) {
        const Comp& b = p->comps[j];
        // i always comes before j, so only the earlier component (the one drawn underneath) may
        // hold the later. Overlap is excused only when a is not a stack bar and holds b wholly.
        if (overlap(a, b) && !(st[i] == 0 && holds(a, b))) overlapping.push_back(where(e, a) + " and " + where(e, b));
      }
    }
  }
  // Equals the 124 'P' lines, so every picture entry was visited.
  EXPECT_EQ(pictures, 124u);
  EXPECT_EQ(sheets, 30u);
  // Only the first offender is printed, together with the number of offenders.
  auto first = [](const std::vector<std::string>& v) { return v.empty() ? std::string() : v.front(); };
  EXPECT_TRUE(outside.empty()) << outside.size() << " outside, first " << first(outside);
  EXPECT_TRUE(overlapping.empty()) << overlapping.size() << " overlapping, first " << first(overlapping);
}

TEST(Manifest, MapAndPackPaths) {
  const Manifest& m = manifest();
  // The map is keyed by lower-case pack paths. at() throws if a path is missing, which fails the
  // test.
  auto at = [&](const std::string& p) { return m.map.at(p); };
  EXPECT_EQ(m.entries[at("gfx/bldg.png").index].name, "BLDG.PCX");
  EXPECT_EQ(m.entries[at("gfx/interface/amenitiespanel_a.png").index].name, "Interface/AmenitiesPanel_A.pcx");
  EXPECT_EQ(m.entries[at("gfx/bodies/femalepls.pcx").index].name, "Bodies/FemalePLS.pcx");
  EXPECT_EQ(m.entries[at("sfx/sounds/sail boat.wav").index].name, "Sounds/Sail Boat.wav");
  // Text sources carry a row in the text table instead of an entry index. The font is row 0 and
  // the themed record row 33.
  EXPECT_EQ(at("fonts/klepto__.ttf"), (Source{Source::Kind::Text, 0}));
  EXPECT_EQ(at("text/themes/championship/robin fairway.pro"), (Source{Source::Kind::Text, 33}));
  // m.files keeps the letter case of each pack path, unlike the map keys, so these searches must
  // use the exact case.
  EXPECT_TRUE(std::binary_search(m.files.begin(), m.files.end(), "gfx/Interface/AmenitiesPanel_A.png"));
  EXPECT_TRUE(std::binary_search(m.files.begin(), m.files.end(), "text/Interface/desert.txt"));
  EXPECT_TRUE(std::binary_search(m.files.begin(), m.files.end(), "fonts/manu3_.TTF"));
  EXPECT_EQ(&manifest(), &m);
}

// num reads a plain decimal uint32 with an optional '+'. It gives 0 for a sign only, a minus sign,
// a fraction, a value past 4294967295 or an empty word, and it accepts leading zeros. parse_key
// takes six characters read as hex in either case, so "+0ff00" (a '+' and five digits) gives
// 0x00FF00, while five or seven characters fail.
TEST(ManifestParse, Words) {
  struct Case {
    const char* word;
    std::uint32_t value;
  } cases[] = {{"12", 12}, {"+12", 12}, {"-1", 0}, {"1.5", 0}, {"4294967295", 4294967295u},
               {"4294967296", 0}, {"", 0}, {"+", 0}, {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(num(c.word), c.value) << c.word;
  EXPECT_EQ(parse_key("ff00ff"), (Rgb{255, 0, 255}));
  EXPECT_EQ(parse_key("A0b1C2"), (Rgb{0xA0, 0xB1, 0xC2}));
  EXPECT_EQ(parse_key("+0ff00"), (Rgb{0x00, 0xFF, 0x00}));
  for (const char* bad : {"-", "fffff", "fffffff", "gg0000", ""}) EXPECT_FALSE(parse_key(bad)) << bad;
  // Drops the kind word and takes the given number of trailing words as the tail. The rest, inner
  // spaces included, is the name; with no words left for a name, the call fails.
  auto t = split_tail("W a  b 1.5", 1);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->first, "a  b");
  EXPECT_EQ(t->second, std::vector<std::string>{"1.5"});
  EXPECT_FALSE(split_tail("W 1.5", 1));
}

TEST(ManifestParse, LinesAndComponents) {
  // Comment lines, empty lines and whitespace-only lines leave the current picture open, and a
  // CRLF line end is accepted. A component line with too few words is dropped, while a malformed
  // kind line or an unknown kind closes the picture, so later component lines are dropped.
  Manifest m = Manifest::parse(
      "P pic.pcx 10 20 ff00ff cut 2\r\n"
      "# a comment keeps the picture\n"
      "\n"
      "   \t \n"
      "  1 2 3 4 R\n"           // five words: ignored, picture stays current
      "  1 2 3 4 R r2\n"
      "  5 6 7 8 E b\n"
      "  9 9 9 9 D k0\n"
      "  x 9 9 9 O w3\n"
      "  1 1 1 1 R g\n"
      "  2 2 2 2 R s\n"
      "A only 5\n"             // too few words: skipped, ends the picture
      "  1 1 1 1 R r\n"
      "Pxyz second.pcx 1 2 - full 0\n"
      "  3 3 3 3 R e1\n"
      "Q not a kind\n"
      "  4 4 4 4 R r\n"
      "F a.flc 3 4 0 0 1 2 3 4 0\n"
      "W Sounds/a b.wav x\n"
      "W Sounds/none.wav\n"
      "T Data/Textures/A  B.bmp\n"
      "T\n"
      "T \n"
      "K Interface/x.txt a||End|END\n"
      "K Interface/y.txt\n"
      "G Data/Textures/Desert/PathCap.tga 64 64\n");
  // Ten entries survive. Dropped are the short 'A' line, the unknown 'Q' line, the sound line with
  // no tail, and the components after a closed picture.
  ASSERT_EQ(m.entries.size(), 10u);
  const auto& p = std::get<Picture>(m.entries[0].item);
  EXPECT_EQ(m.entries[0].name, "pic.pcx");
  EXPECT_EQ(p.w, 10u);
  EXPECT_EQ(p.h, 20u);
  EXPECT_FALSE(p.full);
  // The count on the picture line does not limit how many components are attached.
  ASSERT_EQ(p.comps.size(), 6u);  // more than the two announced
  EXPECT_EQ(p.comps[0].level, 2);
  EXPECT_EQ(p.comps[0].style, 'r');
  // Style "b" with no digit gives level 1, and "k0" gives level 0.
  EXPECT_EQ(p.comps[1].level, 1);
  EXPECT_EQ(p.comps[2].level, 0);
  // A non-numeric coordinate such as "x" reads as 0.
  EXPECT_EQ(p.comps[3].x, 0.0f);
  EXPECT_EQ(p.comps[3].level, 3);
  const auto& p2 = std::get<Picture>(m.entries[1].item);
  // Only the first character of "Pxyz" decides the kind. A key of "-" means no key, and "full"
  // sets the full flag.
  EXPECT_EQ(m.entries[1].name, "second.pcx");
  EXPECT_TRUE(p2.full);
  EXPECT_FALSE(p2.key);
  EXPECT_EQ(p2.comps.size(), 1u);
  const auto& f = std::get<Anim>(m.entries[2].item);
  EXPECT_EQ(f.views, 0u);
  EXPECT_EQ(f.frames, 1u);
  EXPECT_EQ(f.speed, 1u);
  EXPECT_EQ(f.cx, 1u);
  EXPECT_EQ(f.mask, 4u);
  EXPECT_EQ(m.entries[3].name, "Sounds/a b.wav");
  // A duration word that is not a number gives 1.0 second.
  EXPECT_EQ(std::get<Sound>(m.entries[3].item).secs, 1.0f);
  EXPECT_EQ(m.entries[4].name, "Data/Textures/A  B.bmp");
  EXPECT_EQ(m.entries[5].name, "");  // "T" alone
  EXPECT_EQ(m.entries[6].name, "");  // "T " is not blank after trimming
  // Keys are split on '|' with empty pieces kept, so "a||End|END" gives four keys.
  EXPECT_EQ(std::get<KeyText>(m.entries[7].item).keys, (std::vector<std::string>{"a", "", "End", "END"}));
  // A key-text line with no key words still gives one empty key.
  EXPECT_EQ(std::get<KeyText>(m.entries[8].item).keys, std::vector<std::string>{""});
  EXPECT_EQ(m.entries[9].kind(), 'G');
}
