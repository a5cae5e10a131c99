// The vertical faces among the terrain tiles: layered rock (strata, cliff
// test) and the stone courses of retaining walls, each under a grass cap.
#pragma once

#include <cstdint>
#include <string_view>

#include "freeset/base/paint.h"
#include "freeset/terrain/materials.h"
#include "freeset/terrain/palette.h"

namespace bk_core::freeset::tex {

// True for the stems that make a face instead of a ground tile.
bool is_special(std::string_view stem);

// The face texel before the light: strata or wall pattern, path seed s.
Texel strata_texel(const ThemePalette& p, std::uint32_t s, std::size_t column, std::size_t row);
Texel wall_texel(std::uint32_t s, std::size_t column, std::size_t row);

// The whole tile: pattern, relief light and grass cap.
paint::Canvas special_tile(std::string_view stem, const ThemePalette& p, std::uint32_t s);

}  // namespace bk_core::freeset::tex
