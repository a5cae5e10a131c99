/*
 * Checks the free set's text outputs, fetched through read() by their pack paths, for exact
 * content, byte layout and line ends. It also checks that the text:: functions choose entries as
 * their declarations say. Small helpers turn bytes into strings, read little-endian 32-bit values,
 * split lines and test CR LF pairing. The last test feeds every output back through the formats
 * readers. As these tests use TEXT_FILES, entries 10 to 22 are the stories and entries 23 to 33
 * are the character records.
 */
#include "freeset/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "data/formats.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Little-endian. The top byte is cast before the shift by 24, because a byte of 128 or more
// promoted to int would overflow there. Bytes FF FF FF FF give 0xFFFFFFFF.
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// getline drops each LF but keeps any CR, so CR LF text must be stripped first. A trailing LF adds
// no empty last line, so "a\nb\n" gives two lines.
std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Every LF must follow a CR and every CR must precede an LF, so a lone CR at the very end fails.
// An empty string passes.
bool only_crlf(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
  }
  return true;
}

}  // namespace

TEST(Texts, KeyTextByTheme) {
  auto desert = str(*read("text/Interface/desert.txt"));
  EXPECT_TRUE(desert.starts_with("Terrain descriptions\r\n\r\nDesert\r\n\r\n*Tees\r\n"));
  EXPECT_NE(desert.find("*Sand Trap\r\nA bunker in the desert. Somehow it is still the worst sand here.\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(desert.find("*Fairway\r\nA green ribbon through the sand."), std::string::npos);
  EXPECT_TRUE(desert.ends_with("\r\n\r\n*END\r\n"));
  // The all-capitals path is expected to resolve to the same kind of file as the lower-case ones.
  auto parkland = str(*read("TEXT/INTERFACE/PARKLAND.TXT"));
  EXPECT_NE(parkland.find("*Sand Trap\r\nA beach with no sea and no fun."), std::string::npos);
  EXPECT_NE(parkland.find("*Fairway\r\nNeat striped grass."), std::string::npos);
  EXPECT_NE(parkland.find("*Tree\r\nTrees frame the holes"), std::string::npos);
  EXPECT_NE(str(*read("text/interface/links.txt")).find("*Rough\r\nWiry seaside grass."), std::string::npos);
  EXPECT_NE(str(*read("text/interface/tropical.txt")).find("*Water\r\nA turquoise lagoon."), std::string::npos);
  for (const char* theme : {"desert", "links", "parkland", "tropical"}) {
    auto t = str(*read(std::string("text/interface/") + theme + ".txt"));
    std::size_t stars = 0;
    for (char c : t) stars += c == '*';
    EXPECT_EQ(stars, 17u) << theme;  // 16 keys and *END
    EXPECT_TRUE(only_crlf(t));
  }

  // Theme 3 heads the text "Links". Every spelling of "end" is dropped, and one *END closes the
  // list. The unknown key "Mystery" gets the tree text that Parkland uses for *Tree.
  auto t = str(text::key_text({"End", "Gorse", "end", "Mystery", "END"}, 3));
  EXPECT_EQ(t,
            "Terrain descriptions\r\n\r\nLinks\r\n\r\n"
            "*Gorse\r\nPretty yellow flowers on furious little spikes. Look, don't touch.\r\n\r\n"
            "*Mystery\r\nTrees frame the holes, give shade, and quietly collect the odd wild shot.\r\n\r\n*END\r\n");
}

TEST(Texts, LightingCreditsAndLists) {
  EXPECT_EQ(str(*read("text/DesertLighting.txt")),
            "#AMBIENT\r\n205 195 180\r\n#DIFFUSE\r\n245 238 225\r\n#SPECULAR\r\n255 250 240\r\n");
  EXPECT_EQ(str(*read("text/LinksLighting.txt")),
            "#AMBIENT\r\n190 195 200\r\n#DIFFUSE\r\n232 236 240\r\n#SPECULAR\r\n250 250 255\r\n");
  auto credits = str(*read("text/credits.txt"));
  EXPECT_TRUE(only_crlf(credits));
  EXPECT_TRUE(credits.starts_with("#CREDITS\r\n"));
  EXPECT_TRUE(credits.ends_with("Thank you for playing!\r\nPlease replace your divots.\r\n#END\r\n"));
  for (const char* head : {"THE FREE SET", "ENGINE", "ART", "SOUND", "VOICES", "MUSIC", "WORDS", "FONTS",
                           "SPECIAL THANKS", "SUPPORT"})
    EXPECT_NE(credits.find(std::string("\r\n") + head + "\r\n"), std::string::npos) << head;

  auto golfers = lines_of(text::golfers());
  ASSERT_EQ(golfers.size(), 23u);
  EXPECT_EQ(golfers[0], "* Famous golfers (Brackenfold free set)");
  EXPECT_EQ(golfers[3], "Ada Birdie, 4, 1, 2, 3, 1, 8AC9B76854 95");
  EXPECT_EQ(golfers[22], "Tess Albatross, 5, 2, 1, 5, 8, DB98877786 93");
  auto celebs = lines_of(text::celebrities());
  ASSERT_EQ(celebs.size(), 15u);
  EXPECT_EQ(celebs[4], "Rex Thunder, A, 1, 2, 3, 4");
  // The packed list is CR LF even though golfers() returns LF.
  EXPECT_TRUE(only_crlf(str(*read("text/Themes/Standard/progolfers.dta"))));
}

TEST(Texts, Stories) {
  const auto& files = TEXT_FILES;
  for (std::size_t i = 10; i <= 22; ++i) {
    SCOPED_TRACE(files[i]);
    auto b = read("text/" + std::string(files[i]));
    ASSERT_TRUE(b);
    std::string s = str(*b);
    EXPECT_TRUE(only_crlf(s));
    // Removes CR so lines_of yields clean lines to index.
    std::string lf;
    for (char c : s)
      if (c != '\r') lf.push_back(c);
    auto l = lines_of(lf);
    // 17 lines: an indented title, then four blocks of four lines. Each block is one unindented
    // PARTNER line followed by three indented lines, at 1–4, 5–8, 9–12 and 13–16.
    ASSERT_EQ(l.size(), 17u);
    EXPECT_EQ(l[0][0], ' ');
    for (int x = 0; x < 4; ++x) {
      EXPECT_NE(l[1 + 4 * x].find("PARTNER"), std::string::npos) << l[1 + 4 * x];
      EXPECT_NE(l[1 + 4 * x][0], ' ');
      for (int r = 2; r <= 4; ++r) EXPECT_EQ(l[4 * x + r][0], ' ');
    }
  }
  auto first = lines_of(*text::story("GxxxxxxxOpeningDay.txt"));
  EXPECT_EQ(first[0], " Opening Day");
  EXPECT_EQ(first[1], "Big day, PARTNER! First round on a brand new course!");
  EXPECT_EQ(first[4], " New courses are just old fields with flags.");
  EXPECT_EQ(lines_of(*text::story("ZTimeCapsuleOpeningDay.txt"))[0], " Opening Day");  // first row wins
  EXPECT_FALSE(text::story("openingday.txt"));                                      // case as written
  // No story word in the name gives no story.
  EXPECT_FALSE(text::story("Nothing.txt"));
}

TEST(Texts, CharacterRecords) {
  // s, t and f drive bytes 32 to 40. For Joe Pro (s 8, t 17, f 0): byte 33 is 0·128+(8&3)=0, byte
  // 36 is 8, byte 37 is 24%10=4, byte 39 is 0 and byte 40 is 8%5=3.
  struct Want {
    const char* path;
    const char* title;
    const char* name;
    std::uint8_t s, t, f;
  } wants[] = {
      {"text/Themes/Standard/Joe Pro.glf", "Golf Pro", "Sam Club", 8, 17, 0},
      {"text/Themes/Standard/I.M.Picky.glf", "Inspector", "Iris Fussworth", 3, 2, 1},
      {"text/Themes/Standard/Ivana Richman.glf", "Investor", "Goldie Vault", 6, 4, 1},
      {"text/Themes/Standard/J.P.Bigdome.glf", "Tycoon", "Monty Banks", 11, 8, 0},
      {"text/Themes/Standard/Ada Birdie.chr", "Teacher", "Ada Birdie", 1, 1, 1},
      {"text/Themes/Standard/Bruno Sandwedge.chr", "Chef", "Bruno Sandwedge", 4, 16, 0},
      {"text/Themes/Standard/Cora Fairweather.chr", "Pilot", "Cora Fairweather", 9, 6, 1},
      {"text/Themes/Standard/Dev Longdrive.chr", "Engineer", "Dev Longdrive", 14, 17, 0},
      {"text/Themes/Standard/Elsa Greenway.chr", "Gardener", "Elsa Greenway", 12, 10, 1},
      {"text/Themes/Standard/Felix Puttnam.chr", "Librarian", "Felix Puttnam", 2, 2, 0},
      {"text/Themes/Championship/Robin Fairway.pro", "Golf Pro", "Robin Fairway", 5, 17, 0},
  };
  for (const auto& w : wants) {
    SCOPED_TRACE(w.path);
    auto b = read(w.path);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->size(), 1826u);
    // The title starts at offset 0 and the name at offset 16, each ending with a zero byte.
    EXPECT_STREQ(reinterpret_cast<const char*>(b->data()), w.title);
    // Names of 16 bytes or more keep their first 15, so byte 31 stays zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->data() + 16)), std::string(w.name).substr(0, 15));
    EXPECT_EQ((*b)[32], w.t);
    EXPECT_EQ((*b)[33], w.f * 128 + (w.s & 3));
    EXPECT_EQ((*b)[34], w.s);
    EXPECT_EQ((*b)[35], 0);
    EXPECT_EQ((*b)[36], w.s % 10);
    EXPECT_EQ((*b)[37], (3 * w.s) % 256 % 10);
    EXPECT_EQ((*b)[38], 0);
    EXPECT_EQ((*b)[39], w.s & 3);
    EXPECT_EQ((*b)[40], w.s % 5);
    // Every text field is whole (not cut) and followed by a zero byte.
    std::size_t desc = std::strlen(reinterpret_cast<const char*>(b->data() + 48));
    // The description starts at 48 and must end before the sayings at 560.
    EXPECT_GT(desc, 20u);
    EXPECT_LT(desc, 511u);
    for (int k = 0; k < 20; ++k) {
      // The 20 sayings sit in 50-byte slots from 560 to 1559. strnlen below 50 proves each slot
      // has its terminator.
      std::size_t n = strnlen(reinterpret_cast<const char*>(b->data() + 560 + 50 * k), 50);
      EXPECT_GT(n, 0u);
      EXPECT_LT(n, 50u) << k;
    }
    const bool pro = std::string_view(w.path).ends_with(".pro");
    // Bytes 1810 to 1819 hold this fixed row only in .pro records and are zero in the rest.
    const std::uint8_t tail[10] = {6, 7, 6, 7, 6, 5, 5, 4, 5, 6};
    for (int i = 0; i < 10; ++i) EXPECT_EQ((*b)[1810 + i], pro ? tail[i] : 0);
  }
  // record() matches the lower-case file name only, so the same name written as in the pack gives
  // nothing.
  auto joe = *text::record("joe pro.glf");
  EXPECT_STREQ(reinterpret_cast<const char*>(joe.data() + 560), "Head down, hopes up, wallet open!");
  EXPECT_STREQ(reinterpret_cast<const char*>(joe.data() + 560 + 50 * 19), "A bench! The unsung hero of golf.");
  EXPECT_FALSE(text::record("Joe Pro.glf"));
  EXPECT_FALSE(text::record("nobody.chr"));
}

TEST(Texts, TopTen) {
  auto b = *read("text/top10.sve");
  // Ten rows of 156 bytes. Each row has its name at 0, its course at 64 and 32-bit values at 128,
  // 132 and 136.
  ASSERT_EQ(b.size(), 1560u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data()), "Ada Birdie");
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 64), "Puttering Pines");
  EXPECT_EQ(u32(b, 128), 9000u);
  EXPECT_EQ(u32(b, 132), 900u);
  EXPECT_EQ(u32(b, 136), 10u);
  for (std::uint32_t row = 0; row < 10; ++row) {
    std::size_t base = row * 156;
    // (row/3)^3 gives 3 for rows 0–2, 2 for rows 3–5, 1 for rows 6–8 and 0 for row 9.
    EXPECT_EQ(b[base + 150], (row / 3) ^ 3);
    EXPECT_EQ(b[base + 151], 0);
    EXPECT_EQ(u32(b, base + 152), 0xFFFFFFFFu);
    EXPECT_EQ(u32(b, base + 136), 10 - row);
    // The second value is a tenth of the first, so row 0 has 9000 and 900. The third value counts
    // down from 10 to 1.
    EXPECT_EQ(u32(b, base + 132), u32(b, base + 128) / 10);
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 9 * 156 + 64), "Somewhere Nice");
  EXPECT_EQ(u32(b, 9 * 156 + 128), 1800u);
}

// The game's own record readers take every record and list the free set writes.
TEST(Texts, RecordsReadBack) {
  // Each golfer record splits into 7 fields and each celebrity record into 6.
  auto golfers = formats::parse_dta(str(*read("text/Themes/Standard/progolfers.dta")));
  ASSERT_EQ(golfers.size(), 20u);
  for (const auto& g : golfers) EXPECT_EQ(g.size(), 7u);
  EXPECT_EQ(golfers[0][0], "Ada Birdie");
  EXPECT_EQ(golfers[0][6], "8AC9B76854 95");
  auto celebs = formats::parse_dta(str(*read("text/Themes/Standard/celebrities.dta")));
  ASSERT_EQ(celebs.size(), 11u);
  for (const auto& c : celebs) EXPECT_EQ(c.size(), 6u);
  EXPECT_EQ(celebs[2][0], "Senator Pat Ledger");

  auto top = formats::parse_top10(*read("text/top10.sve"));
  ASSERT_TRUE(top.ok()) << top.error();
  ASSERT_EQ(top->size(), 10u);
  EXPECT_EQ((*top)[0].name, "Ada Birdie");
  EXPECT_EQ((*top)[0].course, "Puttering Pines");
  EXPECT_EQ((*top)[0].a, 9000u);
  EXPECT_EQ((*top)[9].name, "Milo Roughly");

  for (std::size_t i = 10; i <= 22; ++i) {
    std::string path = "text/" + std::string(TEXT_FILES[i]);
    auto s = formats::parse_story(str(*read(path)));
    ASSERT_TRUE(s.ok()) << path << ": " << s.error();
    EXPECT_FALSE(s->title.empty()) << path;
  }

  // These 11 entries match the 11 records checked in CharacterRecords. None has portraits, and
  // exactly 20 of their lines are filled.
  for (std::size_t i = 23; i <= 33; ++i) {
    std::string path = "text/" + std::string(TEXT_FILES[i]);
    auto c = formats::parse_character(*read(path));
    ASSERT_TRUE(c.ok()) << path << ": " << c.error();
    EXPECT_FALSE(c->name.empty());
    EXPECT_FALSE(c->title.empty());
    EXPECT_TRUE(c->portraits.empty());
    std::size_t filled = 0;
    for (const auto& l : c->lines) filled += !l.empty();
    EXPECT_EQ(filled, 20u) << path;  // the 20 sayings
  }
  auto joe = formats::parse_character(*read("text/Themes/Standard/Joe Pro.glf"));
  // The name is read from offset 16, so it is "Sam Club" and not the file's name.
  EXPECT_EQ(joe->name, "Sam Club");
  EXPECT_EQ(joe->title, "Golf Pro");
  EXPECT_EQ(joe->lines[0], "Head down, hopes up, wallet open!");
}
