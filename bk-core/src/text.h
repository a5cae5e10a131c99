// Text helpers shared by the whole library: UTF-8 validation and lossy
// conversion, full Unicode lower-casing and Unicode white-space trimming.
#pragma once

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
// the final sigma). Invalid UTF-8 is converted lossily first.
std::string to_lower(std::string_view utf8);

// ASCII-only lower-casing of A..Z.
std::string ascii_lower(std::string_view s);

// The text with everything that could drive a terminal or forge output shown
// as an escape: line feed, carriage return and tab as \n, \r and \t; the
// other C0 controls, DEL, the C1 controls and the bidirectional embedding,
// override and isolate controls (U+202A to U+202E, U+2066 to U+2069) as
// \u{hex}. Invalid UTF-8 is replaced first. Ordinary text is unchanged, and
// the result is its own printable form. For names and texts from files and
// arguments that are printed.
std::string printable(std::string_view text);

// The printable form of an echoed argument or of bytes quoted from a file,
// cut after `max` characters with "…" when longer.
std::string echo(std::string_view text, std::size_t max = 200);

// Removes leading and trailing Unicode white space (the White_Space property,
// line ends included). The input must be valid UTF-8.
std::string_view trim(std::string_view utf8);

}  // namespace bk_core::text
