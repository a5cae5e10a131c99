/*
 * Checks the pack grammars against exact messages: Version and Requirement texts that pass with
 * the numbers and operators they give, texts that fail with their words, and whole manifests
 * through Manifest::parse, from defaults and other table forms to the key-part scan, each kind of
 * error with its line, and the cutting of long quoted values.
 */
#include "overlay/packs.h"

#include <gtest/gtest.h>

namespace bk_core::packs {
namespace {

// Empty on success, so an accepted text fails against any expected message.
std::string version_error(std::string_view t) {
  auto r = Version::parse(t);
  return r ? "" : r.error();
}

// Pre-release and build suffixes vanish, leading zeros read as their number, surrounding spaces
// (the ideographic one among them) are trimmed, and the largest 64-bit value still fits.
TEST(Version, Accepts) {
  struct Case {
    std::string_view text;
    std::vector<std::uint64_t> parts;
  } cases[] = {
      {"1", {1}},
      {"1.2", {1, 2}},
      {"1.2.3", {1, 2, 3}},
      {"1.2.3.4", {1, 2, 3, 4}},
      {"2.0.0-rc.1+build.5", {2, 0, 0}},
      {"01.002", {1, 2}},
      {"1.0+x-y", {1, 0}},
      {" \u3000 3.4\t", {3, 4}},
      {"18446744073709551615", {UINT64_MAX}},
  };
  for (const auto& c : cases) {
    auto v = Version::parse(c.text);
    ASSERT_TRUE(v) << c.text << ": " << v.error();
    EXPECT_EQ(v->parts, c.parts) << c.text;
  }
}

// Each text breaks one rule: five numbers, an empty piece ("", "1..2", "1.", ".1", or what a "-"
// or "+" leaves), a letter, a space inside, or one past the 64-bit maximum.
TEST(Version, Refuses) {
  for (std::string_view t : {"1.2.3.4.5", "", "1..2", "v1.0", "1.x", "1.0 beta", "1.", ".1", "+1", "-", "1.-2",
                             "18446744073709551616", "1. 2"}) {
    EXPECT_EQ(version_error(t), "bad version \"" + std::string(t) + "\" (expected numbers like 1.2.0)") << t;
  }
  // The message quotes the text as trimmed, not as given.
  EXPECT_EQ(version_error(" 1.0.0.0.0 "), "bad version \"1.0.0.0.0\" (expected numbers like 1.2.0)");
}

// Spaces around operators and after commas are optional, "=" and "==" both give Eq, and a
// constraint's version drops its suffix like any other.
TEST(Requirement, Accepts) {
  struct Case {
    std::string_view text;
    std::string id;
    std::vector<std::pair<Op, std::vector<std::uint64_t>>> constraints;
  } cases[] = {
      {"core", "core", {}},
      {"core >= 1.0", "core", {{Op::Ge, {1, 0}}}},
      {"core>=1.0", "core", {{Op::Ge, {1, 0}}}},
      {"core >=1.0, <2.0", "core", {{Op::Ge, {1, 0}}, {Op::Lt, {2, 0}}}},
      {"core ^1.2, ~1.2.3", "core", {{Op::Caret, {1, 2}}, {Op::Tilde, {1, 2, 3}}}},
      {"core>=1.0,<2", "core", {{Op::Ge, {1, 0}}, {Op::Lt, {2}}}},
      {"a-b = 1, == 2, != 3, > 4, <= 5", "a-b", {{Op::Eq, {1}}, {Op::Eq, {2}}, {Op::Ne, {3}}, {Op::Gt, {4}}, {Op::Le, {5}}}},
      {"x >=1.0-beta", "x", {{Op::Ge, {1, 0}}}},
  };
  for (const auto& c : cases) {
    auto r = Requirement::parse(c.text);
    ASSERT_TRUE(r) << c.text << ": " << r.error();
    EXPECT_EQ(r->id, c.id);
    ASSERT_EQ(r->constraints.size(), c.constraints.size()) << c.text;
    for (std::size_t i = 0; i < c.constraints.size(); ++i) {
      EXPECT_EQ(r->constraints[i].first, c.constraints[i].first) << c.text << " #" << i;
      EXPECT_EQ(r->constraints[i].second.parts, c.constraints[i].second) << c.text << " #" << i;
    }
  }
}

// bad holds the tail of the message for a text with no valid id.
TEST(Requirement, Refuses) {
  const std::string bad = " (expected a pack id, then optional constraints like >= 1.0)";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"core 1.0", "bad requirement \"core 1.0\": \"1.0\" needs an operator (>=, >, <=, <, =, !=, ^ or ~)"},
      {"core >= 1.0,", "bad requirement \"core >= 1.0,\": \"\" needs an operator (>=, >, <=, <, =, !=, ^ or ~)"},
      {"core !=", "requirement \"core !=\": bad version \"\" (expected numbers like 1.2.0)"},
      {"core >= 1.x", "requirement \"core >= 1.x\": bad version \"1.x\" (expected numbers like 1.2.0)"},
      {"Core", "bad requirement \"Core\"" + bad},
      {"-core", "bad requirement \"-core\"" + bad},
      {"", "bad requirement \"\"" + bad},
      {"  ", "bad requirement \"\"" + bad},
      {std::string(65, 'a'), "bad requirement \"" + std::string(65, 'a') + "\"" + bad},
      {"core_x", "bad requirement \"core_x\": \"_x\" needs an operator (>=, >, <=, <, =, !=, ^ or ~)"},
  };
  // Among them: "core_x" ends its id at the underscore, so "_x" is taken as a constraint with no
  // operator; a trailing comma leaves an empty constraint; "  " trims to an empty id.
  for (const auto& c : cases) {
    auto r = Requirement::parse(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error(), c.message);
  }
  // Sixty-four bytes is the longest id; the 65-byte case above is refused.
  EXPECT_TRUE(Requirement::parse(std::string(64, 'a')));
}

// A success returns a text no expected message equals.
std::string manifest_error(std::string_view t) {
  auto r = Manifest::parse(t);
  return r ? "(parsed)" : r.error();
}

constexpr std::string_view kMinimal = "[pack]\nid = \"my-art\"\nname = \"My art\"\nversion = \"0.1.0\"\nkind = \"mod\"\n";

std::string fmt_kind(std::string_view kind) {
  return "[pack]\nid = \"a\"\nname = \"n\"\nversion = \"1\"\nkind = " + std::string(kind) + "\n";
}

// Optional fields absent: each keeps the Manifest's initial value.
TEST(Manifest, MinimalTakesDefaults) {
  auto m = Manifest::parse(kMinimal);
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->id, "my-art");
  EXPECT_EQ(m->name, "My art");
  EXPECT_EQ(m->version, "0.1.0");
  EXPECT_EQ(m->kind, Kind::Mod);
  EXPECT_TRUE(m->authors.empty());
  EXPECT_EQ(m->license, "");
  EXPECT_EQ(m->description, "");
  EXPECT_TRUE(m->requires_.empty());
  EXPECT_TRUE(m->conflicts.empty());
  EXPECT_EQ(m->scale, 1u);
}

TEST(Manifest, FullAndOtherForms) {
  auto m = Manifest::parse(
      "[pack]\nid = \"a1\"\nname = \" N \"\nversion = \" 2.0.0-beta+7 \"\nkind = \"base\"\nauthors = [\"x\", \"y\"]\n"
      "license = \"CC0-1.0\"\ndescription = \"d\"\nrequires = [\"core >= 1.0\"]\nconflicts = [\"other\"]\nscale = 4\n");
  ASSERT_TRUE(m) << m.error();
  // Texts are stored untrimmed, though name and version are checked trimmed.
  EXPECT_EQ(m->name, " N ");
  EXPECT_EQ(m->version, " 2.0.0-beta+7 ");
  EXPECT_EQ(m->kind, Kind::Base);
  EXPECT_EQ(m->authors, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(m->requires_, (std::vector<std::string>{"core >= 1.0"}));
  EXPECT_EQ(m->scale, 4u);

  // An inline table serves as well as a [pack] header.
  auto inl = Manifest::parse("pack = { id = \"b\", name = \"B\", version = \"1\", kind = \"translation\" }\n");
  ASSERT_TRUE(inl) << inl.error();
  EXPECT_EQ(inl->kind, Kind::Translation);

  // The array form fills fields by position: six elements reach license, and scale keeps 1.
  auto arr = Manifest::parse("pack = [\"c\", \"C\", \"1\", \"scenario\", [\"me\"], \"MIT\"]\n");
  ASSERT_TRUE(arr) << arr.error();
  EXPECT_EQ(arr->kind, Kind::Scenario);
  EXPECT_EQ(arr->license, "MIT");
  EXPECT_EQ(arr->scale, 1u);

  // kind may also be a one-entry table over an empty table or array.
  for (std::string_view kind : {"{ mod = {} }", "{ mod = [] }"}) {
    auto t = Manifest::parse(fmt_kind(kind));
    ASSERT_TRUE(t) << kind << ": " << t.error();
    EXPECT_EQ(t->kind, Kind::Mod);
  }
}

// Keys and table names of very many dotted parts are refused before the
// reader sees them (it recurses once per part); texts, comments and values
// with dots are no keys.
TEST(Manifest, KeysOfTooManyParts) {
  // n copies of part joined by sep; dotted(3) gives a.a.a.
  auto dotted = [](std::size_t n, const std::string& part = "a", const std::string& sep = ".") {
    std::string k = part;
    for (std::size_t i = 1; i < n; ++i) k += sep + part;
    return k;
  };
  const std::string refused = "a key or table name of more than 64 dotted parts";
  // Dots inside a string value, which the scan must skip.
  const std::string many_dots(200, '.');
  // Refused: 50,000 parts, which would overflow the reader, and 65 parts bare, in a table-array
  // header, quoted around spaced dots, or inside an inline table. Sixty-four pass the scan and
  // fail later on the unknown field `a`. Strings of every quoting, a comment and a string array
  // hold dotted text that is no key.
  struct Case {
    std::string text;
    std::string message;  // empty: read as any manifest
  } cases[] = {
      {"[" + dotted(50000) + "]\n", "pack.toml: line 1: " + refused},
      {"[[" + dotted(65) + "]]\n", "pack.toml: line 1: " + refused},
      {std::string(kMinimal) + dotted(65) + " = 1\n", "pack.toml: line 6: " + refused},
      {std::string(kMinimal) + dotted(65, "\"q\"", " . ") + " = 1\n", "pack.toml: line 6: " + refused},
      {std::string(kMinimal) + "x = { " + dotted(65, "'l'") + " = 1 }\n", "pack.toml: line 6: " + refused},
      {std::string(kMinimal) + dotted(64) + " = 1\n", "pack.toml: line 6: unknown field `a`, expected one of"},
      {"[" + dotted(64) + "]\n", "pack.toml: line 1: unknown field `a`, expected `pack`"},
      {std::string(kMinimal) + "description = \"" + many_dots + "\"\n", ""},
      {std::string(kMinimal) + "description = \'\'\'" + dotted(100) + "\'\'\'\n", ""},
      {std::string(kMinimal) + "description = \"\"\"a\\\"" + dotted(100) + "\"\"\"\n", ""},
      {std::string(kMinimal) + "# " + dotted(100) + "\n", ""},
      {std::string(kMinimal) + "authors = [\"" + dotted(100, "x") + "\"]\n", ""},
  };
  // Refusals are compared by prefix: the unknown-field messages go on to list the expected names.
  for (const auto& c : cases) {
    auto m = Manifest::parse(c.text);
    if (c.message.empty()) {
      EXPECT_TRUE(m) << m.error() << "\n" << c.text.substr(0, 200);
    } else {
      ASSERT_FALSE(m) << c.text.substr(0, 200);
      EXPECT_EQ(m.error().substr(0, c.message.size()), c.message) << c.text.substr(0, 200);
    }
  }
}

// Each case isolates one rule; a few also fix the order of checks.
TEST(Manifest, Errors) {
  const std::string fields =
      "expected one of `id`, `name`, `version`, `kind`, `authors`, `license`, `description`, `requires`, "
      "`conflicts`, `scale`";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "pack.toml: missing field `pack`"},
      {"# nothing\n", "pack.toml: line 1: missing field `pack`"},
      {"x = 1\n[pack]\n", "pack.toml: line 1: unknown field `x`, expected `pack`"},
      {std::string(kMinimal) + "licence = \"MIT\"\n", "pack.toml: line 6: unknown field `licence`, " + fields},
      {"[pack]\nname = \"n\"\nkind = \"mod\"\n", "pack.toml: line 1: missing field `id`"},
      {"[pack]\nid = \"a\"\nname = \"n\"\nkind = \"mod\"\n", "pack.toml: line 1: missing field `version`"},
      {"[pack]\nid = \"a\"\nname = \"n\"\nversion = \"1\"\nkind = \"mods\"\n",
       "pack.toml: line 5: unknown variant `mods`, expected one of `base`, `mod`, `translation`, `scenario`"},
      {std::string(kMinimal) + "scale = -1\n", "pack.toml: line 6: invalid value: integer `-1`, expected u32"},
      {std::string(kMinimal) + "scale = 4294967296\n",
       "pack.toml: line 6: invalid value: integer `4294967296`, expected u32"},
      {std::string(kMinimal) + "scale = \"2\"\n", "pack.toml: line 6: invalid type: string \"2\", expected u32"},
      {"[pack]\nid = 5\n", "pack.toml: line 2: invalid type: integer `5`, expected a string"},
      {std::string(kMinimal) + "authors = \"me\"\n", "pack.toml: line 6: invalid type: string \"me\", expected a sequence"},
      {std::string(kMinimal) + "authors = [1.5]\n",
       "pack.toml: line 6: invalid type: floating point `1.5`, expected a string"},
      {"pack = [\"a\", \"b\", \"1\"]\n", "pack.toml: line 1: invalid length 3, expected struct Manifest with 10 elements"},
      {"pack = 3\n", "pack.toml: line 1: invalid type: integer `3`, expected struct Manifest"},
      {"[pack]\nid = \"My-Pack\"\nname = \"n\"\nversion = \"1\"\nkind = \"mod\"\n",
       "pack.toml: bad id \"My-Pack\" (lower case letters, digits and dashes)"},
      {"[pack]\nid = \"-a\"\nname = \"n\"\nversion = \"1\"\nkind = \"mod\"\n",
       "pack.toml: bad id \"-a\" (lower case letters, digits and dashes)"},
      {"[pack]\nid = \"" + std::string(65, 'a') + "\"\nname = \"n\"\nversion = \"1\"\nkind = \"mod\"\n",
       "pack.toml: bad id \"" + std::string(65, 'a') + "\" (lower case letters, digits and dashes)"},
      {"[pack]\nid = \"original\"\nname = \"\"\nversion = \"1\"\nkind = \"mod\"\n",
       "pack.toml: the id \"original\" is the built-in base set's"},
      {"[pack]\nid = \"a\"\nname = \"   \"\nversion = \"1\"\nkind = \"mod\"\n", "pack.toml: name is empty"},
      {"[pack]\nid = \"a\"\nname = \"n\"\nversion = \"1.2.3.4.5\"\nkind = \"mod\"\n",
       "pack.toml: bad version \"1.2.3.4.5\" (expected numbers like 1.2.0)"},
      {std::string(kMinimal) + "conflicts = [\"Core\"]\nrequires = [\"x y\"]\n",
       "pack.toml: bad requirement \"x y\": \"y\" needs an operator (>=, >, <=, <, =, !=, ^ or ~)"},
      {std::string(kMinimal) + "conflicts = [\"Core\"]\n",
       "pack.toml: bad requirement \"Core\" (expected a pack id, then optional constraints like >= 1.0)"},
      {std::string(kMinimal) + "scale = 3\n", "pack.toml: scale = 3 (1, 2 or 4)"},
      {std::string(kMinimal) + "scale = 0\n", "pack.toml: scale = 0 (1, 2 or 4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(manifest_error(c.text), c.message) << c.text;
}

// A value quoted from the manifest is cut after 200 characters, so that a
// megabyte-long id or version makes a short line, not a megabyte one.
TEST(Manifest, LongValuesAreQuotedCut) {
  auto repeat = [](std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // x200 is what cutting the million-x value gives: 200 characters and an ellipsis.
  const std::string x(1000000, 'x'), x200 = std::string(200, 'x') + "\u2026";
  // The cut counts characters, not bytes: 300 two-byte letters keep 200.
  const std::string e300 = repeat("\xc3\xa9", 300), e200 = repeat("\xc3\xa9", 200) + "\u2026";
  const std::string head = "[pack]\nid = \"a\"\nname = \"n\"\nversion = \"1\"\nkind = \"mod\"\n";
  auto with_id = [](const std::string& id) {
    return "[pack]\nid = \"" + id + "\"\nname = \"n\"\nversion = \"1\"\nkind = \"mod\"\n";
  };
  // An id of exactly 200 is not cut. When the whole requirement is quoted, its cut counts the text
  // before the piece: "a " leaves 198 x, "a >= " leaves 195. A string of 300 quotes is cut to 200
  // before each is escaped.
  struct Case {
    const char* name;
    std::string text, message;
  } cases[] = {
      {"id", with_id(x), "pack.toml: bad id \"" + x200 + "\" (lower case letters, digits and dashes)"},
      {"id of letters", with_id(e300), "pack.toml: bad id \"" + e200 + "\" (lower case letters, digits and dashes)"},
      {"id of 200", with_id(std::string(200, 'X')),
       "pack.toml: bad id \"" + std::string(200, 'X') + "\" (lower case letters, digits and dashes)"},
      {"version", "[pack]\nid = \"a\"\nname = \"n\"\nversion = \"" + x + "\"\nkind = \"mod\"\n",
       "pack.toml: bad version \"" + x200 + "\" (expected numbers like 1.2.0)"},
      {"requirement", head + "requires = [\"" + x + "\"]\n",
       "pack.toml: bad requirement \"" + x200 + "\" (expected a pack id, then optional constraints like >= 1.0)"},
      {"requirement's piece", head + "requires = [\"a " + x + "\"]\n",
       "pack.toml: bad requirement \"a " + std::string(198, 'x') + "\u2026\": \"" + x200 +
           "\" needs an operator (>=, >, <=, <, =, !=, ^ or ~)"},
      {"requirement's version", head + "conflicts = [\"a >= " + x + "\"]\n",
       "pack.toml: requirement \"a >= " + std::string(195, 'x') + "\u2026\": bad version \"" + x200 +
           "\" (expected numbers like 1.2.0)"},
      {"key in [pack]", head + x + " = 1\n",
       "pack.toml: line 6: unknown field `" + x200 +
           "`, expected one of `id`, `name`, `version`, `kind`, `authors`, `license`, `description`, `requires`, "
           "`conflicts`, `scale`"},
      {"top-level key", x + " = 1\n", "pack.toml: line 1: unknown field `" + x200 + "`, expected `pack`"},
      {"kind", "[pack]\nid = \"a\"\nname = \"n\"\nversion = \"1\"\nkind = \"" + x + "\"\n",
       "pack.toml: line 5: unknown variant `" + x200 + "`, expected one of `base`, `mod`, `translation`, `scenario`"},
      {"kind as a table", "[pack]\nid = \"a\"\nname = \"n\"\nversion = \"1\"\nkind = { " + x + " = {} }\n",
       "pack.toml: line 5: unknown variant `" + x200 + "`, expected one of `base`, `mod`, `translation`, `scenario`"},
      {"found string", head + "scale = \"" + x + "\"\n",
       "pack.toml: line 6: invalid type: string \"" + x200 + "\", expected u32"},
      {"found string of quotes", head + "scale = \"" + repeat("\\\"", 300) + "\"\n",
       "pack.toml: line 6: invalid type: string \"" + repeat("\\\"", 200) + "\u2026\", expected u32"},
  };
  for (const Case& c : cases) EXPECT_EQ(manifest_error(c.text), c.message) << c.name;
}

TEST(Manifest, SyntaxErrorsAreOneLineWithTheirLine) {
  std::string e = manifest_error("[pack]\nid = \"a\"\nname = \n");
  // rfind at 0 tests that the message starts with the prefix.
  EXPECT_EQ(e.rfind("pack.toml: line 3: ", 0), 0u) << e;
  EXPECT_EQ(e.find('\n'), std::string::npos);
  std::string dup = manifest_error("[pack]\nid = \"a\"\nid = \"b\"\n");
  EXPECT_EQ(dup.rfind("pack.toml: line 3: ", 0), 0u) << dup;
}

}  // namespace
}  // namespace bk_core::packs
