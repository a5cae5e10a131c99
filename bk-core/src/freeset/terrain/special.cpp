/*
 * Draws the special tiles of a cliff face: layered rock strata or a retaining wall of stone
 * courses, with a grassy fringe over the top. special_tile chooses the wall when the stem contains
 * "wall"; otherwise it draws the strata. It fills a Surf with colours and heights from wall_texel
 * or strata_texel, then lights it at 1.4. Finally it paints the fringe and its shadow into a fresh
 * canvas.
 */
#include "freeset/terrain/special.h"

#include <cmath>

#include "freeset/base/words.h"

namespace bk_core::freeset::tex {
namespace {
constexpr Colour COURSE = {128.0f, 96.0f, 62.0f, 1.0f};
constexpr Colour MORTAR = {60.0f, 44.0f, 30.0f, 1.0f};

float centre(std::size_t i) { return static_cast<float>(i) + 0.5f; }
// A per-texel hash of the integer column and row, as 0..1.
float grain(std::uint32_t s, std::size_t column, std::size_t row) {
  return hash_unit(lattice_hash(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row), s));
}
}  // namespace

bool is_special(std::string_view stem) {
  return stem == "strat" || stem == "strata" || stem == "clifftest" || stem == "retainwalla" ||
         stem == "retainingwalla";
}

Texel strata_texel(const ThemePalette& p, std::uint32_t s, std::size_t column, std::size_t row) {
  const float X = centre(column), Y = centre(row);
  const std::uint32_t s8 = s ^ 8u;
  // Three octaves at periods 8, 16 and 32, normalised by 1.75. B warps sine bands that repeat
  // every 14 texels in Y.
  const float A = perlin(8, 8, s8, X, Y) + 0.5f * perlin(16, 16, s8 + 7919u, X, Y) +
                  0.25f * perlin(32, 32, s8 + 15838u, X, Y);
  const float A1 = A / 1.75f;
  const float B = ((perlin(2, 2, s, X, Y) + 0.5f * perlin(4, 4, s + 7919u, X, Y)) / 1.5f) * 1.5f;
  const float S = std::sin(util::kPi * (B + Y / 7.0f));
  const float v = (A1 * 0.1f + S * 0.1f) + (grain(s, column, row) - 0.5f) * 0.06f;
  Colour c = shade(p[STONE], v);
  // Alpha is taken from the stone colour, not from shade's result.
  c[3] = p[STONE][3];
  return Texel::of(c, A1 * 0.3f + S * 0.3f);
}

Texel wall_texel(std::uint32_t s, std::size_t column, std::size_t row) {
  const float X = centre(column), Y = centre(row);
  // Courses are 12.8 texels tall, so 5 fit per tile. k rises from 0 at 0.4 texels from a joint to
  // 1 at 1.4 texels. Example: Y = 13.5 lies in course 1 with b = 0.7 and t = 0.3, which is still
  // mostly mortar.
  const std::uint32_t course = util::sat<std::uint32_t>(std::floor(Y / 12.8f));
  const float b = std::fmod(Y, 12.8f);
  const float d = std::min(b, 12.8f - b);
  const float t = clamp01(d - 0.4f);
  const float k = t * t * (3.0f - 2.0f * t);
  // Each course takes one of seven tones, from -0.07 to +0.08.
  const float tone = static_cast<float>(cell_id(lattice_hash(course, 0, s)) % 7u) * 0.025f - 0.07f;
  const std::uint32_t s2 = s ^ course;
  // Y is stretched six times and folded back into 0..64, so the grain is short vertically. The
  // seed changes per course, so courses differ.
  const float fm = std::fmod(6.0f * Y, 64.0f);
  const float W = (perlin(8, 8, s2, X, fm) + 0.5f * perlin(16, 16, s2 + 7919u, X, fm)) / 1.5f;
  const float v = W * 0.08f + tone;
  const Colour cc = shade(COURSE, v);
  return Texel::of(paint::mix(MORTAR, cc, k), 0.6f * k);
}

paint::Canvas special_tile(std::string_view stem, const ThemePalette& p, std::uint32_t s) {
  const bool wall = words::has(stem, "wall");
  Surf face = Surf::make();
  for (std::size_t y = 0; y < TILE; ++y)
    for (std::size_t x = 0; x < TILE; ++x) {
      const Texel t = wall ? wall_texel(s, x, y) : strata_texel(p, s, x, y);
      face.px[y * TILE + x] = t.colour();
      face.h[y * TILE + x] = t.h;
    }
  light(face, 1.4f);
  auto out = paint::Canvas::make(TILE, TILE);
  for (auto& px : out.px) px = Colour{0.0f, 0.0f, 0.0f, 1.0f};
  const std::uint32_t s9 = s ^ 9u;
  for (std::size_t y = 0; y < TILE; ++y)
    for (std::size_t x = 0; x < TILE; ++x) {
      const float X = centre(x), Y = centre(y);
      const float e = (perlin(8, 8, s9, X, 0.0f) + 0.5f * perlin(16, 16, s9 + 7919u, X, 0.0f)) / 1.5f;
      // T = 9 + 3e gives the fringe depth of each column; it is sampled at Y = 0, so it varies
      // only along X.
      const float T = (0.5f * e + 0.5f) * 6.0f + 6.0f;
      Colour& o = out.px[y * TILE + x];
      if (T > Y) {
        // The fringe darkens with depth, by up to 0.25 at its lower edge, plus per-texel grain.
        const float v = (-Y / T) * 0.25f + (grain(s, x, y) - 0.5f) * 0.08f;
        o = shade(p[FRINGE], v);
      } else {
        // t is 1 at Y = T and 0 at Y = T + 4, so the face is darkened by up to 0.25 in a 4-texel
        // shadow under the fringe.
        const float t = clamp01((Y - (T + 4.0f)) / (T - (T + 4.0f)));
        const float v = -0.25f * t * t * (3.0f - 2.0f * t);
        o = shade(face.px[y * TILE + x], v);
      }
    }
  return out;
}

}  // namespace bk_core::freeset::tex
