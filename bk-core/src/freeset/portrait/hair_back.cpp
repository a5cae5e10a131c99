// The hair behind the head of the long styles: hanging hair, a bob, a
// ponytail, a bun, bunches, a high crown and curls. Painted first, so the
// head covers its middle.
#include <array>
#include <cmath>
#include <vector>

#include "freeset/portrait/hair.h"

namespace bk_core::freeset::face {

namespace {

// The colour of the bobbles on the bunches of style 20.
constexpr Colour BOBBLE{230.0f, 80.0f, 120.0f, 1.0f};

// A distance to a set of circles: the smallest of the distances to each circle. The start value 9
// is far outside any head box, so an empty list draws nothing.
template <std::size_t N>
float circles(const std::array<Circle, N>& list, float x, float y) {
  float d = 9.0f;
  for (const Circle& c : list) d = mn(d, dist(x, y, c.x, c.y) - c.r);
  return d;
}

float circles(const std::vector<Circle>& list, float x, float y) {
  float d = 9.0f;
  for (const Circle& c : list) d = mn(d, dist(x, y, c.x, c.y) - c.r);
  return d;
}

}  // namespace

// Gives a distance function in face units for styles 13, 14 and 16 to 23, and std::nullopt for
// every other style. side is read only by style 18, which mirrors x with it.
std::optional<std::function<float(float, float)>> back_hair(std::uint8_t style, float side) {
  switch (style) {
    case 13:
      return [](float x, float y) {
        return smin(sd_ellipse(x, y, 0.0f, -0.16f, 0.9f, 0.84f),
                    corner_box(x, y, 0.0f, 0.2f, 0.56f, 0.099999994f, 0.3f), 0.1f);
      };
    case 14:
      return [](float x, float y) {
        return corner_box(x, y, 0.0f, 0.19999999f, 0.53999996f, 0.19999999f, 0.3f) +
               0.03f * std::fabs(std::sin(18.0f * x));
      };
    case 16:
      return [](float x, float y) {
        return smin(sd_ellipse(x, y, 0.0f, -0.16f, 0.98f, 0.86f), sd_ellipse(x, y, 0.0f, 0.3f, 0.96f, 0.24f), 0.12f);
      };
    case 17:
      return [](float x, float y) {
        // A bob whose lower edge ripples.
        const float h = (1.08f - 0.03f * std::fabs(std::sin(16.0f * x))) * 0.5f;
        const float r = clamp_nan_low(h, 0.0f, 0.3f);
        return smin(sd_ellipse(x, y, 0.0f, -0.14f, 0.96f, 0.88f), corner_box(x, y, 0.0f, h - 0.2f, 0.9f - r, h - r, r),
                    0.12f);
      };
    case 18: {
      // A ponytail on the side the face turns from.
      const std::array<Circle, 6> tail{{{0.66f, -0.34f, 0.15f},
                                        {0.84f, -0.18f, 0.17f},
                                        {0.94f, 0.04f, 0.17f},
                                        {0.96f, 0.26f, 0.15f},
                                        {0.9f, 0.48f, 0.12f},
                                        {0.8f, 0.64f, 0.08f}}};
      // tail and side are captured by value, so the returned function does not depend on locals
      // that end with this call.
      return [tail, side](float x, float y) { return circles(tail, side * x, y); };
    }
    case 19:
      // A bun: a circle of radius 0.27 whose centre is at y = -0.98, over the crown.
      return [](float x, float y) { return dist(x, y, 0.0f, -0.98f) - 0.27f; };
    case 20: {
      const std::array<Circle, 4> bunches{
          {{-0.92f, 0.06f, 0.24f}, {-0.86f, 0.3f, 0.18f}, {0.92f, 0.06f, 0.24f}, {0.86f, 0.3f, 0.18f}}};
      return [bunches](float x, float y) { return circles(bunches, x, y); };
    }
    case 21:
      return [](float x, float y) {
        return smin(sd_ellipse(x, y, 0.0f, -0.66f, 0.72f, 0.64f), sd_ellipse(x, y, 0.0f, 0.0f, 0.88f, 0.5f), 0.1f);
      };
    case 22: {
      std::vector<Circle> curls = ring(0.0f, -0.16f, 0.9f, 0.82f, -40.0f, 220.0f, 13, 0.27f);
      // The curls are moved into the function, so it owns its own copy of the circles.
      return [curls = std::move(curls)](float x, float y) {
        return mn(circles(curls, x, y), sd_ellipse(x, y, 0.0f, -0.16f, 0.92f, 0.84f));
      };
    }
    case 23: {
      std::vector<Circle> curls = ring(0.0f, -0.06f, 0.86f, 0.92f, -68.0f, 248.0f, 14, 0.24f);
      return [curls = std::move(curls)](float x, float y) {
        return mn(circles(curls, x, y), sd_ellipse(x, y, 0.0f, -0.06f, 0.88f, 0.94f));
      };
    }
    default:
      return std::nullopt;
  }
}

// Paints the back-hair shape, if the style has one, with the same 0.76 shade the front hair uses.
// It then adds the ties, which are painted after the mass so they stay on top of it.
void back_hair_layer(Pen& pen, const FaceLook& look, float side) {
  const auto shape = back_hair(look.hair_style, side);
  if (shape) pen.shape_in(HEAD_BOX, *shape, INK, look.hair, mul(look.hair, 0.76f));
  if (look.hair_style == 18) {
    // The tie sits on the tail's top circle, which for side s is centred at x = 0.66 s. Its radius
    // never falls below 0.8.
    const float r = std::max(0.075f * pen.s, 0.8f);
    pen.canvas.ellipse(pen.cx + 0.68f * side * pen.s, pen.cy - 0.32f * pen.s, r, r, look.accent);
  } else if (look.hair_style == 20) {
    const float r = std::max(0.07f * pen.s, 0.8f);
    // The bobbles at x = ±0.74 sit at the inner edge of the front bunches, whose edges lie at
    // ±0.68 (0.92 - 0.24).
    pen.canvas.ellipse(pen.cx - 0.74f * pen.s, pen.cy - 0.05f * pen.s, r, r, BOBBLE);
    pen.canvas.ellipse(pen.cx + 0.74f * pen.s, pen.cy - 0.05f * pen.s, r, r, BOBBLE);
  }
}

}  // namespace bk_core::freeset::face
