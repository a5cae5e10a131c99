/*
 * Paints a vector portrait: face picks a look from the male or female table by index, and
 * paint_look clamps the mood, derives colours and measures into a rig, then lays the features down
 * back to front with one pen, so each layer blends over those painted before it. faces tiles looks
 * 0 to 18 in moods 0 to 2 onto one canvas.
 */
#include "freeset/portrait/portrait.h"

#include "freeset/portrait/features.h"
#include "freeset/portrait/layers.h"

namespace bk_core::freeset::face {
namespace {

// Only styles 13, 14 and 16 to 23 get a layer behind the head.
bool has_back_hair(std::uint8_t style) { return style == 13 || style == 14 || (style >= 16 && style <= 23); }

}  // namespace

void face(paint::Canvas& canvas, std::uint8_t idx, std::uint8_t mood, bool female, float cx, float cy, float size) {
  paint_look(canvas, look_of(female, idx), idx, mood, female, cx, cy, size);
}

void paint_look(paint::Canvas& canvas, const FaceLook& look, std::uint8_t idx, Mood mood_in, bool female, float cx,
                float cy, float size) {
  // The eye, brow and mouth tables end at the unhappy mood; a larger mood
  // paints as unhappy.
  const Mood mood = std::min<Mood>(mood_in, 2);
  const Rig r{look, mood, idx, female, colours_of(look), measures_of(look, idx)};
  const Measures& m = r.m;
  Pen pen(canvas, cx, cy, size);
  const HeadOutline outline{look.head};

  // Painted first so the ears and head blend over it.
  if (has_back_hair(look.hair_style)) back_hair_layer(pen, look, m.side);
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
  // Styles beyond the table draw no hair at all.
  if (look.hair_style <= 23) front_hair(pen, look, outline, m.top, m.half_width, m.side);
  // The pass draws one side at a time, d = -1 then +1; glasses style 4 leaves out the eyes but
  // keeps the brows.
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

void faces(paint::Canvas& canvas, std::string_view name, bool female) {
  const bool large = name.size() >= 16 && name.starts_with("golfballhalopage");
  const int dx = large ? 140 : 100, x0 = large ? 70 : 45;
  const int dy = large ? 420 : 372, y0 = large ? 72 : 66;
  const int step = large ? 140 : 124;
  const float size = large ? 50.0f : 36.0f;
  for (int i = 0; i < 19; ++i) {
    for (int md = 0; md < 3; ++md) {
      // Looks pair up in columns, even ones in the upper block and odd ones in the lower, with the
      // moods stacked inside a block. Small layout, look 5 in mood 2: x = 2*100 + 45 = 245, y =
      // 372 + 66 + 2*124 = 686.
      const float x = static_cast<float>((i / 2) * dx + x0);
      const float y = static_cast<float>((i % 2) * dy + y0 + md * step);
      face(canvas, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(md), female, x, y, size);
    }
  }
}

}  // namespace bk_core::freeset::face
