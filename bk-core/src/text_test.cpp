#include "text.h"

#include <gtest/gtest.h>

namespace {
using namespace bk_core::text;

TEST(Text, Utf8Validation) {
  EXPECT_TRUE(is_utf8(""));
  EXPECT_TRUE(is_utf8("plain"));
  EXPECT_TRUE(is_utf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
  for (const char* bad : {"\xff", "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\x80"})
    EXPECT_FALSE(is_utf8(bad)) << bad;
  EXPECT_EQ(first_invalid_utf8("ab\xc3\xa9z\xe2\x82"), 5u);
  EXPECT_EQ(first_invalid_utf8("ab"), 2u);
}

TEST(Text, LossyReplacesMaximalSubparts) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(utf8_lossy("a\xffz"), "a" + fffd + "z");
  // A truncated three-byte sequence is one subpart, one replacement.
  EXPECT_EQ(utf8_lossy("a\xe2\x82z"), "a" + fffd + "z");
  // Each byte of an impossible lead is its own subpart.
  EXPECT_EQ(utf8_lossy("\xc0\xaf"), fffd + fffd);
  EXPECT_EQ(utf8_lossy("\xed\xa0\x80"), fffd + fffd + fffd);
  EXPECT_EQ(utf8_lossy("\xe2\x82"), fffd);
}

TEST(Text, FullUnicodeLowerCase) {
  EXPECT_EQ(to_lower("GFX/Tiles A.PCX"), "gfx/tiles a.pcx");
  EXPECT_EQ(to_lower("\xc3\x89T\xc3\x89"), "\xc3\xa9t\xc3\xa9");              // ÉTÉ
  EXPECT_EQ(to_lower("\xce\x9f\xce\x94\xce\x9f\xce\xa3"), "\xce\xbf\xce\xb4\xce\xbf\xcf\x82");  // final sigma
  EXPECT_EQ(to_lower("\xc4\xb0"), "i\xcc\x87");  // dotted capital I
  EXPECT_EQ(to_lower("A\xff"), "a\xEF\xBF\xBD");
}

TEST(Text, TrimUnicodeSpace) {
  EXPECT_EQ(trim("  a b \n"), "a b");
  EXPECT_EQ(trim("\u3000\u00a0x\u2029"), "x");
  EXPECT_EQ(trim(" \t\r\n"), "");
  EXPECT_EQ(trim("\xc3\xa9"), "\xc3\xa9");
}

// What could drive a terminal or forge a line is escaped; the rest of the
// text, other scripts and symbols included, stays as it is.
TEST(Text, PrintableForms) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"plain/Äpfel ~ü.png", "plain/Äpfel ~ü.png"},
      {"a\nFAIL forged: x", "a\\nFAIL forged: x"},
      {"cr\rtab\t", "cr\\rtab\\t"},
      {"\x1b[31mred\x1b]0;title\x07", "\\u{1b}[31mred\\u{1b}]0;title\\u{7}"},
      {std::string("nul\0x", 5), "nul\\u{0}x"},
      {"del\x7f", "del\\u{7f}"},
      {"c1\xc2\x80\xc2\x9b\xc2\x9f ok\xc2\xa0", "c1\\u{80}\\u{9b}\\u{9f} ok\xc2\xa0"},
      {"bidi\u202a\u202b\u202c\u202d\u202e", "bidi\\u{202a}\\u{202b}\\u{202c}\\u{202d}\\u{202e}"},
      {"iso\u2066\u2067\u2068\u2069", "iso\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
      {"marks\u200e\u200f\u2029", "marks\u200e\u200f\u2029"},  // no embedding of their own
      {"\xff.png", "\uFFFD.png"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable(c.in), c.want) << c.in;
    EXPECT_EQ(printable(printable(c.in)), c.want) << c.in;  // stable
  }
}

TEST(Text, EchoesAreCut) {
  EXPECT_EQ(echo("short"), "short");
  EXPECT_EQ(echo(std::string(200, 'x')), std::string(200, 'x'));
  EXPECT_EQ(echo(std::string(201, 'x')), std::string(200, 'x') + "\u2026");
  // Characters are counted, not bytes, and escapes count as one.
  std::string u;
  for (int i = 0; i < 300; ++i) u += "\xc3\xa9";
  EXPECT_EQ(echo(u, 3), "\xc3\xa9\xc3\xa9\xc3\xa9\u2026");
  EXPECT_EQ(echo("\x1b\x1b\x1bxyz", 2), "\\u{1b}\\u{1b}\u2026");
  EXPECT_EQ(echo(std::string(100000, '\n')).size(), 200u * 2 + 3);
}

// The cut keeps the bytes as they are; each format escapes them its own way.
TEST(Text, CutKeepsBytes) {
  EXPECT_EQ(cut(std::string(200, 'x')), std::string(200, 'x'));
  EXPECT_EQ(cut(std::string(201, 'x')), std::string(200, 'x') + "\u2026");
  EXPECT_EQ(cut("\x1b\n\x1b\n", 3), "\x1b\n\x1b\u2026");
  // An invalid sequence counts as the one character that shows for it, and
  // one cut off before its end never swallows the "…".
  EXPECT_EQ(cut("\xff\xfe\xfd", 2), "\xff\xfe\u2026");
  EXPECT_EQ(cut("a\xe2\x80" "bc", 2), "a\xe2\x80\u2026");
  EXPECT_EQ(printable(cut("a\xe2\x80" "bc", 2)), "a\uFFFD\u2026");
  EXPECT_EQ(cut("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9\u2026");
  EXPECT_EQ(cut("", 0), "");
}

TEST(Numbers, UnsignedDecimalRule) {
  EXPECT_EQ(parse_unsigned("0"), 0u);
  EXPECT_EQ(parse_unsigned("+12"), 12u);
  EXPECT_EQ(parse_unsigned("007"), 7u);
  EXPECT_EQ(parse_unsigned("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "+", "-", "-1", "1a", " 1", "1 ", "18446744073709551616", "++1", "0x10", "１"})
    EXPECT_FALSE(parse_unsigned(bad).has_value()) << bad;
  EXPECT_EQ(parse_unsigned("4294967295", UINT32_MAX), 4294967295u);
  EXPECT_FALSE(parse_unsigned("4294967296", UINT32_MAX).has_value());
}

TEST(Text, TrimWithAFormatsOwnSpace) {
  auto tab_or_space = [](char32_t c) -> bool { return c == ' ' || c == '\t'; };
  EXPECT_EQ(trim_if(" \t a b\t ", tab_or_space), "a b");
  EXPECT_EQ(trim_if("\na\r", tab_or_space), "\na\r");
  EXPECT_EQ(trim_if(" \t ", tab_or_space), "");
  // Bytes that are not UTF-8 are never space, and a trailing space after one
  // still goes.
  EXPECT_EQ(trim_if(" \xff \xc3 ", tab_or_space), "\xff \xc3");
  EXPECT_EQ(trim_if(" \xe3\x80\x80", tab_or_space), "\xe3\x80\x80");
}

TEST(Text, EscapedShapes) {
  const Escapes all{.named = "", .quotes = true, .c1 = false};
  const Escapes quoted{.named = std::string_view("\n\r\t\0", 4), .quotes = true, .c1 = false};
  struct Case {
    std::string_view in;
    std::string plain, all, quoted;
  };
  const Case cases[] = {
      {"plain \xc3\xa9", "plain \xc3\xa9", "plain \xc3\xa9", "plain \xc3\xa9"},
      {"a\nb\rc\td", "a\\nb\\rc\\td", "a\\u{a}b\\u{d}c\\u{9}d", "a\\nb\\rc\\td"},
      {std::string_view("n\0ul", 4), "n\\u{0}ul", "n\\u{0}ul", "n\\0ul"},
      {"\x1b[2J\x7f", "\\u{1b}[2J\\u{7f}", "\\u{1b}[2J\\u{7f}", "\\u{1b}[2J\\u{7f}"},
      {"say \"hi\" \\", "say \"hi\" \\", "say \\\"hi\\\" \\\\", "say \\\"hi\\\" \\\\"},
      {"c1\xc2\x9b \xc2\xa0", "c1\\u{9b} \xc2\xa0", "c1\xc2\x9b \xc2\xa0", "c1\xc2\x9b \xc2\xa0"},
      {"cut\xc2", "cut\xc2", "cut\xc2", "cut\xc2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escaped(c.in), c.plain) << c.in;
    EXPECT_EQ(escaped(c.in, all), c.all) << c.in;
    EXPECT_EQ(escaped(c.in, quoted), c.quoted) << c.in;
  }
}

}  // namespace
