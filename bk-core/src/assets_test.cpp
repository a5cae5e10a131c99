#include "assets.h"

#include <gtest/gtest.h>

#include "result.h"

namespace {
using bk_core::Bytes;
using namespace bk_core::assets;

TEST(PictureTypes, BlankPictures) {
  for (auto [w, h] : {std::pair{0u, 5u}, {5u, 0u}}) {
    Rgba p = Rgba::make(w, h);
    EXPECT_TRUE(p.pixels.empty());
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
  }
  Rgba p = Rgba::make(3, 2);
  EXPECT_EQ(p.pixels, Bytes(24, 0));
}

TEST(PictureTypes, Expansion) {
  Palette pal{};
  pal[3 * 255] = 9;
  pal[3 * 255 + 1] = 8;
  pal[3 * 255 + 2] = 7;
  pal[3] = 1;
  const Bytes idx = {0, 255, 1, 255};
  // Unkeyed: opaque everywhere whatever the key; index 0 of a zero palette is black.
  EXPECT_EQ(to_rgba_parts(2, 2, idx, pal, false, 255).pixels,
            (Bytes{0, 0, 0, 255, 9, 8, 7, 255, 1, 0, 0, 255, 9, 8, 7, 255}));
  // Keyed on 255: those pixels are transparent but keep their colour.
  EXPECT_EQ(to_rgba_parts(2, 2, idx, pal, true, 255).pixels,
            (Bytes{0, 0, 0, 255, 9, 8, 7, 0, 1, 0, 0, 255, 9, 8, 7, 0}));
  // A longer buffer gives the same picture as one cut to width * height.
  Indexed in;
  in.width = 1;
  in.height = 2;
  in.pixels = {1, 0, 255, 255};
  in.palette = pal;
  Rgba a = to_rgba(in, true, 0);
  EXPECT_EQ(a.pixels, to_rgba_parts(1, 2, Bytes{1, 0}, pal, true, 0).pixels);
  EXPECT_EQ(a.width, 1u);
  EXPECT_EQ(a.height, 2u);
}

}  // namespace
