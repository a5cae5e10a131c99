/*
 * Checks the sprite generator from a path's drawer choice through to the bytes of the FLC file it
 * writes. Most tests look up a sprite's geometry in the manifest with anim_of, draw it with
 * sprite::flc, and read it back with decode, so a failure can lie in the drawing, the writing or
 * the reading. FlcLayout reads header fields directly, and chunk_sizes walks the frame chunks.
 * FfmpegReadsTheSameFrames runs batches of drawn files through one ffmpeg process each and
 * compares every RGB pixel with the project's reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "codecs/flc.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/sprite/drawers.h"
#include "freeset/sprite/sprite.h"
#include "freeset/base/util.h"
#include "testing/run.h"
#include "testing/sample.h"

using namespace bk_core;
using namespace bk_core::freeset;
using namespace bk_core::freeset::sprite;

namespace {

// Returns the first entry whose lower-cased name equals lname. That entry yields null if it holds
// something other than an Anim, and null also comes back when nothing matches. lname must already
// be lower case, since only the manifest side is lowered.
const Anim* anim_of(std::string_view lname) {
  for (const auto& e : manifest().entries)
    if (util::lower(e.name) == lname) return std::get_if<Anim>(&e.item);
  return nullptr;
}

// A failed decode records a non-fatal failure with the reader's error and returns an empty Flc, so
// the calling test keeps running against zero frames.
bk_core::flc::Flc decode(const Bytes& b) {
  auto r = bk_core::flc::decode_flc(b);
  EXPECT_TRUE(r) << r.error();
  return r ? *r : bk_core::flc::Flc{};
}

// The frame chunks of a file, as their sizes, walking the chunk headers.
std::vector<std::uint32_t> chunk_sizes(const Bytes& b) {
  std::vector<std::uint32_t> out;
  // Frame chunks start straight after the 128-byte FLC file header.
  std::size_t at = 128;
  // Each chunk needs at least its 4-byte size and 2-byte type before it counts.
  while (at + 6 <= b.size()) {
    // Little-endian size; only the top byte is widened first, because shifting a promoted int left
    // by 24 could overflow.
    const std::uint32_t n = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    // A chunk shorter than a 16-byte frame header ends the walk, and a zero size would otherwise
    // never advance at.
    if (n < 16) break;
    out.push_back(n);
    at += n;
  }
  return out;
}

// Little-endian 16-bit field at byte offset at.
std::uint16_t u16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

TEST(SpriteGenerator, Dispatch) {
  struct Case {
    const char* path;
    const char* drawer;
  };
  // The table fixes the precedence of the names. A "shadow" name wins over the animals folder,
  // "_base" wins over a park building, and a name that matches nothing falls back to "building",
  // as "hadow.flc" shows.
  const Case cases[] = {
      {"flics/bldgs/park/cartl1.flc", "building"},
      {"flics/bldgs/park/cartl1_base.flc", "slab"},
      {"flics/homes/cars/anything.flc", "car"},
      {"flics/homes/carsx/cart.flc", "car"},
      {"flics/x/redcar.flc", "car"},
      {"flics/bldgs/tropical/tropdrivingr100l1.flc", "sign"},
      {"flics/bldgs/tropical/tropdrivingrshopl1.flc", "building"},
      {"flics/bldgs/tropical/tropdrivingrfencel1.flc", "wall"},
      {"flics/bldgs/tropical/tropdrivingrflagl1.flc", "flag"},
      {"flics/water/uwdesrocka.flc", "water_piece"},
      {"flics/water/astropsanda.flc", "water_piece"},
      {"flics/water/asdesrocka.flc", "landmark"},
      {"flics/water/deswaterfallshorta.flc", "waterfall"},
      {"flics/water/rippledesa.flc", "water_fx"},
      {"flics/water/wavelinksa.flc", "water_fx"},
      {"flics/scenic/peachtree.flc", "tree"},
      {"flics/scenic/scenicelm.flc", "tree"},
      {"flics/scenic/obelisk.flc", "landmark"},
      {"flics/employee/rangercartmove.flc", "person"},
      {"flics/animals/crane_walk.flc", "animal"},
      {"flics/flowers/grouse.flc", "animal"},
      {"flics/flowers/bed1.flc", "flowers"},
      {"flics/tees/teemarkerred.flc", "flag"},
      {"flics/bridges/rockbridge.flc", "bridge"},
      {"flics/x/stonebridgex.flc", "bridge"},
      {"flics/x/sign_100.flc", "sign"},
      {"flics/x/pro_300.flc", "sign"},
      {"flics/x/x00dr.flc", "sign"},
      {"flics/x/rockwall.flc", "wall"},
      {"flics/x/whatever.flc", "building"},
      {"flics/animals/crane_walkshadow.flc", "shadow"},
      {"shadow.flc", "shadow"},
      {"hadow.flc", "building"},
      // The stem loses every trailing ".flc": the words are looked for in it.
      {"flics/x/plat.flc.flc", "slab"},
      {"flics/x/y.flc/car", "car"},
  };
  for (const auto& c : cases) EXPECT_EQ(drawer_of(c.path), c.drawer) << c.path;
}

TEST(SpriteGenerator, FrameContext) {
  Anim a;
  // Zero views and zero frames both come out as one, and the anchor lands at mid-width, two rows
  // above the bottom (15, 18).
  a.w = 30, a.h = 20, a.views = 0, a.frames = 0;
  Cel cel = cel_for("flics/x/a.flc", a);
  EXPECT_EQ(cel.name, "a");
  EXPECT_EQ(cel.ax, 15.0f);
  EXPECT_EQ(cel.ay, 18.0f);
  EXPECT_EQ(cel.views, 1u);
  EXPECT_EQ(cel.frames, 1u);
  // The seed is taken from the upper-case form of the path, not from the lower-case string given.
  EXPECT_EQ(cel.seed, name_seed("FLICS/X/A.FLC"));
  // One view of one frame.
  auto f = decode(*sprite::flc("flics/x/a.flc", a));
  EXPECT_EQ(f.frames.size(), 1u);
  // A single-view file is written without the view extension.
  EXPECT_FALSE(f.has_views);

  a.views = 8, a.frames = 2, a.cx = 250, a.cy = 200;
  cel = cel_for("flics/x/a.flc", a);
  // The anchor is 240 minus the sprite's cx and cy: 240 − 250 = −10 and 240 − 200 = 40.
  EXPECT_EQ(cel.ax, -10.0f);  // signed: the anchor lies left of the frame
  EXPECT_EQ(cel.ay, 40.0f);
  set_view(cel, 3);
  // The view angle is view × 2π / views; here 3 × 2π / 8.
  EXPECT_EQ(cel.angle, 3.0f * util::kPi / 4.0f);
  EXPECT_NEAR(cel.c, std::cos(0.0f), 1e-6f);  // 135 - 3 * 45 = 0 degrees
  set_view(cel, 1);
  EXPECT_NEAR(cel.c, 0.0f, 1e-6f);  // 90 degrees
  EXPECT_EQ(cel.s, 1.0f);
  a.views = 4;
  cel = cel_for("flics/x/a.flc", a);
  set_view(cel, 3);
  // With 4 views, view 3 gives 3π/2, and the cosine and sine use 135° minus that angle: 135 − 270
  // = −135 degrees.
  EXPECT_EQ(cel.angle, 3.0f * util::kPi / 2.0f);
  EXPECT_NEAR(cel.s, std::sin(-135.0f * util::kDeg), 1e-6f);
}

TEST(SpriteGenerator, ShadowOfAnAnimal) {
  const Anim* a = anim_of("flics/animals/crane_walkshadow.flc");
  ASSERT_TRUE(a);
  const Bytes b = *sprite::flc("flics/animals/crane_walkshadow.flc", *a);
  const auto f = decode(b);
  ASSERT_EQ(f.frames.size(), static_cast<std::size_t>(a->views) * a->frames);
  const auto& pal = f.frames[0].palette;
  // Palette slots 1 to 3 hold the three greens from light to dark, and slot 255 holds the empty
  // colour.
  const std::uint8_t want[4][3] = {{170, 230, 170}, {90, 200, 90}, {0, 160, 0}, {255, 0, 255}};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(pal[3 * (i + 1) + c], want[i][c]);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(pal[765 + c], want[3][c]);
  // The shadow does not move, so every view and frame holds the same picture.
  for (const auto& fr : f.frames) EXPECT_EQ(fr.pixels, f.frames[0].pixels);
  // rx 5, ry 2.2, centre (ax + 1.75, ay + 0.44): 3, 2, 1 from the centre outwards.
  const float cx = static_cast<float>(240 - static_cast<int>(a->cx)) + 1.75f;
  const float cy = static_cast<float>(240 - static_cast<int>(a->cy)) + 0.44f;
  const auto at = [&](int x, int y) { return f.frames[0].pixels[static_cast<std::size_t>(y) * a->w + x]; };
  // The pixel holding the shadow's centre gets the darkest tone.
  const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
  EXPECT_EQ(at(x0, y0), 3);
  EXPECT_EQ(at(x0 + 3, y0), 3);  // d = 0.30
  EXPECT_EQ(at(x0 + 4, y0), 2);  // 0.56
  EXPECT_EQ(at(x0 + 5, y0), 1);  // 0.90
  EXPECT_EQ(at(x0 + 6, y0), 255);
  // Every drawn pixel's centre must fall inside the rx × ry box around the centre, and enough of
  // them must be drawn to show the ellipse is not degenerate.
  int drawn = 0;
  for (std::uint32_t y = 0; y < a->h; ++y)
    for (std::uint32_t x = 0; x < a->w; ++x)
      if (at(x, y) != 255) {
        ++drawn;
        EXPECT_LE(std::fabs(static_cast<float>(x) + 0.5f - cx), 5.0f);
        EXPECT_LE(std::fabs(static_cast<float>(y) + 0.5f - cy), 2.2f);
      }
  EXPECT_GT(drawn, 20);
}

TEST(SpriteGenerator, ShadowsThatStayEmpty) {
  for (const char* p : {"flics/bldgs/park/cartl1_animshadow.flc", "flics/tees/flagpark_openshadow.flc",
                        "flics/bridges/rippleashadow.flc"}) {
    const Anim* a = anim_of(p);
    ASSERT_TRUE(a) << p;
    const auto f = decode(*sprite::flc(p, *a));
    // A views value of zero still counts as one view.
    ASSERT_EQ(f.frames.size(), static_cast<std::size_t>(std::max(a->views, 1u)) * a->frames) << p;
    for (const auto& fr : f.frames)
      for (auto px : fr.pixels) ASSERT_EQ(px, 255) << p;
  }
  // Elsewhere the radii follow the anchor's room: rx = max(0.85 * half, 2), ry = 0.45 rx.
  Anim a;
  a.w = 20, a.h = 10, a.views = 0;
  // A 20×10 frame puts the anchor at (10, 8), so half is 10, rx = 8.5 and ry = 3.825. The centre
  // is offset by 0.35 rx and 0.2 ry.
  const auto f = decode(*sprite::flc("flics/x/hutshadow.flc", a));
  const auto& px = f.frames[0].pixels;  // centre (10 + 2.975, 8 + 0.765)
  // Pixel 12's centre, 12.5, is 0.475 from the centre, which gives the darkest tone.
  EXPECT_EQ(px[8 * 20 + 12], 3);
  // Pixel 4.5 lies 8.475 from the centre, just inside rx = 8.5, so it gets the lightest tone;
  // pixel 3.5, at 9.475, falls outside.
  EXPECT_EQ(px[8 * 20 + 4], 1);
  EXPECT_EQ(px[8 * 20 + 3], 255);
  // Row 4.5 is 4.265 above the centre, beyond ry = 3.825.
  EXPECT_EQ(px[4 * 20 + 12], 255);
}

// The header's view extension and the frame chunks of a drawn file.
TEST(SpriteGenerator, FlcLayout) {
  for (const char* p : {"flics/male/malepls_normalwalk.flc", "flics/animals/crane_walkshadow.flc"}) {
    const Anim* a = anim_of(p);
    ASSERT_TRUE(a) << p;
    const Bytes b = *sprite::flc(p, *a);
    // Offsets 6, 8 and 10 are the FLC header's frame count, width and height; the frame count is
    // views × frames.
    EXPECT_EQ(u16(b, 6), a->views * a->frames);
    EXPECT_EQ(u16(b, 8), a->w);
    EXPECT_EQ(u16(b, 10), a->h);
    // Offsets 96 to 108 carry the view extension: views, frames per view, anchor, a fixed 480 and
    // the frame time.
    EXPECT_EQ(u16(b, 96), a->views);
    EXPECT_EQ(u16(b, 98), a->frames);
    EXPECT_EQ(u16(b, 100), a->cx);
    EXPECT_EQ(u16(b, 102), a->cy);
    EXPECT_EQ(u16(b, 104), 480);
    EXPECT_EQ(u16(b, 108), a->ms);
    // Each view writes one more chunk than it has drawn frames. The reader does not return that
    // chunk as a frame, which same_in_ffmpeg allows for.
    EXPECT_EQ(chunk_sizes(b).size(), static_cast<std::size_t>(a->views) * (a->frames + 1)) << p;
    const auto f = decode(b);
    EXPECT_EQ(f.views, a->views);
    EXPECT_EQ(f.frames_per_view, a->frames);
    EXPECT_EQ(f.anchor, (std::array<std::uint32_t, 2>{a->cx, a->cy}));
  }
}

// Degenerate geometry: empty frames, anchors far outside; nothing fails.
TEST(SpriteGenerator, OddGeometry) {
  const char* paths[] = {"flics/male/malepss_walk.flc", "flics/female/traygirl_sit.flc", "flics/x/hutshadow.flc",
                         "flics/employee/gkcartmove.flc", "flics/celebs/x_swing.flc"};
  struct Geo {
    std::uint32_t w, h, views, frames, cx, cy;
  };
  // The geometries cover zero width, zero height, zero views, anchors near the top of 32 bits, and
  // an anchor far outside a 3×3 frame. The only requirement is that a file with at least a full
  // header comes back.
  const Geo geos[] = {{0, 10, 8, 2, 220, 200}, {10, 0, 8, 2, 220, 200}, {0, 0, 0, 1, 0, 0},
                      {16, 16, 4, 3, 0, 0},    {16, 16, 4, 3, 4000000000u, 4000000000u}, {3, 3, 1, 1, 239, 239}};
  for (const char* p : paths)
    for (const auto& g : geos) {
      Anim a;
      a.w = g.w, a.h = g.h, a.views = g.views, a.frames = g.frames, a.cx = g.cx, a.cy = g.cy;
      auto b = sprite::flc(p, a);
      ASSERT_TRUE(b) << p;
      EXPECT_GE(b->size(), 128u);
    }
}

namespace {

// Decodes drawn files with ffmpeg's FLIC decoder (one process for the
// batch) and with the project's reader, and compares every pixel of every
// frame the reader keeps. ffmpeg puts the last pixel of an odd-width line
// delta at the end of its padded row, so that column is left to the
// project's reader.
void same_in_ffmpeg(const std::vector<std::pair<std::string, Anim>>& batch) {
  bktool::testing::TempDir dir;
  // One thread each: many small inputs, and a shared machine.
  std::string cmd = "ffmpeg -nostdin -v error -y -filter_threads 1";
  std::vector<Bytes> files;
  for (std::size_t k = 0; k < batch.size(); ++k) {
    files.push_back(*sprite::flc(batch[k].first, batch[k].second));
    const std::string in = dir / (std::to_string(k) + ".flc");
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(files.back().data()),
                                              static_cast<std::streamsize>(files.back().size()));
    cmd += " -threads 1 -i '" + in + "'";
  }
  // Each input k goes to its own raw rgb24 file. Passthrough writes each decoded frame exactly
  // once, neither dropped nor duplicated by a frame rate.
  for (std::size_t k = 0; k < batch.size(); ++k)
    cmd += " -map " + std::to_string(k) + " -fps_mode passthrough -threads 1 -f rawvideo -pix_fmt rgb24 '" +
           (dir / (std::to_string(k) + ".rgb")) + "'";
  // A non-zero exit fails the whole batch, and no comparison is attempted.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "ffmpeg";
  for (std::size_t k = 0; k < batch.size(); ++k) {
    const std::string& lname = batch[k].first;
    const Anim& a = batch[k].second;
    const std::string got = bktool::testing::slurp(dir / (std::to_string(k) + ".rgb"));
    const auto f = decode(files[k]);
    const std::size_t w = a.w, h = a.h, frame_bytes = 3 * w * h;
    // With views, ffmpeg yields frames + 1 pictures per view, one more than the reader keeps.
    const std::size_t per_view = a.views ? a.frames + 1 : a.frames;
    const std::size_t views = std::max(a.views, 1u);
    ASSERT_EQ(got.size(), frame_bytes * views * per_view) << lname;
    ASSERT_EQ(f.frames.size(), views * a.frames) << lname;
    // An odd width drops its last column from both sides; a width of 1 leaves nothing to compare.
    const std::size_t cols = w % 2 ? w - 1 : w;
    for (std::size_t i = 0; i < f.frames.size(); ++i) {
      // Maps reader frame i to ffmpeg picture j, skipping each view's extra picture. With 5
      // frames, i = 7 is view 1, frame 2, so j = 6 + 2 = 8.
      const std::size_t j = (i / a.frames) * per_view + i % a.frames;
      const auto& fr = f.frames[i];
      // Both pictures as RGB rows without an odd width's last column.
      std::string want, seen;
      want.reserve(3 * cols * h);
      seen.reserve(3 * cols * h);
      for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < cols; ++x) {
          const std::size_t p = fr.pixels[y * w + x];
          want.append(reinterpret_cast<const char*>(&fr.palette[3 * p]), 3);
        }
        // ffmpeg rows keep the full width, 3 × w bytes, but only 3 × cols bytes are taken from
        // each.
        seen.append(got, j * frame_bytes + 3 * y * w, 3 * cols);
      }
      if (want != seen) {
        // The first differing byte divided by 3 gives the pixel index in a cols-wide picture,
        // which is then reported as column and row.
        const auto at = static_cast<std::size_t>(std::mismatch(want.begin(), want.end(), seen.begin()).first -
                                                 want.begin()) / 3;
        FAIL() << lname << " frame " << i << " differs at " << at % cols << "," << at / cols;
      }
    }
  }
}

// Every sprite of the manifest in a Release build, every 37th in the
// sanitised build.
void ffmpeg_agrees() {
  std::vector<std::pair<std::string, Anim>> batch;
  std::size_t n = 0;
  for (const auto& e : manifest().entries) {
    const auto* a = std::get_if<Anim>(&e.item);
    // n counts only Anim entries, because the null check short-circuits before the increment.
    if (!a || !bktool::testing::sampled(n++, 37)) continue;
    batch.emplace_back(util::lower(e.name), *a);
    // Batches of 100 keep each ffmpeg command bounded.
    if (batch.size() == 100) {
      same_in_ffmpeg(batch);
      batch.clear();
      // An ASSERT inside same_in_ffmpeg only leaves that call, so a fatal failure is checked here
      // to stop further batches.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  if (!batch.empty()) same_in_ffmpeg(batch);
}

}  // namespace

// The manifest's sprites, and hand-made geometry with odd sizes.
TEST(SpriteGenerator, FfmpegReadsTheSameFrames) {
  ffmpeg_agrees();
  struct Case {
    const char* path;
    std::uint32_t w, h, views, frames, cx, cy;
  };
  // The hand-made cases cover odd widths (33, 61, 21), a one-pixel width where every column is
  // left to the reader, and zero views.
  const Case cases[] = {
      {"flics/male/malefat_normalwalk.flc", 33, 47, 8, 5, 224, 196},
      {"flics/employee/gkcartmove.flc", 61, 55, 4, 3, 210, 190},
      {"flics/x/hutshadow.flc", 21, 9, 0, 1, 0, 0},
      {"flics/celebs/comic_swing.flc", 1, 40, 2, 4, 220, 200},
  };
  std::vector<std::pair<std::string, Anim>> batch;
  for (const auto& c : cases) {
    Anim a;
    a.w = c.w, a.h = c.h, a.views = c.views, a.frames = c.frames, a.cx = c.cx, a.cy = c.cy, a.ms = 70;
    batch.emplace_back(c.path, a);
  }
  same_in_ffmpeg(batch);
}
