// The decoded sound every sound decoder returns, and the one entry that turns
// the bytes of any supported sound file into samples.
#pragma once

#include <cstdint>

#include "files/memory.h"
#include "input_limits.h"
#include "reader.h"
#include "result.h"

namespace bk_core::assets {

// Interleaved little-endian samples (frame after frame, channel 0 first).
// `bits` is 16 for signed 16-bit samples, or 8 when unsigned 8-bit PCM of one
// or two channels passed through unchanged. `data` need not hold a whole
// number of frames: PCM that passes through keeps the data chunk's bytes.
struct Pcm {
  Bytes data;
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::uint16_t bits = 16;
};

// What a sound beyond limits::kMaxSoundBytes gives.
inline constexpr const char* kSoundTooLarge = "sound decodes to more than 1 GiB of samples";
// When the machine cannot hold even that much.
inline constexpr const char* kSoundNoMemory = "not enough memory to decode the sound";

// Looks at the first bytes: Ogg streams go to decode_ogg, MPEG audio (an ID3
// tag or a frame sync) to wav::mp3, everything else to wav::decode.
// A WAV or AIFF file is held to the budget before any sample is decoded
// (kSoundNoMemory); an Ogg or MPEG stream, whose length shows only as it is
// decoded, to the budget at each step its output grows by.
Result<Pcm> decode_sound(ByteSpan file, memory::Budget budget = {});

// An Ogg Vorbis stream, decoded in memory to 16-bit samples. Mono and stereo
// only; a chained stream must keep its channel count and rate. Held to the
// budget at each step its output grows by.
Result<Pcm> decode_ogg(ByteSpan file, memory::Budget budget = {});

}  // namespace bk_core::assets
