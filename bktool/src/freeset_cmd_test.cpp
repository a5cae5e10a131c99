#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "commands.h"
#include "freeset/mod.h"
#include "testing/run.h"

using namespace bktool::testing;

TEST(FreesetCommand, ReportsTheWritersErrorUnchanged) {
  TempDir dir;
  std::string out = dir / "pack";
  std::filesystem::create_directories(out);
  { std::ofstream(std::filesystem::path(out) / "fonts") << "in the way"; }
  auto r = run_bktool({"freeset", out, "ignored"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: cannot write " + (std::filesystem::path(out) / "fonts" / "KLEPTO__.TTF").string() + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(slurp(std::filesystem::path(out) / "pack.toml"), bk_core::freeset::PACK_TOML);
}

TEST(FreesetCommand, NeedsAFolder) {
  auto r = run_bktool({"freeset"});
  EXPECT_EQ(r.status, 2);
}

// A link or a FIFO planted at a name the command writes below its folder:
// the command fails at once with its usual message, and the link's target
// keeps its bytes.
TEST(FreesetCommand, PlantedLinksAndFifosAreNotWritten) {
  namespace fs = std::filesystem;
  struct Case {
    std::string command;
    std::vector<std::string> more;  // arguments after the folder
    std::string name;               // the first file the command writes
  };
  const Case cases[] = {{"freeset", {}, "pack.toml"}, {"icon", {"16"}, "icon_16.png"}};
  for (const Case& c : cases) {
    for (bool fifo : {false, true}) {
      TempDir dir;
      const fs::path out = dir / "out", victim = dir / "victim";
      fs::create_directories(out);
      { std::ofstream(victim) << "victim"; }
      if (fifo)
        ASSERT_EQ(::mkfifo((out / c.name).c_str(), 0600), 0);
      else
        fs::create_symlink(victim, out / c.name);
      std::vector<std::string> args{c.command, out.string()};
      args.insert(args.end(), c.more.begin(), c.more.end());
      auto r = run_bktool(args);
      EXPECT_EQ(r.status, 1) << c.name << (fifo ? " FIFO" : " link");
      EXPECT_EQ(r.err, "error: cannot write " + (out / c.name).string() + "\n") << c.name;
      EXPECT_EQ(slurp(victim), "victim") << c.name;
    }
  }
}

// The closing line shows the folder as the "error: " lines would (a name
// cannot drive the terminal or forge a line) and the megabytes to one
// decimal. Writing the whole pack to see it takes too long for the suite.
TEST(FreesetCommand, ClosingLine) {
  struct Case {
    std::string dir;
    std::uint64_t files, bytes;
    std::string line;
  } cases[] = {
      {"/tmp/pack", 5489, 2345678, "wrote the free base set to /tmp/pack: 5489 files, 2.3 MB"},
      {"pack", 1, 123456789, "wrote the free base set to pack: 1 files, 123.5 MB"},
      {"out/my pack", 2, 149999, "wrote the free base set to out/my pack: 2 files, 0.1 MB"},
      {"p\x1b[2J\nerror: forged\u202e\x7f", 3, 0,
       "wrote the free base set to p\\u{1b}[2J\\nerror: forged\\u{202e}\\u{7f}: 3 files, 0.0 MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(bktool::freeset_done(c.dir, c.files, c.bytes), c.line);
}
