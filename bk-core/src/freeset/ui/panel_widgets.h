// The widgets of the people information panels: round pictogram buttons and
// their eleven pictograms, recessed fields, slot tiles, tall arrow buttons,
// double scroll arrows, hearts and ball-flight curves. None draws text or
// uses a seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "freeset/ui/art.h"

namespace bk_core::freeset::people {

using paint::Canvas;
using paint::Colour;

// The interface art's helpers and the colours the panels share with it.
using ui::box_sd;
using ui::clamp01;
using ui::dist;
using ui::kGold;
using ui::kGreyed;
using ui::kSlotCream;
using ui::mix;
using ui::mix4;
using ui::mul;
using ui::Pt;
using ui::rgb;
using ui::sd_ellipse;
using ui::shade;
using ui::with_alpha;

inline constexpr Colour kButtonBlue{58.0f, 119.0f, 182.0f, 1.0f};
inline constexpr Colour kGlow{255.0f, 224.0f, 138.0f, 1.0f};
inline constexpr Colour kCreamInk{253.0f, 251.0f, 242.0f, 1.0f};
inline constexpr Colour kDarkInk{22.0f, 34.0f, 46.0f, 1.0f};
inline constexpr Colour kMessageBlue{214.0f, 228.0f, 245.0f, 1.0f};
inline constexpr Colour kArrowBlue{159.0f, 208.0f, 242.0f, 1.0f};
inline constexpr Colour kParchment{232.0f, 220.0f, 184.0f, 1.0f};
inline constexpr Colour kFlagBlue{76.0f, 134.0f, 192.0f, 1.0f};
inline constexpr Colour kAlarmRed{200.0f, 74.0f, 62.0f, 1.0f};

// Face colour of a round button in a state: 0 plain, 1 lit, 2 gold, 3 greyed.
Colour state_colour(const Colour& colour, std::uint8_t state);

// Ink of a round button's pictogram and the alpha of its shadow.
struct Ink {
  Colour ink;
  float shadow_alpha;
};
Ink disc_ink(const Colour& colour, std::uint8_t state);

void disc(Canvas& c, const Colour& colour, std::uint8_t pictogram, std::uint8_t state, float cx, float cy, float r);
// cut: colour of the cut-out shapes; without one they are left out.
void pic(Canvas& c, std::uint8_t pictogram, const Colour& ink, const std::optional<Colour>& cut, float cx, float cy,
         float s);
void field(Canvas& c, const Colour& colour, float x, float y, float w, float h, float r);
void pad(Canvas& c, std::uint8_t state, float x, float y);
void tall_arrow(Canvas& c, std::uint8_t state, float x, float y, float dir);
void scroll_arrows(Canvas& c, const Colour& colour, float x, float y, float dir);
void heart(Canvas& c, bool filled, float y);
void shot_path(Canvas& c, std::size_t kind, const Colour& colour, float x, float y);

}  // namespace bk_core::freeset::people
