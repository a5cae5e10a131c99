/*
 * Checks the sound synthesiser: the duration-to-sample conversion, the Mix generator's edge cases,
 * the choice of recipe by name, the lengths, pitch and levels of made sounds, name aliases, and a
 * round trip of generated WAVs through sox. The helpers read 16-bit little-endian mono PCM placed
 * after a 44-byte header. The coverage test walks every 'W' entry of the manifest.
 */
#include "freeset/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/base/util.h"
#include "freeset/base/words.h"
#include "testing/run.h"

using namespace bk_core;
using namespace bk_core::freeset;
using bktool::testing::slurp;
using bktool::testing::TempDir;

namespace {

// A 44-byte header and 2 bytes per sample: 12394 bytes hold 6175 samples.
std::size_t sample_count(const Bytes& wav) { return (wav.size() - 44) / 2; }

std::int16_t sample(const Bytes& wav, std::size_t i) {
  // Low byte first. The cast to int16 restores the sign of the high byte.
  return static_cast<std::int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
}

int peak(const Bytes& wav) {
  int p = 0;
  for (std::size_t i = 0; i < sample_count(wav); ++i) p = std::max(p, std::abs(static_cast<int>(sample(wav, i))));
  return p;
}

}  // namespace

TEST(Sound, SamplesAndMix) {
  // 0.28 s at 22050 Hz is exactly 6174 samples. Negative and NaN durations give 0, and a huge one
  // saturates at the uint32 maximum.
  EXPECT_EQ(sound::samples(0.28f), 6174u);
  EXPECT_EQ(sound::samples(-1.0f), 0u);
  EXPECT_EQ(sound::samples(NAN), 0u);
  EXPECT_EQ(sound::samples(1e30f), 0xFFFFFFFFu);
  // For seed 0x10 and 1 s, the buffer holds 22051 values and the generator starts at 0x11.
  auto m = sound::Mix::make(0x10, 1.0f);
  EXPECT_EQ(m.buf.size(), 22051u);
  EXPECT_EQ(m.rng, 0x11u);
  // Tones and noises that start past the end, or last no time, add nothing
  // and leave the generator where it was.
  m.tone(2.0f, 0.5f, 440.0f, 440.0f, {1.0f}, 1.0f);
  m.noise(2.0f, 0.5f, 1.0f, 0.5f, 0.1f);
  m.noise(0.0f, 0.0f, 1.0f, 0.5f, 0.1f);
  EXPECT_EQ(m.rng, 0x11u);
  for (float x : m.buf) ASSERT_EQ(x, 0.0f);
  // A quiet mix keeps its level; the fades zero both ends.
  m.tone(0.0f, 1.0f, 440.0f, 440.0f, {1.0f}, 0.5f);
  // out() is called on an rvalue, so the mix is consumed.
  auto wav = std::move(m).out();
  EXPECT_EQ(sample(wav, 0), 0);
  EXPECT_EQ(sample(wav, sample_count(wav) - 1), 0);
  EXPECT_LT(peak(wav), 16000);
  EXPECT_GT(peak(wav), 10000);
}

TEST(Sound, RecipesOfNamedEntries) {
  using R = sound::Recipe;
  struct Case {
    const char* name;
    R recipe;
  } cases[] = {
      {"sounds/interface/button1.wav", R::Click},        {"", R::Chime},
      {"sounds/celebs/bmw mix.wav", R::Voice},           {"sounds/music/misc_music/jazz.wav", R::Chime},
      {"sounds/celebs/action star dislike.wav", R::Voice}, {"sounds/golfambience122.wav", R::Ambience},
      {"sounds/interface/buy.wav", R::Melody},           {"sounds/golf_sfx/putt.wav", R::Thud},
      {"sounds/applause.wav", R::Applause},              {"sounds/effects/bmw.wav", R::Engine},
      {"larksfx/female/scoke0.wav", R::Voice},           {"sounds/effects/snore.wav", R::Animal},
  };
  for (const auto& c : cases) EXPECT_EQ(sound::recipe(c.name), c.recipe) << c.name;
}

TEST(Sound, KnownLengthsAndPitches) {
  auto button = sound::make("sounds/interface/button1.wav", 0.28f);
  EXPECT_EQ(name_seed("sounds/interface/button1.wav") % 400, 69u);
  // 44 + 2 * 6175 = 12394. That is one sample more than samples(0.28), and both end samples are
  // zero.
  EXPECT_EQ(button.size(), 12394u);
  EXPECT_EQ(sample_count(button), 6175u);
  EXPECT_EQ(sample(button, 0), 0);
  EXPECT_EQ(sample(button, 6174), 0);

  // Each count is a whole number of seconds at 22050 Hz plus one, and not always the length
  // requested. buy at 17.14 s and applause at 6.78 s both give 3 s, and parkambience gives 8 s
  // from 20.0 and 4 s from 1.0.
  EXPECT_EQ(sample_count(sound::make("sounds/interface/buy.wav", 17.14f)), 66151u);
  EXPECT_EQ(sample_count(sound::make("sounds/applause.wav", 6.78f)), 66151u);
  EXPECT_EQ(sample_count(sound::make("sounds/parkambience.wav", 20.0f)), 176401u);
  EXPECT_EQ(sample_count(sound::make("sounds/parkambience.wav", 1.0f)), 88201u);
  EXPECT_EQ(sample_count(sound::make("sounds/effects/golf cart.wav", 0.1f)), 13231u);
  EXPECT_EQ(sample_count(sound::make("sounds/male/yes.wav", 0.5f)), 11026u);

  // The empty name is a chime in the key of degree 1: 587.33 Hz, then 698.46 Hz.
  EXPECT_EQ(name_seed("") % 5, 1u);
  auto chime = sound::make("", 1.0f);
  // Count rising zero crossings over the first 0.09 s, where only the first
  // note sounds: about 587 per second.
  int crossings = 0;
  // Rising crossings over samples 200..1999 (1800 samples, about 0.082 s), divided by that time,
  // estimate the frequency.
  for (std::size_t i = 200; i < 2000; ++i) crossings += sample(chime, i - 1) < 0 && sample(chime, i) >= 0;
  EXPECT_NEAR(crossings / (1800.0 / 22050.0), 587.33, 25.0);

  // Mixes louder than 0.9 are scaled down; quieter ones keep their level.
  for (const char* n : {"sounds/applause.wav", "sounds/golf_sfx/drive with ball.wav", "sounds/effects/cash.wav"})
    EXPECT_LE(peak(sound::make(n, 2.0f)), 28800) << n;
  // The ambience stays quiet, between 1000 and 6000.
  auto ambience = sound::make("sounds/golfambience122.wav", 16.48f);
  EXPECT_LT(peak(ambience), 6000);
  EXPECT_GT(peak(ambience), 1000);
}

TEST(Sound, Aliases) {
  // Matching ignores case in the input and returns the canonical casing. A trailing extra
  // character or an empty name finds no alias.
  EXPECT_EQ(sound::alias("sOUNDS/MANIFOLD music"), "Sounds/Music/Misc_Music/Jazz");
  EXPECT_EQ(sound::alias("Sounds/Music/Links_Music/Bagpipe1"), "Sounds/World/Bagpipe");
  EXPECT_FALSE(sound::alias("Sounds/manifold musicx"));
  EXPECT_FALSE(sound::alias(""));
}

// Every recipe is reached by at least one sound of the layout, every alias
// names one of its sounds, and every sound comes out as a plain WAV that sox
// reads back sample for sample.
TEST(Sound, EveryRecipeIsReachedAndSoxAgrees) {
  std::map<int, int> per_recipe;
  int aliased = 0;
  const auto& m = manifest();
  Bytes longest;
  for (const auto& e : m.entries) {
    if (e.kind() != 'W') continue;
    // The recipe is looked up on the lowercased name, and the alias on the name without its
    // extension. With no dot, rfind gives npos and the whole name is used.
    per_recipe[static_cast<int>(sound::recipe(util::lower(e.name)))]++;
    aliased += sound::alias(e.name.substr(0, e.name.rfind('.'))).has_value();
  }
  // Each recipe index from 0 to kRecipes - 1 must be reached by at least one sound.
  for (int r = 0; r < sound::kRecipes; ++r) EXPECT_GT(per_recipe[r], 0) << "recipe " << r << " is never reached";
  EXPECT_EQ(aliased, 7);

  // The voices reach both pitches, every mood and the rasp.
  std::map<std::string, int> voice;
  using words::any;
  using words::has;
  for (const auto& e : m.entries) {
    const std::string name = util::lower(e.name);
    if (e.kind() != 'W' || sound::recipe(name) != sound::Recipe::Voice) continue;
    // With no slash, rfind gives npos and npos + 1 is 0, so the whole name is used.
    const std::string f = name.substr(name.rfind('/') + 1);
    voice[f.starts_with("f") || any(f, {"female", "fm", "princess", "model", "singer", "vexley"}) ? "high" : "low"]++;
    // Moods are tested in order, so "dislike" is counted before "like" could match it as happy.
    if (has(f, "dislike")) voice["dislike"]++;
    else if (any(f, {"happy", "lovely", "success", "good", "like", "yes", "celeb"})) voice["happy"]++;
    else if (any(f, {"sad", "bad", "fail", "no", "ugly", "tired"})) voice["sad"]++;
    else voice["plain"]++;
    if (any(f, {"mad", "hard"})) voice["rasp"]++;
  }
  for (const char* k : {"high", "low", "dislike", "happy", "sad", "plain", "rasp"})
    EXPECT_GT(voice[k], 0) << "voice " << k << " is never reached";

  TempDir dir;
  // Each file is written out, converted by sox to raw signed 16-bit little-endian samples, and
  // must equal the bytes after the 44-byte header. soxi must then report 22050 Hz and one channel.
  for (const char* path : {"sfx/Sounds/Celebs/Action Star Dislike.wav", "sfx/Sounds/Golf_Sfx/Putt.wav",
                           "sfx/Sounds/Music/Misc_Music/Harp Theme.wav"}) {
    auto wav = read(path);
    ASSERT_TRUE(wav) << path;
    std::string in = dir / "in.wav", raw = dir / "out.raw";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(wav->data()), wav->size());
    std::string cmd = "sox '" + in + "' -t raw -e signed-integer -b 16 -L '" + raw + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << path;
    std::string got = slurp(raw);
    EXPECT_EQ(got, std::string(wav->begin() + 44, wav->end())) << path;
    std::string rate = "test \"$(soxi -r '" + in + "')\" = 22050 && test \"$(soxi -c '" + in + "')\" = 1";
    EXPECT_EQ(std::system(rate.c_str()), 0);
  }
}
