// The front end: the only code that prints or ends the process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "result.h"
#include "text.h"

namespace bktool {

using Args = std::vector<std::string>;

// The process entry: dispatches the command named by argv[1].
int main(int argc, char** argv);

// Writes "error: " + message to standard error and ends with status 1.
[[noreturn]] void fail(std::string_view message);

// The whole file, or "error: cannot read {}: {}" and status 1.
bk_core::Bytes read(const std::string& path);

// Writes one line (a line feed is added) to standard output; output that
// cannot be written ends the process with status 1.
void out(std::string_view line);

template <typename... T>
void print(fmt::format_string<T...> f, T&&... args) {
  out(fmt::format(f, std::forward<T>(args)...));
}

// The folder (or file name prefix) an argument names. An empty one names no
// folder at all, not the working folder: it ends the run with the system's
// text for a missing file.
const std::string& folder_arg(const Args& args, std::size_t i);

// Numeric arguments follow the library's unsigned decimal rule.
using bk_core::text::parse_unsigned;

// A path or a name that a line shows, in the form that cannot drive the
// terminal or forge a line: the same escaping as the "error: " lines.
using bk_core::text::printable;

}  // namespace bktool
