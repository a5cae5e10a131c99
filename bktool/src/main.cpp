#include "main.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "commands.h"
#include "files/fsutil.h"
#include "text.h"

namespace bktool {
namespace {

constexpr const char* kUsage =
    "usage: bktool check|png|sheet|chr|top10|dta|story|fixture|freeset|icon|dump-data|hd-kit|pack-check|update-keygen|"
    "update-sign ...\n";

struct Command {
  const char* word;
  std::size_t minimum;  // whole argument list, program name included
  void (*run)(const Args&);
};

// Words whose command has not been built yet are simply not listed here.
constexpr Command kCommands[] = {
    {"png", 4, cmd_png},
    {"sheet", 4, cmd_sheet},
    {"update-keygen", 2, cmd_update_keygen},
    {"update-sign", 3, cmd_update_sign},
    {"fixture", 3, cmd_fixture},
    {"check", 3, cmd_check},
    {"chr", 3, cmd_chr},
    {"top10", 3, cmd_top10},
    {"dta", 3, cmd_dta},
    {"story", 3, cmd_story},
    {"dump-data", 3, cmd_dump_data},
    {"freeset", 3, cmd_freeset},
    {"hd-kit", 4, cmd_hd_kit},
    {"pack-check", 3, cmd_pack_check},
};

[[noreturn]] void usage() {
  std::fflush(stdout);
  std::fputs(kUsage, stderr);
  std::fflush(stderr);
  std::exit(2);
}

// Standard output that cannot be taken any more (closed pipe, full disk,
// closed descriptor) ends the run with status 1.
[[noreturn]] void output_failed(int e) {
  std::fprintf(stderr, "error: cannot write standard output: %s\n", std::strerror(e));
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void out(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF)
    output_failed(errno);
}

void fail(std::string_view message) {
  std::fflush(stdout);
  std::string text = "error: ";
  // Whatever a message quotes (a path, a name from a file) cannot drive the
  // terminal; texts already printable stay as they are.
  text.append(bk_core::text::printable(message));
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::exit(1);
}

bk_core::Bytes read(const std::string& path) {
  auto r = bk_core::fsutil::imp::read_or_error(path);
  if (!r) fail(fmt::format("cannot read {}: {}", path, r.error()));
  return std::move(*r);
}

const std::string& folder_arg(const Args& args, std::size_t i) {
  if (args[i].empty()) fail(fmt::format("\"\": {}", std::strerror(ENOENT)));
  return args[i];
}

std::optional<std::uint64_t> parse_unsigned(std::string_view t, std::uint64_t max) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    unsigned d = static_cast<unsigned>(c - '0');
    if (v > (max - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

int main(int argc, char** argv) {
  // A closed pipe, or a file reaching the size limit, is an ordinary write
  // error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::set_new_handler(nullptr);
  Args args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (!bk_core::text::is_utf8(a))
      fail(fmt::format("argument {} is not valid UTF-8: {}", i, bk_core::text::echo(a)));
    args.push_back(std::move(a));
  }
  if (args.size() < 2) usage();
  const Command* cmd = nullptr;
  for (const Command& c : kCommands)
    if (args[1] == c.word) cmd = &c;
  if (!cmd || args.size() < cmd->minimum) usage();
  try {
    cmd->run(args);
  } catch (const std::bad_alloc&) {
    fail("out of memory");
  } catch (const std::length_error&) {
    fail("out of memory");
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) output_failed(errno);
  return 0;
}

}  // namespace bktool
