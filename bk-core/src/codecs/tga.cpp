#include "codecs/tga.h"

#include <algorithm>
#include <cstring>

#include "codecs/png.h"
#include "input_limits.h"

namespace bk_core::assets {
namespace {

// Stored blue, green, red[, alpha] to red, green, blue, alpha.
inline void put_pixel(std::uint8_t* d, const std::uint8_t* s, unsigned depth) {
  d[0] = s[2];
  d[1] = s[1];
  d[2] = s[0];
  d[3] = depth == 4 ? s[3] : 255;
}

}  // namespace

Result<Rgba> decode_tga(ByteSpan bytes, memory::Budget budget) {
  if (bytes.size() < 8) return err("short TGA");
  if (png::has_signature(bytes)) return png::decode_for_classic(bytes, budget);
  if (bytes.size() < 18) return err("short TGA");
  Reader r(bytes);
  const unsigned id_length = r.u8();
  const unsigned map_type = r.u8();
  const unsigned type = r.u8();
  r.seek(12);
  const std::uint32_t w = r.u16le(), h = r.u16le();
  const unsigned bits = r.u8();
  const unsigned descriptor = r.u8();
  if (map_type != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32)) return err("unsupported TGA");
  if (w < 1 || w > limits::kMaxSide || h < 1 || h > limits::kMaxSide) return err("bad dimensions");
  if (!budget.fits(std::uint64_t{w} * h * 4)) return err(memory::kNoMemory);

  const unsigned depth = bits / 8;
  const std::uint64_t n = std::uint64_t{w} * h;
  if (!r.skip(id_length)) return err("truncated TGA");
  ByteSpan data = r.rest();
  // Check that the file can hold the pixels before taking memory for them:
  // raw data needs every value, and one packet covers at most 128 pixels.
  const std::uint64_t least = type == 2 ? n * depth : (n + 127) / 128 * (1 + depth);
  if (data.size() < least) return err("truncated TGA");

  Rgba out = Rgba::make(w, h);
  std::uint8_t* d = out.pixels.data();
  const std::uint8_t* p = data.data();
  const std::uint8_t* const end = p + data.size();
  if (type == 2) {
    for (std::uint64_t i = 0; i < n; ++i, p += depth, d += 4) put_pixel(d, p, depth);
  } else {
    std::uint64_t i = 0;
    while (i < n) {
      if (p == end) return err("truncated TGA");
      const unsigned head = *p++;
      // A packet running past the last pixel is cut to what is missing.
      const std::uint64_t count = std::min<std::uint64_t>((head & 0x7F) + 1, n - i);
      if (head & 0x80) {
        if (static_cast<std::uint64_t>(end - p) < depth) return err("truncated TGA");
        std::uint8_t px[4];
        put_pixel(px, p, depth);
        p += depth;
        for (std::uint64_t k = 0; k < count; ++k, d += 4) std::memcpy(d, px, 4);
      } else {
        if (static_cast<std::uint64_t>(end - p) < count * depth) return err("truncated TGA");
        for (std::uint64_t k = 0; k < count; ++k, p += depth, d += 4) put_pixel(d, p, depth);
      }
      i += count;
    }
  }
  // Bottom-up files store the bottom row first.
  if (!(descriptor & 0x20)) {
    const std::size_t row = std::size_t{w} * 4;
    for (std::uint32_t y = 0; y < h / 2; ++y)
      std::swap_ranges(out.pixels.begin() + y * row, out.pixels.begin() + (y + 1) * row,
                       out.pixels.begin() + (h - 1 - y) * row);
  }
  return out;
}

}  // namespace bk_core::assets
