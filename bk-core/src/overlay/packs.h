// Content-pack manifests (pack.toml) with their version and requirement
// grammar. The parsers only validate: nothing in this program compares
// versions or resolves packs against each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.h"

namespace bk_core::packs {

// 1 to 4 numbers; a pre-release or build suffix after "-" or "+" is dropped.
struct Version {
  std::vector<std::uint64_t> parts;

  static Result<Version> parse(std::string_view text);
};

enum class Op : std::uint8_t { Ge, Gt, Le, Lt, Eq, Ne, Caret, Tilde };

// A pack id and the version constraints in the order written (none: any).
struct Requirement {
  std::string id;
  std::vector<std::pair<Op, Version>> constraints;

  static Result<Requirement> parse(std::string_view text);
};

enum class Kind : std::uint8_t { Base, Mod, Translation, Scenario };

// The [pack] table, texts kept exactly as written.
struct Manifest {
  std::string id;
  std::string name;
  std::string version;
  Kind kind = Kind::Mod;
  std::vector<std::string> authors;
  std::string license;
  std::string description;
  std::vector<std::string> requires_;
  std::vector<std::string> conflicts;
  std::uint32_t scale = 1;

  // Every failure is one line beginning "pack.toml: ".
  static Result<Manifest> parse(std::string_view text);
};

// The whole document: its only key is `pack`.
struct ManifestFile {
  Manifest pack;
};

// True for a pack id: 1 to 64 bytes of a-z, 0-9 and "-", not starting with "-".
bool is_pack_id(std::string_view id);

}  // namespace bk_core::packs
