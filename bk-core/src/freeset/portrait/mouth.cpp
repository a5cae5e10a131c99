/*
 * Paints the mouth for one mood. mouth() clamps the mood to 0..2, takes that mood's style from the
 * look and calls one drawer with a shared Lips bundle. Open mouths build a closed outline with
 * lens, ink and fill it, then add tongue and teeth clipped to it, teeth extras and the lipstick
 * outline, in that order; closed mouths are stroked curves.
 */
#include <array>

#include "freeset/portrait/layers.h"

namespace bk_core::freeset::face {
namespace {

constexpr Colour TONGUE{232.0f, 112.0f, 124.0f, 1.0f};
constexpr Colour GRIN_LINE{150.0f, 130.0f, 130.0f, 1.0f};
constexpr Colour CLENCH_LINE{130.0f, 110.0f, 110.0f, 1.0f};

// What every mouth of one portrait shares.
struct Lips {
  Pen& pen;
  const FaceLook& look;
  float y, h;
  bool lipstick;
  // L is the lipstick colour and K the line colour: darkened lipstick when it is worn, otherwise
  // INK.
  Colour L, K;
  Box box;
};

void closed(const Lips& m, std::span<const Pt> centre) {
  // The wide lipstick stroke goes first so the thinner line stays visible on top.
  if (m.lipstick) m.pen.stroke(centre, m.L, 3.4f * m.pen.w);
  m.pen.stroke(centre, m.K, 1.7f * m.pen.w);
}

// The outline's band in ink and its fill.
void inked(const Lips& m, const std::array<Pt, 16>& outline, const Colour& fill) {
  m.pen.shape_in(m.box, [&](float x, float y) { return paint::sd_poly(outline, x, y); }, m.K, fill);
}

void lip_outline(const Lips& m, const std::array<Pt, 16>& outline, float width) {
  // Without lipstick, the ink band from inked is the only outline.
  if (m.lipstick) m.pen.stroke(outline, m.L, width * m.pen.w);
}

void open_smile(const Lips& m) {
  const float y = m.y, h = m.h;
  // The upper edge is at y - 0.01 in the middle and y - 0.06 at the corners.
  auto U = [&](float t) { return y - 0.06f + 0.05f * (1.0f - t * t); };
  const auto O = lens([&](float t) { return Pt{h * t, U(t)}; },
                      [&](float t) { return Pt{h * t, y - 0.06f + 0.3f * (1.0f - t * t)}; });
  inked(m, O, MOUTH_INSIDE);
  m.pen.flat(
      m.box,
      [&](float x, float yy) {
        // Intersecting with the outline shows only the part of the tongue ellipse that lies inside
        // the mouth.
        return mx(paint::sd_poly(O, x, yy), sd_ellipse(x, yy, 0.0f, y + 0.24f, 0.55f * h, 0.12f));
      },
      TONGUE);
  m.pen.flat(
      m.box,
      [&](float x, float yy) {
        // Teeth fill the band down to 0.075 below the upper edge; x / h is clamped to -1..1, and a
        // NaN ratio takes -1.
        return mx(paint::sd_poly(O, x, yy), yy - U(clamp_nan_low(x / h, -1.0f, 1.0f)) - 0.075f);
      },
      TOOTH);
  teeth_extras(m.pen, m.look.teeth, y - 0.01f, y + 0.07f);
  lip_outline(m, O, 1.6f);
}

void wide_grin(const Lips& m) {
  const float y = m.y, h = m.h, hw = 1.1f * h;
  auto U = [&](float t) { return y - 0.07f + 0.06f * (1.0f - t * t); };
  auto B = [&](float t) { return y - 0.07f + 0.24f * (1.0f - t * t); };
  const auto O = lens([&](float t) { return Pt{hw * t, U(t)}; }, [&](float t) { return Pt{hw * t, B(t)}; });
  inked(m, O, TOOTH);
  std::array<Pt, 9> between;
  for (int i = 0; i < 9; ++i) {
    const float t = static_cast<float>(i) * 0.25f - 1.0f;
    // The line between the teeth rows runs at depth 0.14, between the upper edge's 0.06 and the
    // lower edge's 0.24.
    between[static_cast<std::size_t>(i)] = Pt{hw * t, y - 0.07f + 0.14f * (1.0f - t * t)};
  }
  m.pen.stroke(between, GRIN_LINE, 0.8f * m.pen.w);
  for (const float t : {-0.62f, -0.22f, 0.22f, 0.62f})
    m.pen.stroke({Pt{hw * t, U(t) + 0.01f}, Pt{hw * t, B(t) - 0.01f}}, GRIN_LINE, 0.7f * m.pen.w);
  teeth_extras(m.pen, m.look.teeth, y - 0.03f, y + 0.06f);
  lip_outline(m, O, 1.6f);
}

void clenched(const Lips& m) {
  const float y = m.y, h = m.h, hw = 0.86f * h;
  // The upper edge is y - 0.05 in the middle and reaches y at the corners; the lower edge stays
  // between y + 0.09 and y + 0.11.
  auto U = [&](float t) { return y - 0.05f + 0.05f * (t * t); };
  auto B = [&](float t) { return y + 0.09f + 0.02f * (t * t); };
  const auto O = lens([&](float t) { return Pt{hw * t, U(t)}; }, [&](float t) { return Pt{hw * t, B(t)}; });
  inked(m, O, TOOTH);
  m.pen.stroke(curve(-0.86f * h, 0.86f * h, y + 0.03f, 0.0f, 0.0f), CLENCH_LINE, 0.9f * m.pen.w);
  for (const float t : {-0.6f, -0.2f, 0.2f, 0.6f})
    m.pen.stroke({Pt{hw * t, U(t) + 0.01f}, Pt{hw * t, B(t) - 0.01f}}, CLENCH_LINE, 0.8f * m.pen.w);
}

void wailing(const Lips& m) {
  const float y = m.y, h = m.h, hw = 0.8f * h;
  // Here the upper edge is highest in the middle, at y - 0.04, and meets the lower edge at y +
  // 0.06 at the corners.
  auto U = [&](float t) { return y + 0.06f - 0.1f * (1.0f - t * t); };
  const auto O = lens([&](float t) { return Pt{hw * t, U(t)}; },
                      [&](float t) { return Pt{hw * t, y + 0.06f + 0.12f * (1.0f - t * t)}; });
  inked(m, O, MOUTH_INSIDE);
  m.pen.flat(
      m.box,
      [&](float x, float yy) { return mx(paint::sd_poly(O, x, yy), yy - U(clamp_nan_low(x / hw, -1.0f, 1.0f)) - 0.05f); },
      TOOTH);
  m.pen.flat(
      m.box,
      [&](float x, float yy) {
        return mx(paint::sd_poly(O, x, yy), sd_ellipse(x, yy, 0.0f, y + 0.17f, 0.5f * 0.8f * h, 0.07f));
      },
      TONGUE);
  lip_outline(m, O, 1.4f);
}

void closed_smile(const Lips& m) {
  const float y = m.y, h = m.h;
  closed(m, curve(-h, h, y - 0.05f, 0.14f, 0.0f));
  m.pen.stroke({Pt{-h + 0.02f, y - 0.08f}, Pt{-h - 0.04f, y - 0.02f}}, m.K, 1.3f * m.pen.w);
  m.pen.stroke({Pt{h - 0.02f, y - 0.08f}, Pt{h + 0.04f, y - 0.02f}}, m.K, 1.3f * m.pen.w);
  // Under a closed smile, only teeth kind 2 shows, below the line.
  if (m.look.teeth == 2) teeth_extras(m.pen, 2, y + 0.08f, y + 0.16f);
}

void oval_lips(const Lips& m) {
  const float y = m.y, h = m.h;
  const Colour C = m.lipstick ? m.L : Colour{210.0f, 110.0f, 110.0f, 1.0f};
  const Colour S{0.8f * C[0], 0.8f * C[1], 0.8f * C[2], C[3]};
  const float rx = 0.42f * h;
  m.pen.shape_in(m.box, [&](float x, float yy) { return sd_ellipse(x, yy, 0.0f, y, rx, 0.075f); }, m.K, C, S);
  m.pen.stroke(curve(-0.3f * h, 0.3f * h, y, 0.015f, 0.0f), m.K, 0.9f * m.pen.w);
}

}  // namespace

void mouth(Pen& pen, const FaceLook& look, Mood mood, float mouth_y, float mouth_half_width, float side) {
  const float y = mouth_y, h = mouth_half_width;
  // Moods above 2 use the third style slot.
  const Mood md = std::min<Mood>(mood, 2);
  const std::uint8_t style = look.mouths[md];
  const bool lipstick = look.has_lipstick != 0;
  const Colour L = look.lipstick;
  const Colour K = lipstick ? Colour{0.7f * L[0], 0.7f * L[1], 0.7f * L[2], L[3]} : INK;
  // The box spans the mouth width plus 0.1 on each side, from 0.25 above to 0.35 below the mouth
  // line.
  const Lips m{pen, look, y, h, lipstick, L, K, Box{-h - 0.1f, y - 0.25f, h + 0.1f, y + 0.35f}};
  if (md == 0) {
    if (style == 0)
      open_smile(m);
    else if (style == 1)
      closed_smile(m);
    else
      wide_grin(m);
  } else if (md == 1) {
    if (style == 0)
      closed(m, curve(-0.72f * h, 0.72f * h, y, 0.04f, 0.0f));
    else if (style == 1)
      closed(m, curve(-0.6f * h, 0.6f * h, y + 0.01f, 0.025f, 0.0f));
    else if (style == 2) {
      // The smirk's x values scale by side, so a negative side mirrors it.
      const std::array<Pt, 4> smirk{Pt{-0.62f * h * side, y + 0.03f}, Pt{0.0f, y + 0.035f},
                                    Pt{0.5f * h * side, y + 0.01f}, Pt{0.7f * h * side, y - 0.04f}};
      closed(m, smirk);
    } else {
      oval_lips(m);
    }
  } else {
    // Style 0 is a curve whose bend has the opposite sign to mood 1's curves.
    if (style == 0)
      closed(m, curve(-0.7f * h, 0.7f * h, y + 0.07f, -0.11f, 0.0f));
    else if (style == 1)
      clenched(m);
    else
      wailing(m);
  }
}

}  // namespace bk_core::freeset::face
