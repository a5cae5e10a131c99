// Block decoders of the two 4-bit ADPCM codings of WAV files: Microsoft ADPCM
// (tag 2) and IMA/DVI ADPCM (tag 17). Every block decodes on its own, so a
// damaged block spoils only itself; a block too short for its header gives no
// samples. Output is interleaved signed 16-bit.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "reader.h"

namespace bk_core::wav {

using AdpcmCoefs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The coefficient pairs the format block carries, or the seven standard ones
// when it carries none (or too few bytes for its count). Never empty.
AdpcmCoefs ms_adpcm_coefs(ByteSpan fmt);

std::vector<std::int16_t> ms_adpcm_block(ByteSpan block, std::uint32_t channels, const AdpcmCoefs& coefs);
std::vector<std::int16_t> ima_adpcm_block(ByteSpan block, std::uint32_t channels);

// The same decoders appending to `out`, for decoding a whole chunk without
// an allocation per block.
void ms_adpcm_block_into(ByteSpan block, std::uint32_t channels, const AdpcmCoefs& coefs,
                         std::vector<std::int16_t>& out);
void ima_adpcm_block_into(ByteSpan block, std::uint32_t channels, std::vector<std::int16_t>& out);

// Samples a block of `size` bytes decodes to (0 when too short).
std::uint64_t ms_adpcm_block_samples(std::uint64_t size, std::uint32_t channels);
std::uint64_t ima_adpcm_block_samples(std::uint64_t size, std::uint32_t channels);

}  // namespace bk_core::wav
