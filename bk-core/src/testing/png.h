// Test support: PNG files built chunk by chunk, so that tests can give the
// readers any colour type, filter, text chunk or damage. The CRCs come from
// zlib, not from the code under test.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "writer.h"

namespace bk_core::testing {

inline Bytes png_signature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

enum class Crc { Right, Wrong, Missing };

// Appends a chunk: length, type, data and its CRC (a right one, a wrong one
// or none at all).
inline void png_chunk(Bytes& b, std::string_view type, const Bytes& data, Crc crc = Crc::Right) {
  put_u32be(b, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = b.size();
  put_text(b, type);
  b.insert(b.end(), data.begin(), data.end());
  if (crc == Crc::Right)
    put_u32be(b, static_cast<std::uint32_t>(crc32(0, b.data() + from, static_cast<uInt>(b.size() - from))));
  else if (crc == Crc::Wrong)
    put_u32be(b, 0xDEADBEEF);
}

inline Bytes png_ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colour,
                      std::uint8_t interlace = 0) {
  Bytes d;
  put_u32be(d, w);
  put_u32be(d, h);
  d.insert(d.end(), {depth, colour, 0, 0, interlace});
  return d;
}

// The data of a tEXt chunk.
inline Bytes png_text(const std::string& keyword, const std::string& value) {
  Bytes d(keyword.begin(), keyword.end());
  d.push_back(0);
  d.insert(d.end(), value.begin(), value.end());
  return d;
}

inline Bytes zlib_compress(const Bytes& raw, int level = 9) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(n);
  compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), level);
  out.resize(n);
  return out;
}

// The parts of a PNG file; `filtered` holds the rows, each starting with its
// filter byte.
struct PngParts {
  std::uint32_t width = 1, height = 1;
  std::uint8_t depth = 8, colour = 6;
  Bytes filtered;
  Bytes plte, trns;
  std::vector<Bytes> text_before, text_after;  // tEXt chunks around the image data
  Crc crc = Crc::Right;
  int level = 9;  // zlib's compression level
};

inline Bytes make_png(const PngParts& p) {
  Bytes b = png_signature();
  png_chunk(b, "IHDR", png_ihdr(p.width, p.height, p.depth, p.colour), p.crc);
  for (const auto& t : p.text_before) png_chunk(b, "tEXt", t, p.crc);
  if (!p.plte.empty()) png_chunk(b, "PLTE", p.plte, p.crc);
  if (!p.trns.empty()) png_chunk(b, "tRNS", p.trns, p.crc);
  png_chunk(b, "IDAT", zlib_compress(p.filtered, p.level), p.crc);
  for (const auto& t : p.text_after) png_chunk(b, "tEXt", t, p.crc);
  png_chunk(b, "IEND", {}, p.crc);
  return b;
}

// The rows of a picture whose every pixel is `pixel`, unfiltered.
inline Bytes solid_rows(std::uint32_t w, std::uint32_t h, const Bytes& pixel) {
  Bytes raw;
  for (std::uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (std::uint32_t x = 0; x < w; ++x) raw.insert(raw.end(), pixel.begin(), pixel.end());
  }
  return raw;
}

// A w x h PNG of one colour, RGBA (colour type 6) or RGB (2), with optional
// text chunks before and after the image data.
inline Bytes make_png(std::uint32_t w, std::uint32_t h, bool alpha = true, const std::vector<Bytes>& text_before = {},
                      const std::vector<Bytes>& text_after = {}) {
  PngParts p;
  p.width = w;
  p.height = h;
  p.colour = alpha ? 6 : 2;
  p.filtered = solid_rows(w, h, alpha ? Bytes{200, 100, 50, 255} : Bytes{200, 100, 50});
  p.text_before = text_before;
  p.text_after = text_after;
  p.level = Z_DEFAULT_COMPRESSION;
  return make_png(p);
}

}  // namespace bk_core::testing
