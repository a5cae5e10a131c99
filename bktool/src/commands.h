// One function per command word; each takes the whole argument list
// (element 0 the program, element 1 the command word).
#pragma once

#include "main.h"

namespace bktool {

void cmd_png(const Args& args);
void cmd_sheet(const Args& args);
void cmd_update_keygen(const Args& args);
void cmd_update_sign(const Args& args);

}  // namespace bktool
