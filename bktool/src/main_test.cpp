/*
 * Runs the built bktool as a child process and checks its exit status, standard output and
 * standard error byte for byte. It covers four things: the choice of command from the first
 * argument, arguments that are not valid UTF-8, and escaping and cutting of any text a line echoes
 * back. It also checks that empty folder arguments write nothing, and that output which cannot be
 * written ends the run with a failing status rather than a signal.
 */
#include "main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets.h"
#include "codecs/pcx.h"
#include "testing/run.h"

namespace {
using bktool::testing::run_bktool;

// The exact text every unrecognised call gets on standard error, with status 2 and nothing on
// standard output.
const char* kUsage =
    "usage: bktool check|png|sheet|chr|top10|dta|story|fixture|freeset|icon|dump-data|hd-kit|pack-check|update-keygen|"
    "update-sign ...\n";

TEST(Dispatch, UsageCases) {
  // These are, in order: no command at all, a command in the wrong case, png with one path short,
  // an unknown word, update-sign without its file, another wrong case, and an empty command word.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"PNG", "a", "b"}, {"png", "a"}, {"nosuch"}, {"update-sign"}, {"Update-keygen"}, {""}};
  for (const auto& args : cases) {
    auto r = run_bktool(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, kUsage);
    EXPECT_EQ(r.out, "");
  }
}

// Arguments past the ones a command reads are not checked, so update-keygen still succeeds.
TEST(Dispatch, ExtraArgumentsIgnored) {
  auto r = run_bktool({"update-keygen", "extra"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// A signal of 0 means the bad bytes end the run through the ordinary "error: " path, not through
// an abort or a crash.
TEST(Dispatch, NonUtf8ArgumentIsAnOrderlyError) {
  auto r = run_bktool({"update-sign", "\xff\xfe"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u);
  EXPECT_EQ(r.signal, 0);
}

// Echoed arguments are escaped and cut.
TEST(Dispatch, EchoedArgumentsAreEscapedAndCut) {
  // This is a terminal control sequence followed by 1000 letters. The expected line keeps it
  // escaped, then 194 of the letters and an ellipsis.
  const std::string long_arg = "\x1b]0;x\x07" + std::string(1000, 'a');
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"update-sign", "\xff\x1b[2J"}, "error: argument 2 is not valid UTF-8: \uFFFD\\u{1b}[2J\n"},
      {{"pack-check", "p", "\x1b[2J\n"}, "error: unknown option \\u{1b}[2J\\n (--game DIR)\n"},
      {{"pack-check", "p", long_arg},
       "error: unknown option \\u{1b}]0;x\\u{7}" + std::string(194, 'a') + "\u2026 (--game DIR)\n"},
      {{"hd-kit", "g", "o", "--scale", "\u202e4"}, "error: --scale \\u{202e}4: a number\n"},
  };
  for (const auto& c : cases) {
    auto r = run_bktool(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
}

// An empty folder argument names no folder: nothing goes into the working
// folder.
TEST(Dispatch, EmptyFolderArguments) {
  // This folder is bktool's working folder for each case; it must still be empty afterwards.
  bktool::testing::TempDir cwd;
  const std::vector<std::vector<std::string>> cases = {
      {"fixture", ""}, {"dump-data", ""}, {"freeset", ""}, {"hd-kit", cwd.path().string(), ""},
      {"chr", "some.chr", ""}};
  for (const auto& args : cases) {
    // The shell changes into the folder given as $0 and then execs bktool with the case's
    // arguments, so any relative write would land in that folder.
    std::vector<std::string> sh = {"sh", "-c", "cd \"$0\" && exec \"$@\"", cwd.path().string(), BKTOOL_PATH};
    sh.insert(sh.end(), args.begin(), args.end());
    auto r = run_bktool(sh, {}, "/bin/sh");
    EXPECT_EQ(r.status, 1) << args[0];
    // The empty path is shown quoted, with the system's text for a missing file.
    EXPECT_EQ(r.err, "error: \"\": No such file or directory\n") << args[0];
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << args[0];
  }
}

// Every line that shows a path the user named, or one made from it, shows it
// as the "error: " lines do: the controls, ESC and the bidirectional
// controls in a folder's name are escaped, so that it can neither drive the
// terminal nor forge a line; a plain path is shown as it is. The files
// themselves go where the user said.
TEST(Output, PathsInSuccessLinesAreEscaped) {
  namespace fs = std::filesystem;
  using bktool::testing::TempDir;
  // RFC 8032, section 7.1, test 1.
  const std::string seed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
  // This is the public key derived from that seed, which update-sign prints after writing the
  // signature.
  const std::string key = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
  struct Folder {
    std::string name, shown;
  } folders[] = {
      {"plain folder", "plain folder"},
      {"esc\x1b[2J\u202e\tx\nerror: y\x7f", "esc\\u{1b}[2J\\u{202e}\\tx\\nerror: y\\u{7f}"},
  };
  for (const Folder& f : folders) {
    TempDir t;
    const fs::path dir = t.path() / f.name;
    // The folder is created under its raw name, while `shown` is how every output line must spell
    // the same path.
    const std::string shown = (t.path() / f.shown).string();
    fs::create_directories(dir);
    bk_core::assets::Indexed in;
    in.width = 3, in.height = 2, in.pixels.assign(6, 1);
    bktool::testing::write_file(dir / "in.pcx", bk_core::assets::encode_pcx(in));
    bktool::testing::write_file(dir / "release.zip", "payload");
    std::string tables;
    // dump-data writes seven tables and reports each one on its own line, in this order.
    for (const char* stem : {"terrain", "buildings", "amenities", "staff", "properties", "economy", "visitors"})
      tables += "wrote " + shown + "/data/" + stem + ".toml\n";
    struct Case {
      std::vector<std::string> args;
      std::string out, err;
      fs::path written;
    } cases[] = {
        {{"png", dir / "in.pcx", dir / "out.png"}, "3x2 -> " + shown + "/out.png\n", "", dir / "out.png"},
        {{"icon", dir / "icons", "16"}, "wrote the icon to " + shown + "/icons\n", "", dir / "icons/icon_16.png"},
        {{"dump-data", dir}, tables, "", dir / "data/visitors.toml"},
        {{"fixture", dir / "game", dir / "no-font.ttf"}, "wrote a placeholder game folder to " + shown + "/game\n",
         "font " + shown + "/no-font.ttf: No such file or directory\n", dir / "game/Interface"},
        {{"hd-kit", dir / "game", dir / "kit", "--only", "Interface/ChooseDesertButtons.pcx"},
         "1 pictures and 0 sprites at 4x -> " + shown + "/kit (start with template/ and CHECKLIST.csv)\n", "",
         dir / "kit/CHECKLIST.csv"},
        {{"update-sign", dir / "release.zip"}, "wrote " + shown + "/release.zip.sig (public key " + key + ")\n", "",
         dir / "release.zip.sig"},
    };
    for (const Case& c : cases) {
      // The seed is passed to every case, though only update-sign reads it.
      auto r = run_bktool(c.args, {"BRACKENFOLD_UPDATE_KEY=" + seed});
      EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
      EXPECT_EQ(r.out, c.out) << c.args[0];
      EXPECT_EQ(r.err, c.err) << c.args[0];
      EXPECT_TRUE(fs::exists(c.written)) << c.written;
    }
  }
}

TEST(Output, FullDeviceIsAFailure) {
  // Writes to /dev/full fail for lack of space, and `>&-` closes standard output; either way the
  // status must not be 0.
  int st = std::system((std::string(BKTOOL_PATH) + " update-keygen >/dev/full 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_NE(WEXITSTATUS(st), 0);
  st = std::system((std::string(BKTOOL_PATH) + " update-keygen >&- 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_NE(WEXITSTATUS(st), 0);
}

TEST(Output, ClosedPipeIsNoSignal) {
  // The reader is gone before bktool writes: the write fails with EPIPE.
  std::string cmd = "sh -c '(sleep 0.3; " + std::string(BKTOOL_PATH) +
                    " update-keygen 2>/dev/null; echo $? >&3) | true' 3>&1";
  // The reader `true` exits at once, and bktool starts 0.3 seconds later, so its first write finds
  // no reader. Its status is sent back through descriptor 3, which is this popen pipe.
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[16] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
  ::pclose(p);
  // The status is 1 and not the shell's 141, which would mean bktool was killed by the broken pipe
  // signal.
  EXPECT_EQ(std::string(buf), "1\n");
}

}  // namespace
