#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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
