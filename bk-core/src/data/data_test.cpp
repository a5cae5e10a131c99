/*
 * Checks the built-in tables against fixed expected values, the order and keys of the seven TOML
 * documents, how encoding failures are left out or reported, and the slug, toml_offset and
 * toml_error helpers. keys_of and count read the written TOML back by plain string search, not by
 * parsing, so they rely on one key = value pair per line. The last test passes real toml::parse
 * errors through toml_error to check the reported line.
 */
#include "data/data.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "data/data_toml.h"

namespace {
using namespace bk_core;
using namespace bk_core::data;

// Every terrain entry must carry its index as tile, with all optional fields present for 0..22 and
// all absent for 23..27.
TEST(Data, TerrainRows) {
  Tables t = Tables::builtin();
  ASSERT_EQ(t.terrain.size(), 28u);
  for (std::size_t i = 0; i < t.terrain.size(); ++i) {
    const TerrainDef& d = t.terrain[i];
    EXPECT_EQ(d.tile, i);
    bool classic = i <= 22;
    for (bool present : {d.view.has_value(), d.bounce.has_value(), d.roll.has_value(), d.hazard.has_value(),
                         d.walk.has_value(), d.class_id.has_value(), d.group.has_value(), d.flags.has_value()})
      EXPECT_EQ(present, classic) << d.id;
  }
  EXPECT_EQ(t.terrain[0].id, "tee");
  EXPECT_EQ(t.terrain[0].name, "Tee");
  EXPECT_EQ(t.terrain[1].hazard, -1);
  // Clearing cost is looked up by tile: tile 12 gives 5 hundreds, or 500, and tile 16 gives 10
  // hundreds while its row price of 25 hundreds gives 2500.
  EXPECT_EQ(t.terrain[12].clear_cost, 500);
  EXPECT_EQ(t.terrain[12].flags, 256u);
  EXPECT_EQ(t.terrain[16].cost, 2500);
  EXPECT_EQ(t.terrain[16].clear_cost, 1000);
  EXPECT_EQ(t.terrain[18].clear_cost, 5000);
  EXPECT_EQ(t.terrain[19].clear_cost, 10000);
  EXPECT_EQ(t.terrain[20].cost, 0);
  // The home-site and building rows share a name key, so their display names match.
  EXPECT_EQ(t.terrain[21].name, t.terrain[22].name);
  EXPECT_EQ(t.terrain[21].id, "home-site");
  EXPECT_EQ(t.terrain[23].name, "water");
  // Paint-only water takes its clear cost from its own row: 10 hundreds, or 1000.
  EXPECT_EQ(t.terrain[25].cost, 5000);
  EXPECT_EQ(t.terrain[25].clear_cost, 1000);
  EXPECT_EQ(t.terrain[27].id, "sand-bunker");
  EXPECT_EQ(t.terrain[27].cost, 600);
  EXPECT_EQ(t.terrain[27].clear_cost, 0);
}

TEST(Data, ObjectsStaffAndEconomy) {
  Tables t = Tables::builtin();
  std::vector<int> kinds;
  for (const ObjectDef& d : t.buildings) kinds.push_back(d.kind);
  EXPECT_EQ(kinds, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  kinds.clear();
  for (const ObjectDef& d : t.amenities) kinds.push_back(d.kind);
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 16, 17, 18, 19}));
  // Buildings start at kind 5, so index 9 is kind 14, whose 5000 hundreds become 500000.
  EXPECT_EQ(t.buildings[9].id, "airstrip");
  EXPECT_EQ(t.buildings[9].price, 500000);
  EXPECT_EQ(t.buildings[9].footprint, 6);
  EXPECT_EQ(object_def(19).id, "scenic-bridge");
  EXPECT_EQ(object_def(19).price, 10000);
  ASSERT_EQ(t.staff.size(), 4u);
  EXPECT_EQ(t.staff[0].name, "Club Pro");
  EXPECT_EQ(t.staff[0].wage_experienced, 700);
  EXPECT_EQ(t.staff[3].id, "soda-vendor");
  EXPECT_EQ(t.economy.offer_prices.size(), 16u);
  EXPECT_EQ(t.economy.rank_holes, (std::vector<std::int64_t>{6, 10, 18}));
  EXPECT_EQ(t.economy.weather.heat_drag, -6);
  EXPECT_EQ(t.economy.weather.storm_ticks, 240);

  // Money is always whole hundreds.
  std::vector<std::int64_t> money = {t.economy.start_funds, t.economy.sandbox_funds, t.economy.firing_cost,
                                     t.economy.hole_maintenance, t.economy.hardcore_fee_cap};
  money.insert(money.end(), t.economy.offer_prices.begin(), t.economy.offer_prices.end());
  for (const auto& d : t.terrain) money.insert(money.end(), {d.cost, d.clear_cost});
  for (const auto* list : {&t.buildings, &t.amenities})
    for (const auto& d : *list) money.push_back(d.price);
  for (const auto& d : t.staff) money.insert(money.end(), {d.wage, d.wage_experienced});
  for (std::int64_t m : money) EXPECT_EQ(m % 100, 0) << m;
}

TEST(Data, Properties) {
  Tables t = Tables::builtin();
  ASSERT_EQ(t.properties.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(t.properties[i].index, i);
  EXPECT_EQ(t.properties[1].id, "san-diego");
  EXPECT_EQ(t.properties[2].name, "Rocky Mtns.");
  // The id is slugged from the English name, so the trailing dot disappears.
  EXPECT_EQ(t.properties[2].id, "rocky-mtns");
  EXPECT_EQ(t.properties[7].id, "nova-scotia");
  EXPECT_EQ(t.properties[6].coast, Coast::Island);
  EXPECT_EQ(t.properties[10].relief, Relief::Hilly);
  EXPECT_EQ(t.properties[13].theme, Theme::Desert);
  EXPECT_EQ(t.properties[15].map_y, 342);
  // Bytes past the last enumerator clamp to it instead of failing.
  EXPECT_EQ(theme_of(200), Theme::Links);
  EXPECT_EQ(coast_of(9), Coast::Island);
  EXPECT_EQ(relief_of(3), Relief::Hilly);
}

// Every display name comes from the text table; none is left as its key.
TEST(Data, DisplayNamesAreTexts) {
  Tables t = Tables::builtin();
  std::vector<std::string> names;
  for (const auto& d : t.terrain) names.push_back(d.name);
  for (const auto* list : {&t.buildings, &t.amenities})
    for (const auto& d : *list) names.push_back(d.name);
  for (const auto& d : t.staff) names.push_back(d.name);
  for (const auto& d : t.properties) names.insert(names.end(), {d.name, d.course, d.bonus});
  std::set<std::string> courses;
  for (const auto& d : t.properties) courses.insert(d.course);
  // Each of the sixteen properties must have its own course name.
  EXPECT_EQ(courses.size(), 16u);
  for (const std::string& n : names) {
    EXPECT_FALSE(n.empty());
    // rfind at position 0 is a prefix test: no name may still start with STR_.
    EXPECT_NE(n.rfind("STR_", 0), 0u) << n;
  }
}

TEST(Data, Visitors) {
  Tables t = Tables::builtin();
  ASSERT_EQ(t.visitors.size(), 14u);
  for (std::size_t i = 0; i < 14; ++i) {
    const auto& v = t.visitors[i];
    // The first six visitors are touring pros with ten skills and no remarks; the rest are
    // celebrities with no skills and three remarks.
    bool pro = i < 6;
    EXPECT_EQ(v.kind, pro ? visitors::VisitorKind::TouringPro : visitors::VisitorKind::Celebrity);
    EXPECT_EQ(v.skills.size(), pro ? 10u : 0u) << v.id;
    EXPECT_EQ(v.remarks.size(), pro ? 0u : 3u) << v.id;
    EXPECT_EQ(v.weight, 1);
  }
  EXPECT_EQ(t.visitors[0].id, "rena-vasquell");
  // Visitor names and jobs stay as text keys, unlike the terrain, object, staff and property
  // names, which builtin resolves to English.
  EXPECT_EQ(t.visitors[0].name, "STR_VISITOR_NAME_RENA_VASQUELL");
  EXPECT_EQ(t.visitors[0].job, "STR_VISITOR_JOB_TOURING_PRO");
  EXPECT_EQ(t.visitors[13].id, "felix-nightly");
  EXPECT_EQ(t.visitors[13].job, "STR_VISITOR_JOB_ASTRONOMER");
  EXPECT_EQ(t.visitors[13].remarks[2], "STR_VISITOR_REMARK_FELIX_NIGHTLY_2");
  EXPECT_EQ(t.visitors[12].age, 65);
  EXPECT_TRUE(t.visits.pro_quick);
  EXPECT_EQ(t.visits.celebrity_crowd, 6);
}

// Every visitor row and the visit rules, field by field, against the game's
// own table written out by hand: a look byte out of place or a skill row
// shifted by one shows here, not only in the dump.
TEST(Data, VisitorRowsAndVisitRules) {
  struct Row {
    const char* id;
    const char* job;
    bool female;
    int age;
    bool married;
    std::array<int, 8> look;  // body, head, skin, hair, shirt, pants, hat, class
    std::vector<int> skills;
  };
  const Row rows[] = {
      {"rena-vasquell", "TOURING_PRO", true, 29, false, {1, 4, 1, 2, 3, 0, 9, 7}, {3, 2, 4, 4, 3, 2, 2, 3, 2, 1}},
      {"hugo-brandvold", "TOURING_PRO", false, 34, true, {2, 7, 0, 0, 6, 1, 2, 7}, {5, 4, 2, 2, 2, 1, 3, 2, 3, 1}},
      {"sami-varkonyi", "TOURING_PRO", false, 26, false, {0, 12, 2, 0, 4, 8, 0, 7}, {2, 2, 4, 3, 5, 3, 1, 2, 3, 2}},
      {"lottie-pembrook", "TOURING_PRO", true, 31, true, {3, 9, 0, 4, 7, 2, 9, 7}, {2, 3, 3, 5, 3, 1, 3, 4, 2, 1}},
      {"matteo-kringel", "TOURING_PRO", false, 41, true, {1, 3, 1, 0, 1, 5, 4, 7}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {"ines-marlowe", "TOURING_PRO", true, 38, false, {0, 15, 3, 1, 5, 3, 9, 7}, {2, 2, 3, 4, 4, 2, 2, 2, 5, 2}},
      {"brock-stellan", "FILM_STAR", false, 45, false, {3, 17, 1, 0, 0, 0, 0, 3}, {}},
      {"marisol-vane", "POP_STAR", true, 24, false, {2, 1, 2, 3, 8, 6, 9, 6}, {}},
      {"arlo-pennington", "TV_CHEF", false, 50, true, {1, 10, 0, 0, 9, 7, 0, 6}, {}},
      {"gus-mallory", "FOOTBALLER", false, 52, true, {3, 6, 1, 0, 2, 4, 0, 5}, {}},
      {"della-starling", "SOAP_STAR", true, 47, false, {1, 8, 0, 3, 6, 9, 9, 6}, {}},
      {"ziggy-marchetti", "RACING_DRIVER", false, 30, false, {0, 13, 1, 0, 3, 9, 3, 1}, {}},
      {"prudence-oakes", "NOVELIST", true, 65, true, {3, 11, 1, 4, 4, 2, 9, 6}, {}},
      {"felix-nightly", "ASTRONOMER", false, 58, true, {2, 14, 0, 0, 5, 6, 0, 4}, {}},
  };
  const Tables t = Tables::builtin();
  ASSERT_EQ(t.visitors.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const auto& v = t.visitors[i];
    std::string word = r.id;
    // Builds the key suffix from the id by turning dashes into underscores and letters into upper
    // case, so a-b gives A_B.
    for (char& c : word) c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(v.id, r.id);
    EXPECT_EQ(v.name, "STR_VISITOR_NAME_" + word) << r.id;
    EXPECT_EQ(v.job, std::string("STR_VISITOR_JOB_") + r.job) << r.id;
    EXPECT_EQ(v.female, r.female) << r.id;
    EXPECT_EQ(v.age, r.age) << r.id;
    EXPECT_EQ(v.married, r.married) << r.id;
    const std::array<int, 8> look = {v.body, v.head, v.skin, v.hair, v.shirt, v.pants, v.hat, v.class_bits};
    EXPECT_EQ(look, r.look) << r.id;
    // Skills are copied into an int vector so they compare against the expected row whatever their
    // element type.
    EXPECT_EQ(std::vector<int>(v.skills.begin(), v.skills.end()), r.skills) << r.id;
    std::vector<std::string> remarks;
    // Rows with no skills are the celebrities, which must have exactly three remarks numbered
    // 0..2; pros must have none.
    if (r.skills.empty())
      for (int k = 0; k < 3; ++k) remarks.push_back("STR_VISITOR_REMARK_" + word + "_" + std::to_string(k));
    EXPECT_EQ(v.remarks, remarks) << r.id;
  }
  // Values follow VisitsDef's member order, as aggregate initialisation requires.
  const visitors::VisitsDef want{10, 9, 400, 2048, 200, true, 5, 6, 250, 4096, 150, 6};
  EXPECT_EQ(t.visits, want);
}

TEST(Data, Slug) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Covers runs of separators, a string that is only a non-ASCII character, trailing punctuation,
  // non-ASCII in the middle, and a four-byte character between letters, which must give a single
  // dash.
  const Case cases[] = {
      {"  A--b  ", "a-b"}, {"\xc3\xa9", ""},      {"Tee 1", "tee-1"},        {"Rocky Mtns.", "rocky-mtns"},
      {"...", ""},         {"", ""},              {"caf\xc3\xa9 bar", "caf-bar"}, {"a\xf0\x9f\x8f\x8c" "b", "a-b"},
      {"STR_PROPERTY_MONTEREY", "str-property-monterey"},
  };
  for (const Case& c : cases) EXPECT_EQ(slug(c.text), c.want) << c.text;
}

std::vector<std::string> keys_of(const std::string& doc, const std::string& header, int nth) {
  // The keys of the nth section with the given header line.
  std::vector<std::string> keys;
  std::size_t at = 0;
  // Passes the header nth + 1 times, so nth = 0 is the first section; if the header is not found,
  // no keys are returned.
  for (int i = 0; i <= nth; ++i) {
    at = doc.find(header + "\n", at);
    if (at == std::string::npos) return keys;
    at += header.size() + 1;
  }
  // Stops at a blank line or the next section header. Each key is the text before " = ", which
  // assumes one assignment per line.
  while (at < doc.size() && doc[at] != '\n' && doc[at] != '[') {
    std::size_t nl = doc.find('\n', at);
    keys.push_back(doc.substr(at, doc.find(" = ", at) - at));
    at = nl + 1;
  }
  return keys;
}

std::size_t count(const std::string& doc, const std::string& what) {
  std::size_t n = 0;
  // Searches again from one past each hit, so overlapping matches are counted too.
  for (std::size_t at = doc.find(what); at != std::string::npos; at = doc.find(what, at + 1)) ++n;
  return n;
}

TEST(Data, TomlDocuments) {
  auto docs = Tables::builtin().to_toml();
  ASSERT_EQ(docs.size(), 7u);
  const char* stems[] = {"terrain", "buildings", "amenities", "staff", "properties", "economy", "visitors"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(docs[i].first, stems[i]);
  const std::string& terrain = docs[0].second;
  // One [[terrain]] section per entry, paint-only entries included.
  EXPECT_EQ(count(terrain, "[[terrain]]\n"), 28u);
  EXPECT_EQ(keys_of(terrain, "[[terrain]]", 0),
            (std::vector<std::string>{"id", "tile", "name", "cost", "clear_cost", "view", "bounce", "roll", "hazard",
                                      "walk", "class", "group", "flags"}));
  // The last entry is paint-only, so its empty optionals add no keys.
  EXPECT_EQ(keys_of(terrain, "[[terrain]]", 27),
            (std::vector<std::string>{"id", "tile", "name", "cost", "clear_cost"}));
  EXPECT_EQ(count(docs[1].second, "[[building]]\n"), 11u);
  EXPECT_EQ(count(docs[2].second, "[[amenity]]\n"), 9u);
  EXPECT_EQ(keys_of(docs[3].second, "[[staff]]", 0),
            (std::vector<std::string>{"id", "kind", "name", "wage", "wage_experienced"}));
  // Kinds are written as words; the first property row's bytes 0, 1, 1 appear as these three
  // lines.
  EXPECT_NE(docs[4].second.find("theme = \"parkland\"\ncoast = \"coast\"\nrelief = \"rolling\"\n"), std::string::npos);
  const std::string& economy = docs[5].second;
  EXPECT_EQ(economy.rfind("[economy]\nstart_funds = 100000\n", 0), 0u);
  // The nested weather table is written after all of the economy's own keys.
  EXPECT_LT(economy.find("hardcore_mood_penalty"), economy.find("[economy.weather]"));
  const std::string& visitors = docs[6].second;
  EXPECT_EQ(visitors.rfind("[visits]\n", 0), 0u);
  EXPECT_EQ(count(visitors, "[[visitor]]\n"), 14u);
  EXPECT_NE(visitors.find("kind = \"touring-pro\""), std::string::npos);
  // Celebrities still write their empty skills list, and pros their empty remarks.
  EXPECT_NE(visitors.find("skills = []"), std::string::npos);
  EXPECT_NE(visitors.find("remarks = []"), std::string::npos);
  auto checked = Tables::builtin().to_toml_checked();
  ASSERT_TRUE(checked.ok());
  // With nothing failing, the checked form must equal the total form exactly.
  EXPECT_EQ(*checked, docs);
}

// A record that cannot be encoded is left out of the total form and named
// by the checked form.
TEST(Data, TomlEncodingFailures) {
  Tables t = Tables::builtin();
  // One invalid UTF-8 byte in a staff name drops that record from the total form, leaving three
  // staff sections.
  t.staff[1].name = "\xff";
  t.economy.weather.storm_ticks = 7;
  auto docs = t.to_toml();
  EXPECT_EQ(count(docs[3].second, "[[staff]]\n"), 3u);
  EXPECT_EQ(docs[3].second.find("ranger"), std::string::npos);
  // Only the first failure in dump order is reported, naming the array key, the record id and the
  // field.
  auto checked = t.to_toml_checked();
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error(), "staff ranger: name is not UTF-8");

  Tables v = Tables::builtin();
  // A lead byte with no continuation in one remark fails the whole visitor; the message names the
  // remarks key, not the element.
  v.visitors[0].remarks.push_back("\xc3");
  EXPECT_EQ(count(v.to_toml()[6].second, "[[visitor]]\n"), 13u);
  EXPECT_EQ(v.to_toml_checked().error(), "visitor rena-vasquell: remarks is not UTF-8");
}

TEST(Data, TomlErrorText) {
  using Span = std::pair<std::size_t, std::size_t>;
  struct Case {
    std::string source;
    std::string message;
    std::optional<Span> span;
    std::string want;
  };
  // A start on a line feed belongs to the line it ends, a start past the end is clamped, and an
  // empty source or absent span gives the bare message. Only line feeds become spaces, so carriage
  // returns stay.
  const Case cases[] = {
      {"a = 1\n", "bad", Span{0, 1}, "line 1: bad"},
      {"a\nb\nc\n", "bad", Span{4, 5}, "line 3: bad"},
      {"a\nb\nc\n", "bad", Span{3, 4}, "line 2: bad"},
      {"a\nb\n", "past the end", Span{99, 100}, "line 3: past the end"},
      {"", "bad", Span{0, 0}, "bad"},
      {"a = 1\n", "no place", std::nullopt, "no place"},
      {"x", "  bad\nvalue  ", Span{0, 1}, "line 1: bad value"},
      {"x", "keeps\r\nreturns", std::nullopt, "keeps\r returns"},
  };
  for (const Case& c : cases) EXPECT_EQ(toml_error(c.source, TomlError{c.message, c.span}), c.want) << c.message;
}

TEST(Data, TomlOffsets) {
  const std::string s = "ab\n\xc3\xa9x = \n\n";
  EXPECT_EQ(toml_offset(s, 1, 1), 0u);
  EXPECT_EQ(toml_offset(s, 2, 1), 3u);
  EXPECT_EQ(toml_offset(s, 2, 2), 5u);  // after the two-byte character
  EXPECT_EQ(toml_offset(s, 2, 99), 9u);  // held at the line's end
  EXPECT_EQ(toml_offset(s, 9, 1), s.size());
}

// The reader's real errors come out with the line where the problem lies.
TEST(Data, TomlErrorFromReader) {
  const std::string sources[] = {"a = 1\nb = \n", "# \xc3\xa9\xc3\xa9\n\nname = \"x\nid = 2\n", "[t]\n[t]\n"};
  const int lines[] = {2, 3, 2};
  for (int i = 0; i < 3; ++i) {
    // parse throws on error here, so returning normally means the test fails.
    try {
      (void)toml::parse(sources[i]);
      ADD_FAILURE() << "parsed: " << sources[i];
    } catch (const toml::parse_error& e) {
      std::string text = toml_error(sources[i], e);
      EXPECT_EQ(text.rfind("line " + std::to_string(lines[i]) + ": ", 0), 0u) << text;
      // toml_error must flatten the reader's message to a single line.
      EXPECT_EQ(text.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
