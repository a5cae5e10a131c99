// IMA ADPCM blocks: the first byte picks the channel count, the rest is one
// block.
#include <cstdlib>

#include "codecs/adpcm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t channels = data[0] % 8 + 1;
  bk_core::ByteSpan block(data + 1, size - 1);
  const auto out = bk_core::wav::ima_adpcm_block(block, channels);
  if (out.size() != bk_core::wav::ima_adpcm_block_samples(block.size(), channels)) std::abort();
  return 0;
}
