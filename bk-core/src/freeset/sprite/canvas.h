// The 8-bit canvas every sprite is drawn on: one palette index per pixel,
// 255 transparent, and four primitives that set whole pixels (no blending,
// no anti-aliasing): lit capsules and ellipsoids that pick a ramp entry from
// one fixed light, one-pixel lines and filled polygons in a single index.
// Later drawing covers earlier drawing, so drawers paint back to front.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace bk_core::freeset::sprite {

struct Pt {
  float x = 0.0f, y = 0.0f;
};

// Entry `base + round(k * (count - 1))` of a ramp, halves away from zero.
std::uint8_t ramp_shade(std::uint8_t base, std::uint8_t count, float k);

struct Ix {
  std::vector<std::uint8_t> px;  // w * h indices, row by row from the top
  std::uint32_t w = 0, h = 0;

  static Ix make(std::uint32_t w, std::uint32_t h);

  // Sets pixel (x, y) when it lies on the canvas.
  void set(std::int64_t x, std::int64_t y, std::uint8_t index);
  std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return px[static_cast<std::size_t>(y) * w + x]; }

  // A capsule of `radius` around the segment a-b, lit as a cylinder lying in
  // the picture plane, on the ramp (base, count).
  void rod(std::uint8_t base, std::uint8_t count, float ax, float ay, float bx, float by, float radius, float bias);
  // An axis-aligned ellipse lit as the front half of an ellipsoid.
  void ball(std::uint8_t base, std::uint8_t count, float cx, float cy, float rx, float ry, float bias);
  // A one-pixel line: ceil of the longer side (at least 1) steps, both ends set.
  void line(std::uint8_t index, float x0, float y0, float x1, float y1);
  // A filled polygon (even-odd rule at pixel centres); fewer than 3 points draw nothing.
  void poly(std::span<const Pt> points, std::uint8_t index);
};

// The ramp entry of a surface whose normal gives `d` = n . L against the
// sprite light; shared by `rod` and `ball` and by drawers that shade by hand.
std::uint8_t lit_index(std::uint8_t base, std::uint8_t count, float d, float bias);

}  // namespace bk_core::freeset::sprite
