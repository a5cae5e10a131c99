/*
 * Turns frames and pictures into file bytes. The FLC writer puts a 128-byte header before one
 * frame chunk per frame. The first chunk holds the palette and a byte-run picture. Each later
 * chunk holds the shorter of byte-run and line-delta coding, or nothing when the frame repeats the
 * one before. BMP, TGA and WAV get fixed headers, and the PCX path first reduces the picture to a
 * palette by bin popularity.
 */
#include "freeset/enc.h"

#include <algorithm>
#include <cstring>

#include "freeset/base/util.h"
#include "codecs/pcx.h"
#include "writer.h"

namespace bk_core::freeset::enc {
namespace {

// Codes one row as signed packets: a positive count and one byte for a run of 3 to 127 equal
// bytes, or a negative count and the bytes themselves for a literal of up to 127. The leading 0
// fills the row's packet-count byte.
void brun_row(Bytes& out, const std::uint8_t* row, std::size_t w) {
  out.push_back(0);
  std::size_t k = 0;
  while (k < w) {
    if (k + 1 < w) {
      std::size_t n = 1;
      while (k + n < w && n < 127 && row[k + n] == row[k]) ++n;
      if (n >= 3) {
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(row[k]);
        k += n;
        continue;
      }
    }
    // The literal stops before any byte that starts three equal ones and leaves that byte to the
    // next run. Len never falls to zero, because a triple at k would already have made n at least
    // 3. Example: 1,2,3,3,3,3 gives FE, 1, 2 and then 4, 3.
    std::size_t len = 1;
    while (len < 127 && k + len < w) {
      std::size_t last = k + len - 1;
      if (last + 2 < w && row[last] == row[last + 1] && row[last] == row[last + 2]) {
        --len;
        break;
      }
      ++len;
    }
    out.push_back(static_cast<std::uint8_t>(-static_cast<int>(len)));
    out.insert(out.end(), row + k, row + k + len);
    k += len;
  }
}

// The size also counts the sub-chunk's own 4-byte size and 2-byte type.
void sub_chunk(Bytes& out, std::uint16_t type, const Bytes& data) {
  put_u32le(out, static_cast<std::uint32_t>(data.size() + 6));
  put_u16le(out, type);
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

// Pixels must hold width * height bytes, row after row; a zero width still writes one count byte
// per row.
Bytes brun(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height) {
  Bytes out;
  out.reserve(static_cast<std::size_t>(width) * height / 4 + height);
  for (std::uint32_t y = 0; y < height; ++y) brun_row(out, pixels.data() + static_cast<std::size_t>(y) * width, width);
  return out;
}

// Codes only the rows that changed, working over pixel pairs. The leading row count is patched in
// at the end, and unchanged rows after the last changed one write nothing.
Bytes delta_flc(std::span<const std::uint8_t> previous, std::span<const std::uint8_t> current, std::uint32_t width,
                std::uint32_t height) {
  Bytes out;
  out.reserve(256);
  put_u16le(out, 0);
  std::uint32_t pending = 0, lines = 0;
  const std::size_t w = width, pairs = w / 2;
  Bytes packets;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* a = previous.data() + y * w;
    const std::uint8_t* b = current.data() + y * w;
    if (std::memcmp(a, b, w) == 0) {
      ++pending;
      continue;
    }
    while (pending > 0) {
      // One skip word holds at most 16000 rows, negated, so 20000 unchanged rows become 0xC180 and
      // then 0xF060.
      std::uint32_t n = std::min<std::uint32_t>(pending, 16000);
      put_u16le(out, static_cast<std::uint16_t>(-static_cast<std::int32_t>(n)));
      pending -= n;
    }
    // Pairs never reach the last byte of an odd-width row, so a change there goes into a word with
    // the top bit set. Such a row may then have zero packets.
    if (w % 2 == 1 && a[w - 1] != b[w - 1]) put_u16le(out, 0x8000u | b[w - 1]);
    packets.clear();
    std::uint32_t count = 0;
    std::size_t k = 0;
    auto same = [&](std::size_t p) { return a[2 * p] == b[2 * p] && a[2 * p + 1] == b[2 * p + 1]; };
    for (;;) {
      std::size_t skipped = 0;
      while (k < pairs && same(k)) ++k, ++skipped;
      if (k == pairs) break;
      // Skips are counted in bytes, at most 254 per packet; a longer gap uses filler packets that
      // skip 254 and copy nothing. Example: 300 unchanged pairs give two fillers and then a skip
      // of 92.
      std::size_t skip = 2 * skipped;
      while (skip > 254) {
        packets.push_back(254);
        packets.push_back(0);
        ++count;
        skip -= 254;
      }
      const std::size_t start = k;
      std::size_t n = 0;
      while (k < pairs && !same(k) && n < 127) ++k, ++n;
      // Two or more changed pairs that all equal the first become a repeat packet: the negated
      // count and one pair. Any other stretch is copied whole.
      bool repeat = n >= 2;
      for (std::size_t p = start + 1; repeat && p < start + n; ++p)
        repeat = b[2 * p] == b[2 * start] && b[2 * p + 1] == b[2 * start + 1];
      packets.push_back(static_cast<std::uint8_t>(skip));
      if (repeat) {
        packets.push_back(static_cast<std::uint8_t>(-static_cast<int>(n)));
        packets.push_back(b[2 * start]);
        packets.push_back(b[2 * start + 1]);
      } else {
        packets.push_back(static_cast<std::uint8_t>(n));
        packets.insert(packets.end(), b + 2 * start, b + 2 * (start + n));
      }
      ++count;
    }
    put_u16le(out, count);
    out.insert(out.end(), packets.begin(), packets.end());
    ++lines;
  }
  store_u16le(out, 0, lines);
  return out;
}

// With views, frames must hold views * frames entries, and each view is followed by its first
// frame again. The header count leaves those repeats out: 2 views of 3 frames give 8 chunks but a
// count of 6.
Bytes flc(const Anim& anim, std::span<const std::uint8_t, 768> palette, const std::vector<Bytes>& frames) {
  Bytes out(128, 0);
  std::vector<const Bytes*> order;
  std::size_t passed = frames.size();
  if (anim.views == 0) {
    for (const auto& f : frames) order.push_back(&f);
  } else {
    const std::size_t F = anim.frames;
    passed = static_cast<std::size_t>(anim.views) * F;
    order.reserve(anim.views * (F + 1));
    for (std::size_t v = 0; v < anim.views; ++v) {
      for (std::size_t f = 0; f < F; ++f) order.push_back(&frames[v * F + f]);
      order.push_back(&frames[v * F]);
    }
  }
  store_u16le(out, 4, 0xAF12);
  store_u16le(out, 6, static_cast<std::uint32_t>(passed));
  store_u16le(out, 8, anim.w);
  store_u16le(out, 10, anim.h);
  store_u16le(out, 12, 8);
  store_u32le(out, 16, anim.speed);
  // Without views, bytes 96 to 127 stay zero.
  if (anim.views > 0) {
    store_u16le(out, 96, anim.views);
    store_u16le(out, 98, anim.frames);
    store_u16le(out, 100, anim.cx);
    store_u16le(out, 102, anim.cy);
    store_u16le(out, 104, 480);
    store_u16le(out, 106, 480);
    store_u16le(out, 108, anim.ms);
    store_u16le(out, 112, anim.mask);
  }
  // One colour packet that skips 0 entries and has count byte 0 for all 256, followed by the
  // palette; with its header it is 778 bytes.
  Bytes colour(4 + 768);
  colour[0] = 1;
  std::copy(palette.begin(), palette.end(), colour.begin() + 4);
  const Bytes* prev = nullptr;
  for (const Bytes* cur : order) {
    // The 16-byte frame header is filled in once the body's size and sub-chunk count are known.
    const std::size_t at = out.size();
    out.resize(at + 16, 0);
    std::uint16_t chunks = 0;
    if (!prev) {
      sub_chunk(out, 4, colour);
      sub_chunk(out, 15, brun(*cur, anim.w, anim.h));
      chunks = 2;
    } else if (*prev != *cur) {
      Bytes run = brun(*cur, anim.w, anim.h);
      Bytes delta = delta_flc(*prev, *cur, anim.w, anim.h);
      if (delta.size() < run.size()) sub_chunk(out, 7, delta);
      else sub_chunk(out, 15, run);
      chunks = 1;
    }
    store_u32le(out, at, static_cast<std::uint32_t>(out.size() - at));
    store_u16le(out, at + 4, 0xF1FA);
    store_u16le(out, at + 6, chunks);
    prev = cur;
  }
  store_u32le(out, 0, static_cast<std::uint32_t>(out.size()));
  return out;
}

// Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16. A zero width
// or height gives the 54-byte header alone.
Bytes bmp24(const assets::Rgba& p) {
  const std::size_t w = p.width, h = p.height;
  const std::size_t stride = (3 * w + 3) / 4 * 4;
  const std::size_t image = (w == 0 || h == 0) ? 0 : h * stride;
  Bytes out(54 + image, 0);
  out[0] = 'B';
  out[1] = 'M';
  store_u32le(out, 2, static_cast<std::uint32_t>(image + 54));
  store_u32le(out, 10, 54);
  store_u32le(out, 14, 40);
  store_u32le(out, 18, p.width);
  store_u32le(out, 22, p.height);
  store_u16le(out, 26, 1);
  store_u16le(out, 28, 24);
  store_u32le(out, 34, static_cast<std::uint32_t>(image));
  if (image == 0) return out;
  // A positive height means the rows are stored bottom-up, so output row y takes source row h-1-y.
  // Pixels become B, G, R, and the padding stays zero.
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = p.pixels.data() + (h - 1 - y) * w * 4;
    std::uint8_t* dst = out.data() + 54 + y * stride;
    for (std::size_t x = 0; x < w; ++x) {
      dst[3 * x] = src[4 * x + 2];
      dst[3 * x + 1] = src[4 * x + 1];
      dst[3 * x + 2] = src[4 * x];
    }
  }
  return out;
}

// Type 2 with no ID or colour map puts the pixels right after the 18-byte header. Descriptor 0x28
// means 8 alpha bits and a top-left origin, so rows keep their order, stored as B, G, R, A.
Bytes tga32(const assets::Rgba& p) {
  const std::size_t n = static_cast<std::size_t>(p.width) * p.height;
  Bytes out(18 + 4 * n, 0);
  out[2] = 2;
  store_u16le(out, 12, p.width);
  store_u16le(out, 14, p.height);
  out[16] = 32;
  out[17] = 0x28;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* s = p.pixels.data() + 4 * i;
    std::uint8_t* d = out.data() + 18 + 4 * i;
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
    d[3] = s[3];
  }
  return out;
}

// Mono 16-bit PCM, with a byte rate of rate * 2 and a block align of 2. Samples are clamped,
// scaled by 32000 and truncated toward zero by sat, so -0.99999 gives -31999 and NaN gives 0.
Bytes wav(std::uint32_t rate, std::span<const float> samples) {
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  Bytes out;
  out.reserve(44 + data);
  put_text(out, "RIFF");
  put_u32le(out, data + 36);
  put_text(out, "WAVEfmt ");
  put_u32le(out, 16);
  put_u16le(out, 1);
  put_u16le(out, 1);
  put_u32le(out, rate);
  put_u32le(out, rate * 2);
  put_u16le(out, 2);
  put_u16le(out, 16);
  put_text(out, "data");
  put_u32le(out, data);
  for (float x : samples) {
    float c = std::isnan(x) ? x : std::min(std::max(x, -1.0f), 1.0f);
    std::int16_t v = util::sat<std::int16_t>(c * 32000.0f);
    put_u16le(out, static_cast<std::uint16_t>(v));
  }
  return out;
}

// Bins pixels by the top 5 bits of each channel and keeps the means of the fullest bins as the
// palette. With a key, pixels of alpha below 128 are left out of the counts and mapped to index
// 255, which holds the key.
assets::Indexed quantise(const assets::Rgba& p, std::optional<Rgb> key) {
  struct Bin {
    std::uint32_t count = 0;
    std::uint64_t r = 0, g = 0, b = 0;
  };
  std::vector<Bin> bins(32768);
  const std::size_t n = static_cast<std::size_t>(p.width) * p.height;
  const std::uint8_t* px = p.pixels.data();
  auto bin_of = [](const std::uint8_t* c) {
    return static_cast<std::uint32_t>((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* c = px + 4 * i;
    if (key && c[3] < 128) continue;
    Bin& b = bins[bin_of(c)];
    b.count += 1;
    b.r += c[0];
    b.g += c[1];
    b.b += c[2];
  }
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < bins.size(); ++i)
    if (bins[i].count > 0) order.push_back(i);
  // The sort is stable, so equal counts keep ascending bin order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return bins[a].count > bins[b].count; });
  const std::size_t limit = key ? 255 : 256;
  std::vector<Rgb> pal;
  // Only when bins outnumber the slots, a mean within squared distance 48 of a kept colour is
  // skipped; (0,0,40) is 16 from (0,0,36).
  const bool check = order.size() > limit;
  for (std::uint32_t i : order) {
    if (pal.size() >= limit) break;
    const Bin& b = bins[i];
    Rgb mean{static_cast<std::uint8_t>(b.r / b.count), static_cast<std::uint8_t>(b.g / b.count),
             static_cast<std::uint8_t>(b.b / b.count)};
    if (check && !pal.empty()) {
      bool near = false;
      for (const Rgb& c : pal) {
        int dr = c[0] - mean[0], dg = c[1] - mean[1], db = c[2] - mean[2];
        if (dr * dr + dg * dg + db * db < 48) {
          near = true;
          break;
        }
      }
      if (near) continue;
    }
    pal.push_back(mean);
  }
  // When nothing was counted (an empty picture, or all transparent with a key), one black entry is
  // still added.
  if (pal.empty()) pal.push_back(Rgb{0, 0, 0});

  assets::Indexed out;
  out.width = p.width;
  out.height = p.height;
  out.palette.fill(0);
  for (std::size_t i = 0; i < pal.size(); ++i)
    for (int c = 0; c < 3; ++c) out.palette[3 * i + c] = pal[i][c];
  if (key)
    for (int c = 0; c < 3; ++c) out.palette[765 + c] = (*key)[c];
  out.pixels.resize(n);
  // A per-bin cache of the nearest entry: the first pixel met in a bin fixes the index for the
  // whole bin, and ties go to the lower index.
  std::vector<std::int16_t> memo(32768, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* c = px + 4 * i;
    if (key && c[3] < 128) {
      out.pixels[i] = 255;
      continue;
    }
    const std::uint32_t bin = bin_of(c);
    if (memo[bin] < 0) {
      std::size_t best = 0;
      int best_d = 1 << 30;
      for (std::size_t j = 0; j < pal.size(); ++j) {
        int dr = pal[j][0] - c[0], dg = pal[j][1] - c[1], db = pal[j][2] - c[2];
        int d = dr * dr + dg * dg + db * db;
        if (d < best_d) {
          best_d = d;
          best = j;
        }
      }
      memo[bin] = static_cast<std::int16_t>(best);
    }
    out.pixels[i] = static_cast<std::uint8_t>(memo[bin]);
  }
  return out;
}

Bytes pcx(const assets::Rgba& picture, std::optional<Rgb> key) {
  return assets::encode_pcx(quantise(picture, key));
}

}  // namespace bk_core::freeset::enc
