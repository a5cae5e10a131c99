#include "codecs/gsm.h"

#include <algorithm>
#include <cstring>

namespace bk_core::gsm {

namespace {

using word = std::int16_t;
using longword = std::int32_t;

constexpr word kMinWord = -32768;
constexpr word kMaxWord = 32767;

inline word sat(longword v) { return static_cast<word>(std::clamp<longword>(v, kMinWord, kMaxWord)); }
inline word add(word a, word b) { return sat(longword{a} + b); }
inline word sub(word a, word b) { return sat(longword{a} - b); }
// Rounded Q15 product. Its one overflowing case (-32768 * -32768) never
// arises in the decoder: one factor is always a positive constant or a
// reflection coefficient, which is never -32768.
inline word mult_r(word a, word b) { return static_cast<word>((longword{a} * b + 16384) >> 15); }

// Arithmetic shifts by a count that may be negative or large.
inline word asr(word a, int n) {
  if (n >= 16) return static_cast<word>(-(a < 0));
  if (n <= -16) return 0;
  if (n < 0) return static_cast<word>(static_cast<std::uint16_t>(a) << -n);
  return static_cast<word>(a >> n);
}
inline word asl(word a, int n) {
  if (n >= 16) return 0;
  if (n <= -16) return static_cast<word>(-(a < 0));
  if (n < 0) return asr(a, -n);
  return static_cast<word>(static_cast<std::uint16_t>(a) << n);
}

// Decoding of the log-area ratios: offsets B, minima MIC and inverse factors.
constexpr word kB[8] = {0, 0, 2048, -2560, 94, -1792, -341, -1144};
constexpr word kMic[8] = {-32, -32, -16, -16, -8, -8, -4, -4};
constexpr word kInvA[8] = {13107, 13107, 13107, 13107, 19223, 17476, 31454, 29708};
// Long-term gains by bc and the RPE mantissa table.
constexpr word kQlb[4] = {3277, 11469, 21299, 32767};
constexpr word kFac[8] = {18431, 20479, 22527, 24575, 26623, 28671, 30719, 32767};

constexpr int kLarBits[8] = {6, 6, 5, 5, 4, 4, 3, 3};

struct Frame {
  word larc[8];
  word nc[4], bc[4], mc[4], xmaxc[4];
  word xmc[4][13];
};

}  // namespace

struct State {
  word dp0[280] = {};  // 120 samples of history, then the current subframe
  word larpp[2][8] = {};
  int j = 0;
  word nrp = 40;
  word v[9] = {};
  word msr = 0;
};

namespace {

// Reads a 520-bit block least significant bit first.
class Bits {
 public:
  explicit Bits(const std::uint8_t* p) : p_(p) {}
  void seek(unsigned bit) { pos_ = bit; }
  // A field of at most 7 bits spans at most two bytes; the second is read
  // only when the field reaches into it, so the last field of a block never
  // looks past the block.
  word get(int n) {
    const unsigned shift = pos_ & 7;
    unsigned v = p_[pos_ >> 3] >> shift;
    if (shift + n > 8) v |= unsigned{p_[(pos_ >> 3) + 1]} << (8 - shift);
    pos_ += n;
    return static_cast<word>(v & ((1u << n) - 1));
  }

 private:
  const std::uint8_t* p_;
  unsigned pos_ = 0;
};

void unpack(Bits& in, Frame& f) {
  for (int i = 0; i < 8; ++i) f.larc[i] = in.get(kLarBits[i]);
  for (int s = 0; s < 4; ++s) {
    f.nc[s] = in.get(7);
    f.bc[s] = in.get(2);
    f.mc[s] = in.get(2);
    f.xmaxc[s] = in.get(6);
    for (int i = 0; i < 13; ++i) f.xmc[s][i] = in.get(3);
  }
}

void rpe_decoding(word xmaxc, word mc, const word* xmc, word* erp) {
  // xmaxc to exponent and mantissa.
  word exp = 0;
  if (xmaxc > 15) exp = static_cast<word>((xmaxc >> 3) - 1);
  word mant = static_cast<word>(xmaxc - (exp << 3));
  if (mant == 0) {
    exp = -4;
    mant = 7;
  } else {
    while (mant <= 7) {
      mant = static_cast<word>(mant << 1 | 1);
      --exp;
    }
    mant = static_cast<word>(mant - 8);
  }
  // Inverse APCM quantisation.
  const word temp1 = kFac[mant];
  const word temp2 = sub(6, exp);
  const word temp3 = asl(1, sub(temp2, 1));
  word xmp[13];
  for (int i = 0; i < 13; ++i) {
    word temp = static_cast<word>(((xmc[i] << 1) - 7) << 12);
    temp = mult_r(temp1, temp);
    temp = add(temp, temp3);
    xmp[i] = asr(temp, temp2);
  }
  // Grid positioning.
  std::fill(erp, erp + 40, word{0});
  for (int i = 0; i < 13; ++i) erp[mc + 3 * i] = xmp[i];
}

void long_term_synthesis(State& s, word nc, word bc, const word* erp, word* drp) {
  const word nr = (nc < 40 || nc > 120) ? s.nrp : nc;
  s.nrp = nr;
  const word brp = kQlb[bc];
  for (int k = 0; k < 40; ++k) drp[k] = add(erp[k], mult_r(brp, drp[k - nr]));
  std::memmove(drp - 120, drp - 80, 120 * sizeof(word));
}

void decode_lars(const word* larc, word* larpp) {
  for (int i = 0; i < 8; ++i) {
    word temp1 = static_cast<word>(add(larc[i], kMic[i]) * 1024);
    temp1 = sub(temp1, static_cast<word>(kB[i] * 2));
    temp1 = mult_r(kInvA[i], temp1);
    larpp[i] = add(temp1, temp1);
  }
}

void synthesis_filter(State& s, const std::array<word, 8>& rrp, int k, const word* wt, word* sr) {
  // Kept in locals so that the fully unrolled lattice stays in registers.
  word v[9];
  std::copy(s.v, s.v + 9, v);
  const std::array<word, 8> r = rrp;
  while (k--) {
    word sri = *wt++;
    // The reflection coefficients lie in -32767..32767 (lar_to_rp never
    // gives -32768), so the one overflowing product cannot occur here.
#pragma GCC unroll 8
    for (int i = 7; i >= 0; --i) {
      sri = sub(sri, mult_r(r[i], v[i]));
      v[i + 1] = add(v[i], mult_r(r[i], sri));
    }
    *sr++ = v[0] = sri;
  }
  std::copy(v, v + 9, s.v);
}

void short_term_synthesis(State& s, const word* larc, const word* wt, word* out) {
  word* larpp_j = s.larpp[s.j];
  s.j ^= 1;
  word* larpp_j1 = s.larpp[s.j];
  decode_lars(larc, larpp_j);

  std::array<word, 8> larp;
  for (int i = 0; i < 8; ++i) larp[i] = add(add(larpp_j1[i] >> 2, larpp_j[i] >> 2), static_cast<word>(larpp_j1[i] >> 1));
  lar_to_rp(larp);
  synthesis_filter(s, larp, 13, wt, out);

  for (int i = 0; i < 8; ++i) larp[i] = add(static_cast<word>(larpp_j1[i] >> 1), static_cast<word>(larpp_j[i] >> 1));
  lar_to_rp(larp);
  synthesis_filter(s, larp, 14, wt + 13, out + 13);

  for (int i = 0; i < 8; ++i) larp[i] = add(add(larpp_j1[i] >> 2, larpp_j[i] >> 2), static_cast<word>(larpp_j[i] >> 1));
  lar_to_rp(larp);
  synthesis_filter(s, larp, 13, wt + 27, out + 27);

  for (int i = 0; i < 8; ++i) larp[i] = larpp_j[i];
  lar_to_rp(larp);
  synthesis_filter(s, larp, 120, wt + 40, out + 40);
}

void decode_frame(State& s, const Frame& f, std::int16_t* out) {
  word wt[160];
  word* drp = s.dp0 + 120;
  for (int j = 0; j < 4; ++j) {
    word erp[40];
    rpe_decoding(f.xmaxc[j], f.mc[j], f.xmc[j], erp);
    long_term_synthesis(s, f.nc[j], f.bc[j], erp, drp);
    std::copy(drp, drp + 40, wt + 40 * j);
  }
  short_term_synthesis(s, f.larc, wt, out);
  // De-emphasis, then upscaling with the low three bits cleared.
  word msr = s.msr;
  for (int k = 0; k < 160; ++k) {
    msr = add(out[k], mult_r(msr, 28180));
    out[k] = static_cast<word>(add(msr, msr) & 0xFFF8);
  }
  s.msr = msr;
}

}  // namespace

void lar_to_rp(std::array<std::int16_t, 8>& lar) {
  for (auto& x : lar) {
    const word temp = x == kMinWord ? kMaxWord : static_cast<word>(x < 0 ? -x : x);
    word r;
    if (temp < 11059)
      r = static_cast<word>(temp << 1);
    else if (temp < 20070)
      r = static_cast<word>(temp + 11059);
    else
      r = add(static_cast<word>(temp >> 2), 26112);
    x = x < 0 ? static_cast<word>(-r) : r;
  }
}

Decoder::Decoder() : s_(new State) {}
Decoder::~Decoder() { delete s_; }

void Decoder::block(const std::uint8_t* in, std::int16_t* out) {
  Frame f;
  Bits bits(in);
  unpack(bits, f);
  decode_frame(*s_, f, out);
  bits.seek(260);
  unpack(bits, f);
  decode_frame(*s_, f, out + 160);
}

void decode_wav49_into(ByteSpan data, std::vector<std::int16_t>& out) {
  const std::size_t blocks = data.size() / kBlockBytes;
  if (blocks == 0) return;
  Decoder d;
  const std::size_t start = out.size();
  out.resize(start + blocks * kBlockSamples);
  for (std::size_t b = 0; b < blocks; ++b) d.block(data.data() + b * kBlockBytes, out.data() + start + b * kBlockSamples);
}

std::vector<std::int16_t> decode_wav49(ByteSpan data) {
  std::vector<std::int16_t> out;
  decode_wav49_into(data, out);
  return out;
}

}  // namespace bk_core::gsm
