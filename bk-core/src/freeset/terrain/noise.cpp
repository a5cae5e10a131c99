#include "freeset/terrain/noise.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace bk_core::freeset::tex {
namespace {

// The remainder of a lattice coordinate, never negative.
std::uint32_t wrap(std::int64_t v, std::int32_t n) {
  if (v >= 0 && v < n) return static_cast<std::uint32_t>(v);
  const std::int64_t r = v % n;
  return static_cast<std::uint32_t>(r < 0 ? r + n : r);
}

// The unit gradient of a lattice point. Sine and cosine come from one joint
// call, the same function in every build.
void gradient(std::uint32_t x, std::uint32_t y, std::uint32_t seed, float* g) {
  ::sincosf(2.0f * util::kPi * hash_unit(lattice_hash(x, y, seed)), &g[1], &g[0]);
}

float fade(float t) { return ((6.0f * t - 15.0f) * t + 10.0f) * (t * t * t); }

// Where a coordinate falls on a lattice of n cells across the tile: the two
// wrapped lattice lines around it, the fraction and its fade.
struct Axis {
  std::uint32_t c0 = 0, c1 = 0;
  float t = 0.0f, fade = 0.0f;
};

Axis axis(std::int32_t n, float v) {
  const float f = static_cast<float>(n) * (v * 0.015625f);
  const std::int32_t i = util::sat<std::int32_t>(std::floor(f));
  Axis a;
  a.t = f - static_cast<float>(i);
  a.c0 = wrap(i, n);
  a.c1 = wrap(static_cast<std::int64_t>(i) + 1, n);
  a.fade = fade(a.t);
  return a;
}

// The texel of a coordinate k + 0.5 (k a whole number) folded into the tile,
// 0..63, or -1 for any other coordinate. On a lattice of at most 64 cells
// such a coordinate gives bit for bit the fraction and wrapped lines of the
// texel centre a whole number of tiles away: every step of that arithmetic
// is exact.
inline std::int32_t texel_of(float v) {
  if (!(v >= -4095.5f && v <= 4095.5f)) return -1;
  const float f = v - 0.5f;
  const auto k = static_cast<std::int32_t>(f);
  return static_cast<float>(k) == f ? (k & 63) : -1;
}

// An axis with the offsets of its two lattice lines into a lattice's table
// (x: 2 c, y: 2 c px).
struct Step {
  std::size_t o0 = 0, o1 = 0;
  std::uint32_t c0 = 0, c1 = 0;
  float t = 0.0f, fade = 0.0f;
};

Step step(const Axis& a, std::size_t stride) {
  return Step{2 * a.c0 * stride, 2 * a.c1 * stride, a.c0, a.c1, a.t, a.fade};
}

template <typename A>
inline float dots(const float* g00, const float* g10, const float* g01, const float* g11, const A& X, const A& Y) {
  const float tx = X.t, ty = Y.t;
  const float d00 = g00[0] * tx + g00[1] * ty;
  const float d10 = g10[0] * (tx - 1.0f) + g10[1] * ty;
  const float d01 = g01[0] * tx + g01[1] * (ty - 1.0f);
  const float d11 = g11[0] * (tx - 1.0f) + g11[1] * (ty - 1.0f);
  const float u = X.fade, v = Y.fade;
  const float bottom = d00 + u * (d10 - d00);
  const float top = d01 + u * (d11 - d01);
  return (bottom + v * (top - bottom)) * 1.41f;
}

// The feature point of a cell as offsets from its corner, and its id.
void feature(std::uint32_t wi, std::uint32_t wj, std::uint32_t seed, float* f) {
  f[0] = 0.7f * hash_unit(lattice_hash(wi, wj, seed));
  f[1] = 0.7f * hash_unit(lattice_hash(wi, wj, seed ^ 0x5bd1u));
  // Ids are kept as the bits of a float's place: copy them through memcpy.
  const std::uint32_t id = cell_id(lattice_hash(wi, wj, seed ^ 0x77u));
  std::memcpy(&f[2], &id, sizeof id);
}

// What one scope keeps of a lattice (a gradient noise of px by py cells, or
// a cellular noise of n by n cells under a seed): the values of all its
// points, and for the gradient noise the axes of the 64 texel centres.
struct Lattice {
  std::vector<float> v;  // per point: gradient x, y; or feature x, y offsets and the id
  std::array<Step, 64> ax{}, ay{};
};

class Memo {
 public:
  // The lattice's table, or nothing when the memo is full or the lattice
  // too large to keep. kind 0: gradients, 1: cells.
  Lattice* find(std::uint32_t kind, std::int32_t px, std::int32_t py, std::uint32_t seed) {
    std::uint32_t h = (seed * 0x9e3779b1u) ^ (static_cast<std::uint32_t>(px) * 0x85ebca77u) ^
                      (static_cast<std::uint32_t>(py) * 0xc2b2ae3du) ^ kind;
    h ^= h >> 16;
    const Key& first = keys_[h % SLOTS];
    if (first.index >= 0 && first.px == px && first.py == py && first.seed == seed && first.kind == kind)
      return lattices_[static_cast<std::size_t>(first.index)].get();
    return add(h, kind, px, py, seed);
  }

 private:
  // The probe past the first slot, adding the lattice when it is new.
  Lattice* add(std::uint32_t h, std::uint32_t kind, std::int32_t px, std::int32_t py, std::uint32_t seed) {
    for (std::size_t probe = 0; probe < SLOTS; ++probe) {
      Key& k = keys_[(h + probe) % SLOTS];
      if (k.index >= 0) {
        if (k.px == px && k.py == py && k.seed == seed && k.kind == kind)
          return lattices_[static_cast<std::size_t>(k.index)].get();
        continue;
      }
      if (lattices_.size() * 4 >= SLOTS * 3 || px > 64 || py > 64) return nullptr;
      k = Key{px, py, seed, kind, static_cast<std::int32_t>(lattices_.size())};
      auto l = std::make_unique<Lattice>();
      const auto points = static_cast<std::size_t>(px) * static_cast<std::size_t>(py);
      l->v.assign((kind == 0 ? 2 : 3) * points, 0.0f);
      if (kind == 1)
        for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(py); ++y)
          for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(px); ++x)
            feature(x, y, seed, &l->v[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(px) + x)]);
      if (kind == 0) {
        // Every gradient is met by some texel centre: work them all out now.
        for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(py); ++y)
          for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(px); ++x)
            gradient(x, y, seed, &l->v[2 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(px) + x)]);
        for (std::size_t i = 0; i < 64; ++i) {
          l->ax[i] = step(axis(px, static_cast<float>(i) + 0.5f), 1);
          l->ay[i] = step(axis(py, static_cast<float>(i) + 0.5f), static_cast<std::size_t>(px));
        }
      }
      lattices_.push_back(std::move(l));
      return lattices_.back().get();
    }
    return nullptr;
  }

  struct Key {
    std::int32_t px = 0, py = 0;
    std::uint32_t seed = 0, kind = 0;
    std::int32_t index = -1;
  };
  static constexpr std::size_t SLOTS = 1024;
  std::array<Key, SLOTS> keys_{};
  std::vector<std::unique_ptr<Lattice>> lattices_;
};

thread_local Memo* active_memo = nullptr;

}  // namespace

NoiseScope::NoiseScope() {
  if (active_memo) return;
  active_memo = new Memo();
  owner_ = true;
}

NoiseScope::~NoiseScope() {
  if (!owner_) return;
  delete active_memo;
  active_memo = nullptr;
}

namespace {

// The gradient noise through the memo when there is one; i and j are the
// texels of x and y (texel_of).
[[gnu::always_inline]] inline float noise(std::int32_t px, std::int32_t py, std::uint32_t seed, float x, float y, std::int32_t i,
                   std::int32_t j) {
  assert(px > 0 && py > 0);
  Lattice* l = active_memo ? active_memo->find(0, px, py, seed) : nullptr;
  if (!l) {
    const Axis X = axis(px, x), Y = axis(py, y);
    float g[4][2];
    gradient(X.c0, Y.c0, seed, g[0]);
    gradient(X.c1, Y.c0, seed, g[1]);
    gradient(X.c0, Y.c1, seed, g[2]);
    gradient(X.c1, Y.c1, seed, g[3]);
    return dots(g[0], g[1], g[2], g[3], X, Y);
  }
  const float* v = l->v.data();
  if (i >= 0 && j >= 0) {
    const Step& X = l->ax[static_cast<std::size_t>(i)];
    const Step& Y = l->ay[static_cast<std::size_t>(j)];
    return dots(v + Y.o0 + X.o0, v + Y.o0 + X.o1, v + Y.o1 + X.o0, v + Y.o1 + X.o1, X, Y);
  }
  const Step X = i >= 0 ? l->ax[static_cast<std::size_t>(i)] : step(axis(px, x), 1);
  const Step Y = j >= 0 ? l->ay[static_cast<std::size_t>(j)] : step(axis(py, y), static_cast<std::size_t>(px));
  return dots(v + Y.o0 + X.o0, v + Y.o0 + X.o1, v + Y.o1 + X.o0, v + Y.o1 + X.o1, X, Y);
}

}  // namespace

float perlin(std::int32_t px, std::int32_t py, std::uint32_t seed, float x, float y) {
  return noise(px, py, seed, x, y, texel_of(x), texel_of(y));
}

float fbm2(std::int32_t p, std::uint32_t seed, float x, float y) {
  const std::int32_t i = texel_of(x), j = texel_of(y);
  return (noise(p, p, seed, x, y, i, j) + 0.5f * noise(2 * p, 2 * p, seed + 7919u, x, y, i, j)) / 1.5f;
}

float fbm3(std::int32_t p, std::uint32_t seed, float x, float y) {
  const std::int32_t i = texel_of(x), j = texel_of(y);
  return (noise(p, p, seed, x, y, i, j) + 0.5f * noise(2 * p, 2 * p, seed + 7919u, x, y, i, j) +
          0.25f * noise(4 * p, 4 * p, seed + 15838u, x, y, i, j)) /
         1.75f;
}

float fbm4(std::int32_t p, std::uint32_t seed, float x, float y) {
  const std::int32_t i = texel_of(x), j = texel_of(y);
  return (noise(p, p, seed, x, y, i, j) + 0.5f * noise(2 * p, 2 * p, seed + 7919u, x, y, i, j) +
          0.25f * noise(4 * p, 4 * p, seed + 15838u, x, y, i, j) +
          0.125f * noise(8 * p, 8 * p, seed + 23757u, x, y, i, j)) /
         1.875f;
}

CellNoise cells(std::int32_t n, std::uint32_t seed, float x, float y) {
  assert(n > 0);
  Lattice* l = active_memo ? active_memo->find(1, n, n, seed) : nullptr;
  const float nf = static_cast<float>(n);
  const float pxf = nf * (x * 0.015625f), pyf = nf * (y * 0.015625f);
  const std::int32_t cx = util::sat<std::int32_t>(std::floor(pxf));
  const std::int32_t cy = util::sat<std::int32_t>(std::floor(pyf));
  CellNoise r{9.0f, 9.0f, 0};
  // The three columns and rows around the sample: wrapped for the hash, and
  // the corner of each cell as the feature points are placed from it.
  std::uint32_t wi[3], wj[3];
  float ci[3], cj[3];
  for (int k = 0; k < 3; ++k) {
    const std::int64_t i = static_cast<std::int64_t>(cx) + k - 1, j = static_cast<std::int64_t>(cy) + k - 1;
    wi[k] = wrap(i, n);
    wj[k] = wrap(j, n);
    ci[k] = static_cast<float>(i) + 0.15f;
    cj[k] = static_cast<float>(j) + 0.15f;
  }
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 3; ++dx) {
      float own[3];
      float* f = own;
      if (l)
        f = l->v.data() + 3 * (static_cast<std::size_t>(wj[dy]) * static_cast<std::size_t>(n) + wi[dx]);
      else
        feature(wi[dx], wj[dy], seed, f);
      const float fx = ci[dx] + f[0];
      const float fy = cj[dy] + f[1];
      const float ex = fx - pxf, ey = fy - pyf;
      const float d = std::sqrt(ey * ey + ex * ex);
      if (d < r.f1) {
        r.f2 = r.f1;
        r.f1 = d;
        std::memcpy(&r.id, &f[2], sizeof r.id);
      } else if (d < r.f2) {
        r.f2 = d;
      }
    }
  return r;
}

}  // namespace bk_core::freeset::tex
