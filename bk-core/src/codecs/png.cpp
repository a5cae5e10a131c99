#include "codecs/png.h"

#include <fmt/format.h>
#include <webp/decode.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <limits>

#include "files/fsutil.h"
#include "input_limits.h"
#include "writer.h"

namespace bk_core::png {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// What the chunk walk, decompression and unfiltering leave behind.
struct Raw {
  Bytes palette;
  Bytes transparency;
  Bytes pixels;  // height rows of width * bytes-per-pixel bytes, no filter bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned channels = 0;
  std::uint8_t colour_type = 0;
  std::uint8_t depth = 0;
};

unsigned channels_of(std::uint8_t colour_type) {
  switch (colour_type) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

// Anything beyond Deflate's largest expansion cannot be produced.
std::uint64_t inflated_bound(std::uint64_t compressed) { return compressed * limits::kDeflateMaxRatio + 64; }

// Inflates a zlib stream, stopping once `need` bytes are out (later bytes are
// never looked at). The buffer never exceeds what the compressed data could
// expand to, so a small file cannot reserve a large picture's worth of memory.
Result<Bytes> inflate_capped(ByteSpan in, std::uint64_t need) {
  const std::uint64_t cap = std::min(need, inflated_bound(in.size()));
  if (cap > std::numeric_limits<std::size_t>::max()) return err("PNG image data too large");
  Bytes out(static_cast<std::size_t>(cap));
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return err("cannot start the PNG decompressor");
  std::uint64_t in_pos = 0, out_pos = 0;
  constexpr std::uint64_t kStep = 1u << 30;
  bool failed = false;
  while (out_pos < cap) {
    if (zs.avail_in == 0 && in_pos < in.size()) {
      const std::uint64_t n = std::min<std::uint64_t>(in.size() - in_pos, kStep);
      zs.next_in = const_cast<Bytef*>(in.data() + in_pos);
      zs.avail_in = static_cast<uInt>(n);
      in_pos += n;
    }
    const std::uint64_t room = std::min<std::uint64_t>(cap - out_pos, kStep);
    zs.next_out = out.data() + out_pos;
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    out_pos += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) {  // damaged, or out of input before the end
      failed = true;
      break;
    }
  }
  inflateEnd(&zs);
  if (failed) return err("damaged PNG image data");
  if (out_pos < need) return err("too little PNG image data");
  return out;
}

inline std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

// Unfilters in place: row y's filtered bytes sit at y * (R + 1) + 1 and its
// result goes to y * R, which never overtakes the bytes still to be read.
bool unfilter(std::uint8_t* buf, std::size_t row, std::uint32_t height, std::size_t bpp) {
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = buf + std::size_t{y} * (row + 1);
    const std::uint8_t filter = src[0];
    ++src;
    std::uint8_t* dst = buf + std::size_t{y} * row;
    const std::uint8_t* up = y ? dst - row : nullptr;
    switch (filter) {
      case 0:
        std::memmove(dst, src, row);
        break;
      case 1:
        for (std::size_t i = 0; i < row; ++i)
          dst[i] = static_cast<std::uint8_t>(src[i] + (i >= bpp ? dst[i - bpp] : 0));
        break;
      case 2:
        if (up)
          for (std::size_t i = 0; i < row; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + up[i]);
        else
          std::memmove(dst, src, row);
        break;
      case 3:
        for (std::size_t i = 0; i < row; ++i) {
          const unsigned a = i >= bpp ? dst[i - bpp] : 0;
          const unsigned b = up ? up[i] : 0;
          dst[i] = static_cast<std::uint8_t>(src[i] + ((a + b) >> 1));
        }
        break;
      case 4:
        if (up) {
          for (std::size_t i = 0; i < bpp && i < row; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + up[i]);
          for (std::size_t i = bpp; i < row; ++i)
            dst[i] = static_cast<std::uint8_t>(src[i] + paeth(dst[i - bpp], up[i], up[i - bpp]));
        } else {
          // Without a row above the predictor is always the left byte.
          for (std::size_t i = 0; i < row; ++i)
            dst[i] = static_cast<std::uint8_t>(src[i] + (i >= bpp ? dst[i - bpp] : 0));
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

// Why an IHDR chunk is refused, or nothing.
std::optional<std::string> refusal(const Reader& h, std::uint8_t depth, std::uint8_t colour, std::uint8_t interlace) {
  if (!h.ok()) return "a PNG header cut short";
  if (depth != 8 && depth != 16) return fmt::format("a PNG of {} bits per sample", depth);
  if (depth == 16 && colour == 3) return "a 16-bit palette PNG";
  if (interlace != 0) return "an interlaced PNG";
  return std::nullopt;
}

// `rgba`: the caller expands the pixels to RGBA afterwards, while the raw
// ones are still held (a picture stored as RGBA is taken over as it is).
Result<Raw> png_raw(ByteSpan bytes, const memory::Budget& budget, bool rgba) {
  if (!has_signature(bytes) || bytes.size() < 16) return err("not a PNG");
  Raw raw;
  Bytes idat;
  std::optional<std::string> refused;
  const bool whole = walk_chunks(bytes, [&](std::string_view type, ByteSpan data) {
    if (type == "IHDR") {
      Reader h(data);
      const std::uint32_t width = h.u32be(), height = h.u32be();
      const std::uint8_t depth = h.u8(), colour = h.u8();
      h.skip(2);  // compression and filter method: there is one of each
      const std::uint8_t interlace = h.u8();
      if ((refused = refusal(h, depth, colour, interlace))) return false;
      raw.width = width;
      raw.height = height;
      raw.depth = depth;
      raw.colour_type = colour;
    } else if (type == "PLTE") {
      raw.palette.assign(data.begin(), data.end());
    } else if (type == "tRNS") {
      raw.transparency.assign(data.begin(), data.end());
    } else if (type == "IDAT") {
      idat.insert(idat.end(), data.begin(), data.end());
    } else if (type == "IEND") {
      return false;
    }
    return true;
  });
  if (!whole) return err("a PNG chunk runs past the end of the file");
  if (refused) return err(*refused);
  if (raw.depth == 0) return err("a PNG without a header");
  raw.channels = channels_of(raw.colour_type);
  if (raw.channels == 0) return err(fmt::format("a PNG of colour type {}", raw.colour_type));
  using limits::kMaxSide;
  if (raw.width < 1 || raw.width > kMaxSide || raw.height < 1 || raw.height > kMaxSide)
    return err(fmt::format("a PNG of {}x{} pixels (1 to {} a side are read)", raw.width, raw.height, kMaxSide));
  const std::size_t bpp = raw.depth / 8 * raw.channels;
  const std::size_t row = std::size_t{raw.width} * bpp;
  const std::uint64_t need = std::uint64_t{row + 1} * raw.height;
  // The joined data, the rows it inflates to (no more than it can give) and
  // the RGBA picture made from them.
  const std::uint64_t expanded = rgba && raw.colour_type != 6 ? std::uint64_t{raw.width} * raw.height * 4 : 0;
  if (!budget.fits(idat.size() + std::min(need, inflated_bound(idat.size())) + expanded)) return err(memory::kNoMemory);
  auto data = inflate_capped(idat, need);
  if (!data) return data.take_error();
  idat = Bytes();
  if (!unfilter(data->data(), row, raw.height, bpp)) return err("a PNG row of an unknown filter type");
  data->resize(row * raw.height);
  raw.pixels = std::move(*data);
  return raw;
}

}  // namespace

void append_chunk(Bytes& out, std::string_view type, ByteSpan data) {
  put_u32be(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  put_text(out, type.substr(0, 4));
  out.insert(out.end(), data.begin(), data.end());
  // zlib's CRC-32 is the one PNG specifies (reflected, polynomial 0xEDB88320).
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t at = start; at < out.size();) {
    const std::size_t n = std::min<std::size_t>(out.size() - at, 1u << 30);
    crc = crc32(crc, out.data() + at, static_cast<uInt>(n));
    at += n;
  }
  put_u32be(out, static_cast<std::uint32_t>(crc));
}

bool has_signature(ByteSpan bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

Result<assets::Rgba> decode_for_classic(ByteSpan bytes, memory::Budget budget) {
  auto picture = decode_png(bytes, budget);
  if (!picture && picture.error() != memory::kNoMemory)
    return err("unsupported PNG (8 bits per channel, not interlaced)");
  return picture;
}

Result<assets::Rgba> decode_png(ByteSpan bytes, memory::Budget budget) {
  auto raw = png_raw(bytes, budget, true);
  if (!raw) return raw.take_error();
  if (raw->depth != 8) return err("a 16-bit PNG");
  const std::size_t n = std::size_t{raw->width} * raw->height;
  assets::Rgba out;
  out.width = raw->width;
  out.height = raw->height;
  const std::uint8_t* s = raw->pixels.data();
  if (raw->colour_type == 6) {
    out.pixels = std::move(raw->pixels);
    return out;
  }
  out.pixels.resize(n * 4);
  std::uint8_t* d = out.pixels.data();
  switch (raw->colour_type) {
    case 0:
      for (std::size_t i = 0; i < n; ++i) {
        d[4 * i] = d[4 * i + 1] = d[4 * i + 2] = s[i];
        d[4 * i + 3] = 255;
      }
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) {
        d[4 * i] = s[3 * i];
        d[4 * i + 1] = s[3 * i + 1];
        d[4 * i + 2] = s[3 * i + 2];
        d[4 * i + 3] = 255;
      }
      break;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        d[4 * i] = d[4 * i + 1] = d[4 * i + 2] = s[2 * i];
        d[4 * i + 3] = s[2 * i + 1];
      }
      break;
    case 3: {
      // Indices past the palette refuse the whole picture.
      std::array<std::array<std::uint8_t, 4>, 256> lut{};
      const std::size_t entries = std::min<std::size_t>(raw->palette.size() / 3, 256);
      for (std::size_t k = 0; k < entries; ++k)
        lut[k] = {raw->palette[3 * k], raw->palette[3 * k + 1], raw->palette[3 * k + 2],
                  k < raw->transparency.size() ? raw->transparency[k] : std::uint8_t{255}};
      std::uint8_t used_max = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t k = s[i];
        used_max = std::max(used_max, k);
        std::memcpy(d + 4 * i, lut[k].data(), 4);
      }
      if (used_max >= entries) return err("a PNG pixel of a colour past its palette");
      break;
    }
    default:
      return err(fmt::format("a PNG of colour type {}", raw->colour_type));
  }
  return out;
}

Result<assets::Indexed> decode_png_indexed(ByteSpan bytes, memory::Budget budget) {
  auto raw = png_raw(bytes, budget, false);
  if (!raw) return raw.take_error();
  if (raw->colour_type != 3 || raw->depth != 8) return err("not an 8-bit palette PNG");
  assets::Indexed out;
  out.width = raw->width;
  out.height = raw->height;
  const std::size_t entries = std::min<std::size_t>(raw->palette.size() / 3, 256);
  std::copy_n(raw->palette.begin(), entries * 3, out.palette.begin());
  out.pixels = std::move(raw->pixels);
  return out;
}

Result<Bytes> encode_png(const assets::Rgba& picture, memory::Budget budget) {
  const std::uint64_t w = picture.width, h = picture.height;
  if (w == 0 || h == 0) return err("empty picture");
  if (picture.pixels.size() < 4 * w * h) return err("fewer pixels than the picture's size");
  const std::uint64_t row = 4 * w;
  const std::uint64_t raw_size = (row + 1) * h;
  if (raw_size > std::numeric_limits<std::size_t>::max() / 2) return err("picture too large for a PNG");
  // The filtered rows and the compressor's room, held at once; the file is
  // no larger than that room (a stored block adds some bytes in 65,535).
  if (!budget.fits(raw_size * 2 + raw_size / 8192 + (std::uint64_t{1} << 20))) return err(memory::kNoMemory);
  Bytes raw(static_cast<std::size_t>(raw_size));
  for (std::uint64_t y = 0; y < h; ++y) {
    std::uint8_t* d = raw.data() + y * (row + 1);
    d[0] = 0;
    std::memcpy(d + 1, picture.pixels.data() + y * row, static_cast<std::size_t>(row));
  }
  // One zlib stream at level 6; libdeflate compresses whole buffers at about
  // twice zlib's speed for sizes within a few per cent.
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> deflater(
      libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
  if (!deflater) return err("not enough memory to compress the picture");
  Bytes packed(libdeflate_zlib_compress_bound(deflater.get(), raw.size()));
  const std::size_t packed_size =
      libdeflate_zlib_compress(deflater.get(), raw.data(), raw.size(), packed.data(), packed.size());
  if (packed_size == 0) return err("cannot compress the picture");
  raw = Bytes();
  if (packed_size > 0x7FFFFFFFu) return err("picture too large for a PNG");  // one IDAT chunk cannot hold it
  packed.resize(packed_size);

  Bytes out(std::begin(kSignature), std::end(kSignature));
  out.reserve(8 + 25 + 12 + packed.size() + 12);
  std::uint8_t ihdr[13] = {};
  store_u32be(ihdr, static_cast<std::uint32_t>(w));
  store_u32be(ihdr + 4, static_cast<std::uint32_t>(h));
  ihdr[8] = 8;
  ihdr[9] = 6;
  append_chunk(out, "IHDR", ihdr);
  append_chunk(out, "IDAT", packed);
  append_chunk(out, "IEND", {});
  return out;
}

Status write_png(const std::filesystem::path& path, const assets::Rgba& picture) {
  auto bytes = encode_png(picture);
  if (!bytes) return bytes.take_error();
  if (auto w = fsutil::imp::write_or_error(path, *bytes); !w)
    return err(fmt::format("cannot write {}: {}", path.string(), w.error()));
  return {};
}

bool is_webp(ByteSpan bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

Result<assets::Rgba> decode_webp(ByteSpan bytes, memory::Budget budget) {
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &f) != VP8_STATUS_OK || f.width <= 0 || f.height <= 0)
    return err("a damaged WebP picture");
  const std::uint64_t n = std::uint64_t(f.width) * std::uint64_t(f.height);
  if (n * 4 > std::numeric_limits<std::size_t>::max() / 2) return err("a WebP picture too large for memory");
  // The picture, and about as much again that the decoder holds for itself
  // (a lossless picture's pixels as 32-bit words).
  if (!budget.fits(n * 8)) return err(memory::kNoMemory);
  assets::Rgba out = assets::Rgba::make(static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height));
  // Without alpha the decoder fills the fourth byte with 255, which is what
  // widening RGB to RGBA would give.
  if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.pixels.data(), out.pixels.size(), f.width * 4))
    return err("a damaged WebP picture");
  return out;
}

Result<assets::Rgba> decode_image(ByteSpan bytes, memory::Budget budget) {
  return is_webp(bytes) ? decode_webp(bytes, budget) : decode_png(bytes, budget);
}

}  // namespace bk_core::png
