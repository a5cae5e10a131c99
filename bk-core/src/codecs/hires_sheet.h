// The sheet description a pack may put beside a redrawn sprite sheet, and the
// frame grid of a classic sprite (one row per view, one column per frame).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "result.h"

namespace bk_core::sprites {
struct Sprite;
}

namespace bk_core::hires {

// Every field optional; JSON null counts as absent.
struct SheetJson {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> frame;  // width, height
  std::optional<std::uint32_t> views;
  std::optional<std::uint32_t> frames;
  std::optional<std::pair<std::int32_t, std::int32_t>> anchor;  // x, y
  std::optional<std::uint32_t> frame_ms;

  // An object of the five keys or an array of five values in field order.
  // Reader errors end with " at line L column C" (both from 1).
  static Result<SheetJson> parse(std::string_view text);
};

struct Grid {
  std::uint32_t rows = 1;
  std::uint32_t cols = 1;
  std::uint32_t cell_w = 0;
  std::uint32_t cell_h = 0;
  std::int32_t anchor_x = 0;
  std::int32_t anchor_y = 0;

  static Grid of(const sprites::Sprite& sprite);
};

}  // namespace bk_core::hires
