/*
 * Colours water and shore texels. water_at turns a depth c, where 1 is open water, into
 * shallow-to-deep tints with sandy and dark patches and sparkle along two crossing wave trains.
 * shore_texel turns a shore variant's edge distance into c, draws two foam lines, and below c 0.16
 * fades into a wet and then a dry beach. Each noise layer xors the seed with its own constant.
 */
#include "freeset/terrain/water.h"

#include <cmath>

#include "freeset/terrain/edges.h"

namespace bk_core::freeset::tex {

Colour water_at(const ThemePalette& p, std::uint32_t seed, float X, float Y, float c) {
  const float F = fbm3(4, seed ^ 0x13u, X, Y);
  const float Dm = smoothstep(0.15f, 1.0f, std::min(c, 1.0f));
  const float sigma = smoothstep(1.0f, 0.3f, c);
  Colour b = mix4(mix4(p[SHALLOW_WATER], p[SAND], 0.3f), mix4(p[DEEP_WATER], p[SHALLOW_WATER], 0.18f), Dm);
  const float k = clamp01(0.35f * sigma * smoothstep(0.0f, 0.5f, F));
  b = mix4(b, mix4(p[SHALLOW_WATER], p[SAND], 0.45f), k);
  b = shade(b, -0.12f * sigma * smoothstep(-0.1f, -0.5f, F));
  const float H = 2.5f * fbm2(4, seed ^ 0x7u, X, Y);
  // Both wave trains fit whole cycles into 64 texels (3 and 5, then −4 and 6), so their crests
  // line up across the tile's borders.
  const float w1 = std::sin(2.0f * util::kPi * (3.0f * X + 5.0f * Y) / 64.0f + H);
  const float w2 = std::sin(2.0f * util::kPi * (6.0f * Y - 4.0f * X) / 64.0f + H + 1.7f);
  const float G = fbm2(8, seed ^ 0x51u, X, Y);
  const float K = smoothstep(0.4f, 1.0f, c) * (0.12f + 0.35f * smoothstep(0.5f, 0.9f, G)) *
                      (0.7f * smoothstep(0.82f, 1.0f, w1) + 0.5f * smoothstep(0.82f, 1.0f, w2)) +
                  0.06f * fbm3(2, seed, X, Y);
  return shade(b, K);
}

Colour shore_texel(const ThemePalette& p, std::uint32_t W, std::uint32_t v, float X, float Y) {
  float d = edge_distance(v, X, Y);
  d = d + 3.5f * fbm3(8, W ^ 0x3eu, X, Y);
  // d from −12 to 9 maps onto t from 0 to 1, and c = 1 − 1.8 × smoothstep(t). So d = −12 gives c =
  // 1, d = −1.5 gives 0.1, and d = 9 gives −0.8.
  const float t = clamp01((d + 0.8f * perlin(32, 32, W ^ 0x4fu, X, Y) + 12.0f) / 21.0f);
  const float c = 1.0f - 1.8f * (t * t) * (3.0f - 2.0f * t);
  Colour w = water_at(p, W, X, Y, c);
  if (c < 0.9f) {
    const float q = 0.18f * fbm2(16, W ^ 0x2fu, X, Y);
    const float f0 = smoothstep(0.07f, 0.0f, std::fabs(c - 0.62f + 0.6f * q));
    const float f1 = smoothstep(0.12f, 0.0f, std::fabs(c - 0.3f + 0.6f * q));
    const float foam = clamp01(0.85f * clamp01((0.75f + 2.0f * q) * f1 + 0.45f * f0));
    w = mix4(w, Colour{238.0f, 246.0f, 244.0f, 1.0f}, foam);
  }
  if (c >= 0.16f) return w;
  const float u = texel_hash(X, Y, W ^ 0x4du);
  const Colour beach =
      shade(mix4(p[SAND], p[EARTH], clamp01(p.beach_earth)), 0.08f * (u - 0.5f) + 0.04f * fbm2(8, W ^ 0x21u, X, Y));
  const Colour wet = mul(mix4(beach, p[EARTH], 0.3f), 0.82f);
  const Colour ground = mix4(beach, wet, smoothstep(-0.6f, 0.12f, c));
  return mix4(w, ground, smoothstep(0.16f, 0.06f, c));
}

}  // namespace bk_core::freeset::tex
