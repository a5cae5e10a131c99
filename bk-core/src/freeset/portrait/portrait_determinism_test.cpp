// Portraits come out with the same pixels in every build type and with either
// compiler: the digests below cover the float bits of the canvas, not only
// the bytes it quantises to. scripts/freeset-digests.sh writes them from a
// Release build; a sanitised Debug build and a clang build must agree.
#include <gtest/gtest.h>

#include <cstring>

#include "freeset/portrait/portrait.h"
#include "testing/digest.h"

using namespace bk_core::freeset;

namespace {

using bktool::testing::Pins;

std::uint64_t digest(const paint::Canvas& c) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const auto& p : c.px)
    for (const float v : p) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xFFu)) * 0x100000001b3ull;
    }
  return h;
}

std::uint64_t faces_of_every_kind() {
  auto c = paint::Canvas::make(420, 150);
  face::face(c, 0, 0, false, 60.0f, 75.0f, 55.0f);
  face::face(c, 22, 2, true, 160.3f, 80.7f, 49.5f);
  face::face(c, 13, 1, false, 260.0f, 72.0f, 55.0f);
  face::face(c, 9, 0, true, 370.5f, 75.25f, 61.0f);
  return digest(c);
}

std::uint64_t sheet(bool female) {
  auto c = paint::Canvas::make(1000, 744);
  face::faces(c, female ? "facesheetf" : "facesheetm", female);
  return digest(c);
}

}  // namespace

TEST(PortraitDeterminism, SamePixelsInEveryBuild) {
  // Written by scripts/freeset-digests.sh, which rewrites every line between
  // the markers.
  // BEGIN DIGESTS
  // Made by a Release build: GNU 12.2.0, -O2 -DNDEBUG.
  const Pins want = {
      {"faces", 0x000a10b705c849f5ull},
      {"men", 0xf2fef37d829d6caeull},
      {"women", 0xbb20efc45890161bull},
  };
  // END DIGESTS
  bktool::testing::expect_pinned(__FILE__, want,
                                 {{"faces", faces_of_every_kind()}, {"men", sheet(false)}, {"women", sheet(true)}});
}
