/*
 * Checks ext_lower against a table of paths and the extension each should give, compared case by
 * case with the path shown on failure.
 */
#include <gtest/gtest.h>

#include "files/fsutil.h"

namespace {
using bk_core::fsutil::ext_lower;

TEST(ExtLower, Cases) {
  // "..foo" gives ".foo" because only a dot at the name's very start counts as leading, and "dir/"
  // gives nothing because its final component is empty.
  const std::pair<const char*, const char*> cases[] = {
      {"GFX/Title.PCX", ".pcx"}, {"picture.pcx", ".pcx"}, {"noext", ""},        {".profile", ""},
      {"a/.profile", ""},        {"name.", "."},          {"..", ""},           {"a/..", ""},
      {".", ""},                 {"dir/", ""},            {"a.b/c", ""},        {"x.tar.GZ", ".gz"},
      {"..foo", ".foo"},         {"KÖNIG.ÄÖ", ".äö"},     {"bad.\xff" "A", ".\xef\xbf\xbd" "a"},
  };
  for (auto [path, want] : cases) EXPECT_EQ(ext_lower(path), want) << path;
}

}  // namespace
