// `freeset DIR`: writes the whole free asset set into a folder.
#include "commands.h"
#include "freeset/mod.h"
#include "main.h"

namespace bktool {

std::string freeset_done(std::string_view dir, std::uint64_t files, std::uint64_t bytes) {
  return fmt::format("wrote the free base set to {}: {} files, {:.1f} MB", printable(dir), files,
                     static_cast<double>(bytes) / 1000000.0);
}

void cmd_freeset(const Args& args) {
  const std::string& dir = folder_arg(args, 2);
  auto r = bk_core::freeset::write_all(dir);
  if (!r) fail(r.error());
  out(freeset_done(dir, r->files, r->bytes));
}

}  // namespace bktool
