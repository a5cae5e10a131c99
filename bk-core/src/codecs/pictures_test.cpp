// Pictures written by ImageMagick (testdata/pictures/make.sh) decode to the
// pixels ImageMagick itself reads from them, and the layouts we refuse give
// their messages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <cstdio>
#include <cstdlib>

#include "codecs/bmp.h"
#include "codecs/pcx.h"
#include "testing/picture.h"
#include "codecs/png.h"
#include "codecs/tga.h"
#include "testing/run.h"

namespace {
using bk_core::Bytes;
using bk_core::Result;
using bk_core::assets::Rgba;

Bytes load(const std::string& name) {
  std::string s = bktool::testing::slurp(std::string(BK_SOURCE_DIR) + "/testdata/pictures/" + name);
  return Bytes(s.begin(), s.end());
}

Result<Rgba> decode(const std::string& name, const Bytes& bytes) {
  const std::string ext = name.substr(name.rfind('.'));
  if (ext == ".pcx") return bk_core::assets::decode_pcx(bytes);
  if (ext == ".bmp") return bk_core::assets::decode_bmp(bytes);
  if (ext == ".tga") return bk_core::assets::decode_tga(bytes);
  // PNG files go through every classic reader: each hands them on.
  auto a = bk_core::assets::decode_pcx(bytes), b = bk_core::assets::decode_bmp(bytes),
       c = bk_core::assets::decode_tga(bytes);
  EXPECT_EQ(a.ok(), b.ok());
  EXPECT_EQ(a.ok(), c.ok());
  auto d = bk_core::png::decode_png(bytes);
  EXPECT_EQ(a.ok(), d.ok());
  if (a && d) {
    EXPECT_EQ(a->pixels, d->pixels);
  }
  return a;
}

TEST(ImageMagick, SamePixelsAndRefusals) {
  std::istringstream cases(bktool::testing::slurp(std::string(BK_SOURCE_DIR) + "/testdata/pictures/cases.txt"));
  std::string line;
  int seen = 0;
  while (std::getline(cases, line)) {
    std::istringstream f(line);
    std::string name, kind;
    f >> name >> kind;
    SCOPED_TRACE(name);
    ++seen;
    const Bytes bytes = load(name);
    ASSERT_FALSE(bytes.empty());
    auto pic = decode(name, bytes);
    if (kind == "ok") {
      std::uint32_t w = 0, h = 0;
      f >> w >> h;
      ASSERT_TRUE(pic) << pic.error();
      EXPECT_EQ(pic->width, w);
      EXPECT_EQ(pic->height, h);
      EXPECT_EQ(pic->pixels, load(name + ".rgba"));
    } else {
      std::string text;
      std::getline(f >> std::ws, text);
      ASSERT_FALSE(pic);
      EXPECT_EQ(pic.error(), text);
    }
  }
  EXPECT_GT(seen, 0);
}

// What ImageMagick reads from a file of ours, as RGBA rows; nothing when it
// cannot read it (or is missing).
std::optional<Bytes> imagemagick_pixels(const std::string& path) {
  auto r = bktool::testing::shell("convert '" + path + "' -depth 8 rgba:- 2>/dev/null");
  if (r.status != 0) return std::nullopt;
  return Bytes(r.out.begin(), r.out.end());
}

TEST(ImageMagick, ReadsOurPcxAndPng) {
  bktool::testing::TempDir dir;
  // Odd width: every PCX row carries a padding byte.
  const auto indexed = bk_core::assets::sample::indexed(83, 41, 3);
  const std::string pcx = dir / "ours.pcx";
  const Bytes pcx_bytes = bk_core::assets::encode_pcx(indexed);
  std::ofstream(pcx, std::ios::binary).write(reinterpret_cast<const char*>(pcx_bytes.data()),
                                             static_cast<std::streamsize>(pcx_bytes.size()));
  auto seen = imagemagick_pixels(pcx);
  ASSERT_TRUE(seen) << "ImageMagick (convert) cannot read our PCX, or is missing";
  EXPECT_EQ(*seen, bk_core::assets::to_rgba(indexed, false, 0).pixels);

  // Keyed expansion gives transparent pixels, whose colour must survive too.
  const Rgba rgba = bk_core::assets::sample::rgba(83, 41, 4);
  const std::string png = dir / "ours.png";
  ASSERT_TRUE(bk_core::png::write_png(png, rgba));
  auto png_seen = imagemagick_pixels(png);
  ASSERT_TRUE(png_seen) << "ImageMagick (convert) cannot read our PNG";
  EXPECT_EQ(*png_seen, rgba.pixels);
}

}  // namespace
