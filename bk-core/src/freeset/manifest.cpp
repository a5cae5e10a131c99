/*
 * Turns the embedded manifest text into typed entries, a sorted list of pack paths and a map from
 * each path's key to its producer. Manifest::parse reads line by line: two-space-indented lines
 * become components of the picture just read, and every other line becomes an Item through
 * parse_item and split_tail. Once all lines are read, link_alpha_sheets gives each alpha sheet the
 * index of its picture. Only then does file_pack_paths run, because it drops alpha sheets that
 * have no picture. manifest() parses once into a function-local static and is only read after
 * that.
 */
#include "freeset/manifest.h"

#include <algorithm>
#include <cstdlib>

#include "freeset/embed.h"
#include "freeset/base/util.h"
#include "text.h"

namespace bk_core::freeset {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Code points at or above 0x80 never count as space, so trim_if strips only ASCII whitespace.
bool is_space32(char32_t c) { return c < 0x80 && is_space(static_cast<char>(c)); }

// Every single space separates words, so two adjacent spaces give an empty word ("a  b" gives "a",
// "", "b"), and an empty line gives one empty word rather than none.
std::vector<std::string_view> split_single(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (;;) {
    std::size_t sp = line.find(' ', start);
    if (sp == std::string_view::npos) {
      words.push_back(line.substr(start));
      return words;
    }
    words.push_back(line.substr(start, sp - start));
    start = sp + 1;
  }
}

// Runs of whitespace separate words and leading or trailing runs are ignored, so "  1 2 " gives
// "1", "2" and a blank line gives no words.
std::vector<std::string_view> split_runs(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_space(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Seconds of a W line: a decimal floating-point number, 1.0 when it does not read.
float parse_secs(std::string_view word) {
  std::string s(word);
  // Leading space is rejected here, and the check that end reaches the last character rejects any
  // trailing text. So "1.5" gives 1.5, while " 1.5" and "1.5s" both fall back to 1.0.
  if (s.empty() || is_space(s.front())) return 1.0f;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return 1.0f;
  return v;
}

using util::lower;

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // rewritten again.
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

}  // namespace

std::optional<std::pair<std::string, std::vector<std::string>>> split_tail(std::string_view line, std::size_t k) {
  auto words = split_single(line);
  std::size_t n = words.size();
  // The line needs the kind word, at least one name word and k fields. With "A foo bar.pcx 64 32"
  // and k = 2, n = 5, the name is "foo bar.pcx" and the tail is "64", "32".
  if (n < k + 2) return std::nullopt;
  std::string name;
  for (std::size_t i = 1; i < n - k; ++i) {
    if (i > 1) name.push_back(' ');
    name.append(words[i]);
  }
  std::vector<std::string> tail;
  for (std::size_t i = n - k; i < n; ++i) tail.emplace_back(words[i]);
  return std::make_pair(std::move(name), std::move(tail));
}

// A count or size: an unsigned decimal that fits 32 bits, 0 when it does not read.
std::uint32_t num(std::string_view word) {
  // Any word that parse_unsigned cannot read within UINT32_MAX becomes 0, so malformed sizes
  // silently read as zero.
  return static_cast<std::uint32_t>(bk_core::text::parse_unsigned(word, UINT32_MAX).value_or(0));
}

std::optional<Rgb> parse_key(std::string_view word) {
  // The length is checked before the '+' is removed, so "+abcde" leaves five digits. Otherwise
  // "ff8000" builds v = 0xff8000, giving red 255, green 128 and blue 0.
  if (word.size() != 6) return std::nullopt;
  std::string_view digits = word;
  if (digits[0] == '+') digits.remove_prefix(1);
  std::uint32_t v = 0;
  for (char c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    v = v * 16 + d;
  }
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

std::string pack_path(const Entry& e) {
  const char kind = e.kind();
  if (kind == 'P' || kind == 'A') {
    std::string low = lower(e.name);
    // Heads and bodies pictures keep their classic name. Other P and A entries swap their last
    // extension for .png, so "Interface/Title.pcx" becomes "gfx/Interface/Title.png", and a name
    // with no dot just gets ".png" appended.
    if (kind == 'P' && (low.starts_with("heads/") || low.starts_with("bodies/"))) return "gfx/" + e.name;
    std::size_t dot = e.name.rfind('.');
    return "gfx/" + (dot == std::string::npos ? e.name : e.name.substr(0, dot)) + ".png";
  }
  if (kind == 'W') return "sfx/" + e.name;
  if (kind == 'K') return "text/" + e.name;
  return "gfx/" + e.name;
}

std::string path_key(std::string_view path) { return bk_core::text::to_lower(path); }

namespace {

// A component line of the picture above it: "  x y w h shape style[level]".
std::optional<Comp> parse_comp(std::string_view line) {
  auto w = split_runs(line);
  // Exactly six whitespace-separated words are required, and a line with any other count is
  // dropped. Numeric words go through num, so a bad number reads as 0.
  if (w.size() != 6) return std::nullopt;
  Comp c;
  c.x = static_cast<float>(num(w[0]));
  c.y = static_cast<float>(num(w[1]));
  c.w = static_cast<float>(num(w[2]));
  c.h = static_cast<float>(num(w[3]));
  c.shape = static_cast<std::uint8_t>(w[4][0]);
  c.style = static_cast<std::uint8_t>(w[5][0]);
  // With style "b3" the level is '3' minus 48, which is 3.
  c.level = w[5].size() >= 2 ? static_cast<std::uint8_t>(static_cast<std::uint8_t>(w[5][1]) - 48) : 1;
  return c;
}

// A K line: "K name key|key|...", or a name alone for one empty key.
KeyText key_text(std::string_view line, std::string& name) {
  // Skips the kind letter and its space. For example "K msg a|b|" gives the name "msg" and the
  // keys "a", "b" and "" (a trailing bar yields an empty key).
  std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view{};
  std::size_t sp = rest.find(' ');
  KeyText k;
  if (sp == std::string_view::npos) {
    name = std::string(rest);
    k.keys.emplace_back();
    return k;
  }
  name = std::string(rest.substr(0, sp));
  std::string_view list = rest.substr(sp + 1);
  for (;;) {
    std::size_t bar = list.find('|');
    k.keys.emplace_back(list.substr(0, bar));
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  return k;
}

// An entry line: its kind letter, the name, then the kind's fields. Nothing
// for an unknown kind or too few fields; `name` is set with the item.
std::optional<Item> parse_item(std::string_view line, std::string& name) {
  // On failure take returns an empty vector and leaves `name` untouched. Callers treat empty as
  // malformed, which works because every k passed is at least 1.
  auto take = [&](std::size_t k) {
    auto r = split_tail(line, k);
    if (!r) return std::vector<std::string>{};
    name = std::move(r->first);
    return std::move(r->second);
  };
  // The width and height that end an A, L or G line.
  auto size = [&]() -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
    auto t = take(2);
    if (t.empty()) return std::nullopt;
    return std::make_pair(num(t[0]), num(t[1]));
  };
  // line[0] is always readable here because parse never passes an empty line.
  switch (line[0]) {
    case 'P': {
      auto t = take(5);
      if (t.empty()) return std::nullopt;
      Picture p;
      p.w = num(t[0]);
      p.h = num(t[1]);
      p.key = parse_key(t[2]);
      p.full = t[3] == "full";
      return p;
    }
    case 'A':
      if (auto s = size()) return AlphaSheet{s->first, s->second, std::nullopt};
      return std::nullopt;
    case 'L':
      if (auto s = size()) return PaletteSheet{s->first, s->second};
      return std::nullopt;
    case 'F': {
      auto t = take(9);
      if (t.empty()) return std::nullopt;
      Anim a;
      a.w = num(t[0]);
      a.h = num(t[1]);
      a.views = num(t[2]);
      // A frame count or speed of 0, or one that does not read, becomes 1, which keeps the
      // minimums stated in Anim.
      a.frames = std::max<std::uint32_t>(num(t[3]), 1);
      a.cx = num(t[4]);
      a.cy = num(t[5]);
      a.ms = num(t[6]);
      a.mask = num(t[7]);
      a.speed = std::max<std::uint32_t>(num(t[8]), 1);
      return a;
    }
    case 'T':
      // A texture has no fields, so everything after "T " is the name, spaces included.
      name = std::string(line.size() > 2 ? line.substr(2) : std::string_view{});
      return Texture{};
    case 'G':
      if (auto s = size()) return Overlay{s->first, s->second};
      return std::nullopt;
    case 'W': {
      auto t = take(1);
      if (t.empty()) return std::nullopt;
      return Sound{parse_secs(t[0])};
    }
    case 'K': return key_text(line, name);
    default: return std::nullopt;
  }
}

// Alpha sheets find their pictures by name.
void link_alpha_sheets(std::vector<Entry>& entries) {
  std::unordered_map<std::string, std::size_t> by_name;
  by_name.reserve(entries.size());
  // When two entries share a lower-case name, the later index overwrites the earlier, so the last
  // one wins.
  for (std::size_t i = 0; i < entries.size(); ++i) by_name[lower(entries[i].name)] = i;
  for (auto& e : entries) {
    auto* a = std::get_if<AlphaSheet>(&e.item);
    if (!a) continue;
    std::string key = lower(e.name);
    // "Foo_alpha.pcx" and "foo_a.pcx" both look up "foo.pcx". The match can land on an entry of
    // any kind, not only a picture.
    replace_all(key, "_alpha.pcx", ".pcx");
    replace_all(key, "_a.pcx", ".pcx");
    replace_all(key, "bkareport.pcx", "bka.pcx");
    auto it = by_name.find(key);
    if (it != by_name.end()) a->base = it->second;
  }
}

// Every pack path (an alpha sheet without its picture has none), sorted, and
// the map from each path's key to what produces it.
void file_pack_paths(Manifest& m) {
  m.map.reserve(m.entries.size() + TEXT_FILES.size());
  m.files.reserve(m.entries.size() + TEXT_FILES.size());
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    const auto& e = m.entries[i];
    // An alpha sheet with no linked picture gets neither a path nor a map entry.
    if (auto* a = std::get_if<AlphaSheet>(&e.item); a && !a->base) continue;
    std::string p = pack_path(e);
    // When two paths share a key, the map keeps the later source but `files` lists both paths.
    m.map[path_key(p)] = Source{Source::Kind::Entry, i};
    m.files.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < TEXT_FILES.size(); ++i) {
    std::string name(TEXT_FILES[i]);
    // Files ending in .ttf go under fonts/ and all other text files go under text/.
    std::string path = (lower(name).ends_with(".ttf") ? "fonts/" : "text/") + name;
    m.map[path_key(path)] = Source{Source::Kind::Text, i};
    m.files.push_back(std::move(path));
  }
  // String comparison is by bytes, so upper-case names sort before lower-case ones.
  std::sort(m.files.begin(), m.files.end());
}

}  // namespace

Manifest Manifest::parse(std::string_view text) {
  Manifest m;
  bool picture_open = false;  // the last entry appended is a P and no line has ended it
  std::size_t pos = 0;
  // The `<=` lets a last line that has no newline still be read. Setting pos past the size then
  // ends the loop, and an empty text yields one empty line, which is skipped.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#' || bk_core::text::trim_if(line, is_space32).empty()) continue;
    // A component attaches only when the last appended entry is a picture and no other line has
    // come since. A malformed line clears picture_open, so components after it are dropped rather
    // than given to the earlier picture.
    if (line.size() >= 2 && line[0] == ' ' && line[1] == ' ') {
      auto* pic = picture_open && !m.entries.empty() ? std::get_if<Picture>(&m.entries.back().item) : nullptr;
      if (!pic) continue;
      if (auto c = parse_comp(line)) pic->comps.push_back(*c);
      continue;
    }
    std::string name;
    std::optional<Item> item = parse_item(line, name);
    if (!item) {
      picture_open = false;
      continue;
    }
    picture_open = line[0] == 'P';
    m.entries.push_back(Entry{std::move(name), std::move(*item)});
  }
  // Linking must come first, since file_pack_paths decides from `base` whether an alpha sheet gets
  // a path.
  link_alpha_sheets(m.entries);
  file_pack_paths(m);
  return m;
}

std::string_view manifest_text() { return embed::manifest(); }

const Manifest& manifest() {
  // A function-local static is initialised once, and that first initialisation is thread-safe
  // under C++11 and later.
  static const Manifest M = Manifest::parse(manifest_text());
  return M;
}

}  // namespace bk_core::freeset
