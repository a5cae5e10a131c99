// For tests: a portrait painted from a look row given by the test instead of
// a row of the look tables, in the builder's layer order, so that one
// feature style can be shown on an otherwise plain head.
#pragma once

#include <algorithm>

#include "freeset/portrait/features.h"
#include "freeset/portrait/layers.h"

namespace bk_core::freeset::face::testing {

// A plain head: bald, round, small ears, no glasses, hat or facial hair.
inline FaceLook plain_look() {
  FaceLook l;
  l.hair = {140.0f, 92.0f, 52.0f, 1.0f};
  l.frame = {52.0f, 40.0f, 40.0f, 1.0f};
  l.accent = {210.0f, 60.0f, 50.0f, 1.0f};
  l.hair_style = 0;
  l.head = 0;
  l.skin = 1;
  l.brow = 1;
  l.ears = 1;
  l.mouths = {0, 0, 0};
  return l;
}

inline void paint_face(paint::Canvas& canvas, const FaceLook& look, std::uint8_t idx, Mood mood_in, float cx, float cy,
                       float size) {
  const Mood mood = std::min<Mood>(mood_in, 2);
  const Rig r{look, mood, idx, false, colours_of(look), measures_of(look, idx)};
  const Measures& m = r.m;
  Pen pen(canvas, cx, cy, size);
  const HeadOutline outline{look.head};
  const std::uint8_t hs = look.hair_style;
  if (hs == 13 || hs == 14 || (hs >= 16 && hs <= 23)) back_hair_layer(pen, look, m.side);
  if (look.ears == 1 || look.ears == 2) ears(pen, r);
  head(pen, r);
  if (look.head == 3) chin_crease(pen, r);
  if (look.cleft) chin_cleft(pen, r);
  if (look.beard == 3)
    stubble(pen, r);
  else if (look.beard == 1)
    full_beard(pen, r);
  if (mood == 0 || look.rosy) cheeks(pen, r);
  if (look.freckles) freckles(pen, r);
  if (look.wrinkles) wrinkles(pen, r);
  if (look.mole) mole(pen, r);
  if (mood == 2) flush(pen, r);
  if (hs <= 23) front_hair(pen, look, outline, m.top, m.half_width, m.side);
  for (const float d : {-1.0f, 1.0f}) {
    if (look.glasses != 4) eye(pen, r, d);
    brow(pen, r, d);
  }
  if (look.beard == 1) beard_mouth(pen, r);
  mouth(pen, look, mood, m.mouth_y, m.mouth_half_width, m.side);
  tache(pen, look.tache, look.beard, mood, look.hair, r.col.hair_shade, m.mouth_y, m.chin);
  nose(pen, look.nose, r.col.skin, r.col.skin_shade, m.side);
  specs(pen, look, m.eye_x, m.half_width);
  hat(pen, look, outline, m.top, m.half_width);
  earrings(pen, look, m.half_width, m.ear_x);
  if (mood == 2 && idx % 3 == 1) mood_mark(pen, m.top, m.side);
}

}  // namespace bk_core::freeset::face::testing
