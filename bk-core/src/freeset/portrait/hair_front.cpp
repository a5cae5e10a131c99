// The hair in front of the head: the hairlines, the shine of a bald crown,
// the choice of drawing by style, the shared strand cap and styles 12..23.
#include <cmath>

#include "freeset/portrait/hair.h"

namespace bk_core::freeset::face {

// Each hairline gives the y of a hair mass's lower edge at x, with y growing downwards. Here x = 0
// gives -0.496; the 0.12 term lifts the edge towards the right, and beyond |x| = 0.55 the sides
// drop steeply.
float swept_hairline(float x) {
  return 0.8f * std::max(std::fabs(x) - 0.55f, 0.0f) + (-0.12f * std::max(x + 0.3f, 0.0f) + (0.3f * x * x - 0.46f));
}
// The 0.5 term brings the middle down by up to 0.07, so at x = 0 the edge is at -0.53.
float peaked_hairline(float x) { return 0.5f * std::max(0.14f - std::fabs(x), 0.0f) + (0.36f * x * x - 0.6f); }
float high_hairline(float x) { return 0.34f * x * x - 0.52f; }
float tilted_hairline(float x) { return 0.1f * x + (0.3f * x * x - 0.42f); }
float scalloped_hairline(float x) {
  // f is the fractional part of 4x, so scallops repeat every 0.25 in x and are at most 0.04 deep.
  const float f = std::fabs(4.0f * x - std::trunc(4.0f * x));
  return 0.08f * std::fabs(f - 0.5f) + (0.2f * x * x - 0.34f);
}
float middle_hairline(float x) { return 0.32f * x * x - 0.46f; }
float zigzag_hairline(float x) {
  return (0.035f * std::fabs(std::sin(14.0f * x)) - 0.32f) + 0.12f * ((x * x) * (x * x));
}
float low_hairline(float x) { return 0.3f * x * x - 0.42f; }
float counter_tilted_hairline(float x) { return -0.1f * x + (0.36f * x * x - 0.46f); }
float flat_hairline(float x) { return 0.1f * ((x * x) * (x * x)) - 0.28f; }
float side_fringe_hairline(float x) {
  // The first term lowers the edge on the left, where -x is positive, by up to 0.182 (at x = -0.7
  // or beyond), and raises it by at most 0.052 on the right.
  return 0.26f * std::min(0.7f, std::max(-0.2f, -x)) + (0.3f * x * x - 0.54f);
}
float curl_hairline(float x) { return 0.3f * x * x - 0.48f; }

void hair_shine(const HairCtx& c) {
  // Always left of the centre line: the light comes from the upper left.
  const float ey = c.top + 0.18f;
  c.pen.flat(HEAD_BOX, [&](float x, float y) { return sd_ellipse(x, y, -0.26f, ey, 0.2f, 0.08f); },
             Colour{255.0f, 255.0f, 255.0f, 0.45f});
}

namespace {

// The mass of a hairline style: mirrored or not, with its head inset.
template <typename H>
void cap_mass(const HairCtx& c, H&& h, float inset, bool mirrored) {
  // Multiplying x by side flips a mirrored style for side -1. An unmirrored style keeps the same
  // shape on both sides.
  const float m = mirrored ? c.side : 1.0f;
  c.mass([&](float x, float y) { return hair_cap(h, inset, c.head, x * m, y); });
}

}  // namespace

// Style 4 has a swept cap with one parting line and a light curve. Style 10 has a peaked cap and
// five darker strands (n = 4). Every other style gets a high cap and three strands (n = 2).
void strand_cap(const HairCtx& c, std::uint8_t style) {
  const float side = c.side;
  if (style == 4) {
    cap_mass(c, swept_hairline, 0.1f, true);
    const float a = -0.34f * side;
    c.pen.stroke({{a, c.top - 0.04f}, {a - 0.02f * side, c.top + 0.2f}}, c.shade, 1.0f * c.pen.w);
    c.pen.stroke(curve(a + 0.1f * side, a + 0.5f * side, c.top + 0.12f, -0.04f, 0.03f), lighten(c.hair, 0.3f),
                 1.6f * c.pen.w);
    return;
  }
  int n = 2;
  float f = 0.86f;
  if (style == 10) {
    cap_mass(c, peaked_hairline, 0.06f, true);
    n = 4;
    f = 0.68f;
  } else {
    cap_mass(c, high_hairline, 0.06f, true);
  }
  // A fan of strands, symmetric about the centre line.
  const Colour strand = mul(c.hair, f);
  for (int i = 0; i <= n; ++i) {
    // v is spaced 0.14 apart and centred on 0: for n = 2 it is -0.14, 0 and 0.14. Each strand's
    // top end sits at 1.2 v, so the strands fan out upwards, and the outer ones end a little
    // higher.
    const float v = (static_cast<float>(i) - static_cast<float>(n) * 0.5f) * 0.14f;
    c.pen.stroke({{1.2f * v, c.top + 0.03f}, {v, c.top + 0.26f - 0.1f * std::fabs(v)}}, strand, 0.8f * c.pen.w);
  }
}

void hair_style_high(const HairCtx& c, std::uint8_t style) {
  const float side = c.side;
  Pen& pen = c.pen;
  // Styles outside 12 to 23 draw nothing here.
  switch (style) {
    case 12:
      cap_mass(c, flat_hairline, 0.13f, false);
      break;
    case 13:
      cap_mass(c, scalloped_hairline, 0.1f, false);
      break;
    case 14:
      cap_mass(c, middle_hairline, 0.1f, false);
      break;
    case 15:
      cap_mass(c, side_fringe_hairline, 0.08f, true);
      pen.stroke(curve(-0.55f * side, -0.1f * side, c.top + 0.2f, -0.05f, 0.04f), lighten(c.hair, 0.3f),
                 1.4f * pen.w);
      break;
    case 16:
    case 17:
    case 20:
      // Styles 16 and 20 share the zigzag hairline; 17 uses the counter-tilted one. All three get
      // the same mirrored highlight.
      cap_mass(c, style == 17 ? counter_tilted_hairline : zigzag_hairline, 0.1f, true);
      pen.stroke(curve(-0.5f * side, 0.0f, c.top + 0.12f, -0.05f, 0.03f), lighten(c.hair, 0.32f), 1.6f * pen.w);
      break;
    case 18:
    case 19:
      strand_cap(c, style);
      break;
    case 21:
      cap_mass(c, low_hairline, 0.1f, true);
      pen.stroke(curve(-0.36f, 0.3f, c.top - 0.18f, -0.1f, 0.02f), c.shade, 1.2f * pen.w);
      pen.stroke(curve(-0.24f, 0.42f, c.top - 0.38f, -0.08f, -0.02f), c.shade, 1.2f * pen.w);
      break;
    case 22: {
      cap_mass(c, curl_hairline, 0.1f, false);
      const Colour light = lighten(c.hair, 0.25f);
      // The ring starts from the same centre, (0, -0.16), as the back curls of style 22.
      for (const Circle& k : ring(0.0f, -0.16f, 0.92f, 0.84f, 20.0f, 160.0f, 9, 0.2f))
        pen.stroke(curve(k.x - 0.4f * k.r, k.x + 0.4f * k.r, k.y, -0.4f * k.r, 0.0f), light, 0.9f * pen.w);
      break;
    }
    case 23: {
      const float ly = c.top + 0.22f;
      c.mass([&](float x, float y) {
        // Style 23 mirrors x itself and adds an ellipse to the cap that bulges below the hairline
        // on one side.
        const float xm = x * side;
        return mn(hair_cap(tilted_hairline, 0.12f, c.head, xm, y), sd_ellipse(xm, y, -0.3f, ly, 0.42f, 0.2f));
      });
      pen.stroke(curve(-0.55f * side, -0.05f * side, c.top + 0.2f, -0.06f, 0.0f), lighten(c.hair, 0.4f),
                 1.6f * pen.w);
      break;
    }
    default:
      break;
  }
}

void front_hair(Pen& pen, const FaceLook& look, HeadOutline head, float top, float half_width, float side) {
  // The shade is the hair colour times 0.76, the same factor back_hair_layer uses, so front and
  // back hair match.
  const HairCtx c{pen, look, head, top, half_width, side, look.hair, mul(look.hair, 0.76f)};
  // A style beyond the table draws no front hair.
  if (look.hair_style < 12)
    hair_style_low(c, look.hair_style);
  else
    hair_style_high(c, look.hair_style);
}

}  // namespace bk_core::freeset::face
