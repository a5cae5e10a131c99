#include "freeset/baked.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "codecs/flc.h"
#include "freeset/mod.h"
#include "testing/png.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

// An 8-bit palette PNG of the given indices, with optional text chunks
// before the image data.
Bytes palette_png(std::uint32_t w, std::uint32_t h, const Bytes& idx, const std::vector<Bytes>& texts = {}) {
  bk_core::testing::PngParts p;
  p.width = w;
  p.height = h;
  p.colour = 3;
  p.text_before = texts;
  for (int i = 0; i < 16; ++i) {
    p.plte.push_back(static_cast<std::uint8_t>(i * 16));
    p.plte.push_back(static_cast<std::uint8_t>(255 - i * 16));
    p.plte.push_back(7);
  }
  for (std::uint32_t y = 0; y < h; ++y) {
    p.filtered.push_back(0);
    p.filtered.insert(p.filtered.end(), idx.begin() + y * w, idx.begin() + (y + 1) * w);
  }
  p.level = Z_DEFAULT_COMPRESSION;
  return bk_core::testing::make_png(p);
}

using bk_core::testing::png_text;

// A sheet of views x frames tiles of w x h, every tile filled with its own index.
Bytes grid(std::uint32_t w, std::uint32_t h, std::uint32_t views, std::uint32_t frames) {
  Bytes idx(static_cast<std::size_t>(w) * frames * h * views);
  for (std::uint32_t y = 0; y < h * views; ++y)
    for (std::uint32_t x = 0; x < w * frames; ++x)
      idx[y * w * frames + x] = static_cast<std::uint8_t>((y / h) * frames + x / w + (x + y) % 2 * 0);
  return idx;
}

Anim anim(std::uint32_t w, std::uint32_t h, std::uint32_t views, std::uint32_t frames) {
  Anim a;
  a.w = w;
  a.h = h;
  a.views = views;
  a.frames = frames;
  a.cx = 230;
  a.cy = 230;
  a.ms = 80;
  a.mask = 15;
  a.speed = 6;
  return a;
}

}  // namespace

TEST(BakedSheet, CutsTilesViewByView) {
  auto png = palette_png(3 * 4, 2 * 5, grid(4, 5, 2, 3));
  auto file = baked::flc_from_sheet(png, "flics/animals/x.flc", anim(4, 5, 2, 3));
  ASSERT_TRUE(file);
  auto r = flc::decode_flc(*file);
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->frames.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r->frames[i].pixels, Bytes(20, static_cast<std::uint8_t>(i)));
  EXPECT_EQ(r->frames[0].palette[3], 16);   // the sheet's own palette
  EXPECT_EQ(r->frames[0].palette[100], 0);  // padded with zeros past its 16 colours
}

TEST(BakedSheet, FrameChunkSetsSizeAndAnchor) {
  auto sheet = palette_png(19, 4 * 18, grid(19, 18, 4, 1), {png_text("frame", " 19\t18 x 4 16 ")});
  auto file = baked::flc_from_sheet(sheet, "flics/animals/x.flc", anim(30, 30, 4, 1));
  ASSERT_TRUE(file);
  const Bytes& f = *file;
  EXPECT_EQ(f[8] | f[9] << 8, 19);
  EXPECT_EQ(f[10] | f[11] << 8, 18);
  EXPECT_EQ(f[100] | f[101] << 8, 236);
  EXPECT_EQ(f[102] | f[103] << 8, 224);
  EXPECT_EQ(flc::decode_flc(f)->frames.size(), 4u);

  // A third number above 240, an entry without views, or a text chunk of
  // another keyword first leaves the manifest's sizes: the 19 x 18 sheet
  // then does not fit a 30 x 30 grid and the sprite is left to be drawn.
  auto far = palette_png(19, 72, grid(19, 18, 4, 1), {png_text("frame", "19 18 241 16")});
  EXPECT_FALSE(baked::flc_from_sheet(far, "x.flc", anim(30, 30, 4, 1)));
  auto plain = palette_png(19, 18, grid(19, 18, 1, 1), {png_text("frame", "19 18 4 16")});
  EXPECT_FALSE(baked::flc_from_sheet(plain, "x.flc", anim(30, 30, 0, 1)));
  auto other = palette_png(19, 72, grid(19, 18, 4, 1), {png_text("Title", "x"), png_text("frame", "19 18 4 16")});
  EXPECT_FALSE(baked::flc_from_sheet(other, "x.flc", anim(30, 30, 4, 1)));
  auto five = palette_png(19, 72, grid(19, 18, 4, 1), {png_text("frame", "19 18 4 16 1")});
  EXPECT_FALSE(baked::flc_from_sheet(five, "x.flc", anim(30, 30, 4, 1)));
}

TEST(BakedSheet, RefusedSheetsAndShadows) {
  auto png = palette_png(8, 4, grid(4, 4, 1, 2));
  EXPECT_FALSE(baked::flc_from_sheet(png, "x.flc", anim(4, 5, 1, 2)));  // height is not h x views
  EXPECT_FALSE(baked::flc_from_sheet(Bytes{1, 2, 3}, "x.flc", anim(4, 4, 1, 2)));
  EXPECT_FALSE(baked::flc_from_sheet({}, "x.flc", anim(4, 4, 1, 2)));
  auto shadow = baked::flc_from_sheet(png, "flics/animals/crane_walkshadow.flc", anim(4, 4, 1, 2));
  ASSERT_TRUE(shadow);
  auto r = flc::decode_flc(*shadow);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::equal(shadow_palette().begin(), shadow_palette().end(), r->frames[0].palette.begin()));
  // Truncated chunk lists end the walk without harm; whatever is still
  // taken as a sheet gives a file that reads back.
  for (std::size_t cut = 0; cut < png.size(); cut += 3) {
    Bytes part(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(cut));
    if (auto f = baked::flc_from_sheet(part, "x.flc", anim(4, 4, 1, 2))) {
      EXPECT_TRUE(flc::decode_flc(*f).ok());
    }
  }
}
