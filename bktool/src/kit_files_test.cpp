/*
 * Unit tests for the reference marker, the file writer and the text quoting used for checklist
 * fields and messages. The marker tests build a small PNG, insert the tEXt chunk with with_marker
 * and check its position, its bytes and that is_reference finds it. A table of damaged and
 * borderline PNGs then fixes what detection accepts and refuses. The write tests cover folder
 * creation and both failure messages, and the text table compares printable and csv_field on the
 * same inputs.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kit.h"
#include "testing/png.h"
#include "testing/run.h"

namespace bktool::kit {
namespace {

using bk_core::Bytes;
using bktool::testing::slurp;
using bktool::testing::TempDir;

using bk_core::testing::png_chunk;
using bk_core::testing::png_text;

Bytes tiny_png(const std::vector<Bytes>& before = {}, const std::vector<Bytes>& after = {}) {
  return bk_core::testing::make_png(2, 2, true, before, after);
}

const std::string kNotice = "QX's art for personal reference only: never put it in a pack";

TEST(KitMarker, InsertedRightAfterIhdr) {
  Bytes plain = tiny_png();
  Bytes marked = with_marker(plain);
  // 12 bytes of length, type and CRC, 21 for the keyword, one zero separator, then the notice.
  ASSERT_EQ(marked.size(), plain.size() + 12 + 21 + 1 + kNotice.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 33, marked.begin()));
  Bytes expect_chunk;
  png_chunk(expect_chunk, "tEXt", png_text("brackenfold-reference", kNotice));
  EXPECT_TRUE(std::equal(expect_chunk.begin(), expect_chunk.end(), marked.begin() + 33));
  EXPECT_TRUE(std::equal(plain.begin() + 33, plain.end(), marked.begin() + 33 + static_cast<long>(expect_chunk.size())));
  EXPECT_TRUE(is_reference(marked));
  EXPECT_FALSE(is_reference(plain));
}

// ImageMagick reads the marked file as an ordinary PNG and shows the text.
TEST(KitMarker, IndependentReaderAcceptsIt) {
  // Needs the identify command on the path; the test fails rather than skips when it is absent.
  ASSERT_TRUE(bktool::testing::have("identify")) << "ImageMagick (identify) is missing";
  TempDir dir;
  std::string path = dir / "m.png";
  ASSERT_TRUE(write(path, with_marker(tiny_png())));
  std::string cmd = "identify -verbose '" + path + "' > '" + (dir / "out.txt") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string out = slurp(dir / "out.txt");
  EXPECT_NE(out.find("brackenfold-reference: " + kNotice), std::string::npos) << out;
  EXPECT_NE(out.find("Geometry: 2x2"), std::string::npos) << out;
}

TEST(KitMarker, Detection) {
  const Bytes keyword_run_on = png_text("brackenfold-referenceXYZ", "");  // no zero byte after the keyword
  const Bytes marker = png_text("brackenfold-reference", kNotice);
  Bytes bad_crc = with_marker(tiny_png());
  // Flips the first CRC byte of the inserted chunk; detection ignores CRCs, so this case still
  // expects true.
  bad_crc[33 + 8 + marker.size()] ^= 0xFF;
  Bytes truncated = tiny_png({marker});
  // Keeps the chunk header and 10 data bytes: the stated length runs past the end, so the tEXt
  // chunk is not accepted.
  truncated.resize(33 + 8 + 10);  // the text chunk runs past the end
  Bytes lying_length = tiny_png();
  lying_length[33] = 0x7F;  // IDAT claims 2 GB: the walk ends there
  Bytes first19 = with_marker(tiny_png());
  // Below 20 bytes is_reference answers false without reading any chunk.
  first19.resize(19);
  struct Case {
    const char* name;
    Bytes bytes;
    bool expected;
  } cases[] = {
      {"after IDAT only", tiny_png({}, {marker}), false},
      {"keyword run on", tiny_png({keyword_run_on}), true},
      {"other text first", tiny_png({png_text("Comment", "hi"), marker}), true},
      {"wrong CRC", bad_crc, true},
      {"chunk past the end", truncated, false},
      {"length past the end", lying_length, false},
      {"19 bytes", first19, false},
      {"empty", Bytes{}, false},
      {"short keyword chunk", tiny_png({png_text("brackenfold", "")}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_reference(c.bytes), c.expected) << c.name;
}

TEST(KitWrite, CreatesFoldersAndReportsTheInnerOne) {
  TempDir dir;
  const Bytes data = {'h', 'i'};
  ASSERT_TRUE(write(dir.path() / "a" / "b" / "f.txt", data));
  EXPECT_EQ(slurp(dir.path() / "a" / "b" / "f.txt"), "hi");

  ASSERT_TRUE(write(dir.path() / "file", data));
  auto r = write(dir.path() / "file" / "inner" / "x.txt", data);
  ASSERT_FALSE(r);
  // The regular file "file" blocks folder creation, so the error names the inner folder that could
  // not be made.
  EXPECT_EQ(r.error(), "cannot make " + (dir.path() / "file" / "inner").string() + ": Not a directory");

  auto w = write(dir.path() / "a", data);  // a folder stands there
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error(), "cannot write " + (dir.path() / "a").string() + ": Is a directory");
}

TEST(KitText, PrintableAndCsv) {
  struct Case {
    std::string in, printable, csv;
  } cases[] = {
      {"gfx/Interface/BuildPanel.png", "gfx/Interface/BuildPanel.png", "gfx/Interface/BuildPanel.png"},
      {"gfx/Äpfel ~ü.png", "gfx/Äpfel ~ü.png", "gfx/Äpfel ~ü.png"},
      {"a\nerror: forged", "a\\nerror: forged", "\"a\nerror: forged\""},
      {"a\x1b[31mred", "a\\u{1b}[31mred", "a\x1b[31mred"},
      {"tab\there\r", "tab\\there\\r", "\"tab\there\r\""},
      {"c1\xc2\x9b", "c1\\u{9b}", "c1\xc2\x9b"},
      {"x,y", "x,y", "\"x,y\""},
      {"say \"hi\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"back\\slash", "back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable(c.in), c.printable) << c.in;
    EXPECT_EQ(csv_field(c.in), c.csv) << c.in;
  }
}

}  // namespace
}  // namespace bktool::kit
