#include "text.h"

#include <gtest/gtest.h>

namespace {
using namespace bk_core::text;

TEST(Text, Utf8Validation) {
  EXPECT_TRUE(is_utf8(""));
  EXPECT_TRUE(is_utf8("plain"));
  EXPECT_TRUE(is_utf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
  for (const char* bad : {"\xff", "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\x80"})
    EXPECT_FALSE(is_utf8(bad)) << bad;
  EXPECT_EQ(first_invalid_utf8("ab\xc3\xa9z\xe2\x82"), 5u);
  EXPECT_EQ(first_invalid_utf8("ab"), 2u);
}

TEST(Text, LossyReplacesMaximalSubparts) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(utf8_lossy("a\xffz"), "a" + fffd + "z");
  // A truncated three-byte sequence is one subpart, one replacement.
  EXPECT_EQ(utf8_lossy("a\xe2\x82z"), "a" + fffd + "z");
  // Each byte of an impossible lead is its own subpart.
  EXPECT_EQ(utf8_lossy("\xc0\xaf"), fffd + fffd);
  EXPECT_EQ(utf8_lossy("\xed\xa0\x80"), fffd + fffd + fffd);
  EXPECT_EQ(utf8_lossy("\xe2\x82"), fffd);
}

TEST(Text, FullUnicodeLowerCase) {
  EXPECT_EQ(to_lower("GFX/Tiles A.PCX"), "gfx/tiles a.pcx");
  EXPECT_EQ(to_lower("\xc3\x89T\xc3\x89"), "\xc3\xa9t\xc3\xa9");              // ÉTÉ
  EXPECT_EQ(to_lower("\xce\x9f\xce\x94\xce\x9f\xce\xa3"), "\xce\xbf\xce\xb4\xce\xbf\xcf\x82");  // final sigma
  EXPECT_EQ(to_lower("\xc4\xb0"), "i\xcc\x87");  // dotted capital I
  EXPECT_EQ(to_lower("A\xff"), "a\xEF\xBF\xBD");
}

TEST(Text, TrimUnicodeSpace) {
  EXPECT_EQ(trim("  a b \n"), "a b");
  EXPECT_EQ(trim("\u3000\u00a0x\u2029"), "x");
  EXPECT_EQ(trim(" \t\r\n"), "");
  EXPECT_EQ(trim("\xc3\xa9"), "\xc3\xa9");
}

}  // namespace
