#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "testing/run.h"

namespace {
namespace fs = std::filesystem;
using bktool::testing::run_bktool;
using bktool::testing::slurp;
using bktool::testing::TempDir;

void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(Check, FreshFixtureIsAllOk) {
  TempDir t;
  const std::string game = t / "game";
  ASSERT_EQ(run_bktool({"fixture", game}).status, 0);
  auto r = run_bktool({"check", game});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The lighting texts are no stories (they are not under Themes).
  EXPECT_EQ(r.out,
            ".bmp  ok=1016 fail=0\n"
            ".dta  ok=1 fail=0\n"
            ".flc  ok=77 fail=0\n"
            ".pcx  ok=10 fail=0\n"
            ".tga  ok=24 fail=0\n"
            ".txt  ok=1 fail=0\n"
            ".wav  ok=7 fail=0\n");
}

TEST(Check, JudgedFilesInPathOrder) {
  TempDir t;
  const fs::path d = t.path() / "game";
  TempDir src;
  ASSERT_EQ(run_bktool({"fixture", src / "f"}).status, 0);
  write(d / "A.PCX", slurp(src / "f/Interface/ChooseLinksButtons.pcx"));
  write(d / "b.pcx", "not a picture");
  write(d / "notes.txt", "");                          // not under Themes: skipped
  write(d / "Themes/Standard/story.txt", "Title\r\nHead\r\n more\r\n");
  write(d / "Themes.txt", "");                         // its own name holds the word
  write(d / "readme.md", "skipped");
  write(d / "x.DTA", "");                              // never read: always ok
  write(d / "sub/empty.flc", "");
  fs::create_directories(d / "folder.pcx");            // a folder is walked, not judged
  write(d / "folder.pcx/deep.Tga", slurp(src / "f/Data/Textures/Links/Path.tga"));
  fs::create_symlink(d / "nowhere.pcx", d / "dangling.pcx");  // unreadable: judged as empty

  auto r = run_bktool({"check", d.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string D = d.string();
  EXPECT_EQ(r.out, "FAIL " + D + "/Themes.txt: empty story\n" +
                       "FAIL " + D + "/b.pcx: not an RLE PCX\n" +
                       "FAIL " + D + "/dangling.pcx: not an RLE PCX\n" +
                       "FAIL " + D + "/sub/empty.flc: short FLC\n" +
                       ".dta  ok=1 fail=0\n"
                       ".flc  ok=0 fail=1\n"
                       ".pcx  ok=1 fail=2\n"
                       ".tga  ok=1 fail=0\n"
                       ".txt  ok=1 fail=1\n");
}

TEST(Check, EachJudgeReportsItsOwnText) {
  TempDir t;
  const fs::path d = t.path();
  const std::string record(1826, '\0');
  write(d / "a/bad.bmp", "BM");
  write(d / "a/bad.tga", "short");
  write(d / "a/bad.flc", std::string(128, '\0'));
  write(d / "a/bad.sve", std::string(157, '\0'));
  write(d / "a/good.sve", std::string(156 * 10, '\0'));
  write(d / "a/bad.chr", std::string(1825, '\0'));
  write(d / "a/good.chr", record);
  write(d / "a/bad.glf", record + "*PCX");
  write(d / "a/good.pro", record);
  write(d / "a/Themes/blank.txt", "\r\n  \r\n");
  write(d / "a/noise.wav", "not a sound at all");
  write(d / "a/Themes/title.TXT", "Only a title\r\n\r\n");
  auto r = run_bktool({"check", (d / "a").string()});
  const std::string A = (d / "a").string();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "FAIL " + A + "/Themes/blank.txt: empty story\n" +
                       "FAIL " + A + "/Themes/title.TXT: no dialogue blocks\n" +
                       "FAIL " + A + "/bad.bmp: not a BMP\n" +
                       "FAIL " + A + "/bad.chr: character file too short\n" +
                       "FAIL " + A + "/bad.flc: bad FLC magic\n" +
                       "FAIL " + A + "/bad.glf: unknown data after base record\n" +
                       "FAIL " + A + "/bad.sve: top10 size is not a multiple of 156\n" +
                       "FAIL " + A + "/bad.tga: short TGA\n" +
                       "FAIL " + A + "/noise.wav: not a RIFF WAVE\n" +
                       ".bmp  ok=0 fail=1\n"
                       ".chr  ok=1 fail=1\n"
                       ".flc  ok=0 fail=1\n"
                       ".glf  ok=0 fail=1\n"
                       ".pro  ok=1 fail=0\n"
                       ".sve  ok=1 fail=1\n"
                       ".tga  ok=0 fail=1\n"
                       ".txt  ok=0 fail=2\n"
                       ".wav  ok=0 fail=1\n");
}

TEST(Check, EmptyMissingAndLoopingFolders) {
  TempDir t;
  auto r = run_bktool({"check", t / "missing"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  fs::create_directories(t.path() / "empty");
  r = run_bktool({"check", t / "empty"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");

  // A link back to a folder above must not make the walk endless.
  const fs::path loop = t.path() / "loop";
  write(loop / "sub/x.dta", "");
  fs::create_directory_symlink("..", loop / "sub/up");
  fs::create_directory_symlink(loop, loop / "self");
  r = run_bktool({"check", loop.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.out.find(".dta  ok="), std::string::npos) << r.out;
}

// The kernel's folders are no game's: through /proc every process's working
// folder would be judged.
TEST(Check, NeverIntoProcOrSys) {
  TempDir t;
  const fs::path g = t.path() / "game";
  write(g / "x.dta", "");
  fs::create_directory_symlink("/proc", g / "proc");
  fs::create_directory_symlink("/sys", g / "Data");
  auto r = run_bktool({"check", g.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ".dta  ok=1 fail=0\n");
  r = run_bktool({"check", "/proc"});
  EXPECT_EQ(r.out, "");
}

TEST(Check, SpecialFilesAreJudgedAsEmpty) {
  TempDir t;
  const fs::path d = t.path() / "odd";
  fs::create_directories(d);
  // A FIFO nobody writes to would block a plain read for ever; a device that
  // never ends would fill memory.
  ASSERT_EQ(::mkfifo((d / "pipe.wav").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", d / "zero.pcx");
  write(d / "\xff.pcx", "");  // shown with the invalid byte replaced
  auto r = run_bktool({"check", d.string()});
  const std::string D = d.string();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "FAIL " + D + "/pipe.wav: not a RIFF WAVE\n" +
                       "FAIL " + D + "/zero.pcx: not an RLE PCX\n" +
                       "FAIL " + D + "/\uFFFD.pcx: not an RLE PCX\n" +
                       ".pcx  ok=0 fail=2\n"
                       ".wav  ok=0 fail=1\n");
}

// Names cannot drive the terminal or forge lines: each shows escaped.
TEST(Check, NamesArePrintedEscaped) {
  TempDir t;
  const fs::path d = t.path() / "n";
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"esc\x1b[2J.pcx", "esc\\u{1b}[2J.pcx"},
      {"title\x1b]0;owned\x07.pcx", "title\\u{1b}]0;owned\\u{7}.pcx"},
      {"cr\rFAIL.pcx", "cr\\rFAIL.pcx"},
      {"lf\n.pcx  ok=9 fail=0\n.pcx", "lf\\n.pcx  ok=9 fail=0\\n.pcx"},
      {"c1\xc2\x9b" "31m.pcx", "c1\\u{9b}31m.pcx"},
      {"rlo\u202egnp.pcx", "rlo\\u{202e}gnp.pcx"},
      {"lri\u2066x\u2069.pcx", "lri\\u{2066}x\\u{2069}.pcx"},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) {
    write(d / c.name, "not a picture");
    lines.push_back("FAIL " + d.string() + "/" + c.shown + ": not an RLE PCX\n");
  }
  std::sort(lines.begin(), lines.end());  // the escapes keep the names' byte order here
  std::string want;
  for (const auto& l : lines) want += l;
  want += ".pcx  ok=0 fail=7\n";
  auto r = run_bktool({"check", d.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, want);
}

// One picture too large for the memory there is fails on its own, and the
// run goes on; lists are counted without being read (a sparse 8 GB one
// would not even fit). A file larger than any file of its kind is refused by
// its size before anything is taken for it, and a file of /proc that states
// a size of 0 but never ends as soon as the read passes that size.
TEST(Check, AFileTooLargeForMemoryFailsAlone) {
  TempDir t;
  const fs::path d = t.path() / "big";
  write(d / "small.pcx", "not a picture");
  write(d / "x.dta", "");
  fs::resize_file(d / "x.dta", std::uint64_t{8} << 30);
  write(d / "sparse.pcx", "");
  fs::resize_file(d / "sparse.pcx", std::uint64_t{1} << 40);
  fs::create_directories(d / "Themes");
  fs::create_symlink("/proc/self/pagemap", d / "Themes" / "story.txt");
  const std::string D = d.string();
  const std::string story = "FAIL " + D + "/Themes/story.txt: file too large\n";
  const std::string rest = "FAIL " + D + "/small.pcx: not an RLE PCX\nFAIL " + D +
                           "/sparse.pcx: file too large\n.dta  ok=1 fail=0\n.pcx  ok=0 fail=2\n";
#if defined(__SANITIZE_ADDRESS__)
  // The sanitiser's allocator ends the process on a failed allocation
  // instead of throwing: only the list is tried here.
  const std::string want = story + rest + ".txt  ok=0 fail=1\n";
  auto r = run_bktool({"check", d.string()});
#else
  // A run-length Targa of 16384 x 16384: a gigabyte once decoded, from the
  // 8 MB its packets need at the least, under a limit of 600 MB.
  std::string tga(18, '\0');
  tga[2] = 10;
  tga[13] = tga[15] = 0x40;
  tga[16] = 24;
  tga.append((std::size_t{16384} * 16384 + 127) / 128 * 4, '\0');
  write(d / "huge.tga", tga);
  const std::string want =
      story + "FAIL " + D + "/huge.tga: not enough memory\n" + rest + ".tga  ok=0 fail=1\n.txt  ok=0 fail=1\n";
  auto r = run_bktool({"sh", "-c", "ulimit -v 600000 && exec \"$0\" check \"$1\"", BKTOOL_PATH, d.string()}, {},
                      "/bin/sh");
#endif
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, want);
}

}  // namespace
