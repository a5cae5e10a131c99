// The terrain files come out with the same bytes on every run and in every
// build: digests taken from a release build, checked by the sanitiser
// (debug) build on a sample and by the release build on every file.
#include <gtest/gtest.h>

#include <map>

#include "testing/digest.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::Digest;

bool terrain(const Entry& e) {
  return e.kind() == 'T' || e.kind() == 'G' || (e.kind() == 'P' && e.name == "cliffs01.pcx");
}

// Digests by kind letter over the terrain entries, every step-th of the tiles.
std::map<char, Digest> digests(std::size_t step) {
  std::map<char, Digest> out;
  std::size_t i = 0;
  for (const auto& e : manifest().entries) {
    if (!terrain(e)) continue;
    if (e.kind() == 'T' && i++ % step) continue;
    const std::string p = pack_path(e);
    auto b = read(p);
    EXPECT_TRUE(b) << p;
    if (b) out[e.kind()].add(p, *b);
  }
  return out;
}

TEST(TerrainDeterminism, SampleTwiceAndAcrossBuilds) {
  auto first = digests(32), second = digests(32);
  for (char k : {'T', 'G', 'P'}) EXPECT_EQ(first[k].h, second[k].h) << k;
  EXPECT_EQ(first['T'].files, 81u);
  EXPECT_EQ(first['G'].files, 36u);
  EXPECT_EQ(first['P'].files, 1u);
  EXPECT_EQ(first['T'].h, 0x9295ffcfefb22b09ull) << std::hex << first['T'].h;
  EXPECT_EQ(first['G'].h, 0x23abe3bcb9d6f68full) << std::hex << first['G'].h;
  EXPECT_EQ(first['P'].h, 0xd9db61118d6ad70aull) << std::hex << first['P'].h;
}

#ifdef NDEBUG
TEST(TerrainDeterminism, EveryTile) {
  auto all = digests(1);
  EXPECT_EQ(all['T'].files, 2583u);
  EXPECT_EQ(all['T'].h, 0x469850a6b34ea539ull) << std::hex << all['T'].h;
}
#endif

}  // namespace
