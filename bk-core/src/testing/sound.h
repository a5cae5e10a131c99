// Helpers of the sound tests: committed vectors and hand-built WAV and AIFF
// files.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "result.h"
#include "writer.h"

namespace bk_core::sound_testing {

inline Bytes vector_file(const std::string& name) {
  std::ifstream f(std::string(BK_SOURCE_DIR) + "/testdata/sound/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

using bk_core::put_be;
using bk_core::put_le;
inline void put_id(Bytes& b, const char* id) { put_text(b, std::string_view(id, 4)); }
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A 16-byte little-endian format block (byte rate left 0: never read).
inline Bytes fmt_block(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t align,
                       std::uint16_t bits) {
  Bytes b;
  put_le(b, tag, 2);
  put_le(b, channels, 2);
  put_le(b, rate, 4);
  put_le(b, 0, 4);
  put_le(b, align, 2);
  put_le(b, bits, 2);
  return b;
}

// A chunk: id, little-endian size (or `size` when given) and body, padded to
// even length when `pad`.
inline Bytes chunk(const char* id, const Bytes& body, bool pad = true, std::int64_t size = -1) {
  Bytes b;
  put_id(b, id);
  put_le(b, size < 0 ? body.size() : static_cast<std::uint64_t>(size), 4);
  b.insert(b.end(), body.begin(), body.end());
  if (pad && (body.size() & 1)) b.push_back(0);
  return b;
}

// "RIFF" size "WAVE" followed by the chunks.
inline Bytes riff(const Bytes& chunks, const char* magic = "RIFF") {
  Bytes b;
  put_id(b, magic);
  put_le(b, chunks.size() + 4, 4);
  put_id(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

inline Bytes wav_file(const Bytes& fmt, const Bytes& data) { return riff(cat({chunk("fmt ", fmt), chunk("data", data)})); }

inline Bytes le16s(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) put_le(b, static_cast<std::uint16_t>(x), 2);
  return b;
}

inline std::vector<std::int16_t> samples16(const Bytes& b) {
  std::vector<std::int16_t> v(b.size() / 2);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  return v;
}

}  // namespace bk_core::sound_testing
