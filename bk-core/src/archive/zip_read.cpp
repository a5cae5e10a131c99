#include "files/zip.h"

#include <algorithm>

#include "archive/unpack.h"
#include "archive/unpack_util.h"
#include "input_limits.h"

// Decompressing an entry: what the ZIP directory locates, the archive
// decoders turn into bytes.
namespace bk_core::zip {
namespace {

// raw_inflate's words for output past its cap.
constexpr std::string_view kLarger = "the output is larger than the zip says";

}  // namespace

Result<Bytes> Zip::read_or_error(const std::string& name, memory::Budget budget) const {
  auto body = entry_data(name);
  if (!body) return body.take_error();
  const ZipEntry& e = entries.find(name)->second;
  // What the entry gives: a stored entry its data, any other the size the
  // directory states (the decoders hold their output to it).
  const std::uint64_t room = budget.bytes();
  if ((e.method == 0 ? body->size() : e.size) > room) return err(memory::kNoMemory);
  if (e.method == 0) return Bytes(body->begin(), body->end());
  if (e.method == 8) {
    // A Deflate entry may come out larger than it says, but not past the
    // budget either.
    const std::uint64_t cap = std::min(
        room, unpackutil::sat_add(unpackutil::sat_mul(std::max<std::uint64_t>(e.size, 1), limits::kZipDeflateFactor),
                                  limits::kDeflateSlack));
    auto r = unpack::raw_inflate(*body, cap);
    if (!r && cap == room && r.error() == kLarger) return err(memory::kNoMemory);
    if (!r) return err("deflate: " + r.error());
    return r;
  }
  return unpack::unpack(e.method, *body, e.size);
}

std::optional<Bytes> Zip::read(const std::string& name, memory::Budget budget) const {
  return read_or_error(name, budget).as_optional();
}

}  // namespace bk_core::zip
