// The texts of the starter kit that name its scale: its README and the pack
// template's manifest and README.
#include "kit_text.h"

#include <fmt/format.h>

#include "kit.h"

namespace bktool::kit {

namespace {

// Builds the "The rules" and "Testing" sections that both kit_readme and template_readme embed, so
// an edit here shows up in both texts. Every {0} takes the one argument s: with s = 4, the size
// line reads "exactly 4 times the original's size". The text ends with a newline, and the callers
// rely on that for the blank line or end that follows it.
std::string rules(std::uint32_t s) {
  // fmt reads any brace in this text as a replacement field, so a literal brace added to the rules
  // must be written doubled. Each line is wrapped by hand and must stay within 120 characters,
  // which the tests check.
  return fmt::format(
      "## The rules\n"
      "\n"
      "* Each picture goes under `gfx/` at the path of its classic file, as a PNG: `gfx/Interface/BuildPanel.png`\n"
      "  replaces `Interface/BuildPanel.pcx`. Names are not case-sensitive. Only some files need redrawing: the game\n"
      "  uses the classic file (or its HD upscale) for the rest.\n"
      "* PNG, 8 bits per channel, RGBA, not interlaced. Transparency is the alpha channel (no magenta key needed).\n"
      "* Every picture is exactly {0} times the original's size (CHECKLIST.csv lists them). The game draws it at the\n"
      "  classic size on screen, so layouts and click areas stay the same: it is only sharper.\n"
      "* A sprite is one sheet: one row per view (direction), one column per frame, every frame {0} times the classic\n"
      "  frame, all the same size. The ground point stays where the guide's red cross is: that pixel stands on the\n"
      "  ground. `<name>.json` next to the sheet may change the layout (see docs/MODDING.md).\n"
      "* Shadows are separate sheets (`...Shadow.png`): black, with the alpha as the shadow's strength (about 50%).\n"
      "* Colour variants: draw the sprite in the classic colours; the game recolours each pixel by the change of the\n"
      "  nearest classic colour (tree and flower variants, golfers' clothes). `<name>.mask.png` limits that to the\n"
      "  pixels it covers, and for golfers its colours say what each pixel is: red shirt, green trousers, blue skin,\n"
      "  yellow hat, magenta hair, cyan hands and arms. Or draw a variant by hand as `<name>~<palette file>.png`, for\n"
      "  example `TreeMapleLarge~PalRedMaple.png`.\n"
      "* Not in a high-resolution pack: the pictures under Bodies/ and Heads/ (recoloured from their palette indices)\n"
      "  and the palette files (`*Pal*.pcx`).\n"
      "\n"
      "## Testing\n"
      "\n"
      "Copy the pack folder into `<save folder>/packs/`, start the game and switch the pack on in System Functions >\n"
      "Preferences > Game files > Content packs. Run `bktool pack-check <pack folder>` first: it checks sizes, sheets,\n"
      "names and the licence.\n",
      s);
}

}  // namespace

// {0} is the scale and {1} is the rules text. With s = 4, the heading ends "(4x)". The rules are
// placed after the template bullet and a blank line. Because they end in a newline, the "\n"
// before "## Publishing" leaves exactly one blank line above that heading.
std::string kit_readme(std::uint32_t s) {
  // The tests look for several of these lines whole, with a newline on each side, so rewording or
  // rewrapping a bullet means updating the tests too.
  return fmt::format(
      "# Brackenfold starter kit for your own art ({0}x)\n"
      "\n"
      "**The pictures in `reference/` are Quintara's art from your copy of Larkspin, enlarged with no smoothing, for\n"
      "your personal reference only: never upload them, never put them in a pack, nor anything traced or painted over\n"
      "them, and delete them when you are done.** Draw your art from scratch: the references only show the size, the\n"
      "framing and where the ground point is.\n"
      "\n"
      "* `reference/<path>.png`: the original at {0}x (sprites as sheets: a row per view, a column per frame).\n"
      "* `reference/<path>.guide.png`: a separate guide layer for each sheet, the frame grid in blue and each frame's\n"
      "  ground point as a red cross. Put it on a layer above your drawing and hide it before you export.\n"
      "* `CHECKLIST.csv`: every file, with the PNG's size, the frame size, frames, views and the ground point (in the\n"
      "  sheet's pixels, inside each frame).\n"
      "* `template/`: your pack. Fill in pack.toml and LICENSE, and put your PNGs in its `gfx/` folders.\n"
      "\n"
      "{1}"
      "\n"
      "## Publishing\n"
      "\n"
      "Choose a free licence for your art (CC-BY-4.0, CC-BY-SA-4.0, CC0-1.0 and the like), zip the pack folder and\n"
      "open a pull request to the community pack index, the `packs` repository of the Brackenfold project (see its\n"
      "README). Players then find your pack in \"Preferences > Game files > Content packs > Find more.\"\n",
      s, rules(s));
}

// TOML that Manifest::parse must accept at every scale. The tests expect id "my-art", kind Mod,
// this licence and scale s, so these values are tied to the tests. The comment column is padded
// with literal spaces, so a scale of two or more digits shifts the comment on the last line.
std::string template_manifest(std::uint32_t s) {
  // The scale line must stay last, because a test compares the manifest's final line, and the text
  // ends with a newline.
  return fmt::format(
      "[pack]\n"
      "id = \"my-art\"                    # unique: lower case letters, digits and dashes\n"
      "name = \"My art\"\n"
      "version = \"0.1.0\"\n"
      "kind = \"mod\"\n"
      "authors = [\"Your Name\"]\n"
      "license = \"CC-BY-SA-4.0\"          # the SPDX id of the licence in LICENSE\n"
      "description = \"Hand-drawn trees and flags.\"\n"
      "scale = {0}                       # your pictures are {0} times the original's size\n",
      s);
}

// A short introduction followed by the same rules as the kit README. The text ends with the rules'
// own final newline.
std::string template_readme(std::uint32_t s) {
  return fmt::format(
      "# My art: a Brackenfold content pack\n"
      "\n"
      "This pack holds original art drawn for Brackenfold at {0} times the classic game's size. Describe here what it\n"
      "changes, who drew it and its licence (see LICENSE).\n"
      "\n"
      "{1}",
      s, rules(s));
}

}  // namespace bktool::kit
