// The teeth details of a happy mouth: a gap between the front teeth, two
// large front teeth or braces, painted over the band of teeth the mouth drew.
#include "freeset/portrait/layers.h"
#include "freeset/portrait/shapes.h"

namespace bk_core::freeset::face {

namespace {
constexpr Colour WIRE{150.0f, 160.0f, 176.0f, 1.0f};
constexpr Colour BRACKET{130.0f, 140.0f, 160.0f, 1.0f};
}  // namespace

void teeth_extras(Pen& pen, std::uint8_t kind, float teeth_top, float teeth_bottom) {
  // Gap: a MOUTH_INSIDE bar 0.044 wide, centred on x = 0, spanning the teeth band; its corner
  // radius is half the band height, capped at 0.01.
  if (kind == 1) {
    const float h = (teeth_bottom - teeth_top) * 0.5f;
    const float r = clamp_nan_low(h, 0.0f, 0.01f);
    const float by = teeth_top + h;
    pen.flat(Box{-0.1f, teeth_top - 0.05f, 0.1f, teeth_bottom + 0.05f},
             [&](float x, float y) { return rounded_box(x, y, 0.0f, by, 0.022f, h, r); }, MOUTH_INSIDE);
  } else if (kind == 2) {
    // Front teeth reach 0.02 above and 0.05 below the band. The bx values come out at -0.0375 and
    // 0.0375 with half width 0.0335, leaving a 0.008 slit at x = 0 between the two INK-outlined
    // teeth.
    const float h = (teeth_bottom - teeth_top + 0.07f) * 0.5f;
    const float r = clamp_nan_low(h, 0.0f, 0.02f);
    const float by = teeth_top - 0.02f + h;
    for (const float x0 : {-0.075f, 0.0f}) {
      const float bx = x0 + 0.004f + 0.0335f;
      pen.shape_in(Box{x0 - 0.05f, teeth_top - 0.08f, x0 + 0.13f, teeth_bottom + 0.1f},
                   [&](float x, float y) { return rounded_box(x, y, bx, by, 0.0335f, h, r); }, INK, TOOTH);
    }
  } else if (kind == 3) {
    // Braces: the wire bows 0.02 at the band middle. Each of the five brackets, at x = -0.2 to
    // 0.2, follows the wire's height there; at x = 0.2, q ≈ 0.833 and the bow term is about 0.006,
    // and each bracket centre sits 0.008 below the wire.
    const float m = (teeth_top + teeth_bottom) * 0.5f;
    pen.stroke(curve(-0.24f, 0.24f, m - 0.01f, 0.02f, 0.0f), WIRE, 1.1f * pen.w);
    for (int i = 0; i < 5; ++i) {
      const float x = static_cast<float>(i - 2) * 0.1f;
      const float q = x / 0.24f;
      const float yb = (m - 0.015f) + 0.02f * (1.0f - q * q);
      const float by = yb - 0.01f + 0.018f;
      pen.flat(Box{x - 0.05f, m - 0.05f, x + 0.05f, m + 0.05f},
               [&](float px, float py) { return rounded_box(px, py, x, by, 0.018f, 0.018f, 0.005f); }, BRACKET);
    }
  }
}

}  // namespace bk_core::freeset::face
