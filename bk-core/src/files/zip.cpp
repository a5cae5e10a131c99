#include "files/zip.h"

#include <fmt/format.h>

#include <algorithm>

#include "text.h"
#include "files/unpack.h"
#include "files/unpack_util.h"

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

Result<Zip> Zip::open(Bytes bytes) {
  Zip z;
  z.data = std::move(bytes);
  const Bytes& d = z.data;
  if (d.size() < 22) return err("not a zip archive: no end of central directory");
  // The end record sits in the last 22 + 65,535 bytes (its comment at most).
  std::size_t lowest = d.size() > 22 + 65535 ? d.size() - 22 - 65535 : 0;
  std::size_t end = d.size() - 22;
  for (;; --end) {
    if (load_u32le(d.data() + end) == kEndSig && end + 22 + load_u16le(d.data() + end + 20) <= d.size()) break;
    if (end == lowest) return err("not a zip archive: no end of central directory");
  }
  Reader r(d.data(), d.size());
  r.seek(end + 10);
  std::uint64_t count = r.u16le();
  std::uint64_t cd_size = r.u32le();
  std::uint64_t cd_offset = r.u32le();
  if (count == 0xFFFF || cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF) {
    if (end >= 20 && load_u32le(d.data() + end - 20) == kLocator64Sig) {
      Reader l(d.data(), d.size());
      l.seek(end - 20 + 8);
      std::uint64_t off64 = l.u64le();
      Reader e(d.data(), d.size());
      if (!e.seek(off64) || e.u32le() != kEnd64Sig) return err("a damaged ZIP64 end of central directory");
      e.skip(20);
      count = e.u64le();
      cd_size = e.u64le();
      cd_offset = e.u64le();
      if (!e.ok()) return err("a damaged ZIP64 end of central directory");
    }
  }
  if (cd_offset > d.size() || cd_size > d.size() - cd_offset)
    return err("the central directory lies outside the archive");
  // Every entry takes at least 46 bytes, which bounds a stated count.
  if (count > cd_size / 46) return err("a damaged central directory");

  Reader c(d.data() + cd_offset, static_cast<std::size_t>(cd_size));
  for (std::uint64_t i = 0; i < count; ++i) {
    if (c.u32le() != kCentralSig) return err("a damaged central directory");
    c.skip(4);
    std::uint16_t flags = c.u16le();
    std::uint16_t method = c.u16le();
    c.skip(8);
    std::uint64_t csize = c.u32le();
    std::uint64_t usize = c.u32le();
    unsigned nlen = c.u16le(), xlen = c.u16le(), clen = c.u16le();
    c.skip(8);
    std::uint64_t offset = c.u32le();
    ByteSpan name = c.take(nlen);
    ByteSpan extra = c.take(xlen);
    c.skip(clen);
    if (!c.ok()) return err("a damaged central directory");
    // ZIP64 sizes and offset, each present only where the 32-bit field is full.
    Reader x(extra);
    while (x.has(4)) {
      unsigned id = x.u16le(), len = x.u16le();
      ByteSpan body = x.take(len);
      if (!x.ok()) break;
      if (id != 0x0001) continue;
      Reader b(body);
      if (usize == 0xFFFFFFFF && b.has(8)) usize = b.u64le();
      if (csize == 0xFFFFFFFF && b.has(8)) csize = b.u64le();
      if (offset == 0xFFFFFFFF && b.has(8)) offset = b.u64le();
    }
    std::string_view raw(reinterpret_cast<const char*>(name.data()), name.size());
    if (!safe_name(raw)) continue;
    std::string text = text::utf8_lossy(raw);
    z.entries.emplace(std::move(text), ZipEntry{csize, usize, method, offset, (flags & 1) != 0});
  }
  return z;
}

Result<Bytes> Zip::read_or_error(const std::string& name) const {
  auto it = entries.find(name);
  if (it == entries.end()) return err(fmt::format("{}: no such entry", name));
  const ZipEntry& e = it->second;
  if (e.encrypted) return err(fmt::format("{} is encrypted, which is not supported", name));
  const std::uint64_t o = e.offset, L = data.size();
  if (unpackutil::sat_add(o, 30) > L || load_u32le(data.data() + o) != kLocalSig)
    return err(fmt::format("{}: no local header", name));
  if (load_u16le(data.data() + o + 6) & 1) return err(fmt::format("{} is encrypted, which is not supported", name));
  std::uint64_t n = load_u16le(data.data() + o + 26), m = load_u16le(data.data() + o + 28);
  std::uint64_t start = o + 30 + n + m;
  if (unpackutil::sat_add(start, e.compressed_size) > L) return err(fmt::format("{}: the data runs past the archive", name));
  ByteSpan body(data.data() + start, static_cast<std::size_t>(e.compressed_size));
  if (e.method == 0) return Bytes(body.begin(), body.end());
  if (e.method == 8) {
    std::uint64_t cap = unpackutil::sat_add(unpackutil::sat_mul(std::max<std::uint64_t>(e.size, 1), 2), 1024);
    auto r = unpack::raw_inflate(body, cap);
    if (!r) return err("deflate: " + r.error());
    return r;
  }
  return unpack::unpack(e.method, body, e.size);
}

std::optional<Bytes> Zip::read(const std::string& name) const {
  auto r = read_or_error(name);
  if (!r) return std::nullopt;
  return std::move(*r);
}

}  // namespace bk_core::zip
