/*
 * Tests for decode_pcx and encode_pcx. Reader tests build files from a hand-made header,
 * hand-coded line bytes and a known palette, then check decoded colours, run clipping, palette
 * placement and each header and truncation error. Writer tests check the coded rows between header
 * and palette, the header fields, and a round trip through the reader against the library's own
 * RGBA expansion.
 */
#include "codecs/pcx.h"

#include <gtest/gtest.h>

#include "writer.h"
#include "codecs/png.h"

namespace {
using bk_core::Bytes;
using bk_core::assets::decode_pcx;
using bk_core::assets::encode_pcx;
using bk_core::assets::Indexed;

// A 128-byte header; the window, planes and bytes per line as given.
Bytes header(unsigned xmin, unsigned ymin, unsigned xmax, unsigned ymax, unsigned planes, unsigned bpl) {
  // Fields not set stay zero; version 3 here, which the reader does not check.
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 3;
  h[2] = 1;
  h[3] = 8;
  bk_core::store_u16le(h, 4, xmin);
  bk_core::store_u16le(h, 6, ymin);
  bk_core::store_u16le(h, 8, xmax);
  bk_core::store_u16le(h, 10, ymax);
  h[65] = static_cast<std::uint8_t>(planes);
  bk_core::store_u16le(h, 66, bpl);
  return h;
}

// Marker 0x0C followed by 768 bytes counting up modulo 256.
Bytes palette_tail() {
  Bytes t{0x0C};
  for (int i = 0; i < 768; ++i) t.push_back(static_cast<std::uint8_t>(i % 256));
  return t;  // entry v is (3v, 3v+1, 3v+2) mod 256
}

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Red of index v is 3v, so dividing by 3 gives back v for the small indices these tests use.
std::vector<int> reds(const bk_core::assets::Rgba& p) {
  std::vector<int> r;
  for (std::size_t i = 0; i < p.pixels.size(); i += 4) r.push_back(p.pixels[i] / 3);
  return r;
}

TEST(PcxReader, RunsStayInTheirLine) {
  // Width 4, two lines: a count-0 run, a run of 10 from 3 before the line end.
  Bytes data = {0xC0, 0x55, 7, 0xCA, 9, 1, 2, 3, 4};
  auto pic = decode_pcx(cat(cat(header(0, 0, 3, 1, 1, 4), data), palette_tail()));
  ASSERT_TRUE(pic) << pic.error();
  EXPECT_EQ(pic->width, 4u);
  EXPECT_EQ(pic->height, 2u);
  EXPECT_EQ(reds(*pic), (std::vector<int>{7, 9, 9, 9, 1, 2, 3, 4}));
  // Palette pictures come out opaque.
  for (std::size_t i = 3; i < pic->pixels.size(); i += 4) EXPECT_EQ(pic->pixels[i], 255);
}

TEST(PcxReader, PaletteMarkerPlacement) {
  const Bytes head = header(0, 0, 1, 0, 1, 2);
  const Bytes data = {5, 6};
  EXPECT_TRUE(decode_pcx(cat(cat(head, data), palette_tail())));
  // Extra bytes between the data and the marker are accepted.
  EXPECT_TRUE(decode_pcx(cat(cat(cat(head, data), Bytes(5, 0xEE)), palette_tail())));
  // One byte short: the marker would overlap the image data.
  Bytes tail = palette_tail();
  // One byte fewer leaves the palette overlapping the two coded bytes, so the size check fails.
  tail.pop_back();
  auto r = decode_pcx(cat(cat(head, data), tail));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "missing PCX palette");
  Bytes wrong = palette_tail();
  wrong[0] = 0x0B;
  EXPECT_EQ(decode_pcx(cat(cat(head, data), wrong)).error(), "missing PCX palette");
}

TEST(PcxReader, HeaderErrors) {
  // Two coded bytes for a 2 x 1 palette picture followed by a good palette.
  const Bytes ok_tail = cat({1, 2}, palette_tail());
  struct Case {
    Bytes bytes;
    const char* error;
  };
  Bytes bad_maker = cat(header(0, 0, 1, 0, 1, 2), ok_tail);
  bad_maker[0] = 0x0B;
  Bytes bad_coding = bad_maker;
  bad_coding[0] = 0x0A;
  bad_coding[2] = 0;
  Bytes bad_bits = cat(header(0, 0, 1, 0, 1, 2), ok_tail);
  bad_bits[3] = 4;
  const Case cases[] = {
      {{0x0A, 5, 1}, "not an RLE PCX"},
      {Bytes(127, 0x0A), "not an RLE PCX"},
      {bad_maker, "not an RLE PCX"},
      {bad_coding, "not an RLE PCX"},
      {cat(header(5, 0, 4, 0, 1, 2), ok_tail), "bad dimensions"},
      {cat(header(0, 0, 16384, 0, 1, 16386), ok_tail), "bad dimensions"},
      {cat(header(0, 3, 0, 2, 1, 2), ok_tail), "bad dimensions"},
      {bad_bits, "unsupported PCX layout"},
      {cat(header(0, 0, 1, 0, 2, 2), ok_tail), "unsupported PCX layout"},
      {cat(header(0, 0, 1, 0, 1, 1), ok_tail), "unsupported PCX layout"},
      {cat(header(0, 0, 1, 0, 1, 2), {1}), "truncated PCX data"},
      {cat(header(0, 0, 1, 0, 1, 2), {1, 0xC3}), "truncated PCX data"},
      // A 1-GiB window behind a bare header is refused before memory is taken.
      {header(0, 0, 16383, 16383, 3, 16384), "truncated PCX data"},
  };
  for (const auto& c : cases) {
    auto r = decode_pcx(c.bytes);
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
  // The largest window is fine when the data is there.
  EXPECT_TRUE(decode_pcx(cat(cat(header(100, 0, 16483, 0, 1, 16384), Bytes(2 * (16384 / 63 + 1), 0xFF)), palette_tail())));
}

TEST(PcxReader, WideLinesAndTrueColour) {
  // Width 3 in lines of 5 bytes: the extra bytes are dropped; any version.
  Bytes head = header(10, 20, 12, 20, 1, 5);
  head[1] = 0x99;
  auto pic = decode_pcx(cat(cat(head, {1, 2, 3, 4, 5}), palette_tail()));
  ASSERT_TRUE(pic);
  EXPECT_EQ(reds(*pic), (std::vector<int>{1, 2, 3}));
  // Three planes: red, green, blue lines of bytes-per-line each; no palette.
  Bytes rgb = cat(header(0, 0, 1, 1, 3, 3), {10, 11, 99, 20, 21, 99, 30, 31, 99, 40, 41, 99, 0xC3, 50, 60, 61, 99});
  auto tc = decode_pcx(rgb);
  ASSERT_TRUE(tc) << tc.error();
  EXPECT_EQ(tc->pixels, (Bytes{10, 20, 30, 255, 11, 21, 31, 255, 40, 50, 60, 255, 41, 50, 61, 255}));
}

// PNG bytes are decoded by the PNG path, which refuses a bit depth of 16.
TEST(PcxReader, PngUnderThePcxName) {
  bk_core::assets::Rgba p = bk_core::assets::Rgba::make(2, 1);
  p.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  auto bytes = bk_core::png::encode_png(p);
  auto pic = decode_pcx(*bytes);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->pixels, p.pixels);
  Bytes sixteen = *bytes;
  sixteen[24] = 16;  // IHDR bit depth
  EXPECT_EQ(decode_pcx(sixteen).error(), "unsupported PNG (8 bits per channel, not interlaced)");
}

Indexed picture(std::uint32_t w, std::uint32_t h, Bytes px) {
  Indexed p;
  p.width = w;
  p.height = h;
  p.pixels = std::move(px);
  // Entry i falls from 255, so each colour differs from its index.
  for (int i = 0; i < 768; ++i) p.palette[i] = static_cast<std::uint8_t>(255 - i % 256);
  return p;
}

// Drops the 128-byte header and the 769-byte marker and palette.
Bytes coded_rows(const Bytes& file) { return Bytes(file.begin() + 128, file.end() - 769); }

TEST(PcxWriter, RunCoding) {
  struct Case {
    Bytes row;
    Bytes coded;
  };
  const Case cases[] = {
      {Bytes(4, 0xC5), {0xC4, 0xC5}},
      {{0xC5, 0}, {0xC1, 0xC5, 0}},
      {{0x10, 0}, {0x10, 0}},
      {Bytes(64, 0x10), {0xFF, 0x10, 0x10}},
      {Bytes(130, 0x10), {0xFF, 0x10, 0xFF, 0x10, 0xC4, 0x10}},
      // Odd width: one padding zero, coded with the zeros before it.
      {{7, 0, 0}, {7, 0xC3, 0}},
      {{7, 8, 9}, {7, 8, 9, 0}},
  };
  for (const auto& c : cases) {
    auto w = static_cast<std::uint32_t>(c.row.size());
    Bytes file = encode_pcx(picture(w, 1, c.row));
    EXPECT_EQ(coded_rows(file), c.coded);
    // Bytes per line in the header: the width, rounded up to even.
    EXPECT_EQ(bk_core::load_u16le(&file[66]), w + w % 2);
  }
}

TEST(PcxWriter, HeaderAndRowsNeverJoin) {
  // A 3 x 2 picture of index 4: each row codes as C3 04 and its padding 00, with no run joining
  // the rows.
  Bytes file = encode_pcx(picture(3, 2, Bytes(6, 4)));
  const Bytes want_head = {0x0A, 5, 1, 8, 0, 0, 0, 0, 2, 0, 1, 0, 72, 0, 72, 0};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), want_head);
  EXPECT_EQ(file[65], 1);
  EXPECT_EQ(file[68], 1);
  EXPECT_EQ(coded_rows(file), (Bytes{0xC3, 4, 0, 0xC3, 4, 0}));
  EXPECT_EQ(file[file.size() - 769], 0x0C);
  EXPECT_EQ(file.back(), 0);  // palette entry 255 blue: 255 - 255
}

TEST(PcxWriter, RoundTrip) {
  Bytes px;
  // Every third value has its top bits set, so the run-of-one path is coded and read back; width
  // 37 is odd, so rows are padded.
  for (int i = 0; i < 37 * 11; ++i) px.push_back(static_cast<std::uint8_t>((i * 7 / 5) % 256 | (i % 3 ? 0 : 0xC0)));
  Indexed p = picture(37, 11, px);
  auto back = decode_pcx(encode_pcx(p));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->pixels, bk_core::assets::to_rgba(p, false, 0).pixels);
}

}  // namespace
