/*
 * Checks the free set's writers against independent readings of their output: a small FLC decoder
 * in this file, the program's own FLC reader, and ImageMagick's convert for BMP, TGA and PCX. The
 * byte-run and line-delta tests pin exact bytes for boundary cases. The random-frame tests check
 * only that everything decodes back. The quantiser tests cover the key, the alpha threshold and
 * which colours reach a full palette.
 */
#include "freeset/enc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "codecs/flc.h"
#include "testing/run.h"

using namespace bk_core;
using namespace bk_core::freeset;
using bktool::testing::slurp;
using bktool::testing::TempDir;

namespace {

std::uint32_t u16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// An independent decoder of what the writer emits (whole frames, byte runs
// and line deltas), used to check that every written frame reads back.
struct Decoded {
  // There is one entry per frame chunk, including empty chunks, which repeat the picture before
  // them.
  std::vector<Bytes> frames;  // every frame chunk in file order
  std::array<std::uint8_t, 768> palette{};
};

// Walks the frame chunks after the 128-byte header and keeps one picture, cur, that each chunk
// changes in place. A delta or an empty chunk therefore builds on what earlier chunks left, and
// every chunk pushes a copy of cur. Mismatches are reported through gtest, and the walk goes on.
Decoded decode(const Bytes& f) {
  Decoded d;
  const std::uint32_t w = u16(f, 8), h = u16(f, 10);
  EXPECT_EQ(u32(f, 0), f.size());
  Bytes cur(static_cast<std::size_t>(w) * h, 0);
  std::size_t pos = 128;
  while (pos < f.size()) {
    const std::uint32_t size = u32(f, pos);
    EXPECT_EQ(u16(f, pos + 4), 0xF1FAu);
    const std::uint32_t chunks = u16(f, pos + 6);
    std::size_t sub = pos + 16;
    for (std::uint32_t c = 0; c < chunks; ++c) {
      const std::uint32_t ssize = u32(f, sub), type = u16(f, sub + 4);
      const std::uint8_t* p = f.data() + sub + 6;
      if (type == 4) {
        // The size is 6 header bytes, 4 bytes of colour packet (packet count, skip, entry count),
        // then the 768 palette bytes.
        EXPECT_EQ(ssize, 778u);
        std::copy(p + 4, p + 4 + 768, d.palette.begin());
      } else if (type == 15) {
        for (std::uint32_t y = 0; y < h; ++y) {
          ++p;  // packet count, unused
          std::uint32_t x = 0;
          while (x < w) {
            // Uses the writer's sign rule: a positive n repeats the next byte n times, and a
            // negative n copies -n bytes.
            const auto n = static_cast<std::int8_t>(*p++);
            if (n > 0) {
              for (int i = 0; i < n; ++i) cur[y * w + x++] = *p;
              ++p;
            } else {
              for (int i = 0; i < -n; ++i) cur[y * w + x++] = *p++;
            }
          }
        }
      } else if (type == 7) {
        // Lines counts coded rows only; skip words and last-byte words do not use it up.
        std::uint32_t lines = p[0] | p[1] << 8;
        p += 2;
        std::uint32_t y = 0;
        while (lines > 0) {
          auto word = static_cast<std::uint16_t>(p[0] | p[1] << 8);
          p += 2;
          // With both top bits set, the word is a negated row skip. With the top bit alone, it is
          // the last byte of the current row, and that same row continues.
          if (word & 0x8000) {
            if (word & 0x4000) {
              y += static_cast<std::uint32_t>(-static_cast<std::int16_t>(word));
            } else {
              cur[y * w + w - 1] = static_cast<std::uint8_t>(word);
            }
            continue;
          }
          std::uint32_t x = 0;
          // Otherwise the word is the packet count. Each packet adds its skip to x and then copies
          // n pairs or repeats one pair -n times.
          for (std::uint32_t k = 0; k < word; ++k) {
            x += *p++;
            const auto n = static_cast<std::int8_t>(*p++);
            if (n >= 0) {
              for (int i = 0; i < 2 * n; ++i) cur[y * w + x++] = *p++;
            } else {
              for (int i = 0; i < -n; ++i, x += 2) {
                cur[y * w + x] = p[0];
                cur[y * w + x + 1] = p[1];
              }
              p += 2;
            }
          }
          ++y;
          --lines;
        }
      } else {
        ADD_FAILURE() << "sub-chunk type " << type;
      }
      // Sub-chunks are stepped by their own sizes, and they must end exactly where the frame chunk
      // ends.
      sub += ssize;
    }
    EXPECT_EQ(sub, pos + size);
    d.frames.push_back(cur);
    pos += size;
  }
  EXPECT_EQ(pos, f.size());
  return d;
}

// Entry i is the grey (i, i, i).
std::array<std::uint8_t, 768> grey() {
  std::array<std::uint8_t, 768> p{};
  for (int i = 0; i < 768; ++i) p[i] = static_cast<std::uint8_t>(i / 3);
  return p;
}

// Sets the values that ViewOrderAndHeader reads back; mask has one bit per view, so it is 3 for
// two views and 0 for none.
Anim anim_of(std::uint32_t w, std::uint32_t h, std::uint32_t views, std::uint32_t frames) {
  Anim a;
  a.w = w;
  a.h = h;
  a.views = views;
  a.frames = frames;
  a.cx = 230;
  a.cy = 220;
  a.ms = 100;
  a.mask = (1u << views) - 1;
  a.speed = 7;
  return a;
}

}  // namespace

// An empty frame list gives the bare header with a count of 0. One frame gives a 778-byte palette
// chunk and a byte-run chunk. A second identical frame adds only a 16-byte chunk with no
// sub-chunks, and the decoder still yields both frames.
TEST(Flc, EmptySingleAndRepeatedFrames) {
  auto pal = grey();
  auto empty = enc::flc(anim_of(4, 4, 0, 1), pal, {});
  ASSERT_EQ(empty.size(), 128u);
  EXPECT_EQ(u32(empty, 0), 128u);
  EXPECT_EQ(u16(empty, 4), 0xAF12u);
  EXPECT_EQ(u16(empty, 6), 0u);

  Bytes a(100, 7);
  auto one = enc::flc(anim_of(10, 10, 0, 1), pal, {a});
  EXPECT_EQ(u16(one, 6), 1u);
  EXPECT_EQ(u16(one, 12), 8u);
  EXPECT_EQ(u32(one, 16), 7u);
  for (std::size_t i = 96; i < 128; ++i) EXPECT_EQ(one[i], 0) << i;  // no view extension
  EXPECT_EQ(u16(one, 128 + 6), 2u);
  EXPECT_EQ(u32(one, 128 + 16), 778u);
  EXPECT_EQ(u16(one, 128 + 20), 4u);
  auto two = enc::flc(anim_of(10, 10, 0, 1), pal, {a, a});
  EXPECT_EQ(two.size(), one.size() + 16);
  EXPECT_EQ(u32(two, one.size()), 16u);
  EXPECT_EQ(u16(two, one.size() + 6), 0u);
  auto d = decode(two);
  EXPECT_EQ(d.palette, pal);
  EXPECT_EQ(d.frames, (std::vector<Bytes>{a, a}));
}

// Six solid frames as 2 views of 3: the file holds frames 0,1,2,0,3,4,5,3 while the header count
// stays 6.
TEST(Flc, ViewOrderAndHeader) {
  std::vector<Bytes> frames;
  for (int i = 0; i < 6; ++i) frames.push_back(Bytes(6 * 5, static_cast<std::uint8_t>(10 * i)));
  auto f = enc::flc(anim_of(6, 5, 2, 3), grey(), frames);
  EXPECT_EQ(u16(f, 6), 6u);
  EXPECT_EQ(u16(f, 96), 2u);
  EXPECT_EQ(u16(f, 98), 3u);
  EXPECT_EQ(u16(f, 100), 230u);
  EXPECT_EQ(u16(f, 102), 220u);
  EXPECT_EQ(u16(f, 104), 480u);
  EXPECT_EQ(u16(f, 106), 480u);
  EXPECT_EQ(u16(f, 108), 100u);
  EXPECT_EQ(u16(f, 112), 3u);
  auto d = decode(f);
  std::vector<Bytes> want;
  for (int i : {0, 1, 2, 0, 3, 4, 5, 3}) want.push_back(frames[i]);
  EXPECT_EQ(d.frames, want);
}

// 300 equal bytes split into runs of 127, 127 and 46. Two equal bytes stay inside a literal, a
// single byte is the literal FF, and a literal stops before a run of four.
TEST(Flc, ByteRuns) {
  struct Case {
    Bytes row;
    Bytes want;
  } cases[] = {
      {Bytes(300, 9), {0, 127, 9, 127, 9, 46, 9}},
      {{1, 1, 2}, {0, 0xFD, 1, 1, 2}},
      {{1, 1, 1, 2}, {0, 3, 1, 0xFF, 2}},
      {{5}, {0, 0xFF, 5}},
      {{1, 2, 3, 3, 3, 3}, {0, 0xFE, 1, 2, 4, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(enc::brun(c.row, static_cast<std::uint32_t>(c.row.size()), 1), c.want);
  EXPECT_EQ(enc::brun({}, 0, 3), (Bytes{0, 0, 0}));
  Bytes lit(200);
  for (int i = 0; i < 200; ++i) lit[i] = static_cast<std::uint8_t>(i);
  // 200 distinct bytes give a literal of 127 and then one of 73, whose count sits at 1 + 1 + 127 =
  // 129.
  auto b = enc::brun(lit, 200, 1);
  EXPECT_EQ(b[1], static_cast<std::uint8_t>(-127));
  EXPECT_EQ(b[129], static_cast<std::uint8_t>(-73));
}

// One pixel changed at row 50, column 10: row count 1, skip word -50 (0xFFCE), and one packet that
// skips 10 bytes and copies the pair 5, 0.
TEST(Flc, LineDeltas) {
  Bytes a(100 * 100, 0), b = a;
  b[50 * 100 + 10] = 5;
  EXPECT_EQ(enc::delta_flc(a, b, 100, 100), (Bytes{1, 0, 0xCE, 0xFF, 1, 0, 10, 1, 5, 0}));

  // Byte 600 of a 700-wide row follows 600 unchanged bytes: two fillers of 254, 0, then a packet
  // that skips 92.
  Bytes wa(700, 0), wb = wa;
  wb[600] = 1;
  auto d = enc::delta_flc(wa, wb, 700, 1);
  EXPECT_EQ(d, (Bytes{1, 0, 3, 0, 254, 0, 254, 0, 92, 1, 1, 0}));

  // 400 changed bytes of 3 are 200 equal pairs, coded as repeats of 127 and 73.
  Bytes ra(400, 0), rb(400, 3);
  auto r = enc::delta_flc(ra, rb, 400, 1);
  EXPECT_EQ(r, (Bytes{1, 0, 2, 0, 0, static_cast<std::uint8_t>(-127), 3, 3, 0, static_cast<std::uint8_t>(-73), 3, 3}));

  // 20001 rows of width 3 with only the last row changed give skip words for 16000 and 4000 rows,
  // the word 0x8009 and a packet count of 0.
  Bytes ta(3 * 20001, 0), tb = ta;
  tb[3 * 20000 + 2] = 9;  // odd width: only the last-pixel word codes it
  auto t = enc::delta_flc(ta, tb, 3, 20001);
  EXPECT_EQ(t, (Bytes{1, 0, 0x80, 0xC1, 0x60, 0xF0, 9, 0x80, 0, 0}));
}

// Xorshift keeps the frames the same on every run. Width 1 has no pairs, 7 and 301 are odd, and 64
// is even. 4 views of 3 frames decode to 16 chunks, and each view's fourth chunk is its first
// frame.
TEST(Flc, RandomFramesReadBack) {
  std::uint32_t x = 12345;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (std::uint32_t w : {1u, 7u, 64u, 301u}) {
    const std::uint32_t h = 9;
    std::vector<Bytes> frames;
    Bytes f(w * h);
    for (int i = 0; i < 12; ++i) {
      // Mostly small changes, so both codings get chosen.
      const int changes = i % 4 == 0 ? static_cast<int>(w * h) : 3;
      // Most new values are 4, so repeat packets occur and a frame may come out unchanged.
      for (int c = 0; c < changes; ++c) f[next() % f.size()] = static_cast<std::uint8_t>(next() % 3 == 0 ? next() : 4);
      frames.push_back(f);
    }
    auto file = enc::flc(anim_of(w, h, 4, 3), grey(), frames);
    auto d = decode(file);
    ASSERT_EQ(d.frames.size(), 16u);
    for (std::uint32_t v = 0; v < 4; ++v) {
      for (std::uint32_t k = 0; k < 3; ++k) EXPECT_EQ(d.frames[v * 4 + k], frames[v * 3 + k]) << w;
      EXPECT_EQ(d.frames[v * 4 + 3], frames[v * 3]);
    }
  }
}

// The 1 x 1 BMP has a stride of 4, so it is 58 bytes, with alpha dropped and one zero pad byte.
// Five WAV samples give 10 data bytes, and -0.99999 * 32000 = -31999.68 truncates to -31999.
TEST(Writers, BmpTgaWavHeaders) {
  auto one = assets::Rgba::make(1, 1);
  one.pixels = {10, 20, 30, 40};
  auto bmp = enc::bmp24(one);
  ASSERT_EQ(bmp.size(), 58u);
  EXPECT_EQ(u32(bmp, 2), 58u);
  EXPECT_EQ(u32(bmp, 34), 4u);
  EXPECT_EQ((Bytes(bmp.begin() + 54, bmp.end())), (Bytes{30, 20, 10, 0}));
  EXPECT_EQ(enc::bmp24(assets::Rgba::make(0, 5)).size(), 54u);
  EXPECT_EQ(u32(enc::bmp24(assets::Rgba::make(0, 5)), 2), 54u);

  auto two = assets::Rgba::make(2, 1);
  two.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  auto tga = enc::tga32(two);
  ASSERT_EQ(tga.size(), 26u);
  EXPECT_EQ(tga[2], 2);
  EXPECT_EQ(tga[16], 32);
  EXPECT_EQ(tga[17], 0x28);
  EXPECT_EQ((Bytes(tga.begin() + 18, tga.end())), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));

  const float s[] = {1.5f, -1.0f, 0.5f, NAN, -0.99999f};
  auto wav = enc::wav(22050, s);
  ASSERT_EQ(wav.size(), 54u);
  EXPECT_EQ(u32(wav, 4), 46u);
  EXPECT_EQ(u32(wav, 24), 22050u);
  EXPECT_EQ(u32(wav, 28), 44100u);
  EXPECT_EQ(u32(wav, 40), 10u);
  EXPECT_EQ(static_cast<std::int16_t>(u16(wav, 44)), 32000);
  EXPECT_EQ(static_cast<std::int16_t>(u16(wav, 46)), -32000);
  EXPECT_EQ(static_cast<std::int16_t>(u16(wav, 48)), 16000);
  EXPECT_EQ(static_cast<std::int16_t>(u16(wav, 50)), 0);
  EXPECT_EQ(static_cast<std::int16_t>(u16(wav, 52)), -31999);
  EXPECT_EQ(enc::wav(8000, {}).size(), 44u);
}

// ImageMagick reads the BMP and TGA files back to the same pixels.
TEST(Writers, ImageMagickAgrees) {
  auto pic = assets::Rgba::make(5, 3);
  for (std::size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
  TempDir dir;
  // Writes the file and has convert dump it as raw 8-bit channels in the order map names. The dump
  // is compared with the first strlen(map) bytes of each source pixel. This needs convert on the
  // PATH.
  auto check = [&](const Bytes& file, const char* ext, const char* map) {
    std::string in = dir / (std::string("x.") + ext), out = dir / "x.raw";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    std::string cmd = "convert '" + in + "' -depth 8 " + map + ":'" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ext;
    std::string got = slurp(out);
    std::string want;
    for (std::size_t i = 0; i < 15; ++i)
      for (std::size_t c = 0; c < std::strlen(map); ++c) want.push_back(static_cast<char>(pic.pixels[4 * i + c]));
    EXPECT_EQ(got, want) << ext;
  };
  check(enc::bmp24(pic), "bmp", "rgb");
  check(enc::tga32(pic), "tga", "rgba");
}

// A solid picture maps to entry 0, which holds its colour.
TEST(Quantise, EdgeCases) {
  auto solid = assets::Rgba::make(3, 2);
  for (std::size_t i = 0; i < 6; ++i) {
    solid.pixels[4 * i] = 200;
    solid.pixels[4 * i + 1] = 100;
    solid.pixels[4 * i + 2] = 50;
    solid.pixels[4 * i + 3] = 255;
  }
  auto q = enc::quantise(solid, std::nullopt);
  EXPECT_EQ(q.palette[0], 200);
  EXPECT_EQ(q.palette[1], 100);
  EXPECT_EQ(q.palette[2], 50);
  EXPECT_EQ(q.pixels, Bytes(6, 0));

  // All-zero pixels with a key are all transparent: index 255 everywhere, black at entry 0 from
  // the empty-palette rule, and the key at 765 to 767.
  auto clear = assets::Rgba::make(2, 2);
  auto k = enc::quantise(clear, Rgb{255, 0, 255});
  EXPECT_EQ(k.pixels, Bytes(4, 255));
  EXPECT_EQ(k.palette[0], 0);
  EXPECT_EQ(k.palette[765], 255);
  EXPECT_EQ(k.palette[766], 0);
  EXPECT_EQ(k.palette[767], 255);
  // Without a key, transparent pixels are ordinary colours.
  EXPECT_EQ(enc::quantise(clear, std::nullopt).pixels, Bytes(4, 0));

  auto edge = assets::Rgba::make(3, 1);
  // Alpha 127 is transparent and 128 is not. The colours 10 and 8 share a bin, since both shift
  // right by 3 to 1.
  edge.pixels = {10, 10, 10, 127, 10, 10, 10, 128, 8, 8, 8, 255};
  auto e = enc::quantise(edge, Rgb{0, 255, 0});
  EXPECT_EQ(e.pixels[0], 255);
  EXPECT_NE(e.pixels[1], 255);
  EXPECT_EQ(e.pixels[1], e.pixels[2]);  // one RGB555 bin, one index

  // 300 well-separated colours, the first 100 ten times as frequent, plus a
  // frequent colour next to colour 0: the palette keeps the 256 most frequent
  // distinct ones and drops the near one.
  std::vector<std::array<std::uint8_t, 3>> colours;
  // Grid steps of 36 keep distinct colours at least 1296 apart in squares, and bins ascend with
  // the colours. So the 100 most frequent fill entries 0 to 99 in order. With the near colour
  // there are 301 bins, which turns the nearness check on.
  for (int r = 0; r < 8 && colours.size() < 300; ++r)
    for (int g = 0; g < 8 && colours.size() < 300; ++g)
      for (int b = 0; b < 8 && colours.size() < 300; ++b)
        colours.push_back({static_cast<std::uint8_t>(r * 36), static_cast<std::uint8_t>(g * 36),
                           static_cast<std::uint8_t>(b * 36)});
  std::vector<std::array<std::uint8_t, 3>> pixels;
  for (int i = 0; i < 300; ++i)
    for (int n = 0; n < (i < 100 ? 10 : 2 + (300 - i) / 50); ++n) pixels.push_back(colours[i]);
  for (int n = 0; n < 5; ++n) pixels.push_back({0, 0, 40});  // its own bin, but within 4 of (0, 0, 36)
  auto many = assets::Rgba::make(static_cast<std::uint32_t>(pixels.size()), 1);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) many.pixels[4 * i + c] = pixels[i][c];
    many.pixels[4 * i + 3] = 255;
  }
  auto m = enc::quantise(many, std::nullopt);
  for (int i = 0; i < 100; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(m.palette[3 * i + c], colours[i][c]) << i;
  bool near_kept = false;
  for (int i = 0; i < 256; ++i) near_kept |= m.palette[3 * i + 2] == 40 && m.palette[3 * i] == 0 && m.palette[3 * i + 1] == 0;
  EXPECT_FALSE(near_kept);
  auto mk = enc::quantise(many, Rgb{1, 2, 3});
  EXPECT_EQ(mk.palette[765], 1);
}

// The program's own FLC reader gives back every frame the writer was handed.
TEST(Flc, ReaderAgrees) {
  std::vector<Bytes> frames;
  Bytes f(23 * 11, 1);
  for (int i = 0; i < 8; ++i) {
    f[(i * 37) % f.size()] = static_cast<std::uint8_t>(i + 2);
    frames.push_back(f);
  }
  auto pal = grey();
  // Views 0, 1, 2 and 4, with 8 frames in all each time. The reader returns exactly 8 frames, so
  // the repeated first frames do not appear, and every frame carries the first chunk's palette.
  for (std::uint32_t views : {0u, 1u, 2u, 4u}) {
    const std::uint32_t per = views == 0 ? 8 : 8 / views;
    auto file = enc::flc(anim_of(23, 11, views, per), pal, frames);
    auto r = flc::decode_flc(file);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->frames.size(), 8u) << views;
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(r->frames[i].pixels, frames[i]) << views << " " << i;
      EXPECT_TRUE(std::equal(pal.begin(), pal.end(), r->frames[i].palette.begin()));
    }
    EXPECT_EQ(r->width, 23u);
    EXPECT_EQ(r->height, 11u);
  }
}

// ImageMagick reads the quantised PCX to the palette colours of its indices.
TEST(Quantise, PcxOpensInImageMagick) {
  // The red values i * 9 put every pixel in its own bin, and every fifth pixel is fully
  // transparent.
  auto pic = assets::Rgba::make(7, 4);
  for (std::size_t i = 0; i < 28; ++i) {
    pic.pixels[4 * i] = static_cast<std::uint8_t>(i * 9);
    pic.pixels[4 * i + 1] = static_cast<std::uint8_t>(255 - i * 9);
    pic.pixels[4 * i + 2] = static_cast<std::uint8_t>(i % 3 * 100);
    pic.pixels[4 * i + 3] = i % 5 == 0 ? 0 : 255;
  }
  const Rgb key{255, 0, 255};
  auto file = enc::pcx(pic, key);
  auto q = enc::quantise(pic, key);
  TempDir dir;
  std::string in = dir / "x.pcx", out = dir / "x.rgb";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  // Each pixel of convert's raw RGB must equal the palette entry of its index, which is the key
  // colour for index 255.
  std::string cmd = "convert '" + in + "' -depth 8 rgb:'" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string got = slurp(out), want;
  for (std::size_t i = 0; i < 28; ++i)
    for (int c = 0; c < 3; ++c) want.push_back(static_cast<char>(q.palette[3 * q.pixels[i] + c]));
  EXPECT_EQ(got, want);
  for (std::size_t i = 0; i < 28; ++i) {
    if (i % 5 == 0) {
      EXPECT_EQ(q.pixels[i], 255);
    } else {  // few colours: each keeps its own (bin mean = itself)
      EXPECT_EQ(q.palette[3 * q.pixels[i]], pic.pixels[4 * i]);
    }
  }
}
