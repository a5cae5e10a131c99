// The interface art of the free set: pictures composed from their manifest
// components and special screens, and their alpha sheets.
#pragma once

#include <optional>
#include <string_view>

#include "result.h"
#include "freeset/manifest.h"

namespace bk_core::freeset::ui {

// The file of a picture entry (PNG, or keyed PCX for heads and bodies).
std::optional<Bytes> picture(const Entry& e, std::string_view lname);
// The alpha sheet of a picture entry.
std::optional<Bytes> alpha(const Entry& base);

}  // namespace bk_core::freeset::ui
