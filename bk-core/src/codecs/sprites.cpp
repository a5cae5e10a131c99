/*
 * Turns paletted sprite frames into RGBA. Shadow frames become black, with an alpha taken from
 * each index. Other frames get two bleed passes, so transparent pixels carry the colour of an
 * opaque neighbour. Sprite::frame returns a stored full frame as it is and renders a paletted one
 * anew on every call.
 */
#include "codecs/sprites.h"

#include <algorithm>
#include <array>
#include <cstring>


namespace bk_core::sprites {

namespace {

// One colour-bleed pass: transparent pixels take the colour of their first
// opaque neighbour whose colour differs from theirs.
void bleed(assets::Rgba& p) {
  const std::int64_t w = p.width, h = p.height;
  // Neighbours are read from this copy, so a pixel filled during the pass never feeds a later
  // pixel in the same pass.
  const std::vector<std::uint8_t> before = p.pixels;
  static constexpr std::array<std::array<int, 2>, 8> kAround = {
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>((y * w + x) * 4);
      if (before[at + 3] != 0) continue;
      for (const auto& [dx, dy] : kAround) {
        const std::int64_t nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const std::size_t n = static_cast<std::size_t>((ny * w + nx) * 4);
        if (before[n + 3] == 0) continue;
        // A neighbour of the same colour is passed over, so the pixel takes the first opaque
        // neighbour, in kAround order, whose colour differs.
        if (before[n] == before[at] && before[n + 1] == before[at + 1] && before[n + 2] == before[at + 2]) continue;
        std::memcpy(&p.pixels[at], &before[n], 3);
        break;
      }
    }
}

}  // namespace

assets::Rgba render(const Paletted& f) {
  assets::Rgba p = assets::to_rgba_parts(f.width, f.height, f.pixels, *f.palette, true, 255);
  if (f.kind == kShadow) {
    const std::size_t n = static_cast<std::size_t>(f.width) * f.height;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t k = f.pixels[i];
      // Index 255 keeps the transparent black pixel that to_rgba_parts made.
      if (k == 255) continue;
      std::uint8_t a;
      switch (k) {
        case 248: a = 128; break;
        case 249: a = 96; break;
        case 250: a = 64; break;
        case 251: a = 32; break;
        default: {
          const float r = (*f.palette)[3u * k];
          // Darker palette reds give more opaque shadow: red 0 gives 160, red 255 gives 70.
          const float v = (1.0f - r / 255.0f) * 90.0f + 70.0f;
          a = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
      }
      std::uint8_t* px = &p.pixels[i * 4];
      px[0] = px[1] = px[2] = 0;
      px[3] = a;
    }
    return p;
  }
  if (f.width != 0 && f.height != 0) {
    bleed(p);
    bleed(p);
  }
  return p;
}

assets::Rgba Sprite::frame(std::size_t index) const {
  const Frame& f = frames[index];
  if (const Full* full = std::get_if<Full>(&f)) return full->picture;
  return render(std::get<Paletted>(f));
}

}  // namespace bk_core::sprites
