// Baked files carried by the program (sprite sheets, interface pictures,
// recordings) and the path that cuts a baked sprite sheet into FLC frames.
// The program carries none: every lookup answers nothing and every file is
// drawn or synthesised, which still gives a complete pack.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "freeset/manifest.h"
#include "result.h"

namespace bk_core::freeset::baked {

struct File {
  std::string_view name;  // lower case, "/" separators
  std::span<const std::uint8_t> bytes;
};

// The table of baked files, sorted by the byte order of their names.
std::span<const File> table();

// Looks a path up in a sorted table (lower-cased, backslashes turned to "/").
std::optional<std::span<const std::uint8_t>> find(std::span<const File> files, std::string_view path);

// find in the program's own table.
std::optional<std::span<const std::uint8_t>> get(std::string_view path);

// Cuts a baked sheet (an 8-bit palette PNG with one row of tiles per view and
// one column per frame, optionally with a "frame" text chunk giving the frame
// size and anchor) into the frames of the entry's animation and writes them
// as FLC. Nothing when the sheet is not such a PNG or does not fit the grid.
std::optional<Bytes> flc_from_sheet(std::span<const std::uint8_t> sheet, std::string_view lname, const Anim& anim);

// The entry's baked sheet (its stem + ".png") as FLC, or nothing.
std::optional<Bytes> flc(const Entry& entry, std::string_view lname);

}  // namespace bk_core::freeset::baked
