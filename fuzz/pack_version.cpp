// Any bytes as a version and as a requirement text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "overlay/packs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = bk_core::packs::Version::parse(text);
  if (v && (v->parts.empty() || v->parts.size() > 4)) __builtin_trap();
  auto r = bk_core::packs::Requirement::parse(text);
  if (r && !bk_core::packs::is_pack_id(r->id)) __builtin_trap();
  return 0;
}
