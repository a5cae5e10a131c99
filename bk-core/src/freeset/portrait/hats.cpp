// Headwear: a band with a peak, a cap, a domed cap, a plain band and dark
// glasses pushed up on the head. The bands and the cap follow the head
// outline; the domed cap and the glasses do not.
#include <cmath>

#include "freeset/portrait/layers.h"

namespace bk_core::freeset::face {

namespace {
constexpr Colour WHITE{255.0f, 255.0f, 255.0f, 1.0f};
constexpr Colour LENS{36.0f, 40.0f, 58.0f, 1.0f};
constexpr Colour LENS_GLINT{255.0f, 255.0f, 255.0f, 0.7f};

// A translucent warm shadow whose strength is the alpha.
Colour shadow(float alpha) { return Colour{80.0f, 40.0f, 30.0f, alpha}; }

void dot(Pen& pen, float x, float y, float k, const Colour& c) {
  // The radius never drops below 0.8 px, so a small pen still shows the dot.
  const float r = std::max(k * pen.s, 0.8f);
  pen.canvas.ellipse(pen.px(x), pen.py(y), r, r, c);
}
}  // namespace

void hat(Pen& pen, const FaceLook& look, HeadOutline head, float top, float half_width) {
  const Colour& A = look.accent;
  const Colour S = mul(A, 0.75f);
  const float hx = half_width;
  switch (look.hat) {
    case 1: {
      const float T = top + 0.32f;
      // A band 0.14 tall centred at T, on the head grown by 0.05.
      pen.shape_in(HEAD_BOX, [&](float x, float y) { return mx(head(x, y) - 0.05f, std::fabs(y - T) - 0.07f); }, INK,
                   A, S);
      // A shadow strip under the band, clipped to the head itself.
      pen.flat(HEAD_BOX, [&](float x, float y) { return mx(head(x, y), std::fabs(y - (T + 0.12f)) - 0.05f); },
               shadow(0.18f));
      const float py = T + 0.05f;
      // The peak is the lower half of an ellipse (py - y keeps y below its centre); it is painted
      // after the shadow so it covers it.
      pen.shape_in(HEAD_BOX, [&](float x, float y) { return mx(sd_ellipse(x, y, 0.0f, py, 1.02f * hx, 0.2f), py - y); },
                   INK, lighten(A, 0.18f), A);
      break;
    }
    case 2: {
      const float T = top + 0.4f;
      // The crown is the head grown by 0.06, cut off at y = T.
      pen.shape_in(HEAD_BOX, [&](float x, float y) { return mx(head(x, y) - 0.06f, y - T); }, INK, A, S);
      pen.stroke({{0.0f, top - 0.04f}, {0.0f, T - 0.02f}}, S, 0.9f * pen.w);
      dot(pen, 0.0f, top - 0.04f, 0.05f, S);
      // A white glint dot on the crown.
      dot(pen, -0.24f, T - 0.15f, 0.07f, WHITE);
      pen.flat(HEAD_BOX, [&](float x, float y) { return mx(head(x, y), std::fabs(y - (T + 0.13f)) - 0.05f); },
               shadow(0.2f));
      // The brim, the lower half of a wider ellipse, comes last, over the shadow.
      pen.shape_in(HEAD_BOX, [&](float x, float y) { return mx(sd_ellipse(x, y, 0.0f, T, 1.06f * hx, 0.22f), T - y); },
                   INK, mul(A, 0.92f), S);
      break;
    }
    case 3: {
      const float T = top + 0.36f;
      const float cy = top + 0.12f;
      // The dome is an ellipse of its own rather than the head, cut off at y = T.
      pen.shape_in(HEAD_BOX, [&](float x, float y) { return mx(sd_ellipse(x, y, 0.04f, cy, 1.12f * hx, 0.3f), y - T); },
                   INK, A, S);
      const float pc = T - 0.02f, cut = T - 0.04f;
      // A flat inner ellipse below cut, filled in the darker S.
      pen.shape_in(HEAD_BOX, [&](float x, float y) { return mx(sd_ellipse(x, y, 0.04f, pc, 0.88f * hx, 0.1f), cut - y); },
                   INK, S);
      const Colour seam = mul(A, 0.85f);
      pen.stroke({{-0.3f, top - 0.1f}, {-0.36f, T - 0.06f}}, seam, 0.7f * pen.w);
      pen.stroke({{0.0f, top - 0.1f}, {0.0f, T - 0.06f}}, seam, 0.7f * pen.w);
      pen.stroke({{0.3f, top - 0.1f}, {0.36f, T - 0.06f}}, seam, 0.7f * pen.w);
      break;
    }
    case 4: {
      const float T = top + 0.24f;
      // A plain band 0.12 tall on the head grown by 0.11.
      pen.shape_in(HEAD_BOX, [&](float x, float y) { return mx(head(x, y) - 0.11f, std::fabs(y - T) - 0.06f); }, INK,
                   A, S);
      break;
    }
    case 5: {
      const float T = top + 0.1f;
      // Two lenses at x = ±0.24, each with a glint, and then the bridge between them.
      for (const float sg : {-1.0f, 1.0f}) {
        const float ex = 0.24f * sg;
        pen.shape_in(HEAD_BOX, [&](float x, float y) { return sd_ellipse(x, y, ex, T, 0.2f, 0.11f); }, INK, LENS);
        pen.stroke({{0.3f * sg, T - 0.05f}, {0.2f * sg, T + 0.04f}}, LENS_GLINT, pen.w);
      }
      pen.stroke({{-0.06f, T - 0.03f}, {0.06f, T - 0.03f}}, INK, 1.8f * pen.w);
      break;
    }
    // Style 0 and any other byte draw no hat.
    default:
      break;
  }
}

}  // namespace bk_core::freeset::face
