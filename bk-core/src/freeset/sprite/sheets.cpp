/*
 * Gives each sheet file name a 256-entry palette and the number of the rule that chose it, and can
 * write that palette as a PCX swatch. sheet_palette tries its rules in a fixed order. Swap and
 * base sheets (rule 1) take the body palette of the variant their digits give. Staff stems (2)
 * paint the shirt, trousers, skin, cap and arm ramps. Flower beds (3) pick a bloom colour by word.
 * Exact named stems (4) apply a list of ramps, tree sheets (5) get leaf, blossom and bark colours,
 * and every other sheet (6) takes a scenery palette index chosen by a colour word or the name's
 * seed. Rules 2 to 5 paint their ramps over palette(0, false, 0) through put_ramp.
 */
#include "freeset/sprite/sheets.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "codecs/pcx.h"
#include "freeset/base/words.h"
#include "freeset/mod.h"
#include "freeset/sprite/sprite.h"

namespace bk_core::freeset::sprite {
namespace {

using words::has;

// One ramp to paint: the first palette index, the number of entries, and the colour that put_ramp
// spreads over them.
struct Ramp {
  std::uint8_t base, count;
  Col c;
};

// A staff sheet palette, matched by exact equality of the stem; the arms colour goes to entries
// 80..89, while the skin ramps always take kStaffSkin.
struct Staff {
  std::string_view stem;
  Col shirt, trousers, cap, arms;
};

constexpr Col kStaffSkin{232, 190, 150};

constexpr Staff STAFF_PALETTES[] = {
    {"gkpal", {70, 124, 62}, {170, 150, 108}, {70, 124, 62}, kStaffSkin},
    {"rangerpal", {150, 142, 92}, {112, 100, 72}, {124, 100, 62}, kStaffSkin},
    {"greeterpal", {170, 44, 54}, {48, 50, 62}, {170, 44, 54}, kStaffSkin},
    {"lawntechpal", {232, 124, 44}, {78, 92, 116}, {232, 124, 44}, kStaffSkin},
    {"marshallpal", {42, 62, 112}, {186, 176, 146}, {206, 186, 126}, kStaffSkin},
    {"traygirlpal", {240, 150, 182}, {246, 246, 242}, {240, 150, 182}, {110, 70, 40}},
    {"bev_walkpal", {80, 170, 170}, {246, 246, 242}, {246, 246, 242}, {222, 186, 110}},
    {"bev_incartpal", {80, 170, 170}, {246, 246, 242}, {246, 246, 242}, {222, 186, 110}},
    {"golfcelebpal", {242, 204, 66}, {60, 62, 72}, {244, 244, 240}, kStaffSkin},
    {"sodavendorpal", {244, 244, 240}, {200, 52, 52}, {200, 52, 52}, kStaffSkin},
};

struct Word {
  std::string_view word;
  Col c;
};

// The first word found in the file name decides the bloom, so "flowerbedpinkred" is pink, because
// pink comes before red in this list.
constexpr Word BED_BLOOMS[] = {
    {"yel", {250, 214, 56}},   {"org", {248, 140, 40}},  {"purp", {156, 84, 214}}, {"white", {248, 246, 238}},
    {"pink", {244, 120, 172}}, {"blue", {76, 116, 232}}, {"aqua", {64, 196, 206}}, {"green", {170, 220, 80}},
    {"icky", {150, 136, 90}},  {"red", {228, 44, 64}},
};

struct Named {
  std::string_view name;
  std::vector<Ramp> ramps;
};

// The flag colour goes to 201..208, followed by white, yellow and near-black ramps at fixed bases.
std::vector<Ramp> flag_list(Col c) {
  return {{201, 8, c}, {193, 8, {244, 244, 240}}, {209, 8, {240, 200, 60}}, {185, 8, {30, 30, 30}}};
}

const std::vector<Named>& named_palettes() {
  // Built on the first call and kept for the life of the program; lookups compare the stem
  // exactly, and the first entry with that name wins.
  static const std::vector<Named> T = [] {
    const std::vector<Ramp> bench = {{225, 8, {156, 110, 66}},
                                     {185, 8, {54, 58, 62}},
                                     {201, 8, {196, 54, 46}},
                                     {193, 8, {240, 236, 226}},
                                     {97, 16, {80, 140, 60}}};
    const std::vector<Ramp> bridge = {{225, 8, {150, 108, 70}},
                                      {193, 8, {240, 236, 226}},
                                      {177, 8, {186, 136, 92}},
                                      {209, 8, {220, 190, 120}},
                                      {153, 12, {160, 154, 142}}};
    const std::vector<Ramp> lighthouse = {{193, 8, {240, 238, 230}}, {201, 8, {196, 52, 48}},
                                          {185, 8, {54, 60, 70}},    {209, 8, {255, 226, 120}},
                                          {153, 12, {150, 146, 138}}, {137, 16, {70, 74, 84}}};
    std::vector<Named> t = {
        {"flag_parkpal", flag_list({226, 44, 44})},
        {"flag_desertpal", flag_list({244, 140, 36})},
        {"flag_troppal", flag_list({236, 70, 150})},
        {"flag_linkspal", flag_list({244, 206, 48})},
        {"teemarkerpal",
         {{201, 8, {220, 40, 40}}, {217, 8, {50, 90, 220}}, {193, 8, {244, 244, 240}}, {185, 8, {70, 60, 50}}}},
    };
    // Eight bench stems share one ramp list; stems keep their spaces, so names such as "box
    // benchpal" match as written.
    for (std::string_view n : {"benwpal", "box benchpal", "redbenchpal", "round wood benchpal", "backless benchpal",
                               "loversbenchpal", "swingpal", "iron benchpal"})
      t.push_back({n, bench});
    t.push_back({"upgrade bwasherpal",
                 {{153, 12, {170, 164, 150}},
                  {185, 8, {60, 66, 70}},
                  {201, 8, {40, 110, 70}},
                  {193, 8, {244, 244, 240}},
                  {97, 16, {60, 110, 70}}}});
    // The four bridge stems share one list; "linksbridgepalette" must match in full, although it
    // does not end in "pal".
    for (std::string_view n : {"parkbridgepal", "desbridgepal", "tropbridgepal", "linksbridgepalette"})
      t.push_back({n, bridge});
    const std::vector<Named> rest = {
        {"scenicgenpal", {{225, 8, {150, 108, 70}}, {153, 12, {168, 160, 146}}, {201, 8, {178, 64, 50}}}},
        {"sail_movepal", {{193, 8, {246, 246, 240}}, {225, 8, {170, 124, 80}}, {201, 8, {210, 50, 50}}}},
        {"rainbow sail pal",
         {{193, 8, {246, 246, 240}},
          {185, 8, {60, 60, 60}},
          {201, 8, {226, 50, 50}},
          {209, 8, {250, 210, 50}},
          {97, 16, {60, 170, 80}},
          {217, 8, {80, 90, 220}},
          {241, 8, {230, 180, 140}}}},
        {"sundialpal", {{153, 12, {190, 184, 170}}, {233, 8, {196, 150, 70}}}},
        {"barnpal",
         {{121, 16, {176, 58, 46}},
          {137, 16, {92, 94, 100}},
          {193, 8, {238, 234, 222}},
          {185, 8, {60, 54, 50}},
          {209, 8, {220, 190, 100}}}},
        {"civilwarcannonpal", {{225, 8, {120, 84, 52}}, {185, 8, {52, 52, 56}}, {233, 8, {150, 112, 64}}}},
        {"stonetwopal", {{153, 12, {150, 146, 136}}, {97, 16, {96, 140, 66}}}},
        {"wmillapal",
         {{225, 8, {150, 120, 84}},
          {185, 8, {70, 66, 64}},
          {193, 8, {232, 230, 220}},
          {201, 8, {190, 60, 50}},
          {165, 12, {70, 130, 170}}}},
        {"parklandrockpal",
         {{153, 12, {142, 138, 128}},
          {97, 16, {90, 130, 60}},
          {177, 8, {150, 110, 70}},
          {185, 8, {40, 32, 28}},
          {193, 8, {244, 240, 230}}}},
        {"civilwarstatuepal", {{153, 12, {184, 178, 166}}, {233, 8, {110, 128, 104}}}},
        {"lighthousecpal", lighthouse},
        {"lighthousebpal", lighthouse},
        {"buddhapal", {{153, 12, {170, 162, 146}}, {233, 8, {214, 168, 70}}, {201, 8, {176, 64, 60}}}},
        {"windmillpal",
         {{153, 12, {150, 84, 64}},
          {121, 16, {226, 214, 190}},
          {225, 8, {110, 80, 56}},
          {137, 16, {96, 92, 88}},
          {193, 8, {240, 234, 220}},
          {185, 8, {60, 60, 66}}}},
        {"equestrianpal", {{153, 12, {186, 180, 170}}, {233, 8, {104, 122, 100}}}},
        {"easterpal",
         {{153, 12, {132, 126, 116}}, {97, 16, {96, 140, 66}}, {201, 8, {150, 76, 58}}, {185, 8, {60, 56, 52}}}},
        {"pagodapal",
         {{153, 12, {170, 162, 150}},
          {121, 16, {178, 56, 46}},
          {137, 16, {54, 92, 84}},
          {233, 8, {212, 168, 70}},
          {185, 8, {60, 40, 36}}}},
        {"chinesehousepal",
         {{153, 12, {184, 176, 160}},
          {121, 16, {226, 210, 180}},
          {201, 8, {180, 48, 40}},
          {137, 16, {64, 78, 92}},
          {233, 8, {220, 176, 70}},
          {225, 8, {120, 70, 50}},
          {209, 8, {250, 210, 120}}}},
        {"tarpitpal",
         {{185, 8, {34, 32, 36}},
          {177, 8, {118, 92, 62}},
          {193, 8, {232, 222, 196}},
          {153, 12, {138, 130, 118}},
          {97, 16, {110, 120, 60}}}},
        {"wtow2pal",
         {{153, 12, {150, 150, 152}}, {121, 16, {226, 220, 206}}, {137, 16, {170, 70, 56}}, {185, 8, {70, 72, 78}}}},
        {"radio towerpal",
         {{201, 8, {200, 56, 48}},
          {193, 8, {236, 236, 232}},
          {153, 12, {150, 148, 142}},
          {121, 16, {196, 190, 176}},
          {185, 8, {70, 72, 78}}}},
        {"red oil pump pal",
         {{153, 12, {150, 146, 138}}, {185, 8, {60, 62, 68}}, {201, 8, {196, 60, 46}}, {193, 8, {220, 220, 220}}}},
    };
    // The rest are appended last, so the table holds flags, tee markers, benches, the washer,
    // bridges and then these.
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
  }();
  return T;
}

// Rows 1 to 22 match a prefix of the stem, rows 23 to 53 a substring.
constexpr std::size_t kLeafPrefixRows = 22;
constexpr Word TREE_LEAVES[] = {
    {"aspenpal", {196, 170, 64}},
    {"blackpinepal", {62, 106, 66}},
    {"bougainvilleapal", {64, 120, 52}},
    {"cypresspal", {58, 104, 64}},
    {"dogwoodpal", {80, 130, 60}},
    {"japanesemaple_greenpal", {100, 150, 60}},
    {"japanesemaple_orgpal", {220, 120, 50}},
    {"japanesemaple_redpal", {190, 56, 48}},
    {"japanesemaple_yelpal", {220, 190, 70}},
    {"japanesetreepal", {56, 100, 60}},
    {"mangrovepal", {66, 110, 60}},
    {"mesquitepal", {112, 130, 72}},
    {"peachtreepal", {90, 136, 60}},
    {"plumpal", {120, 70, 96}},
    {"rhodypal", {50, 100, 50}},
    {"scenic_treepal", {78, 130, 56}},
    {"scenicelmpal", {70, 124, 54}},
    {"heatherpal", {146, 92, 146}},
    {"scenic_ograsspal", {150, 166, 86}},
    {"cattailspal", {110, 140, 70}},
    {"bamboopal", {120, 164, 72}},
    {"vineyardpal", {84, 130, 56}},
    {"greenmaple", {88, 146, 56}},
    {"redmaple", {170, 78, 52}},
    {"brownmaple", {156, 142, 56}},
    {"bluemaple", {66, 128, 94}},
    {"pineblue", {64, 114, 112}},
    {"pinedarkgreen", {48, 98, 60}},
    {"pineoriginal", {66, 118, 62}},
    {"pineyellow", {116, 140, 60}},
    {"greenpalm", {70, 142, 56}},
    {"bluepalm", {62, 126, 104}},
    {"orangepalm", {150, 142, 62}},
    {"originalpalm", {76, 140, 58}},
    {"plumpalm", {112, 122, 62}},
    {"tallpalmdesert", {108, 134, 70}},
    {"tallpalm", {78, 138, 60}},
    {"cactusapal", {86, 128, 70}},
    {"cactusbpal", {92, 134, 74}},
    {"cactuscpal", {104, 146, 82}},
    {"greenercactus", {70, 138, 66}},
    {"orangecactus", {146, 132, 70}},
    {"originalcactus", {86, 128, 70}},
    {"yellercactus", {132, 142, 70}},
    {"joshua", {96, 120, 70}},
    {"palcerc", {190, 104, 160}},
    {"paldrac", {70, 120, 60}},
    {"willowgreen", {118, 156, 74}},
    {"willowlemon", {170, 178, 82}},
    {"willowpink", {204, 140, 172}},
    {"willowwhite", {222, 222, 204}},
    {"tropbrush", {56, 128, 56}},
    {"scotspine", {66, 116, 66}},
};
// Guards the row count, so the split at kLeafPrefixRows still divides prefix rows from substring
// rows.
static_assert(std::size(TREE_LEAVES) == 53);

// Four leaf colours for one prefix, picked by the sheet's last digit.
struct Variants {
  std::string_view prefix;
  Col c[4];
};

constexpr Col kCactusGreen{88, 130, 72};
// Checked after the prefix rows and before the substring rows of TREE_LEAVES.
constexpr Variants LEAF_VARIANTS[] = {
    {"tropbrushpal", {{56, 128, 56}, {82, 142, 48}, {46, 112, 74}, {56, 128, 56}}},
    {"linkspinepal", {{56, 102, 56}, {46, 92, 64}, {72, 106, 56}, {60, 96, 72}}},
    {"linkstree3pal", {{96, 132, 62}, {122, 132, 58}, {154, 112, 52}, {86, 124, 70}}},
    {"linkstree4pal", {{74, 120, 60}, {100, 130, 56}, {140, 100, 50}, {66, 110, 72}}},
    {"scotspinepal", {{58, 104, 62}, {50, 94, 70}, {74, 108, 58}, {62, 98, 76}}},
    {"cactusgroup", {kCactusGreen, kCactusGreen, kCactusGreen, kCactusGreen}},
    {"oasispal", {kCactusGreen, kCactusGreen, kCactusGreen, kCactusGreen}},
};

// Blossom colours, matched by prefix of the file name, for the five trees that flower.
constexpr Word TREE_BLOSSOMS[] = {
    {"bougainvilleapal", {214, 60, 150}}, {"dogwoodpal", {240, 236, 226}}, {"peachtreepal", {244, 166, 186}},
    {"plumpal", {226, 150, 206}},         {"rhodypal", {222, 92, 170}},
};

// The part after the last '/', or the whole name when there is none.
std::string_view file_of(std::string_view name) {
  const auto slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string_view stem_of(std::string_view file) {
  while (file.ends_with(".pcx")) file.remove_suffix(4);
  // Every trailing ".pcx" has been stripped by now, so "a.pcx.pcx" gives "a"; the test is
  // case-sensitive.
  return file;
}

// The digits of the file as one number, minus one: sheet 01 is variant 0.
std::size_t variant_of(std::string_view file) {
  // Digits are joined across other characters: "swap12.pcx" gives 12 and so variant 11, "a1b2"
  // gives 11, and "base0" gives 0. No digits, or a number too large for size_t, counts as 1 and so
  // as variant 0.
  std::size_t n = 0;
  bool any = false, fits = true;
  for (char ch : file) {
    if (ch < '0' || ch > '9') continue;
    any = true;
    const std::size_t d = static_cast<std::size_t>(ch - '0');
    // Once the next digit would overflow, fits stays false and the digits that remain are ignored.
    if (n > (std::numeric_limits<std::size_t>::max() - d) / 10) fits = false;
    if (fits) n = n * 10 + d;
  }
  if (!any || !fits) n = 1;
  return n == 0 ? 0 : n - 1;
}

}  // namespace

// Tried in order: the prefix rows, then the variants, then the substring rows, and nullopt when
// none matches.
std::optional<Col> tree_leaf(std::string_view file) {
  const std::string_view stem = stem_of(file);
  std::size_t index = 0;
  for (auto it = stem.rbegin(); it != stem.rend(); ++it)
    if (*it >= '0' && *it <= '9') {
      // Only the last digit of the stem counts, clamped into 1..4: '0' and '1' give index 0, '7'
      // gives 3, and a stem with no digit uses index 0.
      index = static_cast<std::size_t>(std::clamp(*it - '0', 1, 4) - 1);
      break;
    }
  for (std::size_t i = 0; i < kLeafPrefixRows; ++i)
    if (stem.starts_with(TREE_LEAVES[i].word)) return TREE_LEAVES[i].c;
  for (const auto& v : LEAF_VARIANTS)
    if (stem.starts_with(v.prefix)) return v.c[index];
  for (std::size_t i = kLeafPrefixRows; i < std::size(TREE_LEAVES); ++i)
    if (has(stem, TREE_LEAVES[i].word)) return TREE_LEAVES[i].c;
  return std::nullopt;
}

// Only the five blossoming trees have a flower colour; any other file gives nullopt.
std::optional<Col> scenic_flower(std::string_view file) {
  for (const auto& b : TREE_BLOSSOMS)
    if (file.starts_with(b.word)) return b.c;
  return std::nullopt;
}

SheetPalette sheet_palette(std::string_view lname) {
  const std::string_view file = file_of(lname);
  const std::string_view stem = stem_of(file);
  // Whether the figure is female is read from the whole lowered path, not just the file, so a
  // folder name counts.
  const bool female = has(lname, "female");
  // Swap and base sheets are checked first, so a name with one of these words never reaches the
  // staff or scenery rules.
  if (has(file, "swap") || has(file, "baspal") || has(file, "basepal"))
    return {1, palette(variant_of(file), female, 0)};
  SheetPalette out{0, palette(0, false, 0)};
  for (const auto& s : STAFF_PALETTES)
    if (stem == s.stem) {
      // The staff layout is: shirt 0..19, trousers 20..39, skin 40..59, cap 60..79, arms 80..89
      // and skin again at 90..96.
      put_ramp(out.pal, 0, 20, s.shirt);
      put_ramp(out.pal, 20, 20, s.trousers);
      put_ramp(out.pal, 40, 20, kStaffSkin);
      put_ramp(out.pal, 60, 20, s.cap);
      put_ramp(out.pal, 80, 10, s.arms);
      put_ramp(out.pal, 90, 7, kStaffSkin);
      out.rule = 2;
      return out;
    }
  if (has(file, "flowerbed") || has(file, "desertflowers") || has(file, "tropicalflowers") || has(file, "tropfb")) {
    // A bed whose name has no colour word keeps this red.
    Col bloom{228, 44, 64};
    for (const auto& b : BED_BLOOMS)
      if (has(file, b.word)) {
        bloom = b.c;
        break;
      }
    put_ramp(out.pal, 201, 8, bloom);
    put_ramp(out.pal, 97, 16, {70, 140, 56});
    put_ramp(out.pal, 177, 8, {110, 76, 52});
    put_ramp(out.pal, 153, 12, {176, 168, 152});
    put_ramp(out.pal, 193, 8, {246, 244, 236});
    out.rule = 3;
    return out;
  }
  for (const auto& n : named_palettes())
    if (stem == n.name) {
      // Each listed ramp is painted in turn over the base palette, so a later ramp overwrites any
      // entries it shares with an earlier one.
      for (const auto& r : n.ramps) put_ramp(out.pal, r.base, r.count, r.c);
      out.rule = 4;
      return out;
    }
  // tree_leaf strips ".pcx" itself, and scenic_flower matches by prefix, so both can take the file
  // with its extension.
  if (auto leaf = tree_leaf(file)) {
    put_ramp(out.pal, 97, 16, *leaf);
    if (auto blossom = scenic_flower(file)) put_ramp(out.pal, 201, 8, *blossom);
    // Palm sheets also recolour the bark ramp at 113..120.
    if (has(file, "palm")) put_ramp(out.pal, 113, 8, {150, 120, 86});
    out.rule = 5;
    return out;
  }
  std::uint32_t scenery;
  // Colour words are tested in a fixed order, so "bluewhite" gives 8 and "lemon" is reached only
  // when "yellow" is absent; with no word, the seed gives an index from 0 to 35.
  if (has(file, "white"))
    scenery = 8;
  else if (has(file, "blue"))
    scenery = 7;
  else if (has(file, "purple"))
    scenery = 6;
  else if (has(file, "red"))
    scenery = 5;
  else if (has(file, "pink"))
    scenery = 4;
  else if (has(file, "orange"))
    scenery = 3;
  else if (has(file, "yellow"))
    scenery = 2;
  else if (has(file, "lemon"))
    scenery = 1;
  else if (has(file, "green"))
    scenery = 0;
  else
    scenery = name_seed(file) % 36;
  return {6, palette(0, false, scenery)};
}

std::optional<Bytes> palette_file(std::string_view lname, std::uint32_t w, std::uint32_t h) {
  const SheetPalette sp = sheet_palette(lname);
  assets::Indexed pic;
  // Sizes of 0 are raised to 1, so a picture is always written.
  pic.width = std::max<std::uint32_t>(w, 1);
  pic.height = std::max<std::uint32_t>(h, 1);
  std::copy(sp.pal.begin(), sp.pal.end(), pic.palette.begin());
  pic.pixels.resize(static_cast<std::size_t>(pic.width) * pic.height);
  std::size_t i = 0;
  for (std::uint32_t y = 0; y < pic.height; ++y) {
    // Cells form a 16x16 grid of indices, row · 16 + column. At 32x32 the pixel (31, 31) gets 240
    // + 15 = 255, and every index appears once the sizes are at least 16.
    const std::uint32_t row = ((y * 16u) / pic.height) * 16u;
    for (std::uint32_t x = 0; x < pic.width; ++x) pic.pixels[i++] = static_cast<std::uint8_t>((x * 16u) / pic.width + row);
  }
  return assets::encode_pcx(pic);
}

}  // namespace bk_core::freeset::sprite
