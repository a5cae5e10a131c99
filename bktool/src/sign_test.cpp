/*
 * Checks bktool's update-keygen and update-sign end to end. It signs files with a fixed seed and
 * compares the signature bytes and the printed public key against known values. It also covers
 * which spellings of the environment key are accepted or refused, and what a failing signature
 * write leaves on disk. Finally it checks that openssl both verifies bktool's signatures and
 * produces identical ones from the same seed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "test_run.h"

namespace {
using bktool::testing::run_bktool;
using bktool::testing::slurp;
using bktool::testing::TempDir;

// This is the single message every refused key gets, whatever is wrong with it.
const std::string kKeyError = "error: BRACKENFOLD_UPDATE_KEY must hold the 64 hex digits update-keygen printed\n";

// RFC 8032, section 7.1, test 1: the empty message.
const std::string kSeed1 = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
const std::string kPublic1 = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
const std::string kSig1 =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe2465"
    "5141438e7a100b";

// Lower-case hex, high nibble first, so a 64-byte signature reads as 128 digits.
std::string hex(const std::string& b) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

void write_file(const std::string& path, const std::string& body) {
  std::ofstream f(path, std::ios::binary);
  f << body;
}

// Gives the command's exit status, or -1 when the shell did not exit normally.
int sh(const std::string& cmd) {
  int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(UpdateSign, Rfc8032EmptyMessage) {
  TempDir d;
  write_file(d / "empty", "");
  auto r = run_bktool({"update-sign", d / "empty"}, {"BRACKENFOLD_UPDATE_KEY=" + kSeed1});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote " + (d / "empty.sig") + " (public key " + kPublic1 + ")\n");
  // The .sig file holds the 64 raw signature bytes, not text.
  EXPECT_EQ(hex(slurp(d / "empty.sig")), kSig1);
}

TEST(UpdateSign, KeyFormsAccepted) {
  TempDir d;
  write_file(d / "f", "payload");
  std::string upper = kSeed1;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  std::string plus = kSeed1;
  plus[0] = '+';  // "+d" reads as 0x0d, as an unsigned parse takes it
  // Whitespace around the key is ignored, including a trailing ideographic space, and upper-case
  // digits are taken too.
  for (const auto& key : {"  " + kSeed1 + "\n", upper, "\t" + kSeed1 + "\r\n\u3000"}) {
    auto r = run_bktool({"update-sign", d / "f"}, {"BRACKENFOLD_UPDATE_KEY=" + key});
    EXPECT_EQ(r.status, 0) << key << r.err;
    EXPECT_NE(r.out.find(kPublic1), std::string::npos);
  }
  // A key with "+d" yields a different seed, so only success is checked, not the public key.
  auto r = run_bktool({"update-sign", d / "f"}, {"BRACKENFOLD_UPDATE_KEY=" + plus});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(UpdateSign, BadKeysWriteNothing) {
  TempDir d;
  write_file(d / "f", "payload");
  std::string g = kSeed1;
  g[10] = 'g';
  std::string nonascii = kSeed1.substr(0, 62) + "\xc3\xa9";
  // These are refused, in order: 62 digits, 66 digits, a non-hex letter, 63 digits, and 64 bytes
  // that are not all ASCII. Then come the empty key, a "++" pair, and a leading byte that is not
  // valid UTF-8.
  const std::vector<std::string> bad = {kSeed1.substr(0, 62), kSeed1 + "00", g, kSeed1.substr(0, 63), nonascii, "",
                                        "++" + kSeed1.substr(2), "\xff" + kSeed1.substr(1)};
  for (const auto& key : bad) {
    auto r = run_bktool({"update-sign", d / "f"}, {"BRACKENFOLD_UPDATE_KEY=" + key});
    EXPECT_EQ(r.status, 1) << key;
    EXPECT_EQ(r.err, kKeyError) << key;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(d / "f.sig"));
  }
  // An environment entry with no "=" and no value gets the same key error.
  auto r = run_bktool({"update-sign", d / "f"}, {"BRACKENFOLD_UPDATE_KEY"});
  EXPECT_EQ(r.err, kKeyError);
  // The key is judged before the file is read.
  r = run_bktool({"update-sign", d / "missing"}, {"BRACKENFOLD_UPDATE_KEY=zz"});
  EXPECT_EQ(r.err, kKeyError);
}

TEST(UpdateSign, FileErrors) {
  TempDir d;
  auto r = run_bktool({"update-sign", d / "missing"}, {"BRACKENFOLD_UPDATE_KEY=" + kSeed1});
  EXPECT_EQ(r.status, 1);
  // The read error follows the key check, so a good key is needed to reach it.
  EXPECT_EQ(r.err, "error: cannot read " + (d / "missing") + ": No such file or directory\n");
  write_file(d / "f", "x");
  std::filesystem::create_directory(d / "f.sig");
  r = run_bktool({"update-sign", d / "f"}, {"BRACKENFOLD_UPDATE_KEY=" + kSeed1});
  EXPECT_EQ(r.status, 1);
  // The rename onto a directory fails, and the system's text for that follows the signature path.
  EXPECT_EQ(r.err, "error: " + (d / "f.sig") + ": Is a directory\n");
}

// A signature that cannot be written leaves the old one whole, and no
// temporary file behind.
TEST(UpdateSign, FailedWriteKeepsTheOldSignature) {
  TempDir d;
  write_file(d / "f", "payload");
  write_file(d / "f.sig", "the old signature");
  // No byte may be written: the write fails (the size-limit signal is
  // ignored by the shell, and so by bktool). The error cannot be written
  // either: standard error is a file here too.
  auto r = run_bktool({"sh", "-c", "trap '' XFSZ; ulimit -f 0 && exec \"$0\" update-sign \"$1\"", BKTOOL_PATH, d / "f"},
                      {"BRACKENFOLD_UPDATE_KEY=" + kSeed1}, "/bin/sh");
  // Status 1 with no signal shows the failed write ends the run through the ordinary error path,
  // even though the message itself cannot be written.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(slurp(d / "f.sig"), "the old signature");
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(d.path())) entries += e.is_regular_file();
  // Only the input and the old signature remain; the temporary file was removed.
  EXPECT_EQ(entries, 2u);
  // Written, it replaces the old one.
  r = run_bktool({"update-sign", d / "f"}, {"BRACKENFOLD_UPDATE_KEY=" + kSeed1});
  EXPECT_EQ(r.status, 0) << r.err;
  // With no size limit the new 64-byte signature replaces the old text.
  EXPECT_EQ(slurp(d / "f.sig").size(), 64u);
}

TEST(UpdateSign, DeterministicAndSigSig) {
  TempDir d;
  write_file(d / "a.sig", "release");
  auto env = std::vector<std::string>{"BRACKENFOLD_UPDATE_KEY=" + kSeed1};
  ASSERT_EQ(run_bktool({"update-sign", d / "a.sig"}, env).status, 0);
  std::string first = slurp(d / "a.sig.sig");
  ASSERT_EQ(run_bktool({"update-sign", d / "a.sig"}, env).status, 0);
  EXPECT_EQ(first.size(), 64u);
  // Ed25519 signing is deterministic, so the same seed and file give the same bytes twice. A file
  // whose name already ends in .sig is signed like any other.
  EXPECT_EQ(first, slurp(d / "a.sig.sig"));
}

// The key pair printed by update-keygen signs files that openssl verifies with
// the printed public key.
TEST(UpdateKeygen, SignatureVerifiesWithOpenssl) {
  TempDir d;
  auto k = run_bktool({"update-keygen"});
  ASSERT_EQ(k.status, 0) << k.err;
  std::vector<std::string> lines;
  std::istringstream in(k.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // update-keygen prints four lines: a label and the public key, then a label and the seed.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "public key (brackenfold/src/update.cpp PUBLIC_KEY_HEX):");
  EXPECT_EQ(lines[2],
            "private key (the GitHub Actions secret BRACKENFOLD_UPDATE_KEY; keep it secret, never commit it):");
  ASSERT_EQ(lines[1].size(), 64u);
  ASSERT_EQ(lines[3].size(), 64u);

  // This is a 100000-byte body with a varied pattern, so the signature covers more than a trivial
  // message.
  std::string body(100000, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + (i >> 8));
  write_file(d / "update.zip", body);
  auto s = run_bktool({"update-sign", d / "update.zip"}, {"BRACKENFOLD_UPDATE_KEY=" + lines[3]});
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, "wrote " + (d / "update.zip.sig") + " (public key " + lines[1] + ")\n");

  // SubjectPublicKeyInfo for a raw Ed25519 key, then openssl's own verdict.
  std::string der_hex = "302a300506032b6570032100" + lines[1];
  // The DER key is written with xxd where it exists, otherwise with python3.
  ASSERT_EQ(sh("printf '%s' " + der_hex + " | xxd -r -p > " + (d / "pub.der") + " 2>/dev/null || python3 -c "
               "\"import sys;open(sys.argv[1],'wb').write(bytes.fromhex(sys.argv[2]))\" " +
               (d / "pub.der") + " " + der_hex),
            0);
  // With -rawin, openssl verifies the Ed25519 signature over the file's raw bytes, as bktool
  // signed them.
  EXPECT_EQ(sh("openssl pkeyutl -verify -pubin -inkey " + (d / "pub.der") + " -keyform DER -rawin -in " +
               (d / "update.zip") + " -sigfile " + (d / "update.zip.sig") + " >/dev/null 2>&1"),
            0);
  // A changed file must not verify.
  write_file(d / "other", body + "x");
  EXPECT_NE(sh("openssl pkeyutl -verify -pubin -inkey " + (d / "pub.der") + " -keyform DER -rawin -in " +
               (d / "other") + " -sigfile " + (d / "update.zip.sig") + " >/dev/null 2>&1"),
            0);
}

// openssl signs with the same seed and gets the same bytes.
TEST(UpdateSign, MatchesOpensslSignature) {
  TempDir d;
  write_file(d / "m", "abc");
  // The fixed prefix followed by the seed forms the DER private key file that openssl reads with
  // -keyform DER.
  std::string der_hex = "302e020100300506032b657004220420" + kSeed1;
  ASSERT_EQ(sh("python3 -c \"import sys;open(sys.argv[1],'wb').write(bytes.fromhex(sys.argv[2]))\" " +
               (d / "key.der") + " " + der_hex),
            0);
  ASSERT_EQ(sh("openssl pkeyutl -sign -inkey " + (d / "key.der") + " -keyform DER -rawin -in " + (d / "m") +
               " -out " + (d / "m.ossl") + " >/dev/null 2>&1"),
            0);
  ASSERT_EQ(run_bktool({"update-sign", d / "m"}, {"BRACKENFOLD_UPDATE_KEY=" + kSeed1}).status, 0);
  // The two signatures must match byte for byte.
  EXPECT_EQ(slurp(d / "m.sig"), slurp(d / "m.ossl"));
}

}  // namespace
