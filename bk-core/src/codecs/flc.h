// FLC and FLI animations with the game's view extension: sprites with
// several viewing directions keep views, frames per view and the frame's
// place on a 480 x 480 view canvas in header bytes the standard leaves
// reserved, and end each view with an extra frame that readers drop.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "assets.h"
#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::flc {

struct Flc {
  // Each a whole picture with the palette in force at that frame; with the
  // extension, the extra frame at the end of each view is left out.
  std::vector<assets::Indexed> frames;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t ms = 0;  // milliseconds per frame
  std::uint32_t views = 1;
  std::uint32_t frames_per_view = 0;
  std::array<std::uint32_t, 2> anchor{};  // the frame's left and top on the view canvas
  std::array<std::uint32_t, 2> canvas{};  // 480 x 480 with the extension
  std::uint32_t mask = 0;                 // the header's view mask, as stored
  bool has_views = false;
};

// The animation (at least one frame) or the first problem met; "not enough
// memory" before any frame is decoded when the frames it keeps do not fit
// the budget.
Result<Flc> decode_flc(ByteSpan bytes, memory::Budget budget = {});

// Applies one colour chunk (COLOR_256, or COLOR_64 with `six_bit`) read
// from `reader` to `palette`. A shortfall stops it and leaves the reader
// failed; the caller tests `reader.ok()`.
void read_palette(Reader& reader, assets::Palette& palette, bool six_bit);

}  // namespace bk_core::flc
