// Decoder of raw Deflate bit streams (RFC 1951) with the Deflate64 extension
// of ZIP method 9: a 64 KiB window, length symbol 285 with 16 extra bits and
// distance codes 30 and 31. Huffman codes of up to kFastBits bits are looked
// up in a table; longer ones are walked one bit at a time over their
// per-length counts. The output doubles as the window.
#pragma once

#include <cstdint>
#include <vector>

#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::inflate64 {

// Decodes to the end of the block marked final. `expected` is the size the
// archive states: the output is reserved for it in one block (refused with
// "Deflate64: not enough memory" where that does not fit the budget), and
// decoding stops once the output holds one byte more than that, since such
// an output is refused by the caller whatever follows. Otherwise the output
// is neither cut nor padded. Every error text begins "Deflate64: ".
Result<Bytes> inflate(ByteSpan data, std::uint64_t expected, bool deflate64, memory::Budget budget = {});

// A canonical Huffman code given by its per-length counts and its symbols in
// code order. Every set of lengths 0..15 builds; codes that cannot be decoded
// fail when their bits are met.
struct Huff {
  static constexpr unsigned kFastBits = 10;
  std::uint16_t counts[16] = {};
  std::vector<std::uint16_t> symbols;
  // By the next kFastBits bits of the stream (first bit lowest): the symbol
  // in the low 16 bits and its code length above, or 0 when no code of at
  // most kFastBits bits matches them. The walk over the counts gives the
  // same answer for every set of lengths, complete or not.
  std::uint32_t fast[1u << kFastBits] = {};
  static Huff make(const std::uint8_t* lengths, unsigned n);
};

}  // namespace bk_core::inflate64
