#include <gtest/gtest.h>

#include <filesystem>

#include "freeset/mod.h"
#include "testing/run.h"

using namespace bktool::testing;

TEST(FreesetCommand, ReportsTheWritersErrorUnchanged) {
  TempDir dir;
  std::string out = dir / "pack";
  auto r = run_bktool({"freeset", out, "ignored"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("error: cannot make gfx/")) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(slurp(std::filesystem::path(out) / "pack.toml"), bk_core::freeset::PACK_TOML);
}

TEST(FreesetCommand, NeedsAFolder) {
  auto r = run_bktool({"freeset"});
  EXPECT_EQ(r.status, 2);
}
