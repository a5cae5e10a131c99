// The shaded widgets of the interface pictures: plates, bars, pills, ovals
// and diamonds cut from manifest components, joined stacks of bars, the
// isometric buttons and slabs, round glyph buttons, the dock, the globe, the
// glass tray, the title-menu buttons and the hole-number signs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "freeset/manifest.h"
#include "freeset/ui/art.h"

namespace bk_core::freeset::ui {

// Place of a bar in a vertical stack: 0 not stacked, 1 top, 2 middle, 3 bottom.
using Stack = std::uint8_t;

struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// Box of a fill: (x0, y0) to (x1, y1).
struct Box {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

// Base colour of a component by its style letter and level.
Colour style_colour(std::uint8_t style, std::uint8_t level);

void element_in_stack(Canvas& c, const Comp& comp, Stack stack);
std::vector<Stack> stacks(std::span<const Comp> comps);
// state: 0 plain, 1 lit, 2 gold, 3 greyed; any other value looks like 0.
void iso_button(Canvas& c, Rect r, const Colour& colour, std::uint8_t state);
void iso_slab(Canvas& c, Rect r, const Colour& colour);
void round_button(Canvas& c, float cx, float cy, float r, const Colour& colour, std::uint8_t glyph_kind);
void dock(Canvas& c, float cx, float cy, Box box);
void globe(Canvas& c, float cx, float cy, float r);
void glass_tray(Canvas& c, float x, float y, float w, float h, float r, Box box);
// The six plates of the title menu, each with the glyph of its round button.
struct TitlePlate {
  Rect r;
  std::uint8_t glyph;
};
std::span<const TitlePlate> title_plates();
// Whether a component places a plate's round button: wider than 20, its
// centre on the plate. The first such component places it; a plate without
// one shows its button on its rim.
bool places_button(const Rect& plate, const Comp& k);
void title_buttons(Canvas& c, std::span<const Comp> comps, bool lit);
void hole_numbers(Canvas& c, std::span<const Comp> comps);

}  // namespace bk_core::freeset::ui
