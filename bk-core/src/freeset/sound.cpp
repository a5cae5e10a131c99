/*
 * Synthesizes a short sound clip from an asset name. recipe picks a kind by matching words in the
 * path or file name, name_seed gives a seed, and make dispatches to a generator with a duration
 * clamped per kind. Each generator builds a Mix: a float buffer at 22050 Hz into which tone_n,
 * tone and noise add enveloped partials and filtered xorshift noise. out, called last on a moved
 * Mix, limits the peak, fades both ends and encodes a WAV. alias maps a few fixed stems to other
 * paths.
 */
#include "freeset/sound.h"

#include <algorithm>
#include <cmath>

#include "freeset/enc.h"
#include "freeset/mod.h"
#include "freeset/base/util.h"
#include "freeset/base/words.h"

namespace bk_core::freeset::sound {
namespace {

constexpr float kRateF = 22050.0f;
// Semitone offsets of the seven degrees of a major scale.
constexpr int SCALE[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int MELODY[10] = {0, 2, 4, 7, 4, 2, 4, 7, 9, 7};
// One pair of formant frequencies, in Hz, for each of four vowels used by voice.
constexpr float FORMANTS[4][2] = {{700.0f, 1200.0f}, {400.0f, 2000.0f}, {300.0f, 900.0f}, {600.0f, 1700.0f}};

using util::clampf;
using words::any;
using words::has;

// Pitch of a scale degree: degree 0 is 523.25 Hz.
float pitch(int d) {
  // Floor division, so negative degrees wrap into the octave below. For example, d = -1 gives oct
  // -1, step 6 and semis -1, which is about 493.9 Hz; d = 7 gives 1046.5 Hz.
  int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
  int step = d - 7 * oct;
  int semis = 12 * oct + SCALE[step];
  return std::exp2(static_cast<float>(semis) / 12.0f) * 523.25f;
}

std::string_view file_of(std::string_view name) {
  auto slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

std::uint32_t samples(float secs) { return util::sat<std::uint32_t>(secs * kRateF); }

Mix Mix::make(std::uint32_t seed, float secs) {
  Mix m;
  // One extra sample past the duration. m.rng gets seed | 1 because an xorshift state of zero
  // would stay zero and yield only -1.
  m.buf.assign(static_cast<std::size_t>(samples(secs)) + 1, 0.0f);
  m.rng = seed | 1u;
  return m;
}

// The envelope and the glide are scaled to n even when the note is cut at the buffer end. The
// phase accumulates the instantaneous frequency, so a sweep from f0 to f1 has no jumps; weight k
// drives harmonic k + 1.
void Mix::tone_n(float start, std::uint32_t n, float f0, float f1, const float* w, std::size_t count, float amp) {
  if (n == 0) return;
  const std::size_t s = samples(start);
  if (s >= buf.size()) return;
  const std::size_t end = std::min<std::size_t>(n, buf.size() - s);
  const float df = f1 - f0;
  const float nf = static_cast<float>(n);
  float phi = 0.0f;
  for (std::size_t i = 0; i < end; ++i) {
    const float t = static_cast<float>(i) / nf;
    phi = phi + (f0 + df * t) / kRateF;
    float v = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
      const float term = w[k] * std::sin((static_cast<float>(k + 1) * phi) * (2.0f * util::kPi));
      v = k == 0 ? term : v + term;
    }
    // The attack reaches full level at 2.5 % of the note (about 193 samples of a 0.35 s note),
    // after which the note decays as (1 - t)^1.5 to silence.
    const float env = std::pow(1.0f - t, 1.5f) * std::min(40.0f * t, 1.0f);
    buf[s + i] += env * (v * amp);
  }
}

void Mix::tone(float start, float dur, float f0, float f1, std::initializer_list<float> weights, float amp) {
  tone_n(start, samples(dur), f0, f1, weights.begin(), weights.size(), amp);
}

float Mix::white() {
  std::uint32_t x = rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rng = x;
  // The scale factor is about 2^-32, so the state maps into [-1, 1).
  return static_cast<float>(x) * 2.3283064e-10f * 2.0f - 1.0f;
}

void Mix::noise(float start, float dur, float amp, float smooth, float rise) {
  const std::uint32_t n = samples(dur);
  if (n == 0) return;
  const std::size_t s = samples(start);
  if (s >= buf.size()) return;
  const std::size_t end = std::min<std::size_t>(n, buf.size() - s);
  const float nf = static_cast<float>(n);
  // The floors keep rise values of 0 or 1 from dividing by zero. With rise 0.3, env is 0.5 at t =
  // 0.15 and 0.25 at t = 0.65.
  const float up = std::max(rise, 0.001f);
  const float down = std::max(1.0f - rise, 0.001f);
  float y = 0.0f;
  for (std::size_t i = 0; i < end; ++i) {
    const float t = static_cast<float>(i) / nf;
    float env;
    if (t < rise) {
      env = t / up;
    } else {
      const float q = 1.0f - (t - rise) / down;
      env = q * q;
    }
    const float wv = white();
    // A one-pole low-pass filter: smooth 1 passes raw white noise, while small values give a
    // duller rumble.
    y = y + (wv - y) * smooth;
    buf[s + i] += (amp * y) * env;
  }
}

Bytes Mix::out() && {
  float peak = 0.0f;
  for (float x : buf) {
    const float a = std::fabs(x);
    if (a > peak) peak = a;  // NaN compares false and is passed over
  }
  // The buffer is only ever scaled down, to a 0.9 peak; quieter mixes keep their level.
  if (peak > 0.9f) {
    const float f = 0.9f / peak;
    for (float& x : buf) x *= f;
  }
  const std::size_t len = buf.size();
  // Gains run k/64 at both ends. In buffers shorter than 128 samples the two fades overlap, and
  // middle samples get both factors.
  const std::size_t fade = std::min<std::size_t>(len, 64);
  for (std::size_t k = 0; k < fade; ++k) {
    const float g = static_cast<float>(k) * 0.015625f;
    buf[k] *= g;
    buf[len - 1 - k] *= g;
  }
  return enc::wav(kRate, buf);
}

Recipe recipe(std::string_view name) {
  // Tests run in order and the first match wins. Ambience and the voice prefixes test the whole
  // path, most others only the file name; so "drop fairway" becomes Thud before the Sand test for
  // "fairway" is reached.
  const std::string_view f = file_of(name);
  if (has(name, "ambience")) return Recipe::Ambience;
  if (any(f, {"buy", "harp", "music", "new age", "theme", "romeo", "sail", "steel", "bagpipe", "guitar", "tada",
              "spring", "winter", "twinkle", "test", "violin", "bass"}))
    return Recipe::Melody;
  if (name.starts_with("larksfx/") || name.starts_with("sounds/male/") || name.starts_with("sounds/female/") ||
      any(name, {"/emotion/", "/celebs/"}))
    return Recipe::Voice;
  if (has(f, "applause")) return Recipe::Applause;
  if (any(f, {"drive", "iron", "swing", "chip", "shotgun"})) return Recipe::ClubHit;
  if (any(f, {"putt", "bounce", "drop fairway", "bench", "building", "path"})) return Recipe::Thud;
  if (has(f, "hole")) return Recipe::Hole;
  if (any(f, {"water", "splash", "lake", "dolphin"})) return Recipe::Water;
  if (any(f, {"tree", "leaves", "maple", "palm", "flower", "grass", "rough", "sprout"})) return Recipe::Foliage;
  if (any(f, {"sand", "bunker", "desert", "rocks", "fairway"})) return Recipe::Sand;
  if (has(f, "cash")) return Recipe::Cash;
  if (any(f, {"wrong", "unavailable", "belch", "unrest", "taunt"})) return Recipe::Buzz;
  if (has(f, "boing")) return Recipe::Boing;
  if (has(f, "camera")) return Recipe::Camera;
  if (any(f, {"cart", "bmw", "mix", "car", "hot air"})) return Recipe::Engine;
  if (any(f, {"sheep", "moose", "gila", "snake", "alligator", "fly", "seriama", "snore"})) return Recipe::Animal;
  if (has(f, "soda")) return Recipe::Soda;
  if (any(f, {"text box", "check box", "button", "slide"})) return Recipe::Click;
  return Recipe::Chime;
}

namespace {

// Pairs of high chirps over soft noise, four to eight seconds.
Bytes ambience(std::uint32_t seed, float secs) {
  Mix m = Mix::make(seed, clampf(secs, 4.0f, 8.0f));
  // T is taken from the buffer, so it includes the extra sample. Five seconds gives 10 chirp
  // pairs, each pair starting at a time wrapped into [0, T - 0.4).
  const float T = static_cast<float>(m.buf.size()) / kRateF;
  m.noise(0.0f, T, 0.05f, 0.03f, 0.3f);
  const int pairs = 2 * static_cast<int>(util::sat<std::int32_t>(T));
  for (int b = 0; b < pairs; ++b) {
    const float t = std::fmod(static_cast<float>(b) * 0.47f + static_cast<float>(seed % 7) * 0.1f, T - 0.4f);
    // 2600 Hz plus 0, 900, 1800, 2700 or 3600, chosen from the seed and the pair index.
    const float fr = static_cast<float>(2600u + 900u * ((seed + 7u * static_cast<std::uint32_t>(b)) % 5u));
    m.tone(t, 0.08f, fr, fr * 1.25f, {1.0f}, 0.12f);
    m.tone(t + 0.1f, 0.07f, fr * 1.1f, fr * 0.9f, {1.0f}, 0.1f);
  }
  return std::move(m).out();
}

// A short tune on the scale, ended by a chord; minor for sad names.
Bytes melody(std::uint32_t seed, std::string_view f, float secs) {
  const float L = clampf(secs, 0.6f, 3.0f);
  Mix m = Mix::make(seed, L);
  const bool minor = any(f, {"down", "winter", "bad"});
  float w[4];
  std::size_t wn;
  if (any(f, {"harp", "guitar"})) {
    w[0] = 1.0f, w[1] = 0.5f, w[2] = 0.25f, wn = 3;
  } else if (has(f, "steel")) {
    w[0] = 1.0f, w[1] = 0.0f, w[2] = 0.6f, w[3] = 0.3f, wn = 4;
  } else {
    w[0] = 1.0f, w[1] = 0.3f, w[2] = 0.1f, wn = 3;
  }
  // Notes are spaced L/N apart, with at most 10 and never 4 or fewer except 3. With L = 3, N = 10:
  // nine melody notes fall 0.3 s apart, and the chord fills the last 0.3 s. i never exceeds 8, so
  // MELODY is read in range.
  int N = util::sat<std::int32_t>(L / 0.18f);
  if (N < 4) N = 3;
  N = std::min(N, 10);
  const int a = static_cast<int>(seed % 5);
  const float Nf = static_cast<float>(N);
  for (int i = 0; i <= N - 2; ++i) {
    // Minor mirrors the melody downward from degree a + 5 instead of shifting it up from a - 2.
    const int d = minor ? a + 5 - MELODY[i] : MELODY[i] + a - 2;
    const float p = pitch(d);
    m.tone_n((static_cast<float>(i) * L) / Nf, samples(0.35f), p, p, w, wn, 0.3f);
  }
  const float o = (static_cast<float>(N - 1) * L) / Nf;
  const std::uint32_t chord = samples(L - o);
  // Scale degrees of the final chord. The minor chord lowers the upper two notes.
  const int notes[3] = {a - 2, minor ? a : a + 2, minor ? a + 3 : a + 5};
  for (int d : notes) {
    const float p = pitch(d);
    m.tone_n(o, chord, p, p, w, wn, 0.18f);
  }
  return std::move(m).out();
}

// Babble: syllables of harmonics shaped by vowel formants, pitched by voice
// and mood.
Bytes voice(std::uint32_t seed, std::string_view f, float secs) {
  const float D = clampf(secs, 0.3f, 2.2f);
  Mix m = Mix::make(seed, D);
  const float base = (f.starts_with("f") || any(f, {"female", "fm", "princess", "model", "singer", "vexley"}))
                         ? 230.0f
                         : 120.0f;
  float mood = 1.0f;
  if (has(f, "dislike")) mood = 0.75f;
  else if (any(f, {"happy", "lovely", "success", "good", "like", "yes", "celeb"})) mood = 1.3f;
  else if (any(f, {"sad", "bad", "fail", "no", "ugly", "tired"})) mood = 0.75f;
  int S = util::sat<std::int32_t>(D / 0.17f);
  // S is 2 or between 3 and 12. Each syllable sounds for 90 % of its slot (Ls).
  if (S < 3) S = 2;
  S = std::min(S, 12);
  const float Sf = static_cast<float>(S);
  const float P = (static_cast<float>(seed % 9) * 0.02f + 1.0f) * base;
  const std::uint32_t Ls = util::sat<std::uint32_t>((D / Sf) * 0.9f * kRateF);
  // The per-syllable glide is 1.012 for mood 1.3, 1.0 for neutral and 0.985 for mood 0.75, so
  // happy syllables rise and sad ones fall.
  const float glide = (std::min(mood, 1.2f) * 0.06f + 0.97f) - 0.03f;
  const bool rasp = any(f, {"mad", "hard"});
  for (int i = 0; i < S; ++i) {
    // Seed bits raise the pitch by 0 to 16 %, and the pitch drifts across the clip by (mood - 1),
    // so with mood 1.3 the last syllable nears 1.3 P.
    const float pt = (static_cast<float>((seed >> i) % 5u) * 0.04f + 1.0f) *
                     ((static_cast<float>(i) / Sf * (mood - 1.0f) + 1.0f) * P);
    const float* fm = FORMANTS[(seed >> (2 * i)) & 3u];
    float w[12];
    // Each harmonic gets two peaks, one at each formant. With pt 120 and formants 700/1200,
    // harmonic 6 (720 Hz) weighs about 1.03 and harmonic 1 about 0.18.
    for (int k = 1; k <= 12; ++k) {
      const float kp = static_cast<float>(k) * pt;
      const float q2 = (kp - fm[1]) / 300.0f;
      const float q1 = (kp - fm[0]) / 250.0f;
      w[k - 1] = 0.5f / (q2 * q2 + 1.0f) + 0.9f / (q1 * q1 + 1.0f);
    }
    const float start = (static_cast<float>(i) * D) / Sf;
    if (Ls > 0) m.tone_n(start, Ls, pt, glide * pt, w, 12, 0.22f);
    if (rasp && samples(start) < m.buf.size()) m.noise(start, 0.04f, 0.1f, 0.5f, 0.2f);
  }
  return std::move(m).out();
}

Bytes applause(std::uint32_t seed, float secs) {
  const float B = clampf(secs, 1.5f, 3.0f);
  Mix m = Mix::make(seed, B);
  const int claps = util::sat<std::int32_t>(60.0f * B);
  for (int i = 0; i < claps; ++i) {
    // The jitter draws from the mix's generator, so clap timing is fixed per seed. Clap volume
    // falls from 0.25 toward a floor of 0.025 at the end.
    const float j = std::fabs(m.white()) * 0.02f;
    const float t = std::min(j + static_cast<float>(i) / 60.0f, B - 0.05f);
    m.noise(t, 0.03f, std::max(1.0f - t / B, 0.1f) * 0.25f, 0.6f, 0.05f);
  }
  return std::move(m).out();
}

Bytes engine(std::uint32_t seed, float secs) {
  Mix m = Mix::make(seed, clampf(secs, 0.6f, 2.0f));
  // A low hum gliding from 70 to 90 Hz across the whole buffer, built from five harmonics.
  m.tone(0.0f, static_cast<float>(m.buf.size()) / kRateF, 70.0f, 90.0f, {1.0f, 0.7f, 0.5f, 0.3f, 0.2f}, 0.4f);
  return std::move(m).out();
}

// The short effects, G seconds long at most.
Bytes effect(Recipe r, std::uint32_t seed, std::string_view f, float G) {
  // make clamps G to 0.15–2 s. Parts that start or run past the buffer are cut or dropped by
  // tone_n and noise.
  Mix m = Mix::make(seed, G);
  switch (r) {
    case Recipe::ClubHit:
      m.noise(0.0f, 0.02f, 0.9f, 0.9f, 0.02f);
      m.tone(0.0f, 0.05f, 1800.0f, 1200.0f, {1.0f, 0.3f}, 0.4f);
      m.noise(0.02f, std::min(G - 0.05f, 0.4f), 0.25f, 0.15f, 0.2f);
      break;
    case Recipe::Thud:
      m.tone(0.0f, 0.12f, 900.0f, 700.0f, {1.0f, 0.2f}, 0.6f);
      m.noise(0.0f, 0.03f, 0.3f, 0.7f, 0.05f);
      break;
    case Recipe::Hole:
      for (int k = 0; k < 4; ++k) {
        const float kf = static_cast<float>(k);
        // Four blips 0.09 s apart, each 150 Hz lower and quieter (0.4, 0.2, about 0.13, 0.1).
        m.tone(0.09f * kf, 0.08f, 1400.0f - 150.0f * kf, 1300.0f - 150.0f * kf, {1.0f, 0.4f}, 0.4f / (kf + 1.0f));
      }
      break;
    case Recipe::Water:
      m.noise(0.0f, std::min(G, 0.9f), 0.6f, 0.35f, 0.05f);
      m.tone(0.0f, 0.2f, 400.0f, 150.0f, {1.0f}, 0.3f);
      break;
    case Recipe::Foliage:
      m.noise(0.0f, std::min(G, 1.0f), 0.35f, 0.25f, 0.3f);
      break;
    case Recipe::Sand:
      m.noise(0.0f, std::min(G, 0.7f), 0.4f, 0.5f, 0.1f);
      m.tone(0.0f, 0.08f, 300.0f, 200.0f, {1.0f}, 0.3f);
      break;
    case Recipe::Cash:
      m.tone(0.0f, 0.3f, 1568.0f, 1568.0f, {1.0f, 0.5f, 0.2f}, 0.35f);
      m.tone(0.12f, 0.6f, 2093.0f, 2093.0f, {1.0f, 0.5f, 0.2f}, 0.35f);
      break;
    case Recipe::Buzz:
      m.tone(0.0f, std::min(G, 0.4f), 140.0f, 110.0f, {1.0f, 0.8f, 0.6f, 0.4f}, 0.4f);
      break;
    case Recipe::Boing:
      m.tone(0.0f, 0.5f, 200.0f, 600.0f, {1.0f, 0.2f}, 0.5f);
      break;
    case Recipe::Camera:
      m.noise(0.0f, 0.04f, 0.8f, 0.9f, 0.05f);
      m.noise(0.12f, 0.05f, 0.6f, 0.9f, 0.05f);
      break;
    case Recipe::Animal: {
      const float A = std::min(G, 0.8f);
      // The animal call starts between 200 and 599 Hz, set by the seed, and falls to 80 % of that.
      const float fr = static_cast<float>(200u + seed % 400u);
      m.tone(0.0f, A, fr, 0.8f * fr, {1.0f, 0.6f, 0.3f}, 0.4f);
      if (any(f, {"snake", "fly"})) m.noise(0.0f, A, 0.3f, 0.8f, 0.3f);
      break;
    }
    case Recipe::Soda:
      m.noise(0.0f, 0.06f, 0.5f, 0.9f, 0.05f);
      m.noise(0.05f, 0.6f, 0.15f, 0.7f, 0.05f);
      break;
    case Recipe::Click:
      m.tone(0.0f, 0.06f, static_cast<float>(1000u + seed % 400u), 1100.0f, {1.0f, 0.3f}, 0.35f);
      break;
    default: {  // chime
      const int k = static_cast<int>(seed % 5);
      // Two notes two scale degrees apart, the second entering 0.1 s later.
      const float p0 = pitch(k), p2 = pitch(k + 2);
      m.tone(0.0f, std::min(G, 0.5f), p0, p0, {1.0f, 0.3f}, 0.3f);
      m.tone(0.1f, std::min(G, 0.6f), p2, p2, {1.0f, 0.3f}, 0.25f);
      break;
    }
  }
  return std::move(m).out();
}

}  // namespace

Bytes make(std::string_view name, float secs) {
  const std::uint32_t seed = name_seed(name);
  const std::string_view f = file_of(name);
  const Recipe r = recipe(name);
  switch (r) {
    case Recipe::Ambience: return ambience(seed, secs);
    case Recipe::Melody: return melody(seed, f, secs);
    case Recipe::Voice: return voice(seed, f, secs);
    case Recipe::Applause: return applause(seed, secs);
    case Recipe::Engine: return engine(seed, secs);
    // Every recipe not handled above is a short effect, so its duration is clamped to 0.15–2 s.
    default: return effect(r, seed, f, clampf(secs, 0.15f, 2.0f));
  }
}

std::optional<std::string> alias(std::string_view stem) {
  static constexpr std::string_view rows[][2] = {
      {"Sounds/Music/Misc_Music/New Age", "Sounds/New Age"},
      {"Sounds/Music/Tropical_Music/Steel Drums 2", "Sounds/World/Steel Drums 2"},
      {"Sounds/Music/Links_Music/Bagpipe1", "Sounds/World/Bagpipe"},
      {"Sounds/Music/Desert_Music/Spanish Guitar 2", "Sounds/World/Spanish Guitar wFlute 2"},
      {"Sounds/Steel Drum Short", "Sounds/Music/Tropical_Music/Steel Drum 1a"},
      {"Sounds/manifold music", "Sounds/Music/Misc_Music/Jazz"},
      {"Sounds/vostrel-theme", "Sounds/Music/Misc_Music/End Of Year Short"},
  };
  const std::string low = util::lower(stem);
  // Each row is matched case-insensitively against the whole stem, and the second column of the
  // matching row is returned.
  for (const auto& r : rows)
    if (util::lower(r[0]) == low) return std::string(r[1]);
  return std::nullopt;
}

}  // namespace bk_core::freeset::sound
