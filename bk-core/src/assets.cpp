/*
 * Builds full-colour pictures in two ways: a zero-filled RGBA buffer of a given size, or an
 * expansion of palette indices through a 256-entry RGB palette, where one chosen index can be made
 * transparent. to_rgba passes an Indexed picture's fields on to to_rgba_parts.
 */
#include "assets.h"

#include <cassert>

namespace bk_core::assets {

Rgba Rgba::make(std::uint32_t width, std::uint32_t height) {
  Rgba r;
  r.width = width;
  r.height = height;
  // The byte count is worked out in 64 bits so that width * height * 4 cannot wrap in 32-bit
  // arithmetic; 65536 by 65536 gives 2^34 bytes.
  r.pixels.assign(static_cast<std::size_t>(std::uint64_t{width} * height * 4), 0);
  return r;
}

Rgba to_rgba_parts(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
                   const Palette& palette, bool keyed, std::uint8_t key) {
  const std::size_t n = static_cast<std::size_t>(std::uint64_t{width} * height);
  // Only the first width * height indices are read, and any extra bytes are ignored.
  assert(pixels.size() >= n);
  Rgba out;
  out.width = width;
  out.height = height;
  out.pixels.resize(n * 4);
  // A 256-entry colour table makes the expansion one 32-bit copy per pixel.
  std::array<std::array<std::uint8_t, 4>, 256> lut;
  for (int v = 0; v < 256; ++v)
    lut[v] = {palette[3 * v], palette[3 * v + 1], palette[3 * v + 2],
              static_cast<std::uint8_t>(keyed && v == key ? 0 : 255)};
  std::uint8_t* dst = out.pixels.data();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& c = lut[pixels[i]];
    dst[4 * i] = c[0];
    dst[4 * i + 1] = c[1];
    dst[4 * i + 2] = c[2];
    dst[4 * i + 3] = c[3];
  }
  return out;
}

Rgba to_rgba(const Indexed& picture, bool keyed, std::uint8_t key) {
  return to_rgba_parts(picture.width, picture.height, picture.pixels, picture.palette, keyed, key);
}

}  // namespace bk_core::assets
