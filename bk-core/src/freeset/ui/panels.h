// The three people information panels: member, golfer and employee sheets of
// interface pieces on a transparent canvas.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "freeset/ui/panel_widgets.h"

namespace bk_core::freeset::people {

// "memberpanel.pcx", "revuvirpanel.pcx" or "employeepanel.pcx" (exactly, in
// lower case) drawn on a new w x h canvas; nothing for any other name.
std::optional<Canvas> sheet(std::string_view name, std::size_t w, std::size_t h);

void member(Canvas& c);
void player(Canvas& c);
void employee(Canvas& c);

}  // namespace bk_core::freeset::people
