// The scenery sprites (animals, trees, water, buildings, landmarks, bridges,
// walls, flags, cars and flower beds), made by the sprite producer's own
// entry point, are the files that testdata/freeset/digests.txt lists (written
// from a Release build by scripts/freeset-digests.sh): every build type must
// make the same bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "freeset/base/util.h"
#include "freeset/manifest.h"
#include "freeset/sprite/sprite.h"
#include "testing/digest.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::GroupCheck;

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

}  // namespace

// Every fifth file of each group in the sanitised build.
TEST(SceneryDigest, AsTheCommittedDigestsSay) {
  GroupCheck check;
  for (const auto& e : manifest().entries) {
    const auto* a = std::get_if<Anim>(&e.item);
    if (!a) continue;
    const std::string l = util::lower(e.name);
    const std::string g = group_of(l);
    if (!g.empty()) check(g, 5, pack_path(e), [&] { return sprite::flc(l, *a); });
  }
  const std::map<std::string, std::size_t> files = {
      {"animals", 35},    {"trees", 61},   {"water", 57},    {"buildings", 555},
      {"landmarks", 148}, {"bridges", 48}, {"flowers", 96},
  };
  EXPECT_EQ(check.seen, files);
  for (const auto& [group, n] : files) check.expect(group, n, 5);
}
