/*
 * Checks the PNG writer's exact file layout, its refusals, its memory budget and its round trips
 * through the reader, then the reader's filters, colour types, chunk walk, size and depth limits,
 * decompressed length, refusal messages, transparency and palettes, and the WebP-or-PNG entry.
 * Test files are assembled from already-filtered rows through the testing helpers, with CRCs that
 * are wrong or absent, because the reader never checks them. A reference filter written here
 * produces the rows, so unfilter is compared against an independent encoder rather than against
 * itself.
 */
#include "codecs/png.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "files/fsutil.h"
#include "testing/picture.h"
#include "testing/png.h"
#include "testing/run.h"

namespace {
using bk_core::Bytes;
using bk_core::assets::Rgba;
namespace png = bk_core::png;

using bk_core::put_u32be;
using bk_core::testing::Crc;
using bk_core::testing::png_ihdr;
using bk_core::testing::png_signature;
using bk_core::testing::zlib_compress;

// Chunks with a deliberately wrong CRC: the reader never checks it.
void add_chunk(Bytes& b, const char* type, const Bytes& data, bool with_crc = true) {
  // with_crc false selects Crc::Missing, for a test whose last chunk must end before its CRC.
  bk_core::testing::png_chunk(b, type, data, with_crc ? Crc::Wrong : Crc::Missing);
}

// A PNG from already-filtered rows (each starting with its filter byte).
Bytes make_png(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colour, const Bytes& filtered,
               const Bytes& plte = {}, const Bytes& trns = {}) {
  bk_core::testing::PngParts p;
  p.width = w;
  p.height = h;
  p.depth = depth;
  p.colour = colour;
  p.filtered = filtered;
  p.plte = plte;
  p.trns = trns;
  // Every file made here carries wrong CRCs, so each reader test also shows that CRCs are ignored.
  p.crc = Crc::Wrong;
  return bk_core::testing::make_png(p);
}

Rgba random_picture(std::uint32_t w, std::uint32_t h, unsigned seed) {
  Rgba p = Rgba::make(w, h);
  std::mt19937 rng(seed);
  // Each byte, alpha included, is one of the seven values 0 to 240 in steps of 40: repeats give
  // the compressor something to find, alpha is rarely opaque, and the seed makes each picture
  // repeatable.
  for (auto& v : p.pixels) v = static_cast<std::uint8_t>(rng() % 7 * 40);
  return p;
}

TEST(PngWriter, OnePixelFileLayout) {
  Rgba p = Rgba::make(1, 1);
  p.pixels = {10, 20, 30, 40};
  auto out = png::encode_png(p);
  ASSERT_TRUE(out);
  const Bytes& b = *out;
  // The signature, then the whole IHDR chunk with its CRC: 1x1, depth 8, colour type 6, all three
  // method bytes zero.
  const Bytes head = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
                      0,    0,    0,    1,    0,    0,    0,    1,    8, 6, 0, 0,    0,   0x1F, 0x15, 0xC4, 0x89};
  ASSERT_GE(b.size(), head.size() + 12);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
  // The file must end with the empty IEND chunk: twelve bytes of length, type and CRC.
  const Bytes tail = {0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), b.end() - 12));
  // The single IDAT between them inflates to the filter byte and the pixel.
  std::size_t at = head.size();
  // IDAT follows the head directly: length at `at`, type at at + 4, data at at + 8, CRC at at + 8
  // + len; with IEND taking the last 12 bytes, that makes at + 12 + len equal b.size() - 12.
  std::uint32_t len = bk_core::load_u32be(&b[at]);
  EXPECT_EQ(std::memcmp(&b[at + 4], "IDAT", 4), 0);
  EXPECT_EQ(at + 12 + len, b.size() - 12);
  // Sixteen bytes of room for the five expected; uncompress writes back into n how many it
  // produced.
  Bytes inflated(16);
  uLongf n = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &n, &b[at + 8], len), Z_OK);
  inflated.resize(n);
  EXPECT_EQ(inflated, (Bytes{0, 10, 20, 30, 40}));
  // The IDAT's CRC is the real CRC-32 of type and data.
  EXPECT_EQ(bk_core::load_u32be(&b[at + 8 + len]), crc32(0, &b[at + 4], len + 4));
}

TEST(PngWriter, RefusesEmptyOrShortPictures) {
  bktool::testing::TempDir dir;
  // A zero width, a zero height, and a 2x2 picture with 15 of its 16 bytes.
  for (auto [w, h, n] : {std::tuple{0u, 5u, 0u}, {5u, 0u, 0u}, {2u, 2u, 15u}}) {
    Rgba p;
    p.width = w;
    p.height = h;
    p.pixels.resize(n);
    EXPECT_FALSE(png::encode_png(p)) << w << "x" << h;
    // write_png must fail in encode_png, before anything is written, so the folder x is never
    // created.
    EXPECT_FALSE(png::write_png(dir / "x/out.png", p));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x/out.png"));
}

// The writer holds the filtered rows and the compressor's room at once: a
// budget below that refuses the picture before either is taken.
TEST(PngWriter, HeldToTheBudget) {
  const bk_core::assets::Rgba picture = bk_core::assets::sample::rgba(64, 64);
  // 64 rows of 257 bytes each: 16,448, the filtered rows alone, while encode_png asks for twice
  // that plus 2 plus 1 MiB.
  const std::uint64_t rows = 64 * (4 * 64 + 1);
  auto refused = bk_core::png::encode_png(picture, rows);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "not enough memory");
  // 4 MiB covers the 1,081,474 bytes needed for 64x64.
  auto written = bk_core::png::encode_png(picture, std::uint64_t{4} << 20);
  ASSERT_TRUE(written) << written.error();
  auto back = bk_core::png::decode_png(*written);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->pixels, picture.pixels);
}

TEST(PngWriter, LongerBufferIgnoresTail) {
  Rgba p = random_picture(3, 2, 1);
  Rgba longer = p;
  longer.pixels.resize(longer.pixels.size() + 9, 0xAA);
  // encode_png reads only the first 4 * w * h bytes, so trailing bytes leave the file
  // byte-for-byte unchanged.
  EXPECT_EQ(png::encode_png(p), png::encode_png(longer));
}

TEST(PngWriter, RoundTripsThroughTheReader) {
  // The 16384-pixel side limit on each axis, a single pixel, and an odd width over many rows.
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {3, 7}, {64, 1}, {1, 64}, {16384, 1}, {1, 16384},
                                                           {257, 33}};
  unsigned seed = 0;
  for (auto [w, h] : sizes) {
    Rgba p = random_picture(w, h, ++seed);
    auto bytes = png::encode_png(p);
    ASSERT_TRUE(bytes);
    auto back = png::decode_png(*bytes);
    ASSERT_TRUE(back) << w << "x" << h;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->pixels, p.pixels);
  }
}

TEST(PngWriter, WritePngCreatesFolders) {
  bktool::testing::TempDir dir;
  Rgba p = random_picture(4, 4, 9);
  ASSERT_TRUE(png::write_png(dir / "a/b/c.png", p));
  std::string file = bktool::testing::slurp(dir / "a/b/c.png");
  auto back = png::decode_png(Bytes(file.begin(), file.end()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, p.pixels);
}

// Reference filter: applies filter `f` to 8-bit rows of `bpp` bytes per pixel.
Bytes filter_rows(const Bytes& px, std::size_t row, std::size_t h, std::size_t bpp, std::uint8_t f) {
  // Bytes left of the first pixel and above the first row count as 0, as in unfilter; for filter
  // 3, (a + b) / 2 on non-negative ints equals the reader's shift.
  Bytes out;
  for (std::size_t y = 0; y < h; ++y) {
    out.push_back(f);
    for (std::size_t i = 0; i < row; ++i) {
      int x = px[y * row + i];
      int a = i >= bpp ? px[y * row + i - bpp] : 0;
      int b = y ? px[(y - 1) * row + i] : 0;
      int c = (y && i >= bpp) ? px[(y - 1) * row + i - bpp] : 0;
      int pred = 0;
      if (f == 1) pred = a;
      if (f == 2) pred = b;
      if (f == 3) pred = (a + b) / 2;
      if (f == 4) {
        int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      out.push_back(static_cast<std::uint8_t>(x - pred));
    }
  }
  return out;
}

TEST(PngReader, EveryFilterAndColourType) {
  std::mt19937 rng(5);
  const std::uint32_t w = 9, h = 5;
  for (std::uint8_t colour : {0, 2, 4, 6}) {
    // Channels per colour type, the same table as channels_of.
    const std::size_t ch = colour == 0 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : 4;
    Bytes px(w * h * ch);
    for (auto& v : px) v = static_cast<std::uint8_t>(rng());
    for (std::uint8_t f = 0; f <= 4; ++f) {
      // Every row gets filter f, so unfilter must undo each filter on both first and later rows.
      auto pic = png::decode_png(make_png(w, h, 8, colour, filter_rows(px, w * ch, h, ch, f)));
      ASSERT_TRUE(pic) << int(colour) << " " << int(f);
      for (std::size_t i = 0; i < w * h; ++i) {
        const std::uint8_t* s = &px[i * ch];
        const std::uint8_t* d = &pic->pixels[i * 4];
        // Grey is copied into all three colour bytes; alpha is 255 unless the picture carries its
        // own.
        Bytes want = ch == 1 ? Bytes{s[0], s[0], s[0], 255}
                     : ch == 2 ? Bytes{s[0], s[0], s[0], s[1]}
                     : ch == 3 ? Bytes{s[0], s[1], s[2], 255}
                               : Bytes{s[0], s[1], s[2], s[3]};
        ASSERT_EQ(Bytes(d, d + 4), want) << int(colour) << " filter " << int(f) << " pixel " << i;
      }
    }
    // A filter byte above 4 refuses the picture.
    Bytes bad = filter_rows(px, w * ch, h, ch, 0);
    // Each filtered row is w * ch + 1 bytes, so this is the filter byte of the third row.
    bad[(w * ch + 1) * 2] = 5;
    EXPECT_FALSE(png::decode_png(make_png(w, h, 8, colour, bad)));
  }
}

TEST(PngReader, ChunkWalkTolerance) {
  const Bytes rows = {0, 1, 2, 3, 4};  // one RGBA pixel
  Bytes base = png_signature();
  add_chunk(base, "IHDR", png_ihdr(1, 1, 8, 6));
  add_chunk(base, "IDAT", zlib_compress(rows));
  // No IEND at all.
  EXPECT_TRUE(png::decode_png(base));
  // The last chunk lacks its CRC.
  Bytes no_crc = png_signature();
  add_chunk(no_crc, "IHDR", png_ihdr(1, 1, 8, 6));
  add_chunk(no_crc, "IDAT", zlib_compress(rows), false);
  // The IDAT's data ends the file with no CRC after it; walk_chunks' skip(4) fails and the walk
  // ends quietly.
  EXPECT_TRUE(png::decode_png(no_crc));
  // A length that runs past the end of the data.
  Bytes over = base;
  add_chunk(over, "tEXt", Bytes(10, 'a'));
  // Dropping the last 8 bytes leaves tEXt fewer bytes than its stated length of 10, so walk_chunks
  // returns false.
  over.resize(over.size() - 8);
  EXPECT_FALSE(png::decode_png(over));
  // Chunks after IEND, even broken ones, are never looked at.
  Bytes after = base;
  add_chunk(after, "IEND", {});
  // IEND makes the visitor return false, so this 0x0 header of depth 3 and colour type 9 and the
  // dangling length after it are never read.
  add_chunk(after, "IHDR", png_ihdr(0, 0, 3, 9));
  put_u32be(after, 0xFFFFFFF0);
  EXPECT_TRUE(png::decode_png(after));
  // IDAT split over several chunks is joined.
  Bytes z = zlib_compress(rows), split = png_signature();
  add_chunk(split, "IHDR", png_ihdr(1, 1, 8, 6));
  add_chunk(split, "IDAT", Bytes(z.begin(), z.begin() + 3));
  add_chunk(split, "zzZz", Bytes(3, 0));
  // png_raw appends every IDAT's data in order and ignores an unknown chunk type between them, so
  // a zlib stream split mid-header still inflates.
  add_chunk(split, "IDAT", Bytes(z.begin() + 3, z.end()));
  auto pic = png::decode_png(split);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->pixels, (Bytes{1, 2, 3, 4}));
  // Too short or not a PNG at all.
  EXPECT_FALSE(png::decode_png(png_signature()));
  EXPECT_FALSE(png::decode_png(Bytes(base.begin(), base.begin() + 15)));
  Bytes wrong = base;
  // Changing one signature byte makes has_signature fail.
  wrong[1] = 'Q';
  EXPECT_FALSE(png::decode_png(wrong));
  // No IHDR: colour type 0 and size 0.
  Bytes headless = png_signature();
  add_chunk(headless, "IDAT", zlib_compress(rows));
  EXPECT_FALSE(png::decode_png(headless));
}

TEST(PngReader, SizesDepthsAndInterlace) {
  auto one_row = [](std::uint32_t w, std::size_t bpp) {
    // A filter byte of 0 followed by w * bpp zero bytes.
    Bytes r(1 + w * bpp, 0);
    return r;
  };
  // 16384 is the largest side read; 16385 is refused, as are zero sides.
  EXPECT_TRUE(png::decode_png(make_png(16384, 1, 8, 0, one_row(16384, 1))));
  EXPECT_FALSE(png::decode_png(make_png(16385, 1, 8, 0, one_row(16385, 1))));
  EXPECT_FALSE(png::decode_png(make_png(0, 1, 8, 0, {0})));
  EXPECT_FALSE(png::decode_png(make_png(1, 0, 8, 0, {})));
  // 16-bit passes the walk but neither decoder takes it.
  EXPECT_FALSE(png::decode_png(make_png(2, 1, 16, 6, one_row(2, 8))));
  EXPECT_FALSE(png::decode_png(make_png(2, 1, 16, 0, one_row(2, 2))));
  for (std::uint8_t depth : {1, 2, 4}) {
    // refusal() stops the walk at IHDR, so the depth is refused before the rows, too short for 8
    // pixels, are ever looked at.
    EXPECT_FALSE(png::decode_png(make_png(8, 1, depth, 0, one_row(1, 1))));
    EXPECT_FALSE(png::decode_png_indexed(make_png(8, 1, depth, 3, one_row(1, 1), Bytes(6, 0))));
  }
  Bytes laced = png_signature();
  // The fifth png_ihdr argument is the interlace byte.
  add_chunk(laced, "IHDR", png_ihdr(1, 1, 8, 6, 1));
  add_chunk(laced, "IDAT", zlib_compress({0, 1, 2, 3, 4}));
  EXPECT_FALSE(png::decode_png(laced));
  // Colour type 5 has no channel count and is refused.
  EXPECT_FALSE(png::decode_png(make_png(1, 1, 8, 5, {0, 0})));
  // The indexed reader takes only colour type 3.
  EXPECT_FALSE(png::decode_png_indexed(make_png(1, 1, 8, 6, {0, 1, 2, 3, 4})));
}

TEST(PngReader, DecompressedLength) {
  const Bytes rows = {0, 1, 2, 3, 4, 0, 5, 6, 7, 8};  // 1x2 RGBA
  Bytes longer = rows;
  longer.insert(longer.end(), 100, 7);
  // inflate_capped stops once the 10 bytes two rows need are out, so the 100 surplus bytes are
  // never read.
  EXPECT_TRUE(png::decode_png(make_png(1, 2, 8, 6, longer)));
  // One byte short: the stream ends before need is reached, giving "too little PNG image data".
  EXPECT_FALSE(png::decode_png(make_png(1, 2, 8, 6, Bytes(rows.begin(), rows.end() - 1))));
  // A damaged zlib stream.
  Bytes b = png_signature();
  add_chunk(b, "IHDR", png_ihdr(1, 2, 8, 6));
  // A zlib stream inflate rejects.
  add_chunk(b, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF});
  EXPECT_FALSE(png::decode_png(b));
  // A stream cut short of the rows the picture needs.
  Bytes noise(81 * 20);
  std::mt19937 rng(1);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = i % 81 ? static_cast<std::uint8_t>(rng()) : 0;
  Bytes z = zlib_compress(noise);
  Bytes cut = png_signature();
  add_chunk(cut, "IHDR", png_ihdr(20, 20, 8, 6));
  // Cutting the last 6 bytes takes away the stream's end, so inflate runs out of input before the
  // rows are complete.
  add_chunk(cut, "IDAT", Bytes(z.begin(), z.end() - 6));
  EXPECT_FALSE(png::decode_png(cut));
}

// Each refusal names its cause, for a caller that passes it on.
TEST(PngReader, RefusalsSayWhy) {
  const Bytes pixel = {0, 1, 2, 3, 4};  // one RGBA row with its filter byte
  Bytes past_end = make_png(1, 1, 8, 6, pixel);
  // The IHDR length field sits right after the 8-byte signature; 1000 runs past the end of the
  // file.
  bk_core::store_u32be(past_end.data() + 8, 1000);  // IHDR's length
  Bytes laced = png_signature(), headless = png_signature(), damaged = png_signature();
  add_chunk(laced, "IHDR", png_ihdr(1, 1, 8, 6, 1));
  add_chunk(headless, "IDAT", zlib_compress(pixel));
  add_chunk(damaged, "IHDR", png_ihdr(1, 1, 8, 6));
  add_chunk(damaged, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF});
  // Each case pairs a file with the exact message decode_png must give; the 16-bit case passes the
  // walk and is refused only by decode_png's depth check, and the palette case has one entry while
  // its pixel uses index 1.
  const std::pair<Bytes, std::string> cases[] = {
      {Bytes(20, 0), "not a PNG"},
      {past_end, "a PNG chunk runs past the end of the file"},
      {make_png(8, 1, 4, 0, {0, 0}), "a PNG of 4 bits per sample"},
      {make_png(1, 1, 16, 3, {0, 0, 0}), "a 16-bit palette PNG"},
      {laced, "an interlaced PNG"},
      {headless, "a PNG without a header"},
      {make_png(1, 1, 8, 5, {0, 0}), "a PNG of colour type 5"},
      {make_png(16385, 1, 8, 0, Bytes(16386, 0)), "a PNG of 16385x1 pixels (1 to 16384 a side are read)"},
      {damaged, "damaged PNG image data"},
      {make_png(1, 1, 8, 6, {0, 1, 2, 3}), "too little PNG image data"},
      {make_png(1, 1, 8, 6, {5, 1, 2, 3, 4}), "a PNG row of an unknown filter type"},
      {make_png(1, 1, 16, 6, Bytes(9, 0)), "a 16-bit PNG"},
      {make_png(1, 1, 8, 3, {0, 1}, Bytes(3, 0)), "a PNG pixel of a colour past its palette"},
  };
  for (const auto& [bytes, why] : cases) {
    auto r = png::decode_png(bytes);
    ASSERT_FALSE(r) << why;
    EXPECT_EQ(r.error(), why);
  }
  // A colour type 6 file gets the indexed reader's own message.
  EXPECT_EQ(png::decode_png_indexed(make_png(1, 1, 8, 6, pixel)).error(), "not an 8-bit palette PNG");

  // A default Rgba has no pixels; the 2x2 picture is one byte short of its 16.
  Rgba empty, short_buffer = Rgba::make(2, 2);
  short_buffer.pixels.pop_back();
  EXPECT_EQ(png::encode_png(empty).error(), "empty picture");
  EXPECT_EQ(png::encode_png(short_buffer).error(), "fewer pixels than the picture's size");
  bktool::testing::TempDir dir;
  // A plain file where a folder is needed makes the whole-file write fail, and write_png puts the
  // path before the system's text.
  bk_core::fsutil::imp::write(dir / "file", Bytes{1});
  auto w = png::write_png(dir / "file/x.png", Rgba::make(1, 1));
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error(), "cannot write " + (dir / "file/x.png") + ": Not a directory");
}

TEST(PngReader, TransparencyAndPalettes) {
  // Grey with tRNS stays opaque.
  auto grey = png::decode_png(make_png(2, 1, 8, 0, {0, 7, 9}, {}, {0, 7}));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->pixels, (Bytes{7, 7, 7, 255, 9, 9, 9, 255}));
  // RGB with tRNS stays opaque too.
  auto rgb = png::decode_png(make_png(1, 1, 8, 2, {0, 1, 2, 3}, {}, {0, 1, 0, 2, 0, 3}));
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->pixels, (Bytes{1, 2, 3, 255}));
  // A short tRNS leaves later entries opaque.
  const Bytes plte = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  // tRNS gives entry 0 an alpha of 5; entries 1 and 2 lie past its one byte and get 255.
  auto pal = png::decode_png(make_png(3, 1, 8, 3, {0, 0, 1, 2}, plte, {5}));
  ASSERT_TRUE(pal);
  EXPECT_EQ(pal->pixels, (Bytes{10, 11, 12, 5, 20, 21, 22, 255, 30, 31, 32, 255}));
  // An index past a two-entry palette: nothing as RGBA, black as indexed.
  const Bytes two = {1, 2, 3, 4, 5, 6};
  const Bytes uses2 = make_png(3, 1, 8, 3, {0, 0, 1, 2}, two, {});
  // Index 2 is past the two entries, so used_max 2 is not below entries 2 and the RGBA reader
  // refuses it.
  EXPECT_FALSE(png::decode_png(uses2));
  // The indexed reader does no index check and keeps 2 as it is; entry 2 of its palette is the
  // zero padding.
  auto idx = png::decode_png_indexed(uses2);
  ASSERT_TRUE(idx);
  EXPECT_EQ(idx->pixels, (Bytes{0, 1, 2}));
  EXPECT_EQ(idx->width, 3u);
  EXPECT_EQ(idx->palette[3], 4);
  EXPECT_EQ(idx->palette[6], 0);
  EXPECT_EQ(idx->palette[7], 0);
  // A PLTE of 300 entries: the indexed reader keeps 256; a partial entry is dropped.
  Bytes big(300 * 3 + 2);
  // Byte i holds i / 3 + 1 cut to 8 bits, so entry k holds k + 1 modulo 256 in all three bytes;
  // the last two bytes form a partial 301st entry.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i / 3 + 1);
  // Only the first 256 entries, 768 bytes, are copied.
  auto many = png::decode_png_indexed(make_png(1, 1, 8, 3, {0, 255}, big));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->palette[765], 0);  // entry 255 holds bytes 765..767 of PLTE: (255 + 1) & 0xFF
  EXPECT_EQ(many->palette[0], 1);
  // Five bytes make one whole entry; the two left over are dropped, leaving entry 1 at zero.
  auto partial = png::decode_png_indexed(make_png(1, 1, 8, 3, {0, 0}, {9, 9, 9, 8, 8}));
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->palette[3], 0);
  // The last PLTE wins.
  Bytes twice = png_signature();
  add_chunk(twice, "IHDR", png_ihdr(1, 1, 8, 3));
  add_chunk(twice, "PLTE", {1, 1, 1});
  // Each PLTE replaces the palette outright, so the second one's colour is the one index 0 gets.
  add_chunk(twice, "PLTE", {2, 3, 4});
  add_chunk(twice, "IDAT", zlib_compress({0, 0}));
  auto last = png::decode_png(twice);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->pixels, (Bytes{2, 3, 4, 255}));
}

TEST(PngImage, WebpAndFallback) {
  Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B'};
  // Eleven bytes are under is_webp's 12, so decode_image hands them to decode_png, which refuses
  // them.
  EXPECT_FALSE(png::decode_image(riff));
  Rgba p = random_picture(5, 3, 3);
  // Alpha bytes are set to varied values so lossless WebP must carry them through.
  for (std::size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = static_cast<std::uint8_t>(i * 7);
  std::uint8_t* out = nullptr;
  // The stride is 5 pixels of 4 bytes.
  std::size_t n = WebPEncodeLosslessRGBA(p.pixels.data(), 5, 3, 20, &out);
  ASSERT_GT(n, 0u);
  Bytes webp(out, out + n);
  WebPFree(out);
  auto back = png::decode_image(webp);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 5u);
  EXPECT_EQ(back->pixels, p.pixels);
  // Without alpha every pixel comes out opaque.
  Bytes rgb;
  // The same pixels without alpha, at a stride of 5 pixels of 3 bytes.
  for (std::size_t i = 0; i < p.pixels.size(); i += 4) rgb.insert(rgb.end(), &p.pixels[i], &p.pixels[i + 3]);
  n = WebPEncodeLosslessRGB(rgb.data(), 5, 3, 15, &out);
  Bytes opaque(out, out + n);
  WebPFree(out);
  auto back2 = png::decode_image(opaque);
  ASSERT_TRUE(back2);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(Bytes(&back2->pixels[4 * i], &back2->pixels[4 * i + 3]), Bytes(&rgb[3 * i], &rgb[3 * i + 3]));
    EXPECT_EQ(back2->pixels[4 * i + 3], 255);
  }
  Bytes damaged = webp;
  // Half of the file is refused, whether by WebPGetFeatures or by the decode.
  damaged.resize(damaged.size() / 2);
  EXPECT_FALSE(png::decode_image(damaged));
  // PNG data goes to the PNG reader.
  EXPECT_TRUE(png::decode_image(*png::encode_png(p)));
}

}  // namespace
