/*
 * Draws the ears, the head outline and two chin lines through the pen in face units, using the
 * rig's measures and colours; each call paints over what is already on the canvas.
 */
#include "freeset/portrait/features.h"

namespace bk_core::freeset::face {

void dot(Pen& pen, float x, float y, float k, const Colour& c) {
  // A radius floor of 0.8 px keeps tiny dots visible.
  const float rad = std::max(k * pen.s, 0.8f);
  pen.canvas.ellipse(pen.cx + x * pen.s, pen.cy + y * pen.s, rad, rad, c);
}

void ears(Pen& pen, const Rig& r) {
  // Ear style 2 gets the larger ellipse, 0.2 by 0.25 instead of 0.15 by 0.2.
  const float rx = r.look.ears == 2 ? 0.2f : 0.15f, ry = r.look.ears == 2 ? 0.25f : 0.2f;
  for (const float d : {-1.0f, 1.0f}) {
    const float ex = d * r.m.ear_x;
    pen.shape_in(
        Box{ex - 0.3f, -0.3f, ex + 0.3f, 0.4f}, [&](float x, float y) { return sd_ellipse(x, y, ex, 0.04f, rx, ry); },
        INK, r.col.skin, r.col.skin_shade);
    const auto inner = curve(d * (r.m.ear_x - 0.1f * rx), d * (r.m.ear_x + 0.25f * rx), -0.06f, 0.12f, 0.0f);
    pen.stroke(inner, r.col.skin_shade, 0.9f * pen.w);
  }
}

void head(Pen& pen, const Rig& r) {
  pen.shape_in(HEAD_BOX, HeadOutline{r.look.head}, INK, r.col.skin, r.col.skin_shade);
}

void chin_crease(Pen& pen, const Rig& r) {
  pen.stroke(curve(-0.26f, 0.26f, r.m.chin - 0.17f, 0.06f, 0.0f), r.col.skin_shade, 0.9f * pen.w);
}

void chin_cleft(Pen& pen, const Rig& r) {
  pen.stroke({Pt{0.0f, r.m.chin - 0.13f}, Pt{0.0f, r.m.chin - 0.05f}}, r.col.skin_shade, 0.9f * pen.w);
}

}  // namespace bk_core::freeset::face
