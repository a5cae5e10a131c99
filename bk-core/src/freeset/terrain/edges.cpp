/*
 * Builds edge variants of a ground tile. edge_distance gives each variant a signed distance shape
 * about (32, 32). edge_blend bends that outline by kind: lobes for sand bunkers and noise fraying
 * for natural kinds. It then mixes the kind's lit surface A inside with a surround from surround()
 * outside, tints a marsh mud band or a sand rim, and shades the result by the slope of a rim
 * height.
 */
#include "freeset/terrain/edges.h"

#include <cmath>

#include "freeset/terrain/materials.h"
#include "freeset/terrain/recipes.h"

namespace bk_core::freeset::tex {
namespace {

// Square of half-side a about the tile centre with corners rounded by r, so the outline lies a + r
// out: variant 2 reaches 26 with tight corners, and variant 4 also reaches 26 but is nearly round.
float rounded_box(float X, float Y, float a, float r) {
  const float ax = std::fabs(X - 32.0f) - a, ay = std::fabs(Y - 32.0f) - a;
  const float ox = std::max(ax, 0.0f), oy = std::max(ay, 0.0f);
  return std::min(std::max(ax, ay), 0.0f) + std::sqrt(ox * ox + oy * oy) - r;
}

// The largest of radius minus the distance to each of four centres.
float bites(float X, float Y, const float (&c)[4][2], float radius) {
  // Starting at minus infinity lets the first centre always win; d is positive inside any circle,
  // where the surround shows.
  float d = -INFINITY;
  for (const auto& p : c) {
    const float dx = X - p[0], dy = Y - p[1];
    d = std::max(d, radius - std::sqrt(dx * dx + dy * dy));
  }
  return d;
}

bool natural(std::uint8_t k) {
  return (k >= K_ROUGH && k <= K_BRUSH) || (k >= K_GRASSY_SAND && k <= K_WOODS) || k == K_RAVINE ||
         k == K_FLOWER_BED;
}

// The surrounding ground, lit: the rock's own grass without stones and the
// desert rough's own ground without plants for their second surround, earth
// in the desert's, fringe grass otherwise (a shade lighter for the second).
Surf surround(const EdgeInput& in, const ThemePalette& p) {
  enum class Ground { rock_grass, own_ground, earth, fringe };
  const bool second = in.n >= 6 && in.kind != K_TEE;
  const Ground kind = in.kind == K_ROCK && in.n >= 6           ? Ground::rock_grass
                      : in.kind == K_DESERT_ROUGH && in.n >= 6 ? Ground::own_ground
                      : p.desert && second                     ? Ground::earth
                                                               : Ground::fringe;
  // Earth is shaded 0.02 per step of L from 2; the int64 cast makes L 0 give -0.04 instead of a
  // wrapped unsigned value.
  const Colour own = shade(p[EARTH], 0.02f * static_cast<float>(static_cast<std::int64_t>(in.L) - 2));
  const Colour fringe = second ? shade(p[FRINGE], 0.04f) : p[FRINGE];
  Surf B = Surf::make();
  for (std::size_t y = 0; y < TILE; ++y)
    for (std::size_t x = 0; x < TILE; ++x) {
      const float X = static_cast<float>(x) + 0.5f, Y = static_cast<float>(y) + 0.5f;
      Texel t;
      switch (kind) {
        case Ground::rock_grass:
          t = grass(p[ROUGH], in.s, X, Y, 0.4f);
          break;
        case Ground::own_ground:
          t = ground(own, in.s, X, Y);
          break;
        case Ground::earth:
          t = ground(p[EARTH], in.s ^ 0x55u, X, Y);
          break;
        case Ground::fringe:
          t = grass(fringe, in.s ^ 0x99u, X, Y, 0.3f);
          break;
      }
      B.px[y * TILE + x] = t.colour();
      B.h[y * TILE + x] = t.h;
    }
  light(B, kind == Ground::fringe ? 0.45f : 0.9f);
  return B;
}

}  // namespace

float edge_distance(std::uint32_t v, float X, float Y) {
  // Edge centres lie 16 texels beyond each side, so radius 26 bites 10 texels into the middle of
  // each side, while variant 3's corner circles of radius 8 leave the surround only in the
  // corners.
  static constexpr float CORNERS[4][2] = {{0.0f, 0.0f}, {64.0f, 0.0f}, {0.0f, 64.0f}, {64.0f, 64.0f}};
  static constexpr float EDGES[4][2] = {{32.0f, -16.0f}, {32.0f, 80.0f}, {-16.0f, 32.0f}, {80.0f, 32.0f}};
  switch (v) {
    case 2:
      return rounded_box(X, Y, 23.0f, 3.0f);
    case 3:
      return bites(X, Y, CORNERS, 8.0f);
    case 4:
      return rounded_box(X, Y, 8.0f, 18.0f);
    case 5:
      return bites(X, Y, EDGES, 26.0f);
    default:
      return -100.0f;
  }
}

paint::Canvas edge_blend(const Surf& A, const EdgeInput& in, const ThemePalette& p) {
  const Surf B = surround(in, p);
  const bool lobed = (in.kind == K_SAND || in.kind == K_ZEN_SAND) && in.word.starts_with("sandbunk");
  const bool frayed = natural(in.kind);
  const bool sunken = in.kind == K_MARSH || in.kind == K_SAND || in.kind == K_ZEN_SAND;
  // Rim height: sunken kinds dip by 1 inside the shape, natural kinds rise 0.22 and others 0.5;
  // sunken is tested first.
  const float K = sunken ? -1.0f : frayed ? 0.22f : 0.5f;
  Surf C = Surf::make();
  for (std::size_t y = 0; y < TILE; ++y)
    for (std::size_t x = 0; x < TILE; ++x) {
      const float X = static_cast<float>(x) + 0.5f, Y = static_cast<float>(y) + 0.5f;
      float d = edge_distance(in.v, X, Y);
      // Lobes wobble the outline by angle about the centre with 2 to 4 waves (k % 3 + 2) plus a
      // five-wave ripple, phased by k, and fade out deeper than 12 texels inside.
      if (lobed) {
        const std::uint32_t k = in.L + in.n;
        const float kf = static_cast<float>(k);
        const float th = std::atan2(Y - 32.0f, X - 32.0f);
        d = d + smoothstep(-12.0f, 0.0f, d) *
                    (1.6f * std::sin(th * static_cast<float>(k % 3u + 2u) + kf) + 0.7f * std::sin(5.0f * th + 1.3f * kf));
      }
      if (frayed) d = d + 4.0f * fbm3(8, in.s ^ 0x3eu, X, Y) + 1.2f * perlin(32, 32, in.s ^ 0x4fu, X, Y);
      // w is 1 at d <= -0.8 and 0 at d >= 0.8: the kind inside, the surround outside.
      const float w = clamp01(smoothstep(0.8f, -0.8f, d));
      const std::size_t i = y * TILE + x;
      Colour c = mix4(B.px[i], A.px[i], w);
      if (in.kind == K_MARSH) {
        // Mud runs from 5 texels inside to 1.5 outside and peaks at 0.75 near d -1..0, with a tone
        // hashed per 2 by 2 texel block.
        if (-5.0f < d && d < 1.5f) {
          const float g = hash_unit(lattice_hash(static_cast<std::uint32_t>(x >> 1), static_cast<std::uint32_t>(y >> 1),
                                                 in.s ^ 0x6u));
          const Colour mud = shade(mix4(p[SAND], p[EARTH], 0.4f), 0.3f * g - 0.15f);
          c = mix4(c, mud, clamp01(0.75f * smoothstep(-5.0f, -1.0f, d) * smoothstep(1.5f, 0.0f, d)));
        }
      } else if ((in.kind == K_SAND || in.kind == K_ZEN_SAND) && d < 0.0f) {
        // Sand darkens toward its rim, from nothing 4 texels in to 0.18 at the outline.
        c = shade(c, -0.18f * smoothstep(-4.0f, 0.0f, d));
      }
      C.px[i] = c;
      // Height is K inside and 0 outside, ramping over 3 texels, so only the rim has slope.
      C.h[i] = K * smoothstep(1.5f, -1.5f, d);
    }
  auto out = paint::Canvas::make(TILE, TILE);
  for (std::size_t y = 0; y < TILE; ++y) {
    for (std::size_t x = 0; x < TILE; ++x) {
      // The slope shading is clamped to -0.26..0.22, and C's alpha is carried over as it is.
      const float r = std::min(std::max(-0.5f * C.slope(x, y), -0.26f), 0.22f);
      Colour o = shade(C.px[y * TILE + x], r);
      o[3] = C.px[y * TILE + x][3];
      out.px[y * TILE + x] = o;
    }
  }
  return out;
}

}  // namespace bk_core::freeset::tex
