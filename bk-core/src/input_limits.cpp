/*
 * Chooses a file's size cap from its lower-case name: the picture formats' table first, where an
 * animation gets the FLC cap, then suffixes, then `otherwise`.
 */
#include "input_limits.h"

#include "codecs/picture_formats.h"

namespace bk_core::limits {

std::uint64_t file_cap(std::string_view lower_name, std::uint64_t otherwise) {
  if (const auto* format = pictures::by_name(lower_name)) return format->animation ? kMaxFlcFile : kMaxPictureFile;
  // Compared byte for byte: no case folding happens here.
  auto ends = [&](std::initializer_list<std::string_view> exts) {
    for (std::string_view ext : exts)
      if (lower_name.ends_with(ext)) return true;
    return false;
  };
  if (ends({".chr", ".glf", ".pro"})) return kMaxPictureFile;
  if (ends({".wav", ".ogg"})) return kMaxSoundFile;
  if (ends({".json"})) return kMaxJsonFile;
  if (ends({".toml"})) return kMaxTomlFile;
  return otherwise;
}

}  // namespace bk_core::limits
