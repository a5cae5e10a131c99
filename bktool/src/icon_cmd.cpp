// `icon DIR [SIZE ...]`: writes the application icon as PNG files.
#include <filesystem>
#include <system_error>

#include "codecs/png.h"
#include "commands.h"
#include "files/fsutil.h"
#include "freeset/ui/icon.h"
#include "input_limits.h"
#include "main.h"

namespace bktool {

void cmd_icon(const Args& args) {
  const std::string& dir = folder_arg(args, 2);
  std::vector<std::uint64_t> sizes;
  for (std::size_t i = 3; i < args.size(); ++i)
    if (auto v = parse_unsigned(args[i])) sizes.push_back(*v);
  if (sizes.empty()) sizes = {16, 32, 48, 64, 72, 96, 128, 144, 192, 256, 512, 1024};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) fail(ec.message());
  for (std::uint64_t size : sizes) {
    const std::string path = (std::filesystem::path(dir) / fmt::format("icon_{}.png", size)).string();
    // Wider than the PNG reader takes would make a file that the tool (and
    // the game) cannot read back.
    std::optional<bk_core::assets::Rgba> picture;
    if (size <= bk_core::limits::kMaxSide)
      picture = bk_core::freeset::icon::try_app_icon(static_cast<std::size_t>(size));
    if (!picture) fail(fmt::format("icon size {} is too large to draw", size));
    auto bytes = bk_core::png::encode_png(*picture);
    if (!bytes || !bk_core::fsutil::imp::write(path, *bytes)) fail(fmt::format("cannot write {}", path));
  }
  print("wrote the icon to {}", printable(dir));
}

}  // namespace bktool
