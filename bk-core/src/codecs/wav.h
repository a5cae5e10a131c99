// WAV (RIFF, RIFX, RF64) and AIFF / AIFF-C sound files: the container walks
// and the conversion of every supported coding to the decoded sound.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "codecs/adpcm.h"
#include "files/memory.h"
#include "reader.h"
#include "result.h"
#include "codecs/sound.h"

namespace bk_core::wav {

using assets::Pcm;
using limits::kMaxSoundBytes;
using assets::kSoundNoMemory;
using assets::kSoundTooLarge;

// What the RIFF walk found. `fmt` is the format chunk's body (at least 16
// bytes, its first 16 always little-endian); `data` borrows the file.
struct Parts {
  Bytes fmt;
  ByteSpan data;
  std::optional<std::uint32_t> fact;
  bool big_endian = false;
};

// An AIFF file in WAV form: a 16-byte format block and the sample bytes
// already in the byte order and sign of the matching WAV coding.
struct Aiff {
  Bytes fmt;
  Bytes data;
};

// A WAV or AIFF file to samples; kSoundNoMemory when they do not fit the
// budget, before any is decoded.
Result<Pcm> decode(ByteSpan file, memory::Budget budget = {});

// The RIFF / RIFX / RF64 chunk walk.
Result<Parts> parts(ByteSpan file);

// The AIFF / AIFF-C reader.
Result<Aiff> aiff(ByteSpan file);

// Converts sample data of the coding the format block names.
Result<Pcm> to_pcm(ByteSpan fmt, ByteSpan data, std::optional<std::uint32_t> fact, memory::Budget budget = {});

// MPEG audio (layers 1 to 3), a loose file or a WAV data chunk, to 16-bit
// samples. Leading tags are skipped by the decoder. Held to the budget at
// each step its output grows by.
Result<Pcm> mp3(ByteSpan data, memory::Budget budget = {});

// The display name of a format tag, for messages.
std::string codec_name(std::uint16_t tag);

}  // namespace bk_core::wav
