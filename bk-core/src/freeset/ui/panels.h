// The three people information panels: member, golfer and employee sheets of
// interface pieces on a transparent canvas.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "freeset/ui/panel_widgets.h"

namespace bk_core::freeset::people {

// The drawer of "memberpanel.pcx", "revuvirpanel.pcx" or "employeepanel.pcx"
// (exactly, in lower case); nothing for any other name.
using Drawer = void (*)(Canvas&);
Drawer drawer_of(std::string_view name);
// That sheet drawn on a new w x h canvas; nothing for any other name.
std::optional<Canvas> sheet(std::string_view name, std::size_t w, std::size_t h);

void member(Canvas& c);
void player(Canvas& c);
void employee(Canvas& c);

}  // namespace bk_core::freeset::people
