// Test support: the folders several suites share (the placeholder game folder
// and the starter kit made from it, see shared_folders.cmake). CTest makes
// them once per run in a setup step and names their place in BK_SHARED_DIR;
// a test executable run by hand makes its own, once per process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/run.h"

namespace bktool::testing {

inline const std::filesystem::path& shared_folders() {
  static const std::filesystem::path dir = [] {
    if (const char* d = std::getenv("BK_SHARED_DIR"); d && *d) return std::filesystem::path(d);
    static TempDir own;
    const std::filesystem::path made = own.path() / "shared";
    shell(std::string("'") + BK_CMAKE + "' -DBKTOOL='" + BKTOOL_PATH + "' -DDIR='" + made.string() + "' -P '" +
          BK_SOURCE_DIR + "/bk-core/src/testing/shared_folders.cmake' >/dev/null 2>&1");
    return made;
  }();
  return dir;
}

// What one of the setup's commands did ("placeholder" or "kit").
inline Run shared_run(const std::string& name) {
  const std::filesystem::path d = shared_folders() / name;
  Run r;
  const std::string status = slurp(d / "status");
  r.status = status.empty() ? -1 : std::atoi(status.c_str());
  r.out = slurp(d / "out");
  r.err = slurp(d / "err");
  return r;
}

}  // namespace bktool::testing
