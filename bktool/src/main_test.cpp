#include "main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_run.h"

namespace {
using bktool::testing::run_bktool;

const char* kUsage =
    "usage: bktool check|png|sheet|chr|top10|dta|story|fixture|freeset|icon|dump-data|hd-kit|pack-check|update-keygen|"
    "update-sign ...\n";

TEST(Dispatch, UsageCases) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"PNG", "a", "b"}, {"png", "a"}, {"nosuch"}, {"update-sign"}, {"Update-keygen"}, {""}};
  for (const auto& args : cases) {
    auto r = run_bktool(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, kUsage);
    EXPECT_EQ(r.out, "");
  }
}

TEST(Dispatch, ExtraArgumentsIgnored) {
  auto r = run_bktool({"update-keygen", "extra"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(Dispatch, NonUtf8ArgumentIsAnOrderlyError) {
  auto r = run_bktool({"update-sign", "\xff\xfe"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u);
  EXPECT_EQ(r.signal, 0);
}

// Echoed arguments are escaped and cut.
TEST(Dispatch, EchoedArgumentsAreEscapedAndCut) {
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
  bktool::testing::TempDir cwd;
  const std::vector<std::vector<std::string>> cases = {
      {"fixture", ""}, {"dump-data", ""}, {"freeset", ""}, {"hd-kit", cwd.path().string(), ""},
      {"chr", "some.chr", ""}};
  for (const auto& args : cases) {
    std::vector<std::string> sh = {"sh", "-c", "cd \"$0\" && exec \"$@\"", cwd.path().string(), BKTOOL_PATH};
    sh.insert(sh.end(), args.begin(), args.end());
    auto r = run_bktool(sh, {}, "/bin/sh");
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "error: \"\": No such file or directory\n") << args[0];
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << args[0];
  }
}

TEST(Output, FullDeviceIsAFailure) {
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
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[16] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
  ::pclose(p);
  EXPECT_EQ(std::string(buf), "1\n");
}

TEST(Numbers, UnsignedDecimalRule) {
  using bktool::parse_unsigned;
  EXPECT_EQ(parse_unsigned("0"), 0u);
  EXPECT_EQ(parse_unsigned("+12"), 12u);
  EXPECT_EQ(parse_unsigned("007"), 7u);
  EXPECT_EQ(parse_unsigned("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "+", "-", "-1", "1a", " 1", "1 ", "18446744073709551616", "++1", "0x10", "１"})
    EXPECT_FALSE(parse_unsigned(bad).has_value()) << bad;
  EXPECT_EQ(parse_unsigned("4294967295", UINT32_MAX), 4294967295u);
  EXPECT_FALSE(parse_unsigned("4294967296", UINT32_MAX).has_value());
}

}  // namespace
