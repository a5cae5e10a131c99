// Every interface picture, alpha sheet and icon size comes out with the same
// bytes on every run and in every build type and compiler: the digests below
// were taken from a Release build and hold for the sanitised Debug build too.
// Text pixels come from FreeType (digests taken with FreeType 2.12.1,
// which pkg-config reports as 24.3.18).
//
// The groups that show portraits and still bodies (drawn by their own
// modules) have digests of their own, so that a change there does not hide a
// change here: a change of the portraits or bodies moves only those two.
#include <gtest/gtest.h>

#include <string>

#include "freeset/manifest.h"
#include "freeset/ui/icon.h"
#include "freeset/ui/ui.h"
#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

struct Digest {
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::size_t files = 0;
  void add(std::string_view name, const std::optional<Bytes>& b) {
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    if (b)
      for (std::uint8_t c : *b) h = (h ^ c) * 0x100000001b3ull;
    h = (h ^ (b ? 1u : 0u)) * 0x100000001b3ull;
    ++files;
  }
};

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

// The pictures and alpha sheets of one group, in manifest order.
Digest digest(Group g) {
  const Manifest& m = manifest();
  Digest d;
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    const Entry& e = m.entries[i];
    if (std::holds_alternative<Picture>(e.item)) {
      const std::string lname = util::lower(e.name);
      if (group_of(lname, i) == g) d.add(e.name, ui::picture(e, lname));
    } else if (const auto* a = std::get_if<AlphaSheet>(&e.item); a && a->base) {
      const Entry& base = m.entries[*a->base];
      if (group_of(util::lower(base.name), *a->base) == g) d.add(e.name, ui::alpha(base));
    }
  }
  return d;
}

void expect(Group g, std::size_t files, std::uint64_t want) {
  const Digest d = digest(g);
  EXPECT_EQ(d.files, files);
  EXPECT_EQ(d.h, want) << std::hex << "0x" << d.h;
}

TEST(UiDeterminism, InterfaceEven) { expect(Group::InterfaceEven, 39, 0xdf928fb82dd53b1aull); }
TEST(UiDeterminism, InterfaceOdd) { expect(Group::InterfaceOdd, 43, 0x511fdc694b996423ull); }
TEST(UiDeterminism, Infoscreens) { expect(Group::Infoscreens, 35, 0xc655e96135667b0bull); }
TEST(UiDeterminism, Portraits) { expect(Group::Portraits, 17, 0xc563b864738eaf6full); }
TEST(UiDeterminism, Bodies) { expect(Group::Bodies, 20, 0x7ace71ee004a620aull); }

TEST(UiDeterminism, Icon) {
  Digest d;
  for (std::size_t s : {0, 1, 2, 16, 32, 47, 48, 64, 72, 256, 1024}) {
    const auto r = icon::app_icon(s);
    d.add(std::to_string(s), r.pixels);
  }
  EXPECT_EQ(d.h, 0xbb2438d6a40a6e8full) << std::hex << "0x" << d.h;
}

TEST(UiDeterminism, SameBytesTwice) {
  const Manifest& m = manifest();
  for (const Entry& e : m.entries) {
    const std::string lname = util::lower(e.name);
    if (lname != "interface/titlemo.pcx" && lname != "interface/holemark.pcx" && lname != "heads/f_amber.pcx")
      continue;
    EXPECT_EQ(ui::picture(e, lname), ui::picture(e, lname)) << e.name;
    EXPECT_EQ(ui::alpha(e), ui::alpha(e)) << e.name;
  }
  EXPECT_EQ(icon::app_icon(100).pixels, icon::app_icon(100).pixels);
}

}  // namespace
