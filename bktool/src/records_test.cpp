// The record listing commands, run end to end on small files made here.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "codecs/pcx.h"
#include "testing/run.h"

namespace {
using bktool::testing::capture;
using bktool::testing::run_bktool;
using bktool::testing::TempDir;
using bktool::testing::write_file;

std::string top10_entry(const std::string& name, const std::string& course, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, std::uint16_t tier) {
  std::string e(156, '\0');
  std::memcpy(e.data(), name.data(), std::min<std::size_t>(name.size(), 64));
  std::memcpy(e.data() + 64, course.data(), std::min<std::size_t>(course.size(), 64));
  for (int i = 0; i < 4; ++i) {
    e[128 + i] = static_cast<char>(a >> (8 * i));
    e[132 + i] = static_cast<char>(b >> (8 * i));
    e[136 + i] = static_cast<char>(c >> (8 * i));
  }
  e[150] = static_cast<char>(tier & 0xFF);
  e[151] = static_cast<char>(tier >> 8);
  std::memset(e.data() + 152, 0xFF, 4);
  return e;
}

std::string character(const std::vector<std::pair<int, std::string>>& lines) {
  std::string r(1826, '\0');
  std::memcpy(r.data(), "Greenkeeper", 11);
  std::memcpy(r.data() + 16, "Ana\xefs", 5);
  for (int i = 0; i < 16; ++i) r[32 + i] = static_cast<char>(i * 17);
  for (const auto& [k, text] : lines) std::memcpy(r.data() + 560 + 50 * k, text.data(), text.size());
  return r;
}

struct Case {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the input file
  std::string input;
  int status;
  std::string out;
  std::string err;
};

TEST(Records, Commands) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += top10_entry(i == 9 ? "Zo\xeb" : "P", "C", 1, 2, 3, 4);
  const std::string ten_out = [] {
    std::string s;
    for (int i = 1; i <= 9; ++i)
      s += " " + std::to_string(i) + ". P            C                    a=1 b=2 c=3 tier=4\n";
    return s + "10. Zo\xc3\xab          C                    a=1 b=2 c=3 tier=4\n";
  }();

  const Case cases[] = {
      {"dta fields", {"dta", "@"}, "* c\r\nAnn, 1 ,2,\r\n\r\n  *x\r\nBob\r\n,,\r\n", 0, "Ann | 1 | 2 | \nBob\n |  | \n", ""},
      {"dta comments only", {"dta", "@"}, "* one\n\n*two\n   \n", 0, "", ""},
      {"dta latin-1", {"dta", "@"}, "Jos\xe9,caf\xe9", 0, "Jos\xc3\xa9 | caf\xc3\xa9\n", ""},
      {"story",
       {"story", "@"},
       "Title\r\nHead one\r\n more\r\n\r\nHead two\r\n",
       0,
       "== Title (2 blocks)\n- Head one\n    > more\n- Head two\n",
       ""},
      {"story empty", {"story", "@"}, "\r\n\r\n", 1, "", "error: empty story\n"},
      {"story no blocks", {"story", "@"}, "Title\n\n", 1, "", "error: no dialogue blocks\n"},
      {"top10 one",
       {"top10", "@"},
       top10_entry("Ann", "Links", 9000, 900, 10, 3),
       0,
       " 1. Ann          Links                a=9000 b=900 c=10 tier=3\n",
       ""},
      {"top10 ten", {"top10", "@"}, ten, 0, ten_out, ""},
      {"top10 long texts stay whole",
       {"top10", "@"},
       top10_entry(std::string(13, 'N'), std::string(21, 'C'), 0, 0, 0, 0),
       0,
       " 1. " + std::string(13, 'N') + " " + std::string(21, 'C') + " a=0 b=0 c=0 tier=0\n",
       ""},
      {"top10 size", {"top10", "@"}, std::string(157, 'x'), 1, "", "error: top10 size is not a multiple of 156\n"},
      {"top10 empty", {"top10", "@"}, "", 1, "", "error: top10 size is not a multiple of 156\n"},
      {"chr",
       {"chr", "@"},
       character({{0, "First"}, {2, "Third"}, {24, "Last"}}),
       0,
       "title: Greenkeeper\nname:  Ana\xc3\xafs\n"
       "attr:  00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff\n"
       "  [ 0] First\n  [ 2] Third\n  [24] Last\nportraits: 0\n",
       ""},
      {"chr prefix without portraits",
       {"chr", "@", "@.out/p"},
       character({}),
       0,
       "title: Greenkeeper\nname:  Ana\xc3\xafs\nattr:  00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff\nportraits: 0\n",
       ""},
      {"chr short", {"chr", "@"}, std::string(1825, 'x'), 1, "", "error: character file too short\n"},
      {"chr trailer", {"chr", "@"}, character({}) + "abcd", 1, "", "error: unknown data after base record\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = dir / "input";
    write_file(file, c.input);
    std::vector<std::string> args = c.args;
    for (auto& a : args)
      if (a[0] == '@') a = file + a.substr(1);
    auto r = run_bktool(args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_FALSE(std::filesystem::exists(file + ".out")) << c.name;
  }
}

// Texts from a record file reach the terminal escaped where they could
// clear the screen, set the window title or forge a line; letters of any
// script print as they are. The files are Latin-1, so the bytes of U+202E
// arrive as three characters, the middle one a C1 control.
TEST(Records, ControlCharactersFromFilesAreEscaped) {
  struct Case {
    const char* name;
    std::string in, shown;
    std::size_t chars;  // the width of `shown` on the terminal
  };
  const Case cases[] = {
      {"ESC", "a\x1b[2Jb", "a\\u{1b}[2Jb", 11},
      {"OSC with BEL", "\x1b]0;owned\x07", "\\u{1b}]0;owned\\u{7}", 19},
      {"CR", "ok\rforged", "ok\\rforged", 10},
      {"C1", "x\x9b" "31m", "x\\u{9b}31m", 10},
      {"U+202E", "\xe2\x80\xae" "gnp", "\xc3\xa2\\u{80}\xc2\xae" "gnp", 11},
      {"plain", "Jos\xe9 M\xfcller", "Jos\xc3\xa9 M\xc3\xbcller", 11},
  };
  // Each command's file with every text holding the case's input, and what
  // it prints.
  struct Command {
    const char* word;
    std::function<std::string(const Case&)> file, out;
  };
  const Command commands[] = {
      {"dta", [](const Case& c) { return "A," + c.in + "\r\n"; },
       [](const Case& c) { return "A | " + c.shown + "\n"; }},
      {"story", [](const Case& c) { return "T " + c.in + "\r\nH " + c.in + "\r\nL " + c.in + "\r\n"; },
       [](const Case& c) { return "== T " + c.shown + " (1 blocks)\n- H " + c.shown + "\n    > L " + c.shown + "\n"; }},
      {"chr",
       [](const Case& c) {
         std::string r = character({{3, c.in}});
         std::memcpy(r.data(), c.in.data(), c.in.size());
         r[c.in.size()] = '\0';
         std::memcpy(r.data() + 16, c.in.data(), c.in.size());
         return r;
       },
       [](const Case& c) {
         return "title: " + c.shown + "\nname:  " + c.shown +
                "\nattr:  00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff\n  [ 3] " + c.shown + "\nportraits: 0\n";
       }},
      {"top10", [](const Case& c) { return top10_entry(c.in, c.in, 1, 2, 3, 4); },
       [](const Case& c) {  // name and course filled to 12 and 20 characters as shown
         return " 1. " + c.shown + std::string(c.chars < 12 ? 12 - c.chars : 0, ' ') + " " + c.shown +
                std::string(20 - c.chars, ' ') + " a=1 b=2 c=3 tier=4\n";
       }},
  };
  for (const Command& cmd : commands)
    for (const Case& c : cases) {
      TempDir dir;
      write_file(dir / "input", cmd.file(c));
      auto r = run_bktool({cmd.word, dir / "input"});
      EXPECT_EQ(r.status, 0) << cmd.word << " " << c.name;
      EXPECT_EQ(r.out, cmd.out(c)) << cmd.word << " " << c.name;
    }
}

TEST(Records, UnreadableFile) {
  TempDir dir;
  for (const char* cmd : {"dta", "story", "chr", "top10"}) {
    std::string missing = dir / "missing.dta";
    auto r = run_bktool({cmd, missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: cannot read " + missing + ": No such file or directory\n");
  }
}

// A character record carrying three portraits: red, green and blue squares,
// one above the other in the picture.
std::string with_portraits() {
  bk_core::assets::Indexed pic;
  pic.width = 140;
  pic.height = 420;
  pic.pixels.resize(140 * 420);
  for (std::size_t y = 0; y < 420; ++y)
    for (std::size_t x = 0; x < 140; ++x) pic.pixels[y * 140 + x] = static_cast<std::uint8_t>(1 + y / 140);
  pic.palette[3] = 255;      // 1 red
  pic.palette[3 + 4] = 255;  // 2 green
  pic.palette[6 + 5] = 255;  // 3 blue
  bk_core::Bytes pcx = bk_core::assets::encode_pcx(pic);
  return character({{1, "Hi"}}) + "*PCXFILE" + std::string(pcx.begin(), pcx.end());
}

const std::string kListing =
    "title: Greenkeeper\nname:  Ana\xc3\xafs\nattr:  00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff\n  [ 1] Hi\n";

TEST(Records, ChrSavesPortraits) {
  TempDir dir;
  std::string file = dir / "pro.chr";
  write_file(file, with_portraits());
  auto r = run_bktool({"chr", file});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kListing + "portraits: 3\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "faces"));  // no prefix, no files

  std::string prefix = dir / "faces/new/p";
  r = run_bktool({"chr", file, prefix});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kListing + "portraits: 3\n");
  const char* colours[] = {"srgba(255,0,0,1)", "srgba(0,255,0,1)", "srgba(0,0,255,1)"};
  for (int i = 0; i < 3; ++i) {
    std::string png = prefix + "_" + std::to_string(i) + ".png";
    // ImageMagick judges the files: size and colour of each portrait.
    EXPECT_EQ(capture("identify -format '%w %h %[pixel:p{0,0}] %[pixel:p{139,139}]' '" + png + "' 2>&1"),
              std::string("140 140 ") + colours[i] + " " + colours[i])
        << png;
  }
}

TEST(Records, ChrPortraitWriteFailures) {
  TempDir dir;
  std::string file = dir / "pro.chr";
  write_file(file, with_portraits());
  // A prefix below a plain file: the first portrait cannot be written.
  auto r = run_bktool({"chr", file, file + "/p"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kListing);
  EXPECT_EQ(r.err, "error: cannot write " + file + "/p_0.png\n");
  // A folder where the second portrait goes: the first one stays.
  std::filesystem::create_directories(dir.path() / "q_1.png");
  r = run_bktool({"chr", file, dir / "q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kListing);
  EXPECT_EQ(r.err, "error: cannot write " + (dir / "q") + "_1.png\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "q_0.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "q_2.png"));
}

// Lists and stories of many tiny lines are printed from views into the
// file's text: memory stays a small multiple of the file, where whole
// records once took some fifty times its size.
TEST(Records, ManyTinyLinesInLittleMemory) {
  TempDir t;
  const std::size_t kLines = 1500000;
  std::string dta, story = "Title\r\nHead\r\n";
  dta.reserve(3 * kLines);
  story.reserve(13 + 3 * kLines);
  for (std::size_t i = 0; i < kLines; ++i) {
    dta += "a,\n";
    story += "x\r\n";
  }
  write_file(t / "big.dta", dta);
  write_file(t / "big.txt", story);
  auto base = run_bktool({"dta", t / "missing.dta"});
  for (const char* cmd : {"dta", "story"}) {
    auto r = run_bktool({"sh", "-c", "exec \"$0\" \"$1\" \"$2\" >/dev/null", BKTOOL_PATH, cmd,
                         t / (std::string("big.") + (cmd == std::string("dta") ? "dta" : "txt"))},
                        {}, "/bin/sh");
    EXPECT_EQ(r.status, 0) << cmd << ": " << r.err;
    // The file is 4.5 MB: its bytes and its text take 9; records kept whole
    // took hundreds.
    EXPECT_LT(r.max_rss_kb - base.max_rss_kb, 40 * 1024) << cmd;
  }
}

}  // namespace
