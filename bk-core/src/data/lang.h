// The English text table: user-visible texts addressed by STR_... keys,
// built into the library as one text file of "KEY: text" lines.
#pragma once

#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bk_core::lang {

// The (key, text) entries of a table text in line order. Keys are views into
// `text`; texts have their escapes resolved. Blank lines, comments ("#"),
// lines without a colon and lines whose key is empty or holds white space
// are skipped.
std::vector<std::pair<std::string_view, std::string>> parse(std::string_view text);

struct Table {
  std::string code;
  std::unordered_map<std::string_view, std::string> english;
  // Texts of another language; nothing in this program fills it.
  std::unordered_map<std::string_view, std::string> local;
};

// A table of the given text (which must outlive it): a later entry with a
// key already there replaces the earlier text.
Table load(std::string_view text);

namespace table {

struct Shared {
  mutable std::shared_mutex lock;
  Table table;
};

// The process-wide table, built from the embedded English text on first use.
const Shared& T();

}  // namespace table

// The English text of the key, or the key itself when the table lacks it.
// A found text stays valid for the rest of the process.
std::string_view en(std::string_view key);

// The embedded table text.
std::string_view embedded_english();

}  // namespace bk_core::lang
