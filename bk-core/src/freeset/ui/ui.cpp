#include "freeset/ui/ui.h"

namespace bk_core::freeset::ui {

// Not drawn yet: the pack writer reports such files as "cannot make".
std::optional<Bytes> picture(const Entry&, std::string_view) { return std::nullopt; }
std::optional<Bytes> alpha(const Entry&) { return std::nullopt; }

}  // namespace bk_core::freeset::ui
