#include "freeset/baked.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "codecs/flc.h"
#include "freeset/mod.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

void chunk(Bytes& out, const char* type, const Bytes& data) {
  auto put32 = [&](std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// An 8-bit palette PNG of the given indices, with optional text chunks
// before the image data.
Bytes palette_png(std::uint32_t w, std::uint32_t h, const Bytes& idx, const std::vector<Bytes>& texts = {}) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr = {0, 0, 0, 0, 0, 0, 0, 0, 8, 3, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
  }
  chunk(out, "IHDR", ihdr);
  for (const auto& t : texts) chunk(out, "tEXt", t);
  Bytes plte;
  for (int i = 0; i < 16; ++i) {
    plte.push_back(static_cast<std::uint8_t>(i * 16));
    plte.push_back(static_cast<std::uint8_t>(255 - i * 16));
    plte.push_back(7);
  }
  chunk(out, "PLTE", plte);
  Bytes raw;
  for (std::uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), idx.begin() + y * w, idx.begin() + (y + 1) * w);
  }
  uLongf len = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(len);
  compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
  z.resize(len);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

Bytes text_chunk(const std::string& keyword, const std::string& text) {
  Bytes b(keyword.begin(), keyword.end());
  b.push_back(0);
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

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
  auto sheet = palette_png(19, 4 * 18, grid(19, 18, 4, 1), {text_chunk("frame", " 19\t18 x 4 16 ")});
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
  auto far = palette_png(19, 72, grid(19, 18, 4, 1), {text_chunk("frame", "19 18 241 16")});
  EXPECT_FALSE(baked::flc_from_sheet(far, "x.flc", anim(30, 30, 4, 1)));
  auto plain = palette_png(19, 18, grid(19, 18, 1, 1), {text_chunk("frame", "19 18 4 16")});
  EXPECT_FALSE(baked::flc_from_sheet(plain, "x.flc", anim(30, 30, 0, 1)));
  auto other = palette_png(19, 72, grid(19, 18, 4, 1), {text_chunk("Title", "x"), text_chunk("frame", "19 18 4 16")});
  EXPECT_FALSE(baked::flc_from_sheet(other, "x.flc", anim(30, 30, 4, 1)));
  auto five = palette_png(19, 72, grid(19, 18, 4, 1), {text_chunk("frame", "19 18 4 16 1")});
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
