/*
 * Decodes RIFF, RIFX and RF64 WAVE files and AIFF/AIFC files into PCM. For WAVE files, parts walks
 * the chunks to find fmt, data and fact; aiff does the same for COMM and SSND and builds a
 * little-endian 16-byte fmt block with little-endian samples. to_pcm reads the format and
 * dispatches on its tag to the linear, float, companded, block-coded or MP3 converter. Each
 * converter checks the output size against kMaxSoundBytes and the memory budget before allocating,
 * and a bad_alloc becomes kSoundNoMemory. Apart from 8- and 16-bit PCM of up to two channels,
 * which is copied as it is, output is 16-bit little-endian with at most two channels.
 */
#include "codecs/wav.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <fmt/format.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "codecs/gsm.h"
#include "files/memory.h"
#include "room.h"
#include "text.h"
#include "writer.h"

namespace bk_core::wav {

namespace {

// WAVE format tags; kExtensible means the real tag sits in the sub-format.
constexpr std::uint16_t kPcm = 0x0001, kMsAdpcm = 0x0002, kFloat = 0x0003, kAlaw = 0x0006, kMulaw = 0x0007,
                        kImaAdpcm = 0x0011, kGsm = 0x0031, kMpeg = 0x0050, kMp3 = 0x0055, kExtensible = 0xFFFE;

// The check is bounds-checked: an id that would run past the end compares false.
bool id_is(ByteSpan file, std::uint64_t at, const char* id) {
  return at + 4 <= file.size() && std::memcmp(file.data() + at, id, 4) == 0;
}

// Four bytes inside the file, all printable ASCII: what a chunk id looks like.
bool looks_like_id(ByteSpan file, std::uint64_t at) {
  // Written as a subtraction, so that at + 4 is never computed and a huge offset cannot wrap.
  if (at > file.size() || file.size() - at < 4) return false;
  for (int i = 0; i < 4; ++i)
    if (file[at + i] < 0x20 || file[at + i] > 0x7E) return false;
  return true;
}

// Byte-swaps each whole sample in place and leaves a trailing partial sample as it is; a width of
// 0 or 1 does nothing.
void reverse_samples(std::uint8_t* p, std::size_t size, std::size_t width) {
  if (width < 2) return;
  const std::size_t whole = size - size % width;
  for (std::size_t i = 0; i < whole; i += width) std::reverse(p + i, p + i + width);
}

// The effective format tag: the sub-format's first two bytes for
// WAVE_FORMAT_EXTENSIBLE.
Result<std::uint16_t> effective_tag(ByteSpan fmt) {
  const std::uint16_t tag = load_u16le(fmt.data());
  if (tag != kExtensible) return tag;
  // The sub-format GUID starts at byte 24, so its two tag bytes need 26 bytes.
  if (fmt.size() < 26) return err("short WAVE_FORMAT_EXTENSIBLE header");
  return load_u16le(fmt.data() + 24);
}

// A-law expansion, built at compile time. For example, i = 0x55 gives a = 0, segment 0 and v = 8,
// and with the sign bit clear the entry is −8.
constexpr std::array<std::int16_t, 256> make_alaw() {
  std::array<std::int16_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    const int a = i ^ 0x55;
    int v = (a & 0x0F) << 4;
    const int seg = (a & 0x70) >> 4;
    if (seg == 0)
      v += 8;
    else
      v = (v + 0x108) << (seg - 1);
    t[i] = static_cast<std::int16_t>((a & 0x80) ? v : -v);
  }
  return t;
}

// Mu-law expansion, built at compile time. For example, i = 0xFF gives u = 0 and v = 0x84, and
// with the sign bit clear the entry is 0x84 − 0x84 = 0.
constexpr std::array<std::int16_t, 256> make_ulaw() {
  std::array<std::int16_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    const int u = ~i & 0xFF;
    const int v = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    t[i] = static_cast<std::int16_t>((u & 0x80) ? 0x84 - v : v - 0x84);
  }
  return t;
}

constexpr std::array<std::int16_t, 256> kAlawTable = make_alaw();
constexpr std::array<std::int16_t, 256> kUlawTable = make_ulaw();

inline std::int16_t float_to_16(double v) {
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<std::int16_t>(v * 32767.0);
}

// Sizes a large output buffer. Its pages are asked for as huge pages where
// the system offers them on request: the first touch of a hundred megabytes
// in 4 KiB pages costs more than decoding into them.
void size_output(Bytes& out, std::size_t size) {
  // Reserving first fixes the final allocation, so the advice below applies to the pages that will
  // hold the data.
  out.reserve(size);
#ifdef __linux__
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  // 2 MiB pages, advised only for buffers of at least 8 MiB.
  if (size >= 4 * kHuge) {
    const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
    // begin is rounded up and the end rounded down to 2 MiB boundaries, so only whole huge pages
    // inside the buffer are advised.
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + size) & ~(kHuge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  // The zero fill of resize is the first touch, coming after the advice.
  out.resize(size);
}

// Appends one signed 16-bit sample little-endian.
inline void put16(std::uint8_t*& o, std::int16_t v) {
  store_u16le(o, static_cast<std::uint16_t>(v));
  o += 2;
}

// Converts `count` samples with `get(i)`, keeping the samples whose index
// modulo `channels` is below `keep`.
template <typename Get>
Pcm convert(std::uint64_t count, std::uint32_t channels, std::uint16_t keep, std::uint32_t rate, Get get) {
  Pcm pcm;
  pcm.rate = rate;
  pcm.channels = keep;
  pcm.bits = 16;
  std::uint64_t kept = count;
  // Only samples whose channel index is below keep are counted. For example, 7 samples of 3
  // channels with keep 2 give 7 / 3 * 2 + min(1, 2) = 5, which are indices 0, 1, 3, 4 and 6.
  if (channels > keep) kept = count / channels * keep + std::min<std::uint64_t>(count % channels, keep);
  size_output(pcm.data, kept * 2);
  std::uint8_t* o = pcm.data.data();
  // keep is min(channels, 2), so channels <= keep means every sample is kept.
  if (channels <= keep) {
    for (std::uint64_t i = 0; i < count; ++i) put16(o, get(i));
  } else {
    for (std::uint64_t i = 0; i < count; ++i)
      if (i % channels < keep) put16(o, get(i));
  }
  return pcm;
}

// Takes the samples of a block coding as they come, block by block, keeps
// the first two channels and stops at the fact count: the output is written
// once, with no buffer of the whole decoded sequence in between.
class BlockSink {
 public:
  // The constructor only computes the size; nothing is allocated until start(), so the caller can
  // check the budget in between.
  BlockSink(std::uint64_t decoded, std::uint32_t channels, std::uint16_t keep, std::optional<std::uint64_t> limit,
            std::uint32_t rate)
      : channels_(channels), keep_(keep) {
    std::uint64_t kept = decoded;
    if (channels > keep) kept = decoded / channels * keep + std::min<std::uint64_t>(decoded % channels, keep);
    // The fact-based limit can only shorten the output, never lengthen it.
    size_ = limit ? std::min(kept, *limit) : kept;
    pcm_.rate = rate;
    pcm_.channels = keep;
    pcm_.bits = 16;
  }
  std::uint64_t size() const { return size_; }
  void start() {
    size_output(pcm_.data, size_ * 2);
    out_ = pcm_.data.data();
  }
  // Lets the decoding loops stop early once the fact count is reached.
  bool full() const { return written_ == size_; }
  void put(const std::vector<std::int16_t>& s) {
    if (channels_ <= keep_) {
      // When every channel is kept, at most what is still missing is copied; on a little-endian
      // host the int16 values already are the output bytes.
      const std::uint64_t n = std::min<std::uint64_t>(s.size(), size_ - written_);
      if constexpr (std::endian::native == std::endian::little) {
        if (n) std::memcpy(out_, s.data(), n * 2);
        out_ += n * 2;
      } else {
        for (std::uint64_t i = 0; i < n; ++i) put16(out_, s[i]);
      }
      written_ += n;
      return;
    }
    // index_ persists across calls, so channel positions continue correctly from one block to the
    // next.
    for (std::int16_t v : s) {
      if (written_ == size_) return;
      if (index_ % channels_ < keep_) {
        put16(out_, v);
        ++written_;
      }
      ++index_;
    }
  }
  Pcm take() { return std::move(pcm_); }

 private:
  std::uint32_t channels_;
  std::uint16_t keep_;
  std::uint64_t size_ = 0, written_ = 0, index_ = 0;
  Pcm pcm_;
  std::uint8_t* out_ = nullptr;
};

// Gives, for example, "unsupported WAV coding (12-bit PCM)".
Result<Pcm> unsupported_bits(std::uint16_t bits, std::uint16_t tag) {
  return err(fmt::format("unsupported WAV coding ({}-bit {})", bits, codec_name(tag)));
}

// The fields of a format block that the converters use.
struct Format {
  std::uint16_t tag = 0, channels = 0, align = 0, bits = 0;
  std::uint32_t rate = 0;
  std::uint16_t keep = 0;  // channels kept: the first two
};

Result<Format> read_format(ByteSpan fmt) {
  // The layout is tag, channels, rate, byte rate, block align and bits, 16 bytes in all.
  if (fmt.size() < 16) return err("no fmt chunk");
  auto tag = effective_tag(fmt);
  if (!tag) return tag.take_error();
  Format f;
  f.tag = *tag;
  Reader r(fmt);
  r.skip(2);
  f.channels = r.u16le();
  f.rate = r.u32le();
  r.skip(4);  // byte rate, never needed
  f.align = r.u16le();
  f.bits = r.u16le();
  if (f.channels == 0 || f.rate == 0) return err("WAV with no channels or no sample rate");
  // Channels beyond the second are dropped by every converter.
  f.keep = std::min<std::uint16_t>(f.channels, 2);
  return f;
}

// Why `bytes` of samples cannot be made: more than any sound may hold, or
// more than the memory budget; nothing when they can.
std::optional<std::string> refusal(std::uint64_t bytes, const memory::Budget& budget) {
  // The sound-size cap is checked before the budget, so an oversized sound reports kSoundTooLarge
  // even when memory would also be short.
  if (bytes > kMaxSoundBytes) return kSoundTooLarge;
  if (!budget.fits(bytes)) return kSoundNoMemory;
  return std::nullopt;
}
// The same for 16-bit samples.
std::optional<std::string> too_large(std::uint64_t samples, const memory::Budget& budget) {
  return refusal(room::sat_mul(samples, 2), budget);
}

// Integer PCM: 8 and 16 bits of up to two channels as they are, everything
// else brought to 16 bits (wider samples keep their two high bytes).
Result<Pcm> linear_pcm(const Format& f, ByteSpan data, const memory::Budget& budget) {
  const std::uint8_t* d = data.data();
  const std::uint64_t n = data.size();
  // Copied verbatim: 8-bit stays unsigned 8-bit and bits stays at 8 or 16.
  if ((f.bits == 8 || f.bits == 16) && f.channels <= 2) {
    if (auto e = refusal(n, budget)) return err(*e);
    return Pcm{Bytes(data.begin(), data.end()), f.rate, f.channels, f.bits};
  }
  if (f.bits == 8) {
    if (auto e = too_large(n, budget)) return err(*e);
    return convert(n, f.channels, f.keep, f.rate,
                   [d](std::uint64_t i) { return static_cast<std::int16_t>((d[i] - 128) * 256); });
  }
  // Also reached by 16-bit sound of more than two channels, to drop the extra channels.
  if (f.bits == 16 || f.bits == 24 || f.bits == 32) {
    const std::uint64_t w = f.bits / 8;
    if (auto e = too_large(n / w, budget)) return err(*e);
    return convert(n / w, f.channels, f.keep, f.rate,
                   [d, w](std::uint64_t i) { return static_cast<std::int16_t>(load_u16le(d + i * w + w - 2)); });
  }
  return unsupported_bits(f.bits, f.tag);
}

Result<Pcm> float_pcm(const Format& f, ByteSpan data, const memory::Budget& budget) {
  const std::uint8_t* d = data.data();
  const std::uint64_t n = data.size();
  if (f.bits == 32) {
    if (auto e = too_large(n / 4, budget)) return err(*e);
    return convert(n / 4, f.channels, f.keep, f.rate, [d](std::uint64_t i) {
      return float_to_16(static_cast<double>(std::bit_cast<float>(load_u32le(d + 4 * i))));
    });
  }
  if (f.bits == 64) {
    if (auto e = too_large(n / 8, budget)) return err(*e);
    return convert(n / 8, f.channels, f.keep, f.rate, [d](std::uint64_t i) {
      // The low half comes first, as in a little-endian 64-bit value.
      const std::uint64_t v = load_u32le(d + 8 * i) | std::uint64_t{load_u32le(d + 8 * i + 4)} << 32;
      return float_to_16(std::bit_cast<double>(v));
    });
  }
  return unsupported_bits(f.bits, f.tag);
}

// A-law and mu-law through their tables.
Result<Pcm> companded(const Format& f, ByteSpan data, const memory::Budget& budget) {
  // One byte per sample, looked up in the A-law or mu-law table.
  if (f.bits != 8) return unsupported_bits(f.bits, f.tag);
  if (auto e = too_large(data.size(), budget)) return err(*e);
  const std::uint8_t* d = data.data();
  const auto& table = f.tag == kAlaw ? kAlawTable : kUlawTable;
  return convert(data.size(), f.channels, f.keep, f.rate, [d, &table](std::uint64_t i) { return table[d[i]]; });
}

// GSM 6.10 and the two ADPCM codings, decoded block by block into the sink;
// the fact chunk's count, when there is one, ends the sound.
Result<Pcm> block_coded(const Format& f, ByteSpan fmt, ByteSpan data, std::optional<std::uint32_t> fact,
                        const memory::Budget& budget) {
  const std::uint64_t n = data.size();
  std::uint64_t total = 0;
  if (f.tag == kGsm) {
    if (f.channels != 1) return err(fmt::format("unsupported WAV coding ({})", codec_name(f.tag)));
    // Only whole GSM blocks are counted; a trailing partial block is ignored.
    total = n / gsm::kBlockBytes * gsm::kBlockSamples;
  } else {
    if (f.bits != 4) return unsupported_bits(f.bits, f.tag);
    const bool ms = f.tag == kMsAdpcm;
    // A block must hold at least the per-channel header, 7 bytes for MS ADPCM and 4 for IMA; with
    // channels already at least 1, this also keeps align nonzero for the division below.
    if (f.align < (ms ? 7u : 4u) * f.channels) return err(ms ? "MS ADPCM block too small" : "IMA ADPCM block too small");
    auto per_block = ms ? ms_adpcm_block_samples : ima_adpcm_block_samples;
    // Whole blocks, plus the samples a short last block can yield.
    total = n / f.align * per_block(f.align, f.channels) + per_block(n % f.align, f.channels);
  }
  std::optional<std::uint64_t> limit;
  // The fact count is sample frames per channel, so multiplying by keep gives the samples kept.
  if (fact) limit = std::uint64_t{*fact} * f.keep;
  BlockSink sink(total, f.channels, f.keep, limit, f.rate);
  // Checked before start() allocates the output.
  if (auto e = too_large(sink.size(), budget)) return err(*e);
  sink.start();
  std::vector<std::int16_t> buffer;
  if (f.tag == kGsm) {
    gsm::Decoder decoder;
    buffer.resize(gsm::kBlockSamples);
    for (std::uint64_t at = 0; at + gsm::kBlockBytes <= n && !sink.full(); at += gsm::kBlockBytes) {
      decoder.block(data.data() + at, buffer.data());
      sink.put(buffer);
    }
    return sink.take();
  }
  // MS ADPCM coefficients come from the fmt block; IMA needs none.
  const AdpcmCoefs coefs = f.tag == kMsAdpcm ? ms_adpcm_coefs(fmt) : AdpcmCoefs{};
  for (std::uint64_t at = 0; at < n && !sink.full(); at += f.align) {
    // The last block may be shorter than align and is decoded as far as it goes.
    ByteSpan block = data.subspan(at, std::min<std::uint64_t>(f.align, n - at));
    buffer.clear();
    if (f.tag == kMsAdpcm)
      ms_adpcm_block_into(block, f.channels, coefs, buffer);
    else
      ima_adpcm_block_into(block, f.channels, buffer);
    sink.put(buffer);
  }
  return sink.take();
}

Result<Pcm> to_pcm_checked(ByteSpan fmt, ByteSpan data, std::optional<std::uint32_t> fact,
                           const memory::Budget& budget) {
  auto f = read_format(fmt);
  if (!f) return f.take_error();
  switch (f->tag) {
    case kPcm: return linear_pcm(*f, data, budget);
    case kFloat: return float_pcm(*f, data, budget);
    case kAlaw:
    case kMulaw: return companded(*f, data, budget);
    case kMsAdpcm:
    case kImaAdpcm:
    case kGsm: return block_coded(*f, fmt, data, fact, budget);
    case kMpeg:
    // Both MPEG tags go to the same decoder, which reads the data chunk alone.
    case kMp3: return mp3(data, budget);
    default: return err(fmt::format("unsupported WAV coding ({})", codec_name(f->tag)));
  }
}

}  // namespace

// A readable name for messages; unknown tags are shown in hex, as in "WAV format 0x1234".
std::string codec_name(std::uint16_t tag) {
  switch (tag) {
    case 0x0001: return "PCM";
    case 0x0002: return "Microsoft ADPCM";
    case 0x0003: return "float PCM";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0010: return "OKI ADPCM";
    case 0x0011: return "IMA ADPCM";
    case 0x0014: case 0x0040: case 0x0064: return "G.721/G.726 ADPCM";
    case 0x0022: return "DSP Group TrueSpeech";
    case 0x0031: return "GSM 6.10";
    case 0x0032: return "MSN Audio";
    case 0x0042: return "G.723.1";
    case 0x0050: return "MPEG layer 1/2";
    case 0x0055: return "MP3";
    case 0x0092: return "Dolby AC-3";
    case 0x0130: return "Sipro ACELP.net";
    case 0x0160: case 0x0161: case 0x0162: case 0x0163: return "Windows Media Audio";
    case 0x0401: return "Intel Music Coder";
    case 0x1600: case 0x1601: case 0xA106: return "AAC";
    case 0x674F: case 0x6750: case 0x6751: return "Ogg Vorbis inside a WAV";
    case 0xF1AC: return "FLAC";
    default: return fmt::format("WAV format 0x{:04x}", tag);
  }
}

Result<Parts> parts(ByteSpan file) {
  const std::uint64_t n = file.size();
  if (n < 12 || !(id_is(file, 0, "RIFF") || id_is(file, 0, "RIFX") || id_is(file, 0, "RF64")) ||
      !id_is(file, 8, "WAVE"))
    return err("not a RIFF WAVE");
  Parts out;
  // RIFX stores every chunk size and fmt field big-endian.
  out.big_endian = id_is(file, 0, "RIFX");
  // 20 bytes are the 12-byte header plus one chunk header.
  if (n < 20) return err("no fmt chunk");
  bool have_fmt = false, have_data = false;
  Reader r(file);
  std::uint64_t at = 12;
  // The walk ends when the next chunk would start past the end (the seek
  // fails) or its header does not fit.
  while (r.seek(at) && r.remaining() >= 8) {
    const ByteSpan id = r.take(4);
    const std::uint64_t size = out.big_endian ? r.u32be() : r.u32le();
    const std::uint64_t body = r.pos();
    const std::uint64_t room = r.remaining();
    // The chunk is clipped to what the file still holds.
    const ByteSpan chunk = r.rest().first(static_cast<std::size_t>(std::min(size, room)));
    std::uint64_t usable = size;
    if (id_is(id, 0, "fmt ")) {
      // The first fmt chunk of at least 16 bytes wins; later ones are ignored.
      if (!have_fmt && chunk.size() >= 16) {
        out.fmt.assign(chunk.begin(), chunk.end());
        if (out.big_endian) {
          std::uint8_t* f = out.fmt.data();
          // Swaps the 16-bit fields (tag, channels, align, bits) and the 32-bit fields (rate, byte
          // rate), so fmt reads as little-endian afterwards.
          for (int off : {0, 2, 12, 14}) std::reverse(f + off, f + off + 2);
          for (int off : {4, 8}) std::reverse(f + off, f + off + 4);
          // The sub-format tag of an extensible block is a 16-bit number too,
          // and big-endian writers store it so; read as little-endian it
          // would turn PCM (1) into 0x0100.
          if (out.fmt.size() >= 26 && load_u16le(f) == kExtensible) std::reverse(f + 24, f + 26);
        }
        have_fmt = true;
      }
    } else if (id_is(id, 0, "fact")) {
      // The reader still stands at the chunk body; a later fact chunk replaces an earlier one.
      if (chunk.size() >= 4) out.fact = out.big_endian ? r.u32be() : r.u32le();
    } else if (id_is(id, 0, "data")) {
      // A size never filled in (0 or all ones) means "to the end of the file",
      // unless what follows looks like the next chunk's id.
      if ((size == 0 || size == 0xFFFFFFFF) && room != 0 && (room < 4 || !looks_like_id(file, body)))
        usable = room;
      // Only the first data chunk is kept.
      if (!have_data) {
        out.data = r.rest().first(static_cast<std::size_t>(std::min(usable, room)));
        have_data = true;
      }
    }
    // The walk stops here, so chunks after fmt and data, a late fact chunk among them, are not
    // read.
    if (have_fmt && have_data) break;
    std::uint64_t next = body + usable;
    // Writers that forget the pad byte after an odd-sized chunk are common:
    // step over the pad only when that lands on something id-like, or when the
    // unpadded place does not.
    if (usable & 1) {
      // For example, usable 5 at body 20 gives next 25; the walk moves to 26 if an id-like run
      // starts there, stays at 25 if only 25 looks like an id, and moves to 26 if neither does.
      if (looks_like_id(file, next + 1) || !looks_like_id(file, next)) ++next;
    }
    at = next;
  }
  if (!have_fmt) return err("no fmt chunk");
  if (!have_data) return err("no data chunk");
  return out;
}

Result<Aiff> aiff(ByteSpan file) {
  const std::uint64_t n = file.size();
  // 20 bytes are the FORM header plus one chunk header.
  if (n < 20) return err("AIFF with no COMM chunk");
  const bool aifc = id_is(file, 8, "AIFC");
  bool have_comm = false, have_ssnd = false;
  std::uint16_t channels = 0, sample_size = 0;
  std::uint32_t rate = 0;
  std::array<std::uint8_t, 4> compression = {'N', 'O', 'N', 'E'};
  ByteSpan ssnd;
  Reader r(file);
  std::uint64_t at = 12;
  while (r.seek(at) && r.remaining() >= 8) {
    const ByteSpan id = r.take(4);
    const std::uint64_t size = r.u32be();
    const std::uint64_t body = r.pos();
    const std::uint64_t room = r.remaining();
    // COMM needs 18 bytes: channels (2), sample frames (4), sample size (2) and rate (10).
    if (id_is(id, 0, "COMM") && size >= 18 && room >= 18) {
      have_comm = true;
      channels = r.u16be();
      r.skip(4);  // sample frames
      sample_size = r.u16be();
      // The rate is an 80-bit extended float: sign and exponent, 64-bit mantissa.
      const int exponent = r.u16be() & 0x7FFF;
      const std::uint64_t mantissa = r.u64be();
      // The value is mantissa × 2^(exponent − 16383 − 63). For example, 44100 Hz is stored as
      // exponent 0x400E with mantissa 0xAC44 << 48, which gives 0xAC44 × 2^(16398 − 16446) =
      // 0xAC44 × 2^−48 = 44100 after the shift is undone.
      const double v = std::round(std::ldexp(static_cast<double>(mantissa), exponent - 16446));
      // NaN or a non-positive rate becomes 0, which read_format later refuses; rates too large for
      // 32 bits saturate.
      rate = std::isnan(v) || v <= 0 ? 0 : v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
      // Each COMM chunk starts again from NONE, so a plain AIFF never keeps a compression type
      // from an earlier chunk.
      compression = {'N', 'O', 'N', 'E'};
      // The AIFC compression type is the four bytes after the 18 COMM bytes.
      if (aifc && size >= 22 && room >= 22) r.copy(compression.data(), 4);
    } else if (id_is(id, 0, "SSND") && size >= 8 && room >= 8) {
      have_ssnd = true;
      // The sound starts after the offset and block-size fields plus the offset, clamped to the
      // file.
      const std::uint64_t start = std::min(body + 8 + r.u32be(), n);
      const std::uint64_t end = body + std::min(size, room);
      ssnd = start < end ? file.subspan(start, end - start) : ByteSpan{};
    }
    // AIFF chunks are padded to even sizes; a size past the end makes the next seek fail and ends
    // the walk.
    at = body + size + (size & 1);
  }
  if (!have_comm) return err("AIFF with no COMM chunk");
  if (!have_ssnd) return err("AIFF with no SSND chunk");

  auto is = [&compression](const char* id) { return std::memcmp(compression.data(), id, 4) == 0; };
  std::uint16_t tag = 0, bits = 0;
  std::size_t swap = 0;
  bool flip_sign = false;
  if (is("NONE") || is("twos")) {
    if (sample_size == 8 || sample_size == 16 || sample_size == 24 || sample_size == 32) {
      tag = kPcm;
      bits = sample_size;
      // 8-bit AIFF samples are signed while 8-bit WAV samples are unsigned, hence the flip; swap
      // turns big-endian samples little-endian and is a no-op at 8 bits.
      flip_sign = sample_size == 8;
      swap = sample_size / 8;
    }
  } else if (is("sowt")) {
    // sowt is already little-endian, so nothing is swapped; 8 bits is not accepted here.
    if (sample_size == 16 || sample_size == 24 || sample_size == 32) {
      tag = kPcm;
      bits = sample_size;
    }
  } else if (is("fl32") || is("FL32")) {
    tag = kFloat, bits = 32, swap = 4;
  } else if (is("fl64") || is("FL64")) {
    tag = kFloat, bits = 64, swap = 8;
  } else if (is("alaw") || is("ALAW")) {
    tag = kAlaw, bits = 8;
  } else if (is("ulaw") || is("ULAW")) {
    tag = kMulaw, bits = 8;
  }
  // An unknown compression and an unsupported sample size both leave tag at 0; the message echoes
  // the four bytes.
  if (tag == 0)
    return err(fmt::format("AIFF-C coding '{}'", text::echo(std::string_view(
                                                     reinterpret_cast<const char*>(compression.data()), 4))));

  Aiff out;
  out.data.assign(ssnd.begin(), ssnd.end());
  if (flip_sign)
    for (auto& byte : out.data) byte ^= 0x80;
  reverse_samples(out.data.data(), out.data.size(), swap);
  // For example, 2 channels of 16 bits give an align of 4; bits below 8 count as 8.
  const std::uint16_t align = static_cast<std::uint16_t>(channels * std::max<std::uint32_t>(bits, 8)) / 8;
  const std::uint32_t byte_rate = rate * align;
  // A 16-byte little-endian fmt block like a WAVE one, handed to to_pcm with no fact.
  out.fmt.resize(16);
  std::uint8_t* f = out.fmt.data();
  auto put = [](std::uint8_t* p, std::uint32_t v, int len) {
    for (int i = 0; i < len; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(f, tag, 2);
  put(f + 2, channels, 2);
  put(f + 4, rate, 4);
  put(f + 8, byte_rate, 4);
  put(f + 12, align, 2);
  put(f + 14, bits, 2);
  return out;
}

Result<Pcm> to_pcm(ByteSpan fmt, ByteSpan data, std::optional<std::uint32_t> fact, memory::Budget budget) {
  try {
    return to_pcm_checked(fmt, data, fact, budget);
  } catch (const std::bad_alloc&) {
    // Allocation failure anywhere in the conversion is reported as lack of memory rather than
    // thrown.
    return err(kSoundNoMemory);
  }
}

Result<Pcm> decode(ByteSpan file, memory::Budget budget) {
  try {
    // FORM files with an AIFF or AIFC type take the AIFF path; everything else must be RIFF WAVE.
    if (file.size() >= 12 && id_is(file, 0, "FORM") && (id_is(file, 8, "AIFF") || id_is(file, 8, "AIFC"))) {
      auto a = aiff(file);
      if (!a) return a.take_error();
      return to_pcm(a->fmt, a->data, std::nullopt, budget);
    }
    auto p = parts(file);
    if (!p) return p.take_error();
    if (!p->big_endian) return to_pcm(p->fmt, p->data, p->fact, budget);
    // Big-endian files: PCM and float only, brought to little-endian here.
    auto tag = effective_tag(p->fmt);
    if (!tag) return tag.take_error();
    if (*tag != kPcm && *tag != kFloat)
      return err(fmt::format("{} in a big-endian (RIFX) WAV", codec_name(*tag)));
    // p->data views the input, so the samples are copied before being swapped in place.
    Bytes data(p->data.begin(), p->data.end());
    // parts already turned the fmt fields little-endian, so bits is read little-endian.
    const std::uint16_t bits = load_u16le(p->fmt.data() + 14);
    // Each sample is reversed whole: 3 bytes at 24 bits, 4 for 32-bit float; 8-bit samples need
    // nothing.
    if (bits >= 16) reverse_samples(data.data(), data.size(), bits / 8);
    return to_pcm(p->fmt, data, p->fact, budget);
  } catch (const std::bad_alloc&) {
    return err(kSoundNoMemory);
  }
}

}  // namespace bk_core::wav
