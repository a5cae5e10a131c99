// Little- and big-endian byte writes, the counterpart of the reader's loads:
// `put_*` appends to a byte vector, `store_*` overwrites bytes at an offset
// the caller has made room for. Values are cut to the written width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "result.h"

namespace bk_core {

inline void store_le(std::uint8_t* p, std::uint64_t v, unsigned n) {
  for (unsigned i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void store_be(std::uint8_t* p, std::uint64_t v, unsigned n) {
  for (unsigned i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
}
inline void put_le(Bytes& out, std::uint64_t v, unsigned n) {
  for (unsigned i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put_be(Bytes& out, std::uint64_t v, unsigned n) {
  for (unsigned i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * (n - 1 - i))));
}

inline void put_u16le(Bytes& out, std::uint32_t v) { put_le(out, v, 2); }
inline void put_u32le(Bytes& out, std::uint32_t v) { put_le(out, v, 4); }
inline void put_u16be(Bytes& out, std::uint32_t v) { put_be(out, v, 2); }
inline void put_u32be(Bytes& out, std::uint32_t v) { put_be(out, v, 4); }
// The characters of the text as bytes, without a terminator.
inline void put_text(Bytes& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

inline void store_u16le(std::uint8_t* p, std::uint32_t v) { store_le(p, v, 2); }
inline void store_u32le(std::uint8_t* p, std::uint32_t v) { store_le(p, v, 4); }
inline void store_u16be(std::uint8_t* p, std::uint32_t v) { store_be(p, v, 2); }
inline void store_u32be(std::uint8_t* p, std::uint32_t v) { store_be(p, v, 4); }
inline void store_u16le(Bytes& b, std::size_t at, std::uint32_t v) { store_le(b.data() + at, v, 2); }
inline void store_u32le(Bytes& b, std::size_t at, std::uint32_t v) { store_le(b.data() + at, v, 4); }
inline void store_u16be(Bytes& b, std::size_t at, std::uint32_t v) { store_be(b.data() + at, v, 2); }
inline void store_u32be(Bytes& b, std::size_t at, std::uint32_t v) { store_be(b.data() + at, v, 4); }

}  // namespace bk_core
