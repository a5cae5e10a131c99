/*
 * Finds a picture's size through the first format in pictures::all() whose sniff accepts the
 * bytes, and scales RGBA pictures by whole factors. Enlarging fills each output row from one
 * source row and copies it down. Shrinking sums each block's alpha-weighted colour and its alpha
 * in 64-bit accumulators, one set per output column, and then divides with rounding. Pixels are
 * expected to hold width * height * 4 bytes.
 */
#include "codecs/scale.h"

#include <cstring>
#include <limits>
#include <vector>

#include "codecs/picture_formats.h"

namespace bk_core::hires {

std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_size(ByteSpan bytes) {
  // The first format whose header the bytes carry decides, even when its
  // header is cut short of the size.
  for (const pictures::Format& f : pictures::all())
    if (f.sniff && f.sniff(bytes)) return f.size(bytes);
  return std::nullopt;
}

assets::Rgba upscale_nearest(const assets::Rgba& picture, std::uint32_t factor) {
  const std::uint64_t f = factor == 0 ? 1 : factor;
  // The sides are multiplied in 64 bits, so an overflow is seen instead of wrapping. A width of
  // 2^31 at factor 2 gives 2^32, which returns an empty picture.
  const std::uint64_t w = std::uint64_t{picture.width} * f, h = std::uint64_t{picture.height} * f;
  if (w > std::numeric_limits<std::uint32_t>::max() || h > std::numeric_limits<std::uint32_t>::max()) return {};
  if (f == 1) return picture;
  assets::Rgba out = assets::Rgba::make(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    // Build the first copy of the enlarged row, then repeat it whole.
    const std::uint8_t* s = picture.pixels.data() + std::size_t{y} * picture.width * 4;
    std::uint8_t* first = out.pixels.data() + static_cast<std::size_t>(y * f) * row;
    std::uint8_t* d = first;
    for (std::uint32_t x = 0; x < picture.width; ++x, s += 4)
      for (std::uint64_t k = 0; k < f; ++k, d += 4) std::memcpy(d, s, 4);
    // Rows 1 to f-1 of each block are whole copies of row 0. A 2x1 picture {A, B} at factor 2
    // becomes A A B B on both rows.
    for (std::uint64_t k = 1; k < f; ++k) std::memcpy(first + k * row, first, row);
  }
  return out;
}

assets::Rgba downscale(const assets::Rgba& picture, std::uint32_t factor) {
  if (factor <= 1) return picture;
  const std::uint64_t f = factor;
  const std::uint32_t w = picture.width / factor, h = picture.height / factor;
  assets::Rgba out = assets::Rgba::make(w, h);
  const std::uint64_t area = f * f;
  const std::size_t src_row = std::size_t{picture.width} * 4;
  // 64-bit sums equal 32-bit ones at the factors in use (a 4 x 4 block sums
  // to at most 16 * 255 * 255) and cannot wrap at any factor.
  std::vector<std::uint64_t> sums(std::size_t{w} * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (std::uint64_t dy = 0; dy < f; ++dy) {
      const std::uint8_t* s = picture.pixels.data() + static_cast<std::size_t>(y * f + dy) * src_row;
      // s is not reset between output columns; it moves f pixels for each one. Source columns past
      // w * f are never read, because each dy row starts again from the start of its row.
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint64_t* acc = &sums[std::size_t{x} * 4];
        for (std::uint64_t dx = 0; dx < f; ++dx, s += 4) {
          const std::uint64_t a = s[3];
          acc[0] += s[0] * a;
          acc[1] += s[1] * a;
          acc[2] += s[2] * a;
          acc[3] += a;
        }
      }
    }
    std::uint8_t* d = out.pixels.data() + std::size_t{y} * w * 4;
    for (std::uint32_t x = 0; x < w; ++x, d += 4) {
      const std::uint64_t* acc = &sums[std::size_t{x} * 4];
      const std::uint64_t alpha_sum = acc[3];
      for (int c = 0; c < 3; ++c)
        d[c] = alpha_sum ? static_cast<std::uint8_t>((acc[c] + alpha_sum / 2) / alpha_sum) : 0;
      d[3] = static_cast<std::uint8_t>((alpha_sum + area / 2) / area);
    }
  }
  return out;
}

}  // namespace bk_core::hires
