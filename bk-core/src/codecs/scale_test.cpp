/*
 * Checks picture_size on PCX, BMP and TGA headers built byte by byte, on PNG and WebP output from
 * the real encoders, and on cut or damaged copies of them. It also checks both scalers on tiny
 * pictures whose results are traced by hand.
 */
#include "codecs/scale.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include "codecs/png.h"
#include "result.h"

namespace {
using bk_core::Bytes;
using bk_core::assets::Rgba;
using namespace bk_core::hires;
using Size = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

Size sz(std::uint32_t w, std::uint32_t h) { return std::pair{w, h}; }

TEST(PictureSize, Headers) {
  Rgba p = Rgba::make(7, 3);
  Bytes png = *bk_core::png::encode_png(p);
  // A PNG's sides end at byte 24: an 8-byte signature, an 8-byte chunk header and two 4-byte
  // sides. One byte fewer gives no size.
  EXPECT_EQ(picture_size(Bytes(png.begin(), png.begin() + 24)), sz(7, 3));
  EXPECT_EQ(picture_size(Bytes(png.begin(), png.begin() + 23)), std::nullopt);

  Bytes pcx(128, 0);
  pcx[0] = 0x0A;
  pcx[4] = 10;   // xmin 10
  pcx[8] = 19;   // xmax 19
  pcx[10] = 4;   // ymax 4
  // Sides are inclusive: 19 - 10 + 1 = 10 wide and 4 - 0 + 1 = 5 high.
  EXPECT_EQ(picture_size(pcx), sz(10, 5));
  pcx[8] = 9;
  // An xmax of 9 below an xmin of 10 gives no size.
  EXPECT_EQ(picture_size(pcx), std::nullopt);
  // Under 128 bytes a leading 0x0A is not a PCX; it may pass as a TGA.
  Bytes short_pcx(100, 0);
  short_pcx[0] = 0x0A;
  EXPECT_EQ(picture_size(short_pcx), std::nullopt);
  short_pcx[2] = 2;
  short_pcx[12] = 4;
  short_pcx[14] = 6;
  // With the type byte at 2 and the sides at offsets 12 and 14, the bytes read as a 4 x 6 TGA.
  EXPECT_EQ(picture_size(short_pcx), sz(4, 6));

  Bytes bmp(26, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[18] = 64;
  const std::int32_t minus480 = -480;
  std::memcpy(&bmp[22], &minus480, 4);
  // The signed height of -480 is returned as its magnitude.
  EXPECT_EQ(picture_size(bmp), sz(64, 480));
  std::memset(&bmp[22], 0, 3);
  bmp[25] = 0x80;  // INT32_MIN
  // INT32_MIN comes back as 2^31 unsigned.
  EXPECT_EQ(picture_size(bmp), sz(64, 0x80000000u));

  EXPECT_EQ(picture_size(Bytes(7, 0)), std::nullopt);
  EXPECT_EQ(picture_size(Bytes(11, 0)), std::nullopt);
  Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0, 0, 0, 2, 0};
  // RIFF with the form WAVE instead of WEBP is not a picture.
  EXPECT_EQ(picture_size(riff), std::nullopt);

  Bytes px(5 * 2 * 4, 200);
  std::uint8_t* out = nullptr;
  std::size_t n = WebPEncodeLosslessRGBA(px.data(), 5, 2, 20, &out);
  Bytes webp(out, out + n);
  WebPFree(out);
  EXPECT_EQ(picture_size(webp), sz(5, 2));
  webp.resize(20);
  EXPECT_EQ(picture_size(webp), std::nullopt);
}

// Sets the fields directly, so the pixels are exactly the bytes given.
Rgba picture(std::uint32_t w, std::uint32_t h, Bytes px) {
  Rgba p;
  p.width = w;
  p.height = h;
  p.pixels = std::move(px);
  return p;
}

TEST(Scaling, Upscale) {
  Rgba ab = picture(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  for (std::uint32_t f : {0u, 1u}) {
    Rgba same = upscale_nearest(ab, f);
    EXPECT_EQ(same.pixels, ab.pixels);
    EXPECT_EQ(same.width, 2u);
  }
  Rgba up = upscale_nearest(ab, 2);
  EXPECT_EQ(up.width, 4u);
  EXPECT_EQ(up.height, 2u);
  const Bytes row = {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8};
  Bytes both = row;
  both.insert(both.end(), row.begin(), row.end());
  EXPECT_EQ(up.pixels, both);
}

TEST(Scaling, Downscale) {
  // 5x3 by 2: 2x1 from columns 0-3 of rows 0-1 only.
  Bytes px(5 * 3 * 4, 0);
  for (std::size_t i = 0; i < 15; ++i) {
    // Indices 0-3 and 5-8 are columns 0-3 of rows 0-1, the two blocks that are kept. The 250s lie
    // only in the dropped column 4 and row 2.
    px[4 * i] = static_cast<std::uint8_t>(i < 4 || (i >= 5 && i < 9) ? 100 : 250);
    px[4 * i + 3] = 255;
  }
  Rgba d = downscale(picture(5, 3, px), 2);
  EXPECT_EQ(d.width, 2u);
  EXPECT_EQ(d.height, 1u);
  EXPECT_EQ(d.pixels, (Bytes{100, 0, 0, 255, 100, 0, 0, 255}));
  // Two opaque reds and two transparent pixels of any colour.
  Rgba half = downscale(picture(2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 9, 0, 3, 3, 3, 0}), 2);
  // The alpha sum is 510, so the colour is 2 * 255 * 255 / 510 = 255 and ignores the transparent
  // green. Alpha is (510 + 2) / 4 = 128.
  EXPECT_EQ(half.pixels, (Bytes{255, 0, 0, 128}));
  Rgba clear = downscale(picture(2, 2, {255, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 9, 9, 0}), 2);
  EXPECT_EQ(clear.pixels, (Bytes{0, 0, 0, 0}));
  // Halves round up: alpha 1 + 0 + 0 + 1 = 2 over 4 gives 1; colour weighted.
  Rgba round = downscale(picture(2, 2, {10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 1}), 2);
  // The colour is (10 + 11 + 1) / 2 = 11.
  EXPECT_EQ(round.pixels, (Bytes{11, 0, 0, 1}));
  for (std::uint32_t f : {0u, 1u}) EXPECT_EQ(downscale(picture(1, 1, {1, 2, 3, 4}), f).pixels, (Bytes{1, 2, 3, 4}));
  // A factor wider than the picture gives an empty one.
  Rgba none = downscale(picture(1, 1, {1, 2, 3, 4}), 4);
  // The width is 1 / 4 = 0.
  EXPECT_EQ(none.width, 0u);
  EXPECT_TRUE(none.pixels.empty());
}

}  // namespace
