/*
 * Builds TOML text from an ordered tree of Value nodes. Tables keep keys and values in two
 * parallel vectors so that insertion order survives, and set replaces a value in place. write
 * checks the root, then Writer walks each table: it emits the table's plain keys first, then its
 * subtables and arrays of tables, each under a header naming the full dotted path. Strings and
 * non-bare keys go through quoted, which rejects text that is not UTF-8. The first failing Status
 * stops the walk and becomes write's error.
 */
#include "data/toml_writer.h"

#include <fmt/format.h>

#include "text.h"

namespace bk_core::toml_writer {

Value Value::string(std::string text) {
  Value v(Kind::String);
  v.text_ = std::move(text);
  return v;
}
Value Value::integer(std::int64_t number) {
  Value v(Kind::Integer);
  v.number_ = number;
  return v;
}
Value Value::boolean(bool flag) {
  Value v(Kind::Boolean);
  v.flag_ = flag;
  return v;
}
Value Value::array() { return Value(Kind::Array); }
Value Value::table() { return Value(Kind::Table); }

// An empty array is not a table array, so it is written inline as [].
bool Value::is_table_array() const {
  if (kind_ != Kind::Array || items_.empty()) return false;
  for (const Value& v : items_)
    if (!v.is_table()) return false;
  return true;
}

Value& Value::set(std::string key, Value value) {
  // The linear search keeps order stable, because a replaced key keeps its first position: setting
  // a, b and then a again gives "a = 3\nb = 2".
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return items_[i] = std::move(value);
  keys_.push_back(std::move(key));
  items_.push_back(std::move(value));
  return items_.back();
}

Value& Value::push(Value value) {
  items_.push_back(std::move(value));
  return items_.back();
}

namespace {

Status quoted(std::string& out, const std::string& s) {
  // The UTF-8 check comes first so the error can show a lossy copy of the text. Escaping then goes
  // byte by byte, and every byte of a multibyte UTF-8 sequence is 0x80 or above, so those bytes
  // pass through untouched.
  if (!text::is_utf8(s)) return err(fmt::format("text is not UTF-8: {}", text::utf8_lossy(s)));
  out.push_back('"');
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default:
        if (c < 0x20 || c == 0x7F)
          out.append(fmt::format("\\u{:04X}", c));
        else
          out.push_back(ch);
    }
  }
  out.push_back('"');
  return {};
}

// Only ASCII letters, digits, _ and - may stand bare. Any other key, including one with a space or
// a dot, is quoted so that it stays a single key.
bool is_bare(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

Status key_text(std::string& out, const std::string& key) {
  if (is_bare(key)) {
    out.append(key);
    return {};
  }
  return quoted(out, key);
}

Status inline_value(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::String: return quoted(out, v.text());
    case Value::Kind::Integer: out.append(std::to_string(v.number())); return {};
    case Value::Kind::Boolean: out.append(v.flag() ? "true" : "false"); return {};
    case Value::Kind::Array: {
      out.push_back('[');
      for (std::size_t i = 0; i < v.items().size(); ++i) {
        if (i) out.append(", ");
        // Tables cannot stand in an inline array. Arrays holding only tables were routed to [[ ]]
        // sections by is_table_array, so a table found here means the array is mixed.
        if (v.items()[i].is_table()) return err("an array mixes tables with other values");
        if (Status s = inline_value(out, v.items()[i]); !s) return s;
      }
      out.push_back(']');
      return {};
    }
    case Value::Kind::Table: break;
  }
  // Reached only for a Table, because Writer never passes tables here and the array branch rejects
  // them first.
  return err("a table cannot stand inline");
}

class Writer {
 public:
  Status table(const Value& t, const std::string& path) {
    // Plain keys first: they belong to the section just opened.
    for (std::size_t i = 0; i < t.keys().size(); ++i) {
      const Value& v = t.items()[i];
      // Tables and table arrays wait for the second loop, because any plain key written after a
      // header would belong to that header's section.
      if (v.is_table() || v.is_table_array()) continue;
      if (Status s = key_text(out_, t.keys()[i]); !s) return s;
      out_.append(" = ");
      if (Status s = inline_value(out_, v); !s) return s;
      out_.push_back('\n');
    }
    for (std::size_t i = 0; i < t.keys().size(); ++i) {
      const Value& v = t.items()[i];
      if (!v.is_table() && !v.is_table_array()) continue;
      std::string name = path;
      // The path is built from each key as written, so quoted parts keep their quotes: t and then
      // "sub table" gives t."sub table".
      if (!name.empty()) name.push_back('.');
      if (Status s = key_text(name, t.keys()[i]); !s) return s;
      if (v.is_table()) {
        header("[" + name + "]");
        if (Status s = table(v, name); !s) return s;
      } else {
        // Each element gets its own [[name]] header and is written with the same path, so its
        // subtables nest under the element just opened.
        for (const Value& element : v.items()) {
          header("[[" + name + "]]");
          if (Status s = table(element, name); !s) return s;
        }
      }
    }
    return {};
  }
  std::string take() { return std::move(out_); }

 private:
  void header(const std::string& h) {
    // A blank line separates each header from what came before, except at the very start of the
    // output.
    if (!out_.empty()) out_.push_back('\n');
    out_.append(h);
    out_.push_back('\n');
  }
  std::string out_;
};

}  // namespace

Result<std::string> write(const Value& root) {
  if (!root.is_table()) return err("the document root is not a table");
  Writer w;
  if (Status s = w.table(root, ""); !s) return s.take_error();
  return w.take();
}

}  // namespace bk_core::toml_writer
