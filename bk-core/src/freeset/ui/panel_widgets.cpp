/*
 * Draws the people panels' controls: round pictogram buttons, text fields, pads, tall arrows,
 * scroll arrows, hearts and shot-path diagrams. A small state code picks each control's look.
 * state_colour and disc_ink turn that code into a face colour and an ink, which disc uses before
 * painting the pictogram through pic twice: once as a shadow, once as ink. Most shapes are
 * signed-distance fills whose coverage is 0.5 minus the distance, so their edges are about a pixel
 * soft. pad, tall_arrow and heart draw at fixed pixel sizes, while pic scales with s.
 */
#include "freeset/ui/panel_widgets.h"

#include <array>
#include <cmath>

#include "freeset/ui/glyphs.h"

namespace bk_core::freeset::people {

// State 1 shades by 0.15, 2 turns gold whatever the colour, and 3 mixes toward kGreyed by 0.7; any
// other value keeps the colour.
Colour state_colour(const Colour& colour, std::uint8_t state) {
  switch (state) {
    case 1: return shade(colour, 0.15f);
    case 2: return kGold;
    case 3: return mix4(colour, kGreyed, 0.7f);
    default: return colour;
  }
}

Ink disc_ink(const Colour& colour, std::uint8_t state) {
  const Colour K = state_colour(colour, state);
  // A lit button keeps the ink of its plain look.
  const Colour& base = state == 1 ? colour : K;
  // Cream ink with shadow alpha 0.45 goes on a dark base (luma under 150), dark ink with 0.25
  // otherwise. For kMenuBlue the luma is 0.3·54 + 0.59·110 + 0.11·176 = 100.46, so it gets cream.
  // In state 2 the base is kGold, luma 184.08, so it gets dark ink.
  Ink r{kCreamInk, 0.45f};
  // Written as a negated less-than, so a NaN luma also takes the dark ink.
  if (!(ui::luma(base) < 150.0f)) r = Ink{kDarkInk, 0.25f};
  // A greyed button pulls its ink 35% toward the greyed face.
  if (state == 3) {
    r.ink = mix4(r.ink, K, 0.35f);
    r.shadow_alpha = r.ink == kCreamInk ? 0.45f : 0.25f;
  }
  return r;
}

void disc(Canvas& c, const Colour& colour, std::uint8_t pictogram, std::uint8_t state, float cx, float cy, float r) {
  const Colour K = state_colour(colour, state);
  // Drop shadow: a circle of radius r + 1.5, shifted 1.5 px right and 2.5 px down, with its box
  // widened 5 px on those sides. Its alpha ramps from 0 at the edge to 0.42 at 3 px inside, so the
  // shadow softens outward.
  c.fill(
      cx - r, cy - r, cx + r + 5.0f, cy + r + 5.0f,
      [&](float px, float py) { return 0.5f - (dist(px, py, cx + 1.5f, cy + 2.5f) - r - 1.5f); },
      [&](float px, float py) {
        const float d = dist(px, py, cx + 1.5f, cy + 2.5f) - r - 1.5f;
        return rgb(0.0f, 0.0f, 0.0f, clamp01(-d / 3.0f) * 0.42f);
      });
  // The rim spans the whole radius in K at 55%; the face drawn next covers all but its outer 12%.
  c.ellipse(cx, cy, r, r, mul(K, 0.55f));
  const Colour light = shade(K, 0.35f), deep = mul(K, 0.75f);
  // The face has radius 0.88 r and is graded from light to deep by distance from a point up and
  // left of centre, reaching deep 1.5 r away. K's alpha is kept, so a translucent colour stays
  // translucent.
  c.fill(
      cx - r, cy - r, cx + r, cy + r, [&](float px, float py) { return 0.88f * r - dist(px, py, cx, cy) + 0.5f; },
      [&](float px, float py) {
        const float t = clamp01(dist(px, py, cx - 0.3f * r, cy - 0.35f * r) / (1.5f * r));
        return with_alpha(mix(light, deep, t), K[3]);
      });
  // The gloss is an oval above centre with radii 0.62 r by 0.375 r, cut by max to the face circle
  // so it never reaches the rim. The 0.01 floor keeps the radii positive when r is 0.
  const float gx = std::max(0.62f * r, 0.01f), gy = std::max(0.375f * r, 0.01f);
  c.fill(
      cx - r, cy - r, cx + r, cy + r,
      [&](float px, float py) {
        const float d = std::max(sd_ellipse(cx, cy - 0.425f * r, gx, gy, px, py), dist(px, py, cx, cy) - 0.88f * r);
        return 0.5f - d;
      },
      [&](float, float) { return rgb(255.0f, 255.0f, 255.0f, 0.28f); });
  const auto [ink, shadow_alpha] = disc_ink(colour, state);
  // The shadow pass gets no cut colour, so pic skips its cut-outs and the silhouette is solid; it
  // sits 0.6 px right and 0.9 px down. The ink pass cuts in K shaded by 0.05.
  pic(c, pictogram, rgb(0.0f, 0.0f, 0.0f, shadow_alpha), std::nullopt, cx + 0.6f, cy + 0.9f, 0.62f * r);
  pic(c, pictogram, ink, with_alpha(shade(K, 0.05f), K[3]), cx, cy, 0.62f * r);
  // A lit button gets a ring about 2.2 px wide, centred 0.6 px outside the edge, in kGlow at 0.85.
  // The fill box grows by 2 px to hold it.
  if (state == 1) {
    c.fill(
        cx - r - 2.0f, cy - r - 2.0f, cx + r + 2.0f, cy + r + 2.0f,
        [&](float px, float py) { return 0.5f - (std::fabs(dist(px, py, cx, cy) - r - 0.6f) - 1.1f); },
        [&](float, float) { return with_alpha(kGlow, 0.85f); });
  }
}

namespace {

using ui::Pen;

}  // namespace

void pic(Canvas& c, std::uint8_t pictogram, const Colour& ink, const std::optional<Colour>& cut, float cx, float cy,
         float s) {
  // Shapes are in the unit square scaled by s through the Pen, but stroke widths are pixels:
  // mostly fractions of s, with floors such as w's 1.3 px so thin strokes survive small sizes.
  // When cut is present it paints gaps between or inside the ink shapes; without it those steps
  // are skipped.
  const Pen p{c, cx, cy, s};
  const float w = std::max(0.16f * s, 1.3f);
  switch (pictogram) {
    case 0:
      p.ellipse(-0.52f, -0.5f, 0.22f, 0.22f, ink);
      p.box(-0.82f, -0.24f, 0.6f, 0.8f, 0.26f, ink);
      p.ellipse(0.52f, -0.5f, 0.22f, 0.22f, ink);
      p.box(0.22f, -0.24f, 0.6f, 0.8f, 0.26f, ink);
      // The cut shapes are 0.08 units larger than the middle figure drawn over them, which leaves
      // that gap between it and the two figures behind.
      if (cut) {
        p.ellipse(0.0f, -0.28f, 0.33f, 0.33f, *cut);
        p.box(-0.4f, -0.02f, 0.8f, 1.0f, 0.32f, *cut);
      }
      p.ellipse(0.0f, -0.28f, 0.25f, 0.25f, ink);
      p.box(-0.32f, 0.04f, 0.64f, 0.9f, 0.28f, ink);
      break;
    case 1:
      p.ellipse(-0.05f, -0.58f, 0.24f, 0.24f, ink);
      p.line(-0.05f, -0.32f, 0.05f, 0.22f, 0.34f * s, ink);
      p.line(0.05f, 0.2f, -0.34f, 0.88f, 0.22f * s, ink);
      p.line(0.05f, 0.2f, 0.42f, 0.88f, 0.22f * s, ink);
      p.line(0.0f, -0.22f, 0.42f, -0.52f, 0.2f * s, ink);
      p.line(0.42f, -0.52f, -0.72f, -0.95f, std::max(0.12f * s, 1.2f), ink);
      break;
    case 2: {
      p.line(0.62f, -0.55f, 0.62f, 0.9f, std::max(0.1f * s, 1.1f), ink);
      p.line(0.36f, -0.62f, 0.88f, -0.62f, std::max(0.12f * s, 1.1f), ink);
      const float tine = std::max(0.07f * s, 1.0f);
      for (float a : {0.4f, 0.62f, 0.84f}) p.line(a, -0.62f, a, -0.82f, tine, ink);
      p.ellipse(-0.15f, -0.42f, 0.24f, 0.24f, ink);
      p.box(-0.48f, -0.72f, 0.62f, 0.18f, 0.06f, ink);
      p.box(-0.53f, -0.12f, 0.76f, 0.98f, 0.3f, ink);
      if (cut) p.ellipse(-0.15f, 0.2f, 0.09f, 0.09f, *cut);
      break;
    }
    case 3:
      p.ellipse(0.0f, 0.0f, 0.82f, 0.82f, ink);
      if (cut) {
        p.ellipse(-0.3f, -0.2f, 0.1f, 0.14f, *cut);
        p.ellipse(0.3f, -0.2f, 0.1f, 0.14f, *cut);
        // Thirteen cut dots, with u running from -1 to 1, sit at y = 0.22 + 0.2(1 - u²). The
        // middle dot is at 0.42 and the ends at 0.22, so with y downward the row bows down.
        for (int k = -6; k <= 6; ++k) {
          const float u = static_cast<float>(k) / 6.0f;
          p.ellipse(0.38f * u, 0.22f + 0.2f * (1.0f - u * u), 0.08f, 0.08f, *cut);
        }
      }
      break;
    case 4:
      p.ellipse(-0.25f, -0.42f, 0.25f, 0.25f, ink);
      p.box(-0.68f, -0.1f, 0.86f, 0.96f, 0.32f, ink);
      p.line(0.17f, -0.4f, 0.83f, -0.4f, 0.2f * s, ink);
      p.line(0.5f, -0.73f, 0.5f, -0.07f, 0.2f * s, ink);
      break;
    case 5:
      p.ellipse(0.0f, 0.66f, 0.78f, 0.22f, ink);
      p.line(-0.15f, 0.66f, -0.15f, -0.85f, 0.9f * w, ink);
      p.poly(std::array<Pt, 3>{{{-0.15f, -0.88f}, {0.7f, -0.6f}, {-0.15f, -0.3f}}}, ink);
      break;
    case 6:
      p.line(0.55f, -0.85f, -0.4f, 0.55f, w, ink);
      p.box(-0.7f, 0.5f, 0.42f, 0.24f, 0.1f, ink);
      p.line(-0.55f, -0.85f, 0.4f, 0.55f, w, ink);
      p.box(0.3f, 0.5f, 0.42f, 0.24f, 0.1f, ink);
      p.ellipse(0.0f, 0.72f, 0.15f, 0.15f, ink);
      break;
    case 7: {
      p.poly(std::array<Pt, 6>{{{-0.62f, -0.85f},
                                {0.62f, -0.85f},
                                {0.48f, -0.15f},
                                {0.14f, 0.15f},
                                {-0.14f, 0.15f},
                                {-0.48f, -0.15f}}},
             ink);
      for (float side : {-1.0f, 1.0f}) {
        // These two fills bypass the Pen, so every size is in pixels. Each draws a ring of radius
        // 0.27 s and width about 0.16 s around (±0.6 s, -0.5 s), and the fill box clips it to rows
        // above cy + 0.2 s.
        const float hx = cx + side * 0.6f * s, hy = cy - 0.5f * s;
        c.fill(
            cx - s, cy - s, cx + s, cy + 0.2f * s,
            [&](float px, float py) { return 0.08f * s - std::fabs(dist(px, py, hx, hy) - 0.27f * s) + 0.5f; },
            [&](float, float) { return ink; });
      }
      p.rect(-0.1f, 0.1f, 0.2f, 0.45f, ink);
      p.box(-0.48f, 0.52f, 0.96f, 0.28f, 0.08f, ink);
      break;
    }
    case 8:
      p.line(-0.56f, 0.0f, 0.56f, 0.0f, w, ink);
      p.line(0.0f, -0.56f, 0.0f, 0.56f, w, ink);
      p.poly(std::array<Pt, 3>{{{0.8f, 0.0f}, {0.436f, 0.28f}, {0.436f, -0.28f}}}, ink);
      p.poly(std::array<Pt, 3>{{{-0.8f, 0.0f}, {-0.436f, -0.28f}, {-0.436f, 0.28f}}}, ink);
      p.poly(std::array<Pt, 3>{{{0.0f, 0.8f}, {-0.28f, 0.436f}, {0.28f, 0.436f}}}, ink);
      p.poly(std::array<Pt, 3>{{{0.0f, -0.8f}, {0.28f, -0.436f}, {-0.28f, -0.436f}}}, ink);
      break;
    case 9:
      // Reuses glyph 15, nudged 0.1 s to the left.
      ui::glyph(c, 15, ink, cx - 0.1f * s, cy, s);
      break;
    case 10:
      p.line(-0.3f, 0.3f, 0.62f, -0.62f, 0.34f * s, ink);
      p.poly(std::array<Pt, 3>{{{-0.48f, 0.12f}, {-0.12f, 0.48f}, {-0.72f, 0.72f}}}, ink);
      if (cut) p.line(0.32f, -0.56f, 0.56f, -0.32f, std::max(0.07f * s, 1.0f), *cut);
      break;
    default:
      break;
  }
}

void field(Canvas& c, const Colour& colour, float x, float y, float w, float h, float r) {
  c.round_rect(x, y, w, h, r, mul(colour, 0.45f));
  // The inner radius is r less the 1.5 px inset, floored at 0 and capped at half the inner width
  // or height. For w 100, h 20, r 10 it is 8.5; with h 6 instead it becomes 1.5.
  const float ri = std::max(std::min(std::min((w - 3.0f) / 2.0f, (h - 3.0f) / 2.0f), std::max(r - 1.5f, 0.0f)), 0.0f);
  auto face = [&](float px, float py) { return box_sd(x + 1.5f, y + 1.5f, w - 3.0f, h - 3.0f, ri, px, py); };
  // The face is inset 1.5 px, and its shade runs from 0.08 at the top to -0.04 at the bottom,
  // keeping the colour's alpha.
  c.fill(
      x, y, x + w, y + h, [&](float px, float py) { return 0.5f - face(px, py); },
      [&](float, float py) { return with_alpha(shade(colour, 0.08f - 0.12f * (py - y) / h), colour[3]); });
  const Colour dark = mul(colour, 0.65f);
  // Inner top shadow: a band from y + 1.5 to y + 5, clipped to the face. It starts at half alpha
  // along its top and fades to nothing at y + 5.
  c.fill(
      x + 2.0f, y + 1.5f, x + w - 2.0f, y + 5.0f,
      [&](float px, float py) { return 0.5f - std::max(face(px, py), py - (y + 5.0f)); },
      [&](float, float py) {
        return with_alpha(dark, 0.5f * clamp01(1.0f - (py - y - 1.5f) / 3.5f) * colour[3]);
      });
}

void pad(Canvas& c, std::uint8_t state, float x, float y) {
  // A fixed 63 x 43 pad, its fill picked by state, with gold for state 2.
  const Colour F = state == 1   ? rgb(191.95f, 210.15f, 230.95f)
                   : state == 2 ? kGold
                   : state == 3 ? rgb(145.4f, 158.0f, 174.6f)
                                : rgb(142.2f, 167.4f, 196.2f);
  // The outline is drawn 1 px in; when lit it is kGlow instead of the darkened fill.
  c.round_rect(x + 1.0f, y + 1.0f, 61.0f, 41.0f, 9.0f, state == 1 ? kGlow : mul(F, 0.5f));
  c.fill(
      x, y, x + 63.0f, y + 43.0f,
      [&](float px, float py) { return 0.5f - box_sd(x + 2.5f, y + 2.5f, 58.0f, 38.0f, 7.5f, px, py); },
      [&](float, float py) { return shade(F, 0.15f - 0.25f * (py - y) / 43.0f); });
  // A darker oval under a slightly smaller, lighter one 1 px higher leaves a thin lower rim.
  c.ellipse(x + 31.0f, y + 27.0f, 23.0f, 8.0f, mul(F, 0.75f));
  c.ellipse(x + 31.0f, y + 26.0f, 21.5f, 6.8f, shade(F, 0.1f));
}

void tall_arrow(Canvas& c, std::uint8_t state, float x, float y, float dir) {
  const Colour F = state == 1   ? rgb(87.55f, 139.4f, 192.95f)
                   : state == 2 ? kGold
                   : state == 3 ? rgb(105.6f, 131.6f, 164.0f)
                                : kButtonBlue;
  c.round_rect(x + 1.0f, y + 1.0f, 14.0f, 60.0f, 7.0f, mul(F, 0.5f));
  // The face shade falls by 0.025 per pixel across its 16 px: 0.25 at the left edge, -0.15 at the
  // right.
  c.fill(
      x, y, x + 16.0f, y + 62.0f,
      [&](float px, float py) { return 0.5f - box_sd(x + 2.5f, y + 2.5f, 11.0f, 57.0f, 5.5f, px, py); },
      [&](float px, float) { return shade(F, 0.25f - 0.025f * (px - x)); });
  // With dir +1 the tip points right: the tip is at x + 12.5 and the base at x + 4.5, spanning y +
  // 23 to y + 39. With dir -1 the triangle mirrors about x + 8.
  const Pt tri[] = {{x + 8.0f + 4.5f * dir, y + 31.0f}, {x + 8.0f - 3.5f * dir, y + 23.0f},
                    {x + 8.0f - 3.5f * dir, y + 39.0f}};
  c.poly(tri, state == 1 ? kGlow : state == 3 ? rgb(163.0f, 167.8f, 175.8f) : kCreamInk);
}

void scroll_arrows(Canvas& c, const Colour& colour, float x, float y, float dir) {
  const Colour outline = mul(colour, 0.4f);
  // Two triangles 14 px apart, mirrored about x + 18. For dir < 0 the tips are at x + 4 and x +
  // 18; otherwise at x + 32 and x + 18.
  for (float o : {0.0f, 14.0f}) {
    const float tip = dir < 0.0f ? x + 4.0f + o : x + 32.0f - o;
    const float base = dir < 0.0f ? x + 16.0f + o : x + 20.0f - o;
    const std::array<Pt, 3> tri{{{tip, y + 6.5f}, {base, y + 1.5f}, {base, y + 11.5f}}};
    // The outline is the triangle's distance offset by 1, so it shows as roughly a 1 px border
    // around the triangle filled next.
    c.fill(
        std::min(tip, base) - 2.0f, y - 0.5f, std::max(tip, base) + 2.0f, y + 13.5f,
        [&](float px, float py) { return 1.5f - paint::sd_poly(tri, px, py); }, [&](float, float) { return outline; });
    c.poly(tri, colour);
  }
}

void heart(Canvas& c, bool filled, float y) {
  const std::array<Pt, 3> tri{{{450.4f, y + 2.9f}, {456.6f, y + 2.9f}, {453.5f, y + 6.9f}}};
  // The outline is the union (min) of two circles of radius 1.9 and a downward triangle. Its x is
  // fixed around 453.5; only y moves it.
  auto d = [&](float px, float py) {
    const float circles = std::min(dist(px, py, 452.0f, y + 2.3f), dist(px, py, 455.0f, y + 2.3f)) - 1.9f;
    return std::min(circles, paint::sd_poly(tri, px, py));
  };
  c.fill(
      449.0f, y - 1.0f, 458.0f, y + 8.0f, [&](float px, float py) { return 0.5f - d(px, py); },
      [&](float, float) { return rgb(110.0f, 24.0f, 30.0f); });
  const Colour inner = filled ? rgb(226.0f, 58.0f, 70.0f) : rgb(236.0f, 226.0f, 228.0f);
  // The inner fill is the same shape shrunk by 0.9 px, red when filled and pale otherwise.
  c.fill(
      449.0f, y - 1.0f, 458.0f, y + 8.0f, [&](float px, float py) { return 0.5f - (d(px, py) + 0.9f); },
      [&](float, float) { return inner; });
}

void shot_path(Canvas& c, std::size_t kind, const Colour& colour, float x, float y) {
  // t stops at h (0.86, or 0.94 for arcs), so the path ends short of its full length and leaves
  // room for the arrowhead.
  const float h = kind >= 3 ? 0.94f : 0.86f;
  if (kind >= 3) c.line(x - 27.0f, y + 13.0f, x + 27.0f, y + 13.0f, 1.4f, with_alpha(colour, colour[3] * 0.6f));
  std::array<Pt, 19> P;
  for (int i = 0; i <= 18; ++i) {
    const float t = static_cast<float>(i) * h / 18.0f;
    switch (kind) {
      // Kind 0 goes straight up from y + 15 and, at h 0.86, ends at y - 9.94. Kinds 1 and 2 bend
      // right and left by 13 t².
      case 0: P[i] = {x, y + 15.0f - 29.0f * t}; break;
      case 1: P[i] = {x - 4.0f + 13.0f * (t * t), y + 15.0f - 29.0f * t}; break;
      case 2: P[i] = {x + 4.0f - 13.0f * (t * t), y + 15.0f - 29.0f * t}; break;
      // Arcs run from x - 23 across 44 t. Their lift of 100 t(1 - t)(1 - 0.25 t) peaks near t =
      // 0.5 at about 21.9 px, against 7 px for the low arc that every higher kind gets.
      case 3: P[i] = {x - 23.0f + 44.0f * t, y + 11.0f - 100.0f * t * (1.0f - t) * (1.0f - 0.25f * t)}; break;
      default: P[i] = {x - 23.0f + 44.0f * t, y + 11.0f - 32.0f * t * (1.0f - t) * (1.0f - 0.25f * t)}; break;
    }
  }
  for (int i = 0; i < 18; ++i) c.line(P[i].x, P[i].y, P[i + 1].x, P[i + 1].y, 2.4f, colour);
  // The head points along the last segment; the 0.01 floor on its length avoids a division by
  // zero. The tip is 5 px ahead of the end, and the base 1.5 px behind it and 4 px to either side.
  const float dx = P[18].x - P[17].x, dy = P[18].y - P[17].y;
  const float len = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
  const float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
  const Pt head[] = {{P[18].x + 5.0f * ux, P[18].y + 5.0f * uy},
                     {P[18].x - 1.5f * ux + 4.0f * nx, P[18].y - 1.5f * uy + 4.0f * ny},
                     {P[18].x - 1.5f * ux - 4.0f * nx, P[18].y - 1.5f * uy - 4.0f * ny}};
  c.poly(head, colour);
  // The ball marks each path's start point, where t is 0.
  const Pt ball = kind == 0 ? Pt{x, y + 15.0f}
                  : kind == 1 ? Pt{x - 4.0f, y + 15.0f}
                  : kind == 2 ? Pt{x + 4.0f, y + 15.0f}
                              : Pt{x - 23.0f, y + 11.0f};
  c.ellipse(ball.x, ball.y, 2.6f, 2.6f, colour);
}

}  // namespace bk_core::freeset::people
