// Feeds arbitrary bytes to the free set's readers of outside data: the
// manifest grammar and the baked sprite-sheet path (PNG chunk walk, palette
// decoding, grid cutting, FLC writing).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "freeset/baked.h"
#include "freeset/manifest.h"
#include "freeset/base/util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bk_core::freeset;
  auto m = Manifest::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& f : m.files) (void)m.map.at(util::lower(f));
  if (size >= 6) {
    Anim a;
    a.w = data[0] % 40 + 1;
    a.h = data[1] % 40 + 1;
    a.views = data[2] % 9;
    a.frames = data[3] % 9 + 1;
    a.cx = 200;
    a.cy = 200;
    (void)baked::flc_from_sheet({data + 4, size - 4}, data[4] & 1 ? "x/ashadow.flc" : "x/a.flc", a);
  }
  return 0;
}
