// The painting canvas of the free set: floating-point RGBA pixels (colour
// 0..255, straight alpha 0..1) with anti-aliased primitives that all mix their
// colour in by one blend step, text in the embedded face, conversions to 8-bit
// pictures, the signed distance to a polygon and a tileable value noise.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "assets.h"
#include "freeset/base/colour.h"
#include "freeset/manifest.h"

namespace bk_core::freeset::paint {

struct Pt {
  float x = 0.0f, y = 0.0f;
};

struct Canvas {
  std::vector<Colour> px;  // w * h, rows from the top
  std::size_t w = 0;
  std::size_t h = 0;

  // A transparent-black canvas, or nothing when its pixels cannot be held:
  // a pixel count that overflows, more bytes than the memory budget, or
  // an allocation that fails. Every canvas is made through this check.
  static std::optional<Canvas> try_make(std::size_t w, std::size_t h);
  // As try_make against the given budget in bytes.
  static std::optional<Canvas> try_make(std::size_t w, std::size_t h, std::uint64_t budget);
  // As try_make; a canvas that cannot be held throws std::bad_alloc, so no
  // caller ever gets a buffer shorter than w * h pixels.
  static Canvas make(std::size_t w, std::size_t h);

  void round_rect(float x, float y, float w, float h, float r, const Colour& c);
  void rect(float x, float y, float w, float h, const Colour& c);
  void ellipse(float cx, float cy, float rx, float ry, const Colour& c);
  void line(float x0, float y0, float x1, float y1, float width, const Colour& c);
  void poly(std::span<const Pt> points, const Colour& c);
  // Text in the embedded face at px pixels per em, y the top of the line;
  // align 1 centres on x, 2 ends at x, anything else starts at x.
  void text(std::string_view s, float x, float y, float px, const Colour& c, std::uint8_t align);
  static float text_width(std::string_view s, float px);

  // Mixes a colour into one pixel with the given coverage.
  void blend(std::size_t index, const Colour& c, float coverage);

  // Generic shaded fill over a bounding box: coverage(x, y) and colour(x, y)
  // at pixel centres, the colour asked only where the coverage is above 0.
  template <typename Coverage, typename Paint>
  void fill(float x0, float y0, float x1, float y1, Coverage&& coverage, Paint&& colour);

  assets::Rgba to_rgba() const;
  assets::Rgba to_rgba_keyed(Rgb key, float threshold) const;
  assets::Rgba alpha_sheet() const;

  // Integer ranges of a bounding box widened by one pixel and clipped to the
  // canvas; false when nothing is left.
  struct Span {
    std::size_t i0, i1, j0, j1;  // inclusive
  };
  bool scan(float x0, float y0, float x1, float y1, Span& s) const;
};

// Signed distance from (x, y) to a polygon's outline, negative inside (even-odd).
float sd_poly(std::span<const Pt> points, float x, float y);

// Approximate signed distance from (x, y) to the axis-aligned ellipse of
// centre (cx, cy) and radii (rx, ry), negative inside: exact on the outline,
// about right near it. Radii below 0.01 count as 0.01.
inline float sd_ellipse(float cx, float cy, float rx, float ry, float x, float y) {
  const float ex = std::max(rx, 0.01f), ey = std::max(ry, 0.01f);
  const float X = (x - cx) / ex, Y = (y - cy) / ey;
  const float k0 = std::sqrt(X * X + Y * Y);
  // The formula gives 0 at the very centre, which would paint that one pixel
  // as the outline; take the inside value it tends to there instead.
  if (k0 == 0.0f) return -std::min(ex, ey);
  const float X2 = X / ex, Y2 = Y / ey;
  const float k1 = std::sqrt(X2 * X2 + Y2 * Y2);
  return k0 * (k0 - 1.0f) / std::max(k1, 0.0001f);
}

// Distance from (px, py) to the point (cx, cy).
inline float dist(float px, float py, float cx, float cy) {
  const float dx = px - cx, dy = py - cy;
  return std::sqrt(dx * dx + dy * dy);
}

// The rounded-box distance of Canvas::round_rect.
inline float box_sd(float x, float y, float w, float h, float r, float px, float py) {
  const float hw = w / 2.0f, hh = h / 2.0f;
  const float cx = x + hw, cy = y + hh;
  const float rr = std::max(std::min(std::min(r, hw), hh), 0.0f);
  const float qx = std::fabs(px - cx) + (rr - hw);
  const float qy = std::fabs(py - cy) + (rr - hh);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::min(std::max(qx, qy), 0.0f) + std::sqrt(ox * ox + oy * oy) - rr;
}

// Hashed value noise on a lattice of the given cell size, repeating every
// `period` cells when period is at least 1; a value in 0..1.
float smooth_noise(std::uint32_t seed, std::int32_t period, float x, float y, float cell);

template <typename Coverage, typename Paint>
void Canvas::fill(float x0, float y0, float x1, float y1, Coverage&& coverage, Paint&& colour) {
  Span s;
  if (!scan(x0, y0, x1, y1, s)) return;
  for (std::size_t i = s.i0; i <= s.i1; ++i) {
    const float py = static_cast<float>(i) + 0.5f;
    for (std::size_t j = s.j0; j <= s.j1; ++j) {
      const float pxc = static_cast<float>(j) + 0.5f;
      const float cov = std::min(std::max(static_cast<float>(coverage(pxc, py)), 0.0f), 1.0f);
      if (!(cov > 0.0f)) continue;
      const Colour c = colour(pxc, py);
      blend(i * w + j, c, cov);
    }
  }
}

}  // namespace bk_core::freeset::paint
