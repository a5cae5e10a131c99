/*
 * Tests load_sprite end to end: each case writes FLC bytes built by the fixture into a temporary
 * folder, loads them back and checks the geometry, the frame kinds taken from the path, the
 * sharing and overriding of palettes, and the error texts. The FLC palette is always a grey ramp,
 * so a frame that kept it can be told from one whose palette came from a palette file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fixture.h"
#include "codecs/hires_sheet.h"
#include "kit.h"
#include "codecs/sprites.h"
#include "testing/run.h"

namespace bk_core::sprites {
namespace {

namespace fs = std::filesystem;
using bktool::testing::TempDir;

// Entry i is (i, i, i); tests compare against it to show that the FLC's own palette was kept.
assets::Palette grey() {
  assets::Palette p{};
  for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<std::uint8_t>(i);
  return p;
}

Bytes sprite_file(std::uint32_t w, std::uint32_t h, std::uint32_t views, std::uint32_t fpv, std::uint32_t left,
                  std::uint32_t top) {
  // Each pixel index is (x + y + view + frame) mod 200, so frames differ from one another while
  // the palette stays the same throughout.
  return bktool::fixture::flc(w, h, views, fpv, left, top, 15, grey(),
                              [](std::uint32_t x, std::uint32_t y, std::uint32_t v, std::uint32_t f) {
                                return static_cast<std::uint8_t>((x + y + v + f) % 200);
                              });
}

// ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on, with the
// failure recorded.
void put(const fs::path& p, const Bytes& b) { ASSERT_TRUE(bktool::kit::write(p, b)); }

TEST(SpriteLoad, ViewExtensionGeometry) {
  TempDir t;
  put(t.path() / "a.flc", sprite_file(40, 60, 8, 10, 100, 300));
  auto s = load_sprite(t.path() / "a.flc", false, std::nullopt);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->views, 8u);
  EXPECT_EQ(s->frames_per_view, 10u);
  // The anchor is measured from the canvas centre: 140 is 480 / 2 − 100 and −60 is 240 − 300, so
  // it can lie above the frame.
  EXPECT_EQ(s->anchor.x, 140);
  EXPECT_EQ(s->anchor.y, -60);
  EXPECT_EQ(s->width, 40u);
  EXPECT_EQ(s->height, 60u);
  EXPECT_EQ(s->ms, 83u);
  EXPECT_EQ(s->mask, 15u);
  // 8 views of 10 frames each are loaded as one flat list of 80.
  ASSERT_EQ(s->frames.size(), 80u);
  // One palette throughout: every frame holds the same palette object.
  const auto& first = std::get<Paletted>(s->frames[0]).palette;
  // load_sprite makes a new shared palette only when a frame's palette differs from the previous
  // frame's, so equal palettes end up as one object.
  for (const auto& f : s->frames) EXPECT_EQ(std::get<Paletted>(f).palette.get(), first.get());
  // The sheet grid takes views as rows and frames per view as columns.
  auto g = hires::Grid::of(*s);
  EXPECT_EQ(g.rows, 8u);
  EXPECT_EQ(g.cols, 10u);
}

TEST(SpriteLoad, WithoutTheExtension) {
  TempDir t;
  // Both widths give an anchor x of 15, because width / 2 is integer division.
  for (std::uint32_t w : {30u, 31u}) {
    Bytes b = sprite_file(w, 50, 1, 12, 0, 0);
    b[104] = b[105] = 0;  // a canvas width other than 480: no extension
    put(t.path() / "b.flc", b);
    auto s = load_sprite(t.path() / "b.flc", false, std::nullopt);
    ASSERT_TRUE(s) << s.error();
    // Without the extension the whole animation is one view, anchored at the bottom middle of the
    // frame.
    EXPECT_EQ(s->views, 1u);
    EXPECT_EQ(s->frames_per_view, static_cast<std::uint32_t>(s->frames.size()));
    EXPECT_EQ(s->anchor.x, 15);
    EXPECT_EQ(s->anchor.y, 50);
  }
}

// The kind comes from the path, lower-cased and with backslashes turned to slashes; a folder
// counts only with a separator on both sides, so "females" is not "/female/", and the shadow flag
// wins over any folder.
TEST(SpriteLoad, FrameKindFromThePath) {
  TempDir t;
  const Bytes b = sprite_file(4, 4, 1, 1, 0, 0);
  struct Case {
    std::string rel;
    bool shadow;
    std::uint8_t kind;
  } cases[] = {
      {"Flics/Male/a.flc", false, kPerson},   {"Flics/MALE/a.flc", false, kPerson},
      {"x/Celebs/a.flc", false, kPerson},     {"x/females/a.flc", false, kOther},
      {"x/Female/a.flc", false, kPerson},     {"x/Male/a.flc", true, kShadow},
      {"x/Trees/a.flc", true, kShadow},       {"x/Trees/a.flc", false, kOther},
  };
  for (const auto& c : cases) {
    put(t.path() / c.rel, b);
    auto s = load_sprite(t.path() / c.rel, c.shadow, std::nullopt);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(std::get<Paletted>(s->frames[0]).kind, c.kind) << c.rel;
    EXPECT_EQ(s->shadow, c.shadow);
  }
  // A relative path that begins with the folder has no separator before it.
  fs::path here = fs::current_path();
  // The working directory is changed so the relative path resolves into the temporary folder, and
  // it is restored before any assertion can leave the test.
  fs::current_path(t.path());
  put("male/a.flc", b);
  auto s = load_sprite("male/a.flc", false, std::nullopt);
  fs::current_path(here);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(std::get<Paletted>(s->frames[0]).kind, kOther);
}

// A palette file is used only when it has at least 769 bytes and the byte 769 from its end is
// 0x0C; its last 768 bytes then replace the palette of every frame.
TEST(SpriteLoad, PaletteFile) {
  TempDir t;
  put(t.path() / "a.flc", sprite_file(4, 4, 1, 2, 0, 0));
  Bytes pal(769, 7);
  pal[0] = 0x0C;
  put(t.path() / "good.pcx", pal);
  // At 768 bytes this is one short of the marker plus the palette.
  Bytes short_one(pal.begin() + 1, pal.end());
  put(t.path() / "short.pcx", short_one);
  Bytes no_marker = pal;
  // The right length with the wrong marker.
  no_marker[0] = 0x0B;
  put(t.path() / "nomark.pcx", no_marker);
  auto with = load_sprite(t.path() / "a.flc", false, t.path() / "good.pcx");
  ASSERT_TRUE(with) << with.error();
  assets::Palette sevens;
  sevens.fill(7);
  for (const auto& f : with->frames) EXPECT_EQ(*std::get<Paletted>(f).palette, sevens);
  // A short file, a wrong marker and a missing file all fall back to the FLC's palette without
  // failing the load.
  for (const char* other : {"short.pcx", "nomark.pcx", "missing.pcx"}) {
    auto s = load_sprite(t.path() / "a.flc", false, t.path() / other);
    ASSERT_TRUE(s) << other << ": " << s.error();
    EXPECT_EQ(*std::get<Paletted>(s->frames[0]).palette, grey()) << other;
  }
}

TEST(SpriteLoad, Errors) {
  TempDir t;
  auto missing = load_sprite(t.path() / "none.flc", false, std::nullopt);
  ASSERT_FALSE(missing);
  // rfind(prefix, 0) == 0 checks that the message starts with the prefix; the reason in brackets
  // comes from the file system and is not compared.
  EXPECT_EQ(missing.error().rfind("cannot read " + (t.path() / "none.flc").string() + " (", 0), 0u) << missing.error();
  put(t.path() / "junk.flc", Bytes(10, 1));
  auto junk = load_sprite(t.path() / "junk.flc", false, std::nullopt);
  ASSERT_FALSE(junk);
  // Ten bytes reach the decoder and fail as a short FLC, with the path put in front.
  EXPECT_EQ(junk.error(), (t.path() / "junk.flc").string() + ": short FLC");
}

// Sprites come from game folders and packs: a FIFO or a device there is
// refused at once, as a sprite and as a palette file.
TEST(SpriteLoad, SpecialFiles) {
  // The test runs under a deadline because opening a FIFO for reading waits for a writer.
  bktool::testing::Deadline deadline(60);
  TempDir t;
  put(t.path() / "a.flc", sprite_file(4, 4, 1, 2, 0, 0));
  ASSERT_EQ(::mkfifo((t.path() / "pipe.flc").c_str(), 0644), 0);
  // The symbolic link is followed to a character device, which is refused as not a regular file.
  fs::create_symlink("/dev/zero", t.path() / "zero.flc");
  for (const char* name : {"pipe.flc", "zero.flc"}) {
    auto s = load_sprite(t.path() / name, false, std::nullopt);
    ASSERT_FALSE(s) << name;
    EXPECT_EQ(s.error().rfind("cannot read " + (t.path() / name).string() + " (not a regular file; ", 0), 0u)
        << s.error();
    // As a palette file, either one is ignored and the grey palette stays.
    auto with = load_sprite(t.path() / "a.flc", false, t.path() / name);
    ASSERT_TRUE(with) << name << ": " << with.error();
    EXPECT_EQ(*std::get<Paletted>(with->frames[0]).palette, grey()) << name;
  }
}

}  // namespace
}  // namespace bk_core::sprites
