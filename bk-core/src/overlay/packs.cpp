/*
 * Reads a pack.toml text into a Manifest and checks it, with the version and requirement grammars
 * its fields use. Manifest::parse scans the raw text for keys of too many dotted parts, lets the
 * TOML reader build a table, then walks it with Doc in source order, stopping at the first Fault,
 * whose byte offset becomes a line in the message. Only once the structure is whole are the id,
 * name, version, requirements and scale checked.
 */
#include "overlay/packs.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "data/data_toml.h"
#include "input_limits.h"
#include "text.h"

namespace bk_core::packs {

namespace {

// A field's index here is its number in Doc::field and its position in the array form of the
// table; reordering breaks both.
constexpr std::array<std::string_view, 10> kFields = {"id",      "name",     "version",   "kind",  "authors",
                                                       "license", "description", "requires", "conflicts", "scale"};
// Listed in the order of the Kind enumerators: Doc::kind_word casts the index to Kind.
constexpr std::array<std::string_view, 4> kKinds = {"base", "mod", "translation", "scenario"};
// The first four fields (id, name, version, kind) must be present; the array form needs at least
// this many elements.
constexpr std::size_t kRequired = 4;

// A structural error in the reader's words, with the byte offset of the place
// it concerns when there is one.
struct Fault {
  std::string text;
  std::optional<std::size_t> at;
};

// Byte offset of a reader position (1-based line and column) in the source.
std::optional<std::size_t> offset_of(std::string_view src, const toml::source_position& p) {
  if (p.line == 0) return std::nullopt;
  return data::toml_offset(src, p.line, p.column);
}

// A text the way the reader quotes a found string: in double quotes, with
// quotes, backslashes and control characters escaped, and cut.
std::string quoted(std::string_view s) {
  // Built with an explicit length so the NUL stays among the named escapes; a plain literal would
  // end the view before it.
  constexpr text::Escapes kQuoted{.named = std::string_view("\n\r\t\0", 4), .quotes = true, .c1 = false};
  // Cut before escaping, so the limit counts the text's own characters: 300 quote characters come
  // out as 200 escaped quotes and the cut's mark.
  return "\"" + text::escaped(text::cut(s), kQuoted) + "\"";
}

// What the reader says it found, for "invalid type" messages.
std::string found(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::string: return "string " + quoted(n.as_string()->get());
    case toml::node_type::integer: return fmt::format("integer `{}`", n.as_integer()->get());
    case toml::node_type::floating_point: return fmt::format("floating point `{}`", n.as_floating_point()->get());
    case toml::node_type::boolean: return fmt::format("boolean `{}`", n.as_boolean()->get());
    case toml::node_type::array: return "sequence";
    case toml::node_type::table: return "map";
    default: return "datetime";
  }
}

using limits::kMaxKeyParts;

// Where the first key of too many dotted parts starts, if any. Strings and
// comments are skipped as the reader would; runs of bare characters and
// quoted strings joined by dots (spaces and tabs allowed around them) are
// counted as parts. Values are counted alike, which is harmless: no valid
// value has more than two such parts.
std::optional<Fault> too_many_key_parts(std::string_view src) {
  auto bare = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  };
  // parts counts the current chain of dot-joined atoms; start is the byte offset of its first
  // atom, which the Fault reports.
  std::size_t parts = 0, start = 0;
  bool after_dot = false;  // the chain waits for its next part
  // Called at each bare run or quoted string: after a dot it extends the chain, otherwise it
  // starts a new one of one part. True once the chain passes the limit, so the scan stops with
  // start on that chain.
  auto atom = [&](std::size_t at) {
    if (after_dot) {
      ++parts;
    } else {
      parts = 1;
      start = at;
    }
    after_dot = false;
    return parts > kMaxKeyParts;
  };
  std::size_t i = 0;
  const std::size_t n = src.size();
  while (i < n) {
    const char c = src[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '.') {
      // A dot continues a chain only once one has begun. Two dots in a row keep waiting, so "a..b"
      // counts two parts.
      after_dot = parts > 0;
      if (!after_dot) parts = 0;
      ++i;
    } else if (bare(c)) {
      if (atom(i)) break;
      while (i < n && bare(src[i])) ++i;
    } else if (c == '"' || c == '\'') {
      if (atom(i)) break;
      // Three quotes open a multi-line string; only double-quoted strings have backslash escapes.
      const bool multi = src.substr(i, 3) == std::string(3, c);
      const bool escapes = c == '"';
      i += multi ? 3 : 1;
      while (i < n) {
        if (escapes && src[i] == '\\') {
          i += 2;
        } else if (multi ? src.substr(i, 3) == std::string(3, c) : src[i] == c) {
          i += multi ? 3 : 1;
          while (multi && i < n && src[i] == c) ++i;  // up to two quotes more belong to the text
          break;
        } else if (!multi && src[i] == '\n') {
          // A single-line string ends at a newline even if unclosed; the newline is then read by
          // the last branch, which ends the chain.
          break;
        } else {
          ++i;
        }
      }
    } else {
      // Any other byte (=, brackets, braces, commas, newlines) ends the chain, so a key's parts
      // never join its value's; a comment is skipped to its newline.
      if (c == '#')
        while (i < n && src[i] != '\n') ++i;
      parts = 0;
      after_dot = false;
      ++i;
    }
  }
  // A chain can only exceed the limit through the break above, since atom reports it at once.
  if (parts <= kMaxKeyParts) return std::nullopt;
  return Fault{fmt::format("a key or table name of more than {} dotted parts", kMaxKeyParts), start};
}

// Turns reader nodes into Manifest fields, keeping the source to turn positions into byte offsets.
// Each check returns the first Fault it meets.
class Doc {
 public:
  explicit Doc(std::string_view src) : src_(src) {}

  std::optional<std::size_t> at(const toml::node& n) const { return offset_of(src_, n.source().begin); }
  std::optional<std::size_t> at(const toml::key& k) const { return offset_of(src_, k.source().begin); }

  Fault invalid_type(const toml::node& n, std::string_view expected) const {
    return {fmt::format("invalid type: {}, expected {}", found(n), expected), at(n)};
  }

  std::optional<Fault> text(const toml::node& n, std::string& out) const {
    if (auto s = n.as_string()) {
      out = s->get();
      return std::nullopt;
    }
    return invalid_type(n, "a string");
  }

  std::optional<Fault> texts(const toml::node& n, std::vector<std::string>& out) const {
    auto a = n.as_array();
    if (!a) return invalid_type(n, "a sequence");
    out.clear();
    for (const toml::node& e : *a) {
      std::string s;
      if (auto f = text(e, s)) return f;
      out.push_back(std::move(s));
    }
    return std::nullopt;
  }

  std::optional<Fault> u32(const toml::node& n, std::uint32_t& out) const {
    auto i = n.as_integer();
    if (!i) return invalid_type(n, "u32");
    std::int64_t v = i->get();
    // Range 0 to 4,294,967,295: -1 and 4294967296 are invalid values, while a non-integer is an
    // invalid type.
    if (v < 0 || v > static_cast<std::int64_t>(UINT32_MAX))
      return Fault{fmt::format("invalid value: integer `{}`, expected u32", v), at(n)};
    out = static_cast<std::uint32_t>(v);
    return std::nullopt;
  }

  static std::optional<Kind> kind_word(std::string_view w) {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
      if (kKinds[i] == w) return static_cast<Kind>(i);
    return std::nullopt;
  }

  Fault unknown_variant(std::string_view w, std::optional<std::size_t> where) const {
    return {fmt::format("unknown variant `{}`, expected one of `base`, `mod`, `translation`, `scenario`", text::cut(w)),
            where};
  }

  // A word, or a table of one key naming the variant over an empty value.
  std::optional<Fault> kind(const toml::node& n, Kind& out) const {
    if (auto s = n.as_string()) {
      auto k = kind_word(s->get());
      if (!k) return unknown_variant(s->get(), at(n));
      out = *k;
      return std::nullopt;
    }
    if (auto t = n.as_table()) {
      if (t->size() != 1)
        return Fault{fmt::format("invalid value: map with {} entries, expected enum Kind", t->size()), at(n)};
      for (const auto& [key, value] : *t) {
        auto k = kind_word(key.str());
        if (!k) return unknown_variant(key.str(), at(key));
        // The variant's value must be an empty table or array: `{ mod = {} }` and `{ mod = [] }`
        // pass, `{ mod = 1 }` is an invalid type.
        bool empty = (value.is_table() && value.as_table()->empty()) || (value.is_array() && value.as_array()->empty());
        if (!empty) return invalid_type(value, "unit variant");
        out = *k;
      }
      return std::nullopt;
    }
    return invalid_type(n, "enum Kind");
  }

  std::optional<Fault> field(std::size_t i, const toml::node& n, Manifest& m) const {
    switch (i) {
      case 0: return text(n, m.id);
      case 1: return text(n, m.name);
      case 2: return text(n, m.version);
      case 3: return kind(n, m.kind);
      case 4: return texts(n, m.authors);
      case 5: return text(n, m.license);
      case 6: return text(n, m.description);
      case 7: return texts(n, m.requires_);
      case 8: return texts(n, m.conflicts);
      default: return u32(n, m.scale);
    }
  }

  // A table's entries in the order they stand in the source (the reader's
  // table is kept sorted by key).
  static std::vector<std::pair<const toml::key*, const toml::node*>> in_order(const toml::table& t) {
    std::vector<std::pair<const toml::key*, const toml::node*>> v;
    v.reserve(t.size());
    for (const auto& [k, n] : t) v.emplace_back(&k, &n);
    // Sorting by the key's line, then column, makes the first Fault the first in the file: for "x
    // = 1" above [pack], x is reported, though the sorted table gives pack first.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
      const auto& pa = a.first->source().begin;
      const auto& pb = b.first->source().begin;
      return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
    });
    return v;
  }

  std::optional<Fault> manifest(const toml::node& n, Manifest& m) const {
    // The array form fills fields by position: element 0 is the id, element 5 the licence, and so
    // on.
    if (auto a = n.as_array()) {
      std::size_t count = a->size();
      // Elements are checked before the length, so a wrong element outranks a wrong count; beyond
      // ten elements, only the first ten are checked.
      for (std::size_t i = 0; i < count && i < kFields.size(); ++i)
        if (auto f = field(i, *a->get(i), m)) return f;
      if (count < kRequired || count > kFields.size())
        return Fault{fmt::format("invalid length {}, expected struct Manifest with 10 elements", count), at(n)};
      return std::nullopt;
    }
    auto t = n.as_table();
    if (!t) return invalid_type(n, "struct Manifest");
    std::array<bool, kFields.size()> seen{};
    for (const auto& [k, v] : in_order(*t)) {
      auto it = std::find(kFields.begin(), kFields.end(), k->str());
      if (it == kFields.end())
        return Fault{fmt::format("unknown field `{}`, expected one of `id`, `name`, `version`, `kind`, `authors`, "
                                 "`license`, `description`, `requires`, `conflicts`, `scale`",
                                 text::cut(k->str())),
                     at(*k)};
      std::size_t i = static_cast<std::size_t>(it - kFields.begin());
      seen[i] = true;
      if (auto f = field(i, *v, m)) return f;
    }
    // Only the first kRequired fields must appear; the rest keep the Manifest's defaults. A
    // missing field is placed at the table itself, the [pack] header.
    for (std::size_t i = 0; i < kRequired; ++i)
      if (!seen[i]) return Fault{fmt::format("missing field `{}`", kFields[i]), at(n)};
    return std::nullopt;
  }

  std::optional<Fault> file(const toml::table& root, ManifestFile& out) const {
    bool have = false;
    for (const auto& [k, v] : in_order(root)) {
      if (k->str() != "pack")
        return Fault{fmt::format("unknown field `{}`, expected `pack`", text::cut(k->str())), at(*k)};
      if (auto f = manifest(*v, out.pack)) return f;
      have = true;
    }
    if (!have) return Fault{"missing field `pack`", std::size_t{0}};
    return std::nullopt;
  }

 private:
  std::string_view src_;
};

bool is_id_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

bool is_pack_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 && id[0] != '-' && std::all_of(id.begin(), id.end(), is_id_char);
}

Result<Version> Version::parse(std::string_view text) {
  std::string_view t = text::trim(text);
  auto bad = [&] { return err(fmt::format("bad version \"{}\" (expected numbers like 1.2.0)", text::cut(t))); };
  // Everything from the first "-" or "+" is dropped: "2.0.0-rc.1+build.5" keeps "2.0.0", and "-"
  // keeps nothing, which the loop refuses.
  std::string_view core = t.substr(0, t.find_first_of("-+"));
  Version v;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = core.find('.', start);
    std::string_view piece = core.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty piece refuses "1.", ".1" and "1..2"; a fifth number is refused when reached.
    if (piece.empty() || v.parts.size() == 4) return bad();
    // No sign here: the core ends at the first "-" or "+".
    auto n = text::parse_unsigned(piece);
    if (!n) return bad();
    v.parts.push_back(*n);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return v;
}

Result<Requirement> Requirement::parse(std::string_view text) {
  std::string_view t = text::trim(text);
  std::size_t n = 0;
  while (n < t.size() && is_id_char(t[n])) ++n;
  Requirement r;
  r.id = std::string(t.substr(0, n));
  if (!is_pack_id(r.id))
    return err(fmt::format("bad requirement \"{}\" (expected a pack id, then optional constraints like >= 1.0)",
                           text::cut(t)));
  std::string_view rest = text::trim(t.substr(n));
  if (rest.empty()) return r;
  // Two-character operators are tried first, so ">=1.0" is not read as ">" before "=1.0"; both "="
  // and "==" mean Eq.
  static constexpr std::pair<std::string_view, Op> kTwo[] = {{">=", Op::Ge}, {"<=", Op::Le}, {"==", Op::Eq}, {"!=", Op::Ne}};
  static constexpr std::pair<std::string_view, Op> kOne[] = {
      {"<", Op::Lt}, {"=", Op::Eq}, {">", Op::Gt}, {"^", Op::Caret}, {"~", Op::Tilde}};
  std::size_t start = 0;
  while (true) {
    std::size_t comma = rest.find(',', start);
    std::string_view piece =
        text::trim(rest.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    std::optional<std::pair<std::size_t, Op>> op;
    if (piece.size() >= 2)
      for (const auto& [w, o] : kTwo)
        if (piece.substr(0, 2) == w) {
          op = {2, o};
          break;
        }
    if (!op && !piece.empty())
      for (const auto& [w, o] : kOne)
        if (piece.substr(0, 1) == w) {
          op = {1, o};
          break;
        }
    if (!op)
      return err(fmt::format("bad requirement \"{}\": \"{}\" needs an operator (>=, >, <=, <, =, !=, ^ or ~)",
                             text::cut(t), text::cut(piece)));
    // The version follows the operator, spaces allowed: Version::parse trims " 4" of "> 4".
    auto v = Version::parse(piece.substr(op->first));
    if (!v) return err(fmt::format("requirement \"{}\": {}", text::cut(t), v.error()));
    r.constraints.emplace_back(op->second, std::move(*v));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return r;
}

Result<Manifest> Manifest::parse(std::string_view src) {
  ManifestFile file;
  {
    Doc doc(src);
    // Scanned before toml::parse so a key of 50,000 parts never reaches the reader; a Fault here
    // skips parsing.
    std::optional<Fault> fault = too_many_key_parts(src);
    try {
      if (!fault) {
        toml::table root = toml::parse(src);
        fault = doc.file(root, file);
      }
    } catch (const toml::parse_error& e) {
      return err("pack.toml: " + data::toml_error(src, e));
    } catch (const std::bad_alloc&) {
      fault = Fault{"out of memory", std::nullopt};
    }
    if (fault) {
      data::TomlError e{fault->text, std::nullopt};
      // A Fault's offset is passed as an empty span at that byte, from which the message gets its
      // line.
      if (fault->at) e.span = std::make_pair(*fault->at, *fault->at);
      return err("pack.toml: " + data::toml_error(src, e));
    }
  }
  Manifest& m = file.pack;
  // Checked in this order, so the first failing one is reported: an "original" id with an empty
  // name gives the id's message.
  if (!is_pack_id(m.id))
    return err(fmt::format("pack.toml: bad id \"{}\" (lower case letters, digits and dashes)", text::cut(m.id)));
  if (m.id == "original") return err("pack.toml: the id \"original\" is the built-in base set's");
  if (text::trim(m.name).empty()) return err("pack.toml: name is empty");
  // The version is checked but kept as written, spaces and suffix included.
  if (auto v = Version::parse(m.version); !v) return err("pack.toml: " + v.error());
  // requires is checked before conflicts, whatever their order in the file.
  for (const auto* list : {&m.requires_, &m.conflicts})
    for (const std::string& e : *list)
      if (auto r = Requirement::parse(e); !r) return err("pack.toml: " + r.error());
  if (m.scale != 1 && m.scale != 2 && m.scale != 4) return err(fmt::format("pack.toml: scale = {} (1, 2 or 4)", m.scale));
  return std::move(file.pack);
}

}  // namespace bk_core::packs
