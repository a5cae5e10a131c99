#include <gtest/gtest.h>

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
