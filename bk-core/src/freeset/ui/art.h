// Colour arithmetic and distance functions shared by the interface art: the
// widgets, glyphs, people panels, the composer and the application icon.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "freeset/base/paint.h"

namespace bk_core::freeset::ui {

using paint::Canvas;
using paint::Colour;
using paint::Pt;
using paint::sd_ellipse;

inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
inline float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

inline Colour rgb(float r, float g, float b, float a = 1.0f) { return Colour{r, g, b, a}; }
inline Colour with_alpha(const Colour& c, float a) { return Colour{c[0], c[1], c[2], a}; }

// Towards white for k >= 0, towards black below; alpha kept.
inline Colour shade(const Colour& c, float k) {
  Colour o = c;
  for (int i = 0; i < 3; ++i) o[i] = k >= 0.0f ? c[i] + (255.0f - c[i]) * k : c[i] * (1.0f + k);
  return o;
}

// r, g and b scaled; alpha kept.
inline Colour mul(const Colour& c, float f) { return Colour{c[0] * f, c[1] * f, c[2] * f, c[3]}; }

// a + (b - a) t on r, g and b with the alpha of a.
inline Colour mix(const Colour& a, const Colour& b, float t) {
  Colour o = a;
  for (int i = 0; i < 3; ++i) o[i] = a[i] + (b[i] - a[i]) * t;
  return o;
}

// The same on all four channels.
inline Colour mix4(const Colour& a, const Colour& b, float t) {
  Colour o;
  for (int i = 0; i < 4; ++i) o[i] = a[i] + (b[i] - a[i]) * t;
  return o;
}

inline float luma(const Colour& c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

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

// Named colours of the interface art.
inline constexpr Colour kGold{242.0f, 180.0f, 48.0f, 1.0f};
inline constexpr Colour kMenuBlue{54.0f, 110.0f, 176.0f, 1.0f};
inline constexpr Colour kRimDark{26.0f, 40.0f, 56.0f, 1.0f};
inline constexpr Colour kGlyphCream{250.0f, 250.0f, 245.0f, 1.0f};
inline constexpr Colour kSlotCream{250.0f, 243.0f, 222.0f, 1.0f};
inline constexpr Colour kGreyed{140.0f, 146.0f, 156.0f, 1.0f};
inline constexpr Colour kSand{236.0f, 220.0f, 168.0f, 1.0f};

// Degrees to radians for angles written in degrees.
inline constexpr float kDeg = 0.017453292f;

// Drawing in a unit square's coordinates: (a, b) lands at (cx + a*s, cy + b*s).
struct Pen {
  Canvas& c;
  float cx, cy, s;
  float X(float a) const { return cx + a * s; }
  float Y(float b) const { return cy + b * s; }
  void ellipse(float a, float b, float rx, float ry, const Colour& col) const {
    c.ellipse(X(a), Y(b), rx * s, ry * s, col);
  }
  // Width in pixels.
  void line(float a0, float b0, float a1, float b1, float width, const Colour& col) const {
    c.line(X(a0), Y(b0), X(a1), Y(b1), width, col);
  }
  void rect(float a, float b, float w, float h, const Colour& col) const { c.rect(X(a), Y(b), w * s, h * s, col); }
  // Corner radius in pixels.
  void round_rect(float a, float b, float w, float h, float r, const Colour& col) const {
    c.round_rect(X(a), Y(b), w * s, h * s, r, col);
  }
  // Corner radius in units, scaled like the rest.
  void box(float a, float b, float w, float h, float r, const Colour& col) const {
    c.round_rect(X(a), Y(b), w * s, h * s, r * s, col);
  }
  template <std::size_t N>
  void poly(const std::array<Pt, N>& pts, const Colour& col) const {
    std::array<Pt, N> q;
    for (std::size_t i = 0; i < N; ++i) q[i] = Pt{X(pts[i].x), Y(pts[i].y)};
    c.poly(q, col);
  }
};

}  // namespace bk_core::freeset::ui
