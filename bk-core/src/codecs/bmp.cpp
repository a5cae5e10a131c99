/*
 * Decodes uncompressed 8-bit palette or 24-bit BMP files into Rgba, and hands data with a PNG
 * signature to the PNG decoder. The header fields, side limits, memory budget and the size of the
 * whole pixel array are all checked before the picture is allocated. Rows are then copied in
 * top-to-bottom order, with 8-bit indices going through a palette table built from the file.
 */
#include "codecs/bmp.h"

#include <array>
#include <cstring>

#include "codecs/png.h"
#include "input_limits.h"

namespace bk_core::assets {

Result<Rgba> decode_bmp(ByteSpan bytes, memory::Budget budget) {
  if (bytes.size() < 8) return err("not a BMP");
  // A PNG is recognised as soon as 8 bytes are present, before any BMP size or magic check.
  if (png::has_signature(bytes)) return png::decode_for_classic(bytes, budget);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return err("not a BMP");
  Reader r(bytes);
  r.seek(10);
  const std::uint64_t data_at = r.u32le();
  const std::uint64_t header_size = r.u32le();
  const std::int64_t width = r.i32le();
  const std::int64_t height = r.i32le();
  r.skip(2);
  const unsigned bits = r.u16le();
  const std::uint32_t compression = r.u32le();
  if (compression != 0) return err("unsupported BMP");
  if ((bits != 8 && bits != 24) || width < 1 || width > limits::kMaxSide) return err("unsupported BMP");
  // A negative height means the rows are stored top-down.
  const std::int64_t rows = height < 0 ? -height : height;
  if (rows < 1 || rows > limits::kMaxSide) return err("unsupported BMP");
  if (!budget.fits(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows) * 4))
    return err(memory::kNoMemory);

  // Rows are padded to a multiple of 4 bytes; a 5-pixel 24-bit row takes 15 bytes, padded to 16.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits / 8) + 3) & ~std::uint64_t{3};
  // The whole pixel array must lie in the file, so the row loop needs no bounds checks.
  if (bytes.size() < stride * static_cast<std::uint64_t>(rows) + data_at) return err("truncated BMP");

  const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(rows);
  Rgba out = Rgba::make(w, h);

  // Palette entries (blue, green, red, reserved) that lie inside the file.
  std::array<std::array<std::uint8_t, 4>, 256> lut{};
  std::array<bool, 256> in_file{};
  if (bits == 8) {
    // The palette follows the 14-byte file header and the info header.
    const std::uint64_t palette_at = 14 + header_size;
    for (unsigned v = 0; v < 256; ++v) {
      const std::uint64_t at = palette_at + 4 * v;
      // Entries that run past the end of the file stay unflagged, and they fail only if a pixel
      // uses them.
      if (at + 3 > bytes.size()) continue;
      in_file[v] = true;
      lut[v] = {bytes[at + 2], bytes[at + 1], bytes[at], 255};
    }
  }

  for (std::uint32_t y = 0; y < h; ++y) {
    // Bottom-up files keep output row y at stored row h - 1 - y.
    const std::uint64_t stored = height > 0 ? h - 1 - y : y;
    const std::uint8_t* s = bytes.data() + data_at + stored * stride;
    std::uint8_t* d = out.pixels.data() + std::size_t{y} * w * 4;
    if (bits == 24) {
      for (std::uint32_t x = 0; x < w; ++x, s += 3, d += 4) {
        // Pixels are stored blue, green, red.
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = 255;
      }
    } else {
      for (std::uint32_t x = 0; x < w; ++x, d += 4) {
        const std::uint8_t v = s[x];
        if (!in_file[v]) return err("truncated BMP palette");
        std::memcpy(d, lut[v].data(), 4);
      }
    }
  }
  return out;
}

}  // namespace bk_core::assets
