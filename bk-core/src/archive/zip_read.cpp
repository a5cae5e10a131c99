#include "files/zip.h"

#include <algorithm>

#include "archive/unpack.h"
#include "archive/unpack_util.h"
#include "input_limits.h"

// Decompressing an entry: what the ZIP directory locates, the archive
// decoders turn into bytes.
namespace bk_core::zip {

Result<Bytes> Zip::read_or_error(const std::string& name, memory::Budget budget) const {
  auto body = entry_data(name);
  if (!body) return body.take_error();
  const ZipEntry& e = entries.find(name)->second;
  // The budget is read once for the entry; the decoders are held to that
  // number, each block of their output counted while it is held.
  const std::uint64_t room = budget.bytes();
  // Whatever a decoder's words for it, lack of memory is said plainly.
  auto no_memory = [](const std::string& error) { return error.ends_with(memory::kNoMemory); };
  if (e.method == 0) {
    if (body->size() > room) return err(memory::kNoMemory);
    return Bytes(body->begin(), body->end());
  }
  if (e.method == 8) {
    // A Deflate entry may come out at another size than it says; its stated
    // size only sets the cap and the first reservation, and the budget
    // bounds what the output really takes.
    const std::uint64_t cap = unpackutil::sat_add(
        unpackutil::sat_mul(std::max<std::uint64_t>(e.size, 1), limits::kZipDeflateFactor), limits::kDeflateSlack);
    auto r = unpack::raw_inflate(*body, cap, e.size, room);
    if (!r) return err(no_memory(r.error()) ? memory::kNoMemory : "deflate: " + r.error());
    return r;
  }
  // The other decoders' output must have the stated size: each refuses one
  // that does not fit before anything is decoded.
  auto r = unpack::unpack(e.method, *body, e.size, room);
  if (!r && no_memory(r.error())) return err(memory::kNoMemory);
  return r;
}

std::optional<Bytes> Zip::read(const std::string& name, memory::Budget budget) const {
  return read_or_error(name, budget).as_optional();
}

}  // namespace bk_core::zip
