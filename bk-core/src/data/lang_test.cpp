/*
 * Tests the table reader: single lines through parse, escape handling, line order with a later key
 * winning in load, lookups through en against the embedded table, and the layout rules the
 * embedded text must keep. Each case table pairs an input with the expected key and text, and a
 * null key means the line must yield no entry.
 */
#include "data/lang.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using namespace bk_core::lang;

using Entries = std::vector<std::pair<std::string_view, std::string>>;

TEST(Lang, EntryLines) {
  struct Case {
    const char* line;
    const char* key;  // nullptr: the line is skipped
    const char* text;
  };
  // The CR cases show that at most two trailing CRs are removed, so the third in STR_K stays in
  // the text. Leading tab and em space are expected to be trimmed, while a space or a no-break
  // space inside the key drops the whole line.
  const Case cases[] = {
      {"STR_A  :Hello ", "STR_A", "Hello "},
      {"  STR_B:", "STR_B", ""},
      {"STR_C :  x", "STR_C", "  x"},
      {"STR_F:a:b", "STR_F", "a:b"},
      {"\tSTR_G\t:t", "STR_G", "t"},
      {"\xe2\x80\x83STR_H:em space before", "STR_H", "em space before"},
      {"STR_I:cr\r", "STR_I", "cr"},
      {"STR_J:two cr\r\r", "STR_J", "two cr"},
      {"STR_K:three cr\r\r\r", "STR_K", "three cr\r"},
      {"STR D:x", nullptr, nullptr},
      {"STR\xc2\xa0" "D:x", nullptr, nullptr},
      {":x", nullptr, nullptr},
      {"  :x", nullptr, nullptr},
      {"no colon", nullptr, nullptr},
      {"# STR_E:comment", nullptr, nullptr},
      {"  #STR_E:comment", nullptr, nullptr},
      {"##language en", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"   ", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Entries e = parse(c.line);
    if (!c.key) {
      EXPECT_TRUE(e.empty()) << c.line;
      continue;
    }
    ASSERT_EQ(e.size(), 1u) << c.line;
    EXPECT_EQ(e[0].first, c.key);
    EXPECT_EQ(e[0].second, c.text);
  }
}

TEST(Lang, Escapes) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Each text is appended to "STR_X:" so that it runs through parse. The case "\\\\n" checks that
  // an escaped backslash is not read again as the start of \n.
  const Case cases[] = {
      {"one\\ntwo", "one\ntwo"},
      {"a\\tb", "a\tb"},
      {"\\{X\\}", "\xEF\xA3\xB0X\xEF\xA3\xB1"},
      {"a\\\\b", "a\\b"},
      {"\\q", "q"},
      {"end\\", "end\\"},
      {"\\\\n", "\\n"},
  };
  for (const Case& c : cases) {
    Entries e = parse(std::string("STR_X:") + c.text);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].second, c.want) << c.text;
  }
}

TEST(Lang, LinesInOrderAndLaterWins) {
  // Mixes a CRLF line, a comment, a blank line and a last line without a line feed. STR_A appears
  // twice, so parse keeps both entries while load keeps only the second text.
  const std::string text = "STR_A:first\r\n# c\n\nSTR_B:b\nSTR_A:second";
  Entries e = parse(text);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].first, "STR_A");
  EXPECT_EQ(e[1].first, "STR_B");
  EXPECT_EQ(e[2].second, "second");
  // Keys are views into the given text.
  EXPECT_GE(e[1].first.data(), text.data());
  EXPECT_LT(e[1].first.data(), text.data() + text.size());
  Table t = load(text);
  EXPECT_EQ(t.code, "en");
  EXPECT_EQ(t.english.at("STR_A"), "second");
  EXPECT_TRUE(t.local.empty());
}

TEST(Lang, EnglishLookup) {
  EXPECT_EQ(en("STR_TERRAIN_GREEN"), "Green");
  EXPECT_EQ(en("STR_NO_SUCH_KEY"), "STR_NO_SUCH_KEY");
  EXPECT_EQ(en("str_terrain_green"), "str_terrain_green");
  EXPECT_EQ(en("STR_PROPERTY_ROCKY_MTNS"), "Rocky Mtns.");
  // A found text is the table's own, the same on every call.
  EXPECT_EQ(en("STR_TERRAIN_GREEN").data(), en("STR_TERRAIN_GREEN").data());
}

TEST(Lang, EmbeddedTableIsWellFormed) {
  std::string_view text = embedded_english();
  // 29 is the length of the two header lines with their line feeds, 14 plus 15.
  EXPECT_EQ(text.substr(0, 29), "##language en\n##name English\n");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::set<std::string_view> keys;
  for (const auto& [key, value] : parse(text)) {
    EXPECT_EQ(key.substr(0, 4), "STR_") << key;
    EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
    EXPECT_FALSE(value.empty()) << key;
  }
  // Each entry line pads its key to 40 characters, so the texts line up.
  std::size_t start = 0;
  // Relies on the final line feed checked above, so that find always finds a line end. Comment and
  // blank lines are skipped, so only entry lines must have the colon at index 40.
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    if (line.empty() || line[0] == '#') continue;
    EXPECT_EQ(line.find(':'), 40u) << line;
  }
}

}  // namespace
