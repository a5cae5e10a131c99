// The range decoder of PPMd variant I: carry-less, its range kept from
// spanning a change of the top byte of `low` by cutting it short instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bk_core::unpack {

class Carryless {
 public:
  using u32 = std::uint32_t;

  // Starts on the `size` bytes at `data` from `from` on, the code from the
  // first four (zeros past the end). Reading more than `past_end` bytes past
  // the end counts as an overrun. False for a code of all ones from four
  // present bytes, which no encoder writes.
  bool start(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t past_end) {
    in_ = data;
    size_ = size;
    pos_ = from;
    limit_ = size + past_end;
    overrun_ = false;
    for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | next_byte();
    return !(size >= from + 4 && code_ == 0xFFFFFFFF);
  }
  // Whether more bytes were read past the end than a complete stream needs.
  bool overrun() const { return overrun_; }

  // The count of the next symbol among `total`: false when the total or the
  // divided range is 0, which only damaged data gives.
  [[gnu::always_inline]] bool threshold(u32 total, u32& count) {
    if (total == 0 || (range_ /= total) == 0) return false;
    count = code_ / range_;
    return true;
  }
  // Whether the next bit of a binary context, whose probability of a 0 is
  // prob in 2^14, is a 0: the threshold over 2^14 compared without dividing.
  // Either way decode() follows with the bit's start and size.
  [[gnu::always_inline]] bool zero_bit(u32 prob) {
    range_ >>= 14;
    return code_ < prob * range_;
  }
  // Narrows the range to [start, start + size) in units of the last
  // threshold, then takes in bytes until the range is wide enough.
  [[gnu::always_inline]] void decode(u32 start, u32 size) {
    start *= range_;
    low_ += start;
    code_ -= start;
    range_ *= size;
    for (;;) {
      if ((low_ ^ (low_ + range_)) >= (1u << 24)) {
        if (range_ >= (1u << 15)) break;
        range_ = (0u - low_) & ((1u << 15) - 1);
      }
      code_ = (code_ << 8) | next_byte();
      range_ <<= 8;
      low_ <<= 8;
    }
  }

 private:
  std::uint8_t next_byte() { return pos_ < size_ ? in_[pos_++] : past_end(); }
  // A zero for a byte past the end, counted, so that overrun() is one flag
  // to test.
  std::uint8_t past_end() {
    overrun_ = ++pos_ > limit_;
    return 0;
  }

  const std::uint8_t* in_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::size_t limit_ = 0;  // the most bytes a complete stream reads
  bool overrun_ = false;
  u32 low_ = 0, range_ = 0xFFFFFFFF, code_ = 0;
};

}  // namespace bk_core::unpack
