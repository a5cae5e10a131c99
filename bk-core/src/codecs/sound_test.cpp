// Decodes the committed vectors (made by sox, ffmpeg and libgsm; see
// testdata/sound/make.sh) and compares with the samples those tools decode.
#include "codecs/sound.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "testing/large_blocks.h"
#include "testing/run.h"
#include "testing/sound.h"
#include "codecs/vorbis_pcm.h"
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

// GoogleTest shows a parameter by this (the vector's file) rather than as
// the bytes of the struct, which hold pointers.
void PrintTo(const Vector& v, std::ostream* os) { *os << v.file; }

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

// Each case named by its file, letters and digits kept: "pcm8_m_wav".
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

// Streams whose length shows only as they decode are held to the budget
// they are given at each step their output grows by: one that cannot hold
// half the samples stops with the lack of memory, one that can hold them all
// decodes whole.
TEST(DecodeSound, StreamsHeldToTheBudget) {
  for (const char* name : {"vorbis_s.ogg", "mp3_s.mp3", "mp3_in_wav_m.wav"}) {
    const Bytes file = vector_file(name);
    ASSERT_FALSE(file.empty()) << name;
    auto whole = decode_sound(file);
    ASSERT_TRUE(whole.ok()) << name << ": " << whole.error();
    const std::uint64_t size = whole->data.size();
    for (const std::uint64_t budget : {std::uint64_t{0}, size / 2}) {
      auto r = decode_sound(file, budget);
      ASSERT_FALSE(r.ok()) << name << " within " << budget;
      EXPECT_EQ(r.error(), kSoundNoMemory) << name << " within " << budget;
    }
    auto ample = decode_sound(file, 4 * size + (std::uint64_t{1} << 20));
    ASSERT_TRUE(ample.ok()) << name << ": " << ample.error();
    EXPECT_EQ(ample->data, whole->data) << name;
  }
}

// An MPEG stream's output grows a block at a time as it decodes; the old
// block is held while the samples move to the new one, and the two together
// never pass the budget. Thirty seconds of stereo made by ffmpeg, decoded
// within budgets from once to four times its samples: each gives the whole
// sound or the lack of memory.
TEST(DecodeSound, MpegGrowthHeldToTheBudget) {
  ASSERT_TRUE(bktool::testing::have("ffmpeg")) << "ffmpeg is not installed (deps/test)";
  bktool::testing::TempDir d;
  const auto made = bktool::testing::shell("ffmpeg -v error -f lavfi -i sine=frequency=440:duration=30 -ac 2 -ar 44100 "
                                           "-b:a 128k '" + (d.path() / "long.mp3").string() + "' 2>&1");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string text = bktool::testing::slurp(d.path() / "long.mp3");
  const Bytes file(text.begin(), text.end());
  auto whole = decode_sound(file, std::uint64_t{1} << 30);
  ASSERT_TRUE(whole.ok()) << whole.error();
  const std::uint64_t size = whole->data.size();
  ASSERT_GT(size, std::uint64_t{4} << 20);
  bool decoded = false;
  for (std::uint64_t budget = size; budget <= 4 * size; budget += size / 8) {
    Result<Pcm> r = err("not decoded");
    const std::uint64_t peak = bk_core::testing::peak_held([&] { r = decode_sound(file, budget); });
    EXPECT_LE(peak, budget) << "within " << budget;
    if (r) {
      decoded = true;
      EXPECT_EQ(r->data, whole->data) << "within " << budget;
    } else {
      EXPECT_EQ(r.error(), kSoundNoMemory) << "within " << budget;
    }
  }
  EXPECT_TRUE(decoded);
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

// libvorbisfile over bytes in memory, read front to back as the decoder
// reads, for the tests that compare with its own 16-bit conversion.
class OvFile {
 public:
  explicit OvFile(const Bytes& file) : file_(file) {
    const ov_callbacks callbacks{read, nullptr, nullptr, nullptr};
    ok_ = ov_open_callbacks(this, &vf_, nullptr, 0, callbacks) == 0;
  }
  ~OvFile() {
    if (ok_) ov_clear(&vf_);
  }
  bool ok() const { return ok_; }
  OggVorbis_File* vf() { return &vf_; }

  // Every sample as ov_read gives it, holes skipped as the decoder skips them.
  Bytes read_all() {
    Bytes out;
    char buf[4096];
    int link = 0;
    for (long got; (got = ov_read(&vf_, buf, sizeof buf, 0, 2, 1, &link)) != 0;) {
      if (got == OV_HOLE) continue;
      if (got < 0) return {};
      out.insert(out.end(), buf, buf + got);
    }
    return out;
  }

 private:
  static std::size_t read(void* out, std::size_t size, std::size_t count, void* self) {
    auto* f = static_cast<OvFile*>(self);
    const std::size_t n = std::min(size * count, f->file_.size() - f->pos_);
    std::memcpy(out, f->file_.data() + f->pos_, n);
    f->pos_ += n;
    return size ? n / size : 0;
  }
  Bytes file_;
  std::size_t pos_ = 0;
  OggVorbis_File vf_{};
  bool ok_ = false;
};

std::size_t clipped(const Bytes& le16) {
  std::size_t n = 0;
  for (std::int16_t s : samples16(le16)) n += s == 32767 || s == -32768;
  return n;
}

// The Ogg stream with every page moved to another serial number (and its
// checksum made anew), so that appended to another stream it starts a link.
Bytes with_serial(Bytes ogg, std::uint32_t serial) {
  const auto crc = [](const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= static_cast<std::uint32_t>(p[i]) << 24;
      for (int k = 0; k < 8; ++k) c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
    }
    return c;
  };
  for (std::size_t at = 0; at + 27 <= ogg.size();) {
    std::uint8_t* page = ogg.data() + at;
    std::size_t size = 27 + page[26];
    for (int i = 0; i < page[26]; ++i) size += page[27 + i];
    if (at + size > ogg.size()) break;
    for (int i = 0; i < 4; ++i) page[14 + i] = static_cast<std::uint8_t>(serial >> (8 * i));
    std::memset(page + 22, 0, 4);
    const std::uint32_t sum = crc(page, size);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    at += size;
  }
  return ogg;
}

// A link of the other channel count at the same rate, after stereo or after
// mono, is refused before any of its samples are converted (the sanitizers
// watch the stereo conversion reading a second channel that a mono link
// lacks).
TEST(DecodeOgg, LinksThatChangeTheChannelCountAreRefused) {
  bktool::testing::TempDir dir;
  const std::string path = dir / "mono44k.ogg";
  ASSERT_EQ(bktool::testing::shell("sox -r 44100 -c 1 -n '" + path + "' synth 0.3 sine 440 2>&1").status, 0);
  const std::string made = bktool::testing::slurp(path);
  const Bytes mono(made.begin(), made.end()), stereo = vector_file("vorbis_s.ogg");
  ASSERT_FALSE(mono.empty());
  ASSERT_EQ(with_serial(stereo, 0), stereo);  // the checksum is the stream's own
  for (const Bytes& chain : {cat({stereo, with_serial(mono, 77)}), cat({mono, with_serial(stereo, 77)})}) {
    auto r = decode_sound(chain);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "OGG: stream changes channels or rate");
  }
}

// The samples are libvorbisfile's own 16-bit conversion, byte for byte, on
// the committed files (a chain of two links among them) and on loud sound
// whose decoded waveform overshoots full scale and clips; sox, which reads
// through libvorbisfile, agrees on the loud files.
TEST(DecodeOgg, SamplesAreLibvorbisfilesBytes) {
  using bktool::testing::shell;
  bktool::testing::TempDir dir;
  struct Case {
    std::string file;
    std::string make;  // sox arguments making the file, or empty for a committed one
  } cases[] = {
      {"vorbis_m.ogg", ""},
      {"vorbis_s.ogg", ""},
      {"vorbis_chain_m.ogg", ""},
      {"loud_s.ogg", "-r 44100 -c 2 -n -C 0 OUT synth 0.6 square 220 sawtooth 331 vol 0.97"},
      {"loud_m.ogg", "-r 22050 -c 1 -n -C 0 OUT synth 0.6 square 150 vol 0.97"},
  };
  for (const auto& c : cases) {
    Bytes file;
    if (c.make.empty()) {
      file = vector_file(c.file);
    } else {
      const std::string path = dir / c.file;
      std::string args = c.make;
      args.replace(args.find("OUT"), 3, "'" + path + "'");
      ASSERT_EQ(shell("sox " + args + " 2>&1").status, 0) << c.file << ": sox could not make it";
      std::ifstream in(path, std::ios::binary);
      file = Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(file.empty()) << c.file;
    auto r = decode_sound(file);
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.error();
    OvFile ov(file);
    ASSERT_TRUE(ov.ok()) << c.file;
    const Bytes want = ov.read_all();
    ASSERT_FALSE(want.empty()) << c.file;
    EXPECT_TRUE(r->data == want) << c.file;
    if (c.make.empty()) continue;
    EXPECT_GT(clipped(r->data), r->data.size() / 200) << c.file << ": the sound should clip";
    const auto sox = shell("sox '" + (dir / c.file) + "' -t raw -");
    ASSERT_EQ(sox.status, 0) << c.file;
    EXPECT_TRUE(std::equal(r->data.begin(), r->data.end(), sox.out.begin(), sox.out.end(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        << c.file;
  }
}

// The values ov_read's conversion treats specially: ties round to even,
// everything past 16 bits clips, and NaN, infinities and values outside the
// 32-bit range come out as -32768 whatever their sign.
TEST(DecodeOgg, ConversionOfSpecialValues) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float in;
    std::int16_t out;
  } cases[] = {
      {0.0f, 0},
      {-0.0f, 0},
      {0.5f / 32768, 0},
      {1.5f / 32768, 2},
      {2.5f / 32768, 2},
      {-2.5f / 32768, -2},
      {1000.49f / 32768, 1000},
      {32766.5f / 32768, 32766},
      {32767.5f / 32768, 32767},
      {-32768.5f / 32768, -32768},
      {1.0f, 32767},
      {-1.0f, -32768},
      {65535.99f, 32767},
      {65536.0f, -32768},
      {-65536.0f, -32768},
      {-65537.0f, -32768},
      {1e10f, -32768},
      {-1e10f, -32768},
      {inf, -32768},
      {-inf, -32768},
      {nan, -32768},
      {-nan, -32768},
      {std::numeric_limits<float>::denorm_min(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(vorbis_pcm::to_int16(c.in), c.out) << c.in;
}

// The block conversion and the one-sample one give the very bytes ov_read
// gives for the same floats: a filter slips the special values above, random
// bit patterns (NaNs, denormals, huge values among them) and the decoded
// samples themselves into the buffers ov_read converts, over calls of every
// length from a single frame up, so that the blocks and their tails are both
// exercised, in mono and stereo.
TEST(DecodeOgg, BlockConversionIsOvReadsForEveryValue) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float special[] = {0.5f / 32768, 1.5f / 32768, -2.5f / 32768, 32767.5f / 32768, -32768.5f / 32768,
                           65535.99f, 65536.0f, -65536.0f, 1e10f, -1e10f, inf, -inf, nan, -nan, 1.0f, -1.0f};
  struct Capture {
    const float* special = nullptr;
    std::size_t specials = 0;
    std::uint32_t seed = 1;
    std::vector<std::vector<float>> pcm;
    long samples = 0;
  };
  const auto filter = [](float** pcm, long channels, long samples, void* param) {
    auto* cap = static_cast<Capture*>(param);
    cap->pcm.assign(static_cast<std::size_t>(channels), {});
    cap->samples = samples;
    for (long c = 0; c < channels; ++c) {
      for (long j = 0; j < samples; ++j) {
        cap->seed = cap->seed * 1664525u + 1013904223u;
        float& v = pcm[c][j];
        switch (cap->seed >> 30) {
          case 0: v = cap->special[(cap->seed >> 8) % cap->specials]; break;
          case 1: {
            const std::uint32_t bits = cap->seed * 2654435761u;
            std::memcpy(&v, &bits, sizeof v);
            break;
          }
          case 2: v *= 1.0f + static_cast<float>((cap->seed >> 12) & 0xFFFF) / 16384.0f; break;
          default: break;
        }
        cap->pcm[static_cast<std::size_t>(c)].push_back(v);
      }
    }
  };
  for (const char* name : {"vorbis_m.ogg", "vorbis_s.ogg"}) {
    OvFile ov(vector_file(name));
    ASSERT_TRUE(ov.ok()) << name;
    const int channels = ov_info(ov.vf(), -1)->channels;
    Capture cap;
    cap.special = special;
    cap.specials = std::size(special);
    std::vector<char> buf(4096 * 4);
    std::size_t calls = 0;
    for (int frames = 1;; frames = frames % 40 + 1) {
      int link = 0;
      const long got = ov_read_filter(ov.vf(), buf.data(), frames * 2 * channels, 0, 2, 1, &link, filter, &cap);
      if (got == 0) break;
      if (got == OV_HOLE) continue;
      ASSERT_GT(got, 0) << name;
      ASSERT_EQ(got, cap.samples * 2 * channels);
      const float* pcm[2] = {cap.pcm[0].data(), channels == 2 ? cap.pcm[1].data() : nullptr};
      Bytes block(static_cast<std::size_t>(got)), scalar(static_cast<std::size_t>(got));
      vorbis_pcm::to_le16(pcm, channels, static_cast<std::size_t>(cap.samples), block.data());
      vorbis_pcm::to_le16_scalar(pcm, channels, static_cast<std::size_t>(cap.samples), scalar.data());
      ASSERT_EQ(std::memcmp(block.data(), buf.data(), block.size()), 0) << name << " call " << calls;
      ASSERT_EQ(std::memcmp(scalar.data(), buf.data(), scalar.size()), 0) << name << " call " << calls;
      ++calls;
    }
    EXPECT_GT(calls, 100u) << name;
  }
}

}  // namespace
}  // namespace bk_core::assets
