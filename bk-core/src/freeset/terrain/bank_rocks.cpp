// The bank-rock sheet: 196 piles of shaded rocks over an earthy body, seven
// heights by seven widths in a block per course theme, grass tufts on top
// except in the desert; keyed on magenta.
#include <cmath>

#include "codecs/png.h"
#include "freeset/base/paint.h"
#include "freeset/terrain/noise.h"
#include "freeset/terrain/palette.h"
#include "freeset/terrain/terrain.h"

namespace bk_core::freeset::tex {
namespace {

// Column col spans X0[col] to X0[col + 1] less a one-pixel gap (col 0 is 19 - 1 - 1 = 17 wide),
// and X1 holds each column's summit x.
constexpr int X0[8] = {1, 19, 44, 82, 113, 142, 161, 174};
constexpr int X1[7] = {6, 32, 63, 97, 129, 155, 167};

struct Pile {
  // ybot lies 40 rows below y0 while the box is 46 tall, so the pile's bottom is cut by the base
  // line and not by the box.
  int x0, cw, x1, xs, y0, ybot;
  int Hh, L, Lm;
  std::uint32_t id;
  Colour rock, tuft;

  // The rectangle's signed distance, as the canvas's rectangle has it.
  float box(float px, float py) const {
    const float hw = static_cast<float>(cw) / 2.0f, hh = 46.0f / 2.0f;
    const float qx = std::fabs(px - (static_cast<float>(x0) + hw)) + (0.0f - hw);
    const float qy = std::fabs(py - (static_cast<float>(y0) + hh)) + (0.0f - hh);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::min(std::max(qx, qy), 0.0f) + std::sqrt(ox * ox + oy * oy) - 0.0f;
  }

  // Body top at x, in rows, so smaller is higher: ybot - Hh at the summit xs, then a parabola down
  // to ybot - 0.45 Hh at either side, with d scaled by that side's width (at least 3), roughened
  // by noise along x. Hh 9 gives ybot - 4.05 at the sides.
  float ytop(float x) const {
    const float sel = static_cast<float>(x < static_cast<float>(xs) ? xs - x0 : x1 - xs);
    const float d = std::min(std::fabs(x - static_cast<float>(xs)) / std::max(sel, 3.0f), 1.0f);
    const float f = perlin(4, 4, id, 4.0f * x, 7.0f) + 0.5f * perlin(8, 8, id + 7919u, 4.0f * x, 7.0f);
    return (static_cast<float>(ybot) - static_cast<float>(Hh) * (1.0f - 0.55f * (d * d))) - 2.0f * (f / 1.5f);
  }

  // Every pixel of the cell box grown by one, clipped to the canvas.
  template <typename F>
  void each(const paint::Canvas& c, F&& f) const {
    paint::Canvas::Span s;
    if (!c.scan(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + cw),
                static_cast<float>(y0 + 46), s))
      return;
    for (std::size_t i = s.i0; i <= s.i1; ++i)
      for (std::size_t j = s.j0; j <= s.j1; ++j) f(i * c.w + j, static_cast<float>(j) + 0.5f, static_cast<float>(i) + 0.5f);
  }
};

// Passes A (back) and C (front) of one pile's rocks.
void rocks(paint::Canvas& c, const Pile& p, float shrink, float extra) {
  // Layers run bottom-up: the rock size s falls 5.5, 5, 4.5 to a floor of 2.5, and each layer
  // spreads at least one rock evenly over the inner width cw - 2.
  for (int j = 0; j < p.L; ++j) {
    const float jf = static_cast<float>(j);
    const float s = std::max(5.5f - 0.5f * jf, 2.5f);
    const int n = util::sat<std::int32_t>(std::max(static_cast<float>(p.cw - 2) / (1.4f * s), 1.0f));
    // The centre line rises by j / Lm of the height left above a rock, times 1.1: Hh 9, j 1, s 5
    // and Lm 2 give ybot - 4 - 0.55.
    const float yc = (static_cast<float>(p.ybot) - 0.8f * s) +
                     std::max(static_cast<float>(p.Hh) - 1.6f * s, 0.0f) * jf / static_cast<float>(p.Lm) * (-1.1f);
    const auto uj = static_cast<std::uint32_t>(j);
    for (int k = 0; k < n; ++k) {
      const auto uk = static_cast<std::uint32_t>(k);
      // The jitter, width and tone hash only k, j and id, so the front pass redraws the very rocks
      // of the back pass.
      const float jx = hash_unit(lattice_hash(uk, uj, p.id));
      const float rx = (jx - 0.5f) * s * 0.6f +
                       ((static_cast<float>(k) + 0.5f) / static_cast<float>(n) * static_cast<float>(p.cw - 2) +
                        static_cast<float>(p.x0 + 1));
      // A rock whose top would stand above the body at its centre x is dropped.
      if (p.ytop(rx) > yc - 0.6f * s) continue;
      const float a = hash_unit(lattice_hash(uk, uj + 9u, p.id));
      const float b = hash_unit(lattice_hash(uk, uj + 17u, p.id));
      const float ax = (0.9f + 0.3f * a) * s - shrink, ay = 0.8f * s - shrink;
      const float tone = (b - 0.5f) * 0.12f;
      p.each(c, [&](std::size_t idx, float px, float py) {
        const float dx = (px - rx) / ax, dy = (py - yc) / ay;
        const float m = std::min(ax, ay);
        const float e = std::fmaf(std::sqrt(dx * dx + dy * dy), m, -m);
        // The max clips each rock to its cell box and to the base line, and coverage ramps over
        // one pixel.
        const float dist = std::max(std::max(e, p.box(px, py)), py - static_cast<float>(p.ybot));
        const float cov = clamp01(0.5f - dist);
        if (!(cov > 0.0f)) return;
        const float g = texel_hash(px, py, p.id);
        const float v = (g - 0.5f) * 0.08f + (((-0.6f * dx - 0.7f * dy) * 0.22f + tone) + extra);
        c.blend(idx, shade(p.rock, v), cov);
      });
    }
  }
}

// Fills from ytop down to ybot inside the box with the stone darkened by 0.28 and mottled, plus
// dark veins (-0.15) where a second noise is within 0.06 of zero.
void body(paint::Canvas& c, const Pile& p) {
  const std::uint32_t a = p.id ^ 3u, b = p.id ^ 5u;
  p.each(c, [&](std::size_t idx, float px, float py) {
    const float dist = std::max(std::max(p.ytop(px) - py, py - static_cast<float>(p.ybot)), p.box(px, py));
    const float cov = clamp01(0.5f - dist);
    if (!(cov > 0.0f)) return;
    const float nA = (perlin(4, 4, a, 2.0f * px, 2.0f * py) + 0.5f * perlin(8, 8, a + 7919u, 2.0f * px, 2.0f * py)) / 1.5f;
    const float nB = (perlin(4, 4, b, 3.0f * px, 3.0f * py) + 0.5f * perlin(8, 8, b + 7919u, 3.0f * px, 3.0f * py)) / 1.5f;
    const float v = (nA * 0.1f - 0.28f) + (std::fabs(nB) < 0.06f ? -0.15f : -0.0f);
    c.blend(idx, shade(p.rock, v), cov);
  });
}

// A per-column hash keeps 55% of the columns and picks a height of 1 to 3 and a tone of -0.1 to
// 0.05, and each tuft hangs from the body top.
void tufts(paint::Canvas& c, const Pile& p) {
  for (int X = p.x0; X < p.x1; ++X) {
    const auto ux = static_cast<std::uint32_t>(X);
    if (!(hash_unit(lattice_hash(ux, 3, p.id)) < 0.55f)) continue;
    const float th = 2.0f * hash_unit(lattice_hash(ux, 4, p.id)) + 1.0f;
    const float v = hash_unit(lattice_hash(ux, 5, p.id)) * 0.15f - 0.1f;
    const float xf = static_cast<float>(X);
    c.rect(xf, p.ytop(xf + 0.5f) - 0.5f, 1.0f, th, shade(p.tuft, v));
  }
}

}  // namespace

std::optional<Bytes> bank_rocks(std::string_view lname, std::uint32_t w, std::uint32_t h) {
  if (lname != "cliffs01.pcx") return std::nullopt;
  auto c = paint::Canvas::make(w, h);
  // Four themes of 56 slots; slots 49..55 of each are skipped, which leaves 7 by 7 piles per
  // theme.
  for (std::uint32_t av = 0; av < 224; ++av) {
    const std::uint32_t t = av / 56, cell = av % 56;
    if (cell >= 49) continue;
    const NoiseScope scope;
    const int r = static_cast<int>(cell / 7), col = static_cast<int>(cell % 7);
    const ThemePalette pal = theme(t);
    Pile p;
    // Rows pair into bands 179 apart: r 0 starts at 538 + X0, r 1-2 at 359, r 3-4 at 180 and r 5-6
    // at 1. Even rows sit at y 13 and odd rows at 262, and each theme is 60 rows lower.
    p.x0 = X0[col] + 538 - 179 * ((r + 1) / 2);
    p.cw = X0[col + 1] - X0[col] - 1;
    p.x1 = p.x0 + p.cw;
    p.xs = p.x0 + (X1[col] - X0[col]);
    p.y0 = 60 * static_cast<int>(t) + (r % 2 == 0 ? 13 : 262);
    p.ybot = p.y0 + 40;
    // Hh runs 9, 14, 19, 24, 29, 34, 34 over the rows, and L gives 2, 3, 3, 4, 5, 5, 5 layers.
    p.Hh = std::min(5 * r + 9, 34);
    p.L = p.Hh / 7 + 1;
    p.Lm = std::max(p.L, 2);
    p.id = cell_id(lattice_hash(av, 0, 0x6b73u));
    p.rock = pal[STONE];
    p.tuft = pal[FOLIAGE];
    // The back rocks come first, then the body over them, then the same rocks 0.7 smaller and
    // without the -0.05 darkening.
    rocks(c, p, 0.0f, -0.05f);
    body(c, p);
    rocks(c, p, 0.7f, 0.0f);
    if (t != 1) tufts(c, p);
  }
  return png::encode_png(c.to_rgba_keyed(Rgb{255, 0, 255}, 0.5f)).as_optional();
}

}  // namespace bk_core::freeset::tex
