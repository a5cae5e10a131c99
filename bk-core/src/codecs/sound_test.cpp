// Decodes the committed vectors (made by sox, ffmpeg and libgsm; see
// testdata/sound/make.sh) and compares with the samples those tools decode.
#include "codecs/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/sound.h"
#include "codecs/wav.h"

namespace bk_core::assets {
namespace {

using namespace sound_testing;

enum class Match {
  Exact,   // every sample equal, same length
  Prefix,  // equal over our length; the tool did not cut at the stated length
  Near,    // within `tolerance` per sample over our length
};

struct Vector {
  const char* file;
  const char* ref;
  Match match;
  int tolerance;
  std::uint32_t rate;
  std::uint16_t channels;
  std::uint16_t bits;
  std::size_t samples;  // expected sample count (all channels), 0: the ref's
  std::uint16_t ref_channels = 0;  // the ref holds more channels than we keep
};

// MPEG audio and Vorbis are decoded in floating point by both sides and
// rounded to 16 bits independently; ISO/IEC 11172-4 allows a decoder of full
// accuracy 2^-14 of full scale (2 units) from the exact output. Float WAV
// data: the reference tool scales by 32768 and rounds, this reader scales by
// 32767 and truncates, one unit apart at most.
const Vector kVectors[] = {
    {"pcm8_m.wav", "pcm8_m.u8", Match::Exact, 0, 8000, 1, 8, 0},
    {"pcm8_s.wav", "pcm8_s.u8", Match::Exact, 0, 8000, 2, 8, 0},
    {"pcm16_s.wav", "pcm16_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"pcm24_m.wav", "pcm24_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"pcm24_s.wav", "pcm24_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"pcm32_s.wav", "pcm32_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"pcm16_6ch.wav", "pcm16_6ch.raw", Match::Exact, 0, 8000, 2, 16, 0, 6},
    {"f32_m.wav", "f32_m.raw", Match::Near, 1, 8000, 1, 16, 0},
    {"f64_s.wav", "f64_s.raw", Match::Near, 1, 8000, 2, 16, 0},
    {"alaw_m.wav", "alaw_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"alaw_s.wav", "alaw_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"ulaw_m.wav", "ulaw_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"ulaw_s.wav", "ulaw_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"rifx16_s.wav", "rifx16_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"rifx24_m.wav", "pcm24_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"rf64_s.wav", "rf64_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    // sox's files carry a fact count of 1200 frames; sox decodes whole blocks.
    {"sox_ms_m.wav", "sox_ms_m.raw", Match::Prefix, 0, 8000, 1, 16, 1200},
    {"sox_ms_s.wav", "sox_ms_s.raw", Match::Prefix, 0, 8000, 2, 16, 2400},
    {"ff_ms_m.wav", "ff_ms_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"ff_ms_s.wav", "ff_ms_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"sox_ima_m.wav", "sox_ima_m.raw", Match::Prefix, 0, 8000, 1, 16, 1200},
    {"sox_ima_s.wav", "sox_ima_s.raw", Match::Prefix, 0, 8000, 2, 16, 2400},
    {"ff_ima_m.wav", "ff_ima_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"ff_ima_s.wav", "ff_ima_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"sox_gsm_m.wav", "sox_gsm_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"ff_gsm_m.wav", "ff_gsm_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"toast_gsm_m.wav", "toast_gsm_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"aiff8_m.aiff", "aiff8_m.u8", Match::Exact, 0, 8000, 1, 8, 0},
    {"aiff16_s.aiff", "aiff16_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"aiff24_s.aiff", "aiff24_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"aiff32_m.aiff", "aiff32_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"aifc_sowt_s.aifc", "aifc_sowt_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"aifc_fl32_m.aifc", "aifc_fl32_m.raw", Match::Near, 1, 8000, 1, 16, 0},
    {"aifc_fl64_s.aifc", "aifc_fl64_s.raw", Match::Near, 1, 8000, 2, 16, 0},
    {"aifc_alaw_s.aifc", "aifc_alaw_s.raw", Match::Exact, 0, 8000, 2, 16, 0},
    {"aifc_ulaw_m.aifc", "aifc_ulaw_m.raw", Match::Exact, 0, 8000, 1, 16, 0},
    {"mp3_m.mp3", "mp3_m.raw", Match::Near, 2, 22050, 1, 16, 0},
    {"mp3_s.mp3", "mp3_s.raw", Match::Near, 2, 44100, 2, 16, 0},
    {"mp3_in_wav_m.wav", "mp3_in_wav_m.raw", Match::Near, 2, 22050, 1, 16, 0},
    {"mp2_in_wav_s.wav", "mp2_in_wav_s.raw", Match::Near, 2, 44100, 2, 16, 0},
    // libvorbisfile ends at the last page's granule position (0.2 s and
    // 0.1 s); ffmpeg hands out the whole last packet.
    {"vorbis_m.ogg", "vorbis_m.raw", Match::Near, 2, 22050, 1, 16, 4410},
    {"vorbis_s.ogg", "vorbis_s.raw", Match::Near, 2, 44100, 2, 16, 8820},
};

class ReferenceVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(ReferenceVectors, MatchTheReferenceDecoder) {
  const Vector& v = GetParam();
  const Bytes file = vector_file(v.file);
  Bytes ref = vector_file(std::string("ref/") + v.ref);
  ASSERT_FALSE(file.empty()) << v.file;
  ASSERT_FALSE(ref.empty()) << v.ref;
  auto r = decode_sound(file);
  ASSERT_TRUE(r.ok()) << v.file << ": " << r.error();
  EXPECT_EQ(r->rate, v.rate);
  EXPECT_EQ(r->channels, v.channels);
  EXPECT_EQ(r->bits, v.bits);
  if (v.bits == 8) {
    EXPECT_EQ(r->data, ref);
    return;
  }
  std::vector<std::int16_t> want = samples16(ref);
  if (v.ref_channels > v.channels) {
    std::vector<std::int16_t> kept;
    for (std::size_t i = 0; i < want.size(); ++i)
      if (i % v.ref_channels < v.channels) kept.push_back(want[i]);
    want = kept;
  }
  const std::vector<std::int16_t> got = samples16(r->data);
  EXPECT_EQ(r->data.size(), got.size() * 2);
  if (v.samples)
    EXPECT_EQ(got.size(), v.samples);
  else
    EXPECT_EQ(got.size(), want.size());
  ASSERT_LE(got.size(), want.size());
  if (v.match != Match::Near) {
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << v.file;
    return;
  }
  int worst = 0;
  for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
  EXPECT_LE(worst, v.tolerance) << v.file;
}

INSTANTIATE_TEST_SUITE_P(Sound, ReferenceVectors, ::testing::ValuesIn(kVectors),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           for (auto& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(DecodeSound, StreamsThatChangeFormatOrHaveTooManyChannels) {
  struct Case {
    const char* file;
    const char* error;
  } cases[] = {
      {"vorbis_6ch.ogg", "OGG: 6 channels (only mono and stereo are played)"},
      {"vorbis_rate_change.ogg", "OGG: stream changes channels or rate"},
      {"mp3_rate_change.mp3", "MPEG audio: stream changes channels or rate"},
  };
  for (const auto& c : cases) {
    auto r = decode_sound(vector_file(c.file));
    ASSERT_FALSE(r.ok()) << c.file;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(DecodeSound, ChainedOggOfOneFormatDecodesEveryLink) {
  auto one = decode_sound(vector_file("vorbis_m.ogg"));
  auto two = decode_sound(vector_file("vorbis_chain_m.ogg"));
  ASSERT_TRUE(one.ok() && two.ok());
  EXPECT_EQ(two->rate, 22050u);
  EXPECT_EQ(two->channels, 1);
  EXPECT_EQ(two->data, cat({one->data, one->data}));
}

TEST(DecodeSound, SniffsByTheFirstBytes) {
  const Bytes wav16 = vector_file("pcm16_s.wav");
  struct Case {
    Bytes file;
    std::string error;
  } cases[] = {
      {{}, "not a RIFF WAVE"},
      {{'R', 'I', 'F'}, "not a RIFF WAVE"},
      // A frame sync in a file of three bytes is still judged as WAV.
      {{0xFF, 0xFB, 0x90}, "not a RIFF WAVE"},
      {{0xFF, 0xE0, 0, 0}, "MPEG audio: no audio frames found"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "MPEG audio: no audio frames found"},
      // "ID3" goes to the MPEG decoder whatever follows, a WAV file included.
      {cat({{'I', 'D', '3'}, wav16}), "MPEG audio: no audio frames found"},
      // "OggS" is never tried as anything else.
      {cat({{'O', 'g', 'g', 'S'}, wav16}), ""},
      {{0xFE, 0xFB, 0x90, 0x00}, "not a RIFF WAVE"},
  };
  for (const auto& c : cases) {
    auto r = decode_sound(c.file);
    ASSERT_FALSE(r.ok());
    if (c.error.empty())
      EXPECT_EQ(r.error().rfind("OGG: ", 0), 0u) << r.error();
    else
      EXPECT_EQ(r.error(), c.error);
  }
}

TEST(DecodeSound, DamagedCompressedStreamsFailCleanly) {
  // The decoders' libraries must not write to either stream either.
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  for (const char* name : {"vorbis_m.ogg", "mp3_m.mp3", "mp3_s.mp3", "mp2_in_wav_s.wav"}) {
    const Bytes whole = vector_file(name);
    // Every cut of the file, and a damaged middle, ends in samples or an
    // error text, never in a crash (the sanitizers watch).
    for (std::size_t cut = 0; cut <= whole.size(); cut += 97) {
      auto r = decode_sound(ByteSpan(whole).first(cut));
      if (r.ok()) {
        EXPECT_EQ(r->bits, 16);
      }
    }
    Bytes damaged = whole;
    for (std::size_t i = whole.size() / 3; i < whole.size() * 2 / 3; i += 7) damaged[i] ^= 0x5A;
    auto r = decode_sound(damaged);
    if (!r.ok()) {
      EXPECT_FALSE(r.error().empty());
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  auto r = decode_sound(ByteSpan(vector_file("vorbis_m.ogg")).first(100));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().rfind("OGG: ", 0), 0u);
}

}  // namespace
}  // namespace bk_core::assets
