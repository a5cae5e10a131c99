// The colours, helpers and unit-square pen shared by the interface art: the
// widgets, glyphs, people panels, the composer and the application icon.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "freeset/base/colour.h"
#include "freeset/base/paint.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::ui {

using paint::Canvas;
using paint::Colour;
using paint::Pt;
using paint::sd_ellipse;

using paint::box_sd;
using paint::dist;
using paint::mix;
using paint::mix4;
using paint::mul;
using paint::shade;
using util::clamp01;
using util::clampf;

inline Colour rgb(float r, float g, float b, float a = 1.0f) { return Colour{r, g, b, a}; }
inline Colour with_alpha(const Colour& c, float a) { return Colour{c[0], c[1], c[2], a}; }

inline float luma(const Colour& c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

// Named colours of the interface art.
inline constexpr Colour kGold{242.0f, 180.0f, 48.0f, 1.0f};
inline constexpr Colour kMenuBlue{54.0f, 110.0f, 176.0f, 1.0f};
inline constexpr Colour kRimDark{26.0f, 40.0f, 56.0f, 1.0f};
inline constexpr Colour kGlyphCream{250.0f, 250.0f, 245.0f, 1.0f};
inline constexpr Colour kSlotCream{250.0f, 243.0f, 222.0f, 1.0f};
inline constexpr Colour kGreyed{140.0f, 146.0f, 156.0f, 1.0f};
inline constexpr Colour kSand{236.0f, 220.0f, 168.0f, 1.0f};

// Degrees to radians for angles written in degrees.
using util::kDeg;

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
