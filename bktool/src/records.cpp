// The record listing commands: dta, story, chr and top10.
#include <cstddef>
#include <string>

#include "commands.h"
#include "data/formats.h"
#include "codecs/png.h"
#include "text.h"

namespace bktool {
namespace {

using namespace bk_core;

// A text from the record file as it is printed: what could drive the
// terminal or forge a line is shown escaped, letters of any script as they
// are.
using text::printable;

// The text filled with spaces to `width` characters (code points, not bytes);
// a longer text stays whole.
std::string pad(const std::string& text, std::size_t width) {
  std::size_t chars = 0;
  for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  std::string out = text;
  if (chars < width) out.append(width - chars, ' ');
  return out;
}

template <typename T>
T must(Result<T> r) {
  if (!r) fail(r.error());
  return std::move(*r);
}

// The file as text, its bytes given back at once: records and lines are
// then views into this one copy.
std::string text_of(const std::string& path) {
  Bytes bytes = read(path);
  std::string text = formats::latin1(bytes);
  Bytes().swap(bytes);
  return text;
}

}  // namespace

void cmd_dta(const Args& args) {
  const std::string text = text_of(args[2]);
  std::string line;
  formats::visit_dta(text, [&](const std::vector<std::string_view>& record) {
    line.clear();
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i) line.append(" | ");
      line.append(printable(record[i]));
    }
    out(line);
  });
}

void cmd_story(const Args& args) {
  const std::string text = text_of(args[2]);
  // Checked whole first: an error comes before any line.
  const std::size_t blocks = must(formats::visit_story(text));
  formats::StoryParts parts;
  parts.title = [&](std::string_view t) { print("== {} ({} blocks)", printable(t), blocks); };
  parts.head = [](std::string_view h) { print("- {}", printable(h)); };
  parts.line = [](std::string_view l) { print("    > {}", printable(l)); };
  (void)formats::visit_story(text, parts);
}

void cmd_chr(const Args& args) {
  const std::string* prefix = args.size() > 3 ? &folder_arg(args, 3) : nullptr;
  Bytes bytes = read(args[2]);
  formats::Character c = must(formats::parse_character(bytes));
  print("title: {}", printable(c.title));
  print("name:  {}", printable(c.name));
  std::string attr;
  for (std::uint8_t b : c.attr) attr.append(fmt::format(" {:02x}", b));
  print("attr: {}", attr);
  for (std::size_t i = 0; i < c.lines.size(); ++i)
    if (!c.lines[i].empty()) print("  [{:2}] {}", i, printable(c.lines[i]));
  if (prefix) {
    for (std::size_t i = 0; i < c.portraits.size(); ++i) {
      std::string path = fmt::format("{}_{}.png", *prefix, i);
      if (!png::write_png(path, c.portraits[i])) fail(fmt::format("cannot write {}", path));
    }
  }
  print("portraits: {}", c.portraits.size());
}

void cmd_top10(const Args& args) {
  Bytes bytes = read(args[2]);
  std::vector<formats::Top10Entry> entries = must(formats::parse_top10(bytes));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const formats::Top10Entry& e = entries[i];
    print("{:2}. {} {} a={} b={} c={} tier={}", i + 1, pad(printable(e.name), 12), pad(printable(e.course), 20), e.a,
          e.b, e.c, e.tier);
  }
}

}  // namespace bktool
