// The game's built-in rules (terrain, placeable objects, staff, properties,
// money and weather, visitors) with their TOML dump, and the one-line text
// of a TOML reader's error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.h"
#include "data/visitors.h"

namespace bk_core {

namespace land {

// The fixed row behind each property: text keys, map marker and the three
// one-byte kinds (theme 0..3, coast 0..2, relief 0..2).
struct PropertyRecord {
  const char* name_key;
  const char* course_key;
  const char* bonus_key;
  std::int32_t map_x;
  std::int32_t map_y;
  std::uint8_t theme;
  std::uint8_t coast;
  std::uint8_t relief;
};

}  // namespace land

namespace data {

enum class Theme : std::uint8_t { Parkland = 0, Desert = 1, Tropical = 2, Links = 3 };
enum class Coast : std::uint8_t { Inland = 0, Coast = 1, Island = 2 };
enum class Relief : std::uint8_t { Gentle = 0, Rolling = 1, Hilly = 2 };

// Record bytes beyond the last value read as the last value.
Theme theme_of(std::uint8_t b);
Coast coast_of(std::uint8_t b);
Relief relief_of(std::uint8_t b);
const char* word(Theme t);
const char* word(Coast c);
const char* word(Relief r);

struct TerrainDef {
  std::string id;
  std::uint8_t tile = 0;
  std::string name;
  std::int64_t cost = 0;
  std::int64_t clear_cost = 0;
  // Present for the classic tile types 0..22, absent for the paint-only ids.
  std::optional<std::int32_t> view;
  std::optional<std::int32_t> bounce;
  std::optional<std::int32_t> roll;
  std::optional<std::int8_t> hazard;
  std::optional<std::int32_t> walk;
  std::optional<std::uint8_t> class_id;  // the `class` field
  std::optional<std::uint8_t> group;
  std::optional<std::uint32_t> flags;

  bool operator==(const TerrainDef&) const = default;
};

struct ObjectDef {
  std::string id;
  std::uint8_t kind = 0;
  std::string name;
  std::int32_t footprint = 0;
  std::int64_t price = 0;

  bool operator==(const ObjectDef&) const = default;
};

struct StaffDef {
  std::string id;
  std::uint8_t kind = 0;
  std::string name;
  std::int64_t wage = 0;
  std::int64_t wage_experienced = 0;

  bool operator==(const StaffDef&) const = default;
};

struct PropertyDef {
  std::string id;
  std::uint8_t index = 0;
  std::string name;
  std::string course;
  std::string bonus;
  std::int32_t map_x = 0;
  std::int32_t map_y = 0;
  Theme theme = Theme::Parkland;
  Coast coast = Coast::Inland;
  Relief relief = Relief::Gentle;

  bool operator==(const PropertyDef&) const = default;
};

struct WeatherDef {
  std::int32_t rain_drag = 0;
  std::int32_t snow_drag = 0;
  std::int32_t heat_drag = 0;
  std::int32_t lush_bounce_percent = 0;
  std::int32_t rain_turnout_percent = 0;
  std::int32_t snow_turnout_percent = 0;
  std::int32_t heat_turnout_percent = 0;
  std::int32_t rain_mood_percent = 0;
  std::int32_t snow_mood_percent = 0;
  std::int32_t snow_lover_percent = 0;
  std::int32_t heat_mood_percent = 0;
  std::int32_t heat_thirst_percent = 0;
  std::int32_t heat_percent = 0;
  std::int32_t storm_percent = 0;
  std::int32_t storm_ticks = 0;
  std::int32_t storm_spend = 0;

  bool operator==(const WeatherDef&) const = default;
};

struct EconomyDef {
  std::int64_t start_funds = 0;
  std::int64_t sandbox_funds = 0;
  std::vector<std::int64_t> offer_prices;
  std::int64_t firing_cost = 0;
  std::int64_t hole_maintenance = 0;
  std::int64_t debt_interest_percent = 0;
  std::vector<std::int64_t> rank_holes;
  std::int64_t staff_limit = 0;
  std::int64_t staff_limit_high = 0;
  std::int64_t hardcore_staff_limit = 0;
  std::int64_t hardcore_wage_percent = 0;
  std::int64_t hardcore_maintenance_percent = 0;
  std::int64_t hardcore_land_percent = 0;
  std::int64_t hardcore_interest_percent = 0;
  std::int64_t hardcore_fee_cap = 0;
  std::int64_t hardcore_mood_penalty = 0;
  WeatherDef weather;

  bool operator==(const EconomyDef&) const = default;
};

// One rule-table document: the file stem and its TOML text.
using TomlDocument = std::pair<std::string, std::string>;

struct Tables {
  std::vector<TerrainDef> terrain;
  std::vector<ObjectDef> buildings;
  std::vector<ObjectDef> amenities;
  std::vector<StaffDef> staff;
  std::vector<PropertyDef> properties;
  EconomyDef economy;
  std::vector<visitors::VisitorDef> visitors;
  visitors::VisitsDef visits;

  // The complete built-in rules; display names from the English text table.
  static Tables builtin();

  // Seven documents: terrain, buildings, amenities, staff, properties,
  // economy, visitors. Never fails: a record that cannot be encoded is left
  // out, a table that cannot be encoded stands empty and a document that
  // cannot be written is the empty text.
  std::vector<TomlDocument> to_toml() const;

  // The same documents, or the first encoding failure, for callers that must
  // not pass on a document with something missing.
  Result<std::vector<TomlDocument>> to_toml_checked() const;

  bool operator==(const Tables&) const = default;
};

// The object of one kind, 0..19 (the caller keeps to that range).
ObjectDef object_def(std::size_t kind);

// A lower-case, dash-separated id made from a display name.
std::string slug(std::string_view text);

// An error of the TOML reader: its message and, when known, the byte range
// of the problem in the source.
struct TomlError {
  std::string message;
  std::optional<std::pair<std::size_t, std::size_t>> span;
};

// One line: "line {}: {}" when the source is not empty and the position is
// known, the bare message otherwise; line feeds in the message become spaces.
std::string toml_error(std::string_view source, const TomlError& error);

// The byte offset of a 1-based line and column (columns count code points,
// as the TOML reader counts them); clamped to the end of the line's text.
std::size_t toml_offset(std::string_view source, std::uint32_t line, std::uint32_t column);

}  // namespace data
}  // namespace bk_core
