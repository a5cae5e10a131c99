// Any bytes: an error text or a whole picture, never a crash or a read
// outside the data; a smaller budget only ever gives "not enough memory".
#include <cstdlib>

#include "codecs/tga.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto r = bk_core::assets::decode_tga({data, size}, fuzzing::kLargeBudget);
  fuzzing::budget_agrees(r, bk_core::assets::decode_tga({data, size}, fuzzing::kSmallBudget));
  if (r && r->pixels.size() != std::size_t{r->width} * r->height * 4) std::abort();
  if (!r && r.error().empty()) std::abort();
  return 0;
}
