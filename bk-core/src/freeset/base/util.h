// Small helpers every generator of the free set shares: ASCII lower-casing,
// clamping, rounding halves away from zero and saturating float-to-integer
// conversion.
// The generators compute in single precision so that every build gives the
// same bytes; these conversions are the one place where floats become ints.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

namespace bk_core::freeset::util {

// Pi and one degree in radians, in the single precision the drawers compute in.
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDeg = kPi / 180.0f;

// A..Z to a..z, every other byte kept: the lower case of the free set's own
// names (the manifest's classic paths, the story and record names), in which
// the word rules look for their words. The names are ASCII, and the name seed
// folds A..Z alone, so the same name always gives the same words and seed; a
// full Unicode lowering (text::to_lower) would lower other bytes too and
// change the length. Paths handed in from outside are keyed by path_key
// instead, the lower case every path of the system is matched in.
inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// v limited to lo..hi (a NaN stays NaN).
inline float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// Truncates toward zero, saturating at the type's bounds; NaN gives 0.
template <typename Int>
Int sat(float v) {
  if (std::isnan(v)) return 0;
  constexpr float lo = static_cast<float>(std::numeric_limits<Int>::min());
  // max() converts up to a power of two, itself out of range: hence >=.
  constexpr float hi = static_cast<float>(std::numeric_limits<Int>::max());
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

// std::round for the conversions below, without a call into the maths
// library: below 2^23 the fraction v - trunc(v) is exact, so comparing it
// with one half rounds exactly as std::round does (a negative zero may come
// out positive, which no integer conversion can see).
inline float round_half_away(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;  // NaN, infinite, or already whole
  float t = static_cast<float>(static_cast<std::int32_t>(v));
  const float frac = v - t;
  if (frac >= 0.5f) t += 1.0f;
  if (frac <= -0.5f) t -= 1.0f;
  return t;
}

// Nearest integer with halves away from zero, saturating; NaN gives 0.
template <typename Int>
Int round_sat(float v) {
  return sat<Int>(round_half_away(v));
}

// A byte from a float: nearest, halves away from zero, clamped to 0..255.
inline std::uint8_t to_byte(float v) {
  float r = round_half_away(v);
  if (!(r > 0.0f)) return 0;
  if (r >= 255.0f) return 255;
  return static_cast<std::uint8_t>(r);
}

}  // namespace bk_core::freeset::util
