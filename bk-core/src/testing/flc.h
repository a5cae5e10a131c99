// Test and benchmark support: builds FLC files chunk by chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "assets.h"
#include "result.h"
#include "writer.h"

namespace bk_core::flc::sample {

// A sub-chunk: size (the real one unless given), type, payload.
inline Bytes sub(std::uint16_t type, const Bytes& payload, std::optional<std::uint32_t> size = std::nullopt) {
  Bytes b(6);
  store_u32le(b, 0, size ? *size : static_cast<std::uint32_t>(6 + payload.size()));
  store_u16le(b, 4, type);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// BYTE_RUN payload: each line a 0 count byte, then literal packets of up to 127.
inline Bytes byte_run(const Bytes& px, std::uint32_t w, std::uint32_t h) {
  Bytes b;
  for (std::uint32_t y = 0; y < h; ++y) {
    b.push_back(0);
    for (std::uint32_t x = 0; x < w;) {
      const std::uint32_t n = std::min<std::uint32_t>(127, w - x);
      b.push_back(static_cast<std::uint8_t>(-static_cast<int>(n)));
      b.insert(b.end(), px.begin() + y * w + x, px.begin() + y * w + x + n);
      x += n;
    }
  }
  return b;
}

// COLOR_256 payload: one packet of all 256 colours.
inline Bytes color256(const assets::Palette& pal) {
  Bytes b(4 + pal.size(), 0);
  b[0] = 1;
  std::copy(pal.begin(), pal.end(), b.begin() + 4);
  return b;
}

class Builder {
 public:
  Builder(std::uint32_t w, std::uint32_t h, std::uint32_t frames, std::uint16_t magic = 0xAF12,
          std::uint32_t speed = 50)
      : data_(128, 0) {
    store_u16le(data_, 4, magic);
    store_u16le(data_, 6, frames);
    store_u16le(data_, 8, w);
    store_u16le(data_, 10, h);
    store_u16le(data_, 12, 8);
    store_u32le(data_, 16, speed);
  }
  Builder& views(std::uint32_t views, std::uint32_t per_view, std::uint32_t left, std::uint32_t top,
                 std::uint32_t cw = 480, std::uint32_t ch = 480, std::uint32_t mask = 15) {
    store_u16le(data_, 96, views);
    store_u16le(data_, 98, per_view);
    store_u16le(data_, 100, left);
    store_u16le(data_, 102, top);
    store_u16le(data_, 104, cw);
    store_u16le(data_, 106, ch);
    store_u16le(data_, 112, mask);
    return *this;
  }
  // A frame chunk holding the given sub-chunks (the declared count may differ).
  Builder& frame(const std::vector<Bytes>& subs, std::optional<std::uint16_t> declared = std::nullopt) {
    Bytes f(16, 0);
    for (const auto& s : subs) f.insert(f.end(), s.begin(), s.end());
    store_u32le(f, 0, static_cast<std::uint32_t>(f.size()));
    store_u16le(f, 4, 0xF1FA);
    store_u16le(f, 6, declared ? *declared : static_cast<std::uint16_t>(subs.size()));
    data_.insert(data_.end(), f.begin(), f.end());
    return *this;
  }
  // Any other top-level chunk.
  Builder& chunk(std::uint16_t type, const Bytes& payload) {
    Bytes c(6, 0);
    store_u32le(c, 0, static_cast<std::uint32_t>(6 + payload.size()));
    store_u16le(c, 4, type);
    c.insert(c.end(), payload.begin(), payload.end());
    data_.insert(data_.end(), c.begin(), c.end());
    return *this;
  }
  Bytes& raw() { return data_; }
  Bytes bytes() const {
    Bytes b = data_;
    store_u32le(b, 0, static_cast<std::uint32_t>(b.size()));
    return b;
  }

 private:
  Bytes data_;
};

}  // namespace bk_core::flc::sample
