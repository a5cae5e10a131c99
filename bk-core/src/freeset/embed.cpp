/*
 * Bakes three data files into the program's read-only data when this source is assembled, and
 * hands them out as views. Each file sits between a begin label and an end label, and each
 * accessor returns the bytes between the two. Nothing is copied or freed, so the views stay valid
 * for the whole process.
 */
#include "freeset/embed.h"

// The files are assembled into read-only data with .incbin; BK_EMBED_DIR is
// set by the build for this one source and names bk-core/src/freeset/data.
#ifndef BK_EMBED_DIR
#error "BK_EMBED_DIR must name the folder of the embedded files"
#endif

// The path is joined from string literals at compile time, so a missing file stops the build. The
// labels are hidden, which keeps them out of the dynamic symbol table. A zero byte follows each
// end label and lies outside the counted size.
#define BK_INCBIN(sym, file)                                       \
  asm(".pushsection .rodata\n"                                     \
      ".balign 16\n"                                               \
      ".globl " #sym "_begin\n"                                    \
      ".hidden " #sym "_begin\n"                                   \
      #sym "_begin:\n"                                             \
      ".incbin \"" BK_EMBED_DIR "/" file "\"\n"                    \
      ".globl " #sym "_end\n"                                      \
      ".hidden " #sym "_end\n"                                     \
      #sym "_end:\n"                                               \
      ".byte 0\n"                                                  \
      ".popsection\n");                                            \
  extern "C" const unsigned char sym##_begin[];                    \
  extern "C" const unsigned char sym##_end[];

BK_INCBIN(bk_freeset_manifest, "manifest.txt")
BK_INCBIN(bk_freeset_fredoka, "fonts/Fredoka_600SemiBold.ttf")
BK_INCBIN(bk_freeset_nunito, "fonts/Nunito_800ExtraBold.ttf")

namespace bk_core::freeset::embed {

// The length stops at the end label, so the zero byte after it is not part of the text.
std::string_view manifest() {
  return {reinterpret_cast<const char*>(bk_freeset_manifest_begin),
          static_cast<std::size_t>(bk_freeset_manifest_end - bk_freeset_manifest_begin)};
}

std::span<const std::uint8_t> canvas_face() {
  return {bk_freeset_fredoka_begin, static_cast<std::size_t>(bk_freeset_fredoka_end - bk_freeset_fredoka_begin)};
}

std::span<const std::uint8_t> second_face() {
  return {bk_freeset_nunito_begin, static_cast<std::size_t>(bk_freeset_nunito_end - bk_freeset_nunito_begin)};
}

}  // namespace bk_core::freeset::embed
