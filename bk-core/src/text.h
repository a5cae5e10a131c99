// Text helpers shared by the whole library: UTF-8 validation and lossy
// conversion, full Unicode lower-casing, white-space trimming, the decimal
// number rule and the escaping of texts for display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bk_core::text {

// True when the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes);

// Offset of the first byte that does not begin a well-formed UTF-8 sequence;
// the size of the bytes when all of them are well-formed.
std::size_t first_invalid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, every invalid sequence (each maximal ill-formed
// subpart) replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The full Unicode lower-case mapping (not ASCII only; context-free except for
// the final sigma). Invalid UTF-8 is converted lossily first. Paths are
// matched in this lower case everywhere (loose names, the overlay's keys, the
// free set's path keys). The free set's own names are lowered by
// freeset::util::lower instead, which maps A..Z alone, as its name seed folds.
std::string to_lower(std::string_view utf8);

// The text with everything that could drive a terminal or forge output shown
// as an escape: line feed, carriage return and tab as \n, \r and \t; the
// other C0 controls, DEL, the C1 controls and the bidirectional embedding,
// override and isolate controls (U+202A to U+202E, U+2066 to U+2069) as
// \u{hex}. Invalid UTF-8 is replaced first. Ordinary text is unchanged, and
// the result is its own printable form. For names and texts from files and
// arguments that are printed.
std::string printable(std::string_view text);

// How many characters of an echoed argument or of a value quoted from a
// file are shown: a 10 MB value would otherwise make a 10 MB line.
inline constexpr std::size_t kShownMax = 200;

// The first `max` characters of the text, then "…" when there were more;
// the bytes kept as they are (an invalid UTF-8 sequence counts as the one
// character that replaces it when shown). Every value quoted from a file in
// a message goes through this, whatever escaping its message gives it.
std::string cut(std::string_view text, std::size_t max = kShownMax);

// The printable form of an echoed argument or of bytes quoted from a file,
// cut as `cut` does.
std::string echo(std::string_view text, std::size_t max = kShownMax);

// Removes leading and trailing Unicode white space (the White_Space property,
// line ends included). The input must be valid UTF-8.
std::string_view trim(std::string_view utf8);

// Removes leading and trailing characters for which `is_space` holds; a byte
// that does not begin a well-formed UTF-8 sequence is never space. Formats
// with their own white space (ASCII sets) trim through this too.
std::string_view trim_if(std::string_view text, bool (*is_space)(char32_t));

// An unsigned decimal number: an optional "+" and one or more ASCII digits,
// nothing else, and a value that fits `max`.
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max = UINT64_MAX);

// What `escaped` escapes besides the C0 controls and DEL, and how.
struct Escapes {
  // Controls shown by name (\n, \r, \t, \0 for NUL); the others as \u{hex}.
  std::string_view named = "\n\r\t";
  // Double quotes and backslashes get a backslash.
  bool quotes = false;
  // The C1 controls (U+0080 to U+009F) are escaped as \u{hex} too.
  bool c1 = true;
};

// The text with control characters shown as escapes in the style of a
// format's own messages (the pack reader's quoted strings, the sheet
// description's keys); ordinary text is unchanged. Names printed to a
// terminal go through `printable`, which escapes more.
std::string escaped(std::string_view text, const Escapes& how = {});

}  // namespace bk_core::text
