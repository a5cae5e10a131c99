// The terrain of the free set: 64 x 64 ground, water, strata and wall tiles
// (BMP), the path overlays (TGA) and the bank-rock sheet (keyed PNG).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace bk_core::freeset::tex {

// The BMP file of a texture entry (name: the entry's name, case as written).
std::optional<Bytes> texture(std::string_view name);
// The TGA file of a path-overlay entry.
std::optional<Bytes> overlay(std::string_view lname, std::uint32_t w, std::uint32_t h);
// The bank-rock sheet; nothing for every other picture.
std::optional<Bytes> bank_rocks(std::string_view lname, std::uint32_t w, std::uint32_t h);

// What a tile's path tells: everything the generator derives from it.
struct TileName {
  std::uint32_t theme = 0;
  std::string name;  // after the last "/", as written
  std::string stem;  // name without its last four bytes, lower case
  std::uint32_t path_seed = 0;
  std::uint32_t n = 1;  // the number
  std::uint32_t L = 0;  // the letter index
  std::string word;     // the kind word, lower case
  std::uint8_t kind = 0;
  bool special = false;  // a strata or wall face
  std::uint32_t variant = 1;
  bool second = false;      // numbers 6 and up with the second surround
  std::uint32_t seed = 0;   // family seed (ground) or water seed (water)
  std::string seed_text;    // the text the seed hashes
};

TileName read_name(std::string_view path);

}  // namespace bk_core::freeset::tex
