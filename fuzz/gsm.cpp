// GSM 06.10 data in 65-byte WAV blocks.
#include <cstdlib>

#include "codecs/gsm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto out = bk_core::gsm::decode_wav49(bk_core::ByteSpan(data, size));
  // Whole 65-byte blocks give 320 samples each, so 150 bytes give 640.
  if (out.size() != size / 65 * 320) std::abort();
  // Every sample must have its low three bits clear.
  for (auto v : out)
    if (v & 7) std::abort();
  return 0;
}
