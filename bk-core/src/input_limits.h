// Every limit put on what is read, in one list, each with its reason. A file
// beyond a limit is refused with a message (the reserve alone only makes the
// first allocation smaller); nothing in range decodes differently for them.
// Most stand where a declared size could otherwise make a small file ask for
// gigabytes, or a deep structure run the stack out. (Not named limits.h: on
// the include path that would stand in for the C library's header.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bk_core::limits {

// ---------------------------------------------------------------- pictures

// The widest and tallest picture the PNG, PCX, BMP and TGA readers take
// (16,384 x 16,384 RGBA pixels are 1 GiB). The kit's reference pictures and
// the icon command's sizes keep to it too, so that what they write can be
// read again.
inline constexpr std::uint32_t kMaxSide = 16384;

// The widest and tallest FLC frame: the animations are sprites, and a frame
// of 4,096 x 4,096 indices is already 16 MiB.
inline constexpr std::uint32_t kMaxFlcSide = 4096;

// The pixels of all the frames an FLC keeps (256 MiB of indices): a small
// file of empty frame chunks can otherwise ask for terabytes. Real sprites
// stay far below it.
inline constexpr std::uint64_t kMaxKeptPixels = std::uint64_t{1} << 28;

// The largest sheet the sheet command builds in memory (RGBA bytes); the
// encoder needs about as much again, so a longer animation ends in an error
// instead.
inline constexpr std::uint64_t kMaxSheetBytes = std::uint64_t{1} << 30;

// A sheet description beside a pack's sprite sheet: views and frames per
// view, and the frame's sides. No classic sprite comes near them.
inline constexpr std::uint32_t kMaxDescribedViews = 256;
inline constexpr std::uint32_t kMaxDescribedFrames = 256;
inline constexpr std::uint32_t kMaxDescribedSide = 2048;

// ------------------------------------------------------------------ sounds

// No sound decoder produces more sample bytes than this, so a small hostile
// file cannot ask for gigabytes.
inline constexpr std::uint64_t kMaxSoundBytes = std::uint64_t{1} << 30;

// ---------------------------------------------------------------- archives

// The most an output is reserved before any byte is decoded. A stated size
// is only a claim of the archive; larger outputs still grow as they decode.
inline constexpr std::uint64_t kReserveLimit = std::uint64_t{64} << 20;

// How many bytes past the end of its data a range-coded stream (LZMA, PPMd)
// may read as zeros: the four of the first code word, which a stream of a
// byte or two lacks. A complete stream needs no more; more means the data was
// cut short, and decoding zeros from there could go on for gigabytes.
inline constexpr std::uint64_t kPastEnd = 4;

// What a Deflate entry may inflate to beyond its stated size: the stated
// size bounds the memory a hostile entry takes, this much slack forgives a
// size that is a little off. Read from a ZIP archive, where the stated size
// is not checked afterwards, an entry may also come out at twice its size.
inline constexpr std::uint64_t kDeflateSlack = 1024;
inline constexpr std::uint64_t kZipDeflateFactor = 2;

// The most a Deflate stream can inflate to for each of its bytes: a match of
// 258 bytes takes at least two bits. A few bytes that state gigabytes can
// only ever give kilobytes, and no more room is reserved for them.
inline constexpr std::uint64_t kDeflateMaxRatio = 1032;

// ------------------------------------------------------------------- packs

// The TOML reader recurses once per part of a dotted key or table name and
// has no limit of its own: some ten thousand parts overflow the stack. A
// pack manifest with a key of more parts than this is refused before it is
// read.
inline constexpr std::size_t kMaxKeyParts = 64;

// A licence text is some kilobytes: the pack checker judges a larger file by
// its first megabyte and never reads it whole.
inline constexpr std::uint64_t kLicenceHead = std::uint64_t{1} << 20;

// -------------------------------------------------------------- file sizes

// The most a file of each kind may hold when nobody named it (a file of a
// game folder, a pack or a folder layer), whatever the memory budget: what
// the readers of that kind can use, with room to spare. A file of /proc
// states a size of 0 and may never end; it is read no further than this.

// The largest picture the readers take, 16,384 x 16,384 RGBA, is 1 GiB
// uncompressed; a file holding it with its headers, palette, PNG chunk
// framing and stored blocks stays within 16 MiB more. Palette files and
// character records (a PCX portrait behind a record) are pictures here.
inline constexpr std::uint64_t kMaxPictureFile = (std::uint64_t{1} << 30) + (std::uint64_t{16} << 20);

// The frames an FLC keeps hold at most kMaxKeptPixels indices; stored whole
// (COPY chunks), with the extra frame of each view, a palette in every
// frame and the chunk headers, a file stays within four times that.
inline constexpr std::uint64_t kMaxFlcFile = 4 * kMaxKeptPixels;

// No sound decoder gives more than kMaxSoundBytes of samples, and no coding
// takes more than 4 bytes for each byte of 16-bit output (64-bit float
// samples); the containers' other chunks fit in the megabyte on top.
inline constexpr std::uint64_t kMaxSoundFile = 4 * kMaxSoundBytes + (std::uint64_t{1} << 20);

// The game's texts, lists and score tables are kilobytes, and nothing in
// their formats bounds them: 16 MiB is a hundred thousand score entries.
inline constexpr std::uint64_t kMaxTextFile = std::uint64_t{16} << 20;

// A sheet description holds five small numbers and a pack manifest a few
// lines of text; like a licence, either is some hundred bytes.
inline constexpr std::uint64_t kMaxJsonFile = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMaxTomlFile = std::uint64_t{1} << 20;

// A file of a kind this system does not read itself (a layer of the overlay
// serves whatever a game asks for): the largest of the caps above.
inline constexpr std::uint64_t kMaxOtherFile = kMaxSoundFile;

// The cap of a file by its lower-case name: a picture's or an FLC's by the
// picture formats' table, a character record's as a picture (a PCX portrait
// behind a record), a sound's, a sheet description's, a manifest's; for any
// other name, `otherwise`.
std::uint64_t file_cap(std::string_view lower_name, std::uint64_t otherwise);

}  // namespace bk_core::limits
