// libvorbis's float samples to interleaved little-endian signed 16-bit
// samples, giving the very bytes libvorbisfile's ov_read(..., bigendianp 0,
// word 2, sgned 1) gives on x86-64, a block at a time instead of sample by
// sample.
//
// ov_read multiplies each sample by 32768 in single precision, widens it to
// double and converts with cvtsd2si: round to nearest, ties to even (the
// processor's default mode), with NaN and everything outside the 32-bit range
// (infinities too, whatever their sign) becoming INT32_MIN; the result is then
// clamped to -32768..32767. The double step is exact, so converting the
// product straight from single precision (cvtps2dq) rounds alike, and the
// saturating pack to 16 bits is the clamp.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bk_core::vorbis_pcm {

// One sample, as ov_read converts it.
inline std::int16_t to_int16(float sample) {
  const float scaled = sample * 32768.0f;
  std::int32_t v = std::numeric_limits<std::int32_t>::min();
  // NaN fails both comparisons.
  if (scaled >= -2147483648.0f && scaled < 2147483648.0f) v = static_cast<std::int32_t>(std::nearbyint(scaled));
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<std::int16_t>(v);
}

inline void put_le16(std::uint8_t* out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out[0] = static_cast<std::uint8_t>(u);
  out[1] = static_cast<std::uint8_t>(u >> 8);
}

// The same one sample at a time, the reference for the block version.
inline void to_le16_scalar(const float* const* pcm, int channels, std::size_t frames, std::uint8_t* out) {
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c, out += 2) put_le16(out, to_int16(pcm[c][i]));
}

// `frames` samples of each of `channels` (1 or 2) channels into `out`
// (frames * channels * 2 bytes), channel 0 first in every frame.
inline void to_le16(const float* const* pcm, int channels, std::size_t frames, std::uint8_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128 scale = _mm_set1_ps(32768.0f);
  const auto pack = [&](const float* p) {
    const __m128i lo = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(p), scale));
    const __m128i hi = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(p + 4), scale));
    return _mm_packs_epi32(lo, hi);
  };
  if (channels == 1) {
    for (; i + 8 <= frames; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2), pack(pcm[0] + i));
  } else if (channels == 2) {
    for (; i + 8 <= frames; i += 8) {
      const __m128i left = pack(pcm[0] + i), right = pack(pcm[1] + i);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_unpacklo_epi16(left, right));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4 + 16), _mm_unpackhi_epi16(left, right));
    }
  }
#endif
  const float* rest[2] = {pcm[0] + i, channels == 2 ? pcm[1] + i : nullptr};
  to_le16_scalar(rest, channels, frames - i, out + i * 2 * static_cast<std::size_t>(channels));
}

}  // namespace bk_core::vorbis_pcm
