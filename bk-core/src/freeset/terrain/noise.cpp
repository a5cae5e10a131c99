#include "freeset/terrain/noise.h"

#include <cassert>
#include <cmath>

namespace bk_core::freeset::tex {
namespace {

// The remainder of a lattice coordinate, never negative.
std::uint32_t wrap(std::int64_t v, std::int32_t n) {
  const std::int64_t r = v % n;
  return static_cast<std::uint32_t>(r < 0 ? r + n : r);
}

float fade(float t) { return ((6.0f * t - 15.0f) * t + 10.0f) * (t * t * t); }

// The gradient of a lattice corner dotted with the offset from it. Sine and
// cosine come from one joint call, the same function in every build.
float corner(std::uint32_t h, float ox, float oy) {
  const float angle = 6.2831855f * hash_unit(h);
  float s = 0.0f, c = 0.0f;
  ::sincosf(angle, &s, &c);
  return c * ox + s * oy;
}

}  // namespace

float perlin(std::int32_t px, std::int32_t py, std::uint32_t seed, float x, float y) {
  assert(px > 0 && py > 0);
  const float fx = static_cast<float>(px) * (x * 0.015625f);
  const float fy = static_cast<float>(py) * (y * 0.015625f);
  const std::int32_t ix = util::sat<std::int32_t>(std::floor(fx));
  const std::int32_t iy = util::sat<std::int32_t>(std::floor(fy));
  const float tx = fx - static_cast<float>(ix);
  const float ty = fy - static_cast<float>(iy);
  const std::uint32_t x0 = wrap(ix, px), x1 = wrap(static_cast<std::int64_t>(ix) + 1, px);
  const std::uint32_t y0 = wrap(iy, py), y1 = wrap(static_cast<std::int64_t>(iy) + 1, py);
  const float d00 = corner(lattice_hash(x0, y0, seed), tx, ty);
  const float d10 = corner(lattice_hash(x1, y0, seed), tx - 1.0f, ty);
  const float d01 = corner(lattice_hash(x0, y1, seed), tx, ty - 1.0f);
  const float d11 = corner(lattice_hash(x1, y1, seed), tx - 1.0f, ty - 1.0f);
  const float u = fade(tx), v = fade(ty);
  const float bottom = d00 + u * (d10 - d00);
  const float top = d01 + u * (d11 - d01);
  return (bottom + v * (top - bottom)) * 1.41f;
}

float fbm2(std::int32_t p, std::uint32_t seed, float x, float y) {
  return (perlin(p, p, seed, x, y) + 0.5f * perlin(2 * p, 2 * p, seed + 7919u, x, y)) / 1.5f;
}

float fbm3(std::int32_t p, std::uint32_t seed, float x, float y) {
  return (perlin(p, p, seed, x, y) + 0.5f * perlin(2 * p, 2 * p, seed + 7919u, x, y) +
          0.25f * perlin(4 * p, 4 * p, seed + 15838u, x, y)) /
         1.75f;
}

float fbm4(std::int32_t p, std::uint32_t seed, float x, float y) {
  return (perlin(p, p, seed, x, y) + 0.5f * perlin(2 * p, 2 * p, seed + 7919u, x, y) +
          0.25f * perlin(4 * p, 4 * p, seed + 15838u, x, y) + 0.125f * perlin(8 * p, 8 * p, seed + 23757u, x, y)) /
         1.875f;
}

CellNoise cells(std::int32_t n, std::uint32_t seed, float x, float y) {
  assert(n > 0);
  const float nf = static_cast<float>(n);
  const float pxf = nf * (x * 0.015625f), pyf = nf * (y * 0.015625f);
  const std::int32_t cx = util::sat<std::int32_t>(std::floor(pxf));
  const std::int32_t cy = util::sat<std::int32_t>(std::floor(pyf));
  CellNoise r{9.0f, 9.0f, 0};
  for (std::int64_t dy = -1; dy <= 1; ++dy)
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      const std::int64_t i = cx + dx, j = cy + dy;
      const std::uint32_t wi = wrap(i, n), wj = wrap(j, n);
      const float fx = static_cast<float>(i) + 0.15f + 0.7f * hash_unit(lattice_hash(wi, wj, seed));
      const float fy = static_cast<float>(j) + 0.15f + 0.7f * hash_unit(lattice_hash(wi, wj, seed ^ 0x5bd1u));
      const float ex = fx - pxf, ey = fy - pyf;
      const float d = std::sqrt(ey * ey + ex * ex);
      if (d < r.f1) {
        r.f2 = r.f1;
        r.f1 = d;
        r.id = cell_id(lattice_hash(wi, wj, seed ^ 0x77u));
      } else if (d < r.f2) {
        r.f2 = d;
      }
    }
  return r;
}

}  // namespace bk_core::freeset::tex
