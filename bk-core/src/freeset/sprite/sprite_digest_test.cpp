// The sprites of people, every ground shadow, the palette sheets and the
// still bodies come out with the same bytes on every run and in every build
// type: the digests below were taken from a Release build and are checked by
// the sanitiser (Debug) build of the suite as well.
#include <gtest/gtest.h>

#include <cstdio>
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

bool is_person(std::string_view p) {
  for (std::string_view d : {"flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"})
    if (p.find(d) != std::string_view::npos) return true;
  return false;
}

// Every third person file keeps the sanitiser build quick; the sample is
// the same in every build.
std::map<std::string, Digest> produce() {
  std::map<std::string, Digest> out;
  std::size_t people = 0;
  for (const auto& e : manifest().entries) {
    const std::string l = util::lower(e.name);
    if (const auto* a = std::get_if<Anim>(&e.item)) {
      if (l.ends_with("shadow.flc"))
        out["shadows"].add(l, *sprite::flc(l, *a));
      else if (is_person(l) && people++ % 3 == 0)
        out["people"].add(l, *sprite::flc(l, *a));
    } else if (const auto* s = std::get_if<PaletteSheet>(&e.item)) {
      out["sheets"].add(l, *sprite::palette_file(l, s->w, s->h));
    } else if (const auto* p = std::get_if<Picture>(&e.item); p && l.starts_with("bodies/")) {
      out["bodies"].add(l, *sprite::body_still(l.substr(7), p->w, p->h));
    }
  }
  return out;
}

}  // namespace

TEST(SpriteDigest, SameBytesTwiceAndAcrossBuilds) {
  auto first = produce();
  auto second = produce();
  for (const auto& [group, d] : first) {
    EXPECT_EQ(d.h, second[group].h) << group;
    EXPECT_EQ(d.files, second[group].files) << group;
  }
  EXPECT_EQ(first["sheets"].files, 464u);
  EXPECT_EQ(first["bodies"].files, 20u);
  // Taken from a Release build; a Debug or sanitiser build must agree.
  EXPECT_EQ(first["people"].files, 98u);
  EXPECT_EQ(first["shadows"].files, 601u);
  EXPECT_EQ(first["people"].h, 0x3edfcfcaffc5b33bull) << std::hex << first["people"].h;
  EXPECT_EQ(first["shadows"].h, 0xe4c3e82fbd0c4429ull) << std::hex << first["shadows"].h;
  EXPECT_EQ(first["sheets"].h, 0xa9bcfc35c4e584e5ull) << std::hex << first["sheets"].h;
  EXPECT_EQ(first["bodies"].h, 0x04ff723128619d6cull) << std::hex << first["bodies"].h;
}

// One line "digest <hash> <name>" for every sprite and palette sheet of the
// manifest, to compare builds made by different compilers:
//   sprite_digest_test --gtest_also_run_disabled_tests --gtest_filter='*EveryFile*' | grep '^digest '
TEST(SpriteDigest, DISABLED_EveryFile) {
  for (const auto& e : manifest().entries) {
    const std::string l = util::lower(e.name);
    std::optional<Bytes> b;
    if (const auto* a = std::get_if<Anim>(&e.item))
      b = sprite::flc(l, *a);
    else if (const auto* s = std::get_if<PaletteSheet>(&e.item))
      b = sprite::palette_file(l, s->w, s->h);
    else if (const auto* p = std::get_if<Picture>(&e.item); p && l.starts_with("bodies/"))
      b = sprite::body_still(l.substr(7), p->w, p->h);
    if (!b) continue;
    Digest d;
    d.add(l, *b);
    std::printf("digest %016llx %s\n", static_cast<unsigned long long>(d.h), l.c_str());
  }
}
