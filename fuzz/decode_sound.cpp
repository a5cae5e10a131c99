// Any bytes through the sound entry: WAV, RIFX, RF64, AIFF, Ogg and MPEG; a
// smaller budget only ever gives "not enough memory to decode the sound".
#include <cstdlib>

#include "codecs/sound.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto r = bk_core::assets::decode_sound(bk_core::ByteSpan(data, size), fuzzing::kLargeBudget);
  if (r.ok()) {
    if (r->channels < 1 || r->channels > 2) std::abort();
    if (r->bits != 8 && r->bits != 16) std::abort();
    if (r->data.size() > bk_core::limits::kMaxSoundBytes) std::abort();
  } else if (r.error().empty()) {
    std::abort();
  }
  fuzzing::budget_agrees(r, bk_core::assets::decode_sound(bk_core::ByteSpan(data, size), fuzzing::kSmallBudget),
                         bk_core::assets::kSoundNoMemory);
  return 0;
}
