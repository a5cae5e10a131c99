#include "codecs/tga.h"

#include <gtest/gtest.h>

#include "writer.h"
#include "codecs/png.h"

namespace {
using bk_core::Bytes;
using bk_core::assets::decode_tga;

Bytes tga(std::uint8_t type, std::uint16_t w, std::uint16_t h, std::uint8_t bits, std::uint8_t descriptor,
          const Bytes& data, const Bytes& id = {}) {
  Bytes b(18, 0);
  b[0] = static_cast<std::uint8_t>(id.size());
  b[2] = type;
  bk_core::store_u16le(b, 12, w);
  bk_core::store_u16le(b, 14, h);
  b[16] = bits;
  b[17] = descriptor;
  b.insert(b.end(), id.begin(), id.end());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(TgaReader, RowOrderAndAlpha) {
  // 1x2 at 32 bits: stored rows (1,2,3,4) then (5,6,7,8) as BGRA.
  const Bytes rows = {3, 2, 1, 4, 7, 6, 5, 8};
  auto top = decode_tga(tga(2, 1, 2, 32, 0x28, rows, {'i', 'd'}));
  ASSERT_TRUE(top) << top.error();
  EXPECT_EQ(top->pixels, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  auto bottom = decode_tga(tga(2, 1, 2, 32, 0x08, rows));
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->pixels, (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
  // 24 bits: opaque; left-to-right bit ignored (never mirrored).
  auto rgb = decode_tga(tga(2, 2, 1, 24, 0x30, {3, 2, 1, 6, 5, 4}));
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->pixels, (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(TgaReader, RunLengthPackets) {
  // 3x2: a run of 2, then a raw packet of 4 that runs on across the row.
  const Bytes data = {0x81, 9, 8, 7, 0x03, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  auto pic = decode_tga(tga(10, 3, 2, 24, 0x20, data));
  ASSERT_TRUE(pic) << pic.error();
  EXPECT_EQ(pic->pixels, (Bytes{7, 8, 9, 255, 7, 8, 9, 255, 1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}));
  // A run claiming 128 pixels with 3 left uses 3.
  auto run = decode_tga(tga(10, 3, 1, 24, 0x20, {0x81, 1, 1, 1, 0xFF, 2, 2, 2}));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->pixels[8], 2);
  // A raw packet cut the same way consumes only 1 value: nothing more needed.
  auto raw = decode_tga(tga(10, 3, 1, 24, 0x20, {0x81, 1, 1, 1, 0x7F, 2, 2, 2}));
  ASSERT_TRUE(raw) << raw.error();
  EXPECT_EQ(raw->pixels[8], 2);
  // A missing value is truncation; trailing bytes are ignored.
  EXPECT_EQ(decode_tga(tga(10, 3, 1, 24, 0x20, {0x82, 1, 1})).error(), "truncated TGA");
  EXPECT_EQ(decode_tga(tga(10, 3, 1, 24, 0x20, {0x01, 1, 1, 1, 2, 2})).error(), "truncated TGA");
  EXPECT_TRUE(decode_tga(tga(10, 1, 1, 24, 0x20, {0x80, 1, 1, 1, 0xFF, 0xFF})));
}

TEST(TgaReader, Refusals) {
  struct Case {
    Bytes bytes;
    const char* error;
  };
  Bytes mapped = tga(2, 1, 1, 24, 0, {1, 2, 3});
  mapped[1] = 1;
  Bytes long_id = tga(2, 1, 1, 24, 0, {1, 2, 3});
  long_id[0] = 200;  // an ID field longer than the file
  const Case cases[] = {
      {{0, 0, 2}, "short TGA"},
      {Bytes(17, 0), "short TGA"},
      {mapped, "unsupported TGA"},
      {tga(3, 1, 1, 24, 0, {1, 2, 3}), "unsupported TGA"},
      {tga(9, 1, 1, 24, 0, {1, 2, 3}), "unsupported TGA"},
      {tga(2, 1, 1, 16, 0, {1, 2}), "unsupported TGA"},
      {tga(2, 0, 1, 24, 0, {}), "bad dimensions"},
      {tga(2, 1, 16385, 24, 0, {}), "bad dimensions"},
      {tga(2, 2, 1, 24, 0, {1, 2, 3, 4, 5}), "truncated TGA"},
      {long_id, "truncated TGA"},
      // Headers claiming the largest pictures take no memory without data.
      {tga(2, 16384, 16384, 32, 0, {}), "truncated TGA"},
      {tga(10, 16384, 16384, 32, 0, {0xFF, 1, 2, 3, 4}), "truncated TGA"},
  };
  for (const auto& c : cases) {
    auto r = decode_tga(c.bytes);
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(ClassicReaders, RefusedPngGivesOneMessage) {
  bk_core::assets::Rgba p = bk_core::assets::Rgba::make(1, 1);
  Bytes png = *bk_core::png::encode_png(p);
  png[28] = 1;  // IHDR interlace method
  EXPECT_EQ(decode_tga(png).error(), "unsupported PNG (8 bits per channel, not interlaced)");
  png[28] = 0;
  EXPECT_TRUE(decode_tga(png));
}

}  // namespace
