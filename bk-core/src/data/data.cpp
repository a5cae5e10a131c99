/*
 * Holds the built-in rule tables as constant rows, expands them into a Tables value, and writes
 * that value out as seven TOML documents. Tables::builtin multiplies money held in hundreds by
 * 100, looks display names up in the English text table and derives property ids from those names
 * with slug. Record builds one TOML table per definition and keeps the first text that is not
 * UTF-8 or the first failed nested table. Dump gathers records into documents, leaving out any
 * record that failed and keeping the first failure, so to_toml can ignore it while to_toml_checked
 * reports it. toml_offset and toml_error map between line and column, byte offsets and one-line
 * error text.
 */
#include "data/data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cctype>

#include "data/lang.h"
#include "text.h"
#include "data/toml_writer.h"

namespace bk_core {

namespace land {
namespace {

// Theme 0 parkland 1 desert 2 tropical 3 links; coast 0 inland 1 coast
// 2 island; relief 0 gentle 1 rolling 2 hilly.
constexpr PropertyRecord kProperties[] = {
    {"STR_PROPERTY_MONTEREY", "STR_COURSE_MONTEREY", "STR_BONUS_MONTEREY", 53, 226, 0, 1, 1},
    {"STR_PROPERTY_SAN_DIEGO", "STR_COURSE_SAN_DIEGO", "STR_BONUS_SAN_DIEGO", 53, 244, 0, 1, 0},
    {"STR_PROPERTY_ROCKY_MTNS", "STR_COURSE_ROCKY_MTNS", "STR_BONUS_ROCKY_MTNS", 92, 226, 0, 0, 2},
    {"STR_PROPERTY_LAS_VEGAS", "STR_COURSE_LAS_VEGAS", "STR_BONUS_LAS_VEGAS", 73, 241, 1, 0, 0},
    {"STR_PROPERTY_PHOENIX", "STR_COURSE_PHOENIX", "STR_BONUS_PHOENIX", 70, 262, 1, 0, 0},
    {"STR_PROPERTY_HAWAII", "STR_COURSE_HAWAII", "STR_BONUS_HAWAII", 26, 327, 2, 1, 1},
    {"STR_PROPERTY_OAHU", "STR_COURSE_OAHU", "STR_BONUS_OAHU", 23, 311, 2, 2, 0},
    {"STR_PROPERTY_NOVA_SCOTIA", "STR_COURSE_NOVA_SCOTIA", "STR_BONUS_NOVA_SCOTIA", 158, 250, 3, 1, 1},
    {"STR_PROPERTY_NORTHEAST", "STR_COURSE_NORTHEAST", "STR_BONUS_NORTHEAST", 138, 254, 0, 0, 1},
    {"STR_PROPERTY_CAROLINA", "STR_COURSE_CAROLINA", "STR_BONUS_CAROLINA", 133, 272, 0, 0, 0},
    {"STR_PROPERTY_IRELAND", "STR_COURSE_IRELAND", "STR_BONUS_IRELAND", 262, 232, 3, 0, 2},
    {"STR_PROPERTY_SCOTLAND", "STR_COURSE_SCOTLAND", "STR_BONUS_SCOTLAND", 266, 222, 3, 1, 0},
    {"STR_PROPERTY_WALES", "STR_COURSE_WALES", "STR_BONUS_WALES", 272, 239, 3, 2, 1},
    {"STR_PROPERTY_SPAIN", "STR_COURSE_SPAIN", "STR_BONUS_SPAIN", 275, 270, 1, 1, 1},
    {"STR_PROPERTY_FLORIDA", "STR_COURSE_FLORIDA", "STR_BONUS_FLORIDA", 125, 298, 2, 1, 0},
    {"STR_PROPERTY_JAMAICA", "STR_COURSE_JAMAICA", "STR_BONUS_JAMAICA", 129, 342, 2, 0, 1},
};

}  // namespace
}  // namespace land

namespace data {
namespace {

// The classic tile types. Money in hundreds; clearing costs are set apart
// below because they follow the tile, not the row.
struct TerrainRow {
  const char* id;
  const char* name_key;
  std::int64_t cost;  // hundreds
  // Copied unchanged into the optional fields of TerrainDef; only these classic rows ever fill
  // them.
  std::int32_t view, bounce, roll;
  std::int8_t hazard;
  std::int32_t walk;
  std::uint8_t class_id, group;
  std::uint32_t flags;
};

// Row position is the tile number, because builtin sets tile to the index. Inserting or reordering
// a row renumbers every later tile and changes the clearing cost clear_hundreds gives it, since
// that lookup is by index too. The home-site and building rows share one name key, so their
// display names are equal.
constexpr TerrainRow kTerrain[] = {
    {"tee", "STR_TERRAIN_TEES", 5, 5, 4, 3, 0, 2, 0, 0, 4},
    {"green", "STR_TERRAIN_GREEN", 10, 10, 3, 3, -1, 1, 1, 1, 0},
    {"fairway", "STR_TERRAIN_FAIRWAY", 3, 3, 4, 3, 0, 1, 2, 2, 0},
    {"firm-fairway", "STR_TERRAIN_FIRM_FAIRWAY", 3, 3, 5, 4, 0, 1, 2, 15, 0},
    {"rough", "STR_TERRAIN_ROUGH", 1, 1, 2, 2, 1, 2, 4, 3, 0},
    {"deep-rough", "STR_TERRAIN_DEEP_ROUGH", 2, 2, 1, 2, 2, 3, 4, 17, 0},
    {"mounds", "STR_TERRAIN_MOUND", 4, 4, 2, 2, 2, 3, 4, 4, 0},
    {"sand-trap", "STR_TERRAIN_SAND_TRAP", 6, 6, 1, 1, 3, 4, 7, 5, 0},
    {"waste-bunker", "STR_TERRAIN_WASTE_BUNKER", 4, 4, 2, 2, 2, 3, 8, 5, 0},
    {"pot-bunker", "STR_TERRAIN_POT_BUNKER", 8, 8, 1, 1, 5, 5, 7, 5, 2},
    {"ravine", "STR_TERRAIN_RAVINE", 10, 10, 2, 2, 5, 3, 4, 6, 0},
    {"brush", "STR_TERRAIN_BRUSH", 4, 4, 1, 1, 3, 3, 4, 6, 0},
    {"rocks", "STR_TERRAIN_ROCKS", 4, 4, 5, 1, 3, 4, 4, 9, 256},
    {"tree", "STR_TERRAIN_TREE", 10, 10, 2, 2, 4, 4, 13, 7, 1024},
    {"pine-tree", "STR_TERRAIN_PINE_TREE", 10, 10, 2, 2, 4, 4, 13, 7, 512},
    {"palm-tree", "STR_TERRAIN_PALM_TREE", 10, 10, 2, 2, 4, 4, 13, 6, 512},
    {"elm-tree", "STR_TERRAIN_ELM_TREE", 25, 25, 2, 2, 4, 4, 13, 7, 1024},
    {"water", "STR_TERRAIN_WATER", 50, 50, 0, 0, 8, 16, 17, 8, 2},
    {"wetlands", "STR_TERRAIN_WETLANDS", 2, 2, 2, 1, 3, 4, 4, 14, 8},
    {"marsh", "STR_TERRAIN_MARSH", 6, 6, 2, 1, 3, 4, 4, 14, 8},
    {"out-of-bounds", "STR_TERRAIN_OUT_OF_BOUNDS", 0, 10, 2, 2, 8, 12, 18, 6, 0},
    {"home-site", "STR_TERRAIN_BUILDING", 0, 0, 2, 2, 4, 4, 18, 16, 5},
    {"building", "STR_TERRAIN_BUILDING", 0, 0, 2, 2, 4, 4, 18, 16, 5},
};

// Paint-only ids 23..27: a price and a fixed name, nothing else.
struct PaintRow {
  const char* id;
  const char* name;
  std::int64_t cost, clear_cost;  // hundreds
};

// Appended after the 23 classic rows, so these take tiles 23..27 in this order. Their view, bounce
// and other optional fields stay empty, and clear_cost comes from the row instead of from
// clear_hundreds.
constexpr PaintRow kPaintOnly[] = {
    {"water-middle", "water", 50, 10},
    {"water-deep", "deep water", 50, 10},
    {"water-shallow-desert", "desert water", 50, 10},
    {"tricky-green", "tricky green", 10, 0},
    {"sand-bunker", "sand trap", 6, 0},
};

// Clearing cost of the classic tiles, in hundreds.
std::int64_t clear_hundreds(std::size_t tile) {
  // Keyed by tile index rather than by id, so it must follow kTerrain's row order. Any tile not
  // listed, including indices past the table, clears for nothing. For example, tile 16 returns 10,
  // which builtin stores as a clear_cost of 1000.
  if (tile >= 12 && tile <= 15) return 5;
  switch (tile) {
    case 16: return 10;
    case 17: return 10;
    case 18: return 50;
    case 19: return 100;
    default: return 0;
  }
}

struct ObjectRow {
  const char* id;
  const char* name_key;
  std::int32_t footprint;
  std::int32_t price;  // hundreds
};

// The array index is the object kind: object_def(kind) reads kObjects[kind] and stores kind in the
// result. Kinds 5..15 become buildings and those in kAmenityKinds become amenities, so between
// them each kind 0..19 is used exactly once.
constexpr ObjectRow kObjects[20] = {
    {"pathway", "STR_BUILDING_PATHWAY", 1, 1},
    {"benches", "STR_BUILDING_BENCHES", 1, 2},
    {"flower-bed", "STR_BUILDING_FLOWER_BED", 1, 5},
    {"ball-washer", "STR_BUILDING_BALL_WASHER", 1, 50},
    {"landmark", "STR_BUILDING_LANDMARK", 1, 15},
    {"home-site", "STR_BUILDING_HOME_SITE", 2, 10},
    {"putting-green", "STR_BUILDING_PUTTING_GREEN", 3, 100},
    {"snack-bar", "STR_BUILDING_SNACK_BAR", 2, 150},
    {"pro-shop", "STR_BUILDING_PRO_SHOP", 2, 200},
    {"swim-club", "STR_BUILDING_SWIM_CLUB", 3, 300},
    {"driving-range", "STR_BUILDING_DRIVING_RANGE", 5, 250},
    {"cart-garage", "STR_BUILDING_CART_GARAGE", 2, 400},
    {"marina", "STR_BUILDING_MARINA", 2, 1000},
    {"resort-hotel", "STR_BUILDING_RESORT_HOTEL", 4, 2500},
    {"airstrip", "STR_BUILDING_AIRSTRIP", 6, 5000},
    {"clubhouse", "STR_BUILDING_CLUBHOUSE", 4, 200},
    {"willow-tree", "STR_BUILDING_WILLOW_TREE", 1, 25},
    {"tv-tower", "STR_BUILDING_TV_TOWER", 1, 10},
    {"tv-booth", "STR_BUILDING_TV_BOOTH", 1, 10},
    {"scenic-bridge", "STR_BUILDING_SCENIC_BRIDGE", 1, 100},
};

// Amenity kinds in the order they appear in Tables::amenities; these are exactly the kinds outside
// the 5..15 building range.
constexpr std::size_t kAmenityKinds[] = {0, 1, 2, 3, 4, 16, 17, 18, 19};

struct StaffRow {
  const char* id;
  const char* name_key;
  std::int64_t wage, wage_experienced;  // hundreds
};

// Position is the staff kind that builtin stores. Wages are in hundreds, so the first row's
// experienced wage of 7 becomes 700.
constexpr StaffRow kStaff[] = {
    {"club-pro", "STR_STAFF_CLUB_PRO", 3, 7},
    {"ranger", "STR_STAFF_RANGER", 2, 3},
    {"groundskeeper", "STR_STAFF_GROUNDSKEEPER", 2, 4},
    {"soda-vendor", "STR_STAFF_SODA_VENDOR", 2, 5},
};

// Copies the English text for a key into an owned std::string for the definitions.
std::string en(const char* key) { return std::string(lang::en(key)); }

// Amounts here are already whole units, not hundreds as in the row tables, and each one is a
// multiple of 100, which the tests check. offer_prices holds sixteen ascending amounts.
EconomyDef builtin_economy() {
  EconomyDef e;
  e.start_funds = 100000;
  e.sandbox_funds = 1000000;
  e.offer_prices = {50000,  60000,  70000,  80000,  120000, 150000, 200000, 250000,
                    300000, 400000, 500000, 600000, 700000, 800000, 900000, 1000000};
  e.firing_cost = 2500;
  e.hole_maintenance = 100;
  e.debt_interest_percent = 2;
  e.rank_holes = {6, 10, 18};
  e.staff_limit = 20;
  e.staff_limit_high = 40;
  e.hardcore_staff_limit = 12;
  e.hardcore_wage_percent = 150;
  e.hardcore_maintenance_percent = 200;
  e.hardcore_land_percent = 150;
  e.hardcore_interest_percent = 5;
  e.hardcore_fee_cap = 600;
  e.hardcore_mood_penalty = 1;
  WeatherDef& w = e.weather;
  w.rain_drag = 12;
  w.snow_drag = 30;
  w.heat_drag = -6;
  w.lush_bounce_percent = 70;
  w.rain_turnout_percent = 90;
  w.snow_turnout_percent = 75;
  w.heat_turnout_percent = 85;
  w.rain_mood_percent = 30;
  w.snow_mood_percent = 50;
  w.snow_lover_percent = 15;
  w.heat_mood_percent = 25;
  w.heat_thirst_percent = 75;
  w.heat_percent = 45;
  w.storm_percent = 40;
  w.storm_ticks = 240;
  w.storm_spend = 100;
  return e;
}

// ---- TOML conversion ----

using toml_writer::Value;

// Builds one record's table; remembers the first text that cannot go into
// TOML (not UTF-8), which makes the whole record fail.
class Record {
 public:
  // Starts from an empty table and sets keys in call order. The written documents list keys in
  // that order, which the dump tests check, so reordering calls changes the output.
  Record() : t_(Value::table()) {}
  // The value is stored even when it is not UTF-8. The failure, named by key, is what makes done()
  // fail later, and only the first failure in a record is kept.
  Record& text(const char* key, const std::string& v) {
    if (!text::is_utf8(v) && failure_.empty()) failure_ = fmt::format("{} is not UTF-8", key);
    t_.set(key, Value::string(v));
    return *this;
  }
  Record& integer(const char* key, std::int64_t v) {
    t_.set(key, Value::integer(v));
    return *this;
  }
  template <typename T>
  Record& maybe(const char* key, const std::optional<T>& v) {
    if (v) integer(key, static_cast<std::int64_t>(*v));
    return *this;
  }
  Record& flag(const char* key, bool v) {
    t_.set(key, Value::boolean(v));
    return *this;
  }
  template <typename T>
  Record& integers(const char* key, const std::vector<T>& v) {
    Value a = Value::array();
    for (T x : v) a.push(Value::integer(static_cast<std::int64_t>(x)));
    t_.set(key, std::move(a));
    return *this;
  }
  // Checks each string as text() does, but names only the array's key in the failure, not the
  // element's position.
  Record& texts(const char* key, const std::vector<std::string>& v) {
    Value a = Value::array();
    for (const std::string& s : v) {
      if (!text::is_utf8(s) && failure_.empty()) failure_ = fmt::format("{} is not UTF-8", key);
      a.push(Value::string(s));
    }
    t_.set(key, std::move(a));
    return *this;
  }
  // Takes an already converted nested table. A failed conversion leaves the key out and passes its
  // message on unchanged, with no prefix for this key.
  Record& table(const char* key, Result<Value> v) {
    if (!v) {
      if (failure_.empty()) failure_ = v.error();
      return *this;
    }
    t_.set(key, std::move(*v));
    return *this;
  }
  // Returns the table only if every text was UTF-8 and every nested table converted; otherwise it
  // returns the first failure message, such as "name is not UTF-8".
  Result<Value> done() {
    if (!failure_.empty()) return err(failure_);
    return std::move(t_);
  }

 private:
  Value t_;
  // Empty means no failure so far; once set, it is never overwritten.
  std::string failure_;
};

// Classic terrain writes all thirteen keys, while paint-only terrain, whose optionals are empty,
// writes only id, tile, name, cost and clear_cost. class_id goes out under the key class.
Result<Value> convert(const TerrainDef& d) {
  return Record()
      .text("id", d.id)
      .integer("tile", d.tile)
      .text("name", d.name)
      .integer("cost", d.cost)
      .integer("clear_cost", d.clear_cost)
      .maybe("view", d.view)
      .maybe("bounce", d.bounce)
      .maybe("roll", d.roll)
      .maybe("hazard", d.hazard)
      .maybe("walk", d.walk)
      .maybe("class", d.class_id)
      .maybe("group", d.group)
      .maybe("flags", d.flags)
      .done();
}

Result<Value> convert(const ObjectDef& d) {
  return Record()
      .text("id", d.id)
      .integer("kind", d.kind)
      .text("name", d.name)
      .integer("footprint", d.footprint)
      .integer("price", d.price)
      .done();
}

Result<Value> convert(const StaffDef& d) {
  return Record()
      .text("id", d.id)
      .integer("kind", d.kind)
      .text("name", d.name)
      .integer("wage", d.wage)
      .integer("wage_experienced", d.wage_experienced)
      .done();
}

// The three kinds are written as words through the word overloads, such as "parkland", not as
// numbers.
Result<Value> convert(const PropertyDef& d) {
  return Record()
      .text("id", d.id)
      .integer("index", d.index)
      .text("name", d.name)
      .text("course", d.course)
      .text("bonus", d.bonus)
      .integer("map_x", d.map_x)
      .integer("map_y", d.map_y)
      .text("theme", word(d.theme))
      .text("coast", word(d.coast))
      .text("relief", word(d.relief))
      .done();
}

Result<Value> convert(const WeatherDef& w) {
  return Record()
      .integer("rain_drag", w.rain_drag)
      .integer("snow_drag", w.snow_drag)
      .integer("heat_drag", w.heat_drag)
      .integer("lush_bounce_percent", w.lush_bounce_percent)
      .integer("rain_turnout_percent", w.rain_turnout_percent)
      .integer("snow_turnout_percent", w.snow_turnout_percent)
      .integer("heat_turnout_percent", w.heat_turnout_percent)
      .integer("rain_mood_percent", w.rain_mood_percent)
      .integer("snow_mood_percent", w.snow_mood_percent)
      .integer("snow_lover_percent", w.snow_lover_percent)
      .integer("heat_mood_percent", w.heat_mood_percent)
      .integer("heat_thirst_percent", w.heat_thirst_percent)
      .integer("heat_percent", w.heat_percent)
      .integer("storm_percent", w.storm_percent)
      .integer("storm_ticks", w.storm_ticks)
      .integer("storm_spend", w.storm_spend)
      .done();
}

// Weather is nested as a sub-table under the key weather and added last, so a weather failure
// fails the whole economy record.
Result<Value> convert(const EconomyDef& e) {
  return Record()
      .integer("start_funds", e.start_funds)
      .integer("sandbox_funds", e.sandbox_funds)
      .integers("offer_prices", e.offer_prices)
      .integer("firing_cost", e.firing_cost)
      .integer("hole_maintenance", e.hole_maintenance)
      .integer("debt_interest_percent", e.debt_interest_percent)
      .integers("rank_holes", e.rank_holes)
      .integer("staff_limit", e.staff_limit)
      .integer("staff_limit_high", e.staff_limit_high)
      .integer("hardcore_staff_limit", e.hardcore_staff_limit)
      .integer("hardcore_wage_percent", e.hardcore_wage_percent)
      .integer("hardcore_maintenance_percent", e.hardcore_maintenance_percent)
      .integer("hardcore_land_percent", e.hardcore_land_percent)
      .integer("hardcore_interest_percent", e.hardcore_interest_percent)
      .integer("hardcore_fee_cap", e.hardcore_fee_cap)
      .integer("hardcore_mood_penalty", e.hardcore_mood_penalty)
      .table("weather", convert(e.weather))
      .done();
}

Result<Value> convert(const visitors::VisitsDef& v) {
  return Record()
      .integer("pro_chance", v.pro_chance)
      .integer("pro_holes", v.pro_holes)
      .integer("pro_rating", v.pro_rating)
      .integer("pro_gap", v.pro_gap)
      .integer("pro_fee_percent", v.pro_fee_percent)
      .flag("pro_quick", v.pro_quick)
      .integer("celebrity_chance", v.celebrity_chance)
      .integer("celebrity_holes", v.celebrity_holes)
      .integer("celebrity_rating", v.celebrity_rating)
      .integer("celebrity_gap", v.celebrity_gap)
      .integer("celebrity_fee_percent", v.celebrity_fee_percent)
      .integer("celebrity_crowd", v.celebrity_crowd)
      .done();
}

// The kind is written as its word and class_bits under the key class. remarks is checked for UTF-8
// element by element, and empty skills or remarks lists are still written.
Result<Value> convert(const visitors::VisitorDef& v) {
  return Record()
      .text("id", v.id)
      .text("kind", visitors::word(v.kind))
      .text("name", v.name)
      .text("job", v.job)
      .flag("female", v.female)
      .integer("age", v.age)
      .flag("married", v.married)
      .integer("body", v.body)
      .integer("head", v.head)
      .integer("skin", v.skin)
      .integer("hair", v.hair)
      .integer("shirt", v.shirt)
      .integer("pants", v.pants)
      .integer("hat", v.hat)
      .integer("class", v.class_bits)
      .integers("skills", v.skills)
      .integer("weight", v.weight)
      .texts("remarks", v.remarks)
      .done();
}

// Collects the documents; every failure is absorbed by a fallback, and the
// first one is kept for the checked form.
class Dump {
 public:
  // Converts each definition in order, pushing successes and skipping failures. A skipped record
  // is noted as "key id: error", so Def needs an id member. For example, a staff row whose name is
  // not UTF-8 gives "staff ranger: name is not UTF-8", and the array keeps the other three.
  template <typename Def>
  Value list(const char* key, const std::vector<Def>& defs) {
    Value a = Value::array();
    for (const Def& d : defs) {
      auto t = convert(d);
      if (t)
        a.push(std::move(*t));
      else
        note(fmt::format("{} {}: {}", key, d.id, t.error()));
    }
    return a;
  }
  template <typename Def>
  Value one(const char* key, const Def& def) {
    auto t = convert(def);
    if (t) return std::move(*t);
    note(fmt::format("{}: {}", key, t.error()));
    return Value::table();
  }
  // A write failure is noted under the stem, and the document is still kept with empty text. The
  // list therefore always has one entry per call, in call order.
  void document(const char* stem, const Value& root) {
    auto text = toml_writer::write(root);
    if (!text) note(fmt::format("{}: {}", stem, text.error()));
    docs.emplace_back(stem, text ? std::move(*text) : std::string());
  }

  std::vector<TomlDocument> docs;
  // Set only by note; stays empty when every record, table and document succeeded.
  std::string failure;

 private:
  // Keeps only the first message, which is the one to_toml_checked reports.
  void note(std::string text) {
    if (failure.empty()) failure = std::move(text);
  }
};

// Builds seven documents in a fixed order, each finished before the next starts, so the first
// failure noted follows this order from terrain to visitors. The stem names the document, while
// the singular key is the array under which each record becomes one array-of-tables entry.
Dump dump(const Tables& t) {
  Dump d;
  auto array_document = [&d](const char* stem, const char* key, Value array) {
    Value root = Value::table();
    root.set(key, std::move(array));
    d.document(stem, root);
  };
  array_document("terrain", "terrain", d.list("terrain", t.terrain));
  array_document("buildings", "building", d.list("building", t.buildings));
  array_document("amenities", "amenity", d.list("amenity", t.amenities));
  array_document("staff", "staff", d.list("staff", t.staff));
  array_document("properties", "property", d.list("property", t.properties));
  Value economy = Value::table();
  // The economy document is one table under the key economy, with weather nested inside it.
  economy.set("economy", d.one("economy", t.economy));
  d.document("economy", economy);
  Value visitors = Value::table();
  // visits is set before the visitor array, so the visitors document begins with the visits table.
  visitors.set("visits", d.one("visits", t.visits));
  visitors.set("visitor", d.list("visitor", t.visitors));
  d.document("visitors", visitors);
  return d;
}

}  // namespace

// Clamps instead of rejecting: any byte past the last enumerator reads as the last one, so 200
// gives Links and 3 gives Hilly.
Theme theme_of(std::uint8_t b) { return static_cast<Theme>(std::min<std::uint8_t>(b, 3)); }
Coast coast_of(std::uint8_t b) { return static_cast<Coast>(std::min<std::uint8_t>(b, 2)); }
Relief relief_of(std::uint8_t b) { return static_cast<Relief>(std::min<std::uint8_t>(b, 2)); }

// The last enumerator breaks out of the switch and uses the return after it, so any value no case
// matches also reads as the last word, and every path returns.
const char* word(Theme t) {
  switch (t) {
    case Theme::Parkland: return "parkland";
    case Theme::Desert: return "desert";
    case Theme::Tropical: return "tropical";
    case Theme::Links: break;
  }
  return "links";
}

const char* word(Coast c) {
  switch (c) {
    case Coast::Inland: return "inland";
    case Coast::Coast: return "coast";
    case Coast::Island: break;
  }
  return "island";
}

const char* word(Relief r) {
  switch (r) {
    case Relief::Gentle: return "gentle";
    case Relief::Rolling: return "rolling";
    case Relief::Hilly: break;
  }
  return "hilly";
}

// Requires kind below 20, which only the assert checks, and NDEBUG removes it. Price rows are
// hundreds, widened to int64 before multiplying: a row price of 5000 becomes 500000.
ObjectDef object_def(std::size_t kind) {
  assert(kind < std::size(kObjects));
  const ObjectRow& row = kObjects[kind];
  ObjectDef d;
  d.id = row.id;
  d.kind = static_cast<std::uint8_t>(kind);
  d.name = en(row.name_key);
  d.footprint = row.footprint;
  d.price = std::int64_t{row.price} * 100;
  return d;
}

// Keeps only ASCII letters and digits, lowered. Each run of anything else becomes one dash, never
// at the start, and trailing dashes are dropped. For example, "café bar" gives caf, one dash for
// the two-byte é, nothing for the space because out already ends in a dash, then bar: "caf-bar".
std::string slug(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The c < 0x80 test keeps the bytes of multi-byte characters away from isalnum, whose answer
    // for them depends on the locale; lowering is done by hand for the same reason.
    if (c < 0x80 && std::isalnum(c)) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
      ++i;
      continue;
    }
    // Nothing is added while out is still empty, so a leading separator gives no dash, and a run
    // of separators gives one dash.
    if (!out.empty() && out.back() != '-') out.push_back('-');
    // One dash per character, however many bytes it takes.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

Tables Tables::builtin() {
  Tables t;
  // Tile equals the row index, so tiles 0..22 are the classic types in kTerrain order.
  for (std::size_t tile = 0; tile < std::size(kTerrain); ++tile) {
    const TerrainRow& r = kTerrain[tile];
    TerrainDef d;
    d.id = r.id;
    d.tile = static_cast<std::uint8_t>(tile);
    d.name = en(r.name_key);
    d.cost = r.cost * 100;
    // Clearing cost follows the tile number, not the row: tile 19 gives 100 hundreds, a clear_cost
    // of 10000.
    d.clear_cost = clear_hundreds(tile) * 100;
    d.view = r.view;
    d.bounce = r.bounce;
    d.roll = r.roll;
    d.hazard = r.hazard;
    d.walk = r.walk;
    d.class_id = r.class_id;
    d.group = r.group;
    d.flags = r.flags;
    t.terrain.push_back(std::move(d));
  }
  for (const PaintRow& r : kPaintOnly) {
    TerrainDef d;
    d.id = r.id;
    // Numbered after whatever terrain already holds, so the paint-only ids get 23..27 only because
    // the classic loop ran first.
    d.tile = static_cast<std::uint8_t>(t.terrain.size());
    d.name = r.name;
    d.cost = r.cost * 100;
    d.clear_cost = r.clear_cost * 100;
    t.terrain.push_back(std::move(d));
  }
  // Kinds 5..15 inclusive, eleven buildings, so buildings[i] has kind i + 5.
  for (std::size_t k = 5; k <= 15; ++k) t.buildings.push_back(object_def(k));
  for (std::size_t k : kAmenityKinds) t.amenities.push_back(object_def(k));
  for (std::size_t k = 0; k < std::size(kStaff); ++k) {
    const StaffRow& r = kStaff[k];
    t.staff.push_back(StaffDef{r.id, static_cast<std::uint8_t>(k), en(r.name_key), r.wage * 100,
                               r.wage_experienced * 100});
  }
  for (std::size_t i = 0; i < std::size(land::kProperties); ++i) {
    const land::PropertyRecord& r = land::kProperties[i];
    PropertyDef d;
    // The id is slugged from the English display name, so it has to be set after name, and
    // changing that text changes the id: "Rocky Mtns." gives rocky-mtns.
    d.name = en(r.name_key);
    d.course = en(r.course_key);
    d.bonus = en(r.bonus_key);
    d.id = slug(d.name);
    d.map_x = r.map_x;
    d.map_y = r.map_y;
    // Out-of-range kind bytes are clamped by the *_of helpers rather than rejected.
    d.theme = theme_of(r.theme);
    d.coast = coast_of(r.coast);
    d.relief = relief_of(r.relief);
    d.index = static_cast<std::uint8_t>(i);
    t.properties.push_back(std::move(d));
  }
  t.economy = builtin_economy();
  t.visitors = visitors::builtin();
  t.visits = visitors::builtin_visits();
  return t;
}

// Discards the failure: failed records are simply absent, and a document that could not be written
// is the empty string.
std::vector<TomlDocument> Tables::to_toml() const { return dump(*this).docs; }

// Runs the same dump, but any noted failure replaces all seven documents with that single message.
Result<std::vector<TomlDocument>> Tables::to_toml_checked() const {
  Dump d = dump(*this);
  if (!d.failure.empty()) return err(d.failure);
  return std::move(d.docs);
}

std::size_t toml_offset(std::string_view source, std::uint32_t line, std::uint32_t column) {
  std::size_t pos = 0;
  for (std::uint32_t l = 1; l < line; ++l) {
    std::size_t nl = source.find('\n', pos);
    if (nl == std::string_view::npos) return source.size();
    pos = nl + 1;
  }
  for (std::uint32_t c = 1; c < column && pos < source.size() && source[pos] != '\n'; ++c) {
    ++pos;
    while (pos < source.size() && (static_cast<unsigned char>(source[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

std::string toml_error(std::string_view source, const TomlError& error) {
  // Only line feeds are replaced after trimming; a carriage return stays in the message.
  std::string message(text::trim(text::utf8_lossy(error.message)));
  for (char& c : message)
    if (c == '\n') c = ' ';
  // An empty source gives the bare message even when a span is present.
  if (source.empty() || !error.span) return message;
  std::size_t start = std::min(error.span->first, source.size());
  std::size_t line = 1;
  for (std::size_t i = 0; i < start; ++i) line += source[i] == '\n';
  return fmt::format("line {}: {}", line, message);
}

}  // namespace data
}  // namespace bk_core
