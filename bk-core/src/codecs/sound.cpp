#include "codecs/sound.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include "codecs/vorbis_pcm.h"
#include "codecs/wav.h"
#include "files/memory.h"
#include "room.h"

namespace bk_core {

namespace {

using limits::kMaxSoundBytes;

// libvorbisfile reports numbers only; these are its documented meanings.
std::string vorbis_error(int code) {
  switch (code) {
    case OV_FALSE: return "no data available";
    case OV_EOF: return "end of stream";
    case OV_HOLE: return "interruption in the data (a damaged or missing page)";
    case OV_EREAD: return "read error";
    case OV_EFAULT: return "internal decoder fault";
    case OV_EIMPL: return "feature not implemented";
    case OV_EINVAL: return "invalid argument";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EBADHEADER: return "invalid Vorbis header";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_ENOTAUDIO: return "not audio data";
    case OV_EBADPACKET: return "invalid packet";
    case OV_EBADLINK: return "invalid stream link";
    case OV_ENOSEEK: return "stream is not seekable";
    default: return "decoder error " + std::to_string(code);
  }
}

// A read position over the bytes in memory, for libvorbisfile's callbacks.
struct MemoryStream {
  ByteSpan data;
  std::uint64_t pos = 0;
};

std::size_t mem_read(void* out, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const std::uint64_t left = s->data.size() - s->pos;
  const std::uint64_t items = std::min<std::uint64_t>(count, left / size);
  if (items) std::memcpy(out, s->data.data() + s->pos, items * size);
  s->pos += items * size;
  return static_cast<std::size_t>(items);
}

struct VorbisFile {
  OggVorbis_File vf{};
  bool open = false;
  ~VorbisFile() {
    if (open) ov_clear(&vf);
  }
};

void append_le16(Bytes& out, const std::uint8_t* native, std::size_t bytes) {
  const std::size_t start = out.size();
  out.insert(out.end(), native, native + bytes);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = start; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  }
}

// Reserves room for `bytes` of samples and faults it in at once: a hundred
// megabytes of sound faulted in a small page at a time costs as much as
// decoding it, and huge pages cleared one by one between the packets would
// push the decoder's tables out of the cache each time.
void reserve_populated(Bytes& out, std::size_t bytes) {
  out.reserve(bytes);
  room::prefault(out, out.size(), out.capacity());
}

// Reserves the output for the samples the last page's granule position
// counts: minutes of sound are a hundred megabytes, whose regrowth would cost
// as much as the decoding. The position is only a claim of the file, so the
// reservation is bounded by what such a file can hold, and the output still
// grows past it if need be.
void reserve_samples(Bytes& out, ByteSpan file, int channels, const memory::Budget& budget) {
  const std::size_t n = file.size();
  if (n < 27) return;
  const std::size_t stop = n > 65536 + 27 ? n - 65536 - 27 : 0;
  for (std::size_t i = n - 27 + 1; i-- > stop;) {
    const std::uint8_t* h = file.data() + i;
    if (h[0] != 'O' || std::memcmp(h, "OggS", 4) != 0) continue;
    std::uint64_t granule = 0;
    for (int k = 7; k >= 0; --k) granule = (granule << 8) | h[6 + k];
    const std::uint64_t bytes = granule * static_cast<std::uint64_t>(channels) * 2 + 65536;
    // Vorbis at its lowest rates packs 16-bit stereo about fifty to one;
    // a claim past 128 to one is not believed.
    if (granule == 0 || granule >= (std::uint64_t{1} << 40) || bytes > kMaxSoundBytes || bytes / 128 > n) return;
    // Faulted in at once, so within the memory budget only.
    if (!budget.fits(bytes)) return;
    try {
      reserve_populated(out, static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
      return;
    }
    return;
  }
}

Result<assets::Pcm> decode_ogg_checked(ByteSpan file, const memory::Budget& budget) {
  MemoryStream stream{file, 0};
  VorbisFile f;
  // Read as a stream, front to back: the seekable open scans the whole file
  // for chained links and leaks inside the library on some damaged files.
  const ov_callbacks callbacks{mem_read, nullptr, nullptr, nullptr};
  const int opened = ov_open_callbacks(&stream, &f.vf, nullptr, 0, callbacks);
  if (opened < 0) return err("OGG: " + vorbis_error(opened));
  f.open = true;
  const vorbis_info* info = ov_info(&f.vf, 0);
  if (!info) return err("OGG: " + vorbis_error(OV_EBADHEADER));
  const int channels = info->channels;
  const long rate = info->rate;
  if (channels != 1 && channels != 2)
    return err("OGG: " + std::to_string(channels) + " channels (only mono and stereo are played)");
  assets::Pcm pcm;
  pcm.rate = static_cast<std::uint32_t>(rate);
  pcm.channels = static_cast<std::uint16_t>(channels);
  pcm.bits = 16;
  reserve_samples(pcm.data, file, channels, budget);
  // The floats are taken as they are and converted here a block at a time,
  // straight into the output: ov_read's own conversion goes sample by sample
  // and took a twentieth of the whole decoding time.
  constexpr std::size_t kChunk = 65536;
  const int max_frames = static_cast<int>(kChunk) / (2 * channels);
  for (;;) {
    int link = 0;
    float** samples = nullptr;
    const long frames = ov_read_float(&f.vf, &samples, max_frames, &link);
    if (frames == 0) break;
    // A hole (a lost or damaged page, or the seam between chained links) is
    // a notice, not a failure: decoding goes on with the next good page.
    if (frames == OV_HOLE) continue;
    if (frames < 0) return err("OGG: " + vorbis_error(static_cast<int>(frames)));
    // A chained stream whose links differ would need resampling or remixing
    // to share one buffer; refuse it instead of mixing formats. (Read as a
    // stream, the current link's header is the one ov_info gives.) This also
    // holds the conversion to the channels it was set up for.
    const vorbis_info* li = ov_info(&f.vf, link);
    if (!li || li->channels != channels || li->rate != rate) return err("OGG: stream changes channels or rate");
    const std::size_t got = static_cast<std::size_t>(frames) * 2 * static_cast<std::size_t>(channels);
    const std::size_t used = pcm.data.size();
    if (used + static_cast<std::uint64_t>(got) > kMaxSoundBytes) return err(assets::kSoundTooLarge);
    // Doubling steps when the reservation falls short, faulted in at once:
    // the new block and the old one, held together while the samples move,
    // within the memory budget.
    if (pcm.data.capacity() - used < got) {
      const std::size_t more = std::max(2 * pcm.data.capacity(), used + kChunk);
      if (!budget.fits(room::sat_add(pcm.data.capacity(), more))) return err(assets::kSoundNoMemory);
      reserve_populated(pcm.data, more);
    }
    pcm.data.resize(used + got);
    vorbis_pcm::to_le16(samples, channels, static_cast<std::size_t>(frames), pcm.data.data() + used);
  }
  return pcm;
}

struct Mpg123Handle {
  mpg123_handle* h = nullptr;
  ~Mpg123Handle() {
    if (h) mpg123_delete(h);
  }
};

Result<assets::Pcm> mp3_checked(ByteSpan data, const memory::Budget& budget) {
  static const int init = mpg123_init();
  if (init != MPG123_OK) return err("MPEG audio: decoder cannot start");
  const char* no_frames = "MPEG audio: no audio frames found";
  Mpg123Handle m;
  int e = MPG123_OK;
  m.h = mpg123_new(nullptr, &e);
  if (!m.h) return err("MPEG audio: decoder cannot start");
  // The library must never write to either stream.
  mpg123_param(m.h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Signed 16-bit at the stream's own rate and channel count, nothing else.
  mpg123_format_none(m.h);
  const long* rates = nullptr;
  std::size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (std::size_t i = 0; i < rate_count; ++i)
    mpg123_format(m.h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(m.h) != MPG123_OK) return err("MPEG audio: decoder cannot start");
  if (!data.empty() && mpg123_feed(m.h, data.data(), data.size()) != MPG123_OK)
    return err("MPEG audio: decoder cannot start");

  assets::Pcm pcm;
  long rate = 0;
  int channels = 0;
  std::uint8_t buffer[32768];
  for (;;) {
    std::size_t done = 0;
    const int r = mpg123_read(m.h, buffer, sizeof buffer, &done);
    if (r == MPG123_NEW_FORMAT) {
      long new_rate = 0;
      int new_channels = 0, encoding = 0;
      mpg123_getformat(m.h, &new_rate, &new_channels, &encoding);
      if (channels != 0 && (new_rate != rate || new_channels != channels))
        return err("MPEG audio: stream changes channels or rate");
      rate = new_rate;
      channels = new_channels;
    }
    if (done) {
      if (pcm.data.size() + done > kMaxSoundBytes) return err(assets::kSoundTooLarge);
      // A block twice as large, and the old one while the samples move to it.
      if (pcm.data.capacity() - pcm.data.size() < done) {
        const std::size_t more = std::max(2 * pcm.data.capacity(), pcm.data.size() + done);
        if (!budget.fits(room::sat_add(pcm.data.capacity(), more))) return err(assets::kSoundNoMemory);
        pcm.data.reserve(more);
      }
      append_le16(pcm.data, buffer, done);
    }
    if (r == MPG123_OK || r == MPG123_NEW_FORMAT) continue;
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    // A hard decoder error: nothing usable came before it, or the stream is
    // damaged part-way.
    if (pcm.data.empty()) return err(no_frames);
    return err(std::string("MPEG audio: ") + mpg123_strerror(m.h));
  }
  if (channels <= 0 || rate <= 0 || pcm.data.empty()) return err(no_frames);
  pcm.rate = static_cast<std::uint32_t>(rate);
  pcm.channels = static_cast<std::uint16_t>(channels);
  pcm.bits = 16;
  return pcm;
}

}  // namespace

namespace assets {

Result<Pcm> decode_ogg(ByteSpan file, memory::Budget budget) {
  try {
    return decode_ogg_checked(file, budget);
  } catch (const std::bad_alloc&) {
    return err(kSoundNoMemory);
  }
}

Result<Pcm> decode_sound(ByteSpan file, memory::Budget budget) {
  if (file.size() >= 4) {
    const std::uint8_t* b = file.data();
    if (std::memcmp(b, "OggS", 4) == 0) return decode_ogg(file, budget);
    if (std::memcmp(b, "ID3", 3) == 0 || (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0)) return wav::mp3(file, budget);
  }
  return wav::decode(file, budget);
}

}  // namespace assets

namespace wav {

Result<Pcm> mp3(ByteSpan data, memory::Budget budget) {
  try {
    return mp3_checked(data, budget);
  } catch (const std::bad_alloc&) {
    return err(assets::kSoundNoMemory);
  }
}

}  // namespace wav

}  // namespace bk_core
