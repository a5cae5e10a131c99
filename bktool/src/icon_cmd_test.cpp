// `icon DIR [SIZE ...]` end to end through the binary; ImageMagick reads the
// files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "testing/run.h"

using namespace bktool::testing;
namespace fs = std::filesystem;

namespace {

// Collects the file names directly inside a folder into a set, so the tests compare what was
// written without depending on listing order; the folder must exist, or the iterator throws.
std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// ImageMagick's answer for a file: "WxH" and, for one pixel, its colour.
std::string identify(const fs::path& file, const char* format) {
  // The format and the path are each wrapped in single quotes for the shell, and identify's error
  // output is discarded.
  const std::string cmd = "identify -format '" + std::string(format) + "' '" + file.string() + "' 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // When identify exits non-zero, this fixed text replaces any partial output, so a test
    // expecting a size or colour fails plainly; when popen itself fails, the answer is empty.
    if (::pclose(p) != 0) return "identify failed";
  }
  return out;
}

TEST(IconCommand, SizesThatAreNotNumbersAreSkipped) {
  TempDir t;
  const std::string out = t / "out";
  // Only "32" and "+48" count as sizes here; "abc", "-5", "0x10" and the empty word are skipped
  // without an error.
  auto r = run_bktool({"icon", out, "32", "abc", "+48", "-5", "0x10", ""});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote the icon to " + out + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(names(out), (std::set<std::string>{"icon_32.png", "icon_48.png"}));
  EXPECT_EQ(identify(fs::path(out) / "icon_32.png", "%wx%h"), "32x32");
  EXPECT_EQ(identify(fs::path(out) / "icon_48.png", "%wx%h"), "48x48");
}

TEST(IconCommand, DefaultSizes) {
  TempDir t;
  // A nested folder that does not exist yet shows that its parents are made too; "abc" yields no
  // size, so the default list is used.
  const std::string out = t / "a/b";
  auto r = run_bktool({"icon", out, "abc"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::set<std::string> want;
  for (int s : {16, 32, 48, 64, 72, 96, 128, 144, 192, 256, 512, 1024}) want.insert("icon_" + std::to_string(s) + ".png");
  EXPECT_EQ(names(out), want);
  EXPECT_EQ(identify(fs::path(out) / "icon_1024.png", "%wx%h"), "1024x1024");
}

TEST(IconCommand, OnePixel) {
  TempDir t;
  // The repeated size writes the same file twice and still succeeds.
  auto r = run_bktool({"icon", t / "o", "1", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A one-pixel icon reduces the picture to a single colour, which identify reports as sRGB with
  // alpha.
  EXPECT_EQ(identify(fs::path(t / "o") / "icon_1.png", "%[pixel:p{0,0}]"), "srgba(165,150,142,1)");
}

TEST(IconCommand, Failures) {
  TempDir t;
  struct Case {
    const char* what;
    std::vector<std::string> sizes;
    std::string err;  // after the folder's path
    std::set<std::string> files;
  };
  const std::string dir = t / "out";
  const Case cases[] = {
      {"size 0", {"0"}, "error: cannot write " + dir + "/icon_0.png\n", {}},
      {"earlier sizes stay", {"16", "0", "32"}, "error: cannot write " + dir + "/icon_0.png\n", {"icon_16.png"}},
      {"too large", {"16", "1000000"}, "error: icon size 1000000 is too large to draw\n", {"icon_16.png"}},
      // Wider than the PNG reader takes, however much memory there is.
      {"past the PNG reader's limit", {"16385"}, "error: icon size 16385 is too large to draw\n", {}},
      {"largest number", {"18446744073709551615"}, "error: icon size 18446744073709551615 is too large to draw\n", {}},
      {"beyond 32 bits", {"4294967296"}, "error: icon size 4294967296 is too large to draw\n", {}},
  };
  for (const Case& k : cases) {
    // Each case starts with no folder, so the check below shows the command makes the folder
    // before trying any size.
    fs::remove_all(dir);
    std::vector<std::string> args{"icon", dir};
    args.insert(args.end(), k.sizes.begin(), k.sizes.end());
    auto r = run_bktool(args);
    EXPECT_EQ(r.status, 1) << k.what;
    EXPECT_EQ(r.out, "") << k.what;
    EXPECT_EQ(r.err, k.err) << k.what;
    // ASSERT rather than EXPECT, since names() throws on a missing folder.
    ASSERT_TRUE(fs::is_directory(dir)) << k.what;
    EXPECT_EQ(names(dir), k.files) << k.what;
  }
}

TEST(IconCommand, FolderThatCannotBeMade) {
  TempDir t;
  std::ofstream(t / "file") << "x";
  auto r = run_bktool({"icon", t / "file/sub", "16"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: Not a directory\n");
  // Here the folder path is the file itself: the folder step reports a system message, not a
  // "cannot write" line.
  auto same = run_bktool({"icon", t / "file", "16"});
  EXPECT_EQ(same.status, 1);
  EXPECT_TRUE(same.err.starts_with("error: ")) << same.err;
  EXPECT_EQ(same.err.find("cannot"), std::string::npos) << same.err;
}

TEST(IconCommand, NeedsAFolder) {
  auto r = run_bktool({"icon"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("usage: bktool ")) << r.err;
  // An empty folder argument names no folder, not the working folder.
  TempDir t;
  auto empty = run_bktool({"icon", "", "16"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "error: \"\": No such file or directory\n");
}

}  // namespace
