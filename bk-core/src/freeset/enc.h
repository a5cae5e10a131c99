// File writers of the free set: the FLC animation writer with the view
// extension, 24-bit BMP, 32-bit TGA, 16-bit mono WAV, and the popularity
// quantiser that turns a full-colour picture into a 256-colour PCX.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "assets.h"
#include "freeset/manifest.h"
#include "result.h"

namespace bk_core::freeset::enc {

// The FLC file of an animation: frames are w * h palette indices each, view
// by view when the animation has views (each view's first frame is repeated
// at its end in the file).
Bytes flc(const Anim& anim, std::span<const std::uint8_t, 768> palette, const std::vector<Bytes>& frames);

// Byte-run coding of one frame.
Bytes brun(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height);

// Line-delta coding of a frame against the one before.
Bytes delta_flc(std::span<const std::uint8_t> previous, std::span<const std::uint8_t> current, std::uint32_t width,
                std::uint32_t height);

// 24-bit bottom-up BMP (alpha dropped).
Bytes bmp24(const assets::Rgba& picture);

// 32-bit uncompressed TGA with a top-left origin.
Bytes tga32(const assets::Rgba& picture);

// 16-bit mono PCM WAV; samples are clamped to -1..1 and scaled by 32000.
Bytes wav(std::uint32_t rate, std::span<const float> samples);

// Reduces a picture to at most 256 colours (255 and the key at 255 with a
// key, where pixels of alpha below 128 become index 255).
assets::Indexed quantise(const assets::Rgba& picture, std::optional<Rgb> key);

// The quantised picture as an 8-bit PCX file.
Bytes pcx(const assets::Rgba& picture, std::optional<Rgb> key);

}  // namespace bk_core::freeset::enc
