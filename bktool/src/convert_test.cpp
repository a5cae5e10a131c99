/*
 * Runs the built bktool on the png and sheet commands and checks the PNGs it writes and the text
 * it prints. animation builds an FLC whose frame i is filled with palette index i + 1, so a
 * decoded pixel's red channel names the frame shown; load_png decodes the output for comparison.
 * The tests cover sheet layouts and size limits, the png frame argument, links at the output path,
 * picture types, and the error text for unreadable, unknown, undecodable and unwritable inputs and
 * outputs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/flc.h"
#include "codecs/pcx.h"
#include "codecs/png.h"
#include "testing/run.h"

namespace {
using bk_core::Bytes;
using bktool::testing::run_bktool;
using bktool::testing::TempDir;
using bktool::testing::write_file;
using namespace bk_core::flc::sample;

// A failed decode is recorded as a test failure and returns an empty picture, so later width and
// pixel checks fail instead of indexing an empty vector.
bk_core::assets::Rgba load_png(const std::string& path) {
  std::string s = bktool::testing::slurp(path);
  auto p = bk_core::png::decode_png(Bytes(s.begin(), s.end()));
  EXPECT_TRUE(p) << path;
  return p ? *p : bk_core::assets::Rgba{};
}

// n frames of 2x3; frame i is filled with index i + 1, palette entry v = (v, 2v, 3v).
Bytes animation(int n, std::uint32_t ms = 40) {
  bk_core::assets::Palette pal{};
  // The products are cut to a byte, so green and blue wrap from index 128 up (128 gives green 0);
  // the tests only read low indices.
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 3; ++k) pal[3 * v + k] = static_cast<std::uint8_t>(v * (k + 1));
  Builder b(2, 3, static_cast<std::uint32_t>(n), 0xAF12, ms);
  for (int i = 0; i < n; ++i) {
    std::vector<Bytes> subs;
    // Only frame 0 is given the palette chunk; the later frames keep that palette.
    if (i == 0) subs.push_back(sub(4, color256(pal)));
    // Every frame fills all six pixels with index i + 1.
    subs.push_back(sub(15, byte_run(Bytes(6, static_cast<std::uint8_t>(i + 1)), 2, 3)));
    b.frame(subs);
  }
  return b.bytes();
}

TEST(SheetCommand, Layouts) {
  TempDir dir;
  struct Case {
    int frames;
    std::uint32_t cols, rows;
  };
  // Columns are the frame count capped at 16, and rows round up: 17 frames give 16 by 2, which
  // leaves 15 empty cells.
  for (Case c : {Case{1, 1, 1}, {16, 16, 1}, {17, 16, 2}, {32, 16, 2}}) {
    const std::string in = dir / "a.flc", out = dir / "s/sheet.png";
    write_file(in, animation(c.frames));
    auto r = run_bktool({"sheet", in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(c.frames) + " frames, 2x3 each, 40 ms/frame\n");
    auto sheet = load_png(out);
    ASSERT_EQ(sheet.width, c.cols * 2);
    ASSERT_EQ(sheet.height, c.rows * 3);
    for (std::uint32_t cell = 0; cell < c.cols * c.rows; ++cell) {
      // Samples each cell's bottom-right pixel (column 1, row 2 of the 2x3 frame), so a cell
      // placed one pixel off would read a neighbour or an empty cell.
      const std::uint32_t x = (cell % c.cols) * 2 + 1, y = (cell / c.cols) * 3 + 2;
      const std::uint8_t* px = &sheet.pixels[(std::size_t{y} * sheet.width + x) * 4];
      // Frame k shows index k + 1, which the palette maps to (k+1, 2(k+1), 3(k+1)) with full
      // alpha; 32 frames reach only 96 in blue, below any wrap. Unused cells must stay all zero,
      // alpha included.
      if (cell < static_cast<std::uint32_t>(c.frames))
        EXPECT_EQ(Bytes(px, px + 4), (Bytes{static_cast<std::uint8_t>(cell + 1),
                                            static_cast<std::uint8_t>(2 * (cell + 1)),
                                            static_cast<std::uint8_t>(3 * (cell + 1)), 255}));
      else
        EXPECT_EQ(Bytes(px, px + 4), Bytes(4, 0)) << "cell " << cell;
    }
  }
}

TEST(SheetCommand, Failures) {
  TempDir dir;
  auto missing = run_bktool({"sheet", dir / "none.flc", dir / "o.png"});
  EXPECT_EQ(missing.status, 1);
  // The read error carries the path and the system's error text.
  EXPECT_EQ(missing.err, "error: cannot read " + (dir / "none.flc") + ": No such file or directory\n");
  // An animation with no frames fails with the decoder's message before anything is printed.
  write_file(dir / "empty.flc", Builder(2, 2, 0).bytes());
  auto none = run_bktool({"sheet", dir / "empty.flc", dir / "o.png"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "error: no frames\n");
  EXPECT_EQ(none.out, "");
  write_file(dir / "a.flc", animation(2));
  // A regular file named file cannot hold a folder, so the write under it fails after the sheet is
  // built, and nothing is printed.
  write_file(dir / "file", {1});
  auto unwritable = run_bktool({"sheet", dir / "a.flc", dir / "file/o.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "error: cannot write " + (dir / "file/o.png") + "\n");
  EXPECT_EQ(unwritable.out, "");
  // Seventeen large frames fit in memory, their 16 x 2 sheet would not.
  Builder big(2900, 2900, 17);
  // The sheet would be 16 x 2900 = 46400 by 2 x 2900 = 5800 pixels, or 1,076,480,000 bytes of
  // RGBA, so it is refused by size before the sheet is allocated. Signal 0 shows the process exits
  // rather than being killed, and no PNG is left behind.
  for (int i = 0; i < 17; ++i) big.frame({});
  write_file(dir / "big.flc", big.bytes());
  auto large = run_bktool({"sheet", dir / "big.flc", dir / "big.png"});
  EXPECT_EQ(large.status, 1);
  EXPECT_EQ(large.signal, 0);
  EXPECT_EQ(large.err.rfind("error: sheet too large", 0), 0u) << large.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "big.png"));
}

TEST(PngCommand, FrameChoice) {
  TempDir dir;
  write_file(dir / "a.flc", animation(5));
  // The argument picks a zero-based frame, shown by the pixel value frame + 1: 2 and +2 pick frame
  // 2, and 99 is clamped to the last of five. Text, a minus sign, the empty string and a number
  // too large for 64 bits all fall back to frame 0.
  const std::pair<const char*, int> cases[] = {{"2", 3}, {"+2", 3}, {"99", 5}, {"abc", 1}, {"-1", 1}, {"", 1},
                                               {"99999999999999999999", 1}};
  for (auto [arg, want] : cases) {
    auto r = run_bktool({"png", dir / "a.flc", dir / "o.png", arg});
    ASSERT_EQ(r.status, 0) << arg << r.err;
    EXPECT_EQ(r.out, "2x3 -> " + (dir / "o.png") + "\n");
    // pixels[0] is the top-left pixel's red channel, which equals its palette index.
    EXPECT_EQ(load_png(dir / "o.png").pixels[0], want) << arg;
  }
  auto plain = run_bktool({"png", dir / "a.flc", dir / "o.png"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(load_png(dir / "o.png").pixels[0], 1);
}

// The output path is the user's own: a link there is followed, for png and
// sheet alike.
TEST(PngCommand, OutputWhereTheUserPointsIt) {
  TempDir dir;
  write_file(dir / "a.flc", animation(2));
  write_file(dir / "real.png", "old");
  // Writing through the link replaces real.png: the single frame is 2 pixels wide, and the
  // two-frame sheet is 4.
  std::filesystem::create_symlink(dir / "real.png", dir / "link.png");
  auto r = run_bktool({"png", dir / "a.flc", dir / "link.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(load_png(dir / "real.png").width, 2u);
  r = run_bktool({"sheet", dir / "a.flc", dir / "link.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(load_png(dir / "real.png").width, 4u);
}

TEST(PngCommand, TypesAndFailures) {
  TempDir dir;
  bk_core::assets::Indexed pic;
  pic.width = 3;
  pic.height = 2;
  pic.pixels = {0, 1, 2, 3, 4, 5};
  // Palette byte i holds i cut to a byte, and the decoded PNG is compared with to_rgba of the same
  // picture.
  for (int i = 0; i < 768; ++i) pic.palette[i] = static_cast<std::uint8_t>(i);
  // The upper-case extension is still recognised, and writing into the not-yet-existing sub folder
  // succeeds.
  write_file(dir / "picture.PCX", bk_core::assets::encode_pcx(pic));
  auto r = run_bktool({"png", dir / "picture.PCX", dir / "sub/out.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3x2 -> " + (dir / "sub/out.png") + "\n");
  EXPECT_EQ(load_png(dir / "sub/out.png").pixels, bk_core::assets::to_rgba(pic, false, 0).pixels);

  // A GIF and a file without an extension are not classic kinds. Missing files fail on the read,
  // which comes before the type check, whatever their extension.
  write_file(dir / "picture.gif", {1, 2, 3});
  write_file(dir / "noext", {1, 2, 3});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"png", dir / "picture.gif", dir / "o.png"}, "error: unknown type\n"},
      {{"png", dir / "noext", dir / "o.png"}, "error: unknown type\n"},
      {{"png", dir / "missing.gif", dir / "o.png"}, "error: cannot read\n"},
      {{"png", dir / "missing.pcx", dir / "o.png"}, "error: cannot read\n"},
      {{"png", dir / "picture.gif/x.pcx", dir / "o.png"}, "error: cannot read\n"},
      {{"png", dir / "picture.gif", dir / "o.png"}, "error: unknown type\n"},
      {{"png", dir / "noext", dir / "o.png"}, "error: unknown type\n"},
      {{"png", dir / "picture.PCX", dir / "picture.gif/o.png"}, "error: cannot write " + (dir / "picture.gif/o.png") + "\n"},
  };
  // Each failure exits with 1, prints only its error line to standard error, and prints nothing to
  // standard output.
  for (const auto& c : cases) {
    auto f = run_bktool(c.args);
    EXPECT_EQ(f.status, 1) << c.args[1];
    EXPECT_EQ(f.err, c.err);
    EXPECT_EQ(f.out, "");
  }
  // Decoder messages pass through unchanged.
  write_file(dir / "bad.bmp", Bytes(60, 'B'));
  write_file(dir / "bad.tga", Bytes(10, 0));
  write_file(dir / "bad.flc", Builder(2, 2, 0).bytes());
  write_file(dir / "bad.pcx", Bytes(130, 0));
  for (auto [name, text] : {std::pair{"bad.bmp", "not a BMP"}, {"bad.tga", "short TGA"}, {"bad.flc", "no frames"},
                            {"bad.pcx", "not an RLE PCX"}}) {
    auto f = run_bktool({"png", dir / name, dir / "o.png"});
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.err, std::string("error: ") + text + "\n");
  }
}

}  // namespace
