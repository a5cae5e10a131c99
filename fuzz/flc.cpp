// Any bytes: an error text or an animation of whole frames.
#include <cstdlib>

#include "codecs/flc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto r = bk_core::flc::decode_flc({data, size});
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
