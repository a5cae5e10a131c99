// The vector glyphs of the round buttons and the title logo.
#pragma once

#include <cstdint>
#include <string_view>

#include "freeset/ui/art.h"

namespace bk_core::freeset::ui {

// One of the seventeen glyphs (kinds 0..16) centred on (cx, cy) at size s;
// any other kind draws nothing.
void glyph(Canvas& canvas, std::uint8_t kind, const Colour& c, float cx, float cy, float s);

// The port's logo centred on (cx, cy): an oval plate of 468 x 152 pixels with
// a ball on a tee, the name and the tagline.
void title_logo(Canvas& canvas, float cx, float cy);

// Canvas::text with the line's top at y, the baseline placed 0.905 px below
// it: the ascent the layouts were drawn for, whatever ascender the embedded
// face's own metrics give.
void place_text(Canvas& canvas, std::string_view s, float x, float y, float px, const Colour& c, std::uint8_t align);

}  // namespace bk_core::freeset::ui
