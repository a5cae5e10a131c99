/*
 * Checks the generated kit texts. The template manifest must parse as a pack at scales 1, 2 and 4.
 * Chosen lines must appear verbatim for the given scale. The notice and licence placeholder must
 * keep their shape, and no line may exceed 120 characters.
 */
#include "kit_text.h"

#include <sstream>

#include <gtest/gtest.h>

#include "kit.h"
#include "overlay/packs.h"

namespace bktool::kit {
namespace {

// getline drops each newline and yields no empty entry after a final one: "a\nb\n" gives {"a",
// "b"}. So back() is the last real line of text.
std::vector<std::string> lines(const std::string& t) {
  std::vector<std::string> out;
  std::istringstream in(t);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(KitText, TemplateManifestIsAValidPackAtEveryScale) {
  for (std::uint32_t s : {1u, 2u, 4u}) {
    auto m = bk_core::packs::Manifest::parse(template_manifest(s));
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->id, "my-art");
    EXPECT_EQ(m->kind, bk_core::packs::Kind::Mod);
    EXPECT_EQ(m->license, "CC-BY-SA-4.0");
    EXPECT_EQ(m->scale, s);
  }
  // The scale line is the last line, with its comment padding included exactly.
  EXPECT_EQ(lines(template_manifest(2)).back(),
            "scale = 2                       # your pictures are 2 times the original's size");
}

TEST(KitText, FixedLines) {
  auto readme = lines(kit_readme(4));
  EXPECT_EQ(readme[0], "# Brackenfold starter kit for your own art (4x)");
  const std::string text = kit_readme(4);
  for (const char* line :
       {"* `reference/<path>.png`: the original at 4x (sprites as sheets: a row per view, a column per frame).",
        "* `template/`: your pack. Fill in pack.toml and LICENSE, and put your PNGs in its `gfx/` folders.",
        "* PNG, 8 bits per channel, RGBA, not interlaced. Transparency is the alpha channel (no magenta key needed).",
        "## The rules", "## Testing", "## Publishing"})
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  // This searches only for a prefix of the line, so the rest of it may be reworded freely.
  EXPECT_NE(text.find("* Every picture is exactly 4 times the original's size (CHECKLIST.csv lists them)."),
            std::string::npos);
  EXPECT_NE(template_readme(2).find("* Every picture is exactly 2 times the original's size"), std::string::npos);
  EXPECT_NE(template_readme(2).find("## The rules"), std::string::npos);
  // rfind from position 0 returning 0 means the first line starts with the marker the pack checker
  // looks for.
  EXPECT_EQ(lines(std::string(kTemplateLicense))[0].rfind("REPLACE THIS FILE", 0), 0u);
  // The notice has three newline-terminated lines; its second line is split across two string
  // literals with no newline between them.
  EXPECT_EQ(lines(std::string(kDoNotShare)).size(), 3u);
  // Scales 1 and 4 are both covered, because the number's width changes line lengths.
  for (const std::string& t : {kit_readme(1), template_readme(4), std::string(kTemplateLicense)})
    for (const std::string& l : lines(t)) EXPECT_LE(l.size(), 120u) << l;
}

}  // namespace
}  // namespace bktool::kit
