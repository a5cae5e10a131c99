/*
 * Tests write for section layout and key order, in-place replacement by set, the failure cases,
 * and a round trip through Python's tomllib using the testing helpers, with the result compared as
 * JSON text. written turns a failed write into a test failure and returns an empty string.
 */
#include "data/toml_writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/run.h"
#include "testing/toml.h"

namespace {
using bk_core::toml_writer::Value;
using bk_core::toml_writer::write;

// Uses EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
// value. On failure, the comparison that follows fails as well.
std::string written(const Value& root) {
  auto r = write(root);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? *r : std::string();
}

TEST(TomlWriter, LayoutKeepsInsertionOrder) {
  Value root = Value::table();
  root.set("zeta", Value::integer(-3));
  Value sub = Value::table();
  sub.set("b", Value::boolean(true));
  sub.set("a", Value::string("x"));
  Value inner = Value::table();
  inner.set("deep", Value::integer(1));
  sub.set("inner", std::move(inner));
  sub.set("after", Value::array());
  root.set("sub", std::move(sub));
  Value list = Value::array();
  Value one = Value::table();
  one.set("id", Value::string("one"));
  list.push(std::move(one));
  list.push(Value::table());
  root.set("item", std::move(list));
  root.set("alpha", Value::integer(2));  // a plain key after the tables still goes first
  // The empty array "after" stays in [sub] as an inline [] because it is not a table array. The
  // empty second table in item still gets its own [[item]] header.
  EXPECT_EQ(written(root),
            "zeta = -3\n"
            "alpha = 2\n"
            "\n[sub]\n"
            "b = true\n"
            "a = \"x\"\n"
            "after = []\n"
            "\n[sub.inner]\n"
            "deep = 1\n"
            "\n[[item]]\n"
            "id = \"one\"\n"
            "\n[[item]]\n");
}

TEST(TomlWriter, SetReplacesInPlace) {
  Value root = Value::table();
  root.set("a", Value::integer(1));
  root.set("b", Value::integer(2));
  root.set("a", Value::integer(3));
  EXPECT_EQ(written(root), "a = 3\nb = 2\n");
}

TEST(TomlWriter, Failures) {
  // A root that is an integer fails before anything is written.
  EXPECT_FALSE(write(Value::integer(1)).ok());
  Value bad = Value::table();
  bad.set("name", Value::string("\xff"));
  auto r = write(bad);
  ASSERT_FALSE(r.ok());
  // The message carries the lossy copy of the bad text.
  EXPECT_EQ(r.error(), "text is not UTF-8: \xEF\xBF\xBD");
  Value mixed = Value::table();
  Value a = Value::array();
  a.push(Value::integer(1));
  a.push(Value::table());
  mixed.set("a", std::move(a));
  EXPECT_FALSE(write(mixed).ok());
  Value badkey = Value::table();
  // A lone lead byte as a key is not bare, so it goes through quoted and fails the UTF-8 check.
  badkey.set("\xc3", Value::integer(1));
  EXPECT_FALSE(write(badkey).ok());
}

// Python's tomllib reads back every value the writer can write, with the
// keys in insertion order.
TEST(TomlWriter, ReadsBackWithTomllib) {
  Value root = Value::table();
  root.set("plain", Value::string("a \"quoted\" back\\slash\ttab\nline\r\x01\x1f\x7f \xc3\xa9 \xf0\x9f\x8f\x8c"));
  root.set("empty", Value::string(""));
  root.set("big", Value::integer(INT64_MAX));
  root.set("small", Value::integer(INT64_MIN));
  root.set("no", Value::boolean(false));
  Value nested = Value::array();
  Value inner = Value::array();
  inner.push(Value::string("x"));
  nested.push(std::move(inner));
  nested.push(Value::array());
  root.set("nested", std::move(nested));
  // Keys with a space or a dot must come back as single keys, which shows they were quoted.
  root.set("key with space", Value::integer(1));
  root.set("dotted.key", Value::integer(2));
  Value t = Value::table();
  t.set("z", Value::integer(1));
  t.set("a", Value::integer(2));
  Value tt = Value::table();
  tt.set("k", Value::string("v"));
  t.set("sub table", std::move(tt));
  root.set("t", std::move(t));
  root.set("empty_table", Value::table());
  Value arr = Value::array();
  for (int i = 0; i < 2; ++i) {
    Value e = Value::table();
    e.set("i", Value::integer(i));
    Value sub = Value::table();
    sub.set("j", Value::integer(i * 10));
    e.set("sub", std::move(sub));
    arr.push(std::move(e));
  }
  root.set("rows", std::move(arr));

  bktool::testing::TempDir dir;
  std::string path = dir / "doc.toml";
  // Binary mode keeps the written bytes and line feeds exactly as they are.
  std::ofstream(path, std::ios::binary) << written(root);
  auto json = bktool::testing::toml_as_json({path});
  // The JSON key order mirrors insertion order, including z before a inside t and the plain root
  // keys ahead of the tables.
  ASSERT_EQ(json.size(), 1u) << json[0];
  EXPECT_EQ(json[0],
            "{\"plain\":\"a \\\"quoted\\\" back\\\\slash\\ttab\\nline\\r\\u0001\\u001f\x7f \xc3\xa9 \xf0\x9f\x8f\x8c\","
            "\"empty\":\"\",\"big\":9223372036854775807,\"small\":-9223372036854775808,\"no\":false,"
            "\"nested\":[[\"x\"],[]],\"key with space\":1,\"dotted.key\":2,"
            "\"t\":{\"z\":1,\"a\":2,\"sub table\":{\"k\":\"v\"}},\"empty_table\":{},"
            "\"rows\":[{\"i\":0,\"sub\":{\"j\":0}},{\"i\":1,\"sub\":{\"j\":10}}]}");
}

}  // namespace
