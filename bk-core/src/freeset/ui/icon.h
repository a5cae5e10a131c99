// The application icon, drawn at any size: a golf scene on a rounded blue
// tile (sky, hill, putting green with its hole, flag, ball and its shadow).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "assets.h"

namespace bk_core::freeset::icon {

// The icon as size x size RGBA pixels; size 0 gives an empty picture. A size
// whose pixels cannot be held throws std::bad_alloc.
assets::Rgba app_icon(std::size_t size);

// As app_icon, but nothing when the picture cannot be held (the side does not
// fit 32 bits, the drawing needs more than the memory budget, or the memory
// is not there).
std::optional<assets::Rgba> try_app_icon(std::size_t size);
// As try_app_icon against the given budget in bytes.
std::optional<assets::Rgba> try_app_icon(std::size_t size, std::uint64_t budget);

}  // namespace bk_core::freeset::icon
