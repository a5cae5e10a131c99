// Test support: temporary folders, whole-file reads and writes, shell
// commands (the independent tools tests compare against) and runs of the
// built bktool binary.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace bktool::testing {

struct Run {
  int status = -1;   // exit status, or -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
  long max_rss_kb = 0;  // the largest resident size the run had
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline void write_file(const std::filesystem::path& p, const bk_core::Bytes& bytes) {
  write_file(p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A shell command's exit status (-1 when it could not run or was ended by a
// signal) and standard output.
struct Shell {
  int status = -1;
  std::string out;
};

inline Shell shell(const std::string& command) {
  Shell r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  if (st != -1 && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

// Standard output of a shell command, whatever its status.
inline std::string capture(const std::string& command) { return shell(command).out; }

// True when the tool is on the PATH. The suite's independent tools are
// installed by scripts/deps.sh --tests: a missing one is a failure, never a
// reason to skip.
inline bool have(const std::string& tool) { return shell("command -v '" + tool + "' >/dev/null 2>&1").status == 0; }

// A fresh empty folder under the system's temporary folder, removed at exit
// of the scope that owns it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bktool-test-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    path_ = p ? p : tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Ends the test's process (SIGALRM) when the scope lasts longer than the
// given seconds: a test of something that must not block fails instead of
// hanging the suite.
class Deadline {
 public:
  explicit Deadline(unsigned seconds) { ::alarm(seconds); }
  ~Deadline() { ::alarm(0); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

// Runs bktool with the given arguments (the program name is added); `env`
// entries of the form NAME=VALUE are set, NAME alone unsets. `program`, when
// given, runs instead of bktool, with `args` as its arguments.
inline Run run_bktool(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      const std::string& program = "") {
  TempDir io;
  std::string out_path = io / "out", err_path = io / "err";
  Run r;
  pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& e : env) {
      auto eq = e.find('=');
      if (eq == std::string::npos)
        ::unsetenv(e.c_str());
      else
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    if (!std::freopen(out_path.c_str(), "wb", stdout) || !std::freopen(err_path.c_str(), "wb", stderr)) ::_exit(127);
    std::vector<char*> argv;
    std::string prog = program.empty() ? std::string(BKTOOL_PATH) : program;
    std::vector<std::string> copy = args;
    if (program.empty()) argv.push_back(prog.data());
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(prog.c_str(), argv.data());
    ::_exit(127);
  }
  int st = 0;
  struct rusage usage {};
  ::wait4(pid, &st, 0, &usage);
  r.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  return r;
}

}  // namespace bktool::testing
