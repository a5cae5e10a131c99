// Any bytes as each of the record files and as a text table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/formats.h"
#include "data/lang.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bk_core;
  ByteSpan bytes(data, size);
  auto top = formats::parse_top10(bytes);
  // The top-ten file must be a whole number of fixed-size entries, with every byte used.
  if (top && top->size() * formats::kTop10EntrySize != size) __builtin_trap();
  auto chr = formats::parse_character(bytes);
  // A character has exactly kCharacterLines lines and either no portraits or three.
  if (chr && (chr->lines.size() != formats::kCharacterLines || (chr->portraits.size() != 0 && chr->portraits.size() != 3)))
    __builtin_trap();
  // The Latin-1 conversion must always come out as valid UTF-8, and it feeds the record and story
  // parsers.
  std::string text = formats::latin1(bytes);
  if (!text::is_utf8(text)) __builtin_trap();
  for (const auto& record : formats::parse_dta(text))
    if (record.empty()) __builtin_trap();
  auto story = formats::parse_story(text);
  if (story && story->blocks.empty()) __builtin_trap();
  // The text table reads the raw bytes, not the Latin-1 conversion.
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  for (const auto& [key, value] : lang::parse(raw))
    if (key.empty()) __builtin_trap();
  return 0;
}
