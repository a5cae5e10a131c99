// The terrain files, made by the producer, are the files that
// testdata/freeset/digests.txt lists (written from a Release build by
// scripts/freeset-digests.sh): every build type must make the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "testing/digest.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::GroupCheck;

bool terrain(const Entry& e) {
  return e.kind() == 'T' || e.kind() == 'G' || (e.kind() == 'P' && e.name == "cliffs01.pcx");
}

// Every overlay and the bank-rock sheet; every tile in a Release build, every
// 32nd in the sanitised build.
TEST(TerrainDeterminism, AsTheCommittedDigestsSay) {
  GroupCheck check;
  for (const auto& e : manifest().entries) {
    if (!terrain(e)) continue;
    const std::string p = pack_path(e);
    check(std::string(1, e.kind()), e.kind() == 'T' ? 32 : 1, p, [&] { return read(p); });
  }
  check.expect("T", 2583, 32);
  check.expect("G", 36);
  check.expect("P", 1);
}

}  // namespace
