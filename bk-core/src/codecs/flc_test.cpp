#include "codecs/flc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "testing/flc.h"

namespace {
using bk_core::Bytes;
using bk_core::flc::decode_flc;
using bk_core::store_u32le;
using namespace bk_core::flc::sample;

Bytes filled(std::uint8_t v, std::uint32_t w = 2, std::uint32_t h = 2) { return sub(15, byte_run(Bytes(w * h, v), w, h)); }

std::vector<int> first_pixels(const bk_core::flc::Flc& f) {
  std::vector<int> v;
  for (const auto& fr : f.frames) v.push_back(fr.pixels[0]);
  return v;
}

std::string error_of(const Bytes& b) {
  auto r = decode_flc(b);
  return r ? "ok" : r.error();
}

TEST(FlcReader, FrameCounts) {
  // Frames field 0 without the extension: no frames, chunks or not.
  EXPECT_EQ(error_of(Builder(2, 2, 0).frame({filled(1)}).bytes()), "no frames");
  EXPECT_EQ(error_of(Builder(2, 2, 3).chunk(0xF100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).bytes()), "no frames");
  EXPECT_EQ(error_of(Builder(2, 2, 3).bytes()), "no frames");
  // n frames and the ring frame: the walk stops after n.
  Builder ring(2, 2, 3);
  for (int i = 1; i <= 4; ++i) ring.frame({filled(static_cast<std::uint8_t>(i))});
  auto r = decode_flc(ring.bytes());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(first_pixels(*r), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(r->has_views);
  EXPECT_EQ(r->views, 1u);
  // A prefix chunk before the frames is skipped.
  Builder prefix(2, 2, 1);
  prefix.chunk(0xF100, Bytes(10, 0)).frame({filled(7)});
  ASSERT_TRUE(decode_flc(prefix.bytes()));
}

TEST(FlcReader, ViewExtension) {
  Builder b(2, 2, 4, 0xAF12, 83);
  b.views(4, 1, 200, 210, 480, 480, 255);
  for (int i = 0; i < 8; ++i) b.frame({filled(static_cast<std::uint8_t>(i))});
  auto r = decode_flc(b.bytes());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(first_pixels(*r), (std::vector<int>{0, 2, 4, 6}));
  EXPECT_TRUE(r->has_views);
  EXPECT_EQ(r->views, 4u);
  EXPECT_EQ(r->frames_per_view, 1u);
  EXPECT_EQ(r->anchor, (std::array<std::uint32_t, 2>{200, 210}));
  EXPECT_EQ(r->canvas, (std::array<std::uint32_t, 2>{480, 480}));
  EXPECT_EQ(r->mask, 255u);
  EXPECT_EQ(r->ms, 83u);
  // Views 9, a 480x479 canvas, or more frames than the field: no extension.
  struct Off {
    std::uint32_t views, per_view, cw, ch;
  };
  for (Off o : {Off{9, 1, 480, 480}, Off{4, 1, 480, 479}, Off{4, 2, 480, 480}, Off{4, 0, 480, 480}}) {
    Builder n(2, 2, 4);
    n.views(o.views, o.per_view, 1, 2, o.cw, o.ch, 15);
    for (int i = 0; i < 8; ++i) n.frame({filled(static_cast<std::uint8_t>(i))});
    auto f = decode_flc(n.bytes());
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->has_views);
    EXPECT_EQ(f->views, 1u);
    EXPECT_EQ(f->frames_per_view, 0u);
    EXPECT_EQ(f->anchor, (std::array<std::uint32_t, 2>{0, 0}));
    EXPECT_EQ(f->mask, 0u);
    EXPECT_EQ(first_pixels(*f), (std::vector<int>{0, 1, 2, 3}));
  }
}

TEST(FlcReader, HeaderErrorsAndTiming) {
  EXPECT_EQ(error_of(Bytes(127, 0)), "short FLC");
  Bytes magic = Builder(2, 2, 1).frame({filled(1)}).bytes();
  magic[4] = 0x13;
  EXPECT_EQ(error_of(magic), "bad FLC magic");
  Bytes deep = Builder(2, 2, 1).frame({filled(1)}).bytes();
  deep[12] = 16;
  EXPECT_EQ(error_of(deep), "not 8-bit FLC");
  EXPECT_EQ(error_of(Builder(0, 2, 1).bytes()), "bad dimensions");
  EXPECT_EQ(error_of(Builder(4097, 2, 1).bytes()), "bad dimensions");
  EXPECT_EQ(error_of(Builder(2, 4097, 1).bytes()), "bad dimensions");
  auto fli = decode_flc(Builder(2, 2, 1, 0xAF11, 5).frame({filled(1)}).bytes());
  ASSERT_TRUE(fli);
  EXPECT_EQ(fli->ms, 71u);
  // FLI speeds wrap in 32 bits before the division.
  auto wrap = decode_flc(Builder(2, 2, 1, 0xAF11, 0x10000000).frame({filled(1)}).bytes());
  ASSERT_TRUE(wrap);
  EXPECT_EQ(wrap->ms, static_cast<std::uint32_t>(0x10000000u * 1000u) / 70);
  // Top-level chunk sizes below 16 or past the end.
  Builder small(2, 2, 1);
  small.frame({filled(1)});
  store_u32le(small.raw(), 128, 15);
  EXPECT_EQ(error_of(small.raw()), "bad frame size");
  Builder past(2, 2, 1);
  past.chunk(0xF100, Bytes(20, 0));
  store_u32le(past.raw(), 128, 27);
  EXPECT_EQ(error_of(past.raw()), "bad frame size");
}

TEST(FlcReader, SubChunkSizes) {
  bk_core::assets::Palette pal{};
  for (int i = 0; i < 768; ++i) pal[i] = static_cast<std::uint8_t>(i);
  // COLOR_256 with size 0 is measured by reading it.
  auto c = decode_flc(Builder(2, 2, 1).frame({sub(4, color256(pal), 0), filled(3)}).bytes());
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->frames[0].palette, pal);
  EXPECT_EQ(c->frames[0].pixels, Bytes(4, 3));
  // ... and fails when the frame runs out first.
  Bytes cut = color256(pal);
  cut.resize(100);
  EXPECT_EQ(error_of(Builder(2, 2, 1).frame({sub(4, cut, 0)}).bytes()), "bad palette chunk size");
  // BYTE_RUN of size 0: an error unless it is the last declared sub-chunk.
  EXPECT_EQ(error_of(Builder(2, 2, 1).frame({sub(15, byte_run(Bytes(4, 1), 2, 2), 0), filled(2)}).bytes()),
            "bad chunk size");
  auto last = decode_flc(Builder(2, 2, 1).frame({sub(15, byte_run(Bytes(4, 9), 2, 2), 0)}).bytes());
  ASSERT_TRUE(last) << last.error();
  EXPECT_EQ(last->frames[0].pixels, Bytes(4, 9));
  // Fewer declared sub-chunks than present: the rest is ignored; more: the
  // frame ends where no header fits.
  auto fewer = decode_flc(Builder(2, 2, 1).frame({filled(1), filled(2)}, 1).bytes());
  ASSERT_TRUE(fewer);
  EXPECT_EQ(fewer->frames[0].pixels[0], 1);
  auto more = decode_flc(Builder(2, 2, 1).frame({filled(1)}, 9).bytes());
  ASSERT_TRUE(more);
  // Unknown sub-chunk types are skipped.
  auto unknown = decode_flc(Builder(2, 2, 1).frame({sub(18, {1, 2, 3}), filled(5), sub(8, {})}).bytes());
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->frames[0].pixels[0], 5);
}

TEST(FlcReader, Palettes) {
  // COLOR_64: skip 250, 10 colours: entries 250..255 set, the rest dropped.
  Bytes p64 = {1, 0, 250, 10};
  for (int i = 0; i < 10; ++i) p64.insert(p64.end(), {63, 32, static_cast<std::uint8_t>(i)});
  auto r = decode_flc(Builder(1, 1, 1).frame({sub(11, p64)}).bytes());
  ASSERT_TRUE(r) << r.error();
  const auto& pal = r->frames[0].palette;
  EXPECT_EQ(pal[3 * 249], 0);
  EXPECT_EQ(pal[3 * 250], 255);
  EXPECT_EQ(pal[3 * 250 + 1], 130);  // (32 << 2) | (32 >> 4)
  EXPECT_EQ(pal[3 * 255 + 2], 20);   // colour 5: (5 << 2) | (5 >> 4)
  EXPECT_EQ(pal[0], 0);               // nothing wrapped round
  // Two packets: the second's skip counts from where the first ended.
  Bytes two = {2, 0, 1, 1, 9, 9, 9, 2, 1, 7, 7, 7};
  auto t = decode_flc(Builder(1, 1, 1).frame({sub(4, two)}).bytes());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->frames[0].palette[3], 9);
  EXPECT_EQ(t->frames[0].palette[12], 7);
  // A short colour chunk with its size given is truncated.
  EXPECT_EQ(error_of(Builder(1, 1, 1).frame({sub(4, {1, 0, 0, 2, 1, 2, 3})}).bytes()), "truncated chunk in frame 0");
  EXPECT_EQ(error_of(Builder(1, 1, 1).frame({sub(4, {1})}).bytes()), "truncated chunk in frame 0");
}

TEST(FlcReader, FramesCarryOver) {
  // An empty frame chunk repeats the picture; BLACK clears it, palette kept.
  bk_core::assets::Palette pal{};
  pal[5] = 77;
  auto r = decode_flc(
      Builder(2, 2, 3).frame({sub(4, color256(pal)), filled(4)}).frame({}).frame({sub(13, {})}).bytes());
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->frames.size(), 3u);
  EXPECT_EQ(r->frames[1].pixels, r->frames[0].pixels);
  EXPECT_EQ(r->frames[2].pixels, Bytes(4, 0));
  EXPECT_EQ(r->frames[2].palette[5], 77);
  // FLI_COPY replaces the picture when it holds enough bytes.
  auto copy = decode_flc(Builder(2, 2, 2).frame({sub(16, {1, 2, 3, 4, 5})}).frame({sub(16, {9, 9, 9})}).bytes());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->frames[0].pixels, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(copy->frames[1].pixels, (Bytes{1, 2, 3, 4}));
}

TEST(FlcReader, ByteRun) {
  // A replicate run longer than the room stops at the line end; the next
  // line starts with its own count byte.
  const Bytes data = {0, 5, 7, /*line 1*/ 0, 0xFF, 1, 0, 9, 2, 3};
  auto r = decode_flc(Builder(3, 2, 1).frame({sub(15, data)}).bytes());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->frames[0].pixels, (Bytes{7, 7, 7, 1, 3, 3}));
  // A literal run past the line end is consumed whole.
  const Bytes lit = {0, 0xFC, 1, 2, 3, 4, /*line 1*/ 0, 3, 6};
  auto l = decode_flc(Builder(3, 2, 1).frame({sub(15, lit)}).bytes());
  ASSERT_TRUE(l) << l.error();
  EXPECT_EQ(l->frames[0].pixels, (Bytes{1, 2, 3, 6, 6, 6}));
  // Truncated in the third frame chunk.
  Builder t(2, 2, 3);
  t.frame({filled(1)}).frame({filled(2)}).frame({sub(15, {0, 2, 1, 0})});
  EXPECT_EQ(error_of(t.bytes()), "truncated chunk in frame 2");
  // The index counts dropped extra frames too.
  Builder v(2, 2, 2);
  v.views(2, 1, 0, 0);
  v.frame({filled(1)}).frame({filled(2)}).frame({filled(3)}).frame({sub(15, {0})});
  EXPECT_EQ(error_of(v.bytes()), "truncated chunk in frame 3");
}

TEST(FlcReader, DeltaFlc) {
  // 3x4 picture of 1s, then a delta: packet on line 0, skip 1 line
  // (0xFFFF), last-pixel word, packet on line 2, then the end word.
  const Bytes delta = {
      3, 0,                // three lines
      1, 0, 1, 1, 8, 9,    // line 0: skip 1, one word (8, 9)
      0xFF, 0xFF,          // skip one line
      5, 0x80,             // last pixel of line 2 = 5
      1, 0, 0, 0xFF, 4, 6,  // line 2: replicate the word (4, 6) once
      0, 0,                // line 3: no packets
  };
  Builder b(3, 4, 2);
  b.frame({filled(1, 3, 4)}).frame({sub(7, delta)});
  auto r = decode_flc(b.bytes());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->frames[1].pixels, (Bytes{1, 8, 9, 1, 1, 1, 4, 6, 5, 1, 1, 1}));
  // 0x4000 ends the chunk quietly; 0xC000 skips 16384 lines.
  auto end = decode_flc(Builder(3, 4, 1).frame({sub(7, {5, 0, 0x00, 0x40, 0xAA})}).bytes());
  ASSERT_TRUE(end) << end.error();
  auto skip = decode_flc(Builder(3, 4, 1).frame({sub(7, {1, 0, 0x00, 0xC0, 1, 0, 0, 1, 7, 7})}).bytes());
  ASSERT_TRUE(skip) << skip.error();
  EXPECT_EQ(skip->frames[0].pixels, Bytes(12, 0));
  // Words written past the line end are dropped; a missing word is truncation.
  auto wide = decode_flc(Builder(3, 1, 1).frame({sub(7, {1, 0, 1, 0, 2, 2, 1, 2, 3, 4})}).bytes());
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->frames[0].pixels, (Bytes{0, 0, 1}));
  EXPECT_EQ(error_of(Builder(3, 1, 1).frame({sub(7, {1, 0, 1, 0, 0, 2, 1})}).bytes()), "truncated chunk in frame 0");
  EXPECT_EQ(error_of(Builder(3, 1, 1).frame({sub(7, {2, 0, 0, 0})}).bytes()), "truncated chunk in frame 0");
  EXPECT_EQ(error_of(Builder(3, 1, 1).frame({sub(7, {2})}).bytes()), "truncated chunk in frame 0");
}

TEST(FlcReader, DeltaFli) {
  // Start at line 1, two lines: literal then replicate.
  const Bytes delta = {1, 0, 2, 0, /*line 1*/ 1, 1, 2, 8, 9, /*line 2*/ 1, 0, 0xFE, 4};
  auto r = decode_flc(Builder(3, 3, 1).frame({sub(12, delta)}).bytes());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->frames[0].pixels, (Bytes{0, 0, 0, 0, 8, 9, 4, 4, 0}));
  // A first line past the picture changes nothing, whatever follows.
  ASSERT_TRUE(decode_flc(Builder(3, 3, 1).frame({sub(12, {3, 0, 5, 0})}).bytes()));
  // Lines past the bottom are not read.
  ASSERT_TRUE(decode_flc(Builder(3, 3, 1).frame({sub(12, {2, 0, 9, 0, 0})}).bytes()));
  EXPECT_EQ(error_of(Builder(3, 3, 1).frame({sub(12, {0, 0, 2, 0, 0})}).bytes()), "truncated chunk in frame 0");
  EXPECT_EQ(error_of(Builder(3, 3, 1).frame({sub(12, {0, 0, 1, 0, 1, 0, 3, 1})}).bytes()),
            "truncated chunk in frame 0");
  EXPECT_EQ(error_of(Builder(3, 3, 1).frame({sub(12, {0})}).bytes()), "truncated chunk in frame 0");
}

// BLACK within a frame and across frames: the pictures are those of clearing
// every time, while only the last BLACK of a frame clears and a BLACK with
// nothing drawn since the last costs nothing.
TEST(FlcReader, BlackChunks) {
  const Bytes black = sub(13, {});
  const Bytes one_pixel = sub(12, {0, 0, 1, 0, 1, 1, 1, 9});  // line 0: skip 1, literal 9
  struct Case {
    const char* name;
    std::vector<std::vector<Bytes>> frames;
    std::vector<Bytes> want;  // pixels of each frame, or empty for the error below
    const char* error;
  };
  const Case cases[] = {
      {"draw then black", {{filled(3), black}}, {Bytes(4, 0)}, nullptr},
      {"black then draw", {{black, one_pixel}}, {Bytes{0, 9, 0, 0}}, nullptr},
      {"draw, black, draw", {{filled(3), black, one_pixel}}, {Bytes{0, 9, 0, 0}}, nullptr},
      {"black, draw, black", {{black, filled(3), black}}, {Bytes(4, 0)}, nullptr},
      {"copy then black", {{sub(16, {1, 2, 3, 4}), black, black}}, {Bytes(4, 0)}, nullptr},
      {"black in a later frame",
       {{filled(5)}, {black}, {one_pixel}, {black, black}},
       {Bytes(4, 5), Bytes(4, 0), Bytes{0, 9, 0, 0}, Bytes(4, 0)},
       nullptr},
      {"a wiped chunk is still read", {{sub(15, {0, 2, 1, 0}), black}}, {}, "truncated chunk in frame 0"},
      {"palette before black is kept", {{sub(4, {1, 0, 5, 1, 40, 50, 60}), black}}, {Bytes(4, 0)}, nullptr},
  };
  for (const Case& c : cases) {
    Builder b(2, 2, static_cast<std::uint32_t>(c.frames.size()));
    for (const auto& f : c.frames) b.frame(f);
    auto r = decode_flc(b.bytes());
    if (c.error) {
      EXPECT_EQ(r ? "ok" : r.error(), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    ASSERT_EQ(r->frames.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(r->frames[i].pixels, c.want[i]) << c.name << " " << i;
    if (std::string(c.name) == "palette before black is kept") {
      EXPECT_EQ(r->frames[0].palette[15], 40);
    }
  }

  // A 4096 x 4096 animation of BLACK chunks between one-pixel drawings:
  // once a full clear per chunk (seconds for a few hundred kilobytes). A
  // clear per chunk would take minutes (16,000 clears of 16 MB); the bound
  // leaves room for a sanitised build on a busy machine, which took 2 s.
  const std::uint32_t side = 4096;
  const Bytes dot = sub(12, {0, 0, 1, 0, 1, 0, 1, 9});
  std::vector<Bytes> many;
  for (int i = 0; i < 8000; ++i) many.push_back(i % 2 ? black : dot);
  Builder big(side, side, 2);
  big.frame(many).frame(many);
  const auto start = std::chrono::steady_clock::now();
  auto r = decode_flc(big.bytes());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->frames[1].pixels[0], 0);
  EXPECT_LT(seconds, 10.0);
}

TEST(FlcReader, TooLargeToHold) {
  // 4096 x 4096 frames from 16-byte chunks: refused before they are built.
  Builder b(4096, 4096, 65535);
  for (int i = 0; i < 17; ++i) b.frame({});
  EXPECT_EQ(error_of(b.bytes()), "animation too large");
}

// The frames an animation keeps are held to the budget it is given, before
// any of them is decoded. The readers' side limit (4,096) stands first: a
// header of 16,384 x 16,384 is refused for its size.
TEST(FlcReader, HeldToTheBudget) {
  constexpr std::uint64_t kContainer = std::uint64_t{256} << 20;
  Builder sixteen(4096, 4096, 16);  // 256 MiB of kept frames, the most an animation may keep
  for (int i = 0; i < 16; ++i) sixteen.frame({});
  Builder small(8, 8, 3);
  for (std::uint8_t v : {1, 2, 3}) small.frame({filled(v, 8, 8)});
  const Bytes largest = Builder(16384, 16384, 1).frame({}).bytes();
  struct Case {
    const char* what;
    Bytes file;
    std::uint64_t budget;
    std::string want;
  } cases[] = {
      {"16 frames of 4096 x 4096 in a container", sixteen.bytes(), kContainer, "not enough memory"},
      {"one frame of 4096 x 4096, with the picture it is drawn on", Builder(4096, 4096, 1).frame({}).bytes(),
       std::uint64_t{24} << 20, "not enough memory"},
      {"16384 x 16384", largest, kContainer, "bad dimensions"},
      {"three frames of 8 x 8", small.bytes(), 4 * 64 - 1, "not enough memory"},
      {"three frames of 8 x 8", small.bytes(), std::uint64_t{1} << 20, "ok"},
  };
  for (const Case& c : cases) {
    auto r = decode_flc(c.file, c.budget);
    EXPECT_EQ(r ? "ok" : r.error(), c.want) << c.what << " within " << c.budget;
  }
}

}  // namespace
