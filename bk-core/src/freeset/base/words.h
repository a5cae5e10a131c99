// The tests of the word rules: a producer chooses what to draw by whether
// words occur in a name or a path as runs of bytes. The tests are
// case-sensitive; callers pass lower-case names.
#pragma once

#include <initializer_list>
#include <string_view>

namespace bk_core::freeset::words {

// True when the word occurs in the text.
inline bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// True when any of the words occurs in the text.
inline bool any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (has(text, w)) return true;
  return false;
}

}  // namespace bk_core::freeset::words
