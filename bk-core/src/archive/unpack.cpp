/*
 * Decompresses one ZIP entry by its method number: unpack() sends it to raw_inflate for Deflate,
 * to unppmd for PPMd or to the other decoders, then checks that the output has exactly the size
 * the archive states. raw_inflate drives zlib over the input, filling a block reserved up front
 * and growing it only when the stream goes on. unppmd reads the two-byte settings word and refuses
 * the model and the output together against the budget. It then decodes into room grown step by
 * step and turns the model's stop codes into error texts. Failed allocations in both become the
 * memory error text instead of escaping as exceptions.
 */
#include "archive/unpack.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "archive/inflate64.h"
#include "archive/ppmd8.h"
#include "archive/unpack_util.h"
#include "input_limits.h"

namespace bk_core::unpack {

// Each known method gets the name used in error texts; any other number is shown as it stands,
// e.g. 97 gives "compression method 97".
std::string method_name(std::uint16_t method) {
  switch (method) {
    case 0: return "stored";
    case 8: return "Deflate";
    case 9: return "Deflate64";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 93: return "Zstandard";
    case 95: return "XZ";
    case 98: return "PPMd";
    case 99: return "AES encryption";
    default: return fmt::format("compression method {}", method);
  }
}

Result<Bytes> raw_inflate(ByteSpan data, std::uint64_t cap, std::uint64_t expected, memory::Budget budget) {
  z_stream z{};
  // A window size of -15 makes zlib read raw DEFLATE with no header or checksum, as ZIP stores it.
  if (inflateInit2(&z, -15) != Z_OK) return err("cannot start the decompressor");
  // Ends the zlib stream on every return below, caught exceptions included.
  struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};
  Bytes out;
  const std::size_t limit = unpackutil::to_size(cap);
  // One byte of room beyond the cap shows an output that would pass it.
  const std::size_t most = unpackutil::cap_plus_one(cap);
  try {
    unpackutil::OutRoom room(out, budget.bytes());
    const std::uint64_t possible = unpackutil::sat_mul(data.size(), limits::kDeflateMaxRatio);
    // The first block is the smallest of three bounds, so a stated size far beyond what the input
    // could inflate to reserves no more than the input allows.
    if (auto e = room.reserve(std::min({expected, std::uint64_t{most}, possible}), "")) return err(*e);
    z.next_in = const_cast<Bytef*>(data.data());
    std::size_t in_left = data.size();
    std::size_t used = 0;
    for (;;) {
      if (z.avail_in == 0 && in_left) {
        // zlib counts input in unsigned int, so the input is handed over at most 2^30 bytes at a
        // time.
        z.avail_in = static_cast<uInt>(std::min<std::size_t>(in_left, 1u << 30));
        in_left -= z.avail_in;
      }
      if (used == out.size()) {
        // A full output may hold the whole stream: zlib reaches the end
        // without room when no byte is left to write. Only then is the
        // block grown.
        std::uint8_t none = 0;
        z.next_out = &none;
        z.avail_out = 0;
        const int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END) return out;
        if (r != Z_OK && r != Z_BUF_ERROR) return err(z.msg ? z.msg : "damaged data");
        // Growth stops at most, the cap plus one, so an overlong stream shows up as used passing
        // limit below.
        room.grow(used + 1, most);
      }
      const std::size_t chunk = std::min<std::size_t>(out.size() - used, 1u << 30);
      z.next_out = out.data() + used;
      z.avail_out = static_cast<uInt>(chunk);
      int r = inflate(&z, Z_NO_FLUSH);
      used += chunk - z.avail_out;
      if (used > limit) return err("the output is larger than the zip says");
      if (r == Z_STREAM_END) {
        out.resize(used);
        return out;
      }
      // Z_BUF_ERROR is only a stall: it means the end once all input is spent, and otherwise the
      // loop goes on to give more input or more room.
      if (r == Z_BUF_ERROR && z.avail_in == 0 && in_left == 0) return err("the data ends early");
      if (r != Z_OK && r != Z_BUF_ERROR) return err(z.msg ? z.msg : "damaged data");
    }
  } catch (const std::bad_alloc&) {
    return err(unpackutil::no_memory(""));
  } catch (const std::length_error&) {
    return err(unpackutil::no_memory(""));
  }
}

Result<Bytes> unppmd(ByteSpan data, std::uint64_t size, memory::Budget budget) {
  if (data.size() < 2) return err("PPMd: the data ends early");
  // Low four bits are the order minus one, the next eight the model size in MiB minus one, the top
  // four the method; e.g. 0x00A5 gives order 6, 11 MiB, method 0.
  unsigned word = load_u16le(data.data());
  unsigned order = (word & 0xF) + 1, mem_mb = ((word >> 4) & 0xFF) + 1, method = word >> 12;
  if (order < 2 || method > 1) return err(fmt::format("PPMd: unsupported settings (order {}, method {})", order, method));
  // The model (up to 256 MiB, as the stream sets it) is held beside the
  // output, so both count against the budget: they are refused together
  // before either is made.
  const std::uint32_t model_bytes = static_cast<std::uint32_t>(mem_mb) << 20;
  const std::uint64_t room_left = budget.bytes();
  // sat_add keeps a huge stated size from wrapping the sum below the budget.
  if (unpackutil::sat_add(size, model_bytes) > room_left) return err(unpackutil::no_memory("PPMd: "));
  try {
    auto model = std::make_unique<Ppmd8>();
    if (!model->alloc(model_bytes)) return err(unpackutil::no_memory("PPMd: "));
    // The range decoder starts after the two settings bytes, and kPastEnd bounds the zero bytes
    // past the end it may take before it reports an overrun.
    if (!model->start(data.data(), data.size(), 2, limits::kPastEnd)) return err("PPMd: a bad start of the stream");
    model->init(order, method);
    Bytes out;
    // An empty entry needs no output room, but the stream's start has been checked above.
    if (size == 0) return out;
    unpackutil::OutRoom room(out, room_left - model_bytes);
    if (auto e = room.reserve_exact(size, "PPMd: ")) return err(*e);
    const std::size_t want = unpackutil::to_size(size);
    // Written through a pointer into room grown a step at a time.
    for (std::size_t pos = 0; pos < want;) {
      // Grows out to at least one byte past pos and at most want; decode_block then fills whatever
      // room there is.
      room.grow(pos + 1, want);
      int stop = 0;
      pos += model->decode_block(out.data() + pos, out.size() - pos, stop);
      // -2 is a damaged model or data; any other negative stop (-1 when no shorter context is
      // left, -3 on an overrun) is reported as a short stream.
      if (stop == -2) return err("PPMd: damaged data");
      if (stop < 0) return err("PPMd: the data ends early");
    }
    // The last byte may read past the limit after decode_block's per-byte check, so the flag is
    // tested once more.
    if (model->overrun()) return err("PPMd: the data ends early");
    return out;
  } catch (const std::bad_alloc&) {
    return err(unpackutil::no_memory("PPMd: "));
  } catch (const std::length_error&) {
    return err(unpackutil::no_memory("PPMd: "));
  }
}

Result<Bytes> unpack(std::uint16_t method, ByteSpan data, std::uint64_t size, memory::Budget budget) {
  Result<Bytes> r = Bytes{};
  switch (method) {
    case 0: {
      // Bytes past size are ignored; only a shortfall is an error.
      if (data.size() < size) return err("stored: the data ends early");
      return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
    }
    case 8: {
      // The cap lets output run kDeflateSlack bytes past size before raw_inflate stops it, and the
      // size check below then refuses it; raw_inflate's text gets the method prefix here.
      r = raw_inflate(data, unpackutil::sat_add(size, limits::kDeflateSlack), size, budget);
      if (!r) return err("deflate: " + r.error());
      break;
    }
    case 9: r = inflate64::inflate(data, size, true, budget); break;
    case 12: r = bunzip2(data, size, budget); break;
    case 14: r = unlzma(data, size, budget); break;
    case 98: r = unppmd(data, size, budget); break;
    default: return err(method_name(method) + " is not supported");
  }
  if (!r) return r;
  // An output of any other length fails here, shorter or longer.
  if (r->size() != size) return err(method_name(method) + ": less data than the zip says");
  return r;
}

}  // namespace bk_core::unpack
