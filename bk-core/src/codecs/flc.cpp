#include "codecs/flc.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace bk_core::flc {
namespace {

constexpr std::uint16_t kFrameChunk = 0xF1FA;
// Kept frames beyond this many pixels in all are refused rather than held:
// a small file of empty frame chunks can otherwise ask for terabytes. Real
// sprites stay far below it.
constexpr std::uint64_t kMaxKeptPixels = std::uint64_t{1} << 28;

// The working picture that every frame chunk updates.
struct Canvas {
  std::uint8_t* px;
  std::uint32_t w;
  std::uint32_t h;

  // Writes the part of a run of pixels that lies inside row y, from x on.
  void put_run(std::uint64_t x, std::uint64_t y, const std::uint8_t* src, std::uint64_t n) const {
    if (y >= h || x >= w) return;
    std::memcpy(px + y * w + x, src, static_cast<std::size_t>(std::min<std::uint64_t>(n, w - x)));
  }
  void fill(std::uint64_t x, std::uint64_t y, std::uint8_t v, std::uint64_t n) const {
    if (y >= h || x >= w) return;
    std::memset(px + y * w + x, v, static_cast<std::size_t>(std::min<std::uint64_t>(n, w - x)));
  }
  void put(std::uint64_t x, std::uint64_t y, std::uint8_t v) const {
    if (x < w && y < h) px[y * w + x] = v;
  }
};

void delta_flc(Reader& r, const Canvas& c) {
  std::uint32_t lines = r.u16le();
  std::uint64_t y = 0;
  while (r.ok() && lines > 0) {
    const std::uint16_t word = r.u16le();
    if (!r.ok()) return;
    switch (word >> 14) {
      case 0: {
        std::uint64_t x = 0;
        for (unsigned p = 0; p < word; ++p) {
          x += r.u8();
          const int count = r.i8();
          if (!r.ok()) return;
          if (count > 0) {
            ByteSpan words = r.take(2 * static_cast<std::uint64_t>(count));
            if (!r.ok()) return;
            c.put_run(x, y, words.data(), words.size());
            x += words.size();
          } else if (count < 0) {
            const std::uint8_t lo = r.u8(), hi = r.u8();
            if (!r.ok()) return;
            for (int i = 0; i < -count; ++i, x += 2) {
              c.put(x, y, lo);
              c.put(x + 1, y, hi);
            }
          }
        }
        ++y;
        --lines;
        break;
      }
      case 3:  // skip lines
        y += 65536u - word;
        break;
      case 2:  // the last pixel of an odd-width line
        c.put(c.w - 1, y, static_cast<std::uint8_t>(word));
        break;
      default:  // 01: the chunk ends here
        return;
    }
  }
}

void delta_fli(Reader& r, const Canvas& c) {
  std::uint64_t y = r.u16le();
  std::uint32_t count = r.u16le();
  if (!r.ok() || count == 0 || y >= c.h) return;
  for (; count > 0 && y < c.h; --count, ++y) {
    const unsigned packets = r.u8();
    std::uint64_t x = 0;
    for (unsigned p = 0; r.ok() && p < packets; ++p) {
      x += r.u8();
      const int n = r.i8();
      if (!r.ok()) return;
      if (n >= 0) {
        ByteSpan lit = r.take(static_cast<std::uint64_t>(n));
        if (!r.ok()) return;
        c.put_run(x, y, lit.data(), lit.size());
        x += lit.size();
      } else {
        const std::uint8_t v = r.u8();
        if (!r.ok()) return;
        c.fill(x, y, v, static_cast<std::uint64_t>(-n));
        x += static_cast<std::uint64_t>(-n);
      }
    }
    if (!r.ok()) return;
  }
}

void byte_run(Reader& r, const Canvas& c) {
  for (std::uint32_t y = 0; y < c.h; ++y) {
    r.u8();  // packet count, not relied on
    std::uint64_t x = 0;
    while (x < c.w) {
      const int n = r.i8();
      if (!r.ok()) return;
      if (n > 0) {
        const std::uint8_t v = r.u8();
        if (!r.ok()) return;
        c.fill(x, y, v, static_cast<std::uint64_t>(n));
        x += static_cast<std::uint64_t>(n);
      } else if (n < 0) {
        ByteSpan lit = r.take(static_cast<std::uint64_t>(-n));
        if (!r.ok()) return;
        c.put_run(x, y, lit.data(), lit.size());
        x += lit.size();
      } else {
        r.u8();
        if (!r.ok()) return;
      }
    }
  }
}

}  // namespace

void read_palette(Reader& r, assets::Palette& palette, bool six_bit) {
  if (!r.has(2)) {
    r.fail();
    return;
  }
  const unsigned packets = r.u16le();
  std::uint32_t index = 0;
  for (unsigned p = 0; p < packets; ++p) {
    index += r.u8();
    unsigned count = r.u8();
    if (!r.ok()) return;
    if (count == 0) count = 256;
    for (unsigned i = 0; i < count; ++i, ++index) {
      std::uint8_t rgb[3];
      if (!r.copy(rgb, 3)) return;
      if (index >= 256) continue;  // colours past entry 255 are dropped, never wrapped
      for (int k = 0; k < 3; ++k)
        palette[3 * index + k] = six_bit ? static_cast<std::uint8_t>((rgb[k] << 2) | (rgb[k] >> 4)) : rgb[k];
    }
  }
}

Result<Flc> decode_flc(ByteSpan bytes) {
  if (bytes.size() < 128) return err("short FLC");
  Reader head(bytes);
  head.seek(4);
  const std::uint16_t magic = head.u16le();
  const std::uint32_t frame_count = head.u16le();
  const std::uint32_t w = head.u16le(), h = head.u16le();
  const std::uint16_t depth = head.u16le();
  head.skip(2);
  const std::uint32_t speed = head.u32le();
  if (magic != 0xAF12 && magic != 0xAF11) return err("bad FLC magic");
  if (depth != 8) return err("not 8-bit FLC");

  head.seek(96);
  const std::uint32_t views = head.u16le(), per_view = head.u16le();
  const std::uint32_t left = head.u16le(), top = head.u16le();
  const std::uint32_t canvas_w = head.u16le(), canvas_h = head.u16le();
  head.skip(4);
  const std::uint32_t mask = head.u16le();

  Flc out;
  out.has_views = views >= 1 && views <= 8 && per_view != 0 && views * per_view <= frame_count && canvas_w == 480 &&
                  canvas_h == 480;
  if (out.has_views) {
    out.views = views;
    out.frames_per_view = per_view;
    out.anchor = {left, top};
    out.canvas = {480, 480};
    out.mask = mask;
  }
  const std::uint64_t to_decode = out.has_views ? std::uint64_t{views} * (per_view + 1) : frame_count;
  out.ms = magic == 0xAF12 ? speed : static_cast<std::uint32_t>(speed * 1000u) / 70;
  if (w < 1 || w > 4096 || h < 1 || h > 4096) return err("bad dimensions");
  out.width = w;
  out.height = h;

  // Count the frames that would be kept by a walk over the chunk headers
  // alone, so that an animation too large to hold fails before it is built.
  {
    std::uint64_t kept = 0, counter = 0;
    for (std::uint64_t pos = 128; counter < to_decode && bytes.size() - pos >= 16;) {
      const std::uint64_t size = load_u32le(bytes.data() + pos);
      if (size < 16 || pos + size > bytes.size()) break;  // the walk below reports it
      if (load_u16le(bytes.data() + pos + 4) == kFrameChunk) {
        if (!(out.has_views && counter % (per_view + 1) == per_view)) ++kept;
        ++counter;
      }
      pos += size;
    }
    if (kept * w * h > kMaxKeptPixels) return err("animation too large");
  }

  Bytes picture;  // taken on the first frame chunk, not on the header's word
  assets::Palette palette{};
  std::uint64_t pos = 128;
  for (std::uint64_t counter = 0; counter < to_decode;) {
    if (bytes.size() - pos < 16) break;
    const std::uint64_t size = load_u32le(bytes.data() + pos);
    const std::uint16_t type = load_u16le(bytes.data() + pos + 4);
    if (size < 16 || pos + size > bytes.size()) return err("bad frame size");
    if (type != kFrameChunk) {
      pos += size;
      continue;
    }
    if (picture.empty()) picture.assign(std::size_t{w} * h, 0);
    const Canvas canvas{picture.data(), w, h};
    const unsigned subchunks = load_u16le(bytes.data() + pos + 6);
    const std::uint64_t end = pos + size;
    std::uint64_t sub = pos + 16;
    for (unsigned k = 0; k < subchunks; ++k) {
      if (end - sub < 6) break;
      const std::uint64_t declared = load_u32le(bytes.data() + sub);
      const std::uint16_t sub_type = load_u16le(bytes.data() + sub + 4);
      std::uint64_t length = declared;
      if (declared < 6 || sub + declared > end) {
        if (sub_type == 4 || sub_type == 11) {
          // A colour chunk with a broken size is measured by reading it.
          Reader probe(bytes.subspan(static_cast<std::size_t>(sub + 6), static_cast<std::size_t>(end - sub - 6)));
          assets::Palette scratch{};
          read_palette(probe, scratch, sub_type == 11);
          if (!probe.ok()) return err("bad palette chunk size");
          length = 6 + probe.pos();
        } else if (k + 1 == subchunks) {
          length = end - sub;
        } else {
          return err("bad chunk size");
        }
      }
      Reader r(bytes.subspan(static_cast<std::size_t>(sub + 6), static_cast<std::size_t>(length - 6)));
      switch (sub_type) {
        case 4: read_palette(r, palette, false); break;
        case 11: read_palette(r, palette, true); break;
        case 7: delta_flc(r, canvas); break;
        case 12: delta_fli(r, canvas); break;
        case 13: std::fill(picture.begin(), picture.end(), 0); break;
        case 15: byte_run(r, canvas); break;
        case 16:
          if (r.remaining() >= picture.size()) r.copy(picture.data(), picture.size());
          break;
        default: break;
      }
      if (!r.ok()) return err("truncated chunk in frame " + std::to_string(counter));
      sub += length;
    }
    // Each view ends with an extra frame that is not part of the animation.
    const bool extra = out.has_views && counter % (per_view + 1) == per_view;
    if (!extra) {
      assets::Indexed frame;
      frame.pixels = picture;
      frame.palette = palette;
      frame.width = w;
      frame.height = h;
      out.frames.push_back(std::move(frame));
    }
    ++counter;
    pos += size;
  }
  if (out.frames.empty()) return err("no frames");
  return out;
}

}  // namespace bk_core::flc
