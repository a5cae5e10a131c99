// Every file of the free set that the program can make comes out with the
// same bytes on every run and in every build type: the digests below were
// taken from a Release build and are checked by the sanitiser (Debug) build
// of the suite as well. scripts/freeset-digests.sh makes them anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/paint.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

struct Digest {
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::size_t files = 0;
  void add(std::string_view name, const Bytes& b) {
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    for (std::uint8_t c : b) h = (h ^ c) * 0x100000001b3ull;
    ++files;
  }
};

// The digest of every file read can make, per first folder of the pack path.
std::map<std::string, Digest> produce_all() {
  std::map<std::string, Digest> out;
  for (const auto& path : manifest().files) {
    auto b = read(path);
    if (!b) continue;
    std::string group = path.substr(0, path.find('/'));
    if (path.ends_with(".wav")) group = "sounds";
    out[group].add(path, *b);
  }
  return out;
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

TEST(Determinism, SameBytesTwiceAndAcrossBuilds) {
  auto first = produce_all();
  auto second = produce_all();
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [group, d] : first) {
    EXPECT_EQ(d.h, second[group].h) << group;
    EXPECT_EQ(d.files, second[group].files) << group;
  }
  EXPECT_EQ(first["fonts"].files, 2u);
  EXPECT_EQ(first["text"].files, 36u);
  EXPECT_EQ(first["sounds"].files, 320u);
  Digest s;
  s.add("scene", scene());
  EXPECT_EQ(scene(), scene());

  // For scripts/freeset-digests.sh: the digests as computed, one group a line.
  if (const char* out = std::getenv("BK_DIGESTS_OUT")) {
    FILE* f = std::fopen(out, "w");
    ASSERT_TRUE(f) << out;
    for (const auto& [group, d] : first)
      std::fprintf(f, "%s %016llx\n", group.c_str(), static_cast<unsigned long long>(d.h));
    std::fprintf(f, "scene %016llx\n", static_cast<unsigned long long>(s.h));
    std::fclose(f);
  }

  // Written by scripts/freeset-digests.sh, which rewrites every line between
  // the markers; a Debug or sanitiser build must agree.
  // BEGIN DIGESTS
  // Made by a Release build: GNU 12.2.0, -O2 -DNDEBUG.
  EXPECT_EQ(first["fonts"].h, 0xd0007da2cb3c1b49ull) << std::hex << first["fonts"].h;
  EXPECT_EQ(first["sounds"].h, 0x001edc9388669b8dull) << std::hex << first["sounds"].h;
  EXPECT_EQ(first["text"].h, 0x039d3224015bf8a9ull) << std::hex << first["text"].h;
  EXPECT_EQ(s.h, 0xa9f40414bda2a38cull) << std::hex << s.h;
  // END DIGESTS
}
