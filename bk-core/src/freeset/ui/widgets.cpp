/*
 * Paints the interface widgets onto a Canvas. Nearly every shape goes through c.fill with two
 * callbacks: an edge value of 0.5 minus a signed distance, which crosses zero half a pixel outside
 * the shape, and a per-pixel colour. stacks() gives each manifest component its place in a
 * vertical stack, and element_in_stack uses that place to choose the shape, corner radii and rim,
 * with style_colour as the shared palette. title_buttons combines the fixed title_plates table
 * with places_button and round_button. There is no shared state, and later fills paint over
 * earlier ones.
 */
#include "freeset/ui/widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "freeset/ui/glyphs.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::ui {

// Style 'w' is cream, darkened for levels 0 and 1. Any other unknown letter falls back to menu
// blue. Levels 0 to 2 step from darker to lighter, and every level of 3 or more gets the lightest
// shade.
Colour style_colour(std::uint8_t style, std::uint8_t level) {
  if (style == 'w') {
    if (level == 0) return shade(kSlotCream, -0.09f);
    if (level == 1) return shade(kSlotCream, -0.024f);
    return kSlotCream;
  }
  Colour base;
  switch (style) {
    case 'e': base = rgb(78.0f, 172.0f, 88.0f); break;
    case 'g': base = kGold; break;
    case 'k': base = rgb(36.0f, 46.0f, 58.0f); break;
    case 'r': base = rgb(200.0f, 74.0f, 62.0f); break;
    case 's': base = rgb(158.0f, 186.0f, 218.0f); break;
    default: base = kMenuBlue; break;
  }
  if (level == 0) return mul(base, 0.7f);
  if (level == 1) return mul(base, 0.92f);
  if (level == 2) return shade(base, 0.1f);
  return shade(base, 0.28f);
}

void element_in_stack(Canvas& c, const Comp& comp, Stack stack) {
  const float x = comp.x, y = comp.y, w = comp.w, h = comp.h;
  const std::uint8_t style = comp.style;
  Colour col = style_colour(style, comp.level);
  const float area = w * h;
  const bool big = area > 20000.0f;

  auto oval = [&] { return (h > 2.2f * w || w > 2.2f * h) ? 'P' : 'E'; };
  char shape;
  // A diamond stays a diamond only when it is small, not elongated and unstacked. For example, 100
  // by 80 has an area of 8000, which is over 6000, so it becomes 'R'.
  if (comp.shape == 'D') {
    shape = (area > 6000.0f || h > 2.0f * w || w > 2.0f * h || stack != 0) ? 'R' : 'D';
  } else if (area > 40000.0f) {
    shape = (style == 'w' && comp.shape == 'E' && stack == 0) ? oval() : 'R';
  } else if (stack != 0) {
    shape = 'R';
  } else if (comp.shape == 'E') {
    shape = oval();
  } else {
    shape = comp.shape == 'O' ? 'O' : 'R';
  }

  // Big shapes get radius 14. Otherwise the radius is 30% of the short side, capped at 9; for
  // example, 20 by 100 gives 6.
  const float r = big ? 14.0f : std::min(std::min(w, h) * 0.3f, 9.0f);
  // Top corners are square for middle and bottom bars, and bottom corners are square for top and
  // middle bars. This lets stacked bars join flush.
  const float rt = (stack == 2 || stack == 3) ? 0.0f : r;
  const float rb = (stack == 1 || stack == 2) ? 0.0f : r;
  const bool middle = stack == 2;
  if (middle && style != 'w') col = mix(col, kSlotCream, 0.72f);

  const std::array<Pt, 4> diamond{{{x + w / 2.0f, y}, {x + w, y + h / 2.0f}, {x + w / 2.0f, y + h}, {x, y + h / 2.0f}}};
  // Returns a negative value inside the shape. Rounded boxes take the top or bottom radius
  // depending on which half of the box the pixel lies in.
  auto sd = [&](float px, float py) -> float {
    if (shape == 'D') return paint::sd_poly(diamond, px, py);
    if (shape == 'E') return sd_ellipse(x + w / 2.0f, y + h / 2.0f, w / 2.0f, h / 2.0f, px, py);
    const float side = py < y + h / 2.0f ? rt : rb;
    // 'O' keeps its corners at least 30% of the short side and at most 16.
    if (shape == 'O') return box_sd(x, y, w, h, std::min(std::max(side, 0.3f * std::min(w, h)), 16.0f), px, py);
    if (shape == 'P') return box_sd(x, y, w, h, std::min(w, h) / 2.0f, px, py);
    return box_sd(x, y, w, h, side, px, py);
  };

  // Rim width. Middle bars have none and also skip the bevel below, so joined bars show no seam.
  const float rw = middle ? 0.0f : 1.6f;
  c.fill(
      x, y, x + w, y + h, [&](float px, float py) { return 0.5f - sd(px, py); },
      [&](float px, float py) {
        float k;
        if (shape == 'E') {
          const float u = 2.0f * (px - x) / std::max(w, 1.0f) - 1.0f;
          const float v = 2.0f * (py - y) / std::max(h, 1.0f) - 1.0f;
          // Lights the upper left and darkens radially toward the edge. The clamp limits the
          // directional term to ±0.26.
          k = 0.2f - 0.26f * clampf(0.45f * u + 0.85f * v, -1.0f, 1.0f) - 0.12f * (u * u + v * v);
          // Adds a soft highlight spot centred in the upper part of the ellipse, at v = -0.55.
          if (v < -0.15f && 0.8f * (u * u) + 2.2f * ((v + 0.55f) * (v + 0.55f)) < 0.5f) k += 0.16f;
        } else if (style == 'w' || middle) {
          k = 0.0f;
        } else {
          // Gradient runs from +0.16 at the top to -0.08 at m below it. Because m is capped at
          // 140, tall plates stay flat below that point.
          const float m = std::min(h, 140.0f);
          k = 0.16f - 0.24f * clamp01((py - y) / m);
          if (py - y < 0.42f * m && big) k += 0.04f;
        }
        const Colour S = shade(col, k);
        const float depth = -sd(px, py);
        if (depth < rw) {
          // Within the rim, the colour blends from 38% of col toward the lit colour, reaching at
          // most 35% of the way.
          const float t = clamp01(clamp01(depth / std::max(rw, 0.01f)) * 0.35f);
          return mix(mul(col, 0.38f), S, t);
        }
        if (depth < rw + 1.4f && style != 'w' && !middle) {
          // A 1.4-pixel bevel just inside the rim. It is brightest at the top and fades toward the
          // lit colour further down.
          const float t = clamp01(clamp01((py - y) / std::max(h, 1.0f)) * 0.6f);
          return mix(shade(S, 0.42f), S, t);
        }
        return S;
      });

  // Cream slots large enough get an inner shadow under their top edge. Its alpha falls from 0.45
  // at y+1.5 to zero at y+4, scaled by the slot's own alpha.
  if (style == 'w' && h > 14.0f && w > 30.0f) {
    const Colour sh = mul(col, 0.7f);
    c.fill(
        x + 2.0f, y + 1.5f, x + w - 2.0f, y + 5.0f,
        [&](float px, float py) { return 0.5f - std::max(sd(px, py) + 1.5f, py - y - 4.0f); },
        [&](float, float py) { return with_alpha(sh, clamp01(1.0f - (py - y - 1.5f) / 2.5f) * 0.45f * col[3]); });
  }
}

// Only components at least 200 wide and 12 tall are considered. Each one counts the others in its
// column (x within 3, w within 6), itself included; every other component stays 0. Only-below
// gives top (1), both gives middle (2), only-above gives bottom (3). Duplicates at the same y
// count as middle. The cost is quadratic in the count.
std::vector<Stack> stacks(std::span<const Comp> comps) {
  std::vector<Stack> out(comps.size(), 0);
  for (std::size_t i = 0; i < comps.size(); ++i) {
    const Comp& c = comps[i];
    if (c.w < 200.0f || c.h < 12.0f) continue;
    std::size_t members = 0;
    bool above = false, below = false;
    for (const Comp& g : comps) {
      if (g.w < 200.0f || g.h < 12.0f || std::fabs(g.x - c.x) > 3.0f || std::fabs(g.w - c.w) > 6.0f) continue;
      ++members;
      above |= g.y < c.y;
      below |= g.y > c.y;
    }
    if (members < 2) continue;
    out[i] = below && !above ? 1 : below && above ? 2 : above ? 3 : 2;
  }
  return out;
}

void iso_button(Canvas& c, Rect r, const Colour& C, std::uint8_t state) {
  const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
  // Half extents are shrunk by a pixel so the diamond stays inside r.
  const float hw = r.w / 2.0f - 1.0f, hh = r.h / 2.0f - 1.0f;
  // A component of height 0 would otherwise fill the shading with infinities.
  const float hd = std::max(r.h, 1.0f);
  const Colour F = state == 2 ? kGold : state == 3 ? kGreyed : shade(kMenuBlue, 0.25f);
  const std::array<Pt, 4> q{{{cx, cy - hh}, {cx + hw, cy}, {cx, cy + hh}, {cx - hw, cy}}};
  // The outer diamond is grown by 3 pixels and shaded from +0.2 at the top to -0.2 at the bottom.
  c.fill(
      r.x, r.y, r.x + r.w, r.y + r.h, [&](float px, float py) { return 0.5f - (paint::sd_poly(q, px, py) - 3.0f); },
      [&](float, float py) { return shade(F, 0.2f - 0.4f * (py - r.y) / hd); });
  // The inner face is inset to 78%. Lit brightens it, greyed moves it 75% toward grey, and noise
  // adds a texture of ±0.06.
  const Colour K = state == 1 ? shade(C, 0.2f) : state == 3 ? mix4(C, kGreyed, 0.75f) : C;
  const float fw = 0.78f * hw, fh = 0.78f * hh;
  const std::array<Pt, 4> f{{{cx, cy - fh}, {cx + fw, cy}, {cx, cy + fh}, {cx - fw, cy}}};
  c.fill(
      r.x, r.y, r.x + r.w, r.y + r.h, [&](float px, float py) { return 0.5f - paint::sd_poly(f, px, py); },
      [&](float px, float py) {
        const float n = paint::smooth_noise(7, 0, px, py, 3.0f);
        return shade(K, -0.15f * (py - cy) / hd + 0.12f * (n - 0.5f));
      });
}

void iso_slab(Canvas& c, Rect r, const Colour& C) {
  // The slab's depth is 18% of the height, at least 3, and the top diamond takes the rest. For h =
  // 50: d = 9, th = 20.5, and the bottom lies at y+49.5. The sides are drawn before the top so the
  // top covers their seam.
  const float d = std::max(0.18f * r.h, 3.0f);
  const float cx = r.x + r.w / 2.0f, hw = r.w / 2.0f - 0.5f;
  const float th = (r.h - d) / 2.0f, cy = r.y + th, hh = th - 0.5f;
  const Pt left[] = {{cx - hw, cy}, {cx, cy + hh}, {cx, cy + hh + d}, {cx - hw, cy + d}};
  c.poly(left, mul(C, 0.65f));
  const Pt right[] = {{cx, cy + hh}, {cx + hw, cy}, {cx + hw, cy + d}, {cx, cy + hh + d}};
  c.poly(right, mul(C, 0.5f));
  const Pt top[] = {{cx, cy - hh}, {cx + hw, cy}, {cx, cy + hh}, {cx - hw, cy}};
  c.poly(top, C);
  const Colour edge = shade(C, 0.3f);
  c.line(cx - hw, cy, cx, cy - hh, 1.2f, edge);
  c.line(cx, cy - hh, cx + hw, cy, 1.2f, edge);
}

// Draws a dark outer rim of 1.6 pixels, then a light ring out to 3 pixels using C's alpha, then a
// body lit from the upper left. The glyph is drawn last at 62% of the radius.
void round_button(Canvas& c, float cx, float cy, float r, const Colour& C, std::uint8_t g) {
  c.fill(
      cx - r, cy - r, cx + r, cy + r, [&](float px, float py) { return r - dist(px, py, cx, cy) + 0.5f; },
      [&](float px, float py) {
        const float depth = r - dist(px, py, cx, cy);
        if (depth < 1.6f) return kRimDark;
        if (depth < 3.0f) return with_alpha(shade(C, 0.35f), C[3]);
        return shade(C, 0.18f - 0.25f * (0.5f * (px - cx) / r + 0.8f * (py - cy) / r));
      });
  glyph(c, g, kGlyphCream, cx, cy, 0.62f * r);
}

// The ellipse has fixed semi-axes of 212 and 166 and is clipped to b. Above y = 600 the interior
// darkens the higher it sits, and it is forced opaque.
void dock(Canvas& c, float cx, float cy, Box b) {
  c.fill(
      b.x0, b.y0, b.x1, b.y1, [&](float px, float py) { return 0.5f - sd_ellipse(cx, cy, 212.0f, 166.0f, px, py); },
      [&](float px, float py) {
        const float d = sd_ellipse(cx, cy, 212.0f, 166.0f, px, py);
        if (d > -3.0f) return kRimDark;
        if (d > -7.0f) return shade(kMenuBlue, 0.3f);
        return with_alpha(shade(kMenuBlue, -0.05f - (600.0f - py) / 600.0f), 1.0f);
      });
}

void globe(Canvas& c, float cx, float cy, float r) {
  c.fill(
      cx - r, cy - r, cx + r, cy + r, [&](float px, float py) { return r - dist(px, py, cx, cy) + 0.5f; },
      [&](float px, float py) {
        // Noise above 0.56 picks land green, otherwise sea blue. Scale 38 sets the size of the
        // patches.
        const float n = paint::smooth_noise(4242, 0, px, py, 38.0f);
        const Colour base = n > 0.56f ? rgb(96.0f, 170.0f, 84.0f) : rgb(70.0f, 130.0f, 196.0f);
        const float dx = (px - cx) / r, dy = (py - cy) / r;
        return shade(base, 0.2f - 0.35f * (0.5f * dx + 0.7f * dy) - 0.25f * (dx * dx + dy * dy));
      });
}

void glass_tray(Canvas& c, float x, float y, float w, float h, float r, Box b) {
  const Colour rim = rgb(169.0f, 205.0f, 235.0f, 0.8f);
  const Colour band = rgb(220.0f, 236.0f, 250.0f, 0.85f);
  c.fill(
      b.x0, b.y0, b.x1, b.y1, [&](float px, float py) { return 0.5f - box_sd(x, y, w, h, r, px, py); },
      [&](float px, float py) {
        // The body colour darkens over the first 112 pixels below the top, then holds.
        const float q = clamp01((py - y) / 112.0f);
        const Colour body = rgb(62.0f - 33.0f * q, 101.0f - 47.0f * q, 136.0f - 56.0f * q, 0.78f);
        const float d = box_sd(x, y, w, h, r, px, py);
        if (d > -3.0f) {
          // Across the 3-pixel rim, the rim colour gives way to the body colour by the cube of the
          // depth fraction.
          const float v = d / -3.0f;
          return mix4(rim, body, clamp01(v * v * v));
        }
        // A faint highlight band lies 5 to 11 pixels below the top and 35 to 575 pixels from the
        // left.
        if (py - y > 5.0f && py - y < 11.0f && px - x > 35.0f && px - x < 575.0f) return mix4(body, band, 0.12f);
        return body;
      });
}

std::span<const TitlePlate> title_plates() {
  // Each entry is x, y, w, h and then a glyph number.
  static constexpr TitlePlate kPlates[] = {
      {{40, 25, 325, 120}, 10},  {{415, 40, 360, 135}, 11}, {{12, 395, 285, 100}, 12},
      {{508, 380, 270, 95}, 13}, {{285, 478, 285, 105}, 14}, {{718, 528, 64, 64}, 15},
  };
  return kPlates;
}

bool places_button(const Rect& R, const Comp& k) {
  // Written as a negation so that a NaN width also fails.
  if (!(k.w > 20.0f)) return false;
  const float kx = k.x + k.w / 2.0f, ky = k.y + k.h / 2.0f;
  // The centre test is half-open, so a centre on the right or bottom edge falls outside.
  return R.x <= kx && kx < R.x + R.w && R.y <= ky && ky < R.y + R.h;
}

void title_buttons(Canvas& c, std::span<const Comp> comps, bool lit) {
  for (const TitlePlate& b : title_plates()) {
    const Rect& R = b.r;
    // Default button position is 30 pixels in from the top-right corner, with radius 26.
    float bx = R.x + R.w - 30.0f, by = R.y + 30.0f, br = 26.0f;
    for (const Comp& k : comps)
      if (places_button(R, k)) {
        // The button takes the component's centre and a radius 2 less than half its short side.
        bx = k.x + k.w / 2.0f, by = k.y + k.h / 2.0f, br = std::min(k.w, k.h) / 2.0f - 2.0f;
        break;
      }
    // When lit, every plate except glyph 15 gets a gold ellipse with a cream ellipse 12 to 14
    // pixels further in.
    if (lit && b.glyph != 15) {
      const float ex = R.x + R.w / 2.0f, ey = R.y + R.h / 2.0f;
      c.fill(
          R.x, R.y, R.x + R.w, R.y + R.h,
          [&](float px, float py) { return 0.5f - sd_ellipse(ex, ey, R.w / 2.0f - 4.0f, R.h / 2.0f - 6.0f, px, py); },
          [&](float, float py) { return shade(kGold, 0.25f - 0.3f * (py - R.y) / R.h); });
      const Colour inner = shade(kSlotCream, 0.3f);
      c.fill(
          R.x, R.y, R.x + R.w, R.y + R.h,
          [&](float px, float py) { return 0.5f - sd_ellipse(ex, ey, R.w / 2.0f - 16.0f, R.h / 2.0f - 18.0f, px, py); },
          [&](float, float) { return inner; });
    }
    round_button(c, bx, by, br, lit ? kGold : kMenuBlue, b.glyph);
  }
}

// Signs are components of at least 10 by 10. They are ordered in rows of 12 pixels of y, then by
// x; the stable sort keeps manifest order on ties. Numbers cycle from 1 to 18, so the 19th sign
// shows 1 again.
void hole_numbers(Canvas& c, std::span<const Comp> comps) {
  std::vector<const Comp*> signs;
  for (const Comp& k : comps)
    if (k.w >= 10.0f && k.h >= 10.0f) signs.push_back(&k);
  auto key = [](const Comp* k) {
    return std::pair{util::sat<std::int32_t>(k->y / 12.0f), util::sat<std::int32_t>(k->x)};
  };
  std::stable_sort(signs.begin(), signs.end(), [&](const Comp* a, const Comp* b) { return key(a) < key(b); });
  for (std::size_t i = 0; i < signs.size(); ++i) {
    const Comp& k = *signs[i];
    const std::string n = std::to_string(i % 18 + 1);
    // The plate fills the upper 70% of the sign and a post fills the rest.
    c.round_rect(k.x + 1.0f, k.y + 1.0f, k.w - 2.0f, 0.7f * k.h, 2.0f, rgb(250.0f, 248.0f, 236.0f));
    place_text(c, n, k.x + k.w / 2.0f, k.y + 1.0f, std::max(0.6f * k.h, 8.0f), rgb(30.0f, 60.0f, 30.0f), 1);
    c.line(k.x + k.w / 2.0f, k.y + 0.7f * k.h, k.x + k.w / 2.0f, k.y + k.h, 1.5f, rgb(120.0f, 90.0f, 60.0f));
  }
}

}  // namespace bk_core::freeset::ui
