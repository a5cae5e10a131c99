#include "codecs/bmp.h"

#include <gtest/gtest.h>

#include "codecs/png.h"
#include "writer.h"

namespace {
using bk_core::Bytes;
using bk_core::assets::decode_bmp;

// A 54-byte header (40-byte information header) followed by `data`.
Bytes bmp(std::int32_t w, std::int32_t h, unsigned bits, const Bytes& data, std::uint32_t compression = 0,
          std::uint32_t data_at = 54) {
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  bk_core::store_u32le(b, 10, data_at);
  bk_core::store_u32le(b, 14, 40);
  bk_core::store_u32le(b, 18, static_cast<std::uint32_t>(w));
  bk_core::store_u32le(b, 22, static_cast<std::uint32_t>(h));
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bits);
  bk_core::store_u32le(b, 30, compression);
  b.resize(54 + data.size());
  std::copy(data.begin(), data.end(), b.begin() + 54);
  return b;
}

TEST(BmpReader, StrideAndTruncation) {
  // 1x1 at 24 bits: one stored row of 4 bytes.
  auto pic = decode_bmp(bmp(1, 1, 24, {1, 2, 3, 0}));
  ASSERT_TRUE(pic) << pic.error();
  EXPECT_EQ(pic->pixels, (Bytes{3, 2, 1, 255}));
  EXPECT_EQ(decode_bmp(bmp(1, 1, 24, {1, 2, 3})).error(), "truncated BMP");
  // A pixel-data offset far out: the sum is not allowed to wrap.
  EXPECT_EQ(decode_bmp(bmp(1, 1, 24, {1, 2, 3, 0}, 0, 0xFFFFFFFF)).error(), "truncated BMP");
}

TEST(BmpReader, RowOrder) {
  // Two rows of one pixel: stored (10,20,30) then (40,50,60) in BGR.
  const Bytes rows = {30, 20, 10, 0, 60, 50, 40, 0};
  auto down = decode_bmp(bmp(1, -2, 24, rows));
  auto up = decode_bmp(bmp(1, 2, 24, rows));
  ASSERT_TRUE(down);
  ASSERT_TRUE(up);
  EXPECT_EQ(down->pixels, (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));
  EXPECT_EQ(up->pixels, (Bytes{40, 50, 60, 255, 10, 20, 30, 255}));
  EXPECT_EQ(up->height, 2u);
}

TEST(BmpReader, PaletteEntriesInsideTheFile) {
  // Palette of two entries at 54, 3x1 pixels at 62 (stride 4): 66 bytes.
  const Bytes data = {1, 2, 3, 0, 4, 5, 6, 0, /*pixels*/ 0, 1, 5, 0};
  // Index 5's entry would sit at 54 + 20 = 74, past the end.
  EXPECT_EQ(decode_bmp(bmp(3, 1, 8, data, 0, 62)).error(), "truncated BMP palette");
  // With the file long enough it is read from whatever lies there.
  Bytes longer = data;
  longer.insert(longer.end(), {0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9});
  auto pic = decode_bmp(bmp(3, 1, 8, longer, 0, 62));
  ASSERT_TRUE(pic) << pic.error();
  EXPECT_EQ(pic->pixels, (Bytes{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255}));
  // An unused entry past the end does not matter.
  EXPECT_TRUE(decode_bmp(bmp(3, 1, 8, {1, 2, 3, 0, 4, 5, 6, 0, 0, 1, 1, 0}, 0, 62)));
}

TEST(BmpReader, Refusals) {
  struct Case {
    Bytes bytes;
    const char* error;
  };
  Bytes not_bm = bmp(1, 1, 24, {0, 0, 0, 0});
  not_bm[1] = 'A';
  const Case cases[] = {
      {{'B', 'M', 0}, "not a BMP"},
      {Bytes(53, 'B'), "not a BMP"},
      {not_bm, "not a BMP"},
      {bmp(1, 1, 24, {0, 0, 0, 0}, 1), "unsupported BMP"},
      {bmp(1, 1, 32, {0, 0, 0, 0}), "unsupported BMP"},
      {bmp(0, 1, 24, {}), "unsupported BMP"},
      {bmp(16385, 1, 24, {}), "unsupported BMP"},
      {bmp(-1, 1, 24, {}), "unsupported BMP"},
      {bmp(1, 0, 24, {}), "unsupported BMP"},
      {bmp(1, -16385, 24, {}), "unsupported BMP"},
      {bmp(1, INT32_MIN, 24, {}), "unsupported BMP"},
      // A bare header claiming 16384 x 16384 takes no memory.
      {bmp(16384, 16384, 24, {}), "truncated BMP"},
  };
  for (const auto& c : cases) {
    auto r = decode_bmp(c.bytes);
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
}

}  // namespace
