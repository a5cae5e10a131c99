// End to end: the placeholder game folder, the starter kit made from it, and a
// pack built from the kit's template judged by the checker.
#include "kit.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "testing/png.h"
#include "codecs/png.h"
#include "files/fsutil.h"
#include "main.h"
#include "testing/run.h"
#include "testing/shared.h"

namespace bktool::kit {
namespace {

namespace fs = std::filesystem;
using bk_core::Bytes;
using bk_core::testing::make_png;
using bktool::testing::run_bktool;
using bktool::testing::slurp;
using bktool::testing::TempDir;

// Writes through the kit's write; a failed assertion ends only this helper, so the calling test
// goes on and fails later on what is missing.
void put(const fs::path& p, const std::string& text) { ASSERT_TRUE(write(p, Bytes(text.begin(), text.end()))); }
void put(const fs::path& p, const Bytes& bytes) { ASSERT_TRUE(write(p, bytes)); }

// Splits at every separator with no regard for CSV quoting; getline drops the empty piece after a
// trailing separator, so a picture row of the checklist yields 10 fields, not 11.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  return out;
}

// Names a file, a folder and a file, in other letter cases and separators: the
// choice the shared kit was made with (testing/shared_folders.cmake).
const std::string kOnly = "Flics/Trees/TreeMapleLarge.flc,interface/choosedesertbuttons.PCX,Data\\Textures\\Desert\\BrushA0001.bmp/";

// The run's shared game folder and the kit made from it; a scratch folder for
// the suite.
class KitEndToEnd : public ::testing::Test {
 protected:
  // Runs the shared placeholder and kit commands once for the whole suite and parses CHECKLIST.csv
  // into rows_; every line of at least five fields is kept, the header included.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    auto f = bktool::testing::shared_run("placeholder");
    ASSERT_EQ(f.status, 0) << f.err;
    auto k = bktool::testing::shared_run("kit");
    ASSERT_EQ(k.status, 0) << k.err;
    summary_ = new std::string(k.out);
    for (const auto& line : split(slurp(fs::path(kit()) / "CHECKLIST.csv"), '\n')) {
      auto f = split(line, ',');
      if (f.size() >= 5) rows_->push_back(f);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete summary_;
    // rows_ is cleared but kept: it exists from static initialisation on, and SetUpTestSuite only
    // appends to it.
    rows_->clear();
  }
  // The game folder made by the shared placeholder run.
  static std::string game() { return (bktool::testing::shared_folders() / "placeholder" / "new" / "game").string(); }
  static std::string kit() { return (bktool::testing::shared_folders() / "kit" / "kit").string(); }
  // Finds the row whose second column, the original game path, equals key exactly; on a miss it
  // records a failure and returns a static row of 11 empty strings so that indexing by column
  // stays in range.
  static const std::vector<std::string>& row(const std::string& key) {
    for (const auto& r : *rows_)
      if (r[1] == key) return r;
    static std::vector<std::string> none(11);
    ADD_FAILURE() << "no checklist row for " << key;
    return none;
  }
  // std::stoul throws on an empty or non-numeric field.
  static std::uint32_t num(const std::string& s) { return static_cast<std::uint32_t>(std::stoul(s)); }

  // The template with a real licence and the two redrawn files at their sizes.
  static void good_pack(const fs::path& p) {
    // The pack starts as the kit's own template; its LICENSE is then replaced, since the
    // template's one is the placeholder the checker refuses.
    fs::copy(fs::path(kit()) / "template", p, fs::copy_options::recursive);
    put(p / "LICENSE", std::string("Creative Commons Attribution-ShareAlike 4.0 International\n"));
    const auto& pic = row("Interface/ChooseDesertButtons.pcx");
    // Columns 3 and 4 hold the width and height already at the kit's scale of 2, so the PNG has
    // exactly the size the checker asks for.
    put(p / "gfx/Interface/ChooseDesertButtons.png", make_png(num(pic[3]), num(pic[4])));
    const auto& tree = row("Flics/Trees/TreeMapleLarge.flc");
    // For the sprite the same columns hold the whole sheet's size.
    put(p / "gfx/Flics/Trees/TreeMapleLarge.png", make_png(num(tree[3]), num(tree[4])));
  }

  static TempDir* dir_;
  static std::string* summary_;
  static std::vector<std::vector<std::string>>* rows_;
};

TempDir* KitEndToEnd::dir_ = nullptr;
std::string* KitEndToEnd::summary_ = nullptr;
// Made at static initialisation, so SetUpTestSuite can append at once and a cleared vector is
// reused.
std::vector<std::vector<std::string>>* KitEndToEnd::rows_ = new std::vector<std::vector<std::string>>;

TEST_F(KitEndToEnd, KitFiles) {
  // The three entries of kOnly give these counts; the kit folder is the shared one.
  EXPECT_EQ(*summary_, "2 pictures and 1 sprites at 2x -> " + kit() + " (start with template/ and CHECKLIST.csv)\n");
  const fs::path k = kit();
  // Besides the checklist, the kit holds a README, a warning file beside the reference pictures,
  // and a template pack with its own manifest, README and placeholder LICENSE.
  for (const char* f : {"README.md", "CHECKLIST.csv", "reference/DO-NOT-SHARE.txt", "template/pack.toml",
                        "template/README.md", "template/LICENSE"})
    EXPECT_TRUE(fs::is_regular_file(k / f)) << f;
  // The template mirrors each original's folder under gfx/, in the game's own letter case and with
  // slashes, not as kOnly spells it.
  for (const char* d : {"template/gfx/Flics/Trees", "template/gfx/Interface", "template/gfx/Data/Textures/Desert"})
    EXPECT_TRUE(fs::is_directory(k / d)) << d;
  const std::string csv = slurp(k / "CHECKLIST.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "file,original,kind,width,height,frame_width,frame_height,frames,views,anchor_x,anchor_y");
  // Checklist keys follow the game's spelling even though kOnly names these in other letter cases
  // and with backslashes.
  EXPECT_EQ(row("Data/Textures/Desert/BrushA0001.bmp")[2], "texture");
  EXPECT_EQ(row("Interface/ChooseDesertButtons.pcx")[0], "gfx/Interface/ChooseDesertButtons.png");
  EXPECT_EQ(row("Flics/Trees/TreeMapleLarge.flc")[2], "sprite");
  // The reference sheet carries the marker and the guide layer beside it does not, so the checker
  // can tell the two apart.
  Bytes ref = bktool::read((k / "reference/Flics/Trees/TreeMapleLarge.png").string());
  Bytes guide = bktool::read((k / "reference/Flics/Trees/TreeMapleLarge.guide.png").string());
  EXPECT_TRUE(is_reference(ref));
  EXPECT_FALSE(is_reference(guide));
  // The marker chunk starts at byte 33, right after IHDR; its length takes bytes 33 to 36 and its
  // type bytes 37 to 40.
  EXPECT_EQ(std::string(ref.begin() + 37, ref.begin() + 41), "tEXt");
}

// Running hd-kit again with the arguments the shared kit was made with must give byte-identical
// output, so the files depend on nothing but the input.
TEST_F(KitEndToEnd, SameBytesTwice) {
  TempDir again;
  auto k = run_bktool({"hd-kit", game(), again / "kit", "--scale", "2", "--only",
                       kOnly});
  ASSERT_EQ(k.status, 0) << k.err;
  // Only the checklist and the three PNGs are compared.
  for (const char* f : {"CHECKLIST.csv", "reference/Flics/Trees/TreeMapleLarge.png",
                        "reference/Flics/Trees/TreeMapleLarge.guide.png", "reference/Interface/ChooseDesertButtons.png"})
    EXPECT_EQ(slurp(fs::path(kit()) / f), slurp(fs::path(again / "kit") / f)) << f;
}

// Each bad command line must end with status 1 and exactly the message shown on standard error.
// The cases fix the order of checks: the scale is judged before the game folder, so a bad --scale
// wins over /nonexistent; a --scale with no value counts as an unknown option; "+2" passes the
// scale check, leaving only the missing folder to report; and an --only list whose entries match
// nothing, such as InterfaceX or a cut-off file name, leaves nothing to redraw.
TEST_F(KitEndToEnd, CommandErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"hd-kit", "/nonexistent", "out", "--scale", "3"}, "error: --scale 3: use 1, 2 or 4\n"},
      {{"hd-kit", "g", "o", "--scale"}, "error: unknown option --scale (--scale N, --only DIR)\n"},
      {{"hd-kit", "g", "o", "--frob", "1"}, "error: unknown option --frob (--scale N, --only DIR)\n"},
      {{"hd-kit", "g", "o", "--scale", "x"}, "error: --scale x: a number\n"},
      {{"hd-kit", "/nonexistent", "o", "--scale", "+2"}, "error: /nonexistent is not a folder\n"},
      {{"hd-kit", game(), *dir_ / "none", "--only", "InterfaceX,Interface/ChooseDesert"},
       "error: no pictures or sprites found in " + game() + " (is it the Larkspin folder?)\n"},
      {{"pack-check", "p", "--game"}, "error: unknown option --game (--game DIR)\n"},
      {{"pack-check", "p", "--gam", "g"}, "error: unknown option --gam (--game DIR)\n"},
  };
  for (const auto& c : cases) {
    auto r = run_bktool(c.args);
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.err, c.err);
  }
}

// A copy of the template with a real licence and the two redrawn files passes with no findings;
// the count of 2 is those two PNGs, and the trailing "extra" argument does not change the result.
TEST_F(KitEndToEnd, GoodPackPasses) {
  TempDir t;
  good_pack(t / "pack");
  auto r = run_bktool({"pack-check", t / "pack", "--game", game(), "extra"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "2 files checked: 0 errors, 0 warnings\nthe pack looks good\n");
}

TEST_F(KitEndToEnd, EveryFinding) {
  const auto& pic = row("Interface/ChooseDesertButtons.pcx");
  const auto& tree = row("Flics/Trees/TreeMapleLarge.flc");
  // The checklist holds sizes at scale 2; halving gives the original sizes the checker quotes.
  // Columns 3 and 4 are width and height, 5 to 8 are frame width, frame height, frames and views.
  const std::uint32_t pw = num(pic[3]) / 2, ph = num(pic[4]) / 2;
  const std::uint32_t fw = num(tree[5]) / 2, fh = num(tree[6]) / 2, frames = num(tree[7]), views = num(tree[8]);
  const fs::path kit_ref = fs::path(kit()) / "reference/Flics/Trees";
  // Findings that do not end the check share a pack, one run for each pack.
  struct Case {
    // Which of the five packs, 0 to 4, the change is made in; each pack gets one checker run.
    int pack;
    std::string name;
    std::function<void(const fs::path&)> change;
    std::string line;  // the finding expected on standard output
    // Whether the finding is an error, which makes that pack's run exit with status 1.
    bool error;
  };
  const std::vector<Case> cases = {
      {0, "no manifest", [](const fs::path& p) { fs::remove(p / "pack.toml"); }, "", true},
      {1, "bad manifest", [](const fs::path& p) { put(p / "pack.toml", std::string("[pack]\nid = \"a\"\n")); },
       "error: pack.toml: line 1: missing field `name`", true},
      {4, "no licence id",
       [](const fs::path& p) {
         std::string t = slurp(p / "pack.toml");
         // 14 is the length of "CC-BY-SA-4.0" with its quotes; the licence id becomes blank.
         t.replace(t.find("\"CC-BY-SA-4.0\""), 14, "\"  \"");
         put(p / "pack.toml", t);
       },
       "error: pack.toml has no `license`: put the SPDX id of your licence there, e.g. license = \"CC-BY-SA-4.0\"", true},
      {2, "no licence file", [](const fs::path& p) { fs::remove(p / "LICENSE"); },
       "error: no LICENSE file: add the full text of your art's licence as LICENSE", true},
      {4, "placeholder licence",
       [](const fs::path& p) { fs::copy_file(fs::path(kit()) / "template/LICENSE", p / "LICENSE", fs::copy_options::overwrite_existing); },
       "error: LICENSE is still the kit's placeholder: replace it with the text of your licence", true},
      {4, "base at scale 2",
       [](const fs::path& p) {
         std::string t = slurp(p / "pack.toml");
         // 5 is the length of "mod" with its quotes; the pack becomes a base set while keeping
         // scale 2.
         t.replace(t.find("\"mod\""), 5, "\"base\"");
         put(p / "pack.toml", t);
       },
       "error: a base set cannot have scale > 1 (the engine reads its sizes from it): make it a mod", true},
      {4, "reference outside gfx",
       [&](const fs::path& p) { fs::copy_file(kit_ref / "TreeMapleLarge.png", p / "art.png"); },
       "error: art.png: a reference picture of QX's art from the starter kit: it must not be in the pack", true},
      {4, "guide layer",
       [&](const fs::path& p) { fs::copy_file(kit_ref / "TreeMapleLarge.guide.png", p / "gfx/Flics/Trees/TreeMapleLarge.guide.png"); },
       "error: gfx/Flics/Trees/TreeMapleLarge.guide.png: a guide layer from the starter kit: leave it out of the pack",
       true},
      {4, "description without sheet", [](const fs::path& p) { put(p / "gfx/Flics/Trees/Oak.json", std::string("{}")); },
       "warning: gfx/Flics/Trees/Oak.json: there is no sheet gfx/flics/trees/oak.png for it", false},
      {4, "classic format at scale 2", [](const fs::path& p) { put(p / "gfx/Interface/ChooseLinksButtons.pcx", std::string("x")); },
       "error: gfx/Interface/ChooseLinksButtons.pcx: a pack with scale = 2 takes its pictures and sprites as PNG only (this file "
       "would be ignored)",
       true},
      {4, "unreadable", [](const fs::path& p) { fs::create_symlink("nowhere", p / "gfx/Interface/ChooseLinksButtons.png"); },
       "error: gfx/Interface/ChooseLinksButtons.png: cannot read it", true},
      {4, "not a PNG", [](const fs::path& p) { put(p / "gfx/Interface/ChooseParklandButtons.png", std::string("GIF89a")); },
       "error: gfx/Interface/ChooseParklandButtons.png: not a PNG the game reads: save it as PNG, 8 bits per channel, RGBA, not "
       "interlaced",
       true},
      {4, "RGB", [&](const fs::path& p) { put(p / "gfx/Data/Textures/Desert/BrushA0001.png", make_png(128, 128, false)); },
       "warning: gfx/Data/Textures/Desert/BrushA0001.png: not RGBA (the game reads it, but RGBA with an alpha channel is "
       "recommended)",
       false},
      {4, "bodies at scale 2", [](const fs::path& p) { put(p / "gfx/Bodies/Arm.png", make_png(2, 2)); },
       "error: gfx/Bodies/Arm.png: pictures under Bodies/ and Heads/ are recoloured from their palette indices and "
       "cannot be in a high-resolution pack",
       true},
      {4, "mask without sheet", [](const fs::path& p) { put(p / "gfx/Flics/Trees/TreePineLarge.mask.png", make_png(2, 2)); },
       "error: gfx/Flics/Trees/TreePineLarge.mask.png: there is no sheet gfx/Flics/Trees/TreePineLarge.png for it",
       true},
      {4, "no original", [](const fs::path& p) { put(p / "gfx/Interface/NoSuchPanel.png", make_png(2, 2)); },
       "warning: gfx/Interface/NoSuchPanel.png: no original picture or sprite is called Interface/NoSuchPanel (check "
       "the folder and the spelling; the game will not use it)",
       false},
      {4, "mask of a picture", [](const fs::path& p) { put(p / "gfx/Interface/ChooseDesertButtons.mask.png", make_png(2, 2)); },
       "warning: gfx/Interface/ChooseDesertButtons.mask.png: masks and variants are for sprite sheets; Interface/ChooseDesertButtons.pcx "
       "is a picture",
       false},
      {4, "picture size", [](const fs::path& p) { put(p / "gfx/Interface/ChooseDesertButtons.png", make_png(3, 3)); },
       fmt::format("error: gfx/Interface/ChooseDesertButtons.png is 3x3: it replaces Interface/ChooseDesertButtons.pcx ({}x{}), so at 2x "
                   "it must be {}x{}",
                   pw, ph, 2 * pw, 2 * ph),
       true},
      {4, "bad description", [](const fs::path& p) { put(p / "gfx/Flics/Trees/TreeMapleLarge.json", std::string("{\"frame\": [0, 10]}")); },
       "error: gfx/Flics/Trees/TreeMapleLarge.json: a size, view or frame count is 0 or too big", true},
      {4, "sheet size", [](const fs::path& p) { put(p / "gfx/Flics/Trees/TreeMapleLarge.png", make_png(3, 3)); },
       fmt::format("error: gfx/Flics/Trees/TreeMapleLarge.png is 3x3: Flics/Trees/TreeMapleLarge.flc has {} views of "
                   "{} frames of {}x{}, so at 2x the sheet must be {}x{} ({} frames across, {} views down, each {}x{})",
                   views, frames, fw, fh, 2 * frames * fw, 2 * views * fh, frames, views, 2 * fw, 2 * fh),
       true},
      {4, "variant without palette",
       [&](const fs::path& p) {
         // The variant has the full sheet size, 2 × frames × fw by 2 × views × fh, so its only
         // finding is the missing palette.
         put(p / "gfx/Flics/Trees/TreeMapleLarge~PalNoSuch.png", make_png(2 * frames * fw, 2 * views * fh));
       },
       "warning: gfx/Flics/Trees/TreeMapleLarge~PalNoSuch.png: there is no palette file Flics/Trees/PalNoSuch.pcx for "
       "this variant",
       false},
      {3, "empty gfx", [](const fs::path& p) { fs::remove_all(p / "gfx"); },
       "warning: no files under gfx/: put your pictures there (gfx/<path of the original>.png)", false},
  };
  // Each pack starts as a fresh good pack; all of its cases' changes are applied before a single
  // checker run, and error records whether any of them is an error.
  for (int pack = 0; pack <= 4; ++pack) {
    TempDir t;
    const fs::path p = t.path() / "pack";
    good_pack(p);
    bool error = false;
    for (const auto& c : cases)
      if (c.pack == pack) c.change(p), error |= c.error;
    auto r = run_bktool({"pack-check", p.string(), "--game", game()});
    for (const auto& c : cases) {
      if (c.pack != pack) continue;
      // An empty expected line stands for the no-manifest message, built here because it names the
      // pack's temporary path.
      std::string line = c.line.empty() ? "error: no pack.toml in " + p.string() +
                                              ": every pack needs one (see docs/MODDING.md)"
                                        : c.line;
      EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << c.name << ":\n" << r.out;
    }
    // Warnings alone leave the exit status at 0.
    EXPECT_EQ(r.status, error ? 1 : 0) << r.out;
    // Findings go to standard output only.
    EXPECT_EQ(r.err, "");
  }
}

// The file name holds a newline and an escape sequence; the checker writes both escaped, so the
// name can neither start a line that looks like an error nor drive the terminal.
TEST_F(KitEndToEnd, HostileNamesAreEscaped) {
  TempDir t;
  const fs::path p = t.path() / "pack";
  good_pack(p);
  put(p / "gfx/Interface/x\nerror: forged\x1b[2J.png", make_png(2, 2));
  auto r = run_bktool({"pack-check", p.string(), "--game", game()});
  EXPECT_NE(r.out.find("warning: gfx/Interface/x\\nerror: forged\\u{1b}[2J.png: no original"), std::string::npos)
      << r.out;
  // No raw newline comes before the forged text anywhere in the output.
  EXPECT_EQ(r.out.find("\nerror: forged"), std::string::npos);
}


// ------------------------------------------------------------ library calls

bk_core::assets::Palette grey() {
  // Value-initialised, then each of the 256 entries is given equal red, green and blue bytes i,
  // filling all 768 bytes.
  bk_core::assets::Palette p{};
  for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<std::uint8_t>(i);
  return p;
}

// A sprite with the view extension; its anchor is (240 - left, 240 - top).
Bytes sprite(std::uint32_t w, std::uint32_t h, std::uint32_t views, std::uint32_t fpv, std::uint32_t left,
             std::uint32_t top) {
  // Each pixel index is 255 on every third column and (x + y) % 200 elsewhere, so no frame is
  // blank; the other arguments pass straight to the fixture's FLC writer.
  return bktool::fixture::flc(w, h, views, fpv, left, top, 15, grey(),
                              [](std::uint32_t x, std::uint32_t y, std::uint32_t, std::uint32_t) {
                                return static_cast<std::uint8_t>(x % 3 == 0 ? 255 : (x + y) % 200);
                              });
}

// A FIFO that nobody writes to.
void fifo(const fs::path& f) {
  fs::create_directories(f.parent_path());
  // mkfifo fails if the name already exists, so each call needs a fresh path.
  ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0) << f;
}

// A character device (the node of /dev/null) inside the folder. Making one
// needs root, as the suite runs; a link to /dev/null would be judged as a
// link out of the pack, not as a device.
void device(const fs::path& f) {
  fs::create_directories(f.parent_path());
  ASSERT_EQ(::mknod(f.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0) << "cannot make a device node at " << f;
}

Bytes picture(std::uint32_t w, std::uint32_t h) {
  // An 8-bit PCX in the grey palette whose index is the column number, cut to 8 bits.
  return bktool::fixture::pcx8(w, h, grey(), [](std::uint32_t x, std::uint32_t) { return static_cast<std::uint8_t>(x); });
}

TEST(KitList, ByteOrderOfKeys) {
  TempDir t;
  for (const char* f : {"b.png", "a.png", "a/x.png"}) put(t.path() / f, std::string("x"));
  // Keys are sorted by their bytes, whatever the order of creation: "a.png" comes before "a/x.png"
  // because '.' (0x2E) sorts below '/' (0x2F).
  EXPECT_EQ(list(t.path()), (std::vector<std::string>{"a.png", "a/x.png", "b.png"}));
}

TEST(KitOriginal, WhatThereIsToRedraw) {
  TempDir t;
  const fs::path g = t.path();
  // 40x60 frames, 8 views of 10 frames, left 220 and top 185: the anchor is (240 - 220, 240 - 185)
  // = (20, 55), rows count views and cols count frames.
  put(g / "Flics/Trees/TreeMapleLarge.flc", sprite(40, 60, 8, 10, 220, 185));
  put(g / "Flics/Trees/PalRedMaple.pcx", picture(16, 16));
  put(g / "Flics/Still.pcx", picture(16, 16));
  put(g / "Flics/Broken.flc", std::string("not an animation"));
  put(g / "Bodies/Arm.pcx", picture(8, 8));
  put(g / "HEADS/Face.pcx", picture(8, 8));
  put(g / "Data/Textures/Desert/BrushA0001.bmp", picture(64, 64));  // PCX bytes: the header decides
  auto tree = original(g / "Flics/Trees/TreeMapleLarge.flc", "Flics/Trees/TreeMapleLarge.flc");
  ASSERT_TRUE(tree);
  const auto& grid = std::get<Original::Sprite>(tree->value).grid;
  EXPECT_EQ(grid.rows, 8u);
  EXPECT_EQ(grid.cols, 10u);
  EXPECT_EQ(grid.cell_w, 40u);
  EXPECT_EQ(grid.anchor_x, 20);
  EXPECT_EQ(grid.anchor_y, 55);
  // A palette file beside the sprite, a still PCX under Flics, a file that is not an animation,
  // files under Bodies and HEADS and a missing file all give no original.
  for (const char* none : {"Flics/Trees/PalRedMaple.pcx", "Flics/Still.pcx", "Flics/Broken.flc", "Bodies/Arm.pcx",
                           "HEADS/Face.pcx", "Missing.pcx"})
    EXPECT_FALSE(original(g / none, none)) << none;
  // Named .bmp but holding PCX bytes, it is still read as a 64-wide picture.
  auto tex = original(g / "Data/Textures/Desert/BrushA0001.bmp", "Data/Textures/Desert/BrushA0001.bmp");
  ASSERT_TRUE(tex);
  EXPECT_EQ(std::get<Original::Picture>(tex->value).width, 64u);
}

TEST(KitHd, SheetGuideAndRowAtScale4) {
  TempDir t;
  const fs::path g = t.path() / "g", k = t.path() / "k";
  // 40x60 frames, 2 views of 3 frames, anchor (20, 55); at scale 4 the sheet is 3 × 40 × 4 = 480
  // wide and 2 × 60 × 4 = 480 high, in cells of 160x240.
  put(g / "Flics/Trees/Test.flc", sprite(40, 60, 2, 3, 220, 185));
  put(g / "Interface/a,b.pcx", picture(3, 2));
  auto r = hd_kit(g, k, 4, {});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, "1 pictures and 1 sprites at 4x -> " + k.string() + " (start with template/ and CHECKLIST.csv)");
  const std::string csv = slurp(k / "CHECKLIST.csv");
  // The row gives sheet 480x480, cell 160x240, 3 frames, 2 views, and the anchor (82, 222) for the
  // original (20, 55): 4 × 20 + 2 and 4 × 55 + 2.
  EXPECT_NE(csv.find("\ngfx/Flics/Trees/Test.png,Flics/Trees/Test.flc,sprite,480,480,160,240,3,2,82,222\n"),
            std::string::npos)
      << csv;
  // A 3x2 picture at 4x is 12x8; both path fields hold a comma and so are quoted, and the
  // sprite-only columns stay empty.
  EXPECT_NE(csv.find("\n\"gfx/Interface/a,b.png\",\"Interface/a,b.pcx\",picture,12,8,,,,,,\n"), std::string::npos) << csv;

  auto guide = bk_core::png::decode_png(bktool::read((k / "reference/Flics/Trees/Test.guide.png").string()));
  ASSERT_TRUE(guide);
  ASSERT_EQ(guide->width, 480u);
  ASSERT_EQ(guide->height, 480u);
  auto px = [&](std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (static_cast<std::size_t>(y) * guide->width + x) * 4;
    return std::array<std::uint8_t, 4>{guide->pixels[i], guide->pixels[i + 1], guide->pixels[i + 2],
                                       guide->pixels[i + 3]};
  };
  const std::array<std::uint8_t, 4> red = {255, 30, 30, 255}, blue = {40, 120, 255, 200}, clear = {0, 0, 0, 0};
  // The cross of the cell in row 1, column 2: 25 pixels each way around (82, 222) in the cell.
  const std::uint32_t x0 = 2 * 160, y0 = 1 * 240;
  int across = 0, down = 0;
  // The cross runs from 82 - 12 = 70 to 82 + 12 = 94 across and from 210 to 234 down, 25 red
  // pixels each; the counting windows are wider, so red outside the cross would raise the count.
  for (std::uint32_t x = x0 + 60; x < x0 + 110; ++x) across += px(x, y0 + 222) == red;
  for (std::uint32_t y = y0 + 200; y < y0 + 240; ++y) down += px(x0 + 82, y) == red;
  EXPECT_EQ(across, 25);
  EXPECT_EQ(down, 25);
  EXPECT_EQ(px(x0 + 70, y0 + 222), red);
  // The pixel just left of the cross is fully transparent.
  EXPECT_EQ(px(x0 + 69, y0 + 222), clear);
  // The cell's edges are drawn in the translucent blue: its first and last columns (0 and 159) and
  // its last row (239).
  EXPECT_EQ(px(x0, y0 + 5), blue);
  EXPECT_EQ(px(x0 + 159, y0 + 5), blue);
  EXPECT_EQ(px(x0 + 5, y0 + 239), blue);

  Bytes ref_bytes = bktool::read((k / "reference/Flics/Trees/Test.png").string());
  EXPECT_TRUE(is_reference(ref_bytes));
  auto sheet = bk_core::png::decode_png(ref_bytes);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->width, 480u);
  // Every fully transparent pixel of the reference sheet must have zero colour bytes.
  bool clear_is_black = true;
  for (std::size_t i = 0; i < sheet->pixels.size(); i += 4)
    if (sheet->pixels[i + 3] == 0 && (sheet->pixels[i] | sheet->pixels[i + 1] | sheet->pixels[i + 2]))
      clear_is_black = false;
  EXPECT_TRUE(clear_is_black);
}

TEST(KitHd, FolderLinksUpwardsAndElsewhere) {
  TempDir t;
  const fs::path g = t.path() / "g";
  // Links to the parent, to /, /proc and /sys are not entered, while the link named Data to a
  // folder elsewhere is; so two pictures are found, Panel.pcx and Data/Panel2.pcx.
  put(g / "Interface/Panel.pcx", picture(4, 4));
  fs::create_directory_symlink("..", g / "Interface/up");
  fs::create_directory_symlink("/", g / "Interface/root");  // not every picture of the machine
  put(t.path() / "disk/Panel2.pcx", picture(4, 4));
  fs::create_directory_symlink(t.path() / "disk", g / "Data");  // the user's own folder elsewhere
  // Nor the kernel's folders, where every process's working folder is.
  fs::create_directory_symlink("/proc", g / "Interface/proc");
  fs::create_directory_symlink("/sys", g / "Interface/sys");
  auto r = hd_kit(g, t.path() / "k", 1, {});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->substr(0, 26), "2 pictures and 0 sprites a");
  // The followed link's file is listed under the link's own name.
  EXPECT_EQ(list(g), (std::vector<std::string>{"Data/Panel2.pcx", "Interface/Panel.pcx"}));
}

TEST(KitHd, TooLargeForThePngReader) {
  TempDir t;
  const fs::path g = t.path() / "g";
  // 200-wide frames, 30 frames in one view: a 6000x10 sheet, 24000x40 at scale 4, past the 16384
  // limit; 12000x20 at scale 2 fits.
  put(g / "Flics/Wide.flc", sprite(200, 10, 1, 30, 0, 0));
  auto r = hd_kit(g, t.path() / "k", 4, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "Flics/Wide.flc: the enlarged picture would be 24000x40, more than the 16384 pixels a side a PNG may have "
            "here (try a smaller --scale)");
  EXPECT_TRUE(hd_kit(g, t.path() / "k", 2, {}));  // 12000 wide fits
  // Too wide even at scale 1: no smaller scale to suggest.
  put(g / "Flics/Wider.flc", sprite(600, 10, 1, 30, 0, 0));
  r = hd_kit(g, t.path() / "k1", 1, {});
  ASSERT_FALSE(r);
  // 600 × 30 = 18000 is too wide even at scale 1, so the message offers no smaller scale.
  EXPECT_EQ(r.error(),
            "Flics/Wider.flc: the sprite sheet would be 18000x10, more than the 16384 pixels a side a PNG may have "
            "here");
}

// The end of the message given for any link that leads out of a pack.
const std::string kLinkOut =
    ": a link out of the pack: a pack is read only inside its own folder, so put the file or folder itself there";

TEST(KitCheck, WithoutAGameFolderTheFreeSetMeasures) {
  TempDir t;
  const fs::path p = t.path();
  // No game folder: sizes come from the free set, which gives TitleBASE as 800x600, so a 3x3 file
  // at scale 2 is wrong, while the tree sheet, its ~PalRedMaple variant and its mask at 200x120
  // draw no finding.
  put(p / "pack.toml", std::string("[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"mod\"\n"
                                   "license = \"MIT\"\nscale = 2\n"));
  put(p / "LICENSE", std::string("MIT License\n"));
  put(p / "gfx/Interface/TitleBASE.png", make_png(3, 3));
  put(p / "gfx/Flics/Trees/TreeMapleLarge.png", make_png(200, 120));
  put(p / "gfx/Flics/Trees/TreeMapleLarge~PalRedMaple.png", make_png(200, 120));
  put(p / "gfx/Flics/Trees/TreeMapleLarge.mask.png", make_png(200, 120));
  Report r = pack_check(p, std::nullopt);
  // The count covers the four files under gfx/; pack.toml and LICENSE are not counted.
  EXPECT_EQ(r.files, 4u);
  EXPECT_EQ(r.errors, (std::vector<std::string>{"gfx/Interface/TitleBASE.png is 3x3: it replaces "
                                                "Interface/TitleBASE.pcx (800x600), so at 2x it must be 1600x1200"}));
  // The streamed warning is only evaluated when the expectation fails, so an empty vector is not
  // indexed.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
}

TEST(KitCheck, LicenceFilesAndCounting) {
  bktool::testing::Deadline deadline(60);  // a FIFO opened for reading would block
  const std::string placeholder = "LICENSE is still the kit's placeholder: replace it with the text of your licence";
  const std::string missing = "no LICENSE file: add the full text of your art's licence as LICENSE";
  auto no_text = [](const std::string& name) {
    return name + " holds no text: replace it with the text of your licence";
  };
  auto special = [](const std::string& name, const std::string& kind) {
    return name + " is " + kind + ", not a regular file: replace it with the text of your licence";
  };
  std::string accents = "x";  // the first megabyte ends inside a character
  // One "x" and 600000 two-byte characters make 1200001 bytes; the 1048576-byte first megabyte
  // holds the "x", 524287 whole characters and one lone byte.
  for (int i = 0; i < 600000; ++i) accents += "\xc3\xa9";
  // LICENSE, Licence.TXT or COPYING at the top count and one under docs/ does not; empty, blank,
  // non-UTF-8 text or text holding "REPLACE THIS FILE" is the placeholder, while only zero bytes,
  // controls and white space mean no text at all; only the first megabyte is read, so a megabyte
  // of spaces before the licence reads as blank, and files stretched to 2 GiB or 1 TiB are judged
  // by their start.
  struct Case {
    std::string file;
    std::string text;
    std::vector<std::string> errors;
    std::uint64_t sparse_to = 0;  // the size the file is stretched to with zeros
    void (*make)(const fs::path&) = nullptr;  // makes something else than a file of the text
  } cases[] = {
      {"Licence.TXT", "MIT License", {}},
      {"COPYING", "GPL", {}},
      {"docs/LICENSE", "MIT License", {missing}},
      {"LICENSE", "", {placeholder}},
      {"LICENSE", " \n\t", {placeholder}},
      {"LICENSE", "\xff\xfe not text", {placeholder}},
      {"LICENSE", "Fine, but REPLACE THIS FILE later", {placeholder}},
      // Larger than any licence text: judged by its first megabyte.
      {"LICENSE", accents, {}},
      {"LICENSE", std::string(1 << 20, ' ') + "MIT License", {placeholder}},
      {"LICENSE", "MIT License\n", {}, std::uint64_t{2} << 30},
      {"LICENSE", "REPLACE THIS FILE\n", {placeholder}, std::uint64_t{1} << 40},
      // Nothing but zero bytes, other controls and white space: no licence.
      {"LICENSE", std::string(64, '\0'), {no_text("LICENSE")}},
      {"COPYING", std::string("\0 \n\0\t", 5), {no_text("COPYING")}},
      {"LICENSE", "\x01\x1b[0m\x7f\xc2\x85", {}},  // an escape sequence: "[0m" is text
      {"LICENSE", "\x01\x1b\x7f\xc2\x85\xe2\x80\xa8", {no_text("LICENSE")}},
      {"LICENSE", "", {no_text("LICENSE")}, std::uint64_t{2} << 30},
      {"LICENSE", std::string(2, '\0') + "MIT License", {}},
      // What stands there is said as it is, not taken for the placeholder.
      {"LICENSE", "", {special("LICENSE", "a FIFO")}, 0, fifo},
      {"Licence.txt", "", {special("Licence.txt", "a device")}, 0, device},
  };
  // Each case gets a fresh base-set pack with the same three files under gfx/; only the licence
  // varies, so the count of three and the one warning stay fixed.
  for (const auto& c : cases) {
    TempDir t;
    put(t.path() / "pack.toml", std::string("[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"base\"\n"
                                            "license = \"MIT\"\n"));
    if (c.make)
      c.make(t.path() / c.file);
    else
      put(t.path() / c.file, c.text);
    // Growing the file with resize_file adds bytes that read as zeros.
    if (c.sparse_to) fs::resize_file(t.path() / c.file, c.sparse_to);
    put(t.path() / "gfx/Flics/Trees/Oak.json", std::string("{}"));
    put(t.path() / "gfx/notes.txt", std::string("x"));
    put(t.path() / "gfx/Interface/TitleBASE.pcx", std::string("x"));  // at scale 1 only counted
    Report r = pack_check(t.path(), std::nullopt);
    EXPECT_EQ(r.errors, c.errors) << c.file << ": " << c.text.substr(0, 40);
    EXPECT_EQ(r.files, 3u);
    // The warning quotes the expected sheet path in lower case.
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"gfx/Flics/Trees/Oak.json: there is no sheet gfx/flics/trees/oak.png for it"}));
  }
}

// A manifest whose table name has tens of thousands of parts is refused
// with a message, not a crash of the TOML reader.
TEST(KitCheck, DeeplyDottedManifest) {
  TempDir t;
  std::string deep = "[a";
  // 50001 dotted parts against a limit of 64.
  for (int i = 0; i < 50000; ++i) deep += ".a";
  put(t.path() / "pack.toml", deep + "]\n");
  auto r = run_bktool({"pack-check", t.path().string()});
  // The run must end normally, not by a signal.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  // The first 85 characters cover the error line and the start of the summary that still follows
  // it.
  EXPECT_EQ(r.out.substr(0, 85),
            "error: pack.toml: line 1: a key or table name of more than 64 dotted parts\n0 files ch");
}

// A pack.toml that cannot be taken: the message says what stands at its
// name; only a missing one, and one that is not UTF-8 text, is "no
// pack.toml". Nothing else is checked.
TEST(KitCheck, ManifestThatCannotBeTaken) {
  bktool::testing::Deadline deadline(60);  // a FIFO opened for reading would block
  const std::string manifest = "[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"mod\"\nlicense = \"MIT\"\n";
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;  // makes pack.toml
    std::string error;                          // after "pack.toml in PACK" or, with "!", the whole text
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, "!no pack.toml in {}: every pack needs one (see docs/MODDING.md)"},
      {"not UTF-8", [&](const fs::path& f) { put(f, "\xff" + manifest); },
       "!no pack.toml in {}: every pack needs one (see docs/MODDING.md)"},
      {"a FIFO", fifo, " is a FIFO, not a regular file: every pack needs one (see docs/MODDING.md)"},
      {"a device", device, " is a device, not a regular file: every pack needs one (see docs/MODDING.md)"},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "x"); },
       " is a folder, not a regular file: every pack needs one (see docs/MODDING.md)"},
      {"too large",
       [&](const fs::path& f) {
         put(f, manifest);
         // 1 << 40 = 1099511627776 bytes, the size the message quotes; the manifest's start stays
         // valid, so only the size is refused.
         fs::resize_file(f, std::uint64_t{1} << 40);
       },
       " is too large (1099511627776 bytes): a pack's manifest is a short text"},
      {"a manifest", [&](const fs::path& f) { put(f, manifest); }, ""},
  };
  for (const Case& c : cases) {
    TempDir t;
    const fs::path p = t.path() / "pack";
    put(p / "LICENSE", std::string("MIT License\n"));
    put(p / "gfx/Interface/Own.png", make_png(2, 2));
    c.make(p / "pack.toml");
    Report r = pack_check(p, std::nullopt);
    if (c.error.empty()) {
      EXPECT_TRUE(r.errors.empty()) << c.what << ": " << ::testing::PrintToString(r.errors);
      EXPECT_EQ(r.files, 1u) << c.what;
      continue;
    }
    // A "!" case is a whole message with {} for the pack path; otherwise the text follows
    // "pack.toml in " and the path.
    const std::string want = c.error[0] == '!' ? fmt::format(fmt::runtime(c.error.substr(1)), p.string())
                                               : "pack.toml in " + p.string() + c.error;
    EXPECT_EQ(r.errors, std::vector<std::string>{want}) << c.what;
    // An unusable manifest stops the check before any file is counted or warned about.
    EXPECT_EQ(r.files, 0u) << c.what;
    EXPECT_TRUE(r.warnings.empty()) << c.what;
  }
}

// A sheet description is read whatever its bytes: one that is not UTF-8 is
// an error that says where, as any other bad description, and the sheet is
// measured against the classic grid. One that is no regular file is not
// read, and the classic grid stands.
TEST(KitCheck, SheetDescriptions) {
  bktool::testing::Deadline deadline(60);  // a FIFO opened for reading would block
  TempDir t;
  const fs::path g = t.path() / "game";
  put(g / "Flics/Tree.flc", sprite(4, 3, 1, 2, 0, 0));  // 1 view of 2 frames of 4x3: a sheet of 8x3
  struct Case {
    std::string what;
    std::optional<std::string> json;  // the description's bytes; nothing: no file of text
    bool fifo;                        // a FIFO in its place
    std::uint32_t width;              // of the sheet
    std::vector<std::string> errors;
  };
  // The one size error, for a 16-wide sheet measured against the classic 8x3 grid.
  const std::string size = "gfx/Flics/Tree.png is 16x3: Flics/Tree.flc has 1 views of 2 frames of 4x3, so at 1x the "
                           "sheet must be 8x3 (2 frames across, 1 views down, each 4x3)";
  // A FIFO description is not read and the classic grid stands; "frames": 4 makes 16 wide right; a
  // description that is not UTF-8 is an error with line and column, and the sheet is then measured
  // against the classic grid, so 8 passes and 16 does not.
  const Case cases[] = {
      {"none", std::nullopt, false, 8, {}},
      {"a FIFO", std::nullopt, true, 8, {}},
      {"four frames", "{\"frames\": 4}", false, 16, {}},
      {"Latin-1 after the value", "{\"frames\": 4} \xe9", false, 8,
       {"gfx/Flics/Tree.json: invalid unicode code point at line 1 column 15"}},
      {"Latin-1 in a key, on line 2", "{\"frames\": 4,\n \"fr\xe2mes\": 4}", false, 16,
       {"gfx/Flics/Tree.json: invalid unicode code point at line 2 column 5", size}},
      {"a cut character", "[null, null, 4, null, null]\xc3", false, 8,
       {"gfx/Flics/Tree.json: invalid unicode code point at line 1 column 28"}},
  };
  for (const Case& c : cases) {
    TempDir d;
    const fs::path p = d.path();
    put(p / "pack.toml", std::string("[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"mod\"\n"
                                     "license = \"MIT\"\n"));
    put(p / "LICENSE", std::string("MIT License\n"));
    put(p / "gfx/Flics/Tree.png", make_png(c.width, 3));
    if (c.json) put(p / "gfx/Flics/Tree.json", *c.json);
    if (c.fifo) fifo(p / "gfx/Flics/Tree.json");
    Report r = pack_check(p, g);
    EXPECT_EQ(r.errors, c.errors) << c.what;
    // The description counts as a file whenever something stands at its name, a FIFO included.
    EXPECT_EQ(r.files, c.json || c.fifo ? 2u : 1u) << c.what;
  }
}

// Files are opened by their own bytes, not by the shown name in which
// invalid UTF-8 is replaced.
TEST(KitCheck, NamesThatAreNotUtf8) {
  TempDir t;
  const fs::path p = t.path();
  put(p / "pack.toml", std::string("[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"mod\"\n"
                                   "license = \"MIT\"\nscale = 2\n"));
  put(p / "LICENSE", std::string("MIT License\n"));
  const Bytes reference = with_marker(make_png(2, 2));
  // Reference pictures outside gfx/, in a file name and a folder name with invalid bytes, are
  // still opened and found.
  put(p / "ref\xff.png", reference);
  put(p / "dir\xfe/ref.png", reference);
  put(p / "gfx/Interface/Caf\xe9.png", make_png(2, 2));
  // A sheet whose layout file has a Latin-1 name, over a classic sprite
  // found loosely in the game folder: the layout is read.
  const fs::path g = t.path() / "game";
  put(g / "Flics/Tr\xe9" "e.flc", sprite(4, 3, 1, 2, 0, 0));
  // 16x6 is the 4x3 sprite's 8x3 sheet at scale 2, so its size is right and only the bad
  // description is an error.
  put(p / "gfx/Flics/Tr\xe9" "e.png", make_png(16, 6));
  put(p / "gfx/Flics/Tr\xe9" "e.json", std::string("{ not json"));
  Report r = pack_check(p, g);
  const std::string ref = ": a reference picture of QX's art from the starter kit: it must not be in the pack";
  std::vector<std::string> errors = r.errors;
  // Sorted so the comparison does not depend on the order of findings; shown names carry U+FFFD
  // where the bytes were invalid.
  std::sort(errors.begin(), errors.end());
  ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(r.errors);
  EXPECT_EQ(errors[0], "dir\uFFFD/ref.png" + ref);
  EXPECT_EQ(errors[1].substr(0, 23), "gfx/Flics/Tr\uFFFDe.json: ") << errors[1];
  EXPECT_EQ(errors[2], "ref\uFFFD.png" + ref);
  // The Latin-1 picture under gfx/ is read (and has no original).
  for (const auto& w : r.warnings) EXPECT_EQ(w.find("cannot read"), std::string::npos) << w;
  // The one warning is the Latin-1 picture's missing original.
  EXPECT_EQ(r.warnings.size(), 1u) << ::testing::PrintToString(r.warnings);
}

// Only regular files are read: a FIFO nobody writes to, or a link to a
// device that never ends, is never read, so it can neither block the run nor
// fill memory; the manifest and the licence say what they are.
TEST(KitCheck, SpecialFilesAreUnreadable) {
  bktool::testing::Deadline deadline(60);  // a FIFO opened for reading would block
  TempDir t;
  const fs::path p = t.path() / "pack", g = t.path() / "game";
  auto zero = [](const fs::path& f) {
    fs::create_directories(f.parent_path());
    fs::create_symlink("/dev/zero", f);
  };
  // With the manifest a FIFO, the message says so and nothing else is checked.
  fifo(p / "pack.toml");
  Report none = pack_check(p, std::nullopt);
  EXPECT_EQ(none.errors, (std::vector<std::string>{"pack.toml in " + p.string() +
                                                   " is a FIFO, not a regular file: every pack needs one (see "
                                                   "docs/MODDING.md)"}));
  // The FIFO is removed first: opening it to write would wait for a reader.
  fs::remove(p / "pack.toml");
  put(p / "pack.toml", std::string("[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"mod\"\n"
                                   "license = \"MIT\"\nscale = 2\n"));
  fifo(p / "LICENSE");
  fifo(p / "gfx/Interface/Pipe.png");
  zero(p / "gfx/Interface/Zero.png");
  put(p / "gfx/Flics/Trees/Oak.png", make_png(4, 4));
  fifo(p / "gfx/Flics/Trees/Oak.json");
  fifo(p / "notes.png");
  put(p / "gfx/Interface/Classic.png", make_png(8, 8));
  fifo(g / "Interface/Classic.pcx");
  Report r = pack_check(p, g);
  // The link to /dev/zero counts as leading out of the pack, the LICENSE FIFO is named as one, and
  // the picture FIFO cannot be read; the FIFO description, the FIFO notes.png and the FIFO
  // original behind Classic.png draw no error.
  EXPECT_EQ(r.errors, (std::vector<std::string>{
                          "gfx/Interface/Zero.png: a link out of the pack: a pack is read only inside its own folder, "
                          "so put the file or folder itself there",
                          "LICENSE is a FIFO, not a regular file: replace it with the text of your licence",
                          "gfx/Interface/Pipe.png: cannot read it"}));

  // The kit skips them.
  put(g / "Interface/Panel.pcx", picture(4, 4));
  fifo(g / "Flics/Pipe.flc");
  zero(g / "Flics/Zero.flc");
  zero(g / "Interface/Zero.pcx");
  // Only Panel.pcx is counted: the FIFO and the links to /dev/zero are skipped.
  auto k = hd_kit(g, t.path() / "kit", 1, {});
  ASSERT_TRUE(k) << k.error();
  EXPECT_EQ(k->substr(0, 26), "1 pictures and 0 sprites a");
}

// A pack is someone else's: a link to a folder that lies outside it is not
// entered, nor one to a folder above (the machine's whole tree once); each
// is named.
TEST(KitCheck, FolderLinksThatLeaveThePack) {
  TempDir t;
  const fs::path p = t.path() / "pack";
  put(p / "pack.toml", std::string("[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"mod\"\n"
                                   "license = \"MIT\"\n"));
  put(p / "LICENSE", std::string("MIT License\n"));
  put(p / "gfx/Interface/Own.png", make_png(2, 2));
  put(t.path() / "elsewhere/Interface/Other.png", make_png(2, 2));
  fs::create_directory_symlink("/", p / "gfx/root");
  fs::create_directory_symlink("/proc", p / "gfx/proc");
  fs::create_directory_symlink(t.path(), p / "gfx/up");
  fs::create_directory_symlink(t.path() / "elsewhere", p / "gfx/other");
  fs::create_directory_symlink("Interface", p / "gfx/same");  // stays inside: followed
  Report r = pack_check(p, std::nullopt);
  // Own.png reached again through gfx/same is not counted a second time.
  EXPECT_EQ(r.files, 1u);
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"gfx/Interface/Own.png: no original picture or sprite is called "
                                                  "Interface/Own (check the folder and the spelling; the game will "
                                                  "not use it)"}));
  std::vector<std::string> out;
  // The link errors come in key order.
  for (const char* key : {"gfx/other", "gfx/proc", "gfx/root", "gfx/up"})
    out.push_back(std::string(key) + kLinkOut);
  EXPECT_EQ(r.errors, out);
}

// Files that a pack's links lead to elsewhere are none of the pack's: the
// checker neither accepts nor reads nor quotes them, whether it finds them
// in the walk (the licence, pictures) or by name (the manifest, a sheet's
// description). What a link finds inside the pack counts, however it goes.
TEST(KitCheck, FileLinksThatLeaveThePack) {
  const std::string no_licence = "no LICENSE file: add the full text of your art's licence as LICENSE";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // below the pack; "@" is the folder outside
    std::vector<std::string> errors;
    // Files counted under gfx/: the tree sheet alone by default, none when the manifest is
    // refused, two when a linked picture inside the pack is measured.
    std::uint64_t files = 1;
  } cases[] = {
      {"licence linked to the system's", {{"LICENSE", "/etc/passwd"}}, {"LICENSE" + kLinkOut, no_licence}},
      {"licence linked to a text outside", {{"LICENSE", "@/MIT.txt"}}, {"LICENSE" + kLinkOut, no_licence}},
      {"licence linked inside", {{"LICENSE", "docs/MIT.txt"}}, {}},
      {"licence that leaves and returns", {{"@/back.txt", "../pack/docs/MIT.txt"}, {"LICENSE", "@/back.txt"}}, {}},
      {"manifest outside", {{"pack.toml", "@/pack.toml"}}, {"pack.toml" + kLinkOut}, 0},
      {"description outside",
       {{"gfx/Flics/Trees/TreeMapleLarge.json", "@/secret.json"}},
       {"gfx/Flics/Trees/TreeMapleLarge.json" + kLinkOut}},
      {"picture outside",
       {{"gfx/Interface/TitleBASE.png", "@/small.png"}},
       {"gfx/Interface/TitleBASE.png" + kLinkOut}},
      {"folder of pictures outside", {{"gfx/Interface", "@/art"}}, {"gfx/Interface" + kLinkOut}},
      {"picture inside, measured",
       {{"gfx/Interface/TitleBASE.png", "../../docs/small.png"}},
       {"gfx/Interface/TitleBASE.png is 3x3: it replaces Interface/TitleBASE.pcx (800x600), so at 2x it must be "
        "1600x1200"},
       2},
  };
  for (const Case& c : cases) {
    TempDir t;
    const fs::path p = t.path() / "pack", o = t.path() / "outside";
    const std::string manifest = "[pack]\nid = \"a\"\nname = \"A\"\nversion = \"1\"\nkind = \"mod\"\n"
                                 "license = \"MIT\"\nscale = 2\n";
    put(p / "docs/MIT.txt", std::string("MIT License\n"));
    put(p / "docs/small.png", make_png(3, 3));
    // At scale 2 a 200x120 tree sheet draws no finding, as in the free-set test.
    put(p / "gfx/Flics/Trees/TreeMapleLarge.png", make_png(200, 120));
    put(o / "MIT.txt", std::string("MIT License\n"));
    put(o / "pack.toml", manifest);
    put(o / "secret.json", std::string("[\"secret-from-outside\", 1, 2]"));
    put(o / "small.png", make_png(3, 3));
    put(o / "art/TitleBASE.png", make_png(3, 3));
    for (const auto& [name, target] : c.links) {
      // "@/x" becomes x inside the outside folder; any other target is used as written, so a
      // relative target resolves from the link's own folder.
      auto at = [&](const std::string& s) { return s[0] == '@' ? o / s.substr(2) : fs::path(s); };
      const fs::path link = name[0] == '@' ? at(name) : p / name;
      fs::create_directories(link.parent_path());
      fs::create_symlink(at(target), link);
    }
    // The manifest and licence are written only where the case did not put a link.
    if (!fs::is_symlink(p / "pack.toml")) put(p / "pack.toml", manifest);
    if (!fs::is_symlink(p / "LICENSE")) put(p / "LICENSE", std::string("MIT License\n"));
    Report r = pack_check(p, std::nullopt);
    EXPECT_EQ(r.errors, c.errors) << c.name;
    EXPECT_EQ(r.files, c.files) << c.name;
    // The streamed warning is only evaluated when the expectation fails, so an empty vector is not
    // indexed.
    EXPECT_TRUE(r.warnings.empty()) << c.name << ": " << r.warnings[0];
  }
}

// Two names that differ only in invalid bytes each get their own reference.
TEST(KitHd, NamesThatAreNotUtf8) {
  TempDir t;
  const fs::path g = t.path() / "g", k = t.path() / "k";
  put(g / "Interface/A\xff.pcx", picture(4, 4));
  // Both names show as A followed by U+FFFD, yet each must get its own reference file.
  put(g / "Interface/A\xfe.pcx", picture(6, 2));
  put(g / "Fo\xe9/B.pcx", picture(2, 2));
  auto r = hd_kit(g, k, 1, {});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->substr(0, 26), "3 pictures and 0 sprites a");
  for (const char* name : {"Interface/A\xff.png", "Interface/A\xfe.png", "Fo\xe9/B.png"}) {
    auto png = bk_core::fsutil::imp::read(k / "reference" / name);
    ASSERT_TRUE(png) << name;
    EXPECT_TRUE(is_reference(*png));
  }
  // The 6-wide picture keeps its own file and is not overwritten by the 4-wide one.
  EXPECT_EQ(bk_core::png::decode_png(*bk_core::fsutil::imp::read(k / "reference/Interface/A\xfe.png"))->width, 6u);
  EXPECT_TRUE(fs::is_directory(k / "template/gfx/Fo\xe9"));
  const std::string checklist = slurp(k / "CHECKLIST.csv");
  // The checklist shows invalid bytes as U+FFFD.
  EXPECT_NE(checklist.find("gfx/Fo\uFFFD/B.png,Fo\uFFFD/B.pcx,picture,2,2"), std::string::npos) << checklist;
}

}  // namespace
}  // namespace bktool::kit
