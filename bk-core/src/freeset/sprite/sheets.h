// Palette sheets: the sprite palette layout with ramps re-coloured for clothes
// variants, staff uniforms, flower beds, named scenery and tree foliage,
// shown as a 16 x 16 grid of swatches.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "freeset/sprite/palette.h"

namespace bk_core::freeset::sprite {

// The palette of a sheet and the rule that chose it: 1 swap sheets, 2 staff
// uniforms, 3 flower beds, 4 named sheets, 5 tree sheets, 6 everything else.
struct SheetPalette {
  int rule = 6;
  Pal pal{};
};
SheetPalette sheet_palette(std::string_view lname);

// The leaf colour of a tree sheet's file name, if it names one.
std::optional<Col> tree_leaf(std::string_view file);
// The blossom colour of a flowering tree's sheet, if it has one.
std::optional<Col> scenic_flower(std::string_view file);

}  // namespace bk_core::freeset::sprite
