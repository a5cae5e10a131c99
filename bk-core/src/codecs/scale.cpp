#include "codecs/scale.h"

#include <cstring>
#include <limits>
#include <vector>

#include "codecs/png.h"

namespace bk_core::hires {

std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_size(ByteSpan bytes) {
  using Size = std::pair<std::uint32_t, std::uint32_t>;
  if (bytes.size() < 8) return std::nullopt;
  Reader r(bytes);
  // Two numbers of a header at a fixed offset, or nothing when they are cut off.
  auto pair_at = [&r](std::uint64_t offset, auto read) -> std::optional<Size> {
    r.seek(offset);
    const std::uint32_t first = read(r), second = read(r);
    if (!r.ok()) return std::nullopt;
    return Size{first, second};
  };
  auto u16le = [](Reader& in) -> std::uint32_t { return in.u16le(); };
  auto u32le = [](Reader& in) { return in.u32le(); };
  auto u32be = [](Reader& in) { return in.u32be(); };

  if (png::has_signature(bytes)) return pair_at(16, u32be);  // IHDR width and height
  if (bytes.size() < 12) return std::nullopt;
  const ByteSpan magic = bytes.first(4);
  if (std::memcmp(magic.data(), "RIFF", 4) == 0) {
    if (std::memcmp(bytes.data() + 8, "WEBP", 4) != 0) return std::nullopt;
    auto picture = png::decode_image(bytes);
    if (!picture) return std::nullopt;
    return Size{picture->width, picture->height};
  }
  if (bytes.size() >= 128 && magic[0] == 0x0A) {  // PCX: the picture's window
    const auto low = pair_at(4, u16le), high = pair_at(8, u16le);
    if (!low || !high || high->first < low->first || high->second < low->second) return std::nullopt;
    return Size{high->first - low->first + 1, high->second - low->second + 1};
  }
  if (bytes.size() >= 26 && magic[0] == 'B' && magic[1] == 'M') {
    // The magnitude in 64 bits: -2^31 has no 32-bit absolute value.
    auto magnitude = [](std::uint32_t v) {
      const std::int64_t s = static_cast<std::int32_t>(v);
      return static_cast<std::uint32_t>(s < 0 ? -s : s);
    };
    const auto size = pair_at(18, u32le);
    if (!size) return std::nullopt;
    return Size{magnitude(size->first), magnitude(size->second)};
  }
  if (bytes.size() >= 18 && magic[1] == 0 && (magic[2] == 2 || magic[2] == 10)) return pair_at(12, u16le);  // TGA
  return std::nullopt;
}

assets::Rgba upscale_nearest(const assets::Rgba& picture, std::uint32_t factor) {
  const std::uint64_t f = factor == 0 ? 1 : factor;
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
