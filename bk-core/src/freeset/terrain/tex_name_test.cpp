// What the terrain generator reads from a tile's path.
#include <gtest/gtest.h>

#include "freeset/mod.h"
#include "freeset/terrain/recipes.h"
#include "freeset/terrain/terrain.h"

using namespace bk_core::freeset;
using namespace bk_core::freeset::tex;

namespace {

// Each case gives the path and what read_name must make of it. For "1234.bmp" the field is "1234",
// the letter '1' gives 240, and the variant is 1234 - 5 = 1229. For "FairwayA+.bmp" the field is
// "ayA+", which reads 1, 'w' gives 22 and the word is "fair".
TEST(TexName, GroundAndWaterTiles) {
  // kind is an int so the enum constants and the byte in TileName can be compared.
  struct Case {
    const char* path;
    std::uint32_t theme;
    int kind;
    std::uint32_t L, n, variant;
    bool second;
    const char* seed_text;
    const char* word;
  } cases[] = {
      {"Data/Textures/Parkland/FairwayA0001.bmp", 0, K_FAIRWAY, 0, 1, 1, false, "fairway00", "fairway"},
      {"Data/Textures/Desert/FairwayA0001.bmp", 1, K_FAIRWAY, 0, 1, 1, false, "fairway10", "fairway"},
      {"Data/Textures/Desert/RoughB0007.bmp", 1, K_DESERT_ROUGH, 1, 7, 2, true, "rough11", "rough"},
      {"Data/Textures/Desert/NaturalA0001.bmp", 1, K_ROUGH, 0, 1, 1, false, "natural10", "natural"},
      {"Data/Textures/Links/NaturalA0001.bmp", 3, K_DEEP_ROUGH, 0, 1, 1, false, "natural30", "natural"},
      {"Data/Textures/Desert/MarshA0001.bmp", 1, K_RAVINE, 0, 1, 1, false, "marsh10", "marsh"},
      {"Data/Textures/Tropical/MarshA0001.bmp", 2, K_MARSH, 0, 1, 1, false, "marsh20", "marsh"},
      {"Data/Textures/WaterShallowDesertA0003.bmp", 1, K_WATER_SHALLOW, 0, 3, 1, false, "water1", "watershallowdesert"},
      {"Data/Textures/Links/SandBunke4A0002.bmp", 3, K_SAND, 0, 2, 2, false, "sandbunke430", "sandbunke4"},
      {"Data/Textures/Tropical/TeeA0025.bmp", 2, K_TEE, 0, 25, 1, false, "tee20", "tee"},
      {"Data/Textures/Tropical/TeeA0007.bmp", 2, K_TEE, 0, 7, 1, false, "tee20", "tee"},
      {"Data/Textures/Links/BuildingE0009.bmp", 3, K_BUILDING, 4, 9, 1, true, "building34", "building"},
      {"Data/Textures/Links/BuildingE0004.bmp", 3, K_BUILDING, 4, 4, 4, false, "building34", "building"},
      {"Data/Textures/Parkland/FairwayA0010.bmp", 0, K_FAIRWAY, 0, 10, 5, true, "fairway00", "fairway"},
      {"Data/Textures/Parkland/FairwayA0000.bmp", 0, K_FAIRWAY, 0, 0, 0, false, "fairway00", "fairway"},
      {"Data/Textures/Parkland/FairwayA0012.bmp", 0, K_FAIRWAY, 0, 12, 7, true, "fairway00", "fairway"},
      {"Data/Textures/Desert/BrushC0002.bmp", 1, K_CRACKED, 2, 2, 2, false, "brush12", "brush"},
      {"Data/Textures/Links/BrushC0002.bmp", 3, K_BRUSH, 2, 2, 2, false, "brush32", "brush"},
      {"Data/Textures/Desert/VegetationA0001.bmp", 1, K_DESERT_ROUGH, 0, 1, 1, false, "vegetation10", "vegetation"},
      {"Data/Textures/Parkland/OvergrowthA0001.bmp", 0, K_DEEP_ROUGH, 0, 1, 1, false, "overgrowth00", "overgrowth"},
      {"Data/Textures/Parkland/PotSandBunkerA0001.bmp", 0, K_SAND, 0, 1, 1, false, "potsandbunker00", "potsandbunker"},
      {"Data/Textures/Parkland/MeadowA0001.bmp", 0, K_ROUGH, 0, 1, 1, false, "meadow00", "meadow"},
      {"Data/Textures/Parkland/CliffD0003.bmp", 0, K_ROCK, 3, 3, 3, false, "cliff03", "cliff"},
      {"Data/Textures/Parkland/WaterDeepA0001.bmp", 0, K_WATER_DEEP, 0, 1, 1, false, "water0", "waterdeep"},
      {"Data/Textures/Tropical/WaterMiddleC0004.bmp", 2, K_WATER_MIDDLE, 2, 4, 1, false, "water2", "watermiddle"},
      // Not a face: kind word retain, letter W, number field allB.
      {"Data/Textures/Desert/RetainWallB.bmp", 1, K_ROUGH, 22, 1, 1, false, "retain122", "retain"},
      // Shorter than nine bytes: no kind word, the letter from position 0 and
      // the number field from the start of the name.
      {"Data/Textures/Parkland/tee.bmp", 0, K_ROUGH, 19, 1, 1, false, "019", ""},
      {"1234.bmp", 0, K_ROUGH, 240, 1234, 1229, true, "0240", ""},
      {"a.bmp", 0, K_ROUGH, 0, 1, 1, false, "00", ""},
      {"abc", 0, K_ROUGH, 0, 1, 1, false, "00", ""},
      {"", 0, K_ROUGH, 0, 1, 1, false, "00", ""},
      // Signed and broken number fields.
      {"FairwayA+012.bmp", 0, K_FAIRWAY, 0, 12, 7, true, "fairway00", "fairway"},
      {"FairwayA-012.bmp", 0, K_FAIRWAY, 0, 1, 1, false, "fairway00", "fairway"},
      {"FairwayA+.bmp", 0, K_ROUGH, 22, 1, 1, false, "fair022", "fair"},  // field "ayA+"
      {"FairwayA00x1.bmp", 0, K_FAIRWAY, 0, 1, 1, false, "fairway00", "fairway"},
      {"FairwayA++12.bmp", 0, K_FAIRWAY, 0, 1, 1, false, "fairway00", "fairway"},
      // Lower-case letters read as upper case.
      {"Data/Textures/Parkland/fairwaye0003.bmp", 0, K_FAIRWAY, 4, 3, 3, false, "fairway04", "fairway"},
  };
  // Every case must come out as ground or water, never as a face.
  for (const auto& c : cases) {
    const TileName t = read_name(c.path);
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(t.special);
    EXPECT_EQ(t.theme, c.theme);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.L, c.L);
    EXPECT_EQ(t.n, c.n);
    EXPECT_EQ(t.word, c.word);
    EXPECT_EQ(t.seed_text, c.seed_text);
    // The seed must be the hash of the seed text, so the text alone fixes the noise.
    EXPECT_EQ(t.seed, name_seed(c.seed_text));
    // read_name does not set variant and second for water, so water cases carry placeholder
    // values.
    if (t.kind < K_WATER_SHALLOW || t.kind > K_WATER_DEEP) {
      EXPECT_EQ(t.variant, c.variant);
      EXPECT_EQ(t.second, c.second);
    }
  }
  // Seeds worked out independently.
  EXPECT_EQ(read_name("Data/Textures/Parkland/FairwayA0001.bmp").seed, 0xda562bfau);
  EXPECT_EQ(read_name("Data/Textures/Desert/RoughB0007.bmp").seed, 0x6bf008b4u);
  EXPECT_EQ(read_name("Data/Textures/Links/SandBunke4A0002.bmp").seed, 0x3e36f79fu);
  EXPECT_EQ(read_name("Data/Textures/WaterShallowDesertA0003.bmp").seed, 0x44a4a1f3u);
}

// Face stems are recognised after lower-casing, even from "CLIFFTEST.BMP". Near misses such as
// "stratum" and "RetainWallB" are ground names.
TEST(TexName, FaceStems) {
  struct Case {
    const char* path;
    bool special;
    const char* stem;
  } cases[] = {
      {"Data/Textures/Parkland/strata.bmp", true, "strata"},
      {"Data/Textures/Links/Strat.bmp", true, "strat"},
      {"Data/Textures/Desert/CliffTest.bmp", true, "clifftest"},
      {"Data/Textures/Desert/CLIFFTEST.BMP", true, "clifftest"},
      {"Data/Textures/Parkland/RetainingWallA.bmp", true, "retainingwalla"},
      {"Data/Textures/Tropical/RetainWallA.bmp", true, "retainwalla"},
      {"Data/Textures/Desert/RetainWallB.bmp", false, "retainwallb"},
      {"Data/Textures/Parkland/stratum.bmp", false, "stratum"},
  };
  for (const auto& c : cases) {
    const TileName t = read_name(c.path);
    EXPECT_EQ(t.special, c.special) << c.path;
    EXPECT_EQ(t.stem, c.stem) << c.path;
    // path_seed must hash the whole path, not just the stem.
    EXPECT_EQ(t.path_seed, name_seed(c.path)) << c.path;
  }
}

TEST(TexName, EveryNameGivesATile) {
  // The empty path, a bare folder, bytes 0xff 0xfe and an overlong name must all still give a full
  // 12342-byte tile.
  for (const char* p : {"", "x", ".bmp", "Data/Textures/", "Data/Textures/Parkland/\xff\xfe.bmp", "a/b/c/ZZZZZZZZZZZZ.bmp",
                        "Data/Textures/Parkland/FairwayA9999.bmp"}) {
    auto b = texture(p);
    ASSERT_TRUE(b) << p;
    EXPECT_EQ(b->size(), 12342u) << p;
  }
  // The letter is case-blind.
  EXPECT_EQ(texture("Data/Textures/Parkland/FairwayA0001.bmp"), texture("Data/Textures/Parkland/fairwaya0001.bmp"));
  // A variant without a shape looks like the full tile.
  EXPECT_EQ(texture("Data/Textures/Links/RockC0000.bmp"), texture("Data/Textures/Links/RockC0001.bmp"));
  // Number 0 gives variant 0 and number 11 gives variant 6; neither has an edge shape of its own.
  EXPECT_EQ(texture("Data/Textures/Links/RockC0011.bmp"), texture("Data/Textures/Links/RockC0001.bmp"));
}

}  // namespace
