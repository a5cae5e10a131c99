// The embedded English text table (see lang.h for the line format).
#include "data/lang.h"

namespace bk_core::lang {

// Returns the text that T loads on first use. The literal has static storage, so the string_view
// keys the shared table keeps into it stay valid for the whole process, and en can hand out views
// of its texts without copying.
std::string_view embedded_english() {
  // A raw string literal with the TABLE delimiter, so backslashes and quotes in texts reach parse
  // unchanged and only parse's own escape rules apply to them. The two "##" header lines and every
  // "#" line are comments to parse and yield no entries, and blank lines between groups are
  // skipped the same way. Each entry line pads its key with spaces so that the colon stands at
  // index 40. White space between key and colon is trimmed from the key, so the padding never
  // reaches the text, while everything after the colon, spaces included, becomes the text. Keys
  // must start with STR_, appear only once and have non-empty texts, which the embedded-table test
  // checks for every entry.
  static constexpr std::string_view kText = R"TABLE(##language en
##name English
#
# Format: one entry a line, KEY:TEXT. The key starts with STR_ and holds no
# white space; white space before the key and between the key and the colon
# is ignored. The text is every character after the first colon up to the end
# of the line, spaces included. Escapes in the text: \n a line break, \t a
# tab, \{ and \} literal braces, a backslash before any other character that
# character. Lines starting with # are comments; blank lines are ignored.

# Tile types
STR_TERRAIN_TEES                        :Tee
STR_TERRAIN_GREEN                       :Green
STR_TERRAIN_FAIRWAY                     :Fairway
STR_TERRAIN_FIRM_FAIRWAY                :Firm Fairway
STR_TERRAIN_ROUGH                       :Rough
STR_TERRAIN_DEEP_ROUGH                  :Deep Rough
STR_TERRAIN_MOUND                       :Mounds
STR_TERRAIN_SAND_TRAP                   :Sand Trap
STR_TERRAIN_WASTE_BUNKER                :Waste Bunker
STR_TERRAIN_POT_BUNKER                  :Pot Bunker
STR_TERRAIN_RAVINE                      :Ravine
STR_TERRAIN_BRUSH                       :Brush
STR_TERRAIN_ROCKS                       :Rocks
STR_TERRAIN_TREE                        :Tree
STR_TERRAIN_PINE_TREE                   :Pine Tree
STR_TERRAIN_PALM_TREE                   :Palm Tree
STR_TERRAIN_ELM_TREE                    :Elm Tree
STR_TERRAIN_WATER                       :Water
STR_TERRAIN_WETLANDS                    :Wetlands
STR_TERRAIN_MARSH                       :Marsh
STR_TERRAIN_OUT_OF_BOUNDS               :Out of Bounds
STR_TERRAIN_BUILDING                    :Building

# Objects of the build panel
STR_BUILDING_PATHWAY                    :Pathway
STR_BUILDING_BENCHES                    :Benches
STR_BUILDING_FLOWER_BED                 :Flower Bed
STR_BUILDING_BALL_WASHER                :Ball Washer
STR_BUILDING_LANDMARK                   :Landmark
STR_BUILDING_HOME_SITE                  :Home Site
STR_BUILDING_PUTTING_GREEN              :Putting Green
STR_BUILDING_SNACK_BAR                  :Snack Bar
STR_BUILDING_PRO_SHOP                   :Pro Shop
STR_BUILDING_SWIM_CLUB                  :Swim Club
STR_BUILDING_DRIVING_RANGE              :Driving Range
STR_BUILDING_CART_GARAGE                :Cart Garage
STR_BUILDING_MARINA                     :Marina
STR_BUILDING_RESORT_HOTEL               :Resort Hotel
STR_BUILDING_AIRSTRIP                   :Airstrip
STR_BUILDING_CLUBHOUSE                  :Clubhouse
STR_BUILDING_WILLOW_TREE                :Willow Tree
STR_BUILDING_TV_TOWER                   :TV Tower
STR_BUILDING_TV_BOOTH                   :TV Booth
STR_BUILDING_SCENIC_BRIDGE              :Scenic Bridge

# Kinds of employee
STR_STAFF_CLUB_PRO                      :Club Pro
STR_STAFF_RANGER                        :Ranger
STR_STAFF_GROUNDSKEEPER                 :Groundskeeper
STR_STAFF_SODA_VENDOR                   :Soda Vendor

# Properties of the world map: the place, its course and its bonus
STR_PROPERTY_MONTEREY                   :Monterey
STR_COURSE_MONTEREY                     :Cypress Bluffs
STR_BONUS_MONTEREY                      :Ocean Views
STR_PROPERTY_SAN_DIEGO                  :San Diego
STR_COURSE_SAN_DIEGO                    :Harbor Point
STR_BONUS_SAN_DIEGO                     :Year-Round Sun
STR_PROPERTY_ROCKY_MTNS                 :Rocky Mtns.
STR_COURSE_ROCKY_MTNS                   :Timberline Ridge
STR_BONUS_ROCKY_MTNS                    :Mountain Air
STR_PROPERTY_LAS_VEGAS                  :Las Vegas
STR_COURSE_LAS_VEGAS                    :Desert Oasis
STR_BONUS_LAS_VEGAS                     :High Rollers
STR_PROPERTY_PHOENIX                    :Phoenix
STR_COURSE_PHOENIX                      :Saguaro Canyon
STR_BONUS_PHOENIX                       :Low Land Prices
STR_PROPERTY_HAWAII                     :Hawaii
STR_COURSE_HAWAII                       :Lava Coast
STR_BONUS_HAWAII                        :Tourist Trade
STR_PROPERTY_OAHU                       :Oahu
STR_COURSE_OAHU                         :Surfside Greens
STR_BONUS_OAHU                          :Island Resort
STR_PROPERTY_NOVA_SCOTIA                :Nova Scotia
STR_COURSE_NOVA_SCOTIA                  :Harbour Heath
STR_BONUS_NOVA_SCOTIA                   :Sea Breezes
STR_PROPERTY_NORTHEAST                  :Northeast
STR_COURSE_NORTHEAST                    :Old Colony Club
STR_BONUS_NORTHEAST                     :Old Money
STR_PROPERTY_CAROLINA                   :Carolina
STR_COURSE_CAROLINA                     :Longleaf Hollow
STR_BONUS_CAROLINA                      :Golf Country
STR_PROPERTY_IRELAND                    :Ireland
STR_COURSE_IRELAND                      :Emerald Dunes
STR_BONUS_IRELAND                       :Loyal Locals
STR_PROPERTY_SCOTLAND                   :Scotland
STR_COURSE_SCOTLAND                     :Auld Links
STR_BONUS_SCOTLAND                      :Home of Golf
STR_PROPERTY_WALES                      :Wales
STR_COURSE_WALES                        :Dragon Bay
STR_BONUS_WALES                         :Quiet Shores
STR_PROPERTY_SPAIN                      :Spain
STR_COURSE_SPAIN                        :Costa Sol Club
STR_BONUS_SPAIN                         :Sunny Holidays
STR_PROPERTY_FLORIDA                    :Florida
STR_COURSE_FLORIDA                      :Gator Springs
STR_BONUS_FLORIDA                       :Retirees
STR_PROPERTY_JAMAICA                    :Jamaica
STR_COURSE_JAMAICA                      :Blue Lagoon
STR_BONUS_JAMAICA                       :Beach Crowds
)TABLE";
  // The literal ends with the line feed after the last entry, because the closing delimiter starts
  // its own line. The test requires that last character to be a line feed, and its column scan
  // relies on it to find an end for every line. The literal begins with "##language en\n##name
  // English\n", the 29 characters the test compares. Adding an entry means keeping the STR_
  // prefix, the unique key, a non-empty text and the colon at index 40, or the embedded-table test
  // fails.
  return kText;
}

}  // namespace bk_core::lang
