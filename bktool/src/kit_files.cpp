// The kit's file writes, the reference marker and the quoting of checklist
// fields.

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "codecs/png.h"
#include "files/fsutil.h"
#include "text.h"
#include "kit.h"

namespace bktool::kit {

namespace fs = std::filesystem;
using bk_core::Bytes;
using bk_core::ByteSpan;
using bk_core::err;
using bk_core::Status;

namespace {

constexpr std::string_view kMarkerKeyword = "brackenfold-reference";
constexpr std::string_view kMarkerNotice = "QX's art for personal reference only: never put it in a pack";

}  // namespace

Status write(const fs::path& path, ByteSpan bytes) {
  fs::path parent = path.parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return err(fmt::format("cannot make {}: {}", parent.string(), ec.message()));
  }
  auto w = bk_core::fsutil::imp::write_or_error(path, bytes);
  if (!w) return err(fmt::format("cannot write {}: {}", path.string(), w.error()));
  return {};
}

Bytes with_marker(ByteSpan png) {
  std::string data(kMarkerKeyword);
  data.push_back('\0');
  data += kMarkerNotice;
  Bytes chunk;
  bk_core::png::append_chunk(chunk, "tEXt", {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
  constexpr std::size_t kAfterIhdr = 33;
  std::size_t at = std::min(png.size(), kAfterIhdr);
  Bytes out;
  out.reserve(png.size() + chunk.size());
  out.insert(out.end(), png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.end());
  return out;
}

bool is_reference(ByteSpan b) {
  // The marker stands before the picture data; a chunk cut short ends the search.
  bool found = false;
  bk_core::png::walk_chunks(b, [&](std::string_view type, ByteSpan data) {
    if (type == "IDAT") return false;
    if (type == "tEXt" && data.size() >= kMarkerKeyword.size() &&
        std::equal(kMarkerKeyword.begin(), kMarkerKeyword.end(), data.begin())) {
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

std::string csv_field(std::string_view f) {
  if (f.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(f);
  std::string o = "\"";
  for (char c : f) {
    if (c == '"') o.push_back('"');
    o.push_back(c);
  }
  o.push_back('"');
  return o;
}

}  // namespace bktool::kit
