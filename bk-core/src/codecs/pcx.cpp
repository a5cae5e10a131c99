/*
 * Reads 8-bit PCX pictures into RGBA and writes palette pictures as PCX. The reader hands PNG data
 * on to the PNG reader, then checks the 128-byte header and the memory budget before any picture
 * memory is taken, decodes each run-length line into a buffer, and either spreads three colour
 * planes straight into RGBA or keeps palette indices that are expanded once the 769-byte palette
 * at the end of the file is found. The writer emits a version-5 header, codes each padded row with
 * runs that stop at the row's end, and appends the palette marker and palette.
 */
#include "codecs/pcx.h"

#include <algorithm>
#include <cstring>

#include "codecs/png.h"
#include "input_limits.h"
#include "writer.h"

namespace bk_core::assets {

Result<Rgba> decode_pcx(ByteSpan bytes, memory::Budget budget) {
  // Fewer than 8 bytes cannot hold a PNG signature either, so they are refused before the PNG
  // check.
  if (bytes.size() < 8) return err("not an RLE PCX");
  if (png::has_signature(bytes)) return png::decode_for_classic(bytes, budget);
  // A PCX header takes 128 bytes; byte 0 must be 0x0A and byte 2 (the encoding) must be 1,
  // run-length.
  if (bytes.size() < 128 || bytes[0] != 0x0A || bytes[2] != 1) return err("not an RLE PCX");
  Reader head(bytes);
  head.seek(4);
  // Read as 64-bit signed, so a window whose end is before its start gives a negative difference
  // instead of wrapping.
  const std::int64_t xmin = head.u16le(), ymin = head.u16le(), xmax = head.u16le(), ymax = head.u16le();
  head.seek(66);
  const std::uint32_t bytes_per_line = head.u16le();
  const std::int64_t w1 = xmax - xmin, h1 = ymax - ymin;
  // The side is the difference plus one: a window from 5 to 4 gives -1 and is refused.
  if (w1 < 0 || w1 >= limits::kMaxSide || h1 < 0 || h1 >= limits::kMaxSide) return err("bad dimensions");
  const auto width = static_cast<std::uint32_t>(w1 + 1), height = static_cast<std::uint32_t>(h1 + 1);
  if (bytes[3] != 8) return err("unsupported PCX layout");
  const unsigned planes = bytes[65];
  // Lines may be wider than the picture, never narrower; the extra bytes are read and dropped.
  if ((planes != 1 && planes != 3) || bytes_per_line < width) return err("unsupported PCX layout");

  // One decoded line holds every plane's bytes in turn, red then green then blue for three planes.
  const std::size_t line = std::size_t{bytes_per_line} * planes;
  // The line buffer and the picture; a palette picture's indices too, which
  // are held while they are expanded.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // For an 800 x 600 palette picture: 800 line bytes, 1,920,000 RGBA bytes and 480,000 index
  // bytes.
  if (!budget.fits(line + pixels * 4 + (planes == 1 ? pixels : 0))) return err(memory::kNoMemory);
  Reader r(bytes);
  r.seek(128);
  // No coded byte yields more than 63 line bytes, so a file too short to
  // fill every line is refused before any picture memory is taken.
  if (r.remaining() < std::uint64_t{height} * ((line + 62) / 63)) return err("truncated PCX data");
  ByteSpan coded = r.rest();
  const std::uint8_t* p = coded.data();
  const std::uint8_t* const end = p + coded.size();

  Bytes buf(line);
  Bytes indices;
  Rgba out;
  if (planes == 1)
    indices.resize(std::size_t{width} * height);
  else
    out = Rgba::make(width, height);

  for (std::uint32_t y = 0; y < height; ++y) {
    std::size_t fill = 0;
    while (fill < line) {
      if (p == end) return err("truncated PCX data");
      const std::uint8_t b = *p++;
      // A byte with both top bits set is a run count in its low six bits, followed by the value;
      // any other byte is one literal.
      if (b < 0xC0) {
        buf[fill++] = b;
        continue;
      }
      if (p == end) return err("truncated PCX data");
      const std::uint8_t v = *p++;
      // The part of a run that does not fit the line is dropped.
      const std::size_t n = std::min<std::size_t>(b & 0x3F, line - fill);
      std::memset(buf.data() + fill, v, n);
      fill += n;
    }
    // Only the first width bytes of the line are picture; the rest is padding.
    if (planes == 1) {
      std::memcpy(indices.data() + std::size_t{y} * width, buf.data(), width);
    } else {
      std::uint8_t* d = out.pixels.data() + std::size_t{y} * width * 4;
      const std::uint8_t* red = buf.data();
      const std::uint8_t* green = red + bytes_per_line;
      const std::uint8_t* blue = green + bytes_per_line;
      for (std::uint32_t x = 0; x < width; ++x) {
        d[4 * x] = red[x];
        d[4 * x + 1] = green[x];
        d[4 * x + 2] = blue[x];
        d[4 * x + 3] = 255;
      }
    }
  }
  // Three-plane pictures carry no palette, so they are complete here.
  if (planes == 3) return out;

  const std::uint64_t consumed = 128 + static_cast<std::uint64_t>(p - coded.data());
  // The marker and 768 palette bytes must lie after the coded data; bytes between the two are
  // allowed, as the palette is taken from the file's end.
  if (bytes.size() < consumed + 769 || bytes[bytes.size() - 769] != 0x0C) return err("missing PCX palette");
  Palette palette;
  std::memcpy(palette.data(), bytes.data() + bytes.size() - 768, 768);
  return to_rgba_parts(width, height, indices, palette, false, 0);
}

Bytes encode_pcx(const Indexed& picture) {
  const std::uint32_t w = picture.width, h = picture.height;
  // Bytes per line are kept even, so an odd width gains one padding byte.
  const std::uint32_t bytes_per_line = w + (w % 2);
  Bytes out(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  // xmin and ymin stay 0 from the zeroed header, so the window ends at the last column and row.
  store_u16le(out, 8, w - 1);
  store_u16le(out, 10, h - 1);
  store_u16le(out, 12, 72);
  store_u16le(out, 14, 72);
  out[65] = 1;
  store_u16le(out, 66, bytes_per_line);
  store_u16le(out, 68, 1);
  // Capacity only, a guess of half a byte per pixel plus the palette; the vector grows past it as
  // needed.
  out.reserve(128 + std::size_t{bytes_per_line} * h / 2 + 769);

  // The padding byte is never overwritten by the per-row copy of width bytes, so it stays zero.
  Bytes row(bytes_per_line, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    std::memcpy(row.data(), picture.pixels.data() + std::size_t{y} * w, w);
    // Runs never span rows; an odd row carries one padding zero.
    std::size_t i = 0;
    while (i < bytes_per_line) {
      const std::uint8_t v = row[i];
      std::size_t run = 1;
      while (run < 63 && i + run < bytes_per_line && row[i + run] == v) ++run;
      // A single value of 0xC0 or more would be read as a count, so it is written as a run of one:
      // 0xC5 becomes C1 C5.
      if (run > 1 || v >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
      out.push_back(v);
      i += run;
    }
  }
  out.push_back(0x0C);
  out.insert(out.end(), picture.palette.begin(), picture.palette.end());
  return out;
}

}  // namespace bk_core::assets
