// The kit's file writes, the reference marker and the quoting of checklist
// fields.
#include <zlib.h>

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "files/fsutil.h"
#include "kit.h"

namespace bktool::kit {

namespace fs = std::filesystem;
using bk_core::Bytes;
using bk_core::ByteSpan;
using bk_core::err;
using bk_core::Status;

namespace {

// The tEXt keyword that marks a reference picture; is_reference compares only these bytes, so the
// notice after the zero separator can change without affecting detection.
constexpr std::string_view kMarkerKeyword = "brackenfold-reference";
constexpr std::string_view kMarkerNotice = "QX's art for personal reference only: never put it in a pack";

// A PNG chunk CRC is zlib's crc32 over the four type bytes and then the data, leaving out the
// length field.
std::uint32_t chunk_crc(std::string_view type, std::string_view data) {
  uLong c = crc32(0L, Z_NULL, 0);
  c = crc32(c, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
  c = crc32(c, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  return static_cast<std::uint32_t>(c);
}

void put_be32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Reads a big-endian 32-bit value at `at`; the caller must make sure four bytes exist there.
std::uint32_t be32(ByteSpan b, std::uint64_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

// Parent folders are made first, so a failure names the folder that could not be made rather than
// the file.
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
  put_be32(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
  chunk.insert(chunk.end(), data.begin(), data.end());
  put_be32(chunk, chunk_crc("tEXt", data));
  // 8 signature bytes plus the 25-byte IHDR chunk (4 length, 4 type, 13 data, 4 CRC); a shorter
  // input gets the chunk appended at its end.
  constexpr std::size_t kAfterIhdr = 33;
  std::size_t at = std::min(png.size(), kAfterIhdr);
  Bytes out;
  out.reserve(png.size() + chunk.size());
  out.insert(out.end(), png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.end());
  return out;
}

// Walks the chunks before the first IDAT, looking for a tEXt chunk whose data begins with the
// keyword; CRCs are not checked and any bytes may follow the keyword.
bool is_reference(ByteSpan b) {
  const std::uint64_t size = b.size();
  if (size < 20) return false;
  std::uint64_t pos = 8;
  while (true) {
    std::uint64_t length = be32(b, pos);
    std::string_view type(reinterpret_cast<const char*>(b.data() + pos + 4), 4);
    if (type == "tEXt" && pos + 8 + length <= size) {
      if (length >= kMarkerKeyword.size() &&
          std::equal(kMarkerKeyword.begin(), kMarkerKeyword.end(), b.begin() + static_cast<std::ptrdiff_t>(pos + 8)))
        return true;
    } else if (type == "IDAT") {
      return false;
    }
    pos += 12 + length;
    // Stops unless 12 bytes (length, type, CRC) remain from the next chunk's start, so be32 and
    // the type view stay in range.
    if (pos > size || size - pos < 12) return false;
  }
}

// CSV quoting is used only when the field holds a comma, quote, CR or LF, and each inner quote is
// doubled; other control bytes pass unquoted.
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
