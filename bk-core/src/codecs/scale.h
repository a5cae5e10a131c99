// Sizes of picture files read from their headers, and the integer scaling
// that high-resolution replacement art is made and checked with.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "assets.h"
#include "reader.h"

namespace bk_core::hires {

// Width and height from the header of a PNG, PCX, BMP or TGA file (WebP is
// decoded whole); nothing for data it does not recognise. Only the size
// fields are looked at, so a file the readers refuse may still have a size.
std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_size(ByteSpan bytes);

// Enlarges by pixel repetition; a factor of 0 counts as 1. The enlarged
// sides must fit in 32 bits (a size that does not gives an empty picture).
assets::Rgba upscale_nearest(const assets::Rgba& picture, std::uint32_t factor);

// Shrinks by whole factor x factor blocks (partial blocks at the right and
// bottom are dropped): colour is the alpha-weighted mean, alpha the plain
// mean, both rounded halves up. Factors 0 and 1 give a copy.
assets::Rgba downscale(const assets::Rgba& picture, std::uint32_t factor);

}  // namespace bk_core::hires
