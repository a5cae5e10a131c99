/*
 * Checks the free pack's fixed data and its lookups. It covers the pack.toml text (checked by an
 * external python3 run), the theme and name seed of a path, the shadow palette, reading pack files
 * by a case-folded path key, the reference record of a classic asset name, the baked file search
 * and the failure path of write_all. Lookups are called with mixed case, backslashes and Unicode
 * to show that every path goes through one key rule.
 */
#include "freeset/mod.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "freeset/baked.h"
#include "freeset/embed.h"
#include "testing/run.h"

using namespace bk_core;
using namespace bk_core::freeset;
using bktool::testing::slurp;
using bktool::testing::TempDir;

TEST(FreeSet, PackTomlIsValidToml) {
  // The byte count is fixed, so any edit to the manifest text, even whitespace, fails here before
  // the parse check runs.
  EXPECT_EQ(PACK_TOML.size(), 348u);
  TempDir dir;
  std::string path = dir / "pack.toml";
  {
    // The stream is a temporary in its own scope, so it is closed and flushed before python reads
    // the file.
    std::ofstream(path, std::ios::binary) << PACK_TOML;
  }
  // Needs python3 with the tomllib module; besides the values, list(p) pins the key order of the
  // pack table.
  std::string cmd = "python3 -c \"import sys, tomllib; p = tomllib.load(open(sys.argv[1], 'rb'))['pack']; "
                    "assert p['id'] == 'brackenfold-free' and p['version'] == '0.1.0' and p['kind'] == 'base'; "
                    "assert p['requires'] == [] and p['conflicts'] == [] and len(p['authors']) == 1; "
                    "assert list(p) == ['id', 'name', 'version', 'kind', 'authors', 'description', 'requires', "
                    "'conflicts']\" " +
                    path;
  // std::system gives 0 only when the script exits normally, so a failed assert, a parse error or
  // a missing interpreter all fail the test.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(FreeSet, ThemeAndSeed) {
  struct Case {
    const char* path;
    std::uint32_t theme;
  } cases[] = {{"data/textures/tropical/x.bmp", 2}, {"data/textures/Desert/x.bmp", 0},
               {"data/d1/x.bmp", 1},               {"interface/desert.txt", 1},
               {"a/des", 1},                       {"links/trop", 2},
               {"data/links/x", 3},                {"", 0}};
  // The cases show the theme does not follow the word alone: "Desert" under data/textures gives 0
  // but "interface/desert.txt" and "a/des" give 1, any path with "trop" gives 2, and the empty
  // path gives 0.
  for (const auto& c : cases) EXPECT_EQ(theme_of(c.path), c.theme) << c.path;
  // The empty name yields the seed's starting value unchanged; the next line shows that case does
  // not change the seed.
  EXPECT_EQ(name_seed(""), 0x811c9dc5u);
  EXPECT_EQ(name_seed("flics/a.flc"), name_seed("FLICS/A.FLC"));
  EXPECT_EQ(name_seed("a"), 0xe40c292cu);
}

TEST(FreeSet, ShadowPalette) {
  const auto& p = shadow_palette();
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[3], 170);
  EXPECT_EQ(p[4], 230);
  EXPECT_EQ(p[7], 200);
  EXPECT_EQ(p[9], 0);
  EXPECT_EQ(p[10], 160);
  EXPECT_EQ(p[12], 255);
  EXPECT_EQ(p[254 * 3], 255);
  EXPECT_EQ(p[765], 255);
  EXPECT_EQ(p[766], 0);
  EXPECT_EQ(p[767], 255);
}

TEST(FreeSet, ReadFixedFilesAndCase) {
  auto klepto = read("fonts/KLEPTO__.TTF");
  // ASSERT stops the test before a failed read is dereferenced.
  ASSERT_TRUE(klepto);
  auto face = embed::canvas_face();
  EXPECT_TRUE(std::equal(klepto->begin(), klepto->end(), face.begin(), face.end()));
  auto manu = read("fonts/manu3_.ttf");
  ASSERT_TRUE(manu);
  auto second = embed::second_face();
  EXPECT_TRUE(std::equal(manu->begin(), manu->end(), second.begin(), second.end()));
  // Upper and lower case spellings of one path give the same result.
  EXPECT_EQ(read("TEXT/TOP10.SVE"), read("text/top10.sve"));
  EXPECT_FALSE(read("Interface/TitleBASE.pcx"));  // a classic path, not a pack path
  EXPECT_EQ(read("text/nothing.txt").error(), "text/nothing.txt is not in the free pack");
  // An empty path is not found rather than matching some file.
  EXPECT_FALSE(read(""));
}

TEST(FreeSet, PathsAreFiledAndFoundByOneRule) {
  const Manifest& m = manifest();
  // Equal sizes mean no two pack files collapse to the same key.
  EXPECT_EQ(m.map.size(), m.files.size());
  for (const auto& f : m.files) EXPECT_EQ(m.map.count(path_key(f)), 1u) << f;
  // Pack paths are ASCII; a caller's path is lowered by the same full Unicode
  // rule, so a KELVIN SIGN meets the "k" it lowers to and a dotted capital I
  // (lowered to "i" and a combining dot) meets nothing.
  EXPECT_EQ(path_key("GFX/Interface/X.PNG"), "gfx/interface/x.png");
  EXPECT_EQ(read("fonts/\u212Alepto__.ttf"), read("fonts/klepto__.ttf"));
  EXPECT_FALSE(read("text/themes/championship/robin fa\u0130rway.pro"));
  EXPECT_TRUE(read("TEXT/THEMES/CHAMPIONSHIP/ROBIN FAIRWAY.PRO"));
  // The classic name BLDG.PCX has a reference record even though it is not a pack path.
  EXPECT_TRUE(reference("BLDG.PCX"));
}

TEST(FreeSet, Reference) {
  // Backslash separators and mixed case still find the record.
  auto crane = reference("FLICS\\animals\\crane_drinkdown.FLC");
  ASSERT_TRUE(crane);
  Expected want;
  want.kind = Expected::Kind::Sprite;
  want.w = 30;
  want.h = 32;
  want.views = 4;
  want.frames = 15;
  want.ax = 11;
  want.ay = 24;
  want.ms = 1250;
  EXPECT_EQ(*crane, want);
  EXPECT_TRUE(reference("Flics/Animals/Crane_Sq.flc"));
  // Lookup folds case here too, so "BLDG.PCX" and "bldg.pcx" reach the same record.
  EXPECT_EQ(reference("BLDG.PCX")->kind, Expected::Kind::Picture);
  EXPECT_EQ(reference("bldg.pcx")->w, 800u);
  auto alpha = reference("Interface/AmenitiesPanel_A.pcx");
  EXPECT_EQ(alpha->kind, Expected::Kind::Alpha);
  EXPECT_EQ(alpha->h, 600u);
  EXPECT_EQ(reference("Interface/ChooseAlphaButtons_A.pcx")->kind, Expected::Kind::Alpha);
  EXPECT_EQ(reference("Bodies/FemaleSwap01.pcx")->kind, Expected::Kind::Palette);
  EXPECT_EQ(reference("Data/Textures/BrushA0001.bmp")->kind, Expected::Kind::Texture);
  auto overlay = reference("Data/Textures/Desert/PathCap.tga");
  EXPECT_EQ(overlay->kind, Expected::Kind::Overlay);
  EXPECT_EQ(overlay->w, 64u);
  // Sounds, text files and pack paths such as gfx/BLDG.png have no reference record.
  EXPECT_FALSE(reference("Sounds/Sail Boat.wav"));
  EXPECT_FALSE(reference("Interface/desert.txt"));
  EXPECT_FALSE(reference("gfx/BLDG.png"));
  // A plain animation (views 0) is reported with one view.
  for (const auto& e : manifest().entries)
    if (auto* a = std::get_if<Anim>(&e.item); a && a->views == 0) {
      EXPECT_EQ(reference(e.name)->views, 1u);
      break;
    }
}

TEST(FreeSet, BakedLookup) {
  static const std::uint8_t a[] = {1}, b[] = {2, 2};
  const baked::File files[] = {{"flics/animals/crane_sq.png", a}, {"sounds/sail boat.ogg", b}};
  // The table keys are lowercase with forward slashes; the query has capitals and backslashes and
  // still matches.
  auto hit = baked::find(files, "Flics\\Animals\\Crane_Sq.PNG");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->size(), 1u);
  EXPECT_EQ(baked::find(files, "SOUNDS/Sail Boat.ogg")->size(), 2u);
  // The extension is part of the key: a name without ".ogg" finds nothing.
  EXPECT_FALSE(baked::find(files, "sounds/sail boat"));
  EXPECT_FALSE(baked::find(files, "zzz"));
  EXPECT_FALSE(baked::get("flics/animals/crane_sq.png"));  // the program carries no baked files
}

TEST(FreeSet, WriteAllStopsAtTheFirstFileItCannotWrite) {
  // Every file can be made; a plain file where the first folder belongs
  // stops the run at the first file after pack.toml, which stays.
  TempDir dir;
  { std::ofstream(dir.path() / "fonts") << "in the way"; }
  // The plain file named "fonts" makes the fonts folder impossible to create.
  auto r = write_all(dir.path());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "cannot write " + (dir.path() / "fonts" / "KLEPTO__.TTF").string());
  // pack.toml is written before the failure and is not removed afterwards.
  EXPECT_EQ(slurp(dir.path() / "pack.toml"), PACK_TOML);
  // No later folder exists, so the run stopped at the first file it could not write.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "gfx"));

  // pack.toml is a plain file, so no folder below it can be made; the error then names pack.toml
  // itself, the first file of the run.
  auto bad = write_all(dir.path() / "pack.toml" / "sub");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "cannot write " + (dir.path() / "pack.toml" / "sub" / "pack.toml").string());
}
