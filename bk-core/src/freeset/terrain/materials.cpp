/*
 * Computes the material texels. Sand, turf and grass take a colour and height from layered
 * gradient noise and texel hashes. Ground lays pebbles in one cell in five and dark cracks over
 * sand. Plants and stones read a cellular noise to paint a domed clump over a given texel, keeping
 * the higher of the dome and the texel beneath. Colours come from shading a base and blending
 * toward a straw tint or a clump colour with lerp, which also sets the height.
 */
#include "freeset/terrain/materials.h"

#include <cmath>

namespace bk_core::freeset::tex {
namespace {

// c + k (d - c) on all four channels, the height given.
Texel lerp(const Colour& c, const Colour& d, float k, float h) {
  return Texel::of(mix4(c, d, k), h);
}

// base moved toward target by k, alpha likewise toward 1.
Colour toward(const Colour& base, float tr, float tg, float tb, float k) {
  return {base[0] + (tr - base[0]) * k, base[1] + (tg - base[1]) * k, base[2] + (tb - base[2]) * k,
          base[3] + (1.0f - base[3]) * k};
}

// The larger of the height below and a candidate; a NaN candidate keeps it.
float higher(float under, float candidate) { return candidate > under ? candidate : under; }

}  // namespace

Texel sand(const Colour& base, std::uint32_t seed, float x, float y) {
  const float D = (perlin(4, 4, seed, x, y) + 0.5f * perlin(8, 8, seed + 7919u, x, y)) / 1.5f;
  // Two noise octaves in D bend diagonal ripple bands along 0.55 y + 0.21 x, which also move the
  // height by up to 0.04.
  const float ripple = std::sin((6.0f * D + (0.55f * y + 0.21f * x)) * 0.9f);
  const float F = fbm3(2, seed ^ 0x21u, x, y);
  const float grain = texel_hash(x, y, seed ^ 0x4du);
  // A hash above 0.985 darkens the texel by 0.18.
  const float speck = texel_hash(x, y, seed ^ 0x66u) > 0.985f ? -0.18f : 0.0f;
  const float v = ((F * 0.05f + 0.02f * ripple) + (grain - 0.5f) * 0.07f) + speck;
  Colour c = shade(base, v);
  c[3] = base[3];
  return Texel::of(c, 0.04f * ripple + (F * 0.1f + 0.45f));
}

Texel turf(const Colour& base, std::int32_t stripes, std::uint32_t seed, float x, float y, float amp) {
  float T = 0.0f;
  if (stripes != 0) {
    // x * 0.015625 maps the 64-texel width to one unit, so stripes counts half-periods of the
    // sine. q saturates where the sine passes ±0.35, which gives flat bands with soft edges, and T
    // runs from -amp to amp.
    const float q = clamp01((std::sin(static_cast<float>(stripes) * (x * 0.015625f) * util::kPi) + 0.35f) / 0.7f);
    T = amp * (2.0f * smooth(q) - 1.0f);
  }
  const float F = fbm3(4, seed, x, y);
  const float A = 0.6f * perlin(32, 8, seed ^ 0xa1u, x, y) + 0.4f * perlin(64, 16, seed ^ 0x92u, x, y);
  const float g = texel_hash(x, y, seed ^ 0x1fu);
  const float B = (g - 0.5f) * 0.05f + ((T + F * 0.05f) + 0.035f * A);
  Colour C = shade(base, B);
  C[3] = base[3];
  Colour D = shade(toward(base, 200.0f, 190.0f, 90.0f, 0.5f), B);
  D[3] = base[3] + (1.0f - base[3]) * 0.5f;
  // Only positive F tints, by 0.15 F: F 0.5 moves 0.075 of the way to the straw copy.
  const float k = std::min(1.0f, std::max(0.0f, F * 0.6f) * 0.25f);
  return lerp(C, D, k, F * 0.05f + (A * 0.08f + 0.5f));
}

Texel grass(const Colour& base, std::uint32_t seed, float x, float y, float tufts) {
  // These lattices have four times as many cells across x as down y, so the grain is stretched
  // down the tile; B2 samples at an offset of (7, 3).
  const float B1 = 0.6f * perlin(32, 8, seed, x, y) + 0.4f * perlin(64, 16, seed ^ 0x33u, x, y);
  const float x7 = x + 7.0f, y3 = y + 3.0f;
  const float B2 = 0.6f * perlin(16, 4, seed ^ 0x51u, x7, y3) + 0.4f * perlin(32, 8, seed ^ 0x62u, x7, y3);
  const float F = fbm3(8, seed ^ 0x99u, x, y);
  const float g = texel_hash(x, y, seed);
  // Tufts appear as F climbs from 0.05 to 0.45, scaled by tufts, and darken by up to 0.05 and rise
  // by up to 0.4.
  const float W = smoothstep(0.05f, 0.45f, F) * tufts;
  const float V = (0.06f * (g - 0.5f) + (0.08f * F + (0.06f * B2 + 0.1f * B1))) - 0.05f * W;
  Colour C = shade(base, V);
  C[3] = base[3];
  Colour D = shade(toward(base, 196.0f, 186.0f, 96.0f, 0.18f), V);
  D[3] = base[3] + (1.0f - base[3]) * 0.18f;
  const float H = fbm2(2, seed ^ 0x3cu, x, y);
  const float k = clamp01(clamp01(H * 0.8f + 0.2f) * 0.6f);
  return lerp(C, D, k, 0.1f * F + (0.4f * W + (0.07f * B1 + 0.4f)));
}

Texel ground(const Colour& base, std::uint32_t seed, float x, float y) {
  const Texel S = sand(base, seed, x, y);
  const CellNoise c = cells(16, seed ^ 0x2bu, x, y);
  // A pebble fills a fifth of the cells (id % 5 == 0) and is full within 0.18 cell of the feature
  // point and gone beyond 0.32.
  const float P = c.id % 5u == 0u ? smoothstep(0.32f, 0.18f, c.f1) : 0.0f;
  const float F = fbm3(4, seed ^ 0x81u, x, y);
  // Cracks darken by 0.1 where F is near zero, fading out at |F| 0.06.
  const float K = -0.1f * smoothstep(0.06f, 0.0f, std::fabs(F));
  const Colour S2 = shade(S.colour(), K);
  // The pebble tone steps by 0.04 with id % 7, from -0.25 to -0.01, and is blended in by at most
  // 0.6.
  Colour Q = shade(base, 0.04f * static_cast<float>(c.id % 7u) - 0.25f);
  Q[3] = base[3];
  const float k = clamp01(0.6f * P);
  return lerp(S2, Q, k, S.h + 0.35f * P);
}

Texel plants(const Texel& under, const Colour& colour, std::int32_t n, std::uint32_t percent, std::uint32_t seed,
             float x, float y, float size) {
  const CellNoise c = cells(n, seed, x, y);
  // A clump sits only in cells whose id % 100 is below percent: percent 0 gives none, 100 or more
  // gives every cell.
  if (c.id % 100u >= percent) return under;
  const float N = fbm2(16, seed ^ 0x6du, x, y);
  // The radius is size times 0.75 to 1.24, chosen by the id bits above 8; with size 0.4 that is
  // 0.3 to about 0.5 cell.
  const float R = size * (std::fmod(static_cast<float>(c.id >> 8), 50.0f) / 100.0f + 0.75f);
  const float M = smoothstep(R + 0.04f, R - 0.04f, c.f1 + 0.12f * N);
  if (M <= 0.0f) return under;
  const float q = c.f1 / R;
  const float dome = std::sqrt(std::max(1.0f - q * q, 0.0f));
  const float lx = 1.7f * x, ly = 1.7f * y;
  const float leaf = 0.12f * (0.6f * perlin(32, 8, seed ^ 0x12u, lx, ly) + 0.4f * perlin(64, 16, seed ^ 0x21u, lx, ly));
  const float g = texel_hash(x, y, seed ^ 9u);
  const float L = leaf + (g - 0.5f) * 0.08f;
  const float V = L + 0.12f * (static_cast<float>((c.id >> 4) % 9u) / 9.0f - 0.5f);
  Colour P = shade(colour, V);
  P[3] = colour[3];
  const float k = std::min(1.0f, M);
  // Keeping the higher height lets a clump rise from the ground but never sink a taller texel.
  return lerp(under.colour(), P, k, higher(under.h, dome * 0.5f + 0.5f + L));
}

Texel stones(const Texel& under, const Colour& colour, std::int32_t n, std::uint32_t percent, std::uint32_t seed,
             float x, float y, float size) {
  const CellNoise c = cells(n, seed, x, y);
  if (c.id % 100u >= percent) return under;
  const float N = perlin(16, 16, seed ^ 0x6du, x, y);
  // Stones are smaller than plants: 0.55 to 0.99 of size.
  const float R = size * (std::fmod(static_cast<float>(c.id >> 8), 45.0f) / 100.0f + 0.55f);
  const float M = smoothstep(R + 0.03f, R - 0.03f, c.f1 + 0.06f * N);
  // Just outside a stone, a ring up to 0.12 past its radius darkens the texel by up to 0.25 as a
  // shadow and leaves its height.
  if (M <= 0.0f) {
    const float Sd = -0.25f * smoothstep(R + 0.12f, R, c.f1);
    return under.with(shade(under.colour(), Sd));
  }
  const float N2 = fbm2(16, seed ^ 2u, x, y);
  const float g = texel_hash(x, y, seed);
  const float V =
      N2 * 0.06f + (0.2f * (static_cast<float>((c.id >> 4) % 9u) / 9.0f - 0.5f) + 0.08f * (g - 0.5f));
  Colour S = shade(colour, V);
  S[3] = colour[3];
  const float q = c.f1 / R;
  const float dome = std::sqrt(std::max(1.0f - q * q, 0.0f));
  const float k = std::min(1.0f, M);
  return lerp(under.colour(), S, k, higher(under.h, dome * 0.6f + 0.4f));
}

}  // namespace bk_core::freeset::tex
