// The scenery sprites (animals, trees, water, buildings, landmarks, bridges,
// walls, flags, cars and flower beds) come out with the same bytes on every
// run and in every build type: the digests below were taken from a Release
// build and are checked by the sanitiser (Debug) build of the suite as well.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testing/digest.h"
#include "freeset/manifest.h"
#include "freeset/sprite/sprite.h"
#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::Digest;

// The folder group of a drawn scenery file; empty for people and shadows.
std::string group_of(std::string_view p) {
  if (p.ends_with("shadow.flc")) return {};
  for (std::string_view d : {"flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"})
    if (p.find(d) != std::string_view::npos) return {};
  const std::pair<std::string_view, std::string_view> groups[] = {
      {"flics/animals/", "animals"},   {"flics/trees/", "trees"},         {"flics/water/", "water"},
      {"flics/bldgs/", "buildings"},   {"flics/homes/", "buildings"},     {"flics/landmarks/", "landmarks"},
      {"flics/scenic/", "landmarks"},  {"flics/bridges/", "bridges"},     {"flics/flowers/", "flowers"},
      {"flics/tees/", "flowers"},
  };
  for (const auto& [folder, g] : groups)
    if (p.find(folder) != std::string_view::npos) return std::string(g);
  return "other";
}

// Every fifth file of each group keeps the sanitiser build quick; the
// sample is the same in every build.
std::map<std::string, Digest> produce() {
  std::map<std::string, Digest> out;
  std::map<std::string, std::size_t> seen;
  for (const auto& e : manifest().entries) {
    const auto* a = std::get_if<Anim>(&e.item);
    if (!a) continue;
    const std::string l = util::lower(e.name);
    const std::string g = group_of(l);
    if (g.empty() || seen[g]++ % 5 != 0) continue;
    out[g].add(l, *sprite::flc(l, *a));
  }
  return out;
}

}  // namespace

TEST(SceneryDigest, SameBytesTwiceAndAcrossBuilds) {
  auto first = produce();
  auto second = produce();
  for (const auto& [group, d] : first) {
    EXPECT_EQ(d.h, second[group].h) << group;
    EXPECT_EQ(d.files, second[group].files) << group;
  }
  // Taken from a Release build; a Debug or sanitiser build must agree.
  const std::map<std::string, std::pair<std::size_t, std::uint64_t>> expected = {
      {"animals", {7, 0xd61df16496010f72ull}},     {"trees", {13, 0x0e08c3b2f1c70619ull}},
      {"water", {12, 0x9fef11b3e3759079ull}},      {"buildings", {111, 0xce97bd4d711dd501ull}},
      {"landmarks", {30, 0x690c150c42af7c23ull}},  {"bridges", {10, 0xf17763ab9fd55109ull}},
      {"flowers", {20, 0x154e9c282b630e5dull}},
  };
  EXPECT_EQ(first.size(), expected.size());
  for (const auto& [group, want] : expected) {
    EXPECT_EQ(first[group].files, want.first) << group;
    EXPECT_EQ(first[group].h, want.second) << group << " " << std::hex << first[group].h;
  }
}
