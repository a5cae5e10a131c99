// Test helpers for the scenery drawers: a frame context built by hand (any
// anchor, size and view angle) and small queries on the drawn canvas.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "freeset/sprite/canvas.h"
#include "freeset/sprite/drawers.h"

namespace bk_core::freeset::sprite::testing {

struct Frame {
  std::string_view name;
  std::uint32_t w = 40, h = 30;
  float ax = 20.0f, ay = 20.0f;
  float angle = 0.0f;
  std::uint32_t view = 0, views = 1, frame = 0, frames = 1;
  std::uint32_t seed = 0;
  std::string_view path = {};
  bool eight = false;
};

inline Cel cel_of(const Frame& f) {
  Cel c;
  c.name = f.name;
  c.path = f.path;
  c.ax = f.ax;
  c.ay = f.ay;
  c.angle = f.angle;
  c.view = f.view;
  c.views = f.views;
  c.frame = f.frame;
  c.frames = f.frames;
  c.w = static_cast<float>(f.w);
  c.h = static_cast<float>(f.h);
  c.seed = f.seed;
  c.eight = f.eight;
  view_turn(f.view, f.eight, c.c, c.s);
  return c;
}

inline Ix draw(void (*drawer)(Ix&, const Cel&), const Frame& f) {
  Ix ix = Ix::make(f.w, f.h);
  drawer(ix, cel_of(f));
  return ix;
}

inline bool in(std::uint8_t v, int lo, int hi) { return v >= lo && v <= hi; }

// True when every drawn pixel falls in one of the index ranges.
inline bool only(const Ix& ix, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto p : ix.px) {
    if (p == 255) continue;
    bool ok = false;
    for (auto [lo, hi] : ranges) ok = ok || in(p, lo, hi);
    if (!ok) return false;
  }
  return true;
}

inline int count(const Ix& ix, int lo, int hi) {
  int n = 0;
  for (auto p : ix.px) n += in(p, lo, hi);
  return n;
}

// First and last place of a line whose index lies in lo..hi.
struct Stretch {
  int first = -1, last = -1;
};
// The line has n places; at(i) is the index at place i.
template <typename At>
Stretch run_along(std::uint32_t n, int lo, int hi, const At& at) {
  Stretch r;
  for (std::uint32_t i = 0; i < n; ++i)
    if (in(at(i), lo, hi)) {
      if (r.first < 0) r.first = static_cast<int>(i);
      r.last = static_cast<int>(i);
    }
  return r;
}
// Columns of row y.
inline Stretch row_run(const Ix& ix, std::uint32_t y, int lo, int hi) {
  return run_along(ix.w, lo, hi, [&](std::uint32_t x) { return ix.at(x, y); });
}
// Rows of column x.
inline Stretch col_run(const Ix& ix, std::uint32_t x, int lo, int hi) {
  return run_along(ix.h, lo, hi, [&](std::uint32_t y) { return ix.at(x, y); });
}

// Bounding box of the drawn (non-transparent) pixels.
struct Box {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  bool empty() const { return x0 < 0; }
};
inline Box drawn_box(const Ix& ix) {
  Box b;
  for (std::uint32_t y = 0; y < ix.h; ++y)
    for (std::uint32_t x = 0; x < ix.w; ++x) {
      if (ix.at(x, y) == 255) continue;
      const int X = static_cast<int>(x), Y = static_cast<int>(y);
      if (b.x0 < 0) {
        b = {X, Y, X, Y};
        continue;
      }
      b.x0 = std::min(b.x0, X), b.x1 = std::max(b.x1, X), b.y0 = std::min(b.y0, Y), b.y1 = std::max(b.y1, Y);
    }
  return b;
}

constexpr float kQuarter = util::kPi / 4.0f;

}  // namespace bk_core::freeset::sprite::testing
