// The layer drawers that the portrait builder calls, in layer order. Each
// paints through the pen over what the earlier layers painted and keeps
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "freeset/portrait/pen.h"
#include "freeset/portrait/rig.h"

namespace bk_core::freeset::face {

// Layer 1: the back hair of the long styles and, after it, the style-18 hair
// tie or the style-20 bobbles.
void back_hair_layer(Pen& pen, const FaceLook& look, float side);

// Layer 12: the hair in front of the head, clipped to the head outline.
void front_hair(Pen& pen, const FaceLook& look, HeadOutline head, float top, float half_width, float side);

// Layer 16: the mouth of the mood, with lipstick and teeth details.
void mouth(Pen& pen, const FaceLook& look, Mood mood, float mouth_y, float mouth_half_width, float side);

// The closed outline of an open mouth: nine points of the upper lip edge for
// t = -1 .. 1 in steps of 0.25, then seven of the lower edge for t = 0.75 ..
// -0.75 running back.
template <typename U, typename L>
std::array<Pt, 16> lens(U&& upper, L&& lower) {
  std::array<Pt, 16> out;
  for (int i = 0; i < 9; ++i) out[static_cast<std::size_t>(i)] = upper(static_cast<float>(i) * 0.25f - 1.0f);
  for (int i = 0; i < 7; ++i) out[static_cast<std::size_t>(9 + i)] = lower(static_cast<float>(7 - i) * 0.25f - 1.0f);
  return out;
}

// One teeth detail over the teeth of a happy mouth: 1 gap, 2 large front
// teeth, 3 braces; any other kind draws nothing.
void teeth_extras(Pen& pen, std::uint8_t kind, float teeth_top, float teeth_bottom);

// Layer 17: moustache style 1..4 and, for beard 2, the chin tuft.
void tache(Pen& pen, std::uint8_t style, std::uint8_t beard, Mood mood, const Colour& hair, const Colour& shade,
           float mouth_y, float chin);

// Layer 18: the nose.
void nose(Pen& pen, std::uint8_t style, const Colour& skin, const Colour& shade, float side);

// Layer 19: the glasses.
void specs(Pen& pen, const FaceLook& look, float eye_x, float half_width);

// Layer 20: the hat.
void hat(Pen& pen, const FaceLook& look, HeadOutline head, float top, float half_width);

// Layer 21: the earrings (any style byte other than 1..3 paints nothing).
void earrings(Pen& pen, const FaceLook& look, float half_width, float ear_x);

// Layer 22: the mood mark on the forehead; the builder calls it only for an
// unhappy face of every third look index.
void mood_mark(Pen& pen, float top, float side);

}  // namespace bk_core::freeset::face
