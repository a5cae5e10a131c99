// The interface art of the free set: pictures composed from their manifest
// components and special screens, and their alpha sheets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "result.h"
#include "freeset/manifest.h"
#include "freeset/base/paint.h"

namespace bk_core::freeset::ui {

// The file of a picture entry (PNG, or keyed PCX for heads and bodies);
// nothing for an entry of another kind or a picture without pixels.
std::optional<Bytes> picture(const Entry& e, std::string_view lname);
// The alpha sheet of a picture entry: the grey image of the alpha of exactly
// the canvas its picture is made from.
std::optional<Bytes> alpha(const Entry& base);

// What a picture shows, by its name (path in lower case, file its part after
// the last "/") and whether it fills the screen: the special screens, or its
// manifest components (stacked on the info screens, with the hole numbers on
// the hole marker).
enum class Screen : std::uint8_t {
  // Full screens.
  Black, Logo, Globe, Medallions, Credits, Board, FullComponents,
  // Cut sheets.
  Dock, MedallionsLit, TitleLit, TitlePlain, Layout, BuildPanel, TerrainButtons, FaceSheet, FaceSheetFemale, Head,
  HeadFemale, People, HoleNumbers, Stacked, Components,
};
Screen screen_of(std::string_view path, std::string_view file, bool full);

// The look a component of a terrain buttons' sheet is drawn as: on the left a
// grid button (its item by its group of four columns and its row, its state
// by the column in the group), on the right a tree button (its kind by its
// row, its state by its column); nothing for any other component.
struct TerrainCell {
  bool tree = false;
  std::uint32_t item = 0;  // the grid item, or the tree's kind
  std::uint8_t state = 0;
};
std::optional<TerrainCell> terrain_cell(const Comp& k);

// Paints one picture: path is the entry's name in lower case, file its part
// after the last "/".
paint::Canvas draw(std::string_view path, std::string_view file, std::uint32_t w, std::uint32_t h,
                   std::span<const Comp> comps, bool full);

}  // namespace bk_core::freeset::ui
