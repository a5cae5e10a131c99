/*
 * Draws the skin-level details of a portrait: stubble, a full beard, cheek blush, freckles,
 * wrinkles, a mole, a facial flush and a skin patch around a bearded mouth. Each function reads
 * the look row, the derived colours and the measures from the Rig, and paints in face units, where
 * y grows downward from the negative crown to the chin. Shapes are given as distance functions
 * over HEAD_BOX or a smaller box and handed to the Pen's tint, shape_in, flat, stroke or dot
 * calls.
 */
#include "freeset/portrait/features.h"

namespace bk_core::freeset::face {

void stubble(Pen& pen, const Rig& r) {
  // The parabola term is negative where y exceeds 0.38 - 0.55 x² (0.38 at x = 0, about 0.24 at x =
  // 0.5), so it limits the head outline to the lower face; the final 0.01 offsets the combined
  // distance.
  const std::uint8_t h = r.look.head;
  const Colour C = mix4(r.col.skin, r.col.hair_shade, 0.6f);
  pen.tint(
      HEAD_BOX,
      [&](float x, float y) { return mx(head_sd(h, x, y), ((x * -0.55f) * x + 0.3f) + 0.08f - y) + 0.01f; },
      [&](std::int64_t i, std::int64_t j) {
        // The hash is keyed on the pixel column and row, not on face units, so the speckle is tied
        // to the raster grid; pixels hashing above 0.62 keep 0.7 of C's alpha and the rest keep
        // 0.22.
        const float f =
            pixel_noise(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), 2842855745u) > 0.62f ? 0.7f
                                                                                                             : 0.22f;
        return Colour{C[0], C[1], C[2], C[3] * f};
      });
}

void full_beard(Pen& pen, const Rig& r) {
  const std::uint8_t h = r.look.head;
  const float chin = r.m.chin;
  // The shape combines the head outline inset by 0.06, a lower-face parabola through y = 0.3 at x
  // = 0, and a 0.48 by 0.26 ellipse centred 0.04 above the chin; it is drawn with INK, the hair
  // colour and hair_shade.
  pen.shape_in(
      HEAD_BOX,
      [&](float x, float y) {
        return mn(mx(head_sd(h, x, y) - 0.06f, 0.3f - 0.55f * x * x - y),
                  sd_ellipse(x, y, 0.0f, chin - 0.04f, 0.48f, 0.26f));
      },
      INK, r.look.hair, r.col.hair_shade);
}

void cheeks(Pen& pen, const Rig& r) {
  const Colour c{240.0f, 110.0f, 120.0f, 0.45f};
  for (const float d : {-1.0f, 1.0f}) {
    // Each blush is centred 0.1 outside the eye's x, at y = 0.22. Its box spans ±0.15, which
    // covers the ellipse's 0.13 half width.
    const float ex = d * (r.m.eye_x + 0.1f);
    pen.flat(
        Box{ex - 0.15f, 0.09f, ex + 0.15f, 0.34f},
        [&](float x, float y) { return sd_ellipse(x, y, ex, 0.22f, 0.13f, 0.075f); }, c);
  }
}

void freckles(Pen& pen, const Rig& r) {
  const Colour F = mix4(r.col.skin, Colour{170.0f, 84.0f, 40.0f, 1.0f}, 0.55f);
  // The six offsets are added outward from (eye_x - 0.06, 0.16), and the left copy negates x, so
  // the two cheeks mirror each other. With eye_x 0.3, offset (0.17, 0.04) puts dots at x = ±0.41,
  // y = 0.2.
  const float bx = r.m.eye_x - 0.06f, by = 0.16f;
  static constexpr Pt offsets[6] = {{0.0f, 0.0f},    {0.07f, 0.04f}, {0.13f, -0.01f},
                                    {0.05f, -0.05f}, {0.11f, 0.07f}, {0.17f, 0.04f}};
  for (const Pt& o : offsets) dot(pen, -(bx + o.x), by + o.y, 0.021f, F);
  for (const Pt& o : offsets) dot(pen, bx + o.x, by + o.y, 0.021f, F);
}

void wrinkles(Pen& pen, const Rig& r) {
  // The lines use 70 % of the skin's r, g and b with the skin alpha, and they are drawn at 0.8 of
  // the pen width.
  const Colour K{0.7f * r.col.skin[0], 0.7f * r.col.skin[1], 0.7f * r.col.skin[2], r.col.skin[3]};
  const float lw = 0.8f * pen.w;
  const float e = r.m.eye_x + r.m.eye_half_width + 0.04f;
  const float h = r.m.mouth_half_width, my = r.m.mouth_y;
  pen.stroke({Pt{-e, -0.08f}, Pt{-(e + 0.08f), -0.13f}}, K, lw);
  pen.stroke({Pt{-e, -0.03f}, Pt{-(e + 0.08f), 0.010000002f}}, K, lw);
  // A zero bulge with a tilt of 0.1 gives a straight line. With mouth_y 0.5 it runs from (-0.15,
  // 0.22) down to (-(h + 0.08), 0.42) beside the mouth corner.
  pen.stroke(curve(-0.15f, -(h + 0.08f), my - 0.18f, 0.0f, 0.1f), K, lw);
  pen.stroke({Pt{e, -0.08f}, Pt{e + 0.08f, -0.13f}}, K, lw);
  pen.stroke({Pt{e, -0.03f}, Pt{e + 0.08f, 0.010000002f}}, K, lw);
  pen.stroke(curve(0.15f, h + 0.08f, my - 0.18f, 0.0f, 0.1f), K, lw);
  // A bulge of -0.03 bows each forehead line upward by 0.03 at its middle; the two lines sit 0.32
  // and 0.40 below the crown.
  pen.stroke(curve(-0.24f, 0.24f, 0.32f + r.m.top, -0.03f, 0.0f), K, lw);
  pen.stroke(curve(-0.24f, 0.24f, 0.32f + r.m.top + 0.08f, -0.03f, 0.0f), K, lw);
}

void mole(Pen& pen, const Rig& r) {
  // The mole sits just outside the mouth corner, 0.12 above the mouth line, on the side chosen by
  // m.side.
  dot(pen, r.m.side * (r.m.mouth_half_width + 0.04f), r.m.mouth_y - 0.12f, 0.024f, Colour{90.0f, 50.0f, 40.0f, 1.0f});
}

void flush(Pen& pen, const Rig& r) {
  pen.tint(HEAD_BOX, HeadOutline{r.look.head}, [&](std::int64_t, std::int64_t j) {
    // y is the pixel centre converted back to face units. The alpha is 0.08 at y = 0.4 and below
    // and rises linearly to 0.30 at y = -0.8 and above, so the red deepens toward the crown.
    const float y = (static_cast<float>(j) + 0.5f - pen.cy) / pen.s;
    return Colour{230.0f, 40.0f, 40.0f, 0.08f + 0.22f * clamp_nan_low((0.4f - y) / 1.2f, 0.0f, 1.0f)};
  });
}

void beard_mouth(Pen& pen, const Rig& r) {
  // The ellipse is 0.95 of the mouth half width wide, 0.15 high, and centred 0.04 below the mouth
  // line. Its colour is 90 % of the skin's r, g and b.
  const float my = r.m.mouth_y, rx = 0.95f * r.m.mouth_half_width;
  const Colour c{0.9f * r.col.skin[0], 0.9f * r.col.skin[1], 0.9f * r.col.skin[2], r.col.skin[3]};
  pen.flat(
      Box{-0.4f, my - 0.2f, 0.4f, my + 0.3f}, [&](float x, float y) { return sd_ellipse(x, y, 0.0f, my + 0.04f, rx, 0.15f); },
      c);
}

}  // namespace bk_core::freeset::face
