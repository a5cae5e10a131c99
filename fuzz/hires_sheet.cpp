// Any bytes as a sheet description: a description or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codecs/hires_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto s = bk_core::hires::SheetJson::parse(text);
  if (s && s->views && (*s->views == 0 || *s->views > 256)) __builtin_trap();
  return 0;
}
