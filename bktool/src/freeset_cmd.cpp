// `freeset DIR`: writes the whole free asset set into a folder.
#include "commands.h"
#include "freeset/mod.h"
#include "main.h"

namespace bktool {

void cmd_freeset(const Args& args) {
  const std::string& dir = folder_arg(args, 2);
  auto r = bk_core::freeset::write_all(dir);
  if (!r) fail(r.error());
  print("wrote the free base set to {}: {} files, {:.1f} MB", dir, r->files,
        static_cast<double>(r->bytes) / 1000000.0);
}

}  // namespace bktool
