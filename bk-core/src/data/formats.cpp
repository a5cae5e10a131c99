/*
 * Readers for the game's record files, built on three text helpers: trim, latin1 and cstr.
 * for_each_line feeds both visit_dta and visit_story, which pass views into the caller's text to
 * callbacks. parse_dta and parse_story wrap those visitors and copy the views into owned strings.
 * The binary readers parse_top10 and parse_character take fixed-size fields through a Reader and
 * check ok() after reading. parse_character can also decode a trailing PCX picture and cut it into
 * three portraits.
 */
#include "data/formats.h"

#include <algorithm>
#include <cstring>

#include "codecs/pcx.h"

namespace bk_core::formats {
namespace {

// Only these four ASCII characters count as space here, so a form feed or a no-break space stays
// in the text.
bool is_record_space(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// A Latin-1 code below 256 becomes one or two UTF-8 bytes. For example, 0xE9 gives 0xC0|(0xE9>>6)
// = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
void append_latin1(std::string& out, std::uint8_t b) {
  if (b < 0x80) {
    out.push_back(static_cast<char>(b));
  } else {
    out.push_back(static_cast<char>(0xC0 | (b >> 6)));
    out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
  }
}

// Calls f on each line of the text, split at line feeds (the piece after the
// last line feed counts as a line too).
template <typename F>
void for_each_line(std::string_view text, F&& f) {
  // An empty text still gives one call with an empty piece, and a text ending in a line feed gives
  // a final empty piece. A carriage return stays at the end of its piece, so callers must trim it.
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      f(text.substr(start));
      return;
    }
    f(text.substr(start, nl - start));
    start = nl + 1;
  }
}

constexpr char kPortraitMarker[] = "*PCXFILE";
// sizeof counts the terminating zero, so the marker is 8 bytes.
constexpr std::size_t kMarkerSize = sizeof kPortraitMarker - 1;

}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_record_space(text[b])) ++b;
  while (e > b && is_record_space(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string latin1(ByteSpan bytes) {
  std::string out;
  // The reserve is only a lower bound, because each byte from 0x80 up takes two bytes of output.
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) append_latin1(out, b);
  return out;
}

std::string latin1(std::string_view bytes) {
  return latin1(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string cstr(ByteSpan bytes, std::size_t max) {
  // Clamping to the span's size means a field shorter than max is read without going past its end.
  // For example, "abcde" with max 16 reads 5 bytes.
  ByteSpan field = bytes.first(std::min(max, bytes.size()));
  std::size_t n = 0;
  while (n < field.size() && field[n] != 0) ++n;
  return latin1(field.first(n));
}

void visit_dta(std::string_view text, const std::function<void(const std::vector<std::string_view>&)>& record) {
  // The vector is reused and cleared for each line. Its views point into text, so they stay valid
  // only as long as the caller's text does.
  std::vector<std::string_view> fields;
  for_each_line(text, [&](std::string_view raw) {
    std::string_view line = trim(raw);
    // Trimming comes first, so an indented "*..." line is still skipped as a comment.
    if (line.empty() || line[0] == '*') return;
    fields.clear();
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = line.find(',', start);
      // Without a further comma, the piece runs to the end of the line. So "Ann, 1 ,2," gives
      // "Ann", "1", "2" and a final empty field.
      std::string_view piece = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      fields.push_back(trim(piece));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    record(fields);
  });
}

std::vector<DtaRecord> parse_dta(std::string_view text) {
  std::vector<DtaRecord> records;
  visit_dta(text, [&](const std::vector<std::string_view>& fields) {
    records.emplace_back(fields.begin(), fields.end());
  });
  return records;
}

Result<std::size_t> visit_story(std::string_view text, const StoryParts& parts) {
  // have_title becomes true once the title has been seen. open is true while a block has a head
  // and has not yet been closed by a blank line.
  bool have_title = false;
  bool open = false;
  std::size_t blocks = 0;
  for_each_line(text, [&](std::string_view raw) {
    std::string_view line = trim(raw);
    // Blank lines before the first non-empty line are skipped. That first non-empty line becomes
    // the title.
    if (!have_title) {
      if (!line.empty()) {
        if (parts.title) parts.title(line);
        have_title = true;
      }
      return;
    }
    // A blank line closes the open block. Several blank lines in a row close nothing more.
    if (line.empty()) {
      open = false;
    } else if (!open) {
      ++blocks;
      if (parts.head) parts.head(line);
      open = true;
    } else if (parts.line) {
      parts.line(line);
    }
  });
  // Both errors are found only after the whole walk, by which time the callbacks have already run.
  if (!have_title) return err("empty story");
  if (blocks == 0) return err("no dialogue blocks");
  return blocks;
}

Result<Story> parse_story(std::string_view text) {
  Story story;
  StoryParts parts;
  parts.title = [&](std::string_view t) { story.title = std::string(t); };
  parts.head = [&](std::string_view h) { story.blocks.push_back(StoryBlock{std::string(h), {}}); };
  // back() has a block to refer to, because visit_story calls line only while a block is open, and
  // every block starts with a head call.
  parts.line = [&](std::string_view l) { story.blocks.back().lines.emplace_back(l); };
  auto r = visit_story(text, parts);
  // On error, the partly filled story is dropped.
  if (!r) return r.take_error();
  return story;
}

Result<std::vector<Top10Entry>> parse_top10(ByteSpan bytes) {
  // The size must be a non-zero multiple of 156. For example, 312 bytes give two entries, while
  // 311 bytes or 0 bytes are rejected.
  if (bytes.empty() || bytes.size() % kTop10EntrySize != 0) return err("top10 size is not a multiple of 156");
  std::vector<Top10Entry> entries;
  entries.reserve(bytes.size() / kTop10EntrySize);
  Reader r(bytes);
  while (!r.at_end()) {
    // Each entry is a sub-reader over exactly 156 bytes. The fields cover bytes 0 to 151 (64 name,
    // 64 course, three u32 values, 10 skipped bytes, one u16), and the last 4 bytes are never
    // read.
    Reader e(r.take(kTop10EntrySize));
    Top10Entry t;
    t.name = cstr(e.take(64), 64);
    t.course = cstr(e.take(64), 64);
    t.a = e.u32le();
    t.b = e.u32le();
    t.c = e.u32le();
    e.skip(10);
    t.tier = e.u16le();
    if (!r.ok() || !e.ok()) return err("top10 size is not a multiple of 156");
    entries.push_back(std::move(t));
  }
  return entries;
}

Result<Character> parse_character(ByteSpan bytes) {
  // The base layout is 16 bytes of title, 16 of name, 16 of attr, 512 skipped, 25 lines of 50
  // bytes and 16 more skipped, which adds up to 1826.
  if (bytes.size() < kCharacterSize) return err("character file too short");
  Reader r(bytes);
  Character c;
  c.title = cstr(r.take(16), 16);
  c.name = cstr(r.take(16), 16);
  r.copy(c.attr.data(), c.attr.size());
  r.skip(512);
  c.lines.reserve(kCharacterLines);
  for (std::size_t k = 0; k < kCharacterLines; ++k) c.lines.push_back(cstr(r.take(50), 50));
  r.skip(16);
  if (!r.ok()) return err("character file too short");
  // A file of exactly the base size has no portraits.
  if (r.at_end()) return c;

  // If fewer than 8 bytes remain, take fails ok(), so a partial marker gives the same error as a
  // wrong one.
  ByteSpan marker = r.take(kMarkerSize);
  if (!r.ok() || std::memcmp(marker.data(), kPortraitMarker, kMarkerSize) != 0)
    return err("unknown data after base record");
  // The PCX decoder's own error is passed through unchanged.
  auto picture = assets::decode_pcx(r.rest());
  if (!picture) return picture.take_error();
  const assets::Rgba& p = *picture;
  if (p.width != kPortraitSize || p.height != 3 * kPortraitSize) return err("unexpected portrait size");
  // Each portrait is 140 × 140 RGBA pixels, or 78,400 bytes. The portraits are stacked as whole
  // rows, so portrait i starts at byte i × 78,400.
  const std::size_t portrait_bytes = std::size_t{4} * kPortraitSize * kPortraitSize;
  if (p.pixels.size() < 3 * portrait_bytes) return err("unexpected portrait size");
  for (std::size_t i = 0; i < 3; ++i) {
    assets::Rgba one;
    one.width = one.height = kPortraitSize;
    auto from = p.pixels.begin() + static_cast<std::ptrdiff_t>(i * portrait_bytes);
    one.pixels.assign(from, from + static_cast<std::ptrdiff_t>(portrait_bytes));
    c.portraits.push_back(std::move(one));
  }
  return c;
}

}  // namespace bk_core::formats
