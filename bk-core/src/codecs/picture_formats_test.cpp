#include "codecs/picture_formats.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <map>
#include <string>

#include "codecs/bmp.h"
#include "codecs/pcx.h"
#include "codecs/tga.h"
#include "codecs/png.h"
#include "freeset/enc.h"
#include "testing/flc.h"
#include "testing/picture.h"
#include "testing/png.h"
#include "writer.h"

namespace {
namespace pictures = bk_core::pictures;
using bk_core::Bytes;
using bk_core::assets::Rgba;

// One picture (5 x 3: an odd width, so that PCX pads its lines) in a file of
// every format, each written by a writer of its own.
struct Files {
  bk_core::assets::Indexed indexed = bk_core::assets::sample::indexed(5, 3);
  Rgba picture = bk_core::assets::to_rgba(indexed, false, 0);
  std::map<std::string, Bytes> by_name;

  Files() {
    by_name["FLC"] = bk_core::flc::sample::Builder(5, 3, 1)
                         .frame({bk_core::flc::sample::sub(4, bk_core::flc::sample::color256(indexed.palette)),
                                 bk_core::flc::sample::sub(15, bk_core::flc::sample::byte_run(indexed.pixels, 5, 3))})
                         .bytes();
    by_name["PCX"] = bk_core::assets::encode_pcx(indexed);
    by_name["TGA"] = bk_core::freeset::enc::tga32(picture);
    by_name["BMP"] = bk_core::freeset::enc::bmp24(picture);
    by_name["PNG"] = *bk_core::png::encode_png(picture);
    std::uint8_t* out = nullptr;
    const std::size_t n = WebPEncodeLosslessRGBA(picture.pixels.data(), 5, 3, 20, &out);
    by_name["WebP"] = Bytes(out, out + n);
    WebPFree(out);
  }
};

TEST(PictureFormats, EachRowReadsItsOwnFiles) {
  const Files files;
  ASSERT_EQ(pictures::all().size(), files.by_name.size());
  for (std::size_t i = 0; i < pictures::all().size(); ++i) {
    const pictures::Format& f = pictures::all()[i];
    SCOPED_TRACE(std::string(f.name));
    const Bytes& file = files.by_name.at(std::string(f.name));
    if (!f.extension.empty()) { EXPECT_EQ(pictures::by_extension(f.extension), &f); }
    auto decoded = f.decode(file, {});
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 5u);
    EXPECT_EQ(decoded->height, 3u);
    EXPECT_EQ(decoded->pixels, files.picture.pixels);
    if (!f.sniff) continue;
    EXPECT_TRUE(f.sniff(file));
    EXPECT_EQ(f.size(file), (pictures::Size{5, 3}));
    // Headers are sniffed in table order: no row before this one may take it.
    for (std::size_t j = 0; j < i; ++j)
      if (const auto& e = pictures::all()[j]; e.sniff) { EXPECT_FALSE(e.sniff(file)) << e.name; }
  }
}

TEST(PictureFormats, NamesAndKinds) {
  // The order in which a pack's names are tried against the classic game's.
  std::string order;
  for (const auto& f : pictures::all()) order += std::string(f.extension) + " ";
  EXPECT_EQ(order, ".flc .pcx .tga .bmp .png  ");
  for (const char* classic : {"a/b.flc", "a/b.pcx", "a/b.tga", "a/b.bmp"}) {
    ASSERT_TRUE(pictures::by_name(classic)) << classic;
    EXPECT_TRUE(pictures::by_name(classic)->classic) << classic;
  }
  EXPECT_TRUE(pictures::by_name("x.flc")->animation);
  EXPECT_FALSE(pictures::by_name("x.pcx")->animation);
  EXPECT_EQ(pictures::by_name("gfx/x.png"), &pictures::png());
  EXPECT_FALSE(pictures::png().classic);
  // Names are taken in lower case; an extension needs its dot.
  EXPECT_EQ(pictures::by_name("X.PCX"), nullptr);
  EXPECT_EQ(pictures::by_name("xpcx"), nullptr);
  EXPECT_EQ(pictures::by_name("x.gif"), nullptr);
  EXPECT_EQ(pictures::by_extension("pcx"), nullptr);
  EXPECT_EQ(pictures::by_extension(""), nullptr);
}

// Every reader is held to the budget it is given: with less than the RGBA
// picture's bytes, each refuses a picture it otherwise reads.
TEST(PictureFormats, HeldToTheBudget) {
  const Files files;
  for (const pictures::Format& f : pictures::all()) {
    SCOPED_TRACE(std::string(f.name));
    const Bytes& file = files.by_name.at(std::string(f.name));
    EXPECT_TRUE(f.decode(file, std::uint64_t{1} << 20));
    auto refused = f.decode(file, 5 * 3 * 4 - 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), bk_core::memory::kNoMemory);
  }
}

// Headers that state the largest picture the readers take, 16,384 x 16,384
// (1 GiB as RGBA), in small files. Within a container's budget each is
// refused before anything of that size is taken; with room for the picture
// each meets the reader's own refusal of the missing data instead.
TEST(PictureFormats, LargestPictureAgainstTheBudget) {
  using namespace bk_core;
  constexpr std::uint32_t kSide = 16384;
  constexpr std::uint64_t kContainer = std::uint64_t{256} << 20, kAmple = std::uint64_t{8} << 30;
  Bytes pcx(128 + 4096, 0);  // one plane, the lines coded as runs of 63 zeros (cut short)
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
  store_u16le(pcx, 8, kSide - 1);
  store_u16le(pcx, 10, kSide - 1);
  store_u16le(pcx, 66, kSide);
  for (std::size_t i = 128; i < pcx.size(); i += 2) pcx[i] = 0xFF;
  Bytes pcx3 = pcx;  // three planes: no index plane
  pcx3[65] = 3;
  Bytes bmp(54, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  store_u32le(bmp, 10, 54);
  store_u32le(bmp, 14, 40);
  store_u32le(bmp, 18, kSide);
  store_u32le(bmp, 22, static_cast<std::uint32_t>(-static_cast<std::int32_t>(kSide)));  // top-down
  store_u16le(bmp, 28, 24);
  Bytes tga(18 + 4096, 0);  // run-length packets of 128 pixels (cut short)
  tga[2] = 10, tga[16] = 32, tga[17] = 0x20;
  store_u16le(tga, 12, kSide);
  store_u16le(tga, 14, kSide);
  for (std::size_t i = 18; i < tga.size(); i += 5) tga[i] = 0xFF;
  // PNGs whose image data inflates to a few rows only, as RGBA and with a
  // palette (expanded to RGBA after its index plane). The readers never
  // take more for the rows than the data could inflate to: the padded ones
  // carry 300 kB after the stream, enough for 300 MB.
  auto make_png = [](std::uint8_t colour, std::size_t padding) {
    Bytes b = bk_core::testing::png_signature();
    bk_core::testing::png_chunk(b, "IHDR", bk_core::testing::png_ihdr(kSide, kSide, 8, colour));
    if (colour == 3) bk_core::testing::png_chunk(b, "PLTE", Bytes(768, 0));
    Bytes idat = bk_core::testing::zlib_compress(Bytes(4 * (4 * kSide + 1), 0));
    idat.resize(idat.size() + padding, 0);
    bk_core::testing::png_chunk(b, "IDAT", idat);
    bk_core::testing::png_chunk(b, "IEND", {});
    return b;
  };
  const Bytes png = make_png(6, 0), padded_png = make_png(6, 300000);
  const Bytes palette_png = make_png(3, 0), padded_palette_png = make_png(3, 300000);
  // A lossless WebP header of 16,383 x 16,383, its largest.
  Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 0, 0, 0, 0, 0x2F};
  put_u32le(webp, (16382u) | (16382u << 14));
  webp.resize(64, 0);
  store_u32le(webp, 4, static_cast<std::uint32_t>(webp.size() - 8));
  store_u32le(webp, 16, static_cast<std::uint32_t>(webp.size() - 20));

  struct Case {
    const char* what;
    Result<assets::Rgba> (*decode)(ByteSpan, memory::Budget);
    const Bytes& file;
    std::uint64_t budget;
    std::string want;
  } cases[] = {
      {"PCX", assets::decode_pcx, pcx, kContainer, memory::kNoMemory},
      {"PCX", assets::decode_pcx, pcx, kAmple, "truncated PCX data"},
      {"PCX of three planes", assets::decode_pcx, pcx3, kContainer, memory::kNoMemory},
      {"PCX of three planes", assets::decode_pcx, pcx3, kAmple, "truncated PCX data"},
      {"BMP", assets::decode_bmp, bmp, kContainer, memory::kNoMemory},
      {"BMP", assets::decode_bmp, bmp, kAmple, "truncated BMP"},
      {"TGA", assets::decode_tga, tga, kContainer, memory::kNoMemory},
      {"TGA", assets::decode_tga, tga, kAmple, "truncated TGA"},
      {"PNG", png::decode_png, padded_png, kContainer, memory::kNoMemory},
      {"PNG", png::decode_png, png, kContainer, "too little PNG image data"},
      {"PNG", png::decode_png, png, kAmple, "too little PNG image data"},
      {"palette PNG", png::decode_png, palette_png, kContainer, memory::kNoMemory},
      {"palette PNG", png::decode_png, palette_png, kAmple, "too little PNG image data"},
      {"PNG under a PCX name", assets::decode_pcx, padded_png, kContainer, memory::kNoMemory},
      {"PNG under a PCX name", assets::decode_pcx, png, kAmple, "unsupported PNG (8 bits per channel, not interlaced)"},
      {"PNG under a BMP name", assets::decode_bmp, padded_png, kContainer, memory::kNoMemory},
      {"PNG under a TGA name", assets::decode_tga, padded_png, kContainer, memory::kNoMemory},
      {"WebP", png::decode_webp, webp, kContainer, memory::kNoMemory},
      {"WebP or PNG", png::decode_image, webp, kContainer, memory::kNoMemory},
      {"WebP or PNG", png::decode_image, padded_png, kContainer, memory::kNoMemory},
  };
  for (const Case& c : cases) {
    auto r = c.decode(c.file, c.budget);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.want) << c.what << " within " << c.budget;
  }
  // Indices are not expanded: only the rows count.
  auto indexed = png::decode_png_indexed(padded_palette_png, kContainer);
  ASSERT_FALSE(indexed);
  EXPECT_EQ(indexed.error(), memory::kNoMemory);
  indexed = png::decode_png_indexed(palette_png, kContainer);
  ASSERT_FALSE(indexed);
  EXPECT_EQ(indexed.error(), "too little PNG image data");
}

}  // namespace
