// Colour arithmetic every drawer of full-colour pictures shares: the canvas
// colour and the shade, scale and mix of colours. Each helper is written once
// with its operations in a fixed order, so that every drawer that uses it
// gets the same bits.
#pragma once

#include <array>

namespace bk_core::freeset::paint {

using Colour = std::array<float, 4>;  // r, g, b in 0..255, a in 0..1

// r, g and b scaled; alpha kept.
inline Colour mul(const Colour& c, float f) { return Colour{c[0] * f, c[1] * f, c[2] * f, c[3]}; }

// r, g and b moved the fraction k of the way to 255 (past it for k > 1,
// away from it for k < 0); alpha kept.
inline Colour lighten(const Colour& c, float k) {
  return Colour{c[0] + (255.0f - c[0]) * k, c[1] + (255.0f - c[1]) * k, c[2] + (255.0f - c[2]) * k, c[3]};
}

// Towards white for k >= 0, towards black below; alpha kept.
inline Colour shade(const Colour& c, float k) { return k >= 0.0f ? lighten(c, k) : mul(c, 1.0f + k); }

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

}  // namespace bk_core::freeset::paint
