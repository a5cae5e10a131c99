// Every interface picture and alpha sheet, made by the interface producer's
// own entry points, is the file that testdata/freeset/digests.txt lists
// (written from a Release build by scripts/freeset-digests.sh): every build
// type and compiler must make the same bytes. Text pixels come from FreeType
// (the list was taken with FreeType 2.12.1, which pkg-config reports as
// 24.3.18). The icon sizes, which are not files of the pack, have a digest
// pinned below, written by the same script.
//
// The groups that show portraits and still bodies (drawn by their own
// modules) are tests of their own, so that a change there shows apart from a
// change here.
#include <gtest/gtest.h>

#include <string>

#include "freeset/base/util.h"
#include "freeset/manifest.h"
#include "freeset/ui/icon.h"
#include "freeset/ui/ui.h"
#include "testing/digest.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::Digest;
using bktool::testing::ListCheck;
using bktool::testing::Pins;

// The plain interface pictures come in two halves (by the parity of their
// place in the manifest) so that a parallel test run can share them out.
enum class Group { InterfaceEven, InterfaceOdd, Infoscreens, Portraits, Bodies };

Group group_of(const std::string& lname, std::size_t index) {
  if (lname.starts_with("bodies/")) return Group::Bodies;
  if (lname.starts_with("heads/") || lname.find("expressionsflat") != std::string::npos ||
      lname.find("golfballhalopage") != std::string::npos || lname.find("titleseldiff") != std::string::npos)
    return Group::Portraits;
  if (lname.find("infoscreens/") != std::string::npos) return Group::Infoscreens;
  return index % 2 == 0 ? Group::InterfaceEven : Group::InterfaceOdd;
}

// The pictures and alpha sheets of one group against the list.
void expect_listed(Group g, std::size_t files) {
  const Manifest& m = manifest();
  ListCheck check;
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    const Entry& e = m.entries[i];
    if (std::holds_alternative<Picture>(e.item)) {
      const std::string lname = util::lower(e.name);
      if (lname == "cliffs01.pcx") continue;  // the terrain's bank-rock sheet
      if (group_of(lname, i) != g) continue;
      const auto b = ui::picture(e, lname);
      ASSERT_TRUE(b) << e.name;
      check(pack_path(e), *b);
    } else if (const auto* a = std::get_if<AlphaSheet>(&e.item); a && a->base) {
      const Entry& base = m.entries[*a->base];
      if (group_of(util::lower(base.name), *a->base) != g) continue;
      const auto b = ui::alpha(base);
      ASSERT_TRUE(b) << e.name;
      check(pack_path(e), *b);
    }
  }
  EXPECT_EQ(check.checked, files);
  EXPECT_EQ(check.wrong, 0u);
}

TEST(UiDeterminism, InterfaceEven) { expect_listed(Group::InterfaceEven, 38); }
TEST(UiDeterminism, InterfaceOdd) { expect_listed(Group::InterfaceOdd, 43); }
TEST(UiDeterminism, Infoscreens) { expect_listed(Group::Infoscreens, 35); }
TEST(UiDeterminism, Portraits) { expect_listed(Group::Portraits, 17); }
TEST(UiDeterminism, Bodies) { expect_listed(Group::Bodies, 20); }

TEST(UiDeterminism, Icon) {
  // Each size's name and pixels, closed by a byte 1.
  Digest d;
  const std::uint8_t end[] = {1};
  for (std::size_t s : {0, 1, 2, 16, 32, 47, 48, 64, 72, 256, 1024}) {
    d.add(std::to_string(s), icon::app_icon(s).pixels);
    d.add("", end);
  }
  // Written by scripts/freeset-digests.sh, which rewrites every line between
  // the markers; a Debug or sanitiser build must agree.
  // BEGIN DIGESTS
  // Made by a Release build: GNU 12.2.0, -O2 -DNDEBUG.
  const Pins want = {
      {"icon", 0xbb2438d6a40a6e8full},
  };
  // END DIGESTS
  bktool::testing::expect_pinned(__FILE__, want, {{"icon", d.h}});
}

}  // namespace
