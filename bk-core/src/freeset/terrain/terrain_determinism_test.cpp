// The terrain files, made by the producer, are the files that
// testdata/freeset/digests.txt lists (written from a Release build by
// scripts/freeset-digests.sh): every build type must make the same bytes.
#include <gtest/gtest.h>

#include <map>

#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "testing/digest.h"
#include "testing/sample.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::ListCheck;
using bktool::testing::sample_size;
using bktool::testing::sampled;

bool terrain(const Entry& e) {
  return e.kind() == 'T' || e.kind() == 'G' || (e.kind() == 'P' && e.name == "cliffs01.pcx");
}

// Every overlay and the bank-rock sheet; every tile in a Release build, every
// 32nd in the sanitised build.
TEST(TerrainDeterminism, AsTheCommittedDigestsSay) {
  std::map<char, ListCheck> checks;
  std::size_t tiles = 0;
  for (const auto& e : manifest().entries) {
    if (!terrain(e)) continue;
    if (e.kind() == 'T' && !sampled(tiles++, 32)) continue;
    const std::string p = pack_path(e);
    auto b = read(p);
    ASSERT_TRUE(b) << p;
    checks[e.kind()](p, *b);
  }
  EXPECT_EQ(tiles, 2583u);
  EXPECT_EQ(checks['T'].checked, sample_size(tiles, 32));
  EXPECT_EQ(checks['G'].checked, 36u);
  EXPECT_EQ(checks['P'].checked, 1u);
  for (char k : {'T', 'G', 'P'}) EXPECT_EQ(checks[k].wrong, 0u) << k;
}

}  // namespace
