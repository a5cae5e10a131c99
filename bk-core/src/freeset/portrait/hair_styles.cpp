// Front-hair styles 0..11: the bald crown, two balding styles, a speckled
// close crop, a swept quiff, two rings of curls, a boxed crop, spikes and a
// centre parting (4 and 10 are strand caps).
#include <array>
#include <cmath>
#include <vector>

#include "freeset/portrait/hair.h"

namespace bk_core::freeset::face {

namespace {

// Tufts over the temples and ears, not clipped by the head.
void side_tufts(const HairCtx& c) {
  const float hw = c.half_width;
  c.mass([&](float x, float y) {
    // Folding x by its absolute value mirrors the three circles onto both sides.
    const float a = std::fabs(x);
    float d = dist(a, y, 0.9f * hw, -0.26f) - 0.12f;
    d = mn(d, dist(a, y, 0.98f * hw, -0.1f) - 0.14f);
    return mn(d, dist(a, y, 0.94f * hw, 0.06f) - 0.11f);
  });
}

void close_crop(const HairCtx& c) {
  // A skin index past the table's end falls back to tone 0.
  const Colour& skin = SKIN_TONES[c.look.skin < SKIN_TONES.size() ? c.look.skin : 0];
  const Colour& hair = c.hair;
  const Colour crop = mix4(skin, hair, 0.7f);
  // The hairline is a parabola with an extra linear rise beyond |x| = 0.5: -0.54 at x = 0 and
  // -0.078 at x = 0.8.
  const auto h = [](float x) { return 0.9f * std::max(std::fabs(x) - 0.5f, 0.0f) + (0.3f * x * x - 0.54f); };
  c.pen.tint(
      HEAD_BOX, [&](float x, float y) { return hair_cap(h, -0.02f, c.head, x, y); },
      [&](std::int64_t i, std::int64_t j) -> Colour {
        // The speckle belongs to the canvas pixel, not to the face.
        const float v = pixel_noise(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), 3240211229u);
        // Only values above 0.6 give plain hair: pixel (0, 0) at 0.7724 is hair, and pixel (0, 1)
        // at 0.1088 is crop.
        return v > 0.6f ? hair : crop;
      });
}

void quiff(const HairCtx& c) {
  const float side = c.side, top = c.top;
  const std::array<Pt, 3> tri{{{-0.16f, -0.66f}, {0.1f, -0.66f}, {-0.1f, -0.44f}}};
  const auto h = [](float x) { return 0.9f * std::max(std::fabs(x) - 0.5f, 0.0f) + (0.06f * x + (0.3f * x * x - 0.62f)); };
  c.mass([&](float x, float y) {
    // A negative side mirrors the whole quiff, cap included.
    const float xm = x * side;
    const float v = y - top;
    const float cap = hair_cap(h, 0.06f, c.head, xm, y);
    const float p = paint::sd_poly(tri, xm, y);
    // An ellipse turned by about 17.5 degrees lying against the crown.
    const float u = 0.95f * xm + 0.3f * v;
    const float q = 0.95f * v - 0.3f * xm;
    const float e = sd_ellipse(u, q, 0.12f, -0.02f, 0.56f, 0.26f);
    const float b = mn(e, p);
    // This is a smooth minimum with blend width 0.12. k is 1 (the cap) once b exceeds cap by 0.12,
    // and 0 (b) below -0.12; at b = cap the result is cap - 0.03, so the two join without a
    // crease.
    const float k = clamp_nan_low((b - cap) * 0.5f / 0.12f + 0.5f, 0.0f, 1.0f);
    return (cap - b) * k + b - 0.12f * k * (1.0f - k);
  });
  const Colour light = lighten(c.hair, 0.35f);
  // Two highlight strokes; the second starts 0.22 further along and rises 0.04 higher.
  c.pen.stroke({{-0.3f * side, top + 0.04f}, {0.16f * side + (-0.3f * side), top - 0.1f}}, light, 1.4f * c.pen.w);
  c.pen.stroke({{-0.08000001f * side, top + 0.04f}, {0.16f * side + (-0.08000001f * side), (top - 0.1f) - 0.04f}},
               light, 1.4f * c.pen.w);
}

void curls(const HairCtx& c, std::uint32_t n, float R, float r) {
  const std::vector<Circle> ring_ = ring(0.0f, -0.08f, c.half_width, R, -16.0f, 196.0f, n, r);
  c.mass([&](float x, float y) {
    // The start value 9 lies outside every curl, so an empty ring leaves only the cap.
    float d = 9.0f;
    for (const Circle& k : ring_) d = mn(d, dist(x, y, k.x, k.y) - k.r);
    return mn(d, hair_cap([](float hx) { return 0.3f * hx * hx - 0.46f; }, 0.05f, c.head, x, y));
  });
  // One small arc per curl in the shade colour, spanning 0.45 of its radius on either side of its
  // centre.
  for (const Circle& k : ring_)
    c.pen.stroke(curve(k.x - 0.45f * k.r, k.x + 0.45f * k.r, k.y + (-0.1f * k.r), -0.4f * k.r, 0.0f), c.shade,
                 0.9f * c.pen.w);
}

void boxed_crop(const HairCtx& c) {
  const float a = c.half_width + 0.03f;
  const float r = std::max(std::min(a, 0.08f), 0.0f);
  // With a half height of 0.6, the box's upper edge lies at top - 0.16.
  const float by = (c.top - 0.16f) + 0.6f;
  c.mass([&](float x, float y) {
    const float qx = std::fabs(x) - (a - r);
    const float qy = std::fabs(y - by) - (0.6f - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Rounded-box distance: the length of the outside overshoot, plus the inside overshoot, minus
    // the corner radius.
    const float B = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    const float h = (0.3f * x * x - 0.58f) + 0.9f * std::max(std::fabs(x) - 0.45f, 0.0f);
    // Keeps the part of the box above the hairline, which is -0.58 at x = 0.
    return mx(y - h, B);
  });
}

void spikes(const HairCtx& c) {
  const float hw = c.half_width, top = c.top;
  std::array<Pt, 13> pts;
  for (int i = 0; i <= 10; ++i) {
    const float th = static_cast<float>(165 - 15 * i) * util::kDeg;
    // Odd steps reach 1.3 times the arc and even steps 0.96, so the odd points become the spike
    // tips, from 165 down to 15 degrees.
    const float m = i % 2 == 0 ? 0.96f : 1.3f;
    pts[static_cast<std::size_t>(i)] = Pt{(std::cos(th) * hw) * m, -0.08f - ((-0.08f - top) * std::sin(th)) * m};
  }
  // Two points at y = -0.2 close the polygon from the right end of the arc back to the left.
  pts[11] = Pt{0.6f * hw, -0.2f};
  pts[12] = Pt{-0.6f * hw, -0.2f};
  c.mass([&](float x, float y) {
    const float cc = y - (0.3f * x * x - 0.44f);
    // More than 0.2 below the hairline, cc alone is returned, and the polygon and head are not
    // evaluated.
    if (cc > 0.2f) return cc;
    return mx(cc, mn(paint::sd_poly(pts, x, y), c.head(x, y) - 0.05f));
  });
}

}  // namespace

void hair_style_low(const HairCtx& c, std::uint8_t style) {
  switch (style) {
    case 0:
      hair_shine(c);
      break;
    case 1:
    case 2:
      side_tufts(c);
      hair_shine(c);
      // Style 2 adds three strands at top + 0.26, 0.35 and 0.44, in hair darkened to 0.85.
      if (style == 2) {
        const float hw = c.half_width;
        const Colour strand = mul(c.hair, 0.85f);
        const float base = c.top + 0.14f;
        for (const float y : {base + 0.12f, (base + 0.09f) + 0.12f, (base + 0.18f) + 0.12f})
          c.pen.stroke(curve(-0.8f * hw, 0.8f * hw, y, -0.14f, 0.04f), strand, 1.2f * c.pen.w);
      }
      break;
    case 3:
      close_crop(c);
      break;
    case 4:
    case 10:
      strand_cap(c, style);
      break;
    case 5:
      quiff(c);
      break;
    case 6:
      // Style 6 has nine curls of radius 0.19 on a 0.84 ring; style 7 has ten curls of 0.22 on
      // 0.8.
      curls(c, 9, 0.84f, 0.19f);
      break;
    case 7:
      curls(c, 10, 0.8f, 0.22f);
      break;
    case 8:
      boxed_crop(c);
      break;
    case 9:
      spikes(c);
      break;
    case 11:
      c.mass([&](float x, float y) {
        // The hairline is the smaller of a V and a flat parabola: -0.62 at x = 0 from the V, and
        // about -0.096 at x = 0.7 from the parabola.
        return hair_cap([](float hx) { return std::min(0.8f * std::fabs(hx) - 0.62f, 0.05f * hx * hx - 0.12f); }, 0.1f,
                        c.head, x, y);
      });
      c.pen.stroke({{0.0f, c.top - 0.06f}, {0.0f, c.top + 0.2f}}, c.shade, c.pen.w);
      break;
    // Any other style byte paints no front hair here.
    default:
      break;
  }
}

}  // namespace bk_core::freeset::face
