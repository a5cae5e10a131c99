// One function per command word; each takes the whole argument list
// (element 0 the program, element 1 the command word).
#pragma once

#include "main.h"

namespace bktool {

void cmd_png(const Args& args);
void cmd_sheet(const Args& args);
void cmd_update_keygen(const Args& args);
void cmd_update_sign(const Args& args);
void cmd_fixture(const Args& args);
void cmd_check(const Args& args);
void cmd_chr(const Args& args);
void cmd_top10(const Args& args);
void cmd_dta(const Args& args);
void cmd_story(const Args& args);
void cmd_dump_data(const Args& args);
void cmd_freeset(const Args& args);
void cmd_icon(const Args& args);
void cmd_hd_kit(const Args& args);
void cmd_pack_check(const Args& args);

// The closing line of `freeset`: the folder as the user named it, the files
// and the megabytes written.
std::string freeset_done(std::string_view dir, std::uint64_t files, std::uint64_t bytes);

}  // namespace bktool
