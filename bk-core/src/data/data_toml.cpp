/*
 * Turns a toml++ parse error into a TomlError, with the error's description as the message and,
 * when the error has a line, a byte span.
 */
#include "data/data_toml.h"

namespace bk_core::data {

TomlError toml_error_of(std::string_view source, const toml::parse_error& error) {
  TomlError e;
  e.message = std::string(error.description());
  const toml::source_region& where = error.source();
  if (where.begin.line > 0) {
    std::size_t start = toml_offset(source, where.begin.line, where.begin.column);
    std::size_t end = where.end.line > 0 ? toml_offset(source, where.end.line, where.end.column) : start;
    // The max keeps the span from ending before it starts.
    e.span = std::make_pair(start, std::max(start, end));
  }
  return e;
}

}  // namespace bk_core::data
