// The conversion commands: png (one picture or animation frame to PNG) and
// sheet (every frame of an animation on one PNG sheet).
#include <algorithm>
#include <cstring>

#include "assets.h"
#include "codecs/flc.h"
#include "codecs/picture_formats.h"
#include "codecs/png.h"
#include "commands.h"
#include "files/fsutil.h"
#include "input_limits.h"

namespace bktool {
namespace {

namespace assets = bk_core::assets;

template <typename T>
T or_fail(bk_core::Result<T> r) {
  if (!r) fail(r.error());
  return std::move(*r);
}

// The PNG file at the path the user named: a link or a FIFO there is the
// user's own (standard output as /dev/stdout, say).
void write_out(const std::string& out, const assets::Rgba& picture) {
  auto png = bk_core::png::encode_png(picture);
  if (!png && png.error() == bk_core::memory::kNoMemory) fail(fmt::format("cannot write {}: {}", out, png.error()));
  if (!png || !bk_core::fsutil::imp::write_named(out, *png)) fail(fmt::format("cannot write {}", out));
}

}  // namespace

void cmd_png(const Args& args) {
  const std::string& in = args[2];
  const std::string& out = args[3];
  const std::uint64_t frame = args.size() > 4 ? parse_unsigned(args[4]).value_or(0) : 0;
  auto bytes = bk_core::fsutil::imp::read(in);
  if (!bytes) fail("cannot read");
  // The classic game's kinds only: not a PNG.
  const auto* format = bk_core::pictures::by_extension(bk_core::fsutil::ext_lower(in));
  if (!format || !format->classic) fail("unknown type");
  assets::Rgba picture;
  if (format->animation) {
    auto anim = or_fail(bk_core::flc::decode_flc(*bytes));
    // A frame past the end gives the last one.
    const auto last = static_cast<std::uint64_t>(anim.frames.size() - 1);
    picture = assets::to_rgba(anim.frames[static_cast<std::size_t>(std::min(frame, last))], false, 0);
  } else {
    picture = or_fail(format->decode(*bytes, {}));
  }
  bytes.reset();
  write_out(out, picture);
  print("{}x{} -> {}", picture.width, picture.height, printable(out));
}

void cmd_sheet(const Args& args) {
  const std::string& out = args[3];
  auto anim = or_fail(bk_core::flc::decode_flc(read(args[2])));
  const std::uint64_t n = anim.frames.size();  // never 0
  const std::uint64_t w = anim.width, h = anim.height;
  const std::uint64_t cols = std::min<std::uint64_t>(n, 16);
  const std::uint64_t rows = (n + cols - 1) / cols;
  const std::uint64_t sheet_w = cols * w, sheet_h = rows * h;
  if (sheet_h > UINT32_MAX || sheet_w * sheet_h * 4 > bk_core::limits::kMaxSheetBytes)
    fail(fmt::format("sheet too large: {} frames of {}x{} make {}x{} pixels", n, w, h, sheet_w, sheet_h));
  // The sheet and one frame as RGBA at a time; the PNG asks for its own.
  if (!bk_core::memory::Budget().fits((sheet_w * sheet_h + w * h) * 4))
    fail(fmt::format("not enough memory for a sheet of {}x{} pixels", sheet_w, sheet_h));
  auto sheet = assets::Rgba::make(static_cast<std::uint32_t>(sheet_w), static_cast<std::uint32_t>(sheet_h));
  const std::size_t row_bytes = static_cast<std::size_t>(w) * 4;
  const std::size_t sheet_row = static_cast<std::size_t>(sheet_w) * 4;
  for (std::size_t i = 0; i < anim.frames.size(); ++i) {
    const assets::Rgba cell = assets::to_rgba(anim.frames[i], false, 0);
    anim.frames[i] = {};
    const std::size_t x = (i % cols) * w, y = (i / cols) * h;
    for (std::size_t r = 0; r < h; ++r)
      std::memcpy(sheet.pixels.data() + (y + r) * sheet_row + x * 4, cell.pixels.data() + r * row_bytes, row_bytes);
  }
  write_out(out, sheet);
  print("{} frames, {}x{} each, {} ms/frame", n, w, h, anim.ms);
}

}  // namespace bktool
