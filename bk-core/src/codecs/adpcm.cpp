/*
 * Decodes Microsoft and IMA ADPCM blocks into interleaved signed 16-bit samples that are appended
 * to a vector. Per-channel state (MsChannel, ImaChannel) is seeded from the block header and then
 * advanced one 4-bit code at a time by ms_nibble or ima_nibble; the IMA step arithmetic is
 * precomputed into compile-time tables. The *_block_samples functions give the exact output count,
 * so each _into decoder resizes out once and then writes through a raw pointer. ms_adpcm_coefs
 * supplies the predictor pairs that the Microsoft decoder selects by header byte.
 */
#include "codecs/adpcm.h"

#include <algorithm>
#include <vector>

namespace bk_core::wav {

namespace {

// Decoder arithmetic wraps like 32-bit two's complement; doing it in 64 bits
// and truncating keeps C++ free of signed overflow.
inline std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Saturates to the int16 range, so 40000 becomes 32767.
inline std::int16_t clamp16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// Indexed by the raw code 0..15; the step becomes step * entry >> 8, so codes near 0 or 15 shrink
// it and code 8 triples it.
constexpr std::int32_t kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                            768, 614, 512, 409, 307, 230, 230, 230};

// Fallback (c1, c2) pairs; the prediction is (s1 * c1 + s2 * c2) >> 8.
constexpr std::int32_t kMsStandardCoefs[7][2] = {{256, 0},   {512, -256}, {0, 0},     {192, 64},
                                                 {240, 0},   {460, -208}, {392, -232}};

constexpr std::int32_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The sign bit (8) does not change the index move, so codes n and n + 8 share an entry.
constexpr std::int32_t kImaIndexAdjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct MsChannel {
  // s1 is the newest output and s2 the one before it; step may be negative when the header sets it
  // so.
  std::int32_t c1 = 0, c2 = 0, step = 0, s1 = 0, s2 = 0;
};

inline std::int16_t ms_nibble(MsChannel& c, unsigned n) {
  // Reads the code as signed 4-bit, so 0xF is -1 and 0x8 is -8.
  const std::int32_t s = n >= 8 ? static_cast<std::int32_t>(n) - 16 : static_cast<std::int32_t>(n);
  const std::int32_t sum = wrap32(std::int64_t{c.s1} * c.c1 + std::int64_t{c.s2} * c.c2);
  // For example, s1 = 100 with c1 = 256 and c2 = 0 gives 100, and code 1 at step 16 makes 116.
  const std::int32_t pred = wrap32(std::int64_t{sum >> 8} + wrap32(std::int64_t{s} * c.step));
  const std::int16_t out = clamp16(pred);
  c.s2 = c.s1;
  c.s1 = out;
  // The unsigned code is the index here, not the signed value; step 16 with code 1 gives 16 * 230
  // >> 8 = 14, which the floor below raises back to 16.
  c.step = wrap32(std::int64_t{c.step} * kMsAdaptation[n]) >> 8;
  if (c.step < 16) c.step = 16;
  return out;
}

// Each (step index, code) pair fixes the signed difference and the next
// index, so decoding a code is two table reads; the tables hold exactly the
// coding's sum of shifted steps.
struct ImaTables {
  std::int32_t diff[89][16];
  std::uint8_t next[89][16];
};

constexpr ImaTables make_ima_tables() {
  ImaTables t{};
  for (int index = 0; index < 89; ++index) {
    for (int n = 0; n < 16; ++n) {
      const std::int32_t step = kImaSteps[index];
      // A code's magnitude is an eighth of the step plus step, step/2 and step/4 for bits 4, 2 and
      // 1; step 7 with code 7 gives 0 + 7 + 3 + 1 = 11.
      std::int32_t diff = step >> 3;
      if (n & 4) diff += step;
      if (n & 2) diff += step >> 1;
      if (n & 1) diff += step >> 2;
      t.diff[index][n] = (n & 8) ? -diff : diff;
      const int next = index + kImaIndexAdjust[n];
      // The next index is clamped to 0..88 so that kImaSteps is never read out of range.
      t.next[index][n] = static_cast<std::uint8_t>(next < 0 ? 0 : next > 88 ? 88 : next);
    }
  }
  return t;
}

constexpr ImaTables kIma = make_ima_tables();

struct ImaChannel {
  std::int32_t pred = 0;
  std::uint32_t index = 0;
};

inline std::int16_t ima_nibble(ImaChannel& c, unsigned n) {
  // pred is clamped after every code, so it stays in int16 range and the next addition cannot
  // overflow.
  c.pred = clamp16(c.pred + kIma.diff[c.index][n]);
  c.index = kIma.next[c.index][n];
  return static_cast<std::int16_t>(c.pred);
}

}  // namespace

// The count is a little-endian u16 at offset 20 of the format block, followed by count pairs of
// signed 16-bit values. The standard set is used when the read fails, the count is zero or fewer
// than 4 * count bytes remain.
AdpcmCoefs ms_adpcm_coefs(ByteSpan fmt) {
  AdpcmCoefs coefs;
  Reader r(fmt);
  r.seek(20);
  const std::uint64_t count = r.u16le();
  if (r.ok() && count != 0 && r.has(4 * count)) {
    coefs.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::int16_t c1 = r.i16le();
      coefs.emplace_back(c1, r.i16le());
    }
    return coefs;
  }
  for (const auto& c : kMsStandardCoefs) coefs.emplace_back(c[0], c[1]);
  return coefs;
}

std::uint64_t ms_adpcm_block_samples(std::uint64_t size, std::uint32_t channels) {
  const std::uint64_t header = 7 * std::uint64_t{channels};
  if (channels == 0 || size < header) return 0;
  // Each channel gives its two header samples plus one sample per nibble; a 256-byte mono block
  // gives 2 + 2 * 249 = 500.
  return 2 * std::uint64_t{channels} + 2 * (size - header);
}

std::uint64_t ima_adpcm_block_samples(std::uint64_t size, std::uint32_t channels) {
  const std::uint64_t header = 4 * std::uint64_t{channels};
  if (channels == 0 || size < header) return 0;
  // Each channel adds its header sample plus 8 per whole 4-byte group, and bytes of a partial
  // group are ignored. A 256-byte mono block has 63 groups, giving 505 samples.
  const std::uint64_t groups = (size - header) / header;
  return std::uint64_t{channels} * (1 + 8 * groups);
}

void ms_adpcm_block_into(ByteSpan block, std::uint32_t channels, const AdpcmCoefs& coefs,
                         std::vector<std::int16_t>& out) {
  const std::size_t c = channels;
  // Zero channels or a block shorter than its header appends nothing.
  if (c == 0 || block.size() < 7 * c) return;
  // The header holds each field for every channel before the next field:
  // predictor numbers, steps, then the two newest samples.
  Reader head(block);
  std::vector<MsChannel> ch(c);
  for (auto& m : ch) {
    const std::uint8_t pi = head.u8();
    // An index past the set leaves c1 = c2 = 0, so the prediction is just code times step.
    if (pi < coefs.size()) {
      m.c1 = coefs[pi].first;
      m.c2 = coefs[pi].second;
    }
  }
  for (auto& m : ch) m.step = head.i16le();
  for (auto& m : ch) m.s1 = head.i16le();
  for (auto& m : ch) m.s2 = head.i16le();
  const std::uint8_t* b = block.data();
  const std::size_t start = out.size();
  // The count matches the writes below: 2 header samples per channel plus 2 per remaining byte.
  out.resize(start + ms_adpcm_block_samples(block.size(), channels));
  std::int16_t* o = out.data() + start;
  // The older sample s2 is output before s1.
  for (std::size_t i = 0; i < c; ++i) *o++ = static_cast<std::int16_t>(ch[i].s2);
  for (std::size_t i = 0; i < c; ++i) *o++ = static_cast<std::int16_t>(ch[i].s1);
  const std::uint8_t* p = b + 7 * c;
  const std::uint8_t* end = b + block.size();
  // The mono and stereo loops give the same result as the general loop but skip the channel
  // counter.
  if (c == 1) {
    MsChannel& m = ch[0];
    for (; p < end; ++p) {
      *o++ = ms_nibble(m, *p >> 4);
      *o++ = ms_nibble(m, *p & 15);
    }
  } else if (c == 2) {
    for (; p < end; ++p) {
      *o++ = ms_nibble(ch[0], *p >> 4);
      *o++ = ms_nibble(ch[1], *p & 15);
    }
  } else {
    // k cycles across nibbles, so a channel's codes can span bytes; with three channels, byte 0
    // feeds channels 0 and 1 and byte 1 feeds channels 2 and 0.
    std::size_t k = 0;
    for (; p < end; ++p) {
      *o++ = ms_nibble(ch[k], *p >> 4);
      if (++k == c) k = 0;
      *o++ = ms_nibble(ch[k], *p & 15);
      if (++k == c) k = 0;
    }
  }
}

void ima_adpcm_block_into(ByteSpan block, std::uint32_t channels, std::vector<std::int16_t>& out) {
  const std::size_t c = channels;
  const std::uint64_t total = ima_adpcm_block_samples(block.size(), channels);
  // A total of 0 covers both zero channels and a block shorter than its headers.
  if (total == 0) return;
  // Each channel's header: first sample, step index, a reserved byte.
  Reader head(block);
  std::vector<ImaChannel> start_of(c);
  for (auto& st : start_of) {
    st.pred = head.i16le();
    // Indices past 88 are capped, so 200 reads as 88 (step 32767).
    st.index = std::min<std::uint32_t>(head.u8(), 88);
    head.skip(1);
  }
  const std::uint8_t* b = block.data();
  const std::size_t groups = (block.size() - 4 * c) / (4 * c);
  const std::size_t start = out.size();
  out.resize(start + total);
  std::int16_t* o = out.data() + start;
  // Decodes one channel at a time; writing at stride c interleaves the frames.
  for (std::size_t ch = 0; ch < c; ++ch) {
    ImaChannel st = start_of[ch];
    std::size_t at = ch;
    o[at] = static_cast<std::int16_t>(st.pred);
    for (std::size_t g = 0; g < groups; ++g) {
      // Each group holds c runs of 4 bytes, one run per channel in channel order, after the 4 * c
      // header bytes.
      const std::uint8_t* q = b + 4 * c + (g * c + ch) * 4;
      for (int k = 0; k < 4; ++k) {
        // The low nibble decodes before the high one.
        o[at += c] = ima_nibble(st, q[k] & 15);
        o[at += c] = ima_nibble(st, q[k] >> 4);
      }
    }
  }
}

std::vector<std::int16_t> ms_adpcm_block(ByteSpan block, std::uint32_t channels, const AdpcmCoefs& coefs) {
  std::vector<std::int16_t> out;
  ms_adpcm_block_into(block, channels, coefs, out);
  return out;
}

std::vector<std::int16_t> ima_adpcm_block(ByteSpan block, std::uint32_t channels) {
  std::vector<std::int16_t> out;
  ima_adpcm_block_into(block, channels, out);
  return out;
}

}  // namespace bk_core::wav
