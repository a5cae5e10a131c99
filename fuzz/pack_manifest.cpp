// Any bytes as a pack.toml: a manifest or a one-line message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "overlay/packs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto m = bk_core::packs::Manifest::parse(text);
  if (!m && m.error().rfind("pack.toml: ", 0) != 0) __builtin_trap();
  return 0;
}
