#include "files/zip.h"

#include <fmt/format.h>

#include <algorithm>

#include "text.h"

namespace bk_core::zip {
namespace {

constexpr std::uint32_t kLocalSig = 0x04034B50;
constexpr std::uint32_t kCentralSig = 0x02014B50;
constexpr std::uint32_t kEndSig = 0x06054B50;
constexpr std::uint32_t kEnd64Sig = 0x06064B50;
constexpr std::uint32_t kLocator64Sig = 0x07064B50;

}  // namespace

bool safe_name(std::string_view name) {
  if (name.empty()) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

// Where the central directory lies and how many entries it holds, from the
// end record, or from the ZIP64 end record where a field of the end record
// is full and a ZIP64 locator stands right before it.
struct Directory {
  std::uint64_t count = 0, size = 0, offset = 0;
};

Result<Directory> find_directory(ByteSpan d) {
  constexpr std::uint64_t kEndSize = 22, kLocatorSize = 20;
  if (d.size() < kEndSize) return err("not a zip archive: no end of central directory");
  // The end record sits in the last 22 + 65,535 bytes (its comment at most).
  const std::uint64_t lowest = d.size() > kEndSize + 65535 ? d.size() - kEndSize - 65535 : 0;
  std::uint64_t end = d.size() - kEndSize;
  Reader r(d);
  for (;; --end) {
    r.seek(end);
    if (r.u32le() == kEndSig && r.skip(16) && end + kEndSize + r.u16le() <= d.size()) break;
    if (end == lowest) return err("not a zip archive: no end of central directory");
  }
  r.seek(end + 10);
  Directory dir;
  dir.count = r.u16le();
  dir.size = r.u32le();
  dir.offset = r.u32le();
  if (dir.count != 0xFFFF && dir.size != 0xFFFFFFFF && dir.offset != 0xFFFFFFFF) return dir;
  if (end < kLocatorSize) return dir;
  Reader locator(d);
  locator.seek(end - kLocatorSize);
  if (locator.u32le() != kLocator64Sig) return dir;
  locator.skip(4);  // the disk holding the ZIP64 end record
  const std::uint64_t at = locator.u64le();
  // The ZIP64 end record: signature, its own size (8), versions made by and
  // needed (2 + 2), this disk and the directory's first disk (4 + 4), the
  // entries on this disk (8), then the total count, size and offset.
  Reader e(d);
  if (!e.seek(at) || e.u32le() != kEnd64Sig) return err("a damaged ZIP64 end of central directory");
  e.skip(8 + 2 + 2 + 4 + 4 + 8);
  dir.count = e.u64le();
  dir.size = e.u64le();
  dir.offset = e.u64le();
  if (!e.ok()) return err("a damaged ZIP64 end of central directory");
  return dir;
}

// ZIP64 sizes and offset, each present in the extra field only where its
// 32-bit field is full.
void read_zip64_extra(ByteSpan extra, ZipEntry& entry) {
  Reader x(extra);
  while (x.has(4)) {
    const unsigned id = x.u16le(), len = x.u16le();
    ByteSpan body = x.take(len);
    if (!x.ok()) break;
    if (id != 0x0001) continue;
    Reader b(body);
    if (entry.size == 0xFFFFFFFF && b.has(8)) entry.size = b.u64le();
    if (entry.compressed_size == 0xFFFFFFFF && b.has(8)) entry.compressed_size = b.u64le();
    if (entry.offset == 0xFFFFFFFF && b.has(8)) entry.offset = b.u64le();
  }
}

}  // namespace

Result<Zip> Zip::open(Bytes bytes) {
  Zip z;
  z.data = std::move(bytes);
  const ByteSpan d(z.data);
  auto dir = find_directory(d);
  if (!dir) return dir.take_error();
  if (dir->offset > d.size() || dir->size > d.size() - dir->offset)
    return err("the central directory lies outside the archive");
  // Every entry takes at least 46 bytes, which bounds a stated count.
  if (dir->count > dir->size / 46) return err("a damaged central directory");

  Reader c(d.subspan(static_cast<std::size_t>(dir->offset), static_cast<std::size_t>(dir->size)));
  for (std::uint64_t i = 0; i < dir->count; ++i) {
    if (c.u32le() != kCentralSig) return err("a damaged central directory");
    c.skip(4);  // versions made by and needed
    const std::uint16_t flags = c.u16le();
    ZipEntry entry;
    entry.method = c.u16le();
    entry.encrypted = (flags & 1) != 0;
    c.skip(8);  // time, date, CRC-32
    entry.compressed_size = c.u32le();
    entry.size = c.u32le();
    const unsigned nlen = c.u16le(), xlen = c.u16le(), clen = c.u16le();
    c.skip(8);  // disk, attributes
    entry.offset = c.u32le();
    ByteSpan name = c.take(nlen);
    ByteSpan extra = c.take(xlen);
    c.skip(clen);
    if (!c.ok()) return err("a damaged central directory");
    read_zip64_extra(extra, entry);
    std::string_view raw(reinterpret_cast<const char*>(name.data()), name.size());
    if (!safe_name(raw)) continue;
    z.entries.emplace(text::utf8_lossy(raw), entry);
  }
  return z;
}

Result<ByteSpan> Zip::entry_data(const std::string& name) const {
  auto it = entries.find(name);
  if (it == entries.end()) return err(fmt::format("{}: no such entry", name));
  const ZipEntry& e = it->second;
  if (e.encrypted) return err(fmt::format("{} is encrypted, which is not supported", name));
  Reader r(data);
  if (!r.seek(e.offset) || !r.has(30) || r.u32le() != kLocalSig) return err(fmt::format("{}: no local header", name));
  r.skip(2);  // version needed
  if (r.u16le() & 1) return err(fmt::format("{} is encrypted, which is not supported", name));
  r.skip(18);  // method, time, date, CRC-32, sizes
  const std::uint64_t n = r.u16le(), m = r.u16le();
  if (!r.skip(n + m) || !r.has(e.compressed_size)) return err(fmt::format("{}: the data runs past the archive", name));
  return r.take(e.compressed_size);
}

}  // namespace bk_core::zip
