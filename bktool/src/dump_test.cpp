// dump-data end to end: the files it writes, read back with Python's tomllib
// and compared with the built-in tables themselves.
#include <gtest/gtest.h>

#include <fstream>

#include "data/data.h"
#include "testing/run.h"
#include "testing/toml.h"

namespace {
using namespace bk_core::data;
using bktool::testing::run_bktool;
using bktool::testing::slurp;
using bktool::testing::TempDir;

// Runs dump-data as a separate process through run_bktool and checks its exit status, its output
// lines, the layout of every file and the data in it. Each dumped file is turned into JSON by
// toml_as_json and compared as text with JSON built here from Tables::builtin() by the Json writer
// and expected_json. Because the comparison is textual, expected_json must give each table's keys
// in the same order and the same compact form as that JSON. The other tests check that two runs
// give identical bytes even over a stale larger file, and how a failed write midway leaves the
// folder.
const char* kStems[] = {"terrain", "buildings", "amenities", "staff", "properties", "economy", "visitors"};

// Compact JSON as Python's json.dumps writes it (the tables hold plain ASCII
// texts only, so no escaping is needed).
class Json {
 public:
  // A key takes a comma unless it is the first item after an opener, and it leaves fresh_ set so
  // that its value gets no comma after the colon.
  Json& key(const std::string& k) {
    comma();
    s_ += "\"" + k + "\":";
    fresh_ = true;
    return *this;
  }
  // Wraps the text in quotes with no escaping, which holds only as long as the texts contain no
  // quotes or backslashes.
  Json& str(const std::string& v) { return raw("\"" + v + "\""); }
  Json& num(std::int64_t v) { return raw(std::to_string(v)); }
  Json& flag(bool v) { return raw(v ? "true" : "false"); }
  template <typename T>
  Json& nums(const std::vector<T>& v) {
    open('[');
    for (T x : v) num(static_cast<std::int64_t>(x));
    return close(']');
  }
  Json& strs(const std::vector<std::string>& v) {
    open('[');
    for (const auto& x : v) str(x);
    return close(']');
  }
  // An opener after a value is preceded by a comma, as in an array of objects: "[{...},{...}]".
  Json& open(char c) {
    comma();
    s_ += c;
    fresh_ = true;
    return *this;
  }
  // Clearing fresh_ makes the next key or value after a closer take a comma; for example open('{')
  // key("a") num(1) close('}') key("b") gives {"a":1},"b":.
  Json& close(char c) {
    s_ += c;
    fresh_ = false;
    return *this;
  }
  template <typename T>
  Json& opt(const char* k, const std::optional<T>& v) {
    if (v) key(k).num(static_cast<std::int64_t>(*v));
    return *this;
  }
  const std::string& text() const { return s_; }

 private:
  Json& raw(const std::string& v) {
    comma();
    s_ += v;
    fresh_ = false;
    return *this;
  }
  // No comma at the very start or right after an opener or key; everywhere else one separates
  // items.
  void comma() {
    if (!fresh_ && !s_.empty()) s_ += ',';
  }
  std::string s_;
  bool fresh_ = true;
};

// Buildings and amenities share this layout, so both tables go through one function.
void object(Json& j, const ObjectDef& d) {
  j.open('{').key("id").str(d.id).key("kind").num(d.kind).key("name").str(d.name);
  j.key("footprint").num(d.footprint).key("price").num(d.price).close('}');
}

// Builds the JSON text one file should read back as, for the stem given; any stem not matched
// above falls to the visitors branch.
std::string expected_json(const Tables& t, const std::string& stem) {
  Json j;
  j.open('{');
  if (stem == "terrain") {
    j.key("terrain").open('[');
    for (const auto& d : t.terrain) {
      j.open('{').key("id").str(d.id).key("tile").num(d.tile).key("name").str(d.name);
      j.key("cost").num(d.cost).key("clear_cost").num(d.clear_cost);
      // These fields are optional in the terrain table, so an entry without one has no such key in
      // the file or in the expected JSON.
      j.opt("view", d.view).opt("bounce", d.bounce).opt("roll", d.roll).opt("hazard", d.hazard);
      j.opt("walk", d.walk).opt("class", d.class_id).opt("group", d.group).opt("flags", d.flags).close('}');
    }
    j.close(']');
  } else if (stem == "buildings" || stem == "amenities") {
    // The array key is singular ("building", "amenity") while the file stem is plural.
    j.key(stem == "buildings" ? "building" : "amenity").open('[');
    for (const auto& d : stem == "buildings" ? t.buildings : t.amenities) object(j, d);
    j.close(']');
  } else if (stem == "staff") {
    j.key("staff").open('[');
    for (const auto& d : t.staff) {
      j.open('{').key("id").str(d.id).key("kind").num(d.kind).key("name").str(d.name);
      j.key("wage").num(d.wage).key("wage_experienced").num(d.wage_experienced).close('}');
    }
    j.close(']');
  } else if (stem == "properties") {
    j.key("property").open('[');
    for (const auto& d : t.properties) {
      j.open('{').key("id").str(d.id).key("index").num(d.index).key("name").str(d.name);
      j.key("course").str(d.course).key("bonus").str(d.bonus).key("map_x").num(d.map_x).key("map_y").num(d.map_y);
      // Enumerations go through word() so the expected JSON holds the same words the file does,
      // such as a theme word rather than its number.
      j.key("theme").str(word(d.theme)).key("coast").str(word(d.coast)).key("relief").str(word(d.relief)).close('}');
    }
    j.close(']');
  } else if (stem == "economy") {
    const EconomyDef& e = t.economy;
    const WeatherDef& w = e.weather;
    j.key("economy").open('{');
    j.key("start_funds").num(e.start_funds).key("sandbox_funds").num(e.sandbox_funds);
    j.key("offer_prices").nums(e.offer_prices).key("firing_cost").num(e.firing_cost);
    j.key("hole_maintenance").num(e.hole_maintenance).key("debt_interest_percent").num(e.debt_interest_percent);
    j.key("rank_holes").nums(e.rank_holes).key("staff_limit").num(e.staff_limit);
    j.key("staff_limit_high").num(e.staff_limit_high).key("hardcore_staff_limit").num(e.hardcore_staff_limit);
    j.key("hardcore_wage_percent").num(e.hardcore_wage_percent);
    j.key("hardcore_maintenance_percent").num(e.hardcore_maintenance_percent);
    j.key("hardcore_land_percent").num(e.hardcore_land_percent);
    j.key("hardcore_interest_percent").num(e.hardcore_interest_percent);
    j.key("hardcore_fee_cap").num(e.hardcore_fee_cap).key("hardcore_mood_penalty").num(e.hardcore_mood_penalty);
    j.key("weather").open('{');
    j.key("rain_drag").num(w.rain_drag).key("snow_drag").num(w.snow_drag).key("heat_drag").num(w.heat_drag);
    j.key("lush_bounce_percent").num(w.lush_bounce_percent).key("rain_turnout_percent").num(w.rain_turnout_percent);
    j.key("snow_turnout_percent").num(w.snow_turnout_percent).key("heat_turnout_percent").num(w.heat_turnout_percent);
    j.key("rain_mood_percent").num(w.rain_mood_percent).key("snow_mood_percent").num(w.snow_mood_percent);
    j.key("snow_lover_percent").num(w.snow_lover_percent).key("heat_mood_percent").num(w.heat_mood_percent);
    j.key("heat_thirst_percent").num(w.heat_thirst_percent).key("heat_percent").num(w.heat_percent);
    j.key("storm_percent").num(w.storm_percent).key("storm_ticks").num(w.storm_ticks);
    // Closes the weather table and then the economy table, in that nesting order.
    j.key("storm_spend").num(w.storm_spend).close('}').close('}');
  } else {
    const auto& v = t.visits;
    j.key("visits").open('{');
    j.key("pro_chance").num(v.pro_chance).key("pro_holes").num(v.pro_holes).key("pro_rating").num(v.pro_rating);
    j.key("pro_gap").num(v.pro_gap).key("pro_fee_percent").num(v.pro_fee_percent).key("pro_quick").flag(v.pro_quick);
    j.key("celebrity_chance").num(v.celebrity_chance).key("celebrity_holes").num(v.celebrity_holes);
    j.key("celebrity_rating").num(v.celebrity_rating).key("celebrity_gap").num(v.celebrity_gap);
    j.key("celebrity_fee_percent").num(v.celebrity_fee_percent).key("celebrity_crowd").num(v.celebrity_crowd);
    // Visits and the visitor array sit side by side at the top level of the visitors file.
    j.close('}').key("visitor").open('[');
    for (const auto& d : t.visitors) {
      j.open('{').key("id").str(d.id).key("kind").str(bk_core::visitors::word(d.kind)).key("name").str(d.name);
      j.key("job").str(d.job).key("female").flag(d.female).key("age").num(d.age).key("married").flag(d.married);
      j.key("body").num(d.body).key("head").num(d.head).key("skin").num(d.skin).key("hair").num(d.hair);
      j.key("shirt").num(d.shirt).key("pants").num(d.pants).key("hat").num(d.hat).key("class").num(d.class_bits);
      j.key("skills").nums(d.skills).key("weight").num(d.weight).key("remarks").strs(d.remarks).close('}');
    }
    j.close(']');
  }
  j.close('}');
  return j.text();
}

// Gives <dir>/<sub>/data/<stem>.toml, the path dump-data writes for that stem under the folder
// <dir>/<sub>.
std::string path_of(const TempDir& dir, const std::string& sub, const char* stem) {
  return (dir.path() / sub / "data" / (std::string(stem) + ".toml")).string();
}

TEST(DumpData, WritesSevenFilesThatReadBack) {
  TempDir dir;
  // The folder "new/out" does not exist yet, so the run must create the folders on its way to the
  // files.
  auto r = run_bktool({"dump-data", dir / "new/out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string want_out;
  // Exactly one "wrote" line per file, in kStems order, with nothing else on standard output.
  for (const char* stem : kStems) want_out += "wrote " + path_of(dir, "new/out", stem) + "\n";
  EXPECT_EQ(r.out, want_out);

  std::vector<std::string> files;
  for (const char* stem : kStems) files.push_back(path_of(dir, "new/out", stem));
  auto json = bktool::testing::toml_as_json(files);
  // Fewer than seven results means the reading failed; json[0] is printed to show what came back.
  ASSERT_EQ(json.size(), 7u) << json[0];
  const Tables tables = Tables::builtin();
  for (std::size_t i = 0; i < 7; ++i) {
    const char* stem = kStems[i];
    std::string file = path_of(dir, "new/out", stem);
    std::string text = slurp(file);
    // rfind(prefix, 0) == 0 tests that the file starts with the prefix; amenities.toml starts with
    // "# data/buildings.toml" because of its shared header.
    EXPECT_EQ(text.rfind(std::string("# data/") + (std::string(stem) == "amenities" ? "buildings" : stem) + ".toml", 0),
              0u)
        << stem;
    // The header's comment lines, one blank line, then the tables.
    std::size_t blank = text.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    // Steps from line start to line start up to the blank line, requiring every header line to
    // begin with '#'.
    for (std::size_t at = 0; at < blank; at = text.find('\n', at) + 1) EXPECT_EQ(text[at], '#') << stem;
    // The first thing after the blank line must be a table header, so no stray text sits between
    // header and tables.
    EXPECT_EQ(text[blank + 2], '[') << stem;
    // Display names are texts, never keys (visitors keep their keys on purpose).
    if (std::string(stem) != "visitors") {
      EXPECT_EQ(text.find("STR_"), std::string::npos) << stem;
    }
    // The core check: the file, read back by an independent TOML reader, holds exactly the
    // built-in values.
    EXPECT_EQ(json[i], expected_json(tables, stem)) << stem;
  }
  std::string buildings = slurp(path_of(dir, "new/out", "buildings"));
  std::string amenities = slurp(path_of(dir, "new/out", "amenities"));
  // Compares everything before the first blank line, that is, the two headers.
  EXPECT_EQ(buildings.substr(0, buildings.find("\n\n")), amenities.substr(0, amenities.find("\n\n")));
}

TEST(DumpData, TwoRunsGiveIdenticalBytesAndReplaceFiles) {
  TempDir dir;
  ASSERT_EQ(run_bktool({"dump-data", dir / "a"}).status, 0);
  std::filesystem::create_directories(dir.path() / "b" / "data");
  // A stale staff.toml far longer than the real one: identical bytes afterwards prove the old file
  // is replaced, not just overwritten at its start.
  std::ofstream(path_of(dir, "b", "staff"), std::ios::binary) << std::string(100000, 'x');
  ASSERT_EQ(run_bktool({"dump-data", dir / "b"}).status, 0);
  for (const char* stem : kStems) EXPECT_EQ(slurp(path_of(dir, "a", stem)), slurp(path_of(dir, "b", stem))) << stem;
}

TEST(DumpData, WriteFailures) {
  TempDir dir;
  // A file named data where the folder should be: the first write fails.
  std::filesystem::create_directories(dir.path() / "f");
  // With data a file, no file below it can be created, so the very first write, terrain, fails and
  // nothing is printed to standard output.
  std::ofstream(dir / "f/data") << "not a folder";
  auto r = run_bktool({"dump-data", dir / "f"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: cannot write " + path_of(dir, "f", "terrain") + "\n");

  // A folder in the place of the second file: the first file stays.
  std::filesystem::create_directories(path_of(dir, "g", "buildings"));
  r = run_bktool({"dump-data", dir / "g"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "wrote " + path_of(dir, "g", "terrain") + "\n");
  EXPECT_EQ(r.err, "error: cannot write " + path_of(dir, "g", "buildings") + "\n");
  EXPECT_FALSE(slurp(path_of(dir, "g", "terrain")).empty());
  // The command stops at the first failure, so the file after it is never written.
  EXPECT_FALSE(std::filesystem::exists(path_of(dir, "g", "amenities")));
}

}  // namespace
