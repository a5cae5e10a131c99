/*
 * Checks that sheet_palette picks the expected rule and colours for each kind of sheet name, that
 * tree_leaf and scenic_flower match names only as prefixes, and that the PCX bytes from
 * palette_file really hold a 16 x 16 grid of the chosen palette's entries. The helpers compare
 * palettes one RGB entry at a time: ramp_of builds an expected ramp with put_ramp, expect_ramp
 * checks one ramp's range, and expect_same checks any range against another palette. The manifest
 * test counts the rules over every palette sheet and decodes a sample with the project's PCX
 * reader. The ImageMagick test writes each file to a temporary folder and reads it back through
 * the `convert` command, so that command must be installed.
 */
#include "freeset/sprite/sheets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "codecs/pcx.h"
#include "freeset/manifest.h"
#include "freeset/base/util.h"
#include "freeset/sprite/sprite.h"
#include "testing/run.h"

using namespace bk_core;
using namespace bk_core::freeset;
using namespace bk_core::freeset::sprite;

namespace {

// Plain ints so that gtest can print a failing entry; the defaulted == compares all three
// channels.
struct Rgb3 {
  int r, g, b;
  bool operator==(const Rgb3&) const = default;
};

// A Pal stores three bytes per entry back to back, so entry i starts at 3 * i; entry 2 is p[6],
// p[7], p[8].
Rgb3 entry(const Pal& p, int i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }

// The entries base .. base + count - 1 of a ramp of colour c on its own.
Pal ramp_of(std::uint8_t base, std::uint8_t count, Col c) {
  // Starts from a zeroed palette. expect_ramp reads only base .. base + count - 1, so the zeros
  // outside the ramp are never compared.
  Pal p{};
  put_ramp(p, base, count, c);
  return p;
}

// Only the ramp's own entries are checked; use expect_same for the entries around it.
void expect_ramp(const Pal& p, std::uint8_t base, std::uint8_t count, Col c, const std::string& what) {
  const Pal want = ramp_of(base, count, c);
  for (int i = base; i < base + count; ++i) EXPECT_EQ(entry(p, i), entry(want, i)) << what << " entry " << i;
}

// Half-open range: from 97 to 256 covers entries 97 to 255.
void expect_same(const Pal& p, const Pal& q, int from, int to, const std::string& what) {
  for (int i = from; i < to; ++i) EXPECT_EQ(entry(p, i), entry(q, i)) << what << " entry " << i;
}

// False for an empty optional; otherwise compares the r, g and b fields.
bool same_col(std::optional<Col> a, Col b) { return a && a->r == b.r && a->g == b.g && a->b == b.b; }

}  // namespace

TEST(PaletteSheets, SwapSheets) {
  auto f = sheet_palette("bodies/femaleswap01.pcx");
  EXPECT_EQ(f.rule, 1);
  EXPECT_EQ(entry(f.pal, 0), (Rgb3{22, 41, 80}));
  expect_ramp(f.pal, 80, 10, {90, 60, 35}, "female hair");
  auto m = sheet_palette("bodies/maleswap10.pcx");
  // The test's label ties file number 10 to variant 9.
  expect_ramp(m.pal, 0, 20, {50, 55, 65}, "variant 9 shirt");
  // A swap name with no digits, with digits too long for a number, or with 0 gets the plain male
  // palette with third argument 0, checked over all 256 entries.
  expect_same(sheet_palette("flics/x/swap.pcx").pal, palette(0, false, 0), 0, 256, "no digits");
  expect_same(sheet_palette("flics/x/swap99999999999999999999999.pcx").pal, palette(0, false, 0), 0, 256, "overflow");
  expect_same(sheet_palette("flics/x/swap0.pcx").pal, palette(0, false, 0), 0, 256, "zero");
  // "female" in the folder alone selects the female palette, and swap3 gives first argument 2.
  expect_same(sheet_palette("flics/female/swap3.pcx").pal, palette(2, true, 0), 0, 256, "female by path");
}

TEST(PaletteSheets, StaffUniform) {
  auto gk = sheet_palette("flics/employee/gkpal.pcx");
  EXPECT_EQ(gk.rule, 2);
  expect_ramp(gk.pal, 0, 20, {70, 124, 62}, "shirt");
  expect_ramp(gk.pal, 60, 20, {70, 124, 62}, "cap");
  expect_ramp(gk.pal, 20, 20, {170, 150, 108}, "trousers");
  expect_ramp(gk.pal, 40, 20, {232, 190, 150}, "skin");
  expect_ramp(gk.pal, 80, 10, {232, 190, 150}, "arms");
  expect_ramp(gk.pal, 90, 7, {232, 190, 150}, "bare skin");
  // Past the uniform's ramps, entries 97 to 255 stay those of the base palette.
  expect_same(gk.pal, palette(0, false, 0), 97, 256, "rest");
  auto tray = sheet_palette("flics/employee/traygirlpal.pcx");
  expect_ramp(tray.pal, 80, 10, {110, 70, 40}, "tray hair");
}

TEST(PaletteSheets, FlowerBedsNamedAndTrees) {
  struct Case {
    const char* name;
    int rule;
    std::uint8_t base, count;
    Col c;
  };
  // The yellow-red bed and the plain bed both contain "flowerbed" yet get different reds; plumpal
  // and palplumpalm each appear twice so that two of their ramps are checked.
  const Case cases[] = {
      {"flics/flowers/flowerbedyelred.pcx", 3, 201, 8, {250, 214, 56}},  // list order decides
      {"flics/flowers/flowerbed.pcx", 3, 201, 8, {228, 44, 64}},
      {"flics/flowers/tropfbaqua.pcx", 3, 97, 16, {70, 140, 56}},
      {"flics/landmarks/barnpal.pcx", 4, 121, 16, {176, 58, 46}},
      {"flics/x/red oil pump pal.pcx", 4, 193, 8, {220, 220, 220}},
      {"flics/x/flag_troppal.pcx", 4, 201, 8, {236, 70, 150}},
      {"flics/x/lighthousebpal.pcx", 4, 137, 16, {70, 74, 84}},
      {"flics/trees/links/linkstree3pal.pcx", 5, 97, 16, {154, 112, 52}},
      {"flics/trees/links/linkstree3pal2.pcx", 5, 97, 16, {122, 132, 58}},
      {"flics/trees/tropbrushpal4.pcx", 5, 97, 16, {56, 128, 56}},
      {"flics/trees/tropbrushpal9.pcx", 5, 97, 16, {56, 128, 56}},
      {"flics/trees/plumpal.pcx", 5, 97, 16, {120, 70, 96}},
      {"flics/trees/plumpal.pcx", 5, 201, 8, {226, 150, 206}},
      {"flics/trees/palplumpalm.pcx", 5, 97, 16, {112, 122, 62}},
      {"flics/trees/palplumpalm.pcx", 5, 113, 8, {150, 120, 86}},
  };
  // Each case checks the rule and one ramp only.
  for (const auto& c : cases) {
    auto sp = sheet_palette(c.name);
    EXPECT_EQ(sp.rule, c.rule) << c.name;
    expect_ramp(sp.pal, c.base, c.count, c.c, c.name);
  }
  // The flag list's other ramps.
  expect_ramp(sheet_palette("flag_parkpal.pcx").pal, 185, 8, {30, 30, 30}, "flag dark");
  // No blossom for the palm: the red accent stays the base palette's.
  expect_same(sheet_palette("palplumpalm.pcx").pal, palette(0, false, 0), 201, 209, "palm blossom");
  // Rows 1 to 22 are prefixes only.
  EXPECT_FALSE(tree_leaf("xaspenpal.pcx"));
  // A name that only contains a tree prefix is not a tree sheet, so it falls through to rule 6.
  EXPECT_EQ(sheet_palette("xaspenpal.pcx").rule, 6);
  EXPECT_TRUE(same_col(tree_leaf("aspenpal.pcx"), {196, 170, 64}));
  // A longer name counts as long as it starts with a listed prefix.
  EXPECT_TRUE(same_col(tree_leaf("bigtallpalmdesert2.pcx"), {108, 134, 70}));
  EXPECT_FALSE(scenic_flower("xplumpal.pcx"));
  EXPECT_TRUE(same_col(scenic_flower("dogwoodpal.pcx"), {240, 236, 226}));
}

// Colour words in a name select the third argument of palette() while the rule stays 6. "whitered"
// and "purplered" get 8 and 6 even though they contain "red", whose value is 5.
TEST(PaletteSheets, SceneryWords) {
  struct Case {
    const char* name;
    std::uint32_t scenery;
  };
  const Case cases[] = {
      {"a/whitered.pcx", 8}, {"a/blue.pcx", 7},   {"a/purplered.pcx", 6}, {"a/red.pcx", 5},  {"a/pink.pcx", 4},
      {"a/orange.pcx", 3},   {"a/yellow.pcx", 2}, {"a/lemon.pcx", 1},     {"a/green.pcx", 0},
  };
  for (const auto& c : cases) {
    auto sp = sheet_palette(c.name);
    EXPECT_EQ(sp.rule, 6);
    // The whole palette must equal the base palette for that value.
    expect_same(sp.pal, palette(0, false, c.scenery), 0, 256, c.name);
  }
  // FNV-1a of the file name only, not of the folder.
  expect_same(sheet_palette("x/y/bench thing.pcx").pal, sheet_palette("bench thing.pcx").pal, 0, 256, "file hash");
}

// Every sheet of the manifest, by the rule that made its palette; each
// file reads back through the project's reader as the 16 x 16 swatch grid.
TEST(PaletteSheets, ManifestRulesAndSwatches) {
  // Maps each rule number to how many sheets it made.
  std::map<int, int> rules;
  int sheets = 0;
  for (const auto& e : manifest().entries) {
    // Entries of other kinds are skipped and not counted.
    const auto* l = std::get_if<PaletteSheet>(&e.item);
    if (!l) continue;
    ++sheets;
    // Lower-cased the way sheet_palette and palette_file expect.
    const std::string lname = util::lower(e.name);
    ++rules[sheet_palette(lname).rule];
    // Every sheet is counted, but only the 1st, 17th, 33rd and so on are decoded.
    if (sheets % 16 != 1) continue;  // the pixels of a sample
    auto bytes = palette_file(lname, l->w, l->h);
    ASSERT_TRUE(bytes);
    // The decoded pixels take 4 bytes each; only the first three are compared.
    auto pic = assets::decode_pcx(*bytes);
    ASSERT_TRUE(pic) << e.name;
    const auto pal = sheet_palette(lname).pal;
    // A 0 width or height becomes 1, as the file is never smaller than 1 x 1.
    const std::uint32_t W = std::max(l->w, 1u), H = std::max(l->h, 1u);
    ASSERT_EQ(pic->width, W);
    ASSERT_EQ(pic->height, H);
    // Samples every 7th row and every 5th column.
    for (std::uint32_t y = 0; y < H; y += 7)
      for (std::uint32_t x = 0; x < W; x += 5) {
        // Column block plus 16 times the row block. For 60 x 60 at x = 35, y = 21: 560 / 60 = 9
        // and 336 / 60 = 5, so the entry is 5 * 16 + 9 = 89.
        const int idx = static_cast<int>(x * 16 / W + (y * 16 / H) * 16);
        const std::size_t o = 4 * (static_cast<std::size_t>(y) * W + x);
        ASSERT_EQ((Rgb3{pic->pixels[o], pic->pixels[o + 1], pic->pixels[o + 2]}), entry(pal, idx)) << e.name;
      }
  }
  // The counts add up: 32 + 10 + 26 + 40 + 82 + 274 = 464.
  EXPECT_EQ(sheets, 464);
  EXPECT_EQ(rules, (std::map<int, int>{{1, 32}, {2, 10}, {3, 26}, {4, 40}, {5, 82}, {6, 274}}));
}

// ImageMagick, an independent reader, sees the swatch grid: a 60 x 60 sheet
// has blocks of 3.75 pixels, a 1 x 1 one (from 0 x 0) entry 0 only.
TEST(PaletteSheets, ImageMagickReadsTheGrid) {
  bktool::testing::TempDir dir;
  struct Case {
    const char* name;
    std::uint32_t w, h;
  };
  const Case cases[] = {{"bodies/femaleswap01.pcx", 60, 60}, {"flics/trees/plumpal.pcx", 480, 480},
                        {"flics/x/odd.pcx", 37, 5}, {"flics/x/zero.pcx", 0, 0}};
  for (const auto& c : cases) {
    // Every case overwrites the same two files in the temporary folder.
    const std::string path = dir / "s.pcx";
    const auto bytes = palette_file(c.name, c.w, c.h);
    ASSERT_TRUE(bytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                static_cast<std::streamsize>(bytes->size()));
    const std::string rgb = dir / "s.rgb";
    // Writes raw 8-bit RGB, 3 bytes per pixel; a nonzero exit status fails the test.
    ASSERT_EQ(std::system(("convert '" + path + "' -depth 8 rgb:'" + rgb + "'").c_str()), 0) << "ImageMagick";
    const std::string got = bktool::testing::slurp(rgb);
    // The 0 x 0 case expects 3 bytes, one pixel whose index is 0 * 16 / 1 = 0.
    const std::uint32_t W = std::max(c.w, 1u), H = std::max(c.h, 1u);
    ASSERT_EQ(got.size(), 3u * W * H) << c.name;
    const auto pal = sheet_palette(c.name).pal;
    // Every pixel is checked here, not a sample.
    for (std::uint32_t y = 0; y < H; ++y)
      for (std::uint32_t x = 0; x < W; ++x) {
        // For 37 x 5 at x = 36, y = 4: 576 / 37 = 15 and 64 / 5 = 12, giving entry 12 * 16 + 15 =
        // 207.
        const int idx = static_cast<int>(x * 16 / W + (y * 16 / H) * 16);
        const std::size_t o = 3 * (static_cast<std::size_t>(y) * W + x);
        ASSERT_EQ((Rgb3{static_cast<std::uint8_t>(got[o]), static_cast<std::uint8_t>(got[o + 1]),
                        static_cast<std::uint8_t>(got[o + 2])}),
                  entry(pal, idx))
            << c.name << " " << x << "," << y;
      }
  }
  // Block edges of the 60-pixel sheet: columns 0-3 entry 0, 4-7 entry 1 (4 * 16 / 60 = 1).
  auto pic = assets::decode_pcx(*palette_file("bodies/maleswap01.pcx", 60, 60));
  ASSERT_TRUE(pic);
  // The test expects maleswap01's entries 0 and 1 to equal the base palette's.
  const auto pal = palette(0, false, 0);
  // Red byte of pixel (3, 0), in block 0: red of entry 0.
  EXPECT_EQ(pic->pixels[4 * 3], pal[0]);
  // Red byte of pixel (4, 0), in block 1: red of entry 1, which sits at index 3.
  EXPECT_EQ(pic->pixels[4 * 4], pal[3]);
}
