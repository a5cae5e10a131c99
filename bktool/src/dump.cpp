// The dump-data command: the built-in rule tables as commented TOML files.
#include <filesystem>
#include <string>
#include <string_view>

#include "commands.h"
#include "data/data.h"
#include "files/fsutil.h"

namespace bktool {
namespace {

// Writes the built-in rule tables as TOML files under <folder>/data, each file made of a comment
// header that explains its fields, one blank line, then the tables. cmd_dump_data asks
// Tables::builtin() to encode itself into (stem, text) pairs and picks each file's header through
// header_of. It joins the three parts and writes the bytes as they are, announcing each file with
// a "wrote" line. Encoding ends before any write starts, and a failed write stops the command
// through fail, leaving the files already written in place and writing no later ones.
constexpr std::string_view kTerrainHeader =
    "# data/terrain.toml: tile types (Brackenfold built-in values, written by `bktool dump-data`).\n"
    "# Merge rules: an entry with the id of an earlier one replaces the fields it gives; `remove = true` deletes it.\n"
    "# Money is the game's money as shown (a multiple of 100).\n"
    "#   id          the entry's id (fixed for built-in entries)\n"
    "#   tile        tile id 0..27 (fixed); 0..22 are the exe's types, 23..27 paint-only ids with a price only\n"
    "#   name        the type's name in the exe's table (tract descriptions)\n"
    "#   cost        price of painting one tile\n"
    "#   clear_cost  price of clearing one tile of it before painting or building over it\n"
    "#   view        what one such tile next to a home site adds to the lot's view\n"
    "#   bounce      0..15, how high a ball bounces on it\n"
    "#   roll        0..15, how far a ball rolls on it\n"
    "#   hazard      the lie, -1 (green) .. 8: how hard a shot from it is\n"
    "#   walk        walking cost for golfers and staff (also the draw layer)\n"
    "#   class       blend class (0 tee, 1 green, 2 fairway, 4 rough, 7 sand, 8 waste, 13 trees, 17 water, 18 out of "
    "bounds)\n"
    "#   group       scenery group: which trees, rocks or grasses are drawn on it\n"
    "#   flags       shape flags: 1 level table, 2 flat at the lowest corner, 4 flat at the highest, 8 height 0\n";

// One header serves both buildings.toml and amenities.toml, so its first line names both files;
// the tests check that the two files start with identical headers.
constexpr std::string_view kObjectsHeader =
    "# data/buildings.toml and data/amenities.toml: objects the player places (Brackenfold built-in values).\n"
    "# Merge rules: an entry with the id of an earlier one replaces the fields it gives; `remove = true` deletes it.\n"
    "#   id          the entry's id (fixed for built-in entries)\n"
    "#   kind        the exe's object kind 0..19 (fixed)\n"
    "#   name        the name the build panel shows\n"
    "#   footprint   edge of the square footprint, in tiles (1..8)\n"
    "#   price       price in the game's money, a multiple of 100 (an upgrade costs price x (level + 2) / 2)\n";

// The kind numbers listed here are fixed ids, like the tile and object kinds in the headers above.
constexpr std::string_view kStaffHeader =
    "# data/staff.toml: kinds of employee (Brackenfold built-in values).\n"
    "#   id                the entry's id (fixed for built-in entries)\n"
    "#   kind              0 Club Pro, 1 Ranger, 2 Groundskeeper, 3 Soda Vendor (fixed)\n"
    "#   name              the kind's name\n"
    "#   wage              wage per pay interval (the hire panel shows it per week), a multiple of 100\n"
    "#   wage_experienced  the same for an experienced employee\n";

// Theme, coast and relief are written as words, not numbers; the listed words are the values the
// file uses.
constexpr std::string_view kPropertiesHeader =
    "# data/properties.toml: the sixteen properties of the world map (Brackenfold built-in values).\n"
    "#   id          the entry's id (fixed for built-in entries)\n"
    "#   index       place in the list, 0..15 (fixed): 0..9 on the map's left arc, 10..15 on the right\n"
    "#   name        the place, as the map shows it\n"
    "#   course      the course's own name\n"
    "#   bonus       the property's bonus, as the map shows it\n"
    "#   map_x/map_y the marker on the world map art\n"
    "#   theme       parkland | desert | tropical | links\n"
    "#   coast       inland (a square of land) | coast (the sea along one side) | island (water all round)\n"
    "#   relief      gentle | rolling | hilly\n";

// Economy is the one table without merge rules in its header, and its nested [economy.weather]
// part is described here too, so the whole file needs only this header.
constexpr std::string_view kEconomyHeader =
    "# data/economy.toml: the money rules (Brackenfold built-in values). Money is the game's money, multiples of "
    "100.\n"
    "#   start_funds            what a normal game starts with, before the property's price\n"
    "#   sandbox_funds          what a sandbox game starts with\n"
    "#   offer_prices           the sixteen offer slots of the world map, cheapest first\n"
    "#   firing_cost            what firing an employee costs\n"
    "#   hole_maintenance       maintenance per active hole, charged with the wages every 1024 / (difficulty + 2) "
    "ticks\n"
    "#   debt_interest_percent  interest on debt at each month start\n"
    "#   rank_holes             holes for Daily Fee, Country Club, Championship (fewer than the first: Municipal)\n"
    "# The port's extras (all off by default; docs/PLAYING.md, Brackenfold extras):\n"
    "#   staff_limit                   most employees (the original's 20)\n"
    "#   staff_limit_high              most employees with Higher staff limits (at most 63)\n"
    "#   hardcore_staff_limit          most employees with Hardcore economy (Higher staff limits wins over it)\n"
    "#   hardcore_wage_percent         wages under Hardcore, in percent of the normal wage\n"
    "#   hardcore_maintenance_percent  hole maintenance under Hardcore, in percent\n"
    "#   hardcore_land_percent         prices of properties and tracts under Hardcore, in percent\n"
    "#   hardcore_interest_percent     interest on debt at each month start under Hardcore\n"
    "#   hardcore_fee_cap              the most a golfer pays for a hole under Hardcore\n"
    "#   hardcore_mood_penalty         what every bad moment costs a golfer's mood on top under Hardcore\n"
    "# [economy.weather]: Weather that matters (bk_core::weather; any field may be left out):\n"
    "#   rain_drag, snow_drag, heat_drag  a rolling ball's extra drag on tee, fairway and green, per mille of its "
    "speed a tick\n"
    "#                                    (wet ground at full wetness, snow lying, a full heat wave; negative: it runs "
    "on)\n"
    "#   lush_bounce_percent              how high balls bounce on the soft ground the day after rain\n"
    "#   rain/snow/heat_turnout_percent   the share of the time new golfers keep coming (heat: at midday)\n"
    "#   rain/snow/heat_mood_percent      golfers in a hundred teeing off in it who start a point less happy\n"
    "#   snow_lover_percent               golfers in a hundred who start a point happier in the snow\n"
    "#   heat_thirst_percent              hunger and thirst grow this often in a heat wave, in percent of the usual "
    "interval\n"
    "#   heat_percent                     heat-wave days in a hundred desert summer days\n"
    "#   storm_percent                    thunderstorm days in a hundred heavy-rain days\n"
    "#   storm_ticks                      how long a storm holds play, in game ticks (about 11 a second)\n"
    "#   storm_spend                      what each golfer sheltering from it spends on food and drink\n";

// Visitors are the only table whose text fields may hold STR_ keys, which is why the test exempts
// this file from its check that no STR_ appears.
constexpr std::string_view kVisitorsHeader =
    "# data/visitors.toml: the More visitors extra's visitors (Brackenfold built-in values; docs/PLAYING.md, "
    "Brackenfold extras).\n"
    "# Merge rules: an entry with the id of an earlier one replaces the fields it gives; `remove = true` deletes it. "
    "New ids add\n"
    "# visitors. Text fields hold a text key (STR_..., followed by the player's language) or the pack's own text.\n"
    "# [visits], the rules (a month is 1024 game ticks; the rating is the one the VIPs go by: fun on Easy and Normal, "
    "skill\n"
    "# in hundredths on Hard and Impossible):\n"
    "#   pro_chance / celebrity_chance        percent of new pairs that bring one, once the course is ready\n"
    "#   pro_holes / celebrity_holes          holes open before they come\n"
    "#   pro_rating / celebrity_rating        the club rating before they come\n"
    "#   pro_gap / celebrity_gap              game ticks at least between two visits of the kind\n"
    "#   pro_fee_percent / celebrity_fee_percent   their green fee, in percent of an ordinary golfer's\n"
    "#   pro_quick                            touring pros play quickly\n"
    "#   celebrity_crowd                      golfers a celebrity draws to the clubhouse beyond the usual arrivals "
    "(0..8)\n"
    "# [[visitor]], one visitor:\n"
    "#   id        the entry's id\n"
    "#   kind      touring-pro | celebrity\n"
    "#   name      the name shown\n"
    "#   job       the profession (the golfer card; a celebrity's title in the ticker)\n"
    "#   female    true for a woman\n"
    "#   body      0..3, the body among the gender's four; head  0..18, the stock head\n"
    "#   skin      0..3; hair 0..5 (women); shirt, pants, hat 0..9: the outfit's swap colours\n"
    "#   class     skill class bits 1..7 (1 Length, 2 Accuracy, 4 Imagination)\n"
    "#   skills    up to ten special skills, Power Hitter .. Luck, 0..10 each (tens of percent)\n"
    "#   weight    how often this one comes against the others of its kind\n"
    "#   remarks   what is said of the course at the round's end, unhappiest first (none: the kind's own lines)\n";

// Chooses the header by stem. Any stem not named here, "economy" included, gets the economy
// header, so a table added under a new stem would be written with that header until a branch is
// added for it.
std::string_view header_of(std::string_view stem) {
  if (stem == "terrain") return kTerrainHeader;
  if (stem == "buildings" || stem == "amenities") return kObjectsHeader;
  if (stem == "staff") return kStaffHeader;
  if (stem == "properties") return kPropertiesHeader;
  if (stem == "visitors") return kVisitorsHeader;
  return kEconomyHeader;
}

}  // namespace

void cmd_dump_data(const Args& args) {
  // The files land in a data subfolder of the given folder; for "out" the terrain table becomes
  // out/data/terrain.toml.
  const std::filesystem::path folder = std::filesystem::path(folder_arg(args, 2)) / "data";
  // Every document is encoded before the first file is written, so that a
  // table that cannot be encoded leaves no file behind.
  auto documents = bk_core::data::Tables::builtin().to_toml_checked();
  // The encoder's own message is passed on so the user sees which table could not be encoded;
  // nothing has been written at this point.
  if (!documents) fail(fmt::format("cannot encode the rule tables: {}", documents.error()));
  // Files are written in the order the encoder returns them; the test expects terrain, buildings,
  // amenities, staff, properties, economy, visitors, and checks the "wrote" lines in that order.
  for (const auto& [stem, text] : *documents) {
    const std::string path = (folder / (stem + ".toml")).string();
    // The header already ends in a newline, so the extra '\n' below makes exactly one blank line;
    // the test finds the first "\n\n" as the end of the header and expects '[' right after it.
    std::string content(header_of(stem));
    content.push_back('\n');
    content.append(text);
    // Views the string's characters as bytes for ByteSpan; content must stay alive and unchanged
    // until the write returns.
    const auto* p = reinterpret_cast<const std::uint8_t*>(content.data());
    // A failure here ends the command, so files before this one stay written and files after it
    // are not attempted, as the WriteFailures test shows with terrain kept and amenities absent.
    if (!bk_core::fsutil::imp::write(path, bk_core::ByteSpan(p, content.size())))
      fail(fmt::format("cannot write {}", path));
    // One line per file that was actually written, printed only after its write succeeded, so the
    // output never names a file that failed.
    print("wrote {}", printable(path));
  }
}

}  // namespace bktool
