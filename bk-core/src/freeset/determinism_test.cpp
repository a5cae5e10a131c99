// Every file of the free pack comes out with the same bytes on every run and
// in every build type: testdata/freeset/digests.txt lists the SHA-256 of all
// of them (in the form sha256sum reads), written from a Release build's pack
// by scripts/freeset-digests.sh, and the sanitiser (Debug) build of the suite
// checks every file against it. The canvas scene's digest below is made by
// the same script.
#include <gtest/gtest.h>

#include "freeset/base/paint.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "testing/digest.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::Digest;
using bktool::testing::ListCheck;
using bktool::testing::Pins;

// A canvas scene with every primitive and text.
Bytes scene() {
  auto c = paint::Canvas::make(120, 80);
  c.round_rect(4.3f, 5.1f, 60.0f, 30.0f, 7.5f, {40.0f, 90.0f, 200.0f, 0.9f});
  c.ellipse(70.2f, 40.7f, 25.0f, 14.0f, {250.0f, 180.0f, 40.0f, 0.7f});
  c.line(3.0f, 70.0f, 110.0f, 12.0f, 3.5f, {10.0f, 160.0f, 60.0f, 1.0f});
  const paint::Pt tri[] = {{90.0f, 5.0f}, {118.0f, 60.0f}, {60.0f, 75.0f}};
  c.poly(tri, {200.0f, 30.0f, 30.0f, 0.5f});
  c.text("Brackenfold 18", 60.0f, 45.0f, 17.0f, {255.0f, 255.0f, 255.0f, 1.0f}, 1);
  c.fill(0.0f, 0.0f, 120.0f, 80.0f, [](float x, float y) { return paint::smooth_noise(9, 4, x, y, 16.0f) - 0.4f; },
         [](float x, float) { return paint::Colour{x * 2.0f, 50.0f, 90.0f, 0.3f}; });
  auto rgba = c.to_rgba();
  return rgba.pixels;
}

}  // namespace

TEST(Determinism, EveryFileAsTheCommittedDigestsSay) {
  ASSERT_EQ(bktool::testing::listed_digests().size(), 5489u) << "run scripts/freeset-digests.sh";
  ListCheck check;
  check("pack.toml", {reinterpret_cast<const std::uint8_t*>(PACK_TOML.data()), PACK_TOML.size()});
  for (const auto& path : manifest().files) {
    auto b = read(path);
    ASSERT_TRUE(b) << "cannot make " << path;
    check(path, *b);
  }
  EXPECT_EQ(check.checked, bktool::testing::listed_digests().size());
  EXPECT_EQ(check.wrong, 0u) << "files that differ from testdata/freeset/digests.txt";
}

TEST(Determinism, CanvasScene) {
  Digest s;
  s.add("scene", scene());
  // Written by scripts/freeset-digests.sh, which rewrites every line between
  // the markers; a Debug or sanitiser build must agree.
  // BEGIN DIGESTS
  // Made by a Release build: GNU 12.2.0, -O2 -DNDEBUG.
  const Pins want = {
      {"scene", 0xa9f40414bda2a38cull},
  };
  // END DIGESTS
  bktool::testing::expect_pinned(__FILE__, want, {{"scene", s.h}});
}
