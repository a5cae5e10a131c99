// The rig of a portrait: the look tables, the colours and measures derived
// from a look, the head outlines and the small point generators the feature
// drawers share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "freeset/portrait/pen.h"

namespace bk_core::freeset::face {

// 0 happy, 1 neutral, 2 unhappy.
using Mood = std::uint32_t;

// One row of a look table.
struct FaceLook {
  std::uint32_t has_lipstick = 0;  // 0 absent, 1 present
  Colour lipstick{};               // all zero when absent
  Colour hair{};                   // also the brows, beard and moustache
  Colour frame{};                  // glasses frame
  Colour accent{};                 // hat and hair tie
  std::uint8_t freckles = 0;
  std::uint8_t rosy = 0;
  std::uint8_t wrinkles = 0;
  std::uint8_t lashes = 0;
  std::uint8_t mole = 0;
  std::uint8_t cleft = 0;
  std::uint8_t hair_style = 0;  // 0..23
  std::uint8_t head = 0;        // 0..6
  std::uint8_t skin = 0;        // 0..5
  std::uint8_t brow = 0;        // 0..3
  std::uint8_t nose = 0;        // 0..6
  std::uint8_t eyes = 0;        // 0..2
  std::uint8_t ears = 0;        // 0 none, 1 small, 2 large
  std::uint8_t glasses = 0;     // 0..4, 4 hides the eyes
  std::uint8_t tache = 0;       // 0..4
  std::uint8_t beard = 0;       // 0 none, 1 full, 2 chin tuft, 3 stubble
  std::uint8_t hat = 0;         // 0..5
  std::uint8_t earrings = 0;    // 0..3
  std::uint8_t teeth = 0;       // 0..3
  std::array<std::uint8_t, 3> mouths{};  // mouth style per mood
};

extern const std::array<FaceLook, 19> MALE_LOOKS;
extern const std::array<FaceLook, 19> FEMALE_LOOKS;
extern const std::array<Colour, 6> SKIN_TONES;

// The row of look idx (idx wraps modulo 19).
const FaceLook& look_of(bool female, std::uint8_t idx);

// The outline colour of every outlined shape.
inline constexpr Colour INK{62.0f, 38.0f, 34.0f, 1.0f};
// The inside of an open mouth (also the gap between teeth) and the teeth.
inline constexpr Colour MOUTH_INSIDE{112.0f, 32.0f, 42.0f, 1.0f};
inline constexpr Colour TOOTH{255.0f, 252.0f, 244.0f, 1.0f};

// The face box of every raster that may cover the whole head.
inline constexpr Box HEAD_BOX{-1.25f, -1.4f, 1.25f, 1.3f};

// Hair is lightened by k (each of r, g, b moved the fraction k of the way to
// 255) and darkened by f (r, g and b multiplied by f); colours are mixed on
// all four channels.
using paint::lighten;
using paint::mix4;
using paint::mul;

// Colours derived from a look.
struct Colours {
  Colour skin{};
  Colour skin_shade{};  // darker skin for strokes and shaded rims
  Colour hair_shade{};  // hair r, g, b times 0.76
};
Colours colours_of(const FaceLook& look);

// Measures of one portrait in face units.
struct Measures {
  float half_width = 0.0f;  // x of the head outline at y = 0
  float top = 0.0f;         // y of the crown (negative)
  float chin = 0.0f;        // y of the chin
  float side = 1.0f;        // +1 for an even look index, -1 for an odd one
  float eye_x = 0.0f;
  float eye_half_width = 0.0f;
  float mouth_y = 0.0f;
  float mouth_half_width = 0.0f;
  float ear_x = 0.0f;
};
Measures measures_of(const FaceLook& look, std::uint8_t idx);

// Polynomial smooth minimum of a and b blending within k.
float smin(float a, float b, float k);
// Box of centre (bx, by), half sizes (hx, hy), grown by the corner radius r.
float corner_box(float x, float y, float bx, float by, float hx, float hy, float r);

// Signed distance to the outline of a head shape (0..6; others as 0).
float head_sd(std::uint8_t shape, float x, float y);

// The head outline handed to the hair and hat drawers.
struct HeadOutline {
  std::uint8_t shape = 0;
  float operator()(float x, float y) const { return head_sd(shape, x, y); }
};

// Nine points of the tilted parabola from x0 to x1: for u = -1, -0.75 .. 1,
// y = bulge * (1 - u^2) + y0 + tilt * u.
std::array<Pt, 9> curve(float x0, float x1, float y0, float bulge, float tilt);

// Circles along an elliptical arc from a0 to a1 degrees (counter-clockwise on
// the screen); every second circle is 12 % smaller.
struct Circle {
  float x = 0.0f, y = 0.0f, r = 0.0f;
};
std::vector<Circle> ring(float cx, float cy, float rx, float ry, float a0, float a1, std::uint32_t n, float r);

// A per-pixel hash in 0..1 of a column, a row and a seed.
float pixel_noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed);

}  // namespace bk_core::freeset::face
