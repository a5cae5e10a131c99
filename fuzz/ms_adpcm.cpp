// Microsoft ADPCM blocks: the first byte picks the channel count, the next 40
// bytes are read as a format block (its coefficient pairs), the rest is one
// block.
#include <algorithm>
#include <cstdlib>

#include "codecs/adpcm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t channels = data[0] % 8 + 1;
  bk_core::ByteSpan rest(data + 1, size - 1);
  const std::size_t fmt_size = std::min<std::size_t>(rest.size(), 40);
  const auto coefs = bk_core::wav::ms_adpcm_coefs(rest.first(fmt_size));
  if (coefs.empty()) std::abort();
  const auto block = rest.subspan(fmt_size);
  const auto out = bk_core::wav::ms_adpcm_block(block, channels, coefs);
  if (out.size() != bk_core::wav::ms_adpcm_block_samples(block.size(), channels)) std::abort();
  return 0;
}
