// Release signing: a new Ed25519 key pair from the random device, and a
// detached signature of one file with the seed from the environment.
#include <fcntl.h>
#include <sys/stat.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands.h"
#include "files/fsutil.h"
#include "text.h"

namespace bktool {
namespace {

constexpr const char* kKeyMessage = "BRACKENFOLD_UPDATE_KEY must hold the 64 hex digits update-keygen printed";

std::string hex(const unsigned char* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Secret bytes that are wiped when they go out of scope, on every path out.
template <std::size_t N>
struct Secret {
  std::array<unsigned char, N> b{};
  ~Secret() { sodium_memzero(b.data(), b.size()); }
  unsigned char* data() { return b.data(); }
};

void need_sodium() {
  if (sodium_init() < 0) fail("cannot initialise the signing library");
}

// A pair of characters read the way an unsigned 8-bit number in base 16 is
// parsed: two digits, or "+" and one digit.
bool pair_value(char a, char b, unsigned char& out) {
  if (a == '+') {
    int d = hex_digit(b);
    if (d < 0) return false;
    out = static_cast<unsigned char>(d);
    return true;
  }
  int hi = hex_digit(a), lo = hex_digit(b);
  if (hi < 0 || lo < 0) return false;
  out = static_cast<unsigned char>(hi * 16 + lo);
  return true;
}

}  // namespace

void cmd_update_keygen(const Args&) {
  need_sodium();
  Secret<32> seed;
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  std::size_t got = 0;
  if (fd >= 0) {
    while (got < 32) {
      ssize_t n = ::read(fd, seed.data() + got, 32 - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  bool all_zero = true;
  for (unsigned char c : seed.b) all_zero = all_zero && c == 0;
  if (got < 32 || all_zero) fail("no /dev/urandom here: run bktool update-keygen on Linux, macOS or WSL");

  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  Secret<crypto_sign_SECRETKEYBYTES> sk;
  crypto_sign_seed_keypair(pk.data(), sk.data(), seed.data());
  out("public key (brackenfold/src/update.cpp PUBLIC_KEY_HEX):");
  out(hex(pk.data(), pk.size()));
  out("private key (the GitHub Actions secret BRACKENFOLD_UPDATE_KEY; keep it secret, never commit it):");
  Secret<32> seed_again;
  crypto_sign_ed25519_sk_to_seed(seed_again.data(), sk.data());
  std::string seed_hex = hex(seed_again.data(), 32);
  out(seed_hex);
  sodium_memzero(seed_hex.data(), seed_hex.size());
}

namespace {

// Writes the whole file under a temporary name beside it, then renames it
// over the old one: a write that fails (a full disk, a size limit) leaves
// the old signature as it was, never a truncated one. The system's text of
// the first failure.
bk_core::Status replace_file(const std::string& path, bk_core::ByteSpan bytes) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return bk_core::err(std::strerror(errno));
  auto fail_with = [&](int e) {
    ::close(fd);
    ::unlink(temp.c_str());
    return bk_core::err(std::strerror(e));
  };
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) return fail_with(errno);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail_with(errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail_with(errno);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return bk_core::err(std::strerror(e));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return bk_core::err(std::strerror(e));
  }
  return {};
}

}  // namespace

void cmd_update_sign(const Args& args) {
  need_sodium();
  const char* env = std::getenv("BRACKENFOLD_UPDATE_KEY");
  std::string value = env ? env : "";
  if (!bk_core::text::is_utf8(value)) {
    sodium_memzero(value.data(), value.size());
    value.clear();
  }
  Secret<32> seed;
  bool good;
  {
    std::string_view t = bk_core::text::trim(value);
    good = t.size() == 64;
    for (char c : t) good = good && static_cast<unsigned char>(c) < 0x80;
    for (std::size_t i = 0; good && i < 32; ++i) good = pair_value(t[2 * i], t[2 * i + 1], seed.b[i]);
  }
  sodium_memzero(value.data(), value.size());
  if (!good) fail(kKeyMessage);

  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  Secret<crypto_sign_SECRETKEYBYTES> sk;
  crypto_sign_seed_keypair(pk.data(), sk.data(), seed.data());

  const std::string& file = args[2];
  bk_core::Bytes body = read(file);
  std::array<unsigned char, crypto_sign_BYTES> sig{};
  crypto_sign_detached(sig.data(), nullptr, body.data(), body.size(), sk.data());

  std::string sig_path = file + ".sig";
  auto w = replace_file(sig_path, bk_core::ByteSpan(sig.data(), sig.size()));
  if (!w) fail(fmt::format("{}: {}", sig_path, w.error()));
  print("wrote {} (public key {})", printable(sig_path), hex(pk.data(), pk.size()));
}

}  // namespace bktool
