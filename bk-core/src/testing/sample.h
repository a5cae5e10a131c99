// Test support: how much of a long list the slow property, digest and
// reader tests go through. A Release build (NDEBUG) checks every case; the
// sanitised Debug build, many times slower, checks a fixed sample, the same
// on every run, so that the suite stays quick there.
#pragma once

#include <cstddef>

namespace bktool::testing {

#ifdef NDEBUG
inline constexpr bool kWhole = true;
#else
inline constexpr bool kWhole = false;
#endif

// Whether case i of a list is checked: every case in a Release build, every
// step-th (0, step, 2 step, ...) otherwise.
constexpr bool sampled(std::size_t i, std::size_t step) { return kWhole || i % step == 0; }

// How many of n cases sampled() takes.
constexpr std::size_t sample_size(std::size_t n, std::size_t step) { return kWhole ? n : (n + step - 1) / step; }

}  // namespace bktool::testing
