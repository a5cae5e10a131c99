// The layers the portrait builder paints itself: ears, head, chin marks, skin
// marks and beard, eyes and brows. Each reads the portrait's rig.
#pragma once

#include <cstdint>

#include "freeset/portrait/pen.h"
#include "freeset/portrait/rig.h"

namespace bk_core::freeset::face {

// Everything a layer may read of one portrait.
struct Rig {
  const FaceLook& look;
  Mood mood;          // 0..2
  std::uint8_t idx;   // the raw look index, before the modulo
  bool female;
  Colours col;
  Measures m;
};

// The portrait of any look row: every layer in order. idx is the raw look
// index, which still decides the side, the iris and the mood marks.
void paint_look(paint::Canvas& canvas, const FaceLook& look, std::uint8_t idx, Mood mood, bool female, float cx,
                float cy, float size);

// Layers 2 to 5: both ears, the head, the chin crease of head shape 3, the
// chin cleft.
void ears(Pen& pen, const Rig& r);
void head(Pen& pen, const Rig& r);
void chin_crease(Pen& pen, const Rig& r);
void chin_cleft(Pen& pen, const Rig& r);

// Layers 6 to 11 and 15: marks on the skin.
void stubble(Pen& pen, const Rig& r);
void full_beard(Pen& pen, const Rig& r);
void cheeks(Pen& pen, const Rig& r);
void freckles(Pen& pen, const Rig& r);
void wrinkles(Pen& pen, const Rig& r);
void mole(Pen& pen, const Rig& r);
void flush(Pen& pen, const Rig& r);
void beard_mouth(Pen& pen, const Rig& r);

// Layers 13 and 14: the eye and the brow of one side, d = -1 left, +1 right.
void eye(Pen& pen, const Rig& r, float d);
void brow(Pen& pen, const Rig& r, float d);

// The iris colour of a skin tone and raw look index; the brow colour of a look.
Colour iris_colour(std::uint8_t skin, std::uint8_t idx, bool female);
Colour brow_colour(const FaceLook& look);

// A round dot of radius max(k * s, 0.8) pixels at face point (x, y).
void dot(Pen& pen, float x, float y, float k, const Colour& c);

}  // namespace bk_core::freeset::face
