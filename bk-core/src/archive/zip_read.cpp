#include "files/zip.h"

#include <algorithm>

#include "archive/unpack.h"
#include "archive/unpack_util.h"
#include "input_limits.h"

// Decompressing an entry: what the ZIP directory locates, the archive
// decoders turn into bytes.
namespace bk_core::zip {

Result<Bytes> Zip::read_or_error(const std::string& name) const {
  auto body = entry_data(name);
  if (!body) return body.take_error();
  const ZipEntry& e = entries.find(name)->second;
  if (e.method == 0) return Bytes(body->begin(), body->end());
  if (e.method == 8) {
    const std::uint64_t cap = unpackutil::sat_add(
        unpackutil::sat_mul(std::max<std::uint64_t>(e.size, 1), limits::kZipDeflateFactor), limits::kDeflateSlack);
    auto r = unpack::raw_inflate(*body, cap);
    if (!r) return err("deflate: " + r.error());
    return r;
  }
  return unpack::unpack(e.method, *body, e.size);
}

std::optional<Bytes> Zip::read(const std::string& name) const { return read_or_error(name).as_optional(); }

}  // namespace bk_core::zip
