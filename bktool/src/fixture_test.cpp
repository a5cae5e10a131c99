/*
 * Checks the placeholder game folder end to end. A suite-wide run of the fixture command writes it
 * once under the shared folders, and the Fixture tests read its files back to compare names,
 * sizes, exact bytes and headers, using ImageMagick, sox and ffmpeg as independent readers where a
 * format allows. Small helpers read little-endian fields, print bytes as hex, list a folder tree
 * and split FLC frames into sub-chunk types. The FixtureRun tests run the command themselves into
 * temporary folders to cover the font copy and the failures. The last test calls pcx8 and flc
 * directly to pin their run-length and packet layout.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "testing/run.h"
#include "testing/shared.h"

namespace {
namespace fs = std::filesystem;
using bktool::fixture::Bytes;
using bktool::testing::capture;
using bktool::testing::have;
using bktool::testing::run_bktool;
using bktool::testing::slurp;
using bktool::testing::TempDir;

// Reads an unsigned little-endian 16-bit value at `at`. Each char is cast to uint8_t first so that
// bytes of 0x80 and above do not sign-extend. There is no bounds check, so callers keep at + 1
// inside the string.
std::uint32_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
// Builds a 32-bit value from two 16-bit halves, low half first; bytes 01 02 03 04 give 0x04030201.
std::uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// Prints bytes as upper-case two-digit hex separated by single spaces, the form the expected
// strings use. The trailing space is dropped, and an empty input gives an empty string.
std::string hex(const std::string& b) {
  std::string s;
  for (unsigned char c : b) s += fmt::format("{:02X} ", c);
  if (!s.empty()) s.pop_back();
  return s;
}

// Every regular file under a folder, by relative path.
std::map<std::string, std::string> tree(const fs::path& root) {
  // Keys by the generic, forward-slash relative path, so two folders written at different roots
  // compare equal with a plain map comparison whatever order the iterator visits them in. Folders
  // themselves are left out.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = slurp(e.path());
  return files;
}

// The placeholder folder of the run's shared folders, written through parents
// that did not exist, and what the command said.
class Fixture : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so every test here reads the same folder and the same recorded
  // run. The objects are created here and deleted in TearDownTestSuite rather than at static
  // initialisation.
  static void SetUpTestSuite() {
    root_ = new fs::path(bktool::testing::shared_folders() / "placeholder" / "new" / "game");
    run_ = new bktool::testing::Run(bktool::testing::shared_run("placeholder"));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete root_;
  }
  // The contents of a file, given by its path relative to the folder.
  static std::string file(const std::string& rel) { return slurp(*root_ / rel); }
  // The same path as text, for shell commands that wrap it in single quotes.
  static std::string path(const std::string& rel) { return (*root_ / rel).string(); }

  static fs::path* root_;
  static bktool::testing::Run* run_;
};
fs::path* Fixture::root_;
bktool::testing::Run* Fixture::run_;

// Besides the exact output line and an empty error stream, the folder must match a second run byte
// for byte.
TEST_F(Fixture, WritesTheWholeFolderTwiceAlike) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  EXPECT_EQ(run_->out, "wrote a placeholder game folder to " + root_->string() + "\n");
  EXPECT_EQ(run_->err, "");

  // Expected count: 4 * 261 + 77 + 10 + 2 + 7 = 1140 files. Without a font argument, no
  // KLEPTO__.TTF appears.
  auto first = tree(*root_);
  // 4 themes of 252 tiles, 6 overlays, 2 walls and a lighting text; 77
  // sprites; 10 interface pictures; the list, the story and 7 sounds.
  EXPECT_EQ(first.size(), 4u * (252 + 6 + 2 + 1) + 77 + 10 + 2 + 7);
  EXPECT_FALSE(first.count("KLEPTO__.TTF"));

  // The second run goes into a fresh temporary folder. EXPECT_TRUE on == is used so that a failure
  // does not print both maps of file contents.
  TempDir again;
  auto r = run_bktool({"fixture", again.path().string()});
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(first == tree(again.path())) << "two runs differ";
}

// Sizes follow from the formats. A 64 x 64 24-bit BMP is 54 + 64*64*3 = 12342 bytes, a 64 x 64
// 32-bit TGA is 18 + 64*64*4 = 16402, and a WAV of 6615 16-bit samples is 44 + 2*6615 = 13274.
TEST_F(Fixture, FileSizesAndNames) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"Data/Textures/Parkland/TeeA0001.bmp", 12342},
      {"Data/Textures/Tropical/GrassBunkerA0009.bmp", 12342},
      {"Data/Textures/Links/WaterShallowDesertA0005.bmp", 12342},
      {"Data/Textures/Desert/RetainWallA.bmp", 12342},
      {"Data/Textures/Desert/CliffTest.bmp", 12342},
      {"Data/Textures/Links/PathInsideX.tga", 16402},
      {"Data/Textures/Tropical/PathCurveX.tga", 16402},
      {"ParklandLighting.txt", 64},
      {"TropicalLighting.txt", 64},
      {"Themes/Standard/progolfers.dta", 145},
      {"Themes/Standard/fixture_story.txt", 96},
      {"Sounds/Golf_Sfx/Drive With Ball.wav", 13274},
      {"Sounds/Interface/Button1.wav", 13274},
      {"Flics/Trees/Tropic/Tree_Tall_Palm/TallPalm_Large.flc", 0},
      {"Flics/Bldgs/Desert/DesClubL1base.flc", 0},
      {"Flics/Female/FemaleSSS_Happy.flc", 0},
      {"Interface/infoscreens/coursereport.pcx", 0},
  };
  for (const auto& [rel, size] : cases) {
    std::error_code ec;
    // file_size with an error_code reports a missing file as a failure for that path instead of
    // throwing out of the test.
    auto got = fs::file_size(*root_ / rel, ec);
    ASSERT_FALSE(ec) << rel;
    // A size of 0 in the table only requires that the file exists.
    if (size) {
      EXPECT_EQ(got, size) << rel;
    }
  }
  // One sprite kind gives the same bytes under all of its names.
  EXPECT_EQ(file("Flics/Trees/TreeMapleLarge.flc"), file("Flics/Trees/Desert/CactusC_Lg.flc"));
  // Building files are identical across themes, and all actions of one figure kind are identical,
  // while the PLS and KLS figures differ.
  EXPECT_EQ(file("Flics/Bldgs/Park/clubL2.flc"), file("Flics/Bldgs/Tropical/TROPmarL1.flc"));
  EXPECT_EQ(file("Flics/Male/MalePLS_Putt.flc"), file("Flics/Male/MalePLS_NormalWalk.flc"));
  EXPECT_NE(file("Flics/Male/MalePLS_Putt.flc"), file("Flics/Male/MaleKLS_Putt.flc"));
}

// Each text is compared whole. The lighting text uses bare line feeds, while the story and the
// golfer list use CR LF.
TEST_F(Fixture, TextFiles) {
  EXPECT_EQ(file("DesertLighting.txt"), "#AMBIENT\n200 200 200\n#DIFFUSE\n240 240 240\n#SPECULAR\n255 255 255\n");
  EXPECT_EQ(file("Themes/Standard/fixture_story.txt"),
            "Fixture Story\r\nNice day for a round.\r\n It is, PARTNER.\r\n\r\nHow is your swing?\r\n Getting better.\r\n");
  EXPECT_EQ(file("Themes/Standard/progolfers.dta"),
            "* fixture golfers: name,body,skin,hat,shirt,pants,skills\r\n"
            "Test Golfer A, 1, 1, 0, 2, 3, 8888888888 50\r\n"
            "Test Golfer B, 0, 2, 1, 1, 1, 4567456745\r\n");
}

TEST_F(Fixture, TerrainTiles) {
  const std::string tee = file("Data/Textures/Parkland/TeeA0001.bmp");
  // Rows are stored bottom-up at 64*3 = 192 bytes each, so the top row starts at 54 + 63*192, with
  // each pixel stored blue, green, red. Worked example: Tee (120,190,90) with offset -9 and noise
  // -4 gives (107,177,77), stored as 4D B1 6B. The neighbour with noise 0 gives (111,181,81),
  // stored as 51 B5 6F.
  ASSERT_EQ(tee.size(), 12342u);
  // The whole 54-byte BMP header is pinned.
  EXPECT_EQ(hex(tee.substr(0, 54)),
            "42 4D 36 30 00 00 00 00 00 00 36 00 00 00 28 00 00 00 40 00 00 00 40 00 00 00 01 00 18 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  // Top-left pixel: the first of the last stored row; Tee (120,190,90) - 9,
  // noise -4, then its right neighbour with noise 0.
  EXPECT_EQ(hex(tee.substr(54 + 63 * 192, 6)), "4D B1 6B 51 B5 6F");

  // Every channel stays within the grain's 10 of the terrain colour plus the
  // theme offset, so nothing reaches a clamp.
  struct Case {
    // Each case holds a tile and its expected grain centre per channel: the terrain colour plus
    // the theme offset (Parkland -9, Links -3, Desert +3, Tropical +9).
    const char* path;
    int r, g, b;
  };
  const Case cases[] = {{"Data/Textures/Parkland/FlowerBedA0003.bmp", 190 - 9, 90 - 9, 140 - 9},
                        {"Data/Textures/Links/WaterDeepA0002.bmp", 50 - 3, 100 - 3, 170 - 3},
                        {"Data/Textures/Desert/PotSandBunkerA0007.bmp", 225 + 3, 210 + 3, 150 + 3},
                        {"Data/Textures/Tropical/GrassBunkerA0009.bmp", 225 + 9, 210 + 9, 150 + 9},
                        {"Data/Textures/Tropical/GrassySandA0001.bmp", 170 + 9, 170 + 9, 100 + 9},
                        {"Data/Textures/Desert/CliffA0004.bmp", 130 + 3, 125 + 3, 120 + 3},
                        {"Data/Textures/Links/OvergrowthA0006.bmp", 50 - 3, 100 - 3, 40 - 3}};
  for (const auto& c : cases) {
    const std::string b = file(c.path);
    ASSERT_EQ(b.size(), 12342u) << c.path;
    // lo and hi start outside the grain's range so that the first pixel sets both. The tile must
    // reach exactly -10 and +10, so a narrower grain fails as well as a wider one.
    int lo = 99, hi = -99;
    // Steps over whole pixels from the end of the header. Because 54 is a multiple of 3, i always
    // lands on a blue byte.
    for (std::size_t i = 54; i < b.size(); i += 3) {
      int db = static_cast<std::uint8_t>(b[i]) - c.b, dg = static_cast<std::uint8_t>(b[i + 1]) - c.g,
          dr = static_cast<std::uint8_t>(b[i + 2]) - c.r;
      // One grain value is added to all three channels, so the three differences must agree at
      // every pixel.
      ASSERT_TRUE(db == dg && dg == dr) << c.path << " grain differs between channels at " << i;
      lo = std::min(lo, dr);
      hi = std::max(hi, dr);
    }
    EXPECT_EQ(lo, -10) << c.path;
    EXPECT_EQ(hi, 10) << c.path;
  }
  // The grain depends on the tile number only.
  {
    // Tile 0002 appears in two terrains of two themes, plus tile 0003 in the same terrain and
    // theme as the second.
    const std::string rough = file("Data/Textures/Links/RoughA0002.bmp");
    const std::string marsh = file("Data/Textures/Tropical/MarshA0002.bmp");
    const std::string other = file("Data/Textures/Tropical/MarshA0003.bmp");
    // Rough (70,130,50) - 3 against Marsh (70,110,90) + 9, pixel by pixel.
    const int shift[3] = {40 + 12, -20 + 12, 12};  // blue, green, red
    // The channel shifts are worked out as follows. Blue: (90+9) - (50-3) = 52. Green: (110+9) -
    // (130-3) = -8. Red: (70+9) - (70-3) = 12. i % 3 picks the channel because pixel data starts
    // at 54. same needs every byte to match its shift; differs needs at least one byte to change
    // between tiles 0002 and 0003.
    bool same = true, differs = false;
    for (std::size_t i = 54; i < rough.size(); ++i) {
      int d = static_cast<std::uint8_t>(marsh[i]) - static_cast<std::uint8_t>(rough[i]);
      same = same && d == shift[i % 3];
      differs = differs || marsh[i] != other[i];
    }
    EXPECT_TRUE(same) << "grain differs per terrain or theme";
    EXPECT_TRUE(differs) << "grain the same for two tile numbers";
  }

  // Walls: striped rows, the same in every theme.
  const std::string wall = file("Data/Textures/Links/RetainWallA.bmp");
  // A row is read at 54 + (63 - row) * 192 because storage is bottom-up. Rows 0 and 16 share a
  // colour, while row 2 differs.
  EXPECT_EQ(hex(wall.substr(54 + 63 * 192, 3)), "46 50 5A");  // row 0
  EXPECT_EQ(hex(wall.substr(54 + 61 * 192, 3)), "7D 8C 96");  // row 2
  EXPECT_EQ(hex(wall.substr(54 + 47 * 192, 3)), "46 50 5A");  // row 16
  const std::string cliff = file("Data/Textures/Parkland/CliffTest.bmp");
  // The cliff uses different colours from the retaining wall: rows 1 and 10 are checked here.
  EXPECT_EQ(hex(cliff.substr(54 + 62 * 192, 3)), "32 3C 46");  // row 1
  EXPECT_EQ(hex(cliff.substr(54 + 53 * 192, 3)), "50 64 78");  // row 10
  // The wall does not depend on the theme: the Links and Tropical copies are identical.
  EXPECT_EQ(wall, file("Data/Textures/Tropical/RetainWallA.bmp"));
}

// A TGA is an 18-byte header followed by 64 x 64 pixels of 4 bytes: blue, green, red, alpha.
TEST_F(Fixture, PathOverlays) {
  const std::string curve = file("Data/Textures/Parkland/PathCurve.tga");
  ASSERT_EQ(curve.size(), 16402u);
  EXPECT_EQ(hex(curve.substr(0, 18)), "00 00 02 00 00 00 00 00 00 00 00 00 40 00 40 00 20 28");
  // Byte offset of pixel (x, y), with row y counted from the first stored row. Clear pixels are
  // all zero, and covered pixels have alpha FF.
  auto px = [](const std::string& t, int x, int y) { return hex(t.substr(18 + 4 * (64 * y + x), 4)); };
  // On row 32, the curve's coverage begins between x = 2 and x = 3, and the centre (32, 32) is
  // covered.
  EXPECT_EQ(px(curve, 2, 32), "00 00 00 00");
  EXPECT_EQ(px(curve, 3, 32), "A0 BE C8 FF");
  EXPECT_EQ(px(curve, 32, 32), "A0 BE C8 FF");
  // For the cross, column 0 is covered from row 21 but not at row 20, row 0 is covered at x = 42,
  // and row 63 is clear at x = 43.
  const std::string cross = file("Data/Textures/Desert/PathInside.tga");
  EXPECT_EQ(px(cross, 0, 21), "A0 BE C8 FF");
  EXPECT_EQ(px(cross, 0, 20), "00 00 00 00");
  EXPECT_EQ(px(cross, 42, 0), "A0 BE C8 FF");
  EXPECT_EQ(px(cross, 43, 63), "00 00 00 00");
  // Three Links overlays are byte copies of Desert's PathInside, and Tropical's PathCurveX matches
  // Parkland's PathCurve.
  for (const char* same : {"Path.tga", "PathX.tga", "PathInsideX.tga"})
    EXPECT_EQ(file(std::string("Data/Textures/Links/") + same), cross) << same;
  EXPECT_EQ(file("Data/Textures/Tropical/PathCurveX.tga"), curve);

  // ASSERT stops the test here, because every later check needs convert.
  ASSERT_TRUE(have("convert")) << "ImageMagick (convert) is missing";
  // An independent reader sees the same corners of the disc and the cross.
  EXPECT_EQ(capture("convert '" + path("Data/Textures/Parkland/PathCurve.tga") +
                    "' -format '%[pixel:p{2,32}] %[pixel:p{3,32}] %[pixel:p{32,3}]' info:"),
            "srgba(0,0,0,0) srgba(200,190,160,1) srgba(200,190,160,1)");
  // ImageMagick's (0,0) is the top-left pixel, which confirms both the bottom-up storage and the
  // blue-green-red order read above.
  EXPECT_EQ(capture("convert '" + path("Data/Textures/Parkland/TeeA0001.bmp") +
                    "' -format '%[pixel:p{0,0}] %[pixel:p{1,0}]' info:"),
            "srgb(107,177,77) srgb(111,181,81)");
}

TEST_F(Fixture, Sounds) {
  // Each sound maps to its tone frequency in Hz. All sounds share one length and format, so one
  // header dump covers them all.
  const std::map<std::string, double> tones = {{"GolfAmbience122.wav", 220}, {"Applause.wav", 330},
                                               {"ApplauseGood.wav", 440},    {"Effects/cash.wav", 880},
                                               {"Golf_Sfx/Drive With Ball.wav", 660}, {"Golf_Sfx/Putt.wav", 520},
                                               {"Interface/Button1.wav", 1000}};
  for (const auto& [name, hz] : tones) {
    const std::string w = file("Sounds/" + name);
    // 6615 samples is 0.3 s at 22050 Hz, stored after a 44-byte header.
    ASSERT_EQ(w.size(), 13274u) << name;
    EXPECT_EQ(hex(w.substr(0, 44)),
              "52 49 46 46 D2 33 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 01 00 22 56 00 00 44 AC 00 00 "
              "02 00 10 00 64 61 74 61 AE 33 00 00");
    // The single-precision tone stays within one step of the exact one, and
    // each sample is that tone cut toward zero.
    int worst = 0, off = 0;
    // t is the sample's time, and e is a linear fade from 1 at t = 0 towards 0 at 0.3 s. worst is
    // the largest gap to the truncated double-precision tone. off counts samples that differ from
    // the same formula evaluated in float and cast, and it must stay at zero.
    for (int i = 0; i < 6615; ++i) {
      double t = i / 22050.0, e = std::max(0.0, 1.0 - t / 0.3);
      double exact = std::sin(t * hz * 2 * std::numbers::pi) * 6000 * e;
      // Sample i is at 44 + 2i. The unsigned 16-bit read is reinterpreted as int16 to recover
      // negative samples.
      auto got = static_cast<std::int16_t>(le16(w, 44 + 2 * static_cast<std::size_t>(i)));
      worst = std::max(worst, static_cast<int>(std::abs(got - std::trunc(exact))));
      const float tf = static_cast<float>(i) / 22050.0f, ef = std::max(0.0f, 1.0f - tf / 0.3f);
      off += got != static_cast<std::int16_t>(std::sin(tf * static_cast<float>(hz) * (2.0f * std::numbers::pi_v<float>)) * 6000.0f * ef);
    }
    EXPECT_LE(worst, 1) << name;
    EXPECT_EQ(off, 0) << name;
  }
  // sin(0) is 0, so a tone's first sample is zero. sox then confirms the sample count and the rate
  // independently.
  const std::string w = file("Sounds/Applause.wav");
  EXPECT_EQ(le16(w, 44), 0u);
  ASSERT_TRUE(have("sox")) << "sox is missing";
  EXPECT_EQ(capture("sox --i -s '" + path("Sounds/Golf_Sfx/Drive With Ball.wav") + "'"), "6615\n");
  EXPECT_EQ(capture("sox --i -r '" + path("Sounds/Effects/cash.wav") + "'"), "22050\n");
}

// The frame chunks of an FLC with their sub-chunk types.
std::vector<std::vector<std::uint32_t>> frame_chunks(const std::string& b) {
  // Walks frame chunks from the end of the 128-byte FLC header. Each chunk has its size as le32 at
  // +0, its sub-chunk count as le16 at +6 and a 16-byte header, followed by sub-chunks with their
  // size at +0 and their type at +4.
  std::vector<std::vector<std::uint32_t>> frames;
  for (std::size_t at = 128; at + 16 <= b.size();) {
    std::uint32_t size = le32(b, at);
    // A size under 16 or one running past the end stops the walk, which avoids an endless loop or
    // a read beyond the data.
    if (size < 16 || at + size > b.size()) break;
    std::vector<std::uint32_t> subs;
    std::size_t s = at + 16;
    for (std::uint32_t i = 0; i < le16(b, at + 6); ++i) {
      subs.push_back(le16(b, s + 4));
      s += le32(b, s);
    }
    // The sub-chunk sizes must add up exactly to the frame's size.
    EXPECT_EQ(s, at + size);
    frames.push_back(subs);
    at += size;
  }
  return frames;
}

TEST_F(Fixture, SpriteHeadersAndChunks) {
  struct Case {
    const char* path;
    // frames is the header's count, views * per_view. left and top place the sprite on the 480 x
    // 480 canvas, and mask is the value at 112.
    std::uint32_t frames, width, height, views, per_view, left, top, mask;
  };
  const Case cases[] = {{"Flics/Trees/TreePineFirLg.flc", 3, 64, 96, 1, 3, 208, 168, 15},
                        {"Flics/Bldgs/Park/clubL2.flc", 4, 120, 100, 4, 1, 180, 160, 15},
                        {"Flics/Bldgs/links/clubL2_dirt.flc", 4, 160, 80, 4, 1, 160, 200, 15},
                        {"Flics/Female/FemalePLS_PuttAddress.flc", 48, 24, 48, 8, 6, 228, 196, 255}};
  for (const auto& c : cases) {
    const std::string b = file(c.path);
    ASSERT_GE(b.size(), 128u) << c.path;
    // The size field must equal the real length. 0xAF12 is the FLC magic, followed by the frame
    // count, width, height, 8-bit depth and 83 ms per frame.
    EXPECT_EQ(le32(b, 0), b.size()) << c.path;
    EXPECT_EQ(le16(b, 4), 0xAF12u);
    EXPECT_EQ(le16(b, 6), c.frames) << c.path;
    EXPECT_EQ(le16(b, 8), c.width);
    EXPECT_EQ(le16(b, 10), c.height);
    EXPECT_EQ(le16(b, 12), 8u);
    EXPECT_EQ(le32(b, 16), 83u);
    // The view fields from offset 96: views, frames per view, left, top, the canvas size and a
    // zero at 108.
    EXPECT_EQ(le16(b, 96), c.views);
    EXPECT_EQ(le16(b, 98), c.per_view);
    EXPECT_EQ(le16(b, 100), c.left);
    EXPECT_EQ(le16(b, 102), c.top);
    EXPECT_EQ(le16(b, 104), 480u);
    EXPECT_EQ(le16(b, 106), 480u);
    EXPECT_EQ(le16(b, 108), 0u);
    EXPECT_EQ(le16(b, 112), c.mask);
    auto frames = frame_chunks(b);
    // The chunks on disk exceed the header count by one repeat per view. TreePineFirLg has 3
    // frames but 1 * (3 + 1) = 4 chunks, and the figure has 48 frames but 8 * 7 = 56 chunks.
    ASSERT_EQ(frames.size(), c.views * (c.per_view + 1)) << c.path;
    // Only the first frame has the palette sub-chunk (type 4) before its BYTE_RUN (type 15).
    EXPECT_EQ(frames[0], (std::vector<std::uint32_t>{4, 15}));
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], std::vector<std::uint32_t>{15}) << i;
    // The palette: one packet of 256 colours, 255 the transparent magenta.
    EXPECT_EQ(hex(b.substr(144, 10)), "0A 03 00 00 04 00 01 00 00 00");
    // The palette sub-chunk starts at 128 + 16 = 144 and its colours at 154, three bytes each, so
    // index 255 sits at 154 + 765.
    EXPECT_EQ(hex(b.substr(154 + 3 * 255, 3)), "FF 00 FF");
  }
}

// All frame chunks of an FLC as RGB, decoded by ffmpeg.
std::string flc_rgb(const std::string& p) {
  // -fps_mode passthrough keeps every chunk, repeats included, as one packed rgb24 frame after
  // another. Error output is discarded, so only pixels come back.
  return capture("ffmpeg -v error -i '" + p + "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
}

TEST_F(Fixture, SpritePixelsThroughAnIndependentReader) {
  ASSERT_TRUE(have("ffmpeg")) << "ffmpeg is missing";
  // Colour names for the hex triples the cases expect.
  const std::string magenta = "FF 00 FF", green = "1E 6E 28", brown = "5A 3C 1E", legs = "3C 3C A0";
  struct Case {
    const char* path;
    int width, height, chunk, x, y;
    std::string rgb;
  };
  const std::vector<Case> cases = {
      // The crown grows: (32, 12) lies 24 above its centre.
      {"Flics/Trees/TreeMapleLarge.flc", 64, 96, 0, 32, 12, magenta},
      {"Flics/Trees/TreeMapleLarge.flc", 64, 96, 1, 32, 12, magenta},
      {"Flics/Trees/TreeMapleLarge.flc", 64, 96, 2, 32, 12, green},
      {"Flics/Trees/TreeMapleLarge.flc", 64, 96, 3, 32, 12, green},  // the repeat
      {"Flics/Trees/TreeMapleLarge.flc", 64, 96, 0, 30, 90, brown},
      {"Flics/Trees/TreeMapleLarge.flc", 64, 96, 0, 27, 90, magenta},
      // One wall colour per view; chunks 1, 3, 5, 7 are the repeats.
      {"Flics/Bldgs/Park/clubL2.flc", 120, 100, 0, 60, 50, "DC BE 8C"},
      {"Flics/Bldgs/Park/clubL2.flc", 120, 100, 2, 60, 50, "78 78 78"},
      {"Flics/Bldgs/Park/clubL2.flc", 120, 100, 4, 60, 50, "3C 3C A0"},
      {"Flics/Bldgs/Park/clubL2.flc", 120, 100, 6, 60, 50, "E6 E6 E6"},
      {"Flics/Bldgs/Park/clubL2.flc", 120, 100, 7, 60, 50, "E6 E6 E6"},
      {"Flics/Bldgs/Park/clubL2.flc", 120, 100, 4, 60, 35, "C8 3C 32"},
      {"Flics/Bldgs/Park/clubL2.flc", 120, 100, 4, 9, 50, magenta},
      {"Flics/Bldgs/Park/clubL2_base.flc", 160, 80, 0, 80, 40, "78 78 78"},
      {"Flics/Bldgs/Park/clubL2_base.flc", 160, 80, 0, 80, 10, magenta},
      {"Flics/Bldgs/Park/clubL2_base.flc", 160, 80, 0, 80, 11, "78 78 78"},
      {"Flics/Bldgs/Park/clubL2_base.flc", 160, 80, 0, 139, 40, "78 78 78"},
      {"Flics/Bldgs/Park/clubL2_base.flc", 160, 80, 0, 140, 40, magenta},
      // Figures: head, shirt by body, legs moving with view + frame.
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 0, 12, 8, "DC BE 8C"},
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 0, 12, 20, "E6 E6 E6"},
      {"Flics/Female/FemaleSSS_Happy.flc", 24, 48, 0, 12, 20, "78 78 78"},
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 0, 9, 40, legs},
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 0, 12, 40, magenta},
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 0, 15, 40, legs},
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 1, 9, 40, magenta},
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 1, 12, 40, legs},
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 6, 11, 40, legs},  // view 0's repeat of frame 5 (g 2)
      {"Flics/Male/MaleKLS_NormalWalk.flc", 24, 48, 7, 9, 40, magenta},  // view 1 frame 0 (g 1)
  };
  // Each FLC is decoded once and cached by path, because several cases read the same file.
  std::map<std::string, std::string> decoded;
  for (const auto& c : cases) {
    auto& rgb = decoded[c.path];
    if (rgb.empty()) rgb = flc_rgb(path(c.path));
    // Whole chunks of width * height pixels come first, three bytes each. For example, clubL2
    // chunk 4 at (60, 50) is at (4*12000 + 50*120 + 60) * 3 = 162180.
    std::size_t at = (static_cast<std::size_t>(c.chunk) * c.width * c.height + c.y * c.width + c.x) * 3;
    ASSERT_LE(at + 3, rgb.size()) << c.path;
    EXPECT_EQ(hex(rgb.substr(at, 3)), c.rgb) << c.path << " chunk " << c.chunk << " at " << c.x << "," << c.y;
  }
  // 56 chunks of 24 x 48 pixels: 8 views of 6 frames, plus one repeat per view.
  EXPECT_EQ(decoded["Flics/Male/MaleKLS_NormalWalk.flc"].size(), 56u * 24 * 48 * 3);
}

TEST_F(Fixture, InterfacePictures) {
  // 200 pixels of 3 in runs of 63, 63, 63 and 11, then 52 of 2, on every row.
  const std::string buttons = file("Interface/ChooseDesertButtons.pcx");
  // The fixed leading header bytes are pinned. The bytes per line at 66 (252), the plane count at
  // 65 (1) and the zero fields at 12, 14 and 68 follow.
  EXPECT_EQ(hex(buttons.substr(0, 12)), "0A 05 01 08 00 00 00 00 FB 00 33 00");
  EXPECT_EQ(le16(buttons, 66), 252u);
  EXPECT_EQ(buttons[65], 1);
  EXPECT_EQ(le16(buttons, 12) | le16(buttons, 14) | le16(buttons, 68), 0u);
  // Each run is 0xC0 | count followed by the value: 63 + 63 + 63 + 11 gives FF, FF, FF, CB for
  // index 3, then F4 for 52 pixels of index 2, making 10 bytes per row.
  std::string rows;
  for (int i = 0; i < 52; ++i) rows += std::string("\xFF\x03\xFF\x03\xFF\x03\xCB\x03\xF4\x02", 10);
  EXPECT_TRUE(buttons.substr(128, rows.size()) == rows);
  // After the image data come exactly 769 bytes: the 0x0C marker, then 256 RGB entries, with index
  // 253 magenta in this picture.
  ASSERT_EQ(buttons.size(), 128 + rows.size() + 769);
  EXPECT_EQ(buttons[128 + rows.size()], '\x0C');
  EXPECT_EQ(hex(buttons.substr(128 + rows.size() + 1 + 3 * 253, 3)), "FF 00 FF");

  ASSERT_TRUE(have("convert")) << "ImageMagick (convert) is missing";
  // A picture under Interface/, its expected size as WxH, and points with their expected colours
  // as r,g,b.
  struct Case {
    const char* name;
    const char* size;
    std::vector<std::tuple<int, int, const char*>> points;
  };
  const std::vector<Case> cases = {
      {"TitleBASE.pcx", "800x600", {{40, 0, "148,150,198"}, {0, 0, "40,70,120"}, {40, 40, "40,70,120"}, {799, 599, "148,150,198"}}},
      {"TitleUnSel.pcx", "800x600", {{0, 0, "255,0,255"}, {40, 25, "200,190,150"}, {364, 144, "200,190,150"}, {365, 144, "255,0,255"}, {781, 591, "200,190,150"}}},
      {"TitleMO.pcx", "800x600", {{11, 395, "255,0,255"}, {12, 395, "250,230,140"}, {569, 582, "250,230,140"}}},
      {"WorldBase.pcx", "800x600", {{0, 0, "40,70,120"}, {2, 0, "40,70,120"}, {3, 0, "120,160,90"}, {50, 47, "40,70,120"}}},
      {"infoscreens/coursereport.pcx", "800x512", {{5, 103, "200,190,150"}, {5, 104, "148,150,198"}, {5, 200, "255,0,0"}, {5, 260, "200,190,150"}, {799, 511, "200,190,150"}}},
      {"3mainLowerLeft.pcx", "800x600", {{43, 473, "250,230,140"}, {10, 440, "200,190,150"}, {177, 536, "250,230,140"}, {214, 599, "200,190,150"}, {215, 599, "248,0,248"}, {399, 399, "200,190,150"}, {400, 0, "248,0,248"}}},
      {"ChooseTropicalButtons.pcx", "252x52", {{199, 0, "148,150,198"}, {200, 51, "250,230,140"}}},
  };
  // One format string carries the size and every point, and a matching expected answer is built,
  // so each picture needs one convert call. {{{},{}}} in fmt gives literal braces around the
  // coordinates.
  for (const auto& c : cases) {
    std::string fmt_text = "%wx%h";
    for (const auto& [x, y, rgb] : c.points) fmt_text += fmt::format(" %[pixel:p{{{},{}}}]", x, y);
    std::string expected = c.size;
    for (const auto& [x, y, rgb] : c.points) expected += fmt::format(" srgb({})", rgb);
    EXPECT_EQ(capture("convert '" + path(std::string("Interface/") + c.name) + "' -format '" + fmt_text + "' info:"),
              expected)
        << c.name;
  }
}

// The conversion commands on the placeholder folder's own files.
TEST_F(Fixture, ConvertsItsPicturesAndSprites) {
  ASSERT_TRUE(have("convert")) << "ImageMagick (convert) is missing";
  TempDir t;
  struct Case {
    std::vector<std::string> args;  // command, input under the folder, then extra arguments
    std::string line;
    std::string probe;  // ImageMagick -format text and its expected answer
    std::string expected;
  };
  // Every case writes the same out.png, which is removed before each run so that a leftover from
  // an earlier case cannot pass a probe.
  const std::string png = t / "out.png";
  const std::vector<Case> cases = {
      {{"png", "Interface/TitleBASE.pcx"}, "800x600 -> " + png, "%wx%h %[pixel:p{40,0}] %[pixel:p{0,0}]",
       "800x600 srgba(148,150,198,1) srgba(40,70,120,1)"},
      {{"png", "Data/Textures/Parkland/TeeA0001.bmp"}, "64x64 -> " + png, "%wx%h %[pixel:p{0,0}] %[pixel:p{1,0}]",
       "64x64 srgba(107,177,77,1) srgba(111,181,81,1)"},
      {{"png", "Data/Textures/Parkland/PathCurve.tga"}, "64x64 -> " + png, "%[pixel:p{2,32}] %[pixel:p{3,32}]",
       "srgba(0,0,0,0) srgba(200,190,160,1)"},
      // Every PNG written has alpha; FLC frames come without a transparent key,
      // so the clear index shows opaque magenta.
      {{"png", "Flics/Trees/TreeMapleLarge.flc", "png", "1"}, "64x96 -> " + png, "%[pixel:p{32,12}]", "srgba(255,0,255,1)"},
      {{"png", "Flics/Trees/TreeMapleLarge.flc", "png", "2"}, "64x96 -> " + png, "%[pixel:p{32,12}]", "srgba(30,110,40,1)"},
      {{"png", "Flics/Trees/TreeMapleLarge.flc", "png", "99"}, "64x96 -> " + png, "%[pixel:p{32,12}]", "srgba(30,110,40,1)"},
      {{"png", "Flics/Bldgs/Park/clubL2.flc", "png", "3"}, "120x100 -> " + png, "%[pixel:p{60,50}]", "srgba(230,230,230,1)"},
      {{"sheet", "Flics/Trees/TreeMapleLarge.flc"}, "3 frames, 64x96 each, 83 ms/frame",
       "%wx%h %[pixel:p{32,12}] %[pixel:p{96,12}] %[pixel:p{160,12}]",
       "192x96 srgba(255,0,255,1) srgba(255,0,255,1) srgba(30,110,40,1)"},
      {{"sheet", "Flics/Bldgs/Desert/DESclubL2.flc"}, "4 frames, 120x100 each, 83 ms/frame",
       "%wx%h %[pixel:p{60,50}] %[pixel:p{180,50}] %[pixel:p{300,50}] %[pixel:p{420,50}]",
       "480x100 srgba(220,190,140,1) srgba(120,120,120,1) srgba(60,60,160,1) srgba(230,230,230,1)"},
      // 48 frames: 16 columns, 3 rows; view 1 frame 0 is frame 6 (legs at g 1).
      {{"sheet", "Flics/Female/FemalePLS_Putt.flc"}, "48 frames, 24x48 each, 83 ms/frame",
       "%wx%h %[pixel:p{9,40}] %[pixel:p{153,40}] %[pixel:p{156,40}] %[pixel:p{12,116}]",
       "384x144 srgba(60,60,160,1) srgba(255,0,255,1) srgba(60,60,160,1) srgba(220,190,140,1)"},
  };
  for (const auto& c : cases) {
    // The command, the input resolved under the folder, the output PNG, and then c.args[3] when
    // the case has one. For the maple, frames 2 and 99 give the same green crown pixel.
    std::vector<std::string> args = {c.args[0], path(c.args[1]), png};
    if (c.args.size() > 3) args.push_back(c.args[3]);
    std::filesystem::remove(png);
    auto r = run_bktool(args);
    ASSERT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, c.line + "\n");
    // Sheets place frames side by side. The maple's 3 frames are 3 * 64 = 192 wide, while the
    // figure's 48 frames wrap after 16 columns into 384 x 144, so (153, 40) is column 6 at x = 9
    // of its frame.
    EXPECT_EQ(capture("convert '" + png + "' -format '" + c.probe + "' info:"), c.expected) << c.args[1];
  }
}

// The given font is copied byte for byte as KLEPTO__.TTF at the root. The test bytes end with a
// pushed NUL, so the copy has to keep binary content.
TEST(FixtureRun, FontCopy) {
  TempDir t;
  const std::string font = t / "some font.ttf";
  std::string bytes = "\x00\x01\x00\x00 not really a font";
  bytes.push_back('\0');
  {
    FILE* f = std::fopen(font.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  auto r = run_bktool({"fixture", t / "a", font});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(t / "a/KLEPTO__.TTF"), bytes);

  // An unreadable font is reported and skipped; the run still succeeds.
  r = run_bktool({"fixture", t / "b", t / "missing.ttf", "ignored"});
  // A missing font only costs a warning on standard error. The folder is still written down to the
  // last sound, and the extra argument after the font does not fail the run.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "font " + (t / "missing.ttf") + ": No such file or directory\n");
  EXPECT_EQ(r.out, "wrote a placeholder game folder to " + (t / "b") + "\n");
  EXPECT_FALSE(fs::exists(t / "b/KLEPTO__.TTF"));
  EXPECT_TRUE(fs::exists(t / "b/Sounds/Interface/Button1.wav"));

  // A folder given as the font gives the system's directory error text, with exit status still 0.
  r = run_bktool({"fixture", t / "c", t.path().string()});  // a folder is no font either
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "font " + t.path().string() + ": Is a directory\n");
}

// With the root an existing plain file, the very first write, the Parkland tee tile, fails. The
// command exits with 1, prints nothing on standard output and reports the joined path.
TEST(FixtureRun, RootThatIsAFile) {
  TempDir t;
  const std::string root = t / "plain";
  { std::fclose(std::fopen(root.c_str(), "wb")); }
  auto r = run_bktool({"fixture", root});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: cannot write " + root + "/Data/Textures/Parkland/TeeA0001.bmp: Not a directory\n");
}

TEST(FixtureRun, StopsAtTheFirstFileThatCannotBeWritten) {
  TempDir t;
  const std::string root = t / "g";
  // A folder where the first sprite wants to be written.
  fs::create_directories(root + "/Flics/Trees/TreeMapleLarge.flc");
  // A folder sitting at the first sprite's path makes that one write fail.
  auto r = run_bktool({"fixture", root});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: cannot write " + root + "/Flics/Trees/TreeMapleLarge.flc: Is a directory\n");
  // The files show the write order: lighting texts before sprites, and the next maple size and the
  // sounds after. Nothing more is attempted once a write fails.
  EXPECT_TRUE(fs::exists(root + "/TropicalLighting.txt"));  // written before
  EXPECT_FALSE(fs::exists(root + "/Flics/Trees/TreeMapleMedium.flc"));  // never attempted
  EXPECT_FALSE(fs::exists(root + "/Sounds"));
}

// pcx8 and flc are called directly with a default palette, and only the coded image bytes are
// checked.
TEST(FixtureWriters, RunLengthAndPacketLayout) {
  bk_core::assets::Palette pal{};
  // Odd width: the extra zero byte is coded with the zeros before it; a lone
  // value of 0xC0 or more needs a run header.
  Bytes p = bktool::fixture::pcx8(3, 2, pal, [](std::uint32_t x, std::uint32_t y) -> std::uint8_t {
    // Row 0 is 0xC5, 0, 0 and row 1 is 0x10, 0x11, 0x12.
    return y == 0 ? (x == 0 ? 0xC5 : 0) : static_cast<std::uint8_t>(0x10 + x);
  });
  // Bytes per line is 4: the width 3 rounded up to even.
  EXPECT_EQ(p[66] | p[67] << 8, 4);
  // Row 0 codes 0xC5 alone as C1 C5, then the two zeros plus the pad as C3 00. Row 1 writes three
  // values below 0xC0 as themselves, then the pad byte 00.
  EXPECT_EQ(Bytes(p.begin() + 128, p.end() - 769), (Bytes{0xC1, 0xC5, 0xC3, 0x00, 0x10, 0x11, 0x12, 0x00}));

  Bytes long_row = bktool::fixture::pcx8(130, 1, pal, [](std::uint32_t, std::uint32_t) -> std::uint8_t { return 0x10; });
  // 130 equal pixels split into runs of 63, 63 and 4: FF 10, FF 10, C4 10.
  EXPECT_EQ(Bytes(long_row.begin() + 128, long_row.end() - 769), (Bytes{0xFF, 0x10, 0xFF, 0x10, 0xC4, 0x10}));

  // A 160-wide row is a zero count byte, then literal packets of 127 and 33.
  Bytes f = bktool::fixture::flc(160, 1, 1, 1, 0, 0, 0, pal,
                                 [](std::uint32_t x, std::uint32_t, std::uint32_t, std::uint32_t) {
                                   return static_cast<std::uint8_t>(x);
                                 });
  // The first frame's BYTE_RUN sub-chunk follows the 128-byte header, the 16-byte frame header and
  // the 778-byte palette sub-chunk (10 + 256*3).
  const std::size_t run = 128 + 16 + 778;
  EXPECT_EQ(f[run + 4], 15);
  ASSERT_GT(f.size(), run + 6 + 1 + 1 + 127 + 1 + 33 - 1);
  // +6 is the row's packet count byte, 0 here. +7 is the first packet header, -127 as a signed
  // byte (0x81), followed by pixels 0..126.
  EXPECT_EQ(f[run + 6], 0);
  EXPECT_EQ(f[run + 7], 0x81);
  EXPECT_EQ(f[run + 8 + 126], 126);
  // The next header is -33 (0xDF), for pixels 127..159, and the last of them lands at +8+128+32.
  EXPECT_EQ(f[run + 8 + 127], 0xDF);
  EXPECT_EQ(f[run + 8 + 128 + 32], 159);
  // The sub-chunk size counts its own 6-byte header: 6 + 1 + 1 + 127 + 1 + 33 = 169.
  EXPECT_EQ(f[run] | f[run + 1] << 8, 6 + 1 + 1 + 127 + 1 + 33);
}

}  // namespace
