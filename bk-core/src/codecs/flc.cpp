#include "codecs/flc.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "input_limits.h"

namespace bk_core::flc {
namespace {

constexpr std::uint16_t kFrameChunk = 0xF1FA;

// What the allocator adds to each block it hands out, at most (a frame of a
// few pixels costs this much more).
constexpr std::uint64_t kBlockOverhead = 32;

// The working picture that every frame chunk updates. Without pixels (a
// chunk whose drawing a later BLACK chunk of the same frame wipes out) the
// chunk is only read, so that its faults still show.
struct Canvas {
  std::uint8_t* px;
  std::uint32_t w;
  std::uint32_t h;

  // Writes the part of a run of pixels that lies inside row y, from x on.
  void put_run(std::uint64_t x, std::uint64_t y, const std::uint8_t* src, std::uint64_t n) const {
    if (!px || y >= h || x >= w) return;
    std::memcpy(px + y * w + x, src, static_cast<std::size_t>(std::min<std::uint64_t>(n, w - x)));
  }
  void fill(std::uint64_t x, std::uint64_t y, std::uint8_t v, std::uint64_t n) const {
    if (!px || y >= h || x >= w) return;
    std::memset(px + y * w + x, v, static_cast<std::size_t>(std::min<std::uint64_t>(n, w - x)));
  }
  void put(std::uint64_t x, std::uint64_t y, std::uint8_t v) const {
    if (px && x < w && y < h) px[y * w + x] = v;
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

namespace {

constexpr std::uint16_t kColor256 = 4, kDeltaFlc = 7, kColor64 = 11, kDeltaFli = 12, kBlack = 13, kByteRun = 15,
                        kCopy = 16;

// The header's fields: the record without frames, and how many frame chunks
// to decode.
Result<Flc> read_header(ByteSpan bytes, std::uint64_t& to_decode) {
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
  to_decode = out.has_views ? std::uint64_t{views} * (per_view + 1) : frame_count;
  out.ms = magic == 0xAF12 ? speed : static_cast<std::uint32_t>(speed * 1000u) / 70;
  if (w < 1 || w > limits::kMaxFlcSide || h < 1 || h > limits::kMaxFlcSide) return err("bad dimensions");
  out.width = w;
  out.height = h;
  return out;
}

// With views, the last frame chunk of each view is the extra one writers add.
bool is_extra(const Flc& f, std::uint64_t counter) {
  return f.has_views && counter % (f.frames_per_view + 1) == f.frames_per_view;
}

// One top-level chunk: its type and its bytes after the 6-byte size and type.
struct Chunk {
  std::uint16_t type = 0;
  ByteSpan body;
};

// The next top-level chunk, or nothing when fewer than 16 bytes remain; a
// size below 16 or past the end fails the walk.
Result<std::optional<Chunk>> next_chunk(Reader& walk) {
  if (!walk.has(16)) return std::optional<Chunk>();
  const std::uint64_t size = walk.u32le();
  Chunk c;
  c.type = walk.u16le();
  if (size < 16 || !walk.has(size - 6)) return err("bad frame size");
  c.body = walk.take(size - 6);
  return std::optional<Chunk>(c);
}

// The number of frames a walk over the chunk headers alone would keep, so
// that an animation too large to hold fails before it is built.
std::uint64_t count_kept(ByteSpan bytes, const Flc& f, std::uint64_t to_decode) {
  std::uint64_t kept = 0;
  Reader walk(bytes);
  walk.seek(128);
  for (std::uint64_t counter = 0; counter < to_decode;) {
    auto c = next_chunk(walk);
    if (!c || !*c) break;  // the decoding walk reports it
    if ((*c)->type != kFrameChunk) continue;
    if (!is_extra(f, counter)) ++kept;
    ++counter;
  }
  return kept;
}

// The sub-chunks of a frame chunk's body (its sub-chunk count, 8 reserved
// bytes, then the sub-chunks), each with the bytes after its 6-byte header.
// A size fault stops the list and is kept in `fault`: the sub-chunks before
// it are still decoded first, so that a fault among them is the one told.
std::vector<Chunk> sub_chunks(ByteSpan frame, std::string& fault) {
  std::vector<Chunk> out;
  Reader r(frame);
  const unsigned count = r.u16le();
  r.skip(8);
  for (unsigned k = 0; k < count; ++k) {
    if (!r.has(6)) break;
    const std::uint64_t at = r.pos(), left = r.remaining();
    const std::uint64_t declared = r.u32le();
    Chunk c;
    c.type = r.u16le();
    std::uint64_t length = declared;
    if (declared < 6 || declared > left) {
      if (c.type == kColor256 || c.type == kColor64) {
        // A colour chunk with a broken size is measured by reading it.
        Reader probe(r.rest());
        assets::Palette scratch{};
        read_palette(probe, scratch, c.type == kColor64);
        if (!probe.ok()) {
          fault = "bad palette chunk size";
          break;
        }
        length = 6 + probe.pos();
      } else if (k + 1 == count) {
        length = left;
      } else {
        fault = "bad chunk size";
        break;
      }
    }
    r.seek(at + 6);
    c.body = r.take(length - 6);
    out.push_back(c);
  }
  return out;
}

bool draws(std::uint16_t type) {
  return type == kDeltaFlc || type == kDeltaFli || type == kByteRun || type == kCopy;
}

// The working picture and palette, carried from frame to frame. `blank`
// holds while every pixel is known to be 0, so that BLACK costs nothing
// then; within a frame only the last BLACK clears, the drawing before it
// is read but not done. A frame thus costs at most one clear plus work in
// proportion to its bytes.
struct Work {
  Bytes picture;
  assets::Palette palette{};
  bool blank = true;

  // Applies a frame's sub-chunks; false when one of them runs short.
  bool apply(const std::vector<Chunk>& chunks, std::uint32_t w, std::uint32_t h) {
    std::size_t last_black = chunks.size();
    for (std::size_t i = 0; i < chunks.size(); ++i)
      if (chunks[i].type == kBlack) last_black = i;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      const bool wiped = last_black != chunks.size() && i < last_black;
      const Canvas canvas{wiped ? nullptr : picture.data(), w, h};
      Reader r(chunks[i].body);
      switch (chunks[i].type) {
        case kColor256: read_palette(r, palette, false); break;
        case kColor64: read_palette(r, palette, true); break;
        case kDeltaFlc: delta_flc(r, canvas); break;
        case kDeltaFli: delta_fli(r, canvas); break;
        case kByteRun: byte_run(r, canvas); break;
        case kCopy:
          if (!wiped && r.remaining() >= picture.size()) r.copy(picture.data(), picture.size());
          break;
        case kBlack:
          if (i == last_black) {
            if (!blank) std::fill(picture.begin(), picture.end(), 0);
            blank = true;
          }
          break;
        default: break;
      }
      if (!r.ok()) return false;
      if (!wiped && draws(chunks[i].type)) blank = false;
    }
    return true;
  }
};

}  // namespace

Result<Flc> decode_flc(ByteSpan bytes, memory::Budget budget) {
  std::uint64_t to_decode = 0;
  auto head = read_header(bytes, to_decode);
  if (!head) return head;
  Flc out = std::move(*head);
  const std::uint32_t w = out.width, h = out.height;
  const std::uint64_t kept = count_kept(bytes, out, to_decode), frame = std::uint64_t{w} * h;
  if (kept * frame > limits::kMaxKeptPixels) return err("animation too large");
  // The working picture, and each kept frame's indices with its own record
  // (its palette) and what the allocator adds to a block.
  if (!budget.fits(frame + kept * (frame + sizeof(assets::Indexed) + kBlockOverhead))) return err(memory::kNoMemory);
  out.frames.reserve(static_cast<std::size_t>(kept));

  Work work;  // its picture taken on the first frame chunk, not on the header's word
  Reader walk(bytes);
  walk.seek(128);
  for (std::uint64_t counter = 0; counter < to_decode;) {
    auto chunk = next_chunk(walk);
    if (!chunk) return chunk.take_error();
    if (!*chunk) break;
    if ((*chunk)->type != kFrameChunk) continue;
    if (work.picture.empty()) work.picture.assign(std::size_t{w} * h, 0);
    std::string fault;
    const std::vector<Chunk> subs = sub_chunks((*chunk)->body, fault);
    if (!work.apply(subs, w, h)) return err("truncated chunk in frame " + std::to_string(counter));
    if (!fault.empty()) return err(fault);
    if (!is_extra(out, counter)) {
      assets::Indexed frame;
      frame.pixels = work.picture;
      frame.palette = work.palette;
      frame.width = w;
      frame.height = h;
      out.frames.push_back(std::move(frame));
    }
    ++counter;
  }
  if (out.frames.empty()) return err("no frames");
  return out;
}

}  // namespace bk_core::flc
