#include "codecs/picture_formats.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <map>
#include <string>

#include "codecs/pcx.h"
#include "codecs/png.h"
#include "freeset/enc.h"
#include "testing/flc.h"
#include "testing/picture.h"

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
    auto decoded = f.decode(file);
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

}  // namespace
