/*
 * Unit tests for the record readers. The text helpers are checked on edge cases, the .dta and
 * story parsers on blank lines, comments and errors, and the binary readers on records built in
 * memory. Builders set each field at its byte offset and fill unread bytes with non-zero values,
 * so any misplaced read shows up. Portrait tests encode a striped palette picture with the PCX
 * encoder and check the decoded rows of each portrait.
 */
#include "data/formats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "codecs/pcx.h"

namespace {
using namespace bk_core;
using namespace bk_core::formats;

// The view points into s, so s must outlive it. A temporary lasts to the end of the full
// expression, which is enough here.
ByteSpan span(const std::string& s) { return ByteSpan(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

TEST(Formats, TrimKeepsOtherWhiteSpace) {
  EXPECT_EQ(trim("\t\r\n  Ann \r\n"), "Ann");
  EXPECT_EQ(trim("\xc2\xa0x "), "\xc2\xa0x");  // a no-break space stays
  EXPECT_EQ(trim("\fx"), "\fx");
  EXPECT_EQ(trim(" \t "), "");
}

TEST(Formats, Latin1) {
  EXPECT_EQ(latin1(std::string_view("caf\xe9")), "caf\xc3\xa9");
  // 0xFF gives C3 BF, 0x80 gives C2 80, and 0x7F stays as one byte.
  EXPECT_EQ(latin1(std::string_view("\xff\x80\x7f")), "\xc3\xbf\xc2\x80\x7f");
}

TEST(Formats, Cstr) {
  // The explicit length keeps the embedded zero and "xyz" in the string.
  std::string ann("Ann\0xyz", 7);
  EXPECT_EQ(cstr(span(ann), 16), "Ann");
  std::string twenty(20, 'a');
  EXPECT_EQ(cstr(span(twenty), 16), std::string(16, 'a'));
  EXPECT_EQ(cstr(span("abcde"), 16), "abcde");
  // With max 1, only the first 0xE9 is read, which becomes two UTF-8 bytes.
  EXPECT_EQ(cstr(span("\xe9\xe9"), 1), "\xc3\xa9");
  EXPECT_EQ(cstr({}, 16), "");
}

TEST(Formats, DtaRecords) {
  // The comment line, the blank line and the indented star line give no records, and the trailing
  // comma after 2 gives an empty field.
  auto r = parse_dta("* comment\r\nAnn, 1 ,2,\r\n\r\n  *starred\r\nBob\r\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (DtaRecord{"Ann", "1", "2", ""}));
  EXPECT_EQ(r[1], (DtaRecord{"Bob"}));
  // Two commas split the line into three empty fields.
  EXPECT_EQ(parse_dta(",,"), (std::vector<DtaRecord>{{"", "", ""}}));
  EXPECT_TRUE(parse_dta("").empty());
  EXPECT_TRUE(parse_dta("*only\n\n   \n").empty());
  // A last line without a line feed still counts.
  EXPECT_EQ(parse_dta("a\nb"), (std::vector<DtaRecord>{{"a"}, {"b"}}));
}

TEST(Formats, StoryBlocks) {
  // The head directly follows the title, with no blank line between them.
  auto s = parse_story("Title\r\nFirst head\r\n more\r\n\r\nSecond head\r\n again\r\n");
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s->title, "Title");
  ASSERT_EQ(s->blocks.size(), 2u);
  EXPECT_EQ(s->blocks[0].head, "First head");
  EXPECT_EQ(s->blocks[0].lines, std::vector<std::string>{"more"});
  EXPECT_EQ(s->blocks[1].head, "Second head");
  EXPECT_EQ(s->blocks[1].lines, std::vector<std::string>{"again"});

  // Blank lines before the title, several blank lines between blocks, a
  // block of a head alone and a last block without a closing blank line.
  s = parse_story("\n\n  T \n\nA\n\n\n\nB\nb1\nb2");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->title, "T");
  ASSERT_EQ(s->blocks.size(), 2u);
  // Block "A" has a head and no lines.
  EXPECT_TRUE(s->blocks[0].lines.empty());
  EXPECT_EQ(s->blocks[1].lines, (std::vector<std::string>{"b1", "b2"}));
}

TEST(Formats, StoryErrors) {
  // A text with only whitespace counts as empty.
  for (const char* text : {"", "\n \r\n\t\n"}) {
    auto s = parse_story(text);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "empty story");
  }
  // A title followed only by blank lines has no blocks.
  auto s = parse_story("Title\r\n\r\n\r\n");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "no dialogue blocks");
}

std::string top10_entry(const std::string& name, const std::string& course, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, std::uint16_t tier) {
  // Builds one entry following the reader's layout: name at 0, course at 64, a, b and c as
  // little-endian values at 128, 132 and 136, and tier at 150.
  std::string e(156, '\0');
  std::memcpy(e.data(), name.data(), std::min<std::size_t>(name.size(), 64));
  std::memcpy(e.data() + 64, course.data(), std::min<std::size_t>(course.size(), 64));
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) e[at + i] = static_cast<char>(v >> (8 * i));
  };
  put32(128, a);
  put32(132, b);
  put32(136, c);
  std::memset(e.data() + 140, 0x55, 10);  // not read
  e[150] = static_cast<char>(tier & 0xFF);
  e[151] = static_cast<char>(tier >> 8);
  // The last four bytes are filled too, so reading them would change a value.
  std::memset(e.data() + 152, 0xFF, 4);
  return e;
}

TEST(Formats, Top10Entries) {
  auto one = parse_top10(span(top10_entry("Ann", "Links", 9000, 900, 10, 3)));
  ASSERT_TRUE(one.ok());
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].name, "Ann");
  EXPECT_EQ((*one)[0].course, "Links");
  EXPECT_EQ((*one)[0].a, 9000u);
  EXPECT_EQ((*one)[0].b, 900u);
  EXPECT_EQ((*one)[0].c, 10u);
  EXPECT_EQ((*one)[0].tier, 3);

  std::string ten;
  // The maximum values check that all four bytes and both bytes are put together unsigned.
  for (int i = 0; i < 10; ++i) ten += top10_entry("P" + std::to_string(i), "C", 0xFFFFFFFFu, 0, 0, 0xFFFF);
  auto all = parse_top10(span(ten));
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 10u);
  EXPECT_EQ((*all)[9].name, "P9");
  EXPECT_EQ((*all)[9].a, 0xFFFFFFFFu);
  EXPECT_EQ((*all)[9].tier, 0xFFFF);

  // A name filling its field is read whole; bytes after a zero are ignored.
  std::string full = top10_entry(std::string(64, 'N'), std::string("Ok\0junk", 7), 0, 0, 0, 0);
  auto f = parse_top10(span(full));
  ASSERT_TRUE(f.ok());
  EXPECT_EQ((*f)[0].name, std::string(64, 'N'));
  EXPECT_EQ((*f)[0].course, "Ok");
}

TEST(Formats, Top10SizeErrors) {
  // 311 is one byte short of two entries, and 157 is one byte over one entry.
  for (std::size_t n : {0u, 1u, 155u, 157u, 311u}) {
    auto r = parse_top10(span(std::string(n, 'x')));
    ASSERT_FALSE(r.ok()) << n;
    EXPECT_EQ(r.error(), "top10 size is not a multiple of 156");
  }
}

// Fields sit at their offsets: title 0, name 16, attr 32, a skipped area at 48, lines from 560 at
// 50 bytes each, and the last 16 bytes at 1810.
std::string character_record() {
  std::string r(1826, '\0');
  std::memcpy(r.data(), "Club Pro", 8);
  std::memcpy(r.data() + 16, std::string(16, 'M').data(), 16);  // fills the field
  for (int i = 0; i < 16; ++i) r[32 + i] = static_cast<char>(0xF0 + i);
  std::memcpy(r.data() + 48, "description, not read", 21);
  std::memcpy(r.data() + 560, "Line zero", 9);
  std::memcpy(r.data() + 560 + 50 * 4, "Line four \xe9", 11);
  std::memcpy(r.data() + 560 + 50 * 24, std::string(50, 'z').data(), 50);
  // The trailing 16 bytes are non-zero but must not change any field.
  std::memset(r.data() + 1810, 7, 16);
  return r;
}

TEST(Formats, CharacterRecord) {
  auto c = parse_character(span(character_record()));
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->title, "Club Pro");
  EXPECT_EQ(c->name, std::string(16, 'M'));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c->attr[i], 0xF0 + i);
  ASSERT_EQ(c->lines.size(), 25u);
  EXPECT_EQ(c->lines[0], "Line zero");
  // A line left all zero reads as an empty string, and it keeps its place in the list.
  EXPECT_EQ(c->lines[3], "");
  EXPECT_EQ(c->lines[4], "Line four \xc3\xa9");
  EXPECT_EQ(c->lines[24], std::string(50, 'z'));
  EXPECT_TRUE(c->portraits.empty());
}

TEST(Formats, CharacterErrors) {
  const std::string base = character_record();
  struct Case {
    std::string bytes;
    const char* error;
  };
  // The cases are one byte short of the base record, a marker cut short, a wrong first byte, and a
  // lower-case marker, which memcmp rejects.
  const Case cases[] = {
      {"", "character file too short"},
      {base.substr(0, 1825), "character file too short"},
      {base + "*PCX", "unknown data after base record"},
      {base + "*PCXFIL", "unknown data after base record"},
      {base + "+PCXFILE", "unknown data after base record"},
      {base + "*pcxfile and more", "unknown data after base record"},
  };
  for (const Case& k : cases) {
    auto c = parse_character(span(k.bytes));
    ASSERT_FALSE(c.ok()) << k.bytes.size();
    EXPECT_EQ(c.error(), k.error) << k.bytes.size();
  }
}

// A palette picture whose every row has its own colour, so that the rows of
// each portrait can be told apart.
Bytes striped_pcx(std::uint32_t width, std::uint32_t height) {
  assets::Indexed pic;
  pic.width = width;
  pic.height = height;
  pic.pixels.resize(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) pic.pixels[std::size_t{y} * width + x] = static_cast<std::uint8_t>(y % 256);
  // Index i maps to (i, 255−i, i/2), so a pixel's red channel equals its index and its green
  // channel equals 255 minus the index.
  for (int i = 0; i < 256; ++i) {
    pic.palette[3 * i] = static_cast<std::uint8_t>(i);
    pic.palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    pic.palette[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
  }
  return assets::encode_pcx(pic);
}

std::string with_portraits(const Bytes& pcx) {
  return character_record() + "*PCXFILE" + std::string(pcx.begin(), pcx.end());
}

TEST(Formats, CharacterPortraits) {
  auto c = parse_character(span(with_portraits(striped_pcx(140, 420))));
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->name, std::string(16, 'M'));
  ASSERT_EQ(c->portraits.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const assets::Rgba& p = c->portraits[i];
    ASSERT_EQ(p.width, 140u);
    ASSERT_EQ(p.height, 140u);
    ASSERT_EQ(p.pixels.size(), 4u * 140 * 140);
    // First and last row of the portrait: rows 140 i and 140 i + 139.
    for (std::uint32_t y : {0u, 139u}) {
      // Row y of portrait i is picture row 140i+y. For example, i=2, y=139 gives 419 % 256 = 163.
      std::uint8_t index = static_cast<std::uint8_t>((140 * i + y) % 256);
      // The pixel checked is in column 70, at 4 bytes per pixel.
      const std::uint8_t* px = &p.pixels[4 * (std::size_t{y} * 140 + 70)];
      EXPECT_EQ(px[0], index) << i << " " << y;
      EXPECT_EQ(px[1], 255 - index);
      EXPECT_EQ(px[3], 255);
    }
  }
}

TEST(Formats, CharacterPortraitErrors) {
  Bytes whole = striped_pcx(140, 420);
  // The first 300 bytes of a valid PCX, which makes a picture cut short.
  Bytes cut(whole.begin(), whole.begin() + 300);
  const std::pair<Bytes, const char*> cases[] = {
      {striped_pcx(140, 140), "unexpected portrait size"},
      {striped_pcx(420, 140), "unexpected portrait size"},
      {striped_pcx(140, 421), "unexpected portrait size"},
      {Bytes{}, nullptr},  // the PCX reader's own text
      {cut, nullptr},
  };
  for (const auto& [pcx, text] : cases) {
    auto c = parse_character(span(with_portraits(pcx)));
    ASSERT_FALSE(c.ok()) << pcx.size();
    if (text) {
      EXPECT_EQ(c.error(), text);
    } else {
      // The expected text comes from decoding the same bytes directly, which shows that the
      // decoder's error passes through as it is.
      EXPECT_EQ(c.error(), assets::decode_pcx(pcx).error());
    }
  }
}

}  // namespace
