// The sprites of people, every ground shadow, the palette sheets and the
// still bodies, made by the sprite producer's own entry points, are the files
// that testdata/freeset/digests.txt lists (written from a Release build by
// scripts/freeset-digests.sh): every build type must make the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "freeset/base/util.h"
#include "freeset/manifest.h"
#include "freeset/sprite/sprite.h"
#include "testing/digest.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::GroupCheck;

bool is_person(std::string_view p) {
  for (std::string_view d : {"flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"})
    if (p.find(d) != std::string_view::npos) return true;
  return false;
}

}  // namespace

// Every third person in the sanitised build.
TEST(SpriteDigest, AsTheCommittedDigestsSay) {
  GroupCheck check;
  for (const auto& e : manifest().entries) {
    const std::string l = util::lower(e.name);
    if (const auto* a = std::get_if<Anim>(&e.item)) {
      if (l.ends_with("shadow.flc"))
        check("shadows", 1, pack_path(e), [&] { return sprite::flc(l, *a); });
      else if (is_person(l))
        check("people", 3, pack_path(e), [&] { return sprite::flc(l, *a); });
    } else if (const auto* s = std::get_if<PaletteSheet>(&e.item)) {
      check("sheets", 1, pack_path(e), [&] { return sprite::palette_file(l, s->w, s->h); });
    } else if (const auto* p = std::get_if<Picture>(&e.item); p && l.starts_with("bodies/")) {
      check("bodies", 1, pack_path(e), [&] { return sprite::body_still(l.substr(7), p->w, p->h); });
    }
  }
  check.expect("people", 292, 3);
  check.expect("shadows", 601);
  check.expect("sheets", 464);
  check.expect("bodies", 20);
}
