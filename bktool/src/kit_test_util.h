// Test support for the kit: small PNG files made by hand, so that tests can
// give the checker pictures of any colour type and text chunks.
#pragma once

#include <zlib.h>

#include <string>
#include <vector>

#include "result.h"

namespace bktool::testing {

inline void png_be32(bk_core::Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

inline void png_chunk(bk_core::Bytes& b, const char* type, const bk_core::Bytes& data) {
  png_be32(b, static_cast<std::uint32_t>(data.size()));
  std::size_t from = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  png_be32(b, static_cast<std::uint32_t>(crc32(0, b.data() + from, static_cast<uInt>(b.size() - from))));
}

inline bk_core::Bytes png_text(const std::string& keyword, const std::string& value) {
  bk_core::Bytes d(keyword.begin(), keyword.end());
  d.push_back(0);
  d.insert(d.end(), value.begin(), value.end());
  return d;
}

// A w x h PNG of one colour, RGBA (colour type 6) or RGB (2), with optional
// text chunks before and after the image data.
inline bk_core::Bytes make_png(std::uint32_t w, std::uint32_t h, bool alpha = true,
                               const std::vector<bk_core::Bytes>& text_before = {},
                               const std::vector<bk_core::Bytes>& text_after = {}) {
  bk_core::Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  bk_core::Bytes ihdr;
  png_be32(ihdr, w);
  png_be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
  png_chunk(b, "IHDR", ihdr);
  for (const auto& t : text_before) png_chunk(b, "tEXt", t);
  bk_core::Bytes raw;
  for (std::uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (std::uint32_t x = 0; x < w; ++x) {
      raw.insert(raw.end(), {200, 100, 50});
      if (alpha) raw.push_back(255);
    }
  }
  bk_core::Bytes z(compressBound(static_cast<uLong>(raw.size())));
  uLongf zn = static_cast<uLongf>(z.size());
  compress(z.data(), &zn, raw.data(), static_cast<uLong>(raw.size()));
  z.resize(zn);
  png_chunk(b, "IDAT", z);
  for (const auto& t : text_after) png_chunk(b, "tEXt", t);
  png_chunk(b, "IEND", {});
  return b;
}

}  // namespace bktool::testing
