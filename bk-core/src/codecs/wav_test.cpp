/*
 * Tests the WAV and AIFF reader through `decode`, `parts`, `aiff`, `to_pcm` and `codec_name`, on
 * files built in memory with the `sound_testing` helpers and the local builders below. As used
 * here, `fmt_block` takes the tag, channels, rate, block align and bits. Most tests are tables of
 * cases run in one loop, comparing exact error texts or exact output bytes, with the case name
 * streamed into each failure message. The size-cap test maps large address ranges that are never
 * read, so inputs of hundreds of megabytes cost no real memory.
 */
#include "codecs/wav.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <limits>

#include "testing/sound.h"

namespace bk_core::wav {
namespace {

using namespace sound_testing;

// Little-endian IEEE bit patterns, 4 bytes per value, as the data of a 32-bit float WAV.
Bytes f32s(std::initializer_list<float> v) {
  Bytes b;
  for (float x : v) put_le(b, std::bit_cast<std::uint32_t>(x), 4);
  return b;
}
// The same for 64-bit doubles, 8 bytes per value.
Bytes f64s(std::initializer_list<double> v) {
  Bytes b;
  for (double x : v) put_le(b, std::bit_cast<std::uint64_t>(x), 8);
  return b;
}
// A WAVE_FORMAT_EXTENSIBLE block whose sub-format carries the real coding. Block align is channels
// * bits / 8, so mono 24-bit gives 3. Passing a `size` under 40 cuts the block short; 24 is what
// the "short extensible" error case uses.
Bytes extensible(std::uint16_t sub_tag, std::uint16_t channels, std::uint16_t bits, std::size_t size = 40) {
  Bytes b = fmt_block(0xFFFE, channels, 8000, static_cast<std::uint16_t>(channels * bits / 8), bits);
  // Extension size 22, so the full block is 16 + 2 + 22 = 40 bytes. Then come the valid bits, a
  // zero channel mask and the first two bytes of the sub-format, which hold `sub_tag`; the rest is
  // zero-filled.
  put_le(b, 22, 2);
  put_le(b, bits, 2);
  put_le(b, 0, 4);
  put_le(b, sub_tag, 2);
  while (b.size() < 40) b.push_back(0);
  b.resize(size);
  return b;
}

// Every malformed or unsupported file must fail, and its message must match the expected text
// exactly.
TEST(WavDecode, ErrorTexts) {
  const Bytes ok_fmt = fmt_block(1, 1, 8000, 2, 16);
  const Bytes d = {1, 2, 3, 4};
  struct Case {
    const char* what;
    Bytes file;
    const char* error;
  } cases[] = {
      {"empty", {}, "not a RIFF WAVE"},
      {"wrong form",
       [&] {
         Bytes b = wav_file(ok_fmt, d);
         // Offset 11 is the last byte of the form type at offsets 8..11, so the file no longer
         // says WAVE.
         b[11] = 'X';
         return b;
       }(),
       "not a RIFF WAVE"},
      {"header only", riff({}), "no fmt chunk"},
      {"under 20 bytes", riff({'J', 'U', 'N', 'K', 0}), "no fmt chunk"},
      {"short fmt", riff(cat({chunk("fmt ", Bytes(14, 1)), chunk("data", d)})), "no fmt chunk"},
      {"no data", riff(chunk("fmt ", ok_fmt)), "no data chunk"},
      {"short extensible", wav_file(extensible(1, 1, 16, 24), d), "short WAVE_FORMAT_EXTENSIBLE header"},
      {"no channels", wav_file(fmt_block(1, 0, 8000, 2, 16), d), "WAV with no channels or no sample rate"},
      {"no rate", wav_file(fmt_block(1, 1, 0, 2, 16), d), "WAV with no channels or no sample rate"},
      {"12-bit PCM", wav_file(fmt_block(1, 1, 8000, 2, 12), d), "unsupported WAV coding (12-bit PCM)"},
      {"16-bit float", wav_file(fmt_block(3, 1, 8000, 2, 16), d), "unsupported WAV coding (16-bit float PCM)"},
      {"16-bit A-law", wav_file(fmt_block(6, 1, 8000, 2, 16), d), "unsupported WAV coding (16-bit A-law)"},
      {"4-bit mu-law", wav_file(fmt_block(7, 1, 8000, 2, 4), d), "unsupported WAV coding (4-bit mu-law)"},
      {"3-bit MS ADPCM", wav_file(fmt_block(2, 1, 8000, 256, 3), d), "unsupported WAV coding (3-bit Microsoft ADPCM)"},
      {"8-bit IMA", wav_file(fmt_block(17, 1, 8000, 256, 8), d), "unsupported WAV coding (8-bit IMA ADPCM)"},
      {"MS block", wav_file(fmt_block(2, 2, 8000, 13, 4), d), "MS ADPCM block too small"},
      {"IMA block", wav_file(fmt_block(17, 2, 8000, 7, 4), d), "IMA ADPCM block too small"},
      {"stereo GSM", wav_file(fmt_block(49, 2, 8000, 65, 0), d), "unsupported WAV coding (GSM 6.10)"},
      {"extensible GSM", wav_file(extensible(49, 2, 0), d), "unsupported WAV coding (GSM 6.10)"},
      {"tag 5", wav_file(fmt_block(5, 1, 8000, 2, 16), d), "unsupported WAV coding (WAV format 0x0005)"},
      {"AAC", wav_file(fmt_block(0x1600, 1, 8000, 2, 16), d), "unsupported WAV coding (AAC)"},
      {"MPEG junk", wav_file(fmt_block(0x55, 1, 8000, 1, 0), Bytes(64, 0)), "MPEG audio: no audio frames found"},
      {"RIFX ADPCM",
       [] {
         Bytes f;
         // A big-endian format body: tag 2 (Microsoft ADPCM), mono, 8000 Hz, byte rate 0, align
         // 256, 4 bits. The coding is valid on its own, so the error can only come from the RIFX
         // form.
         put_be(f, 2, 2), put_be(f, 1, 2), put_be(f, 8000, 4), put_be(f, 0, 4), put_be(f, 256, 2), put_be(f, 4, 2);
         Bytes b;
         put_id(b, "fmt "), put_be(b, 16, 4), b.insert(b.end(), f.begin(), f.end());
         put_id(b, "data"), put_be(b, 2, 4), b.push_back(0), b.push_back(0);
         return riff(b, "RIFX");
       }(),
       "Microsoft ADPCM in a big-endian (RIFX) WAV"},
  };
  // `ASSERT_FALSE` stops the test at the first case that decodes, so its missing `error()` is
  // never read.
  for (const auto& c : cases) {
    auto r = decode(c.file);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error(), c.error) << c.what;
  }
}

// Files a strict reader would reject still decode here. The expected output shows how each fault
// is resolved.
TEST(WavDecode, ChunkWalkForgivesCommonFaults) {
  const Bytes fmt16 = fmt_block(1, 1, 8000, 2, 16);
  const Bytes samples = le16s({1, -2, 3, -4});
  struct Case {
    const char* what;
    Bytes file;
    Bytes want;
  } cases[] = {
      {"plain", wav_file(fmt16, samples), samples},
      {"RF64 data of unknown size",
       [&] {
         // The data size is 0xFFFFFFFF and the `ds64` body is all zero. The expected output is the
         // samples that follow, so an unknown size reads to the end of the file.
         Bytes b = riff(cat({chunk("ds64", Bytes(28, 0)), chunk("fmt ", fmt16), chunk("data", samples, true, 0xFFFFFFFF)}),
                        "RF64");
         return b;
       }(),
       samples},
      {"size never filled in", riff(cat({chunk("fmt ", fmt16), chunk("data", samples, true, 0)})), samples},
      {"size 0 before a LIST chunk",
       riff(cat({chunk("fmt ", fmt16), chunk("data", {}, true, 0), chunk("LIST", Bytes(8, 'x'))})), {}},
      {"odd chunk without its pad byte",
       riff(cat({chunk("fmt ", fmt16), chunk("abc ", {1, 2, 3}, false), chunk("data", Bytes(256, 7))})),
       Bytes(256, 7)},
      {"odd chunk with its pad byte",
       riff(cat({chunk("fmt ", fmt16), chunk("abc ", {1, 2, 3}, true), chunk("data", Bytes(256, 7))})),
       Bytes(256, 7)},
      {"data past the end of the file",
       [&] {
         // `samples` is 8 bytes, so the data size field starts 8 + 4 = 12 bytes from the end of
         // the file.
         Bytes b = wav_file(fmt16, samples);
         b[b.size() - 9 - 3] = 0x40;  // the data size's low byte: 64
         return b;
       }(),
       samples},
      {"second fmt and data ignored",
       riff(cat({chunk("fmt ", fmt16), chunk("data", samples), chunk("fmt ", fmt_block(1, 2, 1, 4, 8)),
                 chunk("data", {9, 9})})),
       samples},
  };
  // Each case here is 16-bit PCM, so the bits must stay 16.
  for (const auto& c : cases) {
    auto r = decode(c.file);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_EQ(r->data, c.want) << c.what;
    EXPECT_EQ(r->bits, 16);
  }
}

TEST(WavDecode, FactCountsOnlyWhenBeforeTheData) {
  // One IMA block of 8 bytes gives 9 samples; a fact count of 5 trims them,
  // unless the fact chunk comes after the data (the walk has stopped then).
  const Bytes fmt = fmt_block(17, 1, 8000, 8, 4);
  // A 4-byte mono IMA header (first sample 0, step index 0) then 4 bytes of 0x77 holding 8
  // nibbles: the header sample plus 8 gives the 9 samples.
  const Bytes block = {0, 0, 0, 0, 0x77, 0x77, 0x77, 0x77};
  Bytes fact;
  put_le(fact, 5, 4);
  auto before = decode(riff(cat({chunk("fmt ", fmt), chunk("fact", fact), chunk("data", block)})));
  auto after = decode(riff(cat({chunk("fmt ", fmt), chunk("data", block), chunk("fact", fact)})));
  ASSERT_TRUE(before.ok() && after.ok());
  // 5 samples * 2 bytes.
  EXPECT_EQ(before->data.size(), 10u);
  // The fact chunk is ignored, so all 9 samples * 2 = 18 bytes are kept.
  EXPECT_EQ(after->data.size(), 18u);
  // A fact count beyond what the data holds pads nothing.
  Bytes big;
  put_le(big, 1000, 4);
  auto more = decode(riff(cat({chunk("fmt ", fmt), chunk("fact", big), chunk("data", block)})));
  ASSERT_TRUE(more.ok());
  EXPECT_EQ(more->data.size(), 18u);
}

TEST(WavDecode, SampleConversions) {
  struct Case {
    const char* what;
    Bytes fmt;
    Bytes data;
    std::vector<std::int16_t> want;
    std::uint16_t channels;
  } cases[] = {
      {"24-bit", fmt_block(1, 1, 8000, 3, 24), {0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xAA}, {0x1234, -32768, -1}, 1},
      {"32-bit", fmt_block(1, 1, 8000, 4, 32), {0, 0, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 1}, {0x1234, -1}, 1},
      {"float", fmt_block(3, 1, 8000, 4, 32),
       f32s({1.5f, -1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
             std::numeric_limits<float>::infinity(), -0.00001f, -2.0f}),
       {32767, -32767, 16383, 0, -32767, 32767, 0, -32767}, 1},
      {"double", fmt_block(3, 1, 8000, 8, 64), f64s({1.5, -1.0, 0.5, std::nan(""), 1e300, -0.75}),
       {32767, -32767, 16383, 0, 32767, -24575}, 1},
      {"A-law", fmt_block(6, 1, 8000, 1, 8), {0xD5, 0x55, 0xAA, 0x2A}, {8, -8, 32256, -32256}, 1},
      {"mu-law", fmt_block(7, 1, 8000, 1, 8), {0xFF, 0x7F, 0x00, 0x80}, {0, 0, -32124, 32124}, 1},
      {"8-bit, four channels", fmt_block(1, 4, 8000, 4, 8), {0, 128, 1, 2, 255, 254}, {-32768, 0, 32512, 32256}, 2},
      {"16-bit, six channels, last frame incomplete", fmt_block(1, 6, 8000, 12, 16),
       le16s({1, 2, 3, 4, 5, 6, 7}), {1, 2, 7}, 2},
      {"24-bit, three channels", fmt_block(1, 3, 8000, 9, 24),
       {0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5}, {1, 2, 4}, 2},
      {"extensible PCM", extensible(1, 1, 24), {0x56, 0x34, 0x12}, {0x1234}, 1},
  };
  for (const auto& c : cases) {
    // No fact count, so nothing is trimmed.
    auto r = to_pcm(c.fmt, c.data, std::nullopt);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_EQ(samples16(r->data), c.want) << c.what;
    EXPECT_EQ(r->channels, c.channels) << c.what;
    EXPECT_EQ(r->bits, 16);
    EXPECT_EQ(r->rate, 8000u);
  }
}

// Unsigned 8-bit and 16-bit PCM of one or two channels are returned byte for byte. Here an odd
// length of 5 and a fact count of 3 change nothing.
TEST(WavDecode, PcmOfOneOrTwoChannelsPassesThrough) {
  const Bytes odd = {1, 2, 3, 4, 5};
  auto s16 = to_pcm(fmt_block(1, 2, 11025, 4, 16), odd, 3);
  ASSERT_TRUE(s16.ok());
  EXPECT_EQ(s16->data, odd);
  EXPECT_EQ(s16->bits, 16);
  EXPECT_EQ(s16->channels, 2);
  EXPECT_EQ(s16->rate, 11025u);
  auto u8 = to_pcm(fmt_block(1, 1, 8000, 1, 8), odd, std::nullopt);
  ASSERT_TRUE(u8.ok());
  EXPECT_EQ(u8->data, odd);
  EXPECT_EQ(u8->bits, 8);
}

// For RIFX, `parts` must return the format body already in little-endian, and `decode` must swap
// each 16-bit sample.
TEST(WavDecode, BigEndianFilesGiveTheSameSamples) {
  const auto values = {0x1234, -2, 32767, -32768};
  Bytes be;
  for (int v : values) put_be(be, static_cast<std::uint16_t>(v), 2);
  // This fifth data byte makes the data length odd.
  be.push_back(0x77);  // a trailing half sample stays as it is
  Bytes f;
  put_be(f, 1, 2), put_be(f, 2, 2), put_be(f, 8000, 4), put_be(f, 32000, 4), put_be(f, 4, 2), put_be(f, 16, 2);
  Bytes chunks;
  put_id(chunks, "fmt "), put_be(chunks, 16, 4), chunks.insert(chunks.end(), f.begin(), f.end());
  put_id(chunks, "data"), put_be(chunks, be.size(), 4), chunks.insert(chunks.end(), be.begin(), be.end());
  auto p = parts(riff(chunks, "RIFX"));
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(p->big_endian);
  Bytes want_fmt = fmt_block(1, 2, 8000, 4, 16);
  want_fmt[8] = 0x00, want_fmt[9] = 0x7D;  // byte rate 32000
  EXPECT_EQ(p->fmt, want_fmt);
  auto r = decode(riff(chunks, "RIFX"));
  ASSERT_TRUE(r.ok()) << r.error();
  Bytes want = le16s(values);
  want.push_back(0x77);
  EXPECT_EQ(r->data, want);
}

// An AIFF or AIFF-C file: FORM with size 0, which the reader does not need, then COMM padded to
// even length, then SSND. The SSND size counts its 8 bytes of offset and block-size fields.
// `offset` moves the start of the samples.
Bytes aiff_file(const char* form, const Bytes& comm, const Bytes& ssnd_body, std::uint32_t offset = 0) {
  Bytes b;
  put_id(b, "FORM");
  put_be(b, 0, 4);
  put_id(b, form);
  put_id(b, "COMM");
  put_be(b, comm.size(), 4);
  b.insert(b.end(), comm.begin(), comm.end());
  if (comm.size() & 1) b.push_back(0);
  put_id(b, "SSND");
  put_be(b, ssnd_body.size() + 8, 4);
  put_be(b, offset, 4);
  put_be(b, 0, 4);
  b.insert(b.end(), ssnd_body.begin(), ssnd_body.end());
  return b;
}

// A COMM body: channels, frame count 0, bits, then the rate as an 80-bit extended value split into
// exponent and mantissa. The default is 0xAC44 * 2^48 * 2^(0x400E - 16383 - 63) = 44100. A
// compression id makes the 22-byte AIFF-C form.
Bytes comm(std::uint16_t channels, std::uint16_t bits, const char* compression = nullptr,
           std::uint16_t exponent = 0x400E, std::uint64_t mantissa = 0xAC44000000000000ull) {
  Bytes b;
  put_be(b, channels, 2);
  put_be(b, 0, 4);
  put_be(b, bits, 2);
  put_be(b, exponent, 2);
  put_be(b, mantissa, 8);
  if (compression) put_id(b, compression);
  return b;
}

// Signed 8-bit AIFF becomes unsigned WAV by adding 128, so 0x80 becomes 0x00. Big-endian 16-bit is
// swapped, keeping a trailing odd byte. `sowt` is already little-endian. 24-bit `twos` keeps its
// top two bytes. The "rate 8000" case is 250 * 2^56 * 2^-51. An exponent of 0x7FFE saturates the
// rate to 0xFFFFFFFF.
TEST(Aiff, CodingsAndRate) {
  struct Case {
    const char* what;
    Bytes file;
    Bytes want;
    std::uint16_t bits;
    std::uint32_t rate;
  } cases[] = {
      {"8-bit", aiff_file("AIFF", comm(1, 8), {0x80, 0x00, 0x7F}), {0x00, 0x80, 0xFF}, 8, 44100},
      {"16-bit", aiff_file("AIFF", comm(1, 16), {0x12, 0x34, 0xFF}), {0x34, 0x12, 0xFF}, 16, 44100},
      {"sowt", aiff_file("AIFC", comm(1, 16, "sowt"), {0x12, 0x34}), {0x12, 0x34}, 16, 44100},
      {"twos 24-bit", aiff_file("AIFC", comm(1, 24, "twos"), {0x12, 0x34, 0x56}), {0x34, 0x12}, 16, 44100},
      {"rate 8000", aiff_file("AIFF", comm(1, 8, nullptr, 0x400B, 0xFA00000000000000ull), {0}), {0x80}, 8, 8000},
      // 22050.5 rounds away from zero.
      {"half rate", aiff_file("AIFF", comm(1, 8, nullptr, 0x400D, 0xAC45000000000000ull), {0}), {0x80}, 8, 22051},
      {"sign bit ignored", aiff_file("AIFF", comm(1, 8, nullptr, 0xC00E, 0xAC44000000000000ull), {0}), {0x80}, 8, 44100},
      {"huge rate", aiff_file("AIFF", comm(1, 8, nullptr, 0x7FFE, 0xFFFFFFFFFFFFFFFFull), {0}), {0x80}, 8, 0xFFFFFFFFu},
      {"offset past the end", aiff_file("AIFF", comm(1, 16), {1, 2}, 1000), {}, 16, 44100},
      // In a plain AIFF file a longer COMM chunk names no compression.
      {"AIFF ignores a compression type", aiff_file("AIFF", comm(1, 16, "ima4"), {0x12, 0x34}), {0x34, 0x12}, 16, 44100},
  };
  // A sample offset past the end must give empty data rather than an error.
  for (const auto& c : cases) {
    auto r = decode(c.file);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_EQ(r->data, c.want) << c.what;
    EXPECT_EQ(r->bits, c.bits) << c.what;
    EXPECT_EQ(r->rate, c.rate) << c.what;
  }
  // For `fl32` the 24 in COMM is not used: the block says 32-bit float (tag 3), so the align is 3
  // channels * 4 bytes.
  auto a = aiff(aiff_file("AIFC", comm(3, 24, "fl32"), {}));
  ASSERT_TRUE(a.ok());
  // Tag 3, 3 channels, 44100, byte rate 529200, align 12, 32 bits.
  EXPECT_EQ(a->fmt, (Bytes{3, 0, 3, 0, 0x44, 0xAC, 0, 0, 0x30, 0x13, 0x08, 0, 12, 0, 32, 0}));
}

// The tests expect AIFF files with a bad channel count or rate to carry the WAV messages.
TEST(Aiff, ErrorTexts) {
  Bytes no_ssnd = aiff_file("AIFF", comm(1, 16), {});
  // Keeps the 12-byte FORM header, the 8-byte COMM header and its 18-byte body, so no SSND is
  // left.
  no_ssnd.resize(12 + 8 + 18);
  struct Case {
    const char* what;
    Bytes file;
    const char* error;
  } cases[] = {
      {"short", {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I', 'F', 'F', 0, 0}, "AIFF with no COMM chunk"},
      {"short COMM", aiff_file("AIFF", Bytes(17, 0), {}), "AIFF with no COMM chunk"},
      {"no SSND", no_ssnd, "AIFF with no SSND chunk"},
      {"12-bit", aiff_file("AIFF", comm(1, 12), {}), "AIFF-C coding 'NONE'"},
      {"8-bit sowt", aiff_file("AIFC", comm(1, 8, "sowt"), {}), "AIFF-C coding 'sowt'"},
      {"IMA 4:1", aiff_file("AIFC", comm(1, 16, "ima4"), {}), "AIFF-C coding 'ima4'"},
      {"not UTF-8", aiff_file("AIFC", comm(1, 16, "a\xff\xfe" "b"), {}), "AIFF-C coding 'a\xEF\xBF\xBD\xEF\xBF\xBD" "b'"},
      {"control bytes", aiff_file("AIFC", comm(1, 16, "\x1b[2J"), {}), "AIFF-C coding '\\u{1b}[2J'"},
      {"no channels", aiff_file("AIFF", comm(0, 16), {}), "WAV with no channels or no sample rate"},
      {"no rate", aiff_file("AIFF", comm(1, 16, nullptr, 0, 0), {}), "WAV with no channels or no sample rate"},
  };
  for (const auto& c : cases) {
    auto r = decode(c.file);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error(), c.error) << c.what;
  }
}

// Several tags share one name. An unnamed tag, 0xFFFE included, prints as "WAV format 0x" and four
// lowercase hex digits.
TEST(Wav, CodecNames) {
  const std::pair<std::uint16_t, const char*> names[] = {
      {0x0001, "PCM"}, {0x0002, "Microsoft ADPCM"}, {0x0003, "float PCM"}, {0x0006, "A-law"},
      {0x0007, "mu-law"}, {0x0010, "OKI ADPCM"}, {0x0011, "IMA ADPCM"}, {0x0014, "G.721/G.726 ADPCM"},
      {0x0040, "G.721/G.726 ADPCM"}, {0x0064, "G.721/G.726 ADPCM"}, {0x0022, "DSP Group TrueSpeech"},
      {0x0031, "GSM 6.10"}, {0x0032, "MSN Audio"}, {0x0042, "G.723.1"}, {0x0050, "MPEG layer 1/2"},
      {0x0055, "MP3"}, {0x0092, "Dolby AC-3"}, {0x0130, "Sipro ACELP.net"}, {0x0160, "Windows Media Audio"},
      {0x0163, "Windows Media Audio"}, {0x0401, "Intel Music Coder"}, {0x1600, "AAC"}, {0x1601, "AAC"},
      {0xA106, "AAC"}, {0x674F, "Ogg Vorbis inside a WAV"}, {0x6751, "Ogg Vorbis inside a WAV"},
      {0xF1AC, "FLAC"}, {0x0000, "WAV format 0x0000"}, {0x0164, "WAV format 0x0164"},
      {0xFFFE, "WAV format 0xfffe"}, {0x6752, "WAV format 0x6752"},
  };
  for (const auto& [tag, name] : names) EXPECT_EQ(codec_name(tag), name) << tag;
}

// Address space that is never touched, so that the size checks can be shown
// without the memory behind them.
struct Untouched {
  // An anonymous read-only mapping with MAP_NORESERVE. The code under test is handed its span but
  // refuses before reading a byte, so the pages are never faulted in.
  explicit Untouched(std::size_t n) : size(n) {
    p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  }
  ~Untouched() {
    // The mapping can fail; the tests assert on `p` before using it.
    if (p != MAP_FAILED) munmap(p, size);
  }
  ByteSpan span() const { return ByteSpan(static_cast<const std::uint8_t*>(p), size); }
  void* p;
  std::size_t size;
};

TEST(WavDecode, OutputIsCappedBeforeDecoding) {
  // 65-byte GSM blocks give 640 bytes: 110 MB of data would decode to over
  // 1 GiB. IMA ADPCM nearly quadruples.
  Untouched gsm(110'000'000), ima(300'000'000), pcm((std::size_t{1} << 30) + 2);
  ASSERT_NE(gsm.p, MAP_FAILED);
  ASSERT_NE(ima.p, MAP_FAILED);
  ASSERT_NE(pcm.p, MAP_FAILED);
  struct Case {
    Bytes fmt;
    ByteSpan data;
  } cases[] = {
      {fmt_block(49, 1, 8000, 65, 0), gsm.span()},
      {fmt_block(17, 1, 8000, 256, 4), ima.span()},
      {fmt_block(1, 1, 8000, 2, 16), pcm.span()},
  };
  for (const auto& c : cases) {
    auto r = to_pcm(c.fmt, c.data, std::nullopt);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "sound decodes to more than 1 GiB of samples");
  }
}

// Held to the budget given before any sample is made: what the samples take
// as 16-bit output (8-bit PCM passes through as it is).
TEST(WavDecode, HeldToTheBudget) {
  // At 320 samples per 65-byte block, this is 6400 bytes of 16-bit output.
  Bytes gsm_blocks(10 * 65, 0);  // 3,200 samples
  struct Case {
    const char* what;
    Bytes file;
    std::uint64_t fits;  // the least budget that decodes it
  } cases[] = {
      {"16-bit PCM", wav_file(fmt_block(1, 1, 8000, 2, 16), Bytes(2000, 0)), 2000},
      {"8-bit PCM, as it is", wav_file(fmt_block(1, 1, 8000, 1, 8), Bytes(2000, 0)), 2000},
      {"24-bit PCM to 16 bits", wav_file(fmt_block(1, 1, 8000, 3, 24), Bytes(3000, 0)), 2000},
      {"A-law", wav_file(fmt_block(6, 1, 8000, 1, 8), Bytes(1000, 0)), 2000},
      {"GSM", wav_file(fmt_block(49, 1, 8000, 65, 0), gsm_blocks), 6400},
  };
  for (const Case& c : cases) {
    // Each budget equals the output size exactly. 24-bit: 3000 bytes give 1000 samples, or 2000
    // bytes; A-law: 1000 bytes give 2000.
    auto whole = decode(c.file, c.fits);
    ASSERT_TRUE(whole) << c.what << ": " << whole.error();
    EXPECT_EQ(whole->data.size(), c.fits) << c.what;
    // One byte under the budget must be refused with `kSoundNoMemory`.
    auto refused = decode(c.file, c.fits - 1);
    ASSERT_FALSE(refused) << c.what;
    EXPECT_EQ(refused.error(), kSoundNoMemory) << c.what;
    // The tests expect `assets::decode_sound` to refuse with the same error under the same budget.
    EXPECT_EQ(assets::decode_sound(c.file, c.fits - 1).error(), kSoundNoMemory) << c.what;
  }
}

}  // namespace
}  // namespace bk_core::wav
