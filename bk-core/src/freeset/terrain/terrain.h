// The terrain of the free set: 64 x 64 ground, water, strata and wall tiles
// (BMP), the path overlays (TGA) and the bank-rock sheet (keyed PNG).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "result.h"

namespace bk_core::freeset::tex {

// The BMP file of a texture entry (name: the entry's name, case as written).
std::optional<Bytes> texture(std::string_view name);
// The TGA file of a path-overlay entry.
std::optional<Bytes> overlay(std::string_view lname, std::uint32_t w, std::uint32_t h);
// The bank-rock sheet; nothing for every other picture.
std::optional<Bytes> bank_rocks(std::string_view lname, std::uint32_t w, std::uint32_t h);

}  // namespace bk_core::freeset::tex
