// Any bytes: an error text or an animation of whole frames; a smaller budget
// only ever gives "not enough memory".
#include <cstdlib>

#include "codecs/flc.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto r = bk_core::flc::decode_flc({data, size}, fuzzing::kLargeBudget);
  fuzzing::budget_agrees(r, bk_core::flc::decode_flc({data, size}, fuzzing::kSmallBudget));
  if (!r) {
    if (r.error().empty()) std::abort();
    return 0;
  }
  if (r->frames.empty()) std::abort();
  for (const auto& f : r->frames)
    if (f.width != r->width || f.height != r->height || f.pixels.size() != std::size_t{f.width} * f.height)
      std::abort();
  return 0;
}
