/*
 * Reads the embedded "KEY: text" table into a map and answers English lookups from one
 * process-wide copy. parse splits the text into lines, drops comments and malformed lines, and
 * resolves escapes through unescape. load folds the entries into a Table so that a later key wins.
 * T builds the shared table once under call_once, and en reads it under a shared lock. Keys stay
 * views into the embedded text, so the table stores no key strings of its own.
 */
#include "data/lang.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <mutex>

#include "text.h"

namespace bk_core::lang {
namespace {

// Decodes UTF-8 one code point at a time, so non-ASCII white space such as a no-break space counts
// too. U8_NEXT yields a negative c for an ill-formed sequence, and such a sequence is passed over
// rather than counted as white space.
bool has_white_space(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto n = static_cast<std::int32_t>(s.size());
  for (std::int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c >= 0 && u_isUWhiteSpace(c)) return true;
  }
  return false;
}

std::string unescape(std::string_view s) {
  // Without a backslash the text is copied unchanged.
  if (s.find('\\') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash as the last character has nothing to escape and is kept literally, so "end\\"
    // stays "end\\".
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    char c = s[++i];
    switch (c) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      // Literal braces, kept apart from the braces that open placeholders.
      case '{': out.append("\xEF\xA3\xB0"); break;  // U+F8F0
      case '}': out.append("\xEF\xA3\xB1"); break;  // U+F8F1
      // Any other escaped character stands for itself: "\\\\" gives one backslash and "\\q" gives
      // q.
      default: out.push_back(c); break;
    }
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string_view, std::string>> parse(std::string_view text) {
  std::vector<std::pair<std::string_view, std::string>> entries;
  std::size_t start = 0;
  // Uses <= so that text ending without a line feed still yields its last line. After a final line
  // feed, one empty line is visited and skipped.
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // A CR before the line feed, and one more CR, are no part of the line.
    for (int k = 0; k < 2 && !line.empty() && line.back() == '\r'; ++k) line.remove_suffix(1);
    std::string_view trimmed = text::trim(line);
    // Drops only leading white space, because trailing spaces belong to the text after the colon:
    // "STR_A  :Hello " keeps "Hello ".
    line = line.substr(static_cast<std::size_t>(trimmed.data() - line.data()));
    if (line.empty() || line[0] == '#') continue;
    std::size_t colon = line.find(':');
    // The first colon splits key from text, and later colons stay in the text, so "STR_F:a:b"
    // gives "a:b".
    if (colon == std::string_view::npos) continue;
    std::string_view key = text::trim(line.substr(0, colon));
    if (key.empty() || has_white_space(key)) continue;
    // The key is a view into text, so text must outlive the entries. The text after the colon is
    // not trimmed.
    entries.emplace_back(key, unescape(line.substr(colon + 1)));
  }
  return entries;
}

Table load(std::string_view text) {
  Table t;
  t.code = "en";
  // insert_or_assign makes a later entry with the same key replace the earlier text.
  for (auto& [key, value] : parse(text)) t.english.insert_or_assign(key, std::move(value));
  return t;
}

namespace table {

const Shared& T() {
  static Shared shared;
  static std::once_flag once;
  // call_once builds the table exactly once, even when several threads call T first. The exclusive
  // lock pairs with the shared lock that readers take in en.
  std::call_once(once, [] {
    std::unique_lock guard(shared.lock);
    shared.table = load(embedded_english());
  });
  return shared;
}

}  // namespace table

std::string_view en(std::string_view key) {
  const table::Shared& t = table::T();
  std::shared_lock guard(t.lock);
  auto it = t.table.english.find(key);
  // A missing key comes back as the caller's own view, which stays valid only as long as the
  // caller's string.
  if (it == t.table.english.end()) return key;
  return it->second;
}

}  // namespace bk_core::lang
