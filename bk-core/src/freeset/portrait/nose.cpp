// The nose in one of seven styles: a shaded bulb (an ellipse or a rounded
// polygon), some with nostrils or a highlight, or a single bridge line.
#include <array>

#include "freeset/portrait/layers.h"

namespace bk_core::freeset::face {

namespace {

constexpr Box NOSE_BOX{-0.3f, -0.12f, 0.3f, 0.36f};

// A bulb with its ink outline and a fill shaded towards the lower right.
template <typename F>
void bulb(Pen& pen, F&& shape, const Colour& fill, const Colour& shade) {
  pen.shape_in(NOSE_BOX, shape, INK, fill, shade);
}

void dot_px(Pen& pen, float x, float y, float k, const Colour& c) {
  const float r = std::max(k * pen.s, 0.8f);
  pen.canvas.ellipse(x, y, r, r, c);
}

// The polygon of styles 2 and 3, mirrored by side, with one nostril.
template <std::size_t N>
void poly_nose(Pen& pen, std::array<Pt, N> pts, const Colour& skin, const Colour& shade, float side) {
  for (Pt& p : pts) p.x *= side;
  const auto shape = [&](float x, float y) { return paint::sd_poly(pts, x, y) - 0.02f; };
  bulb(pen, shape, mul(skin, 0.97f), shade);
  dot_px(pen, pen.cx + (side * 0.02f) * pen.s, pen.cy + 0.22f * pen.s, 0.022f, mul(skin, 0.55f));
}

}  // namespace

void nose(Pen& pen, std::uint8_t style, const Colour& skin, const Colour& shade, float side) {
  const Colour lit = mul(skin, 0.97f);
  switch (style) {
    case 1: {
      const Colour ruddy = mix4(skin, Colour{230.0f, 70.0f, 70.0f, 1.0f}, 0.32f);
      bulb(pen, [](float x, float y) { return sd_ellipse(x, y, 0.0f, 0.17f, 0.16f, 0.13f); }, ruddy,
           mul(ruddy, 0.85f));
      // The highlight stays left of the middle whichever way the face looks.
      dot_px(pen, pen.cx - 0.06f * pen.s, pen.cy + 0.12f * pen.s, 0.035f, Colour{255.0f, 255.0f, 255.0f, 0.7f});
      break;
    }
    case 2:
      poly_nose(pen,
                std::array<Pt, 6>{{{-0.03f, -0.06f}, {0.04f, -0.06f}, {0.2f, 0.2f}, {0.15f, 0.26f}, {-0.05f, 0.25f},
                                   {-0.07f, 0.2f}}},
                skin, shade, side);
      break;
    case 3:
      poly_nose(pen,
                std::array<Pt, 8>{{{-0.02f, -0.08f},
                                   {0.05f, -0.08f},
                                   {0.14f, 0.08f},
                                   {0.15f, 0.26f},
                                   {0.08f, 0.3f},
                                   {0.06f, 0.24f},
                                   {-0.07f, 0.25f},
                                   {-0.07f, 0.19f}}},
                skin, shade, side);
      break;
    case 4:
      pen.stroke({{0.03f * side, 0.02f}, {0.08f * side, 0.18f}, {0.02f * side, 0.22f}, {-0.04f * side, 0.2f}},
                 mul(skin, 0.62f), 1.4f * pen.w);
      break;
    case 5: {
      bulb(pen, [](float x, float y) { return sd_ellipse(x, y, 0.0f, 0.16f, 0.11f, 0.075f); }, lit, shade);
      const Colour dark = mul(skin, 0.5f);
      dot_px(pen, pen.cx - 0.035f * pen.s, pen.cy + 0.17999999f * pen.s, 0.018f, dark);
      dot_px(pen, pen.cx + 0.035f * pen.s, pen.cy + 0.17999999f * pen.s, 0.018f, dark);
      break;
    }
    case 6:
      bulb(pen, [](float x, float y) { return sd_ellipse(x, y, 0.0f, 0.16f, 0.13f, 0.1f); }, lit, shade);
      break;
    default:
      bulb(pen, [](float x, float y) { return sd_ellipse(x, y, 0.0f, 0.16f, 0.085f, 0.07f); }, lit, shade);
      break;
  }
}

}  // namespace bk_core::freeset::face
