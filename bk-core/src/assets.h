// Picture value types shared by every codec and generator: the full-colour
// picture Rgba and the palette picture Indexed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace bk_core::assets {

// 8-bit RGBA, straight alpha, rows top to bottom, 4 * width * height bytes.
struct Rgba {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  // A transparent-black picture of the given size (byte count in 64 bits).
  static Rgba make(std::uint32_t width, std::uint32_t height);
};

using Palette = std::array<std::uint8_t, 768>;

// One palette index per pixel, with a 256-entry RGB palette.
struct Indexed {
  std::vector<std::uint8_t> pixels;
  Palette palette{};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Expands palette indices to RGBA; with `keyed`, pixels of index `key` get
// alpha 0 (their colour stays the palette's). Reads width * height indices.
Rgba to_rgba_parts(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
                   const Palette& palette, bool keyed, std::uint8_t key);
Rgba to_rgba(const Indexed& picture, bool keyed, std::uint8_t key);

}  // namespace bk_core::assets
