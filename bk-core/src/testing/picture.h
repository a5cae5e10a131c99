// Benchmark support: pictures that look like game art (flat areas, gradients
// and a little noise), so that run-length and deflate coders see realistic
// data.
#pragma once

#include <cstdint>

#include "assets.h"

namespace bk_core::assets::sample {

inline Indexed indexed(std::uint32_t w, std::uint32_t h, unsigned seed = 1) {
  Indexed p;
  p.width = w;
  p.height = h;
  p.pixels.resize(std::size_t{w} * h);
  std::uint32_t noise = seed * 2654435761u;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const bool flat = ((x / 40 + y / 30 + seed) % 3) == 0;
      const std::uint32_t v = flat ? 17 : (x / 8 + y / 6 + (noise >> 30)) % 240;
      p.pixels[std::size_t{y} * w + x] = static_cast<std::uint8_t>(v);
    }
  for (int i = 0; i < 768; ++i) p.palette[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 2));
  return p;
}

inline Rgba rgba(std::uint32_t w, std::uint32_t h, unsigned seed = 1) {
  return to_rgba(indexed(w, h, seed), true, 17);
}

}  // namespace bk_core::assets::sample
