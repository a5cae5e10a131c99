// Test support: reads TOML files with Python's tomllib, an independent
// reader, and gives each document back as compact JSON (keys in file order).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bktool::testing {

// One JSON text per path, in order; a single element starting with "python3
// failed" when the reader refused a file (or could not run).
inline std::vector<std::string> toml_as_json(const std::vector<std::string>& paths) {
  std::string command =
      "python3 -c 'import sys, json, tomllib\n"
      "for path in sys.argv[1:]:\n"
      "    with open(path, \"rb\") as f: doc = tomllib.load(f)\n"
      "    print(json.dumps(doc, ensure_ascii=False, separators=(\",\", \":\")))'";
  for (const std::string& p : paths) command += " '" + p + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {"python3 failed to start"};
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  if (::pclose(pipe) != 0) return {"python3 failed: " + out};
  std::vector<std::string> docs;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t nl = out.find('\n', at);
    if (nl == std::string::npos) nl = out.size();
    docs.push_back(out.substr(at, nl - at));
    at = nl + 1;
  }
  return docs;
}

}  // namespace bktool::testing
