// Every file of the free pack comes out with the same bytes on every run and
// in every build type: testdata/freeset/digests.txt lists the SHA-256 of all
// of them (in the form sha256sum reads), written from a Release build's pack
// by scripts/freeset-digests.sh, and the sanitiser (Debug) build of the suite
// checks every file against it. The canvas scene's digest below is made by
// the same script.
#include <gtest/gtest.h>

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <span>

#include "testing/digest.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/base/paint.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::Digest;

std::string sha256(std::span<const std::uint8_t> b) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, b.data(), b.size());
  std::string hex(2 * sizeof d, '\0');
  sodium_bin2hex(hex.data(), hex.size() + 1, d, sizeof d);
  return hex;
}

// path -> digest, from the committed list.
std::map<std::string, std::string> committed() {
  std::ifstream f(BK_SOURCE_DIR "/testdata/freeset/digests.txt");
  std::map<std::string, std::string> m;
  std::string line;
  while (std::getline(f, line))
    if (line.size() > 66) m[line.substr(66)] = line.substr(0, 64);
  return m;
}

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
  const auto want = committed();
  ASSERT_EQ(want.size(), 5489u) << "run scripts/freeset-digests.sh";
  std::size_t checked = 0, wrong = 0;
  auto check = [&](const std::string& path, std::span<const std::uint8_t> bytes) {
    auto it = want.find(path);
    ++checked;
    if (it == want.end()) {
      ADD_FAILURE() << path << " is not in the list";
      ++wrong;
    } else if (it->second != sha256(bytes) && ++wrong <= 20) {
      ADD_FAILURE() << path << " differs from the list";
    }
  };
  check("pack.toml", {reinterpret_cast<const std::uint8_t*>(PACK_TOML.data()), PACK_TOML.size()});
  for (const auto& path : manifest().files) {
    auto b = read(path);
    ASSERT_TRUE(b) << "cannot make " << path;
    check(path, *b);
  }
  EXPECT_EQ(checked, want.size());
  EXPECT_EQ(wrong, 0u) << "files that differ from testdata/freeset/digests.txt";
}

TEST(Determinism, CanvasScene) {
  Digest s;
  s.add("scene", scene());
  EXPECT_EQ(scene(), scene());

  // For scripts/freeset-digests.sh: the digest as computed.
  if (const char* out = std::getenv("BK_DIGESTS_OUT")) {
    FILE* f = std::fopen(out, "w");
    ASSERT_TRUE(f) << out;
    std::fprintf(f, "scene %016llx\n", static_cast<unsigned long long>(s.h));
    std::fclose(f);
  }

  // Written by scripts/freeset-digests.sh, which rewrites every line between
  // the markers; a Debug or sanitiser build must agree.
  // BEGIN DIGESTS
  // Made by a Release build: GNU 12.2.0, -O2 -DNDEBUG.
  EXPECT_EQ(s.h, 0xa9f40414bda2a38cull) << std::hex << s.h;
  // END DIGESTS
}
