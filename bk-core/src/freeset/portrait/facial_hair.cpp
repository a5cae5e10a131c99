// The hair around the mouth: four moustache styles bent by the mood, and the
// chin tuft of beard style 2.
#include <array>
#include <cmath>

#include "freeset/portrait/layers.h"
#include "freeset/portrait/shapes.h"

namespace bk_core::freeset::face {

namespace {

// One circle of the moustache made of circles: its centre and radius.
struct Ring {
  float x, y, r;
};

}  // namespace

void tache(Pen& pen, std::uint8_t style, std::uint8_t beard, Mood mood, const Colour& hair, const Colour& shade,
           float mouth_y, float chin) {
  // b is the moustache's base height, 0.11 above the mouth.
  const float b = mouth_y - 0.11f;
  // The outer ends rise in a happy face and drop in an unhappy one.
  const float k = mood == 0 ? -0.12f : mood == 1 ? 0.0f : 0.16f;
  // Every filled style is painted only inside this box, so shape parts beyond x = ±0.7 are not
  // drawn.
  const Box box{-0.7f, b - 0.35f, 0.7f, b + 0.4f};
  // Fills a shape with ink outline, hair colour and shade.
  const auto mass = [&](auto&& shape) { pen.shape_in(box, shape, INK, hair, shade); };

  if (style == 1) {
    mass([&](float x, float yy) {
      // Shifting y by k|x| bends both halves alike; with mood 2 at x = 0.3 the shape sits 0.048
      // lower.
      const float y = yy - k * std::fabs(x);
      // 9 stands for "far outside", so the first mn takes the first real distance.
      float d = 9.0f;
      d = mn(d, sd_ellipse(x, y, -0.15f, b, 0.2f, 0.12f));
      d = mn(d, sd_ellipse(x, y, 0.15f, b, 0.2f, 0.12f));
      d = mn(d, sd_ellipse(x, y, 0.3f, b + 0.08f, 0.13f, 0.078f));
      d = mn(d, sd_ellipse(x, y, -0.3f, b + 0.08f, 0.13f, 0.078f));
      return d;
    });
    for (const float x0 : {-0.18f, -0.09f, 0.0f, 0.09f, 0.18f}) {
      // The hair strokes are lifted by the same bend as the mass, so they stay on it.
      const float lift = std::fabs(x0) * k;
      pen.stroke({{x0, b + lift}, {1.15f * x0, b + 0.08f + lift}}, shade, 0.7f * pen.w);
    }
  } else if (style == 2) {
    // Two rings cover the centre, and each side runs outward in shrinking rings that curl upward
    // (lower y).
    const std::array<Ring, 12> circles{{{-0.1f, b, 0.08f},
                                        {0.1f, b, 0.08f},
                                        {-0.2f, b + 0.01f, 0.065f},
                                        {-0.3f, b, 0.05f},
                                        {-0.38f, b - 0.05f, 0.04f},
                                        {-0.4f, b - 0.12f, 0.035f},
                                        {-0.35f, b - 0.16f, 0.03f},
                                        {0.2f, b + 0.01f, 0.065f},
                                        {0.3f, b, 0.05f},
                                        {0.38f, b - 0.05f, 0.04f},
                                        {0.4f, b - 0.12f, 0.035f},
                                        {0.35f, b - 0.16f, 0.03f}}};
    mass([&](float x, float yy) {
      // This style bends at 0.6 times the rate of style 1.
      const float y = yy - 0.6f * k * std::fabs(x);
      float d = 9.0f;
      for (const Ring& c : circles) d = mn(d, sd_circle(x, y, c.x, c.y, c.r));
      return d;
    });
  } else if (style == 3) {
    // The pencil line is a single stroke in 0.8 times the hair colour, with no ink outline.
    pen.stroke(curve(-0.2f, 0.2f, b + 0.04f + 0.2f * k, -0.03f, 0.0f), mul(hair, 0.8f), 1.6f * pen.w);
  } else if (style == 4) {
    // The rounded box is centred at b + 0.005.
    const float cy = (b - 0.06f) + 0.065f;
    mass([&](float x, float yy) {
      const float y = yy - 0.5f * k * std::fabs(x);
      return rounded_box(x, y, 0.0f, cy, 0.25f, 0.065f, 0.06f);
    });
  }

  // Only beard 2 gets the chin tuft; every other beard returns after the moustache.
  if (beard != 2) return;
  // Five points run from beside the mouth down to 0.12 below the chin.
  const std::array<Pt, 5> tuft{{{-0.15f, mouth_y + 0.13f},
                                {0.15f, mouth_y + 0.13f},
                                {0.1f, chin - 0.02f},
                                {0.0f, chin + 0.12f},
                                {-0.1f, chin - 0.02f}}};
  pen.shape_in(Box{-0.4f, mouth_y, 0.4f, chin + 0.3f},
               [&](float x, float y) { return paint::sd_poly(tuft, x, y) - 0.03f; }, INK, hair, shade);
  // A shaded centre line runs down the tuft.
  pen.stroke({{0.0f, mouth_y + 0.2f}, {0.0f, chin + 0.02f}}, shade, 0.8f * pen.w);
  if (style == 0) {
    // Without a moustache two thin lines frame the mouth.
    const float mid = b + 0.06f + 0.2f * k;
    pen.stroke({{-0.07f, b}, {-0.24f, mid}, {-0.25f, b + 0.16f}}, hair, 1.7f * pen.w);
    pen.stroke({{0.07f, b}, {0.24f, mid}, {0.25f, b + 0.16f}}, hair, 1.7f * pen.w);
  }
}

}  // namespace bk_core::freeset::face
