// Edge and transition variants of the ground tiles: the kind kept inside a
// shape (inset square, corner bites, blob, edge bites) and a surrounding
// ground outside it, blended with a rim relief.
#pragma once

#include <cstdint>
#include <string_view>

#include "freeset/base/paint.h"
#include "freeset/terrain/palette.h"

namespace bk_core::freeset::tex {

// Signed distance of variant v's shape at a texel centre: negative where the
// tile keeps its own kind; -100 for a variant without a shape.
float edge_distance(std::uint32_t v, float X, float Y);

struct EdgeInput {
  std::uint8_t kind = 0;
  std::string_view word;  // the kind word, lower case
  std::uint32_t L = 0, n = 0, s = 0, v = 0;
};

// The picture of an edge variant from the lit kind surface A.
paint::Canvas edge_blend(const Surf& A, const EdgeInput& in, const ThemePalette& p);

}  // namespace bk_core::freeset::tex
