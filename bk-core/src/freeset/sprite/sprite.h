// The drawn sprite animations of the free set: people, animals, trees, water,
// buildings, landmarks, bridges, walls, flags, cars and flower beds as 8-bit
// FLC files, the palette swatch sheets and the still headless bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "result.h"
#include "freeset/manifest.h"

namespace bk_core::freeset::sprite {

// The FLC file of a sprite entry (lname: its name in lower case).
std::optional<Bytes> flc(std::string_view lname, const Anim& a);
// The PCX swatch file of a palette-sheet entry.
std::optional<Bytes> palette_file(std::string_view lname, std::uint32_t w, std::uint32_t h);
// A still, headless body picture of w x h pixels as PCX bytes.
std::optional<Bytes> body_still(std::string_view file, std::uint32_t w, std::uint32_t h);

}  // namespace bk_core::freeset::sprite
