// For tests: a plain look on which one feature style at a time is shown,
// painted by the builder from a look row made by the test.
#pragma once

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

// The builder's own layer order, with a look made by the test.
inline void paint_face(paint::Canvas& canvas, const FaceLook& look, std::uint8_t idx, Mood mood, float cx, float cy,
                       float size) {
  paint_look(canvas, look, idx, mood, false, cx, cy, size);
}

}  // namespace bk_core::freeset::face::testing
