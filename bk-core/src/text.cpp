/*
 * Checks UTF-8 with a single step function, next_sequence, which tests one sequence against the
 * Unicode well-formedness ranges and, when it fails, reports how many bytes one U+FFFD replaces.
 * first_invalid_utf8, utf8_lossy, escape and cut all walk their input with it. printable runs
 * utf8_lossy before escape, so escape only sees well-formed text, and echo cuts before that.
 * to_lower handles pure ASCII itself and hands everything else to ICU, escaped works byte by byte,
 * and trim_if decodes through ICU's U8_NEXT.
 */
#include "text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>
#include <unicode/utf8.h>

#include <cstdint>

#include <fmt/format.h>

namespace bk_core::text {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are
// ill-formed; `bad` then holds the length of the maximal ill-formed subpart
// (at least 1), which is what one U+FFFD replaces.
std::size_t next_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  bad = 1;
  // ASCII bytes are complete one-byte sequences.
  if (c < 0x80) return 1;
  std::size_t need;
  // Only the first continuation byte gets a narrowed range; every later one takes 80..BF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    // E0 from A0 rules out overlong three-byte forms, and ED up to 9F rules out the surrogates
    // U+D800..U+DFFF.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    // F0 from 90 rules out overlong four-byte forms, and F4 up to 8F stops at U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    // 80..C1 (stray continuations, overlong two-byte leads) and F5..FF never start a sequence, so
    // bad stays 1.
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // Truncated at the end: the k bytes already matched form one subpart, so "\xe2\x82" at the end
    // gives bad 2 and a single U+FFFD.
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    unsigned char d = b(i + k);
    unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    // The offending byte is left to start the next step: in "\xed\xa0\x80", ED fails at A0 with
    // bad 1, then A0 and 80 each fail alone, giving three replacements.
    if (d < l || d > h) {
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

std::size_t first_invalid_utf8(std::string_view bytes) {
  std::size_t i = 0, bad = 0;
  while (i < bytes.size()) {
    std::size_t n = next_sequence(bytes, i, bad);
    // For "ab\xc3\xa9z\xe2\x82" the steps take 1, 1, 2 and 1 bytes, then fail at offset 5.
    if (n == 0) return i;
    i += n;
  }
  return i;
}

bool is_utf8(std::string_view bytes) { return first_invalid_utf8(bytes) == bytes.size(); }

std::string utf8_lossy(std::string_view bytes) {
  // Valid input is copied unchanged without a second walk.
  if (is_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0, bad = 0;
  while (i < bytes.size()) {
    std::size_t n = next_sequence(bytes, i, bad);
    if (n) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      // Skip the whole maximal subpart, so a truncated sequence costs one replacement, not one per
      // byte.
      i += bad;
    }
  }
  return out;
}

std::string to_lower(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) {  // the mapping of ASCII text is A..Z to a..z alone
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  // Invalid bytes are replaced by the same rule as utf8_lossy before ICU sees the text.
  std::string valid = utf8_lossy(utf8);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

namespace {

// The code point of the well-formed UTF-8 sequence of n bytes at s[i].
std::uint32_t code_point(std::string_view s, std::size_t i, std::size_t n) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k])); };
  if (n == 1) return b(0);
  if (n == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (n == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

bool needs_escape(std::uint32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// The printable form of valid UTF-8.
std::string escape(std::string_view s) {
  std::string o;
  o.reserve(s.size());
  std::size_t i = 0, bad = 0;
  while (i < s.size()) {
    std::size_t n = next_sequence(s, i, bad);
    // The input comes from utf8_lossy, so n is never 0 here.
    const std::uint32_t c = code_point(s, i, n);
    if (c == '\n') {
      o += "\\n";
    } else if (c == '\r') {
      o += "\\r";
    } else if (c == '\t') {
      o += "\\t";
    } else if (needs_escape(c)) {
      o += fmt::format("\\u{{{:x}}}", c);
    } else {
      o.append(s.substr(i, n));
    }
    i += n;
  }
  return o;
}

}  // namespace

std::string printable(std::string_view text) { return escape(utf8_lossy(text)); }

std::string cut(std::string_view text, std::size_t max) {
  std::size_t i = 0, chars = 0, bad = 0;
  while (i < text.size() && chars < max) {
    const std::size_t n = next_sequence(text, i, bad);
    // An invalid subpart counts as the one character that replaces it when shown.
    i += n ? n : bad;
    ++chars;
  }
  // With nothing left over the text comes back whole, with no "…"; max 0 on non-empty text keeps
  // no bytes and gives "…" alone.
  if (i == text.size()) return std::string(text);
  // "…" begins with a lead byte, so it never completes a cut-off sequence.
  return std::string(text.substr(0, i)) + "\u2026";
}

// Cutting first makes the limit count source characters, each escape as one: 100000 line feeds
// give 200 "\n" plus the 3-byte "…".
std::string echo(std::string_view text, std::size_t max) { return printable(cut(text, max)); }

std::string_view trim_if(std::string_view s, bool (*is_space)(char32_t)) {
  auto is_space_at = [&](std::size_t i, std::size_t& len) {
    UChar32 c;
    int32_t off = static_cast<int32_t>(i);
    // An ill-formed sequence leaves c negative and off past it, so it is never space.
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), off, static_cast<int32_t>(s.size()), c);
    len = static_cast<std::size_t>(off) - i;
    return c >= 0 && is_space(static_cast<char32_t>(c));
  };
  std::size_t start = 0, len = 0;
  while (start < s.size() && is_space_at(start, len)) start += len;
  std::size_t end = s.size();
  while (end > start) {
    std::size_t b = end - 1;
    while (b > start && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --b;
    // Stop when the decoded sequence is not space or does not end exactly at end; in " \xff \xc3 "
    // the last space goes, then \xc3 decodes to nothing and the scan stops.
    if (!is_space_at(b, len) || b + len != end) break;
    end = b;
  }
  return s.substr(start, end - start);
}

std::string_view trim(std::string_view s) {
  return trim_if(s, [](char32_t c) -> bool { return u_isUWhiteSpace(static_cast<UChar32>(c)); });
}

std::optional<std::uint64_t> parse_unsigned(std::string_view t, std::uint64_t max) {
  // Only one "+" is dropped, so "++1" fails on its second "+".
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    unsigned d = static_cast<unsigned>(c - '0');
    // Guarantees v*10+d stays within max: with max 4294967295 and v 429496729, d 6 gives
    // (4294967289)/10 = 429496728 < v and is refused, while d 5 passes.
    if (v > (max - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

namespace {
// The letter of a control's short escape ("\\n"), 0 for one without.
char name_of(unsigned char c) {
  switch (c) {
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case 0: return '0';
    default: return 0;
  }
}
}  // namespace

std::string escaped(std::string_view s, const Escapes& how) {
  std::string o;
  o.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const bool control = c < 0x20 || c == 0x7f;
    const char name = control && how.named.find(static_cast<char>(c)) != std::string_view::npos ? name_of(c) : 0;
    if (name) {
      o.push_back('\\');
      o.push_back(name);
    } else if (control) {
      o += fmt::format("\\u{{{:x}}}", c);
    } else if (how.quotes && (c == '"' || c == '\\')) {
      o.push_back('\\');
      o.push_back(static_cast<char>(c));
    } else if (how.c1 && c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      o += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(s[i + 1]));
      ++i;
    } else {
      o.push_back(static_cast<char>(c));
    }
  }
  return o;
}

}  // namespace bk_core::text
