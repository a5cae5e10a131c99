// The sound synthesiser of the free set: a small additive mixer of enveloped
// harmonic tones and filtered noise bursts, and the recipes that make a sound
// for a classic sound file from words in its name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace bk_core::freeset::sound {

inline constexpr std::uint32_t kRate = 22050;

// Samples in x seconds: trunc(x * 22050) in single precision, 0 for negative
// or NaN, saturating.
std::uint32_t samples(float secs);

struct Mix {
  std::vector<float> buf;
  std::uint32_t rng = 1;

  static Mix make(std::uint32_t seed, float secs);
  // A tone of harmonics with the given weights, its pitch sweeping f0 to f1.
  void tone(float start, float dur, float f0, float f1, std::initializer_list<float> weights, float amp);
  // As tone, with the length given in samples.
  void tone_n(float start, std::uint32_t n, float f0, float f1, const float* weights, std::size_t count, float amp);
  // A burst of low-pass-filtered white noise.
  void noise(float start, float dur, float amp, float smooth, float rise);
  // One step of the noise generator as a value in -1..1.
  float white();
  // Normalises, fades in and out, and writes the WAV file.
  Bytes out() &&;
};

// The recipes, in the order they are tried.
enum class Recipe : std::uint8_t {
  Ambience, Melody, Voice, Applause, ClubHit, Thud, Hole, Water, Foliage, Sand, Cash, Buzz, Boing, Camera,
  Engine, Animal, Soda, Click, Chime
};
inline constexpr int kRecipes = 19;

// The recipe a lower-case classic path takes.
Recipe recipe(std::string_view name);

// The WAV file for a lower-case classic path and its nominal length.
Bytes make(std::string_view name, float secs);

// The stem of the baked recording that serves a W entry's stem, if any.
std::optional<std::string> alias(std::string_view stem);

}  // namespace bk_core::freeset::sound
