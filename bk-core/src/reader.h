// The bounded byte reader every decoder reads through. It never reads past the
// end of its data: a read that would is refused, the reader turns "failed" and
// every later read gives zeros, so a decoder can read a whole header and check
// `ok()` once. Offsets and sizes are 64-bit so that no sum of declared fields
// can wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace bk_core {

using ByteSpan = std::span<const std::uint8_t>;

class Reader {
 public:
  Reader() = default;
  explicit Reader(ByteSpan data) : data_(data) {}
  Reader(const std::uint8_t* p, std::size_t n) : data_(p, n) {}

  std::uint64_t size() const { return data_.size(); }
  std::uint64_t pos() const { return pos_; }
  std::uint64_t remaining() const { return data_.size() - pos_; }
  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  bool at_end() const { return pos_ >= data_.size(); }
  // True when n more bytes can be read from the current position.
  bool has(std::uint64_t n) const { return !failed_ && n <= remaining(); }
  ByteSpan data() const { return data_; }
  ByteSpan rest() const { return data_.subspan(static_cast<std::size_t>(pos_)); }

  // Moves to an absolute offset; an offset past the end fails the reader.
  bool seek(std::uint64_t off) {
    if (failed_ || off > data_.size()) return fail();
    pos_ = off;
    return true;
  }
  bool skip(std::uint64_t n) {
    if (!has(n)) return fail();
    pos_ += n;
    return true;
  }
  // The next n bytes as a view (empty and failed when fewer remain).
  ByteSpan take(std::uint64_t n) {
    if (!has(n)) {
      fail();
      return {};
    }
    ByteSpan s = data_.subspan(static_cast<std::size_t>(pos_), static_cast<std::size_t>(n));
    pos_ += n;
    return s;
  }
  bool copy(void* out, std::uint64_t n) {
    ByteSpan s = take(n);
    if (failed_) {
      std::memset(out, 0, static_cast<std::size_t>(n));
      return false;
    }
    if (n) std::memcpy(out, s.data(), static_cast<std::size_t>(n));
    return true;
  }

  std::uint8_t u8() {
    if (!has(1)) return fail(), 0;
    return data_[pos_++];
  }
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::uint16_t u16le() { return static_cast<std::uint16_t>(le(2)); }
  std::uint16_t u16be() { return static_cast<std::uint16_t>(be(2)); }
  std::int16_t i16le() { return static_cast<std::int16_t>(u16le()); }
  std::int16_t i16be() { return static_cast<std::int16_t>(u16be()); }
  std::uint32_t u24le() { return static_cast<std::uint32_t>(le(3)); }
  std::uint32_t u24be() { return static_cast<std::uint32_t>(be(3)); }
  std::uint32_t u32le() { return static_cast<std::uint32_t>(le(4)); }
  std::uint32_t u32be() { return static_cast<std::uint32_t>(be(4)); }
  std::int32_t i32le() { return static_cast<std::int32_t>(u32le()); }
  std::int32_t i32be() { return static_cast<std::int32_t>(u32be()); }
  std::uint64_t u64le() { return le(8); }
  std::uint64_t u64be() { return be(8); }

  // Peeks without moving or failing: zero when the bytes are not there.
  std::uint8_t peek8(std::uint64_t ahead = 0) const {
    std::uint64_t p = pos_ + ahead;
    return (!failed_ && ahead < remaining()) ? data_[p] : 0;
  }

  bool fail() {
    failed_ = true;
    return false;
  }

 private:
  std::uint64_t le(unsigned n) {
    if (!has(n)) return fail(), 0;
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= std::uint64_t{data_[pos_ + i]} << (8 * i);
    pos_ += n;
    return v;
  }
  std::uint64_t be(unsigned n) {
    if (!has(n)) return fail(), 0;
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + i];
    pos_ += n;
    return v;
  }

  ByteSpan data_{};
  std::uint64_t pos_ = 0;
  bool failed_ = false;
};

// Little- and big-endian loads from a buffer whose bounds the caller checked.
inline std::uint16_t load_u16le(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint16_t load_u16be(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t load_u32le(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
inline std::uint32_t load_u32be(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace bk_core
