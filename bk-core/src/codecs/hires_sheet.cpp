/*
 * Parses a sprite-sheet description written as JSON. The description is either an object with the
 * keys frame, views, frames, anchor and frame_ms, or an array of exactly five values in that key
 * order. Reader walks the text once; each error carries a byte offset that where() turns into a
 * line and column. parse first rejects invalid UTF-8 anywhere in the text, then parses, then
 * range-checks the counts and sizes that are present. Grid::of builds a grid from a sprite,
 * raising view and frame counts of 0 to 1.
 */
#include "codecs/hires_sheet.h"

#include <algorithm>
#include <array>
#include <limits>

#include "codecs/sprites.h"
#include "input_limits.h"
#include "text.h"

#include <fmt/format.h>


namespace bk_core::hires {

namespace {

// A key's index here is its slot in `seen`, its position in the array form, and the case that
// field() dispatches on.
constexpr std::array<std::string_view, 5> kKeys = {"frame", "views", "frames", "anchor", "frame_ms"};

struct Fail {
  std::string text;
  // where() converts this into "at line L column C".
  std::size_t at;  // byte index the message points at
};

// A JSON number as written, with its integer value when it has one.
struct Number {
  std::string_view literal;
  bool integer = true;
  bool negative = false;
  // Set when the digits exceed 64 bits. After that, magnitude stops changing while the remaining
  // digits are still consumed.
  bool overflow = false;
  std::uint64_t magnitude = 0;
};

// Reads exactly the grammar of a sheet description. Nesting never goes
// deeper than an array inside the top value: a value of the wrong shape is
// refused where it starts, without reading into it.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // Only an object or an array may stand at the top; any other value is reported by wrong_type.
  // After the value, nothing but whitespace may follow.
  std::optional<Fail> document(SheetJson& out) {
    ws();
    if (i_ >= s_.size()) return Fail{"EOF while parsing a value", i_};
    if (s_[i_] == '{') {
      if (auto f = object(out)) return f;
    } else if (s_[i_] == '[') {
      if (auto f = array(out)) return f;
    } else {
      return wrong_type("struct SheetJson");
    }
    ws();
    if (i_ < s_.size()) return Fail{"trailing characters", i_};
    return std::nullopt;
  }

  std::string where(std::size_t at) const {
    at = std::min(at, s_.size());
    std::size_t line = 1, start = 0;
    for (std::size_t k = 0; k < at; ++k)
      if (s_[k] == '\n') ++line, start = k + 1;
    return fmt::format(" at line {} column {}", line, at - start + 1);
  }

 private:
  void ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  // Precondition: i_ is at '{'. An empty object is accepted with every field left absent. Keys may
  // come in any order, but each key only once.
  std::optional<Fail> object(SheetJson& out) {
    ++i_;  // '{'
    std::array<bool, kKeys.size()> seen{};
    ws();
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, std::nullopt;
    while (true) {
      if (i_ >= s_.size()) return Fail{"EOF while parsing an object", i_};
      if (s_[i_] != '"') return Fail{"key must be a string", i_};
      std::string key;
      if (auto f = string(key)) return f;
      // string() leaves i_ just past the closing quote, so this is the quote's index, and errors
      // about the key point there.
      std::size_t key_end = i_ - 1;
      auto it = std::find(kKeys.begin(), kKeys.end(), key);
      if (it == kKeys.end())
        return Fail{fmt::format("unknown field `{}`, expected one of `frame`, `views`, `frames`, `anchor`, `frame_ms`",
                                shown(key)),
                    key_end};
      std::size_t k = static_cast<std::size_t>(it - kKeys.begin());
      if (seen[k]) return Fail{fmt::format("duplicate field `{}`", key), key_end};
      seen[k] = true;
      ws();
      if (i_ >= s_.size()) return Fail{"EOF while parsing an object", i_};
      if (s_[i_] != ':') return Fail{"expected `:`", i_};
      ++i_;
      if (auto f = field(k, out)) return f;
      ws();
      if (i_ >= s_.size()) return Fail{"EOF while parsing an object", i_};
      if (s_[i_] == '}') return ++i_, std::nullopt;
      if (s_[i_] != ',') return Fail{"expected `,` or `}`", i_};
      ++i_;
      ws();
      if (i_ < s_.size() && s_[i_] == '}') return Fail{"trailing comma", i_};
    }
  }

  // Precondition: i_ is at '['. An empty array is refused, fewer than five values are refused at
  // ']', and a sixth value is refused before it is read.
  std::optional<Fail> array(SheetJson& out) {
    ++i_;  // '['

    std::size_t count = 0;
    ws();
    if (i_ < s_.size() && s_[i_] == ']')
      return Fail{"invalid length 0, expected struct SheetJson with 5 elements", i_};
    while (true) {
      if (auto f = field(count, out)) return f;
      ++count;
      ws();
      if (i_ >= s_.size()) return Fail{"EOF while parsing a list", i_};
      if (s_[i_] == ']') {
        if (count < kKeys.size())
          return Fail{fmt::format("invalid length {}, expected struct SheetJson with 5 elements", count), i_};
        return ++i_, std::nullopt;
      }
      if (s_[i_] != ',') return Fail{"expected `,` or `]`", i_};
      ++i_;
      ws();
      if (i_ < s_.size() && s_[i_] == ']') return Fail{"trailing comma", i_};
      if (count == kKeys.size()) return Fail{"trailing characters", i_};
    }
  }

  // A field's value; null leaves it absent.
  std::optional<Fail> field(std::size_t k, SheetJson& out) {
    ws();
    if (null_ahead()) {
      i_ += 4;
      return std::nullopt;
    }
    // k is only ever 0..4, because object keys come from kKeys and array() stops at five values,
    // so default means frame_ms.
    switch (k) {
      case 0: return pair_u32(out.frame);
      case 1: return u32(out.views);
      case 2: return u32(out.frames);
      case 3: return pair_i32(out.anchor);
      default: return u32(out.frame_ms);
    }
  }

  bool null_ahead() const { return s_.substr(i_, 4) == "null"; }

  // Any fraction or exponent is refused even when the value is whole, such as 1.0 or 1e2. For i32,
  // "-2147483648" fits because kMaxNeg is 2^31. For u32, kMaxNeg is 0, so "-0" reads as 0 and "-1"
  // is refused.
  template <typename T>
  std::optional<Fail> integer(std::optional<T>& out, std::string_view expected) {
    ws();
    if (i_ >= s_.size() || !(s_[i_] == '-' || (s_[i_] >= '0' && s_[i_] <= '9'))) return wrong_type(expected);
    std::size_t start = i_;
    Number n;
    if (auto f = number(n)) return f;
    if (!n.integer)
      return Fail{fmt::format("invalid type: floating point `{}`, expected {}", shown(n.literal), expected), start};
    constexpr std::uint64_t kMaxPos = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    constexpr std::uint64_t kMaxNeg =
        std::numeric_limits<T>::min() < 0 ? static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1 : 0;
    if (n.overflow || (n.negative ? n.magnitude > kMaxNeg : n.magnitude > kMaxPos))
      return Fail{fmt::format("invalid value: integer `{}`, expected {}", shown(n.literal), expected), start};
    if (n.negative)
      out = static_cast<T>(-static_cast<std::int64_t>(n.magnitude));
    else
      out = static_cast<T>(n.magnitude);
    return std::nullopt;
  }

  std::optional<Fail> u32(std::optional<std::uint32_t>& out) { return integer(out, "u32"); }

  template <typename T>
  std::optional<Fail> pair(std::optional<std::pair<T, T>>& out, std::string_view element) {
    ws();
    if (i_ >= s_.size() || s_[i_] != '[') return wrong_type("a tuple of size 2");
    ++i_;
    std::optional<T> v[2];
    for (std::size_t k = 0; k < 2; ++k) {
      ws();
      if (i_ < s_.size() && s_[i_] == ']') {
        if (k == 0) return Fail{"invalid length 0, expected a tuple of size 2", i_};
        return Fail{"trailing comma", i_};
      }
      if (auto f = integer(v[k], element)) return f;
      ws();
      if (i_ >= s_.size()) return Fail{"EOF while parsing a list", i_};
      if (s_[i_] == ']') {
        if (k == 0) return Fail{"invalid length 1, expected a tuple of size 2", i_};
        break;
      }
      if (s_[i_] != ',') return Fail{"expected `,` or `]`", i_};
      ++i_;
      // A comma after the second value means a third value or a trailing comma; both are refused
      // without reading further.
      if (k == 1) {
        ws();
        if (i_ < s_.size() && s_[i_] == ']') return Fail{"trailing comma", i_};
        return Fail{"trailing characters", i_};
      }
    }
    ++i_;  // ']'
    // The loop leaves only through the break at k == 1, so both values are set here.
    out = std::pair<T, T>(*v[0], *v[1]);
    return std::nullopt;
  }

  std::optional<Fail> pair_u32(std::optional<std::pair<std::uint32_t, std::uint32_t>>& out) {
    return pair(out, "u32");
  }
  std::optional<Fail> pair_i32(std::optional<std::pair<std::int32_t, std::int32_t>>& out) { return pair(out, "i32"); }

  // At a value that is not what the field takes: name what stands there.
  std::optional<Fail> wrong_type(std::string_view expected) {
    if (i_ >= s_.size()) return Fail{"EOF while parsing a value", i_};
    std::size_t start = i_;
    auto type = [&](std::string found) {
      return Fail{fmt::format("invalid type: {}, expected {}", found, expected), start};
    };
    char c = s_[i_];
    if (c == '[') return type("sequence");
    if (c == '{') return type("map");
    if (c == '"') {
      std::string v;
      if (auto f = string(v)) return f;
      return type("string \"" + shown(v) + "\"");
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      Number n;
      if (auto f = number(n)) return f;
      return type(fmt::format("{} `{}`", n.integer ? "integer" : "floating point", shown(n.literal)));
    }
    for (std::string_view word : {"true", "false", "null"}) {
      if (c != word[0]) continue;
      // Compares one letter at a time, so "tru" followed by anything else fails with "expected
      // ident" at the first mismatch.
      for (std::size_t k = 0; k < word.size(); ++k, ++i_) {
        if (i_ >= s_.size()) return Fail{"EOF while parsing a value", i_};
        if (s_[i_] != word[k]) return Fail{"expected ident", i_};
      }
      return type(word == "null" ? std::string("null") : fmt::format("boolean `{}`", word));
    }
    return Fail{"expected value", i_};
  }

  // Callers guarantee i_ < size. A leading 0 stands alone: in "012" only "0" is consumed, and the
  // "12" causes the caller's next check to fail.
  std::optional<Fail> number(Number& n) {
    std::size_t start = i_;
    if (s_[i_] == '-') n.negative = true, ++i_;
    auto digit = [&] { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; };
    if (!digit()) return Fail{i_ >= s_.size() ? "EOF while parsing a value" : "invalid number", i_};
    if (s_[i_] == '0') {
      ++i_;
    } else {
      while (digit()) {
        unsigned d = static_cast<unsigned>(s_[i_] - '0');
        // magnitude * 10 + d stays within UINT64_MAX exactly when magnitude <= (UINT64_MAX - d) /
        // 10, so the check never overflows itself.
        if (n.magnitude > (UINT64_MAX - d) / 10)
          n.overflow = true;
        else
          n.magnitude = n.magnitude * 10 + d;
        ++i_;
      }
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      n.integer = false;
      ++i_;
      if (!digit()) return Fail{i_ >= s_.size() ? "EOF while parsing a value" : "invalid number", i_};
      while (digit()) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      n.integer = false;
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digit()) return Fail{i_ >= s_.size() ? "EOF while parsing a value" : "invalid number", i_};
      while (digit()) ++i_;
    }
    n.literal = s_.substr(start, i_ - start);
    return std::nullopt;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Takes exactly four hex digits of either case, leaving i_ past them.
  std::optional<Fail> hex4(std::uint32_t& v) {
    v = 0;
    for (int k = 0; k < 4; ++k, ++i_) {
      if (i_ >= s_.size()) return Fail{"EOF while parsing a string", i_};
      int h = hex(s_[i_]);
      if (h < 0) return Fail{"invalid escape", i_};
      v = v * 16 + static_cast<std::uint32_t>(h);
    }
    return std::nullopt;
  }

  // Standard UTF-8 encoding of one code point. For example, 0xE9 becomes 0xC3, 0xA9. Lone
  // surrogates never reach here, because string() refuses them.
  static void utf8(std::string& o, std::uint32_t cp) {
    if (cp < 0x80) {
      o.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      o.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      o.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      o.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      o.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      o.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      o.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // At '"': the decoded string; i_ ends after the closing quote.
  std::optional<Fail> string(std::string& o) {
    ++i_;
    while (true) {
      if (i_ >= s_.size()) return Fail{"EOF while parsing a string", i_};
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, std::nullopt;
      if (c < 0x20) return Fail{"control character (\\u0000-\\u001F) found while parsing a string", i_};
      if (c != '\\') {
        o.push_back(static_cast<char>(c));
        ++i_;
        continue;
      }
      ++i_;
      if (i_ >= s_.size()) return Fail{"EOF while parsing a string", i_};
      char e = s_[i_++];
      switch (e) {
        case '"': o.push_back('"'); break;
        case '\\': o.push_back('\\'); break;
        case '/': o.push_back('/'); break;
        case 'b': o.push_back('\b'); break;
        case 'f': o.push_back('\f'); break;
        case 'n': o.push_back('\n'); break;
        case 'r': o.push_back('\r'); break;
        case 't': o.push_back('\t'); break;
        case 'u': {
          std::size_t at = i_;
          std::uint32_t v;
          if (auto f = hex4(v)) return f;
          if (v >= 0xDC00 && v <= 0xDFFF) return Fail{"lone trailing surrogate in hex escape", at};
          if (v >= 0xD800 && v <= 0xDBFF) {
            if (s_.substr(i_, 2) != "\\u") return Fail{"lone leading surrogate in hex escape", i_};
            i_ += 2;
            std::uint32_t lo;
            if (auto f = hex4(lo)) return f;
            if (lo < 0xDC00 || lo > 0xDFFF) return Fail{"lone leading surrogate in hex escape", i_};
            v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
          }
          utf8(o, v);
          break;
        }
        // i_ has already moved past the escape letter, so i_ - 1 points at it.
        default: return Fail{"invalid escape", i_ - 1};
      }
    }
  }

  // A text from the document as it may stand in a message: cut, and control
  // characters escaped, so that a message stays one short harmless line.
  static std::string shown(std::string_view v) {
    return bk_core::text::escaped(bk_core::text::cut(v), {.named = "", .quotes = true, .c1 = false});
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// Both bounds are inclusive.
bool in(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) { return v >= lo && v <= hi; }

}  // namespace

Result<SheetJson> SheetJson::parse(std::string_view text) {
  Reader r(text);
  // The UTF-8 check covers the whole text before any parsing, so a bad byte is reported ahead of
  // any grammar error, even one that comes earlier in the text.
  if (std::size_t bad = bk_core::text::first_invalid_utf8(text); bad < text.size()) return err("invalid unicode code point" + r.where(bad));
  SheetJson out;
  if (auto f = r.document(out)) return err(f->text + r.where(f->at));
  using limits::kMaxDescribedFrames, limits::kMaxDescribedSide, limits::kMaxDescribedViews;
  // Only fields that are present are checked. anchor and frame_ms have no range limits here, and
  // this error carries no position.
  if ((out.views && !in(*out.views, 1, kMaxDescribedViews)) ||
      (out.frames && !in(*out.frames, 1, kMaxDescribedFrames)) ||
      (out.frame && (!in(out.frame->first, 1, kMaxDescribedSide) || !in(out.frame->second, 1, kMaxDescribedSide))))
    return err("a size, view or frame count is 0 or too big");
  return out;
}

}  // namespace bk_core::hires

namespace bk_core::hires {

// A views or frames count of 0 becomes 1. Width, height and anchor are copied unchanged.
Grid Grid::of(const sprites::Sprite& s) {
  return Grid{std::max<std::uint32_t>(s.views, 1), std::max<std::uint32_t>(s.frames_per_view, 1), s.width, s.height,
              s.anchor.x, s.anchor.y};
}

}  // namespace bk_core::hires
