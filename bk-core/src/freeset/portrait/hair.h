// The hair of a portrait: the hairlines that bound a hair mass from below,
// the hair cap between a hairline and the head outline, the back-hair shapes
// and what the front-hair styles share.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "freeset/portrait/layers.h"

namespace bk_core::freeset::face {

// Hairlines: x -> y of the lower edge of a hair mass (hair lies above).
float swept_hairline(float x);
float peaked_hairline(float x);
float high_hairline(float x);
float tilted_hairline(float x);
float scalloped_hairline(float x);
float middle_hairline(float x);
float zigzag_hairline(float x);
float low_hairline(float x);
float counter_tilted_hairline(float x);
float flat_hairline(float x);
float side_fringe_hairline(float x);
float curl_hairline(float x);

// Hair above the hairline h and inside the head outline grown by g, at the
// point (x, y); x is already mirrored where the style mirrors. Far below the
// hairline the head is not asked.
template <typename H, typename Head>
float hair_cap(H&& h, float g, Head&& head, float x, float y) {
  const float c = y - h(x);
  if (c > 0.2f) return c;
  return mx(c, head(x, y) - g);
}

// The back-hair shape of a style (13, 14 and 16..23), none for the others.
std::optional<std::function<float(float, float)>> back_hair(std::uint8_t style, float side);

// What one front-hair drawing needs.
struct HairCtx {
  Pen& pen;
  const FaceLook& look;
  HeadOutline head;
  float top;
  float half_width;
  float side;
  Colour hair;
  Colour shade;  // hair r, g, b times 0.76

  // A mass with its ink outline, filled in the hair colour and shaded along
  // its lower right rim.
  template <typename F>
  void mass(F&& shape) const {
    pen.shape_in(HEAD_BOX, shape, INK, hair, shade);
  }
};

// The drawings of styles 0..11 and 12..23; strand_cap is shared by 4, 10,
// 18 and 19.
void hair_style_low(const HairCtx& c, std::uint8_t style);
void hair_style_high(const HairCtx& c, std::uint8_t style);
void strand_cap(const HairCtx& c, std::uint8_t style);
// The white shine of a bald crown.
void hair_shine(const HairCtx& c);

}  // namespace bk_core::freeset::face
