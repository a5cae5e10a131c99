// Sums of the frequencies a PPMd escape still counts: when a symbol was not
// in the longer contexts, the next shorter one codes it among its states
// less those already seen (masked). Large contexts, common in binary data,
// make this the decoder's busiest loop; it is taken many states a step where
// the processor allows.
#pragma once

#include <cstdint>

namespace bk_core::unpack::ppmdsums {

enum class Way {
  kOne,  // a state at a time, anywhere
  kSixteen,  // byte shuffles (SSSE3)
  kThirtyTwo,  // byte permutes across 64-byte vectors (AVX-512 VBMI)
};

// The fastest way this processor offers.
Way best_way();

// Sums the counted frequencies of `count` states (1 to 256, six bytes each:
// symbol, frequency, successor) at p. mask[symbol] is 0xFF for a symbol
// counted, 0 for one masked. cum[k] gets the sum through block k of eight
// states (a last block past the states may get the same sum again; cum needs
// room for 32); the whole sum is returned. The wider ways read up to 31
// states past the last, whose bytes must be readable and are left out.
std::uint32_t block_sums(Way way, const std::uint8_t* p, unsigned count, const std::uint8_t* mask,
                         std::uint16_t* cum);

}  // namespace bk_core::unpack::ppmdsums
