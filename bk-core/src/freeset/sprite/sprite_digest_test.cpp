// The sprites of people, every ground shadow, the palette sheets and the
// still bodies, made by the sprite producer's own entry points, are the files
// that testdata/freeset/digests.txt lists (written from a Release build by
// scripts/freeset-digests.sh): every build type must make the same bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "freeset/base/util.h"
#include "freeset/manifest.h"
#include "freeset/sprite/sprite.h"
#include "testing/digest.h"
#include "testing/sample.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::ListCheck;
using bktool::testing::sample_size;
using bktool::testing::sampled;

bool is_person(std::string_view p) {
  for (std::string_view d : {"flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"})
    if (p.find(d) != std::string_view::npos) return true;
  return false;
}

}  // namespace

// Every third person in the sanitised build.
TEST(SpriteDigest, AsTheCommittedDigestsSay) {
  std::map<std::string, ListCheck> groups;
  std::size_t people = 0;
  for (const auto& e : manifest().entries) {
    const std::string l = util::lower(e.name);
    if (const auto* a = std::get_if<Anim>(&e.item)) {
      if (l.ends_with("shadow.flc"))
        groups["shadows"](pack_path(e), *sprite::flc(l, *a));
      else if (is_person(l) && sampled(people++, 3))
        groups["people"](pack_path(e), *sprite::flc(l, *a));
    } else if (const auto* s = std::get_if<PaletteSheet>(&e.item)) {
      groups["sheets"](pack_path(e), *sprite::palette_file(l, s->w, s->h));
    } else if (const auto* p = std::get_if<Picture>(&e.item); p && l.starts_with("bodies/")) {
      groups["bodies"](pack_path(e), *sprite::body_still(l.substr(7), p->w, p->h));
    }
  }
  EXPECT_EQ(people, 292u);
  EXPECT_EQ(groups["people"].checked, sample_size(people, 3));
  EXPECT_EQ(groups["shadows"].checked, 601u);
  EXPECT_EQ(groups["sheets"].checked, 464u);
  EXPECT_EQ(groups["bodies"].checked, 20u);
  for (const auto& [group, check] : groups) EXPECT_EQ(check.wrong, 0u) << group;
}
