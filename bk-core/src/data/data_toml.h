// toml_error for the errors of toml++, the TOML reader of the system. Kept
// apart from data.h so that only the readers of TOML compile toml++.
#pragma once

#include <toml++/toml.h>

#include <string>
#include <string_view>

#include "data/data.h"

namespace bk_core::data {

// The error's message and its position, as a byte range of the source.
TomlError toml_error_of(std::string_view source, const toml::parse_error& error);

inline std::string toml_error(std::string_view source, const toml::parse_error& error) {
  return toml_error(source, toml_error_of(source, error));
}

}  // namespace bk_core::data
