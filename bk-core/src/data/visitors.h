// The special visitors of the game (touring pros and celebrities) and the
// rules by which they come to a course. Their names, jobs and remarks stay
// STR_... text keys: whoever shows them resolves them in the player's language.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bk_core::visitors {

enum class VisitorKind : std::uint8_t { TouringPro = 0, Celebrity = 1 };

// "touring-pro" or "celebrity".
const char* word(VisitorKind kind);

struct VisitorDef {
  std::string id;
  VisitorKind kind = VisitorKind::TouringPro;
  std::string name;
  std::string job;
  bool female = false;
  std::uint8_t age = 0;
  bool married = false;
  std::uint8_t body = 0;
  std::uint8_t head = 0;
  std::uint8_t skin = 0;
  std::uint8_t hair = 0;
  std::uint8_t shirt = 0;
  std::uint8_t pants = 0;
  std::uint8_t hat = 0;
  std::uint8_t class_bits = 0;  // the `class` field
  std::vector<std::uint8_t> skills;
  std::int64_t weight = 1;
  std::vector<std::string> remarks;

  bool operator==(const VisitorDef&) const = default;
};

// The fixed row behind each visitor.
struct Builtin {
  std::array<const char*, 3> remarks;  // "" marks no remark
  const char* id;
  const char* name;
  const char* job;
  std::array<std::uint8_t, 8> look;  // body, head, skin, hair, shirt, pants, hat, class
  std::array<std::uint8_t, 10> skills;
  std::uint8_t age;
  std::uint8_t kind;  // 0 touring pro, 1 celebrity
  std::uint8_t female;
  std::uint8_t married;
};

struct VisitsDef {
  std::int64_t pro_chance = 0;
  std::int64_t pro_holes = 0;
  std::int64_t pro_rating = 0;
  std::int64_t pro_gap = 0;
  std::int64_t pro_fee_percent = 0;
  bool pro_quick = false;
  std::int64_t celebrity_chance = 0;
  std::int64_t celebrity_holes = 0;
  std::int64_t celebrity_rating = 0;
  std::int64_t celebrity_gap = 0;
  std::int64_t celebrity_fee_percent = 0;
  std::int64_t celebrity_crowd = 0;

  bool operator==(const VisitsDef&) const = default;
};

// The fourteen built-in visitors in row order.
std::vector<VisitorDef> builtin();

// The built-in visit rules.
VisitsDef builtin_visits();

}  // namespace bk_core::visitors
