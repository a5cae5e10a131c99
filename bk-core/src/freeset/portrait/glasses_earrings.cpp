// Glasses in four styles, the earrings and the mark of an unhappy mood.
#include <cmath>

#include "freeset/portrait/layers.h"
#include "freeset/portrait/shapes.h"

namespace bk_core::freeset::face {

namespace {

// Moving YL moves every style's lenses, arms and bridges together, since each offset is measured
// from it; the square lenses of style 2 are the exception, placed at a fixed y.
constexpr float YL = -0.06f;  // the line every lens, arm and bridge is tied to
// An alpha of 0.22 makes the lens fill a light tint, so whatever lies under it stays visible.
constexpr Colour GLASS{220.0f, 236.0f, 255.0f, 0.22f};
constexpr Colour GLINT{255.0f, 255.0f, 255.0f, 0.75f};
constexpr Colour DARK_LENS{36.0f, 40.0f, 58.0f, 1.0f};
constexpr Colour SHEEN{130.0f, 170.0f, 220.0f, 0.55f};
constexpr Colour GOLD{236.0f, 190.0f, 64.0f, 1.0f};
constexpr Colour PEARL{250.0f, 248.0f, 240.0f, 1.0f};
constexpr Colour PEARL_SHADE{200.0f, 196.0f, 200.0f, 1.0f};
constexpr Colour MARK_WHITE{255.0f, 255.0f, 255.0f, 1.0f};
constexpr Colour MARK_RED{196.0f, 28.0f, 36.0f, 1.0f};

// The dark lens: a wide ellipse smoothly joined with a smaller one that
// widens it downwards and towards the nose.
float dark_lens(float x, float y, float side, float eye_x) {
  // c is this lens's centre; side is -1 or 1 as passed from specs, so one function draws both
  // lenses.
  const float c = side * eye_x;
  const float a = sd_ellipse(x, y, side * (eye_x - 0.04f), YL + 0.08f, 0.15f, 0.12f);
  const float b = sd_ellipse(x, y, c, YL, 0.21f, 0.13f);
  const float k = 0.05f;
  // h weighs the two ellipses: it is 0 where a is at least k below b, giving a alone; it is 1
  // where a is at least k above b, giving b alone. At a == b, h = 0.5 and the result is a - 0.0125
  // (k/4), so the seam between them rounds outwards instead of meeting in a crease.
  const float h = clamp_nan_low(0.5f + 0.5f * (a - b) / k, 0.0f, 1.0f);
  return a + h * (b - a) - k * h * (1.0f - h);
}

// A lens in a frame: the glass tint, an ink edge either side of the rim, the
// rim in the frame colour.
template <typename F>
void framed_lens(Pen& pen, const Box& box, F&& lens, float t, float m, const Colour& frame) {
  // The order matters: tint first, then an ink band of half-width t + edge around the lens
  // outline, then the frame band of half-width t over it, so the ink shows only as a thin line
  // either side of the rim.
  pen.flat(box, lens, GLASS);
  const float edge = m / pen.s;
  pen.flat(box, [&](float x, float y) { return std::fabs(lens(x, y)) - t - edge; }, INK);
  pen.flat(box, [&](float x, float y) { return std::fabs(lens(x, y)) - t; }, frame);
}

}  // namespace

// Seven points at 0, 15, ..., 90 degrees on an elliptical quarter arc of radius r about (x0, y0).
// The signs of a and b choose the quadrant: with a = b = 1 the arc runs from (x0 - r, y0) to (x0,
// y0 - r).
std::array<Pt, 7> quarter_arc(float x0, float y0, float a, float b, float r) {
  std::array<Pt, 7> out;
  for (int i = 0; i < 7; ++i) {
    const float th = (static_cast<float>(i) / 6.0f) * (util::kPi / 2.0f);
    out[static_cast<std::size_t>(i)] = Pt{x0 - (a * r) * std::cos(th), y0 - (r * b) * std::sin(th)};
  }
  return out;
}

// Only styles 1 to 4 draw; any other value returns before anything is painted. Every fill is given
// the same box, which reaches 0.1 beyond each side of the head so the arms fit.
void specs(Pen& pen, const FaceLook& look, float eye_x, float half_width) {
  const std::uint8_t style = look.glasses;
  if (style < 1 || style > 4) return;
  const Box box{-(half_width + 0.1f), -0.46f, half_width + 0.1f, 0.34f};
  const Colour& frame = look.frame;
  // The arms stop 0.01 past the head's half-width, so they reach its outline.
  const float arm_end = half_width + 0.01f;

  // Style 4: solid dark lenses with an ink outline, a sheen made by combining each lens with a
  // flat ellipse near its top, and a glint.
  if (style == 4) {
    for (const float side : {-1.0f, 1.0f}) {
      const float c = side * eye_x;
      pen.shape_in(box, [&](float x, float y) { return dark_lens(x, y, side, eye_x); }, INK, DARK_LENS);
      pen.flat(
          box,
          [&](float x, float y) {
            return mx(dark_lens(x, y, side, eye_x), sd_ellipse(x, y, c - 0.06f, YL - 0.05f, 0.12f, 0.05f));
          },
          SHEEN);
      pen.stroke({{c + 0.06f - 0.04f, YL + 0.08f}, {c + 0.06f + 0.06f, YL - 0.02f}}, GLINT, 1.2f * pen.w);
      // The arm starts at eye_x + 0.21, the half-width of the wider ellipse in dark_lens, so it
      // meets the lens's outer edge.
      pen.stroke({{side * (eye_x + 0.21f), YL - 0.04f}, {side * arm_end, YL - 0.07f}}, INK, 1.8f * pen.w);
    }
    // A single straight bridge, thicker than the arms, spans the gap between the two lenses.
    pen.stroke({{0.18f - eye_x, YL - 0.06f}, {eye_x - 0.18f, YL - 0.06f}}, INK, 2.0f * pen.w);
    return;
  }

  // Style 3: half-moon lenses. Each ellipse is centred on the cut line, and cut - y is positive
  // above that line, so the lens keeps only the part below it.
  if (style == 3) {
    for (const float side : {-1.0f, 1.0f}) {
      const float c = side * eye_x;
      const float cut = YL + 0.1f;
      framed_lens(
          pen, box, [&](float x, float y) { return mx(sd_ellipse(x, y, c, cut, 0.18f, 0.12f), cut - y); }, 0.02f,
          0.4f * pen.w, frame);
      pen.stroke({{side * (eye_x + 0.18f), YL + 0.1f}, {side * arm_end, YL - 0.04f}}, frame, 1.2f * pen.w);
    }
    pen.stroke(curve(0.18f - eye_x, eye_x - 0.18f, YL + 0.1f, -0.04f, 0.0f), frame, 1.2f * pen.w);
    return;
  }

  // Style 1 has a thin rim around round lenses of radius 0.2. Style 2 has a thicker rim around
  // rounded boxes of half-width 0.22. arm_start matches each lens's half-width.
  const float t = style == 1 ? 0.028f : 0.05f;
  const float arm_start = style == 1 ? 0.2f : 0.22f;
  for (const float side : {-1.0f, 1.0f}) {
    const float c = side * eye_x;
    if (style == 1) {
      framed_lens(pen, box, [&](float x, float y) { return dist(x, y, c, YL) - 0.2f; }, t, 0.5f * pen.w, frame);
    } else {
      const float cbx = (c - 0.22f) + 0.22f;
      framed_lens(
          pen, box, [&](float x, float y) { return rounded_box(x, y, cbx, -0.065f, 0.22f, 0.165f, 0.07f); }, t,
          0.5f * pen.w, frame);
    }
    // The glint slants the same way on both lenses.
    pen.stroke({{c - 0.08f, YL - 0.02f}, {c - 0.08f + 0.07f, YL - 0.1f}}, GLINT, 1.2f * pen.w);
    pen.stroke({{side * (eye_x + arm_start), YL - 0.04f}, {side * arm_end, YL - 0.07f}}, frame, 1.6f * pen.w);
  }
  pen.stroke(curve(0.2f - eye_x, eye_x - 0.2f, YL - 0.03f, -0.04f, 0.0f), frame, 1.6f * pen.w);
}

// Only styles 1 to 3 draw: 1 a gold hoop, 2 a shaded pearl, 3 a small gold stud.
void earrings(Pen& pen, const FaceLook& look, float half_width, float ear_x) {
  const std::uint8_t style = look.earrings;
  if (style < 1 || style > 3) return;
  // Ears that stand out further than the head are not followed: with ear_x 0.9 and half_width 0.8,
  // the earring hangs at x = ±0.82.
  const float ax = std::min(ear_x, half_width + 0.02f);
  for (const float sigma : {-1.0f, 1.0f}) {
    const float X = sigma * ax;
    if (style == 1) {
      // The box is kept as it is even where it cuts the top of a large hoop.
      const Box box{X - 0.2f, 0.24f, X + 0.2f, 0.59f};
      const auto e = [&](float x, float y) { return sd_ellipse(x, y, X, 0.36f, 0.1f, 0.12f); };
      // As with the lenses, a gold band of half-width 0.02 over an ink band of 0.04 leaves an ink
      // edge 0.02 wide either side of the ring.
      pen.flat(box, [&](float x, float y) { return std::fabs(e(x, y)) - 0.04f; }, INK);
      pen.flat(box, [&](float x, float y) { return std::fabs(e(x, y)) - 0.02f; }, GOLD);
    } else if (style == 2) {
      pen.shape_in(Box{X - 0.1f, 0.19f, X + 0.1f, 0.39f}, [&](float x, float y) { return sd_circle(x, y, X, 0.29f, 0.05f); },
                   INK, PEARL, PEARL_SHADE);
    } else {
      pen.shape_in(Box{X - 0.1f, 0.19f, X + 0.1f, 0.34f},
                   [&](float x, float y) { return sd_circle(x, y, X, 0.26f, 0.035f); }, INK, GOLD);
    }
  }
}

// Draws four quarter arcs of radius 0.125. Each is centred on a corner of a 0.32-wide square
// around (-h, T), and the signs turn every arc towards the square's middle. With side 1 the mark
// is centred at x = -0.5; with side -1 it is at x = 0.5. T puts it 0.32 below the top of the head.
void mood_mark(Pen& pen, float top, float side) {
  const float h = 0.5f * side;
  const float T = top + 0.32f;
  struct Arc {
    float x0, y0, a, b;
  };
  const Arc arcs[4] = {{-0.16f - h, T + -0.16f, -1.0f, -1.0f},
                       {0.16f - h, T + -0.16f, 1.0f, -1.0f},
                       {0.16f - h, T + 0.16f, 1.0f, 1.0f},
                       {-0.16f - h, T + 0.16f, -1.0f, 1.0f}};
  for (const Arc& a : arcs) {
    const auto pts = quarter_arc(a.x0, a.y0, a.a, a.b, 0.125f);
    // The wider white stroke goes down first, so the red stroke over it is left with a white
    // border.
    pen.stroke(pts, MARK_WHITE, 2.8f * pen.w);
    pen.stroke(pts, MARK_RED, 1.5f * pen.w);
  }
}

}  // namespace bk_core::freeset::face
