// GSM 06.10 full-rate speech decoder for WAV files of format tag 0x31, whose
// data holds 65-byte blocks of two 260-bit frames packed least significant
// bit first. Bit-exact in the coding's 16-bit fixed-point arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "reader.h"

namespace bk_core::gsm {

inline constexpr std::size_t kBlockBytes = 65;
inline constexpr std::size_t kBlockSamples = 320;

struct State;

// One decoder state, fed block after block.
class Decoder {
 public:
  Decoder();
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  // Decodes one 65-byte block (two frames) to 320 samples.
  void block(const std::uint8_t* in, std::int16_t* out);

 private:
  State* s_;
};

// Decodes every whole 65-byte block (a shorter remainder is ignored) with one
// decoder state carried from frame to frame. Cannot fail: damaged data
// decodes to whatever its bits say.
std::vector<std::int16_t> decode_wav49(ByteSpan data);

// Appends to `out`; `out` is not cleared.
void decode_wav49_into(ByteSpan data, std::vector<std::int16_t>& out);

// Turns eight interpolated log-area ratios into reflection coefficients, in
// place.
void lar_to_rp(std::array<std::int16_t, 8>& lar);

}  // namespace bk_core::gsm
