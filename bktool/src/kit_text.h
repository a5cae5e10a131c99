// The fixed texts the starter kit writes; those that name the scale are made
// for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bktool::kit {

std::string kit_readme(std::uint32_t scale);
std::string template_manifest(std::uint32_t scale);

// The notice beside the reference pictures.
inline constexpr std::string_view kDoNotShare =
    "The pictures in this folder are Quintara's art from your own copy of Larkspin, enlarged for reference.\n"
    "They are for your eyes only while you draw: never upload them or put them (nor anything traced or painted "
    "over them) in a pack, and delete them when you are done.\n"
    "`bktool pack-check` refuses a pack that contains one.\n";

// The template's licence placeholder, which the pack checker knows by its
// "REPLACE THIS FILE".
inline constexpr std::string_view kTemplateLicense =
    "REPLACE THIS FILE with the licence of your art.\n"
    "\n"
    "Packs in the community index must be under a free licence that lets anyone share them, for example\n"
    "CC-BY-4.0, CC-BY-SA-4.0 or CC0-1.0. Paste its full text here and put its SPDX identifier in pack.toml\n"
    "(`license = \"CC-BY-SA-4.0\"`).\n";

}  // namespace bktool::kit
