/*
 * Turns a terrain kind into one texel of colour and relief height, and gives how strongly that
 * kind's relief is lit. kind_texel switches on the kind, either directly or through one helper per
 * kind. The helpers layer the builders from materials.h (turf, grass, ground, sand, plants,
 * stones) with perlin, fbm and cellular noise over theme palette colours. L, n and s vary tone,
 * density and pattern between tiles of one kind. light_strength supplies the factor that the
 * caller passes to light for the same kind.
 */
#include "freeset/terrain/recipes.h"

#include <cmath>

namespace bk_core::freeset::tex {
namespace {


Colour rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

// The letter's signed step from C, the middle of the five letters.
float from_c(std::uint32_t L) { return static_cast<float>(static_cast<std::int64_t>(L) - 2); }

// The green darkens by 2% per letter step, from 0.98 at L = 0 to 0.90 at L = 4. Shading adds three
// terms: a slow undulation fc, a break slope, and two diagonal wave sets. Both wave sets complete
// two whole cycles across 64 texels, so they tile.
Texel tricky_green(const ThemePalette& p, std::uint32_t L, std::uint32_t s, float X, float Y) {
  const Texel t = turf(mul(p[GREEN], 1.0f - 0.02f * static_cast<float>(L + 1)), 0, s, X, Y, 0.0f);
  const std::uint32_t fs = s ^ 0x7c1u;
  // A two-octave sum at periods 3 and 6, normalised by 1.5.
  auto f = [&](float u, float v) { return (perlin(3, 3, fs, u, v) + 0.5f * perlin(6, 6, fs + 7919u, u, v)) / 1.5f; };
  const float fa = f(X + 3.0f, Y + 3.0f), fb = f(X - 3.0f, Y - 3.0f), fc = f(X, Y);
  // Noise sampled three texels down-right is compared with noise three texels up-left. The
  // difference, times 2.2 and clamped to ±1, shades by up to ±0.11.
  const float slope = std::min(std::max((fa - fb) * 2.2f, -1.0f), 1.0f) * 0.11f;
  const float wa = smoothstep(-0.3f, 0.3f, std::sin((X + Y) / 64.0f * 4.0f * util::kPi));
  const float wb = smoothstep(-0.3f, 0.3f, std::sin((X - Y) / 64.0f * 4.0f * util::kPi));
  // smoothstep squares each sine into bands, so wa + wb - 1 stays within -1..1 and the waves shade
  // by at most ±0.03.
  const float waves = (wa + wb - 1.0f) * 0.03f;
  return Texel::of(shade(t.colour(), 0.03f * fc + slope + waves), 0.35f + 0.3f * t.h + 0.1f * fc);
}

// Two plant layers go over dark grass. The streak noise uses 32 by 8 cells, which are 2 texels
// wide and 8 tall, so the variation runs in vertical streaks.
Texel deep_rough(const ThemePalette& p, std::uint32_t s, float X, float Y) {
  const Texel g = grass(mul(p[DEEP_ROUGH], 0.94f), s, X, Y, 0.6f);
  const Texel q1 = plants(g, shade(p[DEEP_ROUGH], 0.05f), 4, 60, s ^ 0x1du, X, Y, 0.36f);
  const Texel q2 = plants(q1, mix4(p[DEEP_ROUGH], rgb(196.0f, 178.0f, 96.0f), 0.3f), 8, 22, s ^ 0x2du, X, Y, 0.3f);
  const float w = 0.6f * perlin(32, 8, s ^ 0xfeu, X, Y) + 0.4f * perlin(64, 16, s ^ 0xcdu, X, Y);
  return Texel::of(shade(q2.colour(), 0.07f * w), 0.6f * q2.h + 0.05f * w);
}

// The streaks here use cells 4 by 16 texels. Height rises by up to 0.3 as w goes from 0.1 to 0.6.
Texel grass_bunker(const ThemePalette& p, std::uint32_t s, float X, float Y) {
  const Texel g = grass(mix4(p[DEEP_ROUGH], rgb(184.0f, 170.0f, 84.0f), 0.45f), s, X, Y, 0.8f);
  const float w = 0.6f * perlin(16, 4, s ^ 0xfeu, X, Y) + 0.4f * perlin(32, 8, s ^ 0xcdu, X, Y);
  return Texel::of(shade(g.colour(), 0.08f * w), g.h + 0.3f * smoothstep(0.1f, 0.6f, w));
}

// Cracks follow the zero crossings of two fbm fields: ca is 1 at 0 and 0 once |fa| reaches 0.05.
// The coarse crack weight grows by 0.1 per letter. crack can reach 1.5 at L = 4, which lowers the
// height by up to 0.75, while the colour mix is capped at 0.85.
Texel cracked(const ThemePalette& p, std::uint32_t L, std::uint32_t s, float X, float Y) {
  const Texel g = ground(mul(p[EARTH], 0.96f), s, X, Y);
  const float fa = fbm4(2, s ^ 0x5au, X, Y);
  const float fb = fbm3(4, s ^ 0x77u, X, Y);
  const float ca = smoothstep(0.05f, 0.0f, std::fabs(fa));
  const float cb = smoothstep(0.035f, 0.0f, std::fabs(fb));
  const float crack = (0.6f + 0.1f * static_cast<float>(L)) * ca + 0.5f * cb;
  const float k = clamp01(0.85f * std::min(crack, 1.0f));
  return Texel::of(mix4(g.colour(), mix4(p[EARTH], rgb(90.0f, 50.0f, 30.0f), 0.7f), k), g.h - 0.5f * crack);
}

// The ground tone shifts by 0.02 per letter step from C, a range of -0.04..+0.04. The plant count
// comes from T9 by letter; example: L = 1 gives 18 plants, then a finer layer of 9.
Texel desert_rough(const ThemePalette& p, std::uint32_t L, std::uint32_t s, float X, float Y) {
  static constexpr std::uint32_t T9[5] = {10, 18, 26, 6, 32};
  const Texel g = ground(shade(p[EARTH], 0.02f * from_c(L)), s, X, Y);
  const std::uint32_t pc = T9[L % 5];
  const Texel q = plants(g, p[FOLIAGE], 8, pc, s ^ 0x31u, X, Y, 0.32f);
  return plants(q, mul(p[FOLIAGE], 0.85f), 16, pc / 2, s ^ 0x47u, X, Y, 0.28f);
}

// The plant count is 50 + 6L. On links the foliage mixes toward rough instead of toward a fixed
// olive.
Texel brush(const ThemePalette& p, std::uint32_t L, std::uint32_t s, float X, float Y) {
  const Texel g = grass(p[ROUGH], s, X, Y, 0.5f);
  const Colour c = mix4(p[FOLIAGE], p.links ? p[ROUGH] : rgb(150.0f, 140.0f, 60.0f), 0.35f);
  return plants(g, c, 8, 50 + 6 * L, s ^ 0x5u, X, Y, 0.36f);
}

Texel zen_sand(const ThemePalette& p, std::uint32_t s, float X, float Y) {
  const Texel t = sand(shade(p[SAND], 0.04f), s, X, Y);
  // Rake lines repeat every 4 texels in Y, which is 16 cycles per tile. The 0.8 * fbm2 term bends
  // them.
  const float w = std::sin(2.0f * util::kPi * (Y / 4.0f + 0.8f * fbm2(2, s, X, Y)));
  return Texel::of(shade(t.colour(), 0.06f * w), t.h + 0.12f * w);
}

// m marks open water where fbm3 rises from 0.12 to 0.2. Two wave sets with whole cycle counts per
// tile, (3, 5) and (-4, 6), are warped by r; only crests above 0.86 brighten. Reeds grow where e
// is 0.5..0.8 and only outside the water. Height falls to the reed term alone in open water.
Texel marsh(const ThemePalette& p, std::uint32_t s, float X, float Y) {
  const Texel g = grass(mix4(p[DEEP_ROUGH], p[EARTH], 0.35f), s, X, Y, 0.8f);
  const float m = smoothstep(0.12f, 0.2f, fbm3(4, s ^ 0x8u, X, Y));
  const float r = fbm2(4, s ^ 0x3u, X, Y);
  const float w1 = std::sin(2.0f * util::kPi * (3.0f * X + 5.0f * Y) / 64.0f + 2.5f * r);
  const float w2 = std::sin(2.0f * util::kPi * (6.0f * Y - 4.0f * X) / 64.0f + 2.5f * r + 1.7f);
  const float waves = 0.7f * smoothstep(0.86f, 1.0f, w1) + 0.5f * smoothstep(0.86f, 1.0f, w2);
  const float v = 0.6f * waves * (0.18f + 0.2f * smoothstep(0.55f, 0.9f, fbm2(8, s ^ 0x55u, X, Y))) +
                  0.07f * fbm3(2, s ^ 0x4u, X, Y);
  const Colour wc = shade(mix4(p[DEEP_WATER], p[DEEP_ROUGH], 0.35f), v);
  const float e = 0.6f * perlin(32, 8, s ^ 0x77u, X, Y) + 0.4f * perlin(64, 16, s ^ 0x44u, X, Y);
  const float reed = smoothstep(0.5f, 0.8f, e) * (1.0f - m);
  const Colour c = mix4(mix4(g.colour(), wc, m), shade(p[FOLIAGE], 0.1f), clamp01(0.6f * reed));
  return Texel::of(c, (1.0f - m) * g.h + 0.3f * reed);
}

// Two stone layers go over grass. T18 gives the count by letter, and the finer layer takes half of
// it plus 4; example: L = 2 gives 22, then 15.
Texel rock(const ThemePalette& p, std::uint32_t L, std::uint32_t s, float X, float Y) {
  static constexpr std::uint32_t T18[5] = {16, 8, 22, 12, 30};
  const Texel g = grass(p[ROUGH], s, X, Y, 0.4f);
  const std::uint32_t pc = T18[L % 5];
  const Texel q = stones(g, p[STONE], 4, pc, s ^ 0x3u, X, Y, 0.36f);
  return stones(q, p[STONE], 8, pc / 2 + 4, s ^ 0x17u, X, Y, 0.3f);
}

// A forest floor. Leaf litter covers where fbm3 rises from 0 to 0.3, at strength 0.8, or 0.35 on
// desert themes. Each of the 32 by 32 cells forms a small heap. The cell id picks one of three
// blends toward orange (k = 0, 0.25 or 0.5) and one of five tones (-0.1..+0.1). Undergrowth
// follows, 34 plants or 12 on desert, then half as many.
Texel woods(const ThemePalette& p, std::uint32_t s, float X, float Y) {
  const Colour dead = mix4(p[EARTH], rgb(156.0f, 104.0f, 54.0f), 0.45f);
  const Texel t = p.desert ? ground(mix4(p[EARTH], rgb(150.0f, 110.0f, 70.0f), 0.25f), s, X, Y)
                           : grass(mul(mix4(p[DEEP_ROUGH], p[EARTH], 0.22f), 0.9f), s, X, Y, 0.8f);
  const float sm = smoothstep(0.0f, 0.3f, fbm3(4, s ^ 0x45u, X, Y));
  const float a = clamp01((p.desert ? 0.35f : 0.8f) * sm);
  const CellNoise c = cells(32, s ^ 0x5cu, X, Y);
  const float c1 = smoothstep(0.5f, 0.3f, c.f1);
  const float k = 0.25f * static_cast<float>((c.id >> 3) % 3u);
  const Colour heap = shade(mix4(dead, rgb(176.0f, 120.0f, 44.0f), k), 0.05f * static_cast<float>(c.id % 5u) - 0.1f);
  const Colour litter = mix4(mul(dead, 0.88f), heap, c1);
  Colour col = mix4(t.colour(), litter, a);
  const float g2 = fbm2(2, s ^ 0x93u, X, Y);
  // g2 lightens by up to 0.07 where it is well above 0 and darkens by up to 0.08 where it is well
  // below 0.
  col = shade(col, 0.07f * smoothstep(0.05f, 0.4f, g2) - 0.08f * smoothstep(-0.05f, -0.4f, g2));
  const Texel floor = Texel::of(col, t.h + 0.15f * sm * c1);
  const Colour u = p.desert ? mix4(p[FOLIAGE], p[EARTH], 0.2f) : shade(p[DEEP_ROUGH], 0.08f);
  const std::uint32_t pc = p.desert ? 12 : 34;
  const Texel q = plants(floor, u, 8, pc, s ^ 0x81u, X, Y, 0.3f);
  return plants(q, mul(u, 0.88f), 16, pc / 2, s ^ 0x8fu, X, Y, 0.26f);
}

// The crevice follows the zero crossing of fbm4, darkened by up to 0.35 and lowered by 0.4. The
// rock bands repeat every 12 texels in Y, bent by fbm2.
Texel ravine(const ThemePalette& p, std::uint32_t s, float X, float Y) {
  const Texel g = ground(mul(p[EARTH], 0.8f), s, X, Y);
  const float c = smoothstep(0.08f, 0.0f, std::fabs(fbm4(2, s ^ 0x5au, X, Y)));
  const float bands = std::sin(util::kPi * (Y / 6.0f + 2.0f * fbm2(4, s, X, Y)));
  return Texel::of(shade(g.colour(), 0.08f * bands - 0.35f * c), g.h - 0.4f * c);
}

// cells(4) places 4 by 4 beds per tile. Each bed is a blob of radius r from 0.42 to 0.51 cells,
// set by id % 7, with a noisy edge. Texels outside every blob return the bare soil.
Texel flower_bed(const ThemePalette& p, std::uint32_t s, float X, float Y) {
  const Texel soil = ground(mix4(p[EARTH], rgb(84.0f, 58.0f, 40.0f), 0.55f), s, X, Y);
  const CellNoise c = cells(4, s ^ 0x9u, X, Y);
  const float r = 0.42f + 0.015f * static_cast<float>(c.id % 7u);
  const float m = smoothstep(r + 0.05f, r - 0.03f, c.f1 + 0.1f * fbm2(16, s ^ 0x6du, X, Y));
  if (m <= 0.0f) return soil;
  const float lx = 1.7f * X, ly = 1.7f * Y;
  const float e = 0.6f * perlin(32, 8, s ^ 0x12u, lx, ly) + 0.4f * perlin(64, 16, s ^ 0x21u, lx, ly);
  const Colour leaf = shade(mix4(p[ROUGH], p[DEEP_ROUGH], 0.4f), 0.12f * e - 0.05f);
  const CellNoise b = cells(16, s ^ 0x3u, X, Y);
  // A bloom needs the texel within 0.55r of the bed centre and near a small-cell point. Every
  // small cell whose id is a multiple of 5 has no bloom.
  float bloom = smoothstep(r, 0.55f * r, c.f1) * smoothstep(0.5f, 0.26f, b.f1);
  if (b.id % 5u == 0u) bloom = 0.0f;
  // c.id % 3 picks one of FLOWER1..FLOWER3 for the whole bed, dimmed toward the edge of each small
  // cell.
  const Colour fl = shade(p[FLOWER1 + c.id % 3u], 0.1f - 0.5f * b.f1);
  const Colour plant = mix4(leaf, fl, clamp01(bloom));
  const Colour col = mix4(soil.colour(), plant, std::min(1.0f, m));
  const float q = c.f1 / r;
  // A dome of height 0.5 + 0.4 * sqrt(1 - q²) over the bed, raised by blooms. It is never below
  // the soil height.
  const float cand = 0.5f + 0.4f * std::sqrt(std::max(0.0f, 1.0f - q * q)) + 0.2f * bloom;
  return Texel::of(col, cand > soil.h ? cand : soil.h);
}

}  // namespace

// Kinds without a case, including the three water kinds, take the rough recipe. Only some kinds
// use L or n.
Texel kind_texel(std::uint8_t kind, const ThemePalette& p, std::uint32_t L, std::uint32_t n, std::uint32_t s, float X,
                 float Y) {
  switch (kind) {
    case K_FAIRWAY:
      // The fairway brightens by 0.012 per letter.
      return turf(shade(p[FAIRWAY], 0.012f * static_cast<float>(L)), 4, s, X, Y, 0.09f);
    case K_FIRM_FAIRWAY:
      // The sand share is 0.22 + 0.03L, capped at 1.
      return turf(mix4(p[FAIRWAY], p[SAND], std::min(1.0f, 0.22f + 0.03f * static_cast<float>(L))), 4, s, X, Y, 0.05f);
    case K_PUTTING_GREEN: {
      const Texel t = turf(p[GREEN], 8, s, X, Y, 0.045f);
      return Texel::of(t.colour(), 0.35f + 0.3f * t.h);
    }
    case K_TRICKY_GREEN:
      return tricky_green(p, L, s, X, Y);
    case K_TEE: {
      // tone runs from -0.03 to +0.018 in steps of 0.012 by n % 5.
      const float tone = static_cast<float>(n % 5u) * 0.012f - 0.03f;
      const Colour base = shade(p[GREEN], tone);
      // Even numbers mirror the pattern on the diagonal: the stripes turn.
      const Texel t = n % 2u == 1u ? turf(base, 4, s, X, Y, 0.05f) : turf(base, 4, s, Y, X, 0.05f);
      return Texel::of(t.colour(), 0.3f + 0.4f * t.h);
    }
    case K_DEEP_ROUGH:
      return deep_rough(p, s, X, Y);
    case K_GRASS_BUNKER:
      return grass_bunker(p, s, X, Y);
    case K_CRACKED:
      return cracked(p, L, s, X, Y);
    case K_DESERT_ROUGH:
      return desert_rough(p, L, s, X, Y);
    case K_BRUSH:
      return brush(p, L, s, X, Y);
    case K_SAND:
      return sand(p[SAND], s, X, Y);
    case K_ZEN_SAND:
      return zen_sand(p, s, X, Y);
    case K_GRASSY_SAND: {
      const Texel t = sand(mix4(p[SAND], p[EARTH], 0.15f), s, X, Y);
      return plants(t, shade(p[ROUGH], 0.05f), 8, 45, s ^ 0x2u, X, Y, 0.35f);
    }
    case K_MARSH:
      return marsh(p, s, X, Y);
    case K_ROCK:
      return rock(p, L, s, X, Y);
    case K_WOODS:
      return woods(p, s, X, Y);
    case K_BUILDING: {
      const Texel t = turf(mix4(p[GREEN], p[ROUGH], 0.35f), 0, s, X, Y, 0.0f);
      return Texel::of(t.colour(), 0.3f + 0.5f * t.h);
    }
    case K_RAVINE:
      return ravine(p, s, X, Y);
    case K_FLOWER_BED:
      return flower_bed(p, s, X, Y);
    case K_ROUGH:
    default:
      return grass(shade(p[ROUGH], 0.012f * from_c(L)), s, X, Y, 0.6f);
  }
}

// Water returns 0, so light leaves it unshaded. Kinds not listed, such as sand, cracked, rock and
// ravine, get 0.9.
float light_strength(std::uint8_t kind) {
  switch (kind) {
    case K_FAIRWAY:
    case K_FIRM_FAIRWAY:
    case K_TEE:
      return 0.8f;
    case K_PUTTING_GREEN:
    case K_TRICKY_GREEN:
      return 0.5f;
    case K_ROUGH:
    case K_GRASS_BUNKER:
      return 0.45f;
    case K_DEEP_ROUGH:
    case K_BRUSH:
    case K_MARSH:
    case K_WOODS:
    case K_FLOWER_BED:
      return 0.6f;
    case K_WATER_SHALLOW:
    case K_WATER_MIDDLE:
    case K_WATER_DEEP:
      return 0.0f;
    default:
      return 0.9f;
  }
}

}  // namespace bk_core::freeset::tex
