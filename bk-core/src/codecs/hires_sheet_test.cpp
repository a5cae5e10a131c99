/*
 * Tests for SheetJson::parse: both accepted shapes of a sheet description, null and missing values
 * as absent, the range checks on sizes and counts, and the exact wording of every reader error,
 * including where its line and column point. Each test feeds literal text to the parser and
 * compares either the parsed fields or the error string; error_of folds both outcomes into one
 * string so a single comparison covers success and failure. The long-value test also checks that
 * quoted keys and numbers are shortened in messages while columns still count every character.
 */
#include "codecs/hires_sheet.h"

#include <gtest/gtest.h>

namespace bk_core::hires {
namespace {

// Gives "(parsed)" on success, so a test can assert acceptance with the same string comparison it
// uses for errors.
std::string error_of(std::string_view t) {
  auto r = SheetJson::parse(t);
  return r ? "(parsed)" : r.error();
}

TEST(SheetJson, ReadsBothForms) {
  // The array form carries the five values in field order, and surrounding whitespace, including a
  // carriage return and tab, is skipped.
  for (std::string_view t : {R"({"frame": [128, 192], "views": 8, "frames": 12, "anchor": [64, 180], "frame_ms": 83})",
                             "\n [[128,192],8,12,[64,180],83] \r\n\t"}) {
    auto s = SheetJson::parse(t);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->frame, std::make_pair(128u, 192u));
    EXPECT_EQ(s->views, 8u);
    EXPECT_EQ(s->frames, 12u);
    EXPECT_EQ(s->anchor, std::make_pair(64, 180));
    EXPECT_EQ(s->frame_ms, 83u);
  }
}

TEST(SheetJson, NullAndMissingAreAbsent) {
  // An empty object, an array of five nulls and explicit nulls for some keys all leave every field
  // empty.
  for (std::string_view t : {"{}", "[null, null, null, null, null]", R"({"views": null, "anchor": null})"}) {
    auto s = SheetJson::parse(t);
    ASSERT_TRUE(s) << t << ": " << s.error();
    EXPECT_FALSE(s->frame || s->views || s->frames || s->anchor || s->frame_ms) << t;
  }
}

TEST(SheetJson, Ranges) {
  const std::string range = "a size, view or frame count is 0 or too big";
  EXPECT_EQ(error_of(R"({"views": 0})"), range);
  EXPECT_EQ(error_of(R"({"frames": 257})"), range);
  EXPECT_EQ(error_of(R"({"frame": [0, 10]})"), range);
  EXPECT_EQ(error_of(R"({"frame": [10, 2049]})"), range);
  EXPECT_EQ(error_of(R"({"views": 256, "frames": 1, "frame": [2048, 1]})"), "(parsed)");
  // Anchor and frame_ms are not range-checked: a negative anchor and a zero frame time pass.
  auto s = SheetJson::parse(R"({"anchor": [-5, 300], "frame_ms": 0})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->anchor, std::make_pair(-5, 300));
  EXPECT_EQ(s->frame_ms, 0u);
  // The full i32 range for the anchor and the full u32 range for frame_ms are taken as they are.
  auto big = SheetJson::parse(R"({"anchor": [-2147483648, 2147483647], "frame_ms": 4294967295})");
  ASSERT_TRUE(big) << big.error();
  EXPECT_EQ(big->anchor, std::make_pair(INT32_MIN, INT32_MAX));
}

TEST(SheetJson, ReaderMessagesEndWithLineAndColumn) {
  struct Case {
    std::string_view text;
    std::string message;
  } cases[] = {
      {R"({"scale": 2})",
       "unknown field `scale`, expected one of `frame`, `views`, `frames`, `anchor`, `frame_ms` at line 1 column 8"},
      {"{\"views\": 1,\n \"views\": 2}", "duplicate field `views` at line 2 column 8"},
      {"[[64, 64], 8, 12]", "invalid length 3, expected struct SheetJson with 5 elements at line 1 column 17"},
      {"[]", "invalid length 0, expected struct SheetJson with 5 elements at line 1 column 2"},
      {"5", "invalid type: integer `5`, expected struct SheetJson at line 1 column 1"},
      {"\"x\"", "invalid type: string \"x\", expected struct SheetJson at line 1 column 1"},
      {"[null, null, null, null, null, null]", "trailing characters at line 1 column 32"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"{}{}", "trailing characters at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 1"},
      {"{\"views\": -1}", "invalid value: integer `-1`, expected u32 at line 1 column 11"},
      {"{\"views\": 1.5}", "invalid type: floating point `1.5`, expected u32 at line 1 column 11"},
      {"{\"views\": 99999999999999999999}", "invalid value: integer `99999999999999999999`, expected u32 at line 1 column 11"},
      {"{\"views\": \"8\"}", "invalid type: string \"8\", expected u32 at line 1 column 11"},
      {"{\"views\": true}", "invalid type: boolean `true`, expected u32 at line 1 column 11"},
      {"{\"frame\": 5}", "invalid type: integer `5`, expected a tuple of size 2 at line 1 column 11"},
      {"{\"frame\": [5]}", "invalid length 1, expected a tuple of size 2 at line 1 column 13"},
      {"{\"frame\": [5, 6, 7]}", "trailing characters at line 1 column 18"},
      {"{\"anchor\": [1, 2147483648]}", "invalid value: integer `2147483648`, expected i32 at line 1 column 16"},
      {"{\"views\": 1,}", "trailing comma at line 1 column 13"},
      {"{\"views\" 1}", "expected `:` at line 1 column 10"},
      {"{views: 1}", "key must be a string at line 1 column 2"},
      {"{\"views\": 1", "EOF while parsing an object at line 1 column 12"},
      {"[null, 2", "EOF while parsing a list at line 1 column 9"},
      {"{\"vi\x01\": 1}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 5"},
      {"{\"views\": 01}", "expected `,` or `}` at line 1 column 12"},
      {"{\"views\": tru}", "expected ident at line 1 column 14"},
      {"{\"views\": @}", "expected value at line 1 column 11"},
      {"{\"\\q\": 1}", "invalid escape at line 1 column 4"},
      {"\xff", "invalid unicode code point at line 1 column 1"},
  };
  // Each case's text is streamed on failure so the input that gave a wrong message is shown.
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text;
}

// Keys and numbers quoted from a description are cut after 200 characters:
// a 50 MB key makes a short line.
TEST(SheetJson, LongValuesAreQuotedCut) {
  // The column still counts the whole key: 1 for the brace, 1 for the opening quote, 50,000,000
  // key characters and 1 for the closing quote give 50000003.
  const std::string k(50000000, 'k'), k200 = std::string(200, 'k') + "\u2026";
  const std::string n(300, '9'), n200 = std::string(200, '9') + "\u2026";
  struct Case {
    std::string text, message;
  } cases[] = {
      {"{\"" + k + "\": 1}", "unknown field `" + k200 +
                                 "`, expected one of `frame`, `views`, `frames`, `anchor`, `frame_ms` at line 1 "
                                 "column 50000003"},
      {"{\"views\": " + n + "}", "invalid value: integer `" + n200 + "`, expected u32 at line 1 column 11"},
      {"{\"views\": 1." + n + "}", "invalid type: floating point `1." + n.substr(0, 198) + "\u2026`, expected u32 at line 1 column 11"},
      {"{\"frame\": " + n + "}", "invalid type: integer `" + n200 + "`, expected a tuple of size 2 at line 1 column 11"},
      {"{\"views\": \"" + n + "\"}", "invalid type: string \"" + n200 + "\", expected u32 at line 1 column 11"},
  };
  // Only the first 20 characters of a failing input are shown, so a failure does not print the 50
  // MB key.
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text.substr(0, 20);
}

TEST(SheetJson, EscapedKeysCompareDecoded) {
  // The escape decodes to "e", so the key matches views and sets it to 3.
  auto s = SheetJson::parse(R"({"vi\u0065ws": 3})");
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->views, 3u);
  EXPECT_EQ(error_of("{\"a\\nb\": 1}"),
            "unknown field `a\\u{a}b`, expected one of `frame`, `views`, `frames`, `anchor`, `frame_ms` at line 1 column 7");
}

}  // namespace
}  // namespace bk_core::hires
