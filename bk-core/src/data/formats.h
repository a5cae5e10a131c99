// Readers of the classic game's record files: the comma-separated `.dta`
// lists, story texts, the `top10.sve` score table and character records
// (`.chr`, `.glf`, `.pro`), with the small text helpers they share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assets.h"
#include "reader.h"
#include "result.h"

namespace bk_core::formats {

// The text without leading and trailing tab, line feed, carriage return and
// space; no other character counts as white space here.
std::string_view trim(std::string_view text);

// Latin-1 bytes as UTF-8 text: each byte becomes the character of its code.
std::string latin1(ByteSpan bytes);
std::string latin1(std::string_view bytes);

// The bytes up to the first zero among the first min(max, size) bytes (or
// all of those), decoded as Latin-1.
std::string cstr(ByteSpan bytes, std::size_t max);

using DtaRecord = std::vector<std::string>;

// One record per non-empty, non-comment ("*") line; fields split at every
// comma and trimmed, empty ones kept.
std::vector<DtaRecord> parse_dta(std::string_view text);

// The records of parse_dta one at a time, their fields as views into the
// text: a list of any size needs no more memory than its longest line.
void visit_dta(std::string_view text, const std::function<void(const std::vector<std::string_view>&)>& record);

struct StoryBlock {
  std::string head;
  std::vector<std::string> lines;
};

struct Story {
  std::string title;
  std::vector<StoryBlock> blocks;  // at least one
};

// A title line, then blocks of lines separated by empty lines.
Result<Story> parse_story(std::string_view text);

// The parts of a story in order, as views into the text: the title, then
// each block's head and its lines. The number of blocks, or parse_story's
// error (found only at the end: a caller that prints walks once to check).
struct StoryParts {
  std::function<void(std::string_view)> title, head, line;
};
Result<std::size_t> visit_story(std::string_view text, const StoryParts& parts = {});

struct Top10Entry {
  std::string name;
  std::string course;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::uint32_t c = 0;
  std::uint16_t tier = 0;
};

inline constexpr std::size_t kTop10EntrySize = 156;

// Any whole number (at least one) of 156-byte entries.
Result<std::vector<Top10Entry>> parse_top10(ByteSpan bytes);

inline constexpr std::size_t kCharacterSize = 1826;
inline constexpr std::size_t kCharacterLines = 25;
inline constexpr std::uint32_t kPortraitSize = 140;

struct Character {
  std::string title;
  std::string name;
  std::array<std::uint8_t, 16> attr{};
  std::vector<std::string> lines;             // always 25, empty ones in place
  std::vector<assets::Rgba> portraits;        // none, or three of 140 x 140
};

// The 1,826-byte base record, optionally followed by "*PCXFILE" and a PCX
// picture of 140 x 420 holding the three portraits one above the other.
Result<Character> parse_character(ByteSpan bytes);

}  // namespace bk_core::formats
