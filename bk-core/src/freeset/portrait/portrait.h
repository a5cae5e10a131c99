// Vector portraits: one face of a look table in a mood, and the expression
// sheet of all looks in all moods.
#pragma once

#include <cstdint>
#include <string_view>

#include "freeset/base/paint.h"

namespace bk_core::freeset::face {

// Paints one portrait centred at pixel (cx, cy), one face unit being size
// pixels. mood: 0 happy, 1 neutral, 2 unhappy.
void face(paint::Canvas& canvas, std::uint8_t idx, std::uint8_t mood, bool female, float cx, float cy, float size);
// Paints all 19 looks in the three moods (the layout depends on name).
void faces(paint::Canvas& canvas, std::string_view name, bool female);

}  // namespace bk_core::freeset::face
