/*
 * Paints the eye and brow of one side of a portrait from its rig, with d = -1 or +1 mirroring
 * every x offset. eye picks one of three drawings by mood and look.eyes: a closed arc, a small dot
 * eye, or an open eye. The open eye is a white ellipse clipped by an EyeShape lid; iris, pupil and
 * glint are then filled in that order, each cut to the same shape, followed by the lid line and
 * optional lashes. brow strokes three points whose heights come from per-mood tables. The two
 * colour helpers pick an iris from a fixed table and darken the hair colour for the brow.
 */
#include "freeset/portrait/features.h"

namespace bk_core::freeset::face {
namespace {

constexpr Colour WHITE{255.0f, 255.0f, 255.0f, 1.0f};
constexpr Colour PUPIL{30.0f, 24.0f, 30.0f, 1.0f};
constexpr std::array<Colour, 5> IRIS_COLOURS{{
    {70.0f, 130.0f, 200.0f, 1.0f},
    {84.0f, 150.0f, 92.0f, 1.0f},
    {128.0f, 84.0f, 50.0f, 1.0f},
    {150.0f, 116.0f, 58.0f, 1.0f},
    {72.0f, 50.0f, 40.0f, 1.0f},
}};
// brow() clamps look.brow to the last entry, so any larger value uses width 3.0.
constexpr std::array<float, 4> BROW_WIDTHS{1.4f, 2.3f, 3.8f, 3.0f};

enum class Lid { open, smile, frown };

// The eye of one side cut by its lid: negative where the eye shows.
struct EyeShape {
  // Centre, radii and side, in face units with y growing downward (brows sit above the eye at
  // smaller y).
  float ex, ey, rx, ry, d;
  Lid lid;
  // Positive where the lid hides the eye. Smile cuts below a curve that is highest mid-eye: at x =
  // ex it sits at ey + 0.05 ry, and where |q| >= 1 it sits at ey + 0.6 ry. Frown cuts above a line
  // at ey - 0.45 ry that tilts with d, so the two sides mirror.
  float lid_at(float x, float y) const {
    switch (lid) {
      case Lid::smile: {
        const float q = (x - ex) / rx;
        return y - (ey + 0.6f * ry - 0.55f * ry * mx(0.0f, 1.0f - q * q));
      }
      case Lid::frown:
        return (ey - 0.45f * ry - 0.42f * d * ry * (x - ex) / rx) - y;
      case Lid::open:
        break;
    }
    // An open lid gives -9, so the max in operator() leaves the ellipse uncut.
    return -9.0f;
  }
  // The max of the two distances is their intersection: the eye shows only inside the ellipse and
  // below or above the lid.
  float operator()(float x, float y) const { return mx(sd_ellipse(x, y, ex, ey, rx, ry), lid_at(x, y)); }
};

void closed_arc(Pen& pen, const Rig& r, float ex, float ey, float rx, float ry, float d) {
  pen.stroke(curve(ex - 1.05f * rx, ex + 1.05f * rx, ey + 0.35f * ry, -0.95f * ry, 0.0f), INK, 1.9f * pen.w);
  if (r.look.lashes)
    pen.stroke({Pt{ex + 0.95f * d * rx, ey + 0.25f * ry}, Pt{ex + 1.35f * d * rx, ey + 0.05f * ry}}, INK, 1.3f * pen.w);
}

void dot_eye(Pen& pen, const Rig& r, float ex, float ey) {
  // The unhappy mood (2) gets a slightly smaller dot.
  const float k = r.mood == 2 ? 0.055f : 0.065f;
  dot(pen, ex, ey, k, INK);
  // The glint radius is at least 0.8 pixels, so it stays visible on small portraits.
  const float g = std::max(0.02f * pen.s, 0.8f);
  // Face units become pixels as centre plus coordinate times pen.s; the glint sits up and right of
  // the dot.
  pen.canvas.ellipse(pen.cx + (ex + 0.02f) * pen.s, pen.cy + (ey - 0.022f) * pen.s, g, g, WHITE);
}

void open_eye(Pen& pen, const Rig& r, const EyeShape& E) {
  const float ex = E.ex, ey = E.ey, rx = E.rx, ry = E.ry, d = E.d;
  // The box is padded by 0.05 so the outline stroke is not cut at its edge.
  const Box B{ex - rx - 0.05f, ey - ry - 0.05f, ex + rx + 0.05f, ey + ry + 0.05f};
  pen.shape_in(B, E, INK, WHITE);

  // Mood 2 looks straight ahead; otherwise idx % 3 == 0 looks left (idx 3 gives -0.15 rx) and any
  // other idx looks right.
  const float gaze = r.mood == 2 ? 0.0f : r.idx % 3 == 0 ? -0.15f : 0.15f;
  const float ix = ex + gaze * rx, iy = ey + 0.12f * ry;
  const float ir = rx * (r.mood == 2 ? 0.5f : 0.66f);
  const Colour iris = iris_colour(r.look.skin, r.idx, r.female);
  // Each fill takes the max with E, so iris, pupil and glint are clipped to the visible eye; later
  // fills cover earlier ones.
  pen.flat(B, [&](float x, float y) { return mx(dist(x, y, ix, iy) - ir, E(x, y)); }, iris);
  pen.flat(B, [&](float x, float y) { return mx(dist(x, y, ix, iy) - 0.5f * ir, E(x, y)); }, PUPIL);
  const float gx = ix + 0.35f * ir, gy = iy - 0.4f * ir;
  pen.flat(B, [&](float x, float y) { return mx(dist(x, y, gx, gy) - 0.36f * ir, E(x, y)); }, WHITE);

  if (r.mood == 2) {
    const float xa = ex - 1.05f * rx, xb = ex + 1.05f * rx;
    // This is the frown lid formula, so the drawn line lies on the cut edge.
    auto line_y = [&](float x) { return ey - 0.45f * ry - 0.42f * d * ry * (x - ex) / rx; };
    pen.stroke({Pt{xa, line_y(xa)}, Pt{xb, line_y(xb)}}, INK, 1.6f * pen.w);
  } else {
    pen.stroke(curve(ex - 1.02f * rx, ex + 1.02f * rx, ey - 0.55f * ry, -0.45f * ry, 0.0f), INK, 1.4f * pen.w);
  }

  if (r.look.lashes) {
    // Unhappy eyes put the lashes higher, at 0.75 ry above the centre instead of 0.5 ry.
    const float k = r.mood == 2 ? 0.75f : 0.5f;
    const float xa = ex + 0.92f * d * rx, ya = ey - k * ry;
    pen.stroke({Pt{xa, ya}, Pt{xa + 0.45f * d * rx, ya - 0.3f * ry}}, INK, 1.3f * pen.w);
    pen.stroke({Pt{xa - 0.3f * d * rx, ya - 0.3f * ry}, Pt{xa, ya - 0.75f * ry}}, INK, 1.2f * pen.w);
  }
}

}  // namespace

Colour iris_colour(std::uint8_t skin, std::uint8_t idx, bool female) {
  // Light skins (0 to 2) use all five colours, e.g. idx 4 female gives (12 + 1) % 5 = 3; darker
  // skins only use entries 2 to 4, as idx % 3 + 2.
  if (skin <= 2) return IRIS_COLOURS[(3u * idx + (female ? 1u : 0u)) % 5u];
  return IRIS_COLOURS[2u + idx % 3u];
}

Colour brow_colour(const FaceLook& look) {
  if (look.hair_style == 0) return Colour{40.0f, 30.0f, 30.0f, 1.0f};
  const Colour& h = look.hair;
  // Weighted brightness decides the darkening: hair (200, 200, 200) scores 200 > 170 and becomes
  // 176 per channel, while darker hair is scaled by 0.7; alpha is kept.
  const float f = 0.3f * h[0] + 0.59f * h[1] + 0.11f * h[2] > 170.0f ? 0.88f : 0.7f;
  return Colour{f * h[0], f * h[1], f * h[2], h[3]};
}

void eye(Pen& pen, const Rig& r, float d) {
  const float ex = d * r.m.eye_x, ey = -0.06f;
  // eyes == 1 uses a much flatter ellipse.
  const float rx = r.m.eye_half_width, ry = r.look.eyes == 1 ? 0.08f : 0.155f;
  const bool odd = r.idx % 2 == 1;
  // Happy faces show an open eye under a smile lid only for eyes 0 and odd idx; every other happy
  // face gets the closed arc.
  if (r.mood == 0) {
    if (r.look.eyes == 0 && odd)
      open_eye(pen, r, EyeShape{ex, ey, rx, ry, d, Lid::smile});
    else
      closed_arc(pen, r, ex, ey, rx, ry, d);
  } else if (r.look.eyes == 1) {
    dot_eye(pen, r, ex, ey);
  } else {
    // Mood 1 is uncut; mood 2 and any higher value get the frown lid.
    open_eye(pen, r, EyeShape{ex, ey, rx, ry, d, r.mood == 1 ? Lid::open : Lid::frown});
  }
}

void brow(Pen& pen, const Rig& r, float d) {
  static constexpr float A[3] = {-0.05f, 0.0f, 0.09f}, B[3] = {-0.05f, -0.035f, 0.0f}, C[3] = {-0.02f, 0.0f, -0.06f};
  // Any mood above 2 uses the mood-2 row of the tables.
  const std::size_t m = std::min<Mood>(r.mood, 2);
  const float ex = d * r.m.eye_x;
  const float brow_y = r.look.eyes == 1 ? -0.24f : -0.33f;
  const float width = pen.w * BROW_WIDTHS[std::min<std::size_t>(r.look.brow, BROW_WIDTHS.size() - 1)];
  const Colour c = brow_colour(r.look);
  // The inner end is 0.13 toward the nose and the outer end 0.15 away; for mood 2 the inner end
  // drops by 0.09 and the outer end rises by 0.06, a frowning slant.
  const float xi = ex - 0.13f * d, yi = brow_y + A[m];
  const float xo = ex + 0.15f * d, yo = brow_y + C[m];
  const float xm = (xi + xo) * 0.5f, ym = (yo + yi) * 0.5f + B[m];
  pen.stroke({Pt{xi, yi}, Pt{xm, ym}, Pt{xo, yo}}, c, width);
  if (r.look.brow == 2)
    pen.stroke({Pt{xo - 0.04f * d, yo - 0.02f}, Pt{xo + 0.03f * d, yo - 0.05f}}, c, 0.6f * width);
  // Brow 3 extends from the inner end to the centre line, and that end is kept no lower than
  // brow_y + 0.06.
  if (r.look.brow == 3) pen.stroke({Pt{xi, yi}, Pt{0.0f, std::min(yi + 0.02f, brow_y + 0.06f)}}, c, width);
}

}  // namespace bk_core::freeset::face
