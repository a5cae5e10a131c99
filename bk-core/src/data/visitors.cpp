/*
 * Holds the built-in visitors as a constant row table, turns each row into a VisitorDef, and
 * supplies the fixed visit rules. Macros fill each row's remarks, id, name and job from one key
 * stem. Touring pros get no remarks and a shared job key, while celebrities get three remark keys
 * and their own job key.
 */
#include "data/visitors.h"

namespace bk_core::visitors {
namespace {

// Empty strings mark absent remarks, and builtin skips them, so touring pros end with no remarks.
constexpr std::array<const char*, 3> kNoRemarks{"", "", ""};

// String literal concatenation forms the keys: BK_REMARKS("BROCK_STELLAN") gives
// STR_VISITOR_REMARK_BROCK_STELLAN_0 through _2.
#define BK_REMARKS(W) \
  std::array<const char*, 3> { "STR_VISITOR_REMARK_" W "_0", "STR_VISITOR_REMARK_" W "_1", "STR_VISITOR_REMARK_" W "_2" }
// Each macro expands to the first four fields of a Builtin row, in that struct's field order.
#define BK_PRO(ID, W) kNoRemarks, ID, "STR_VISITOR_NAME_" W, "STR_VISITOR_JOB_TOURING_PRO"
#define BK_CELEB(ID, W, JOB) BK_REMARKS(W), ID, "STR_VISITOR_NAME_" W, "STR_VISITOR_JOB_" JOB

// Celebrity rows carry these zero skills. builtin copies skills only for kind 0, so a celebrity's
// def has an empty skills vector.
constexpr std::array<std::uint8_t, 10> kNoSkills{};

// remarks, id, name, job, look (body head skin hair shirt pants hat class),
// skills, age, kind, female, married
const Builtin kRows[] = {
    {BK_PRO("rena-vasquell", "RENA_VASQUELL"), {1, 4, 1, 2, 3, 0, 9, 7}, {3, 2, 4, 4, 3, 2, 2, 3, 2, 1}, 29, 0, 1, 0},
    {BK_PRO("hugo-brandvold", "HUGO_BRANDVOLD"), {2, 7, 0, 0, 6, 1, 2, 7}, {5, 4, 2, 2, 2, 1, 3, 2, 3, 1}, 34, 0, 0, 1},
    {BK_PRO("sami-varkonyi", "SAMI_VARKONYI"), {0, 12, 2, 0, 4, 8, 0, 7}, {2, 2, 4, 3, 5, 3, 1, 2, 3, 2}, 26, 0, 0, 0},
    {BK_PRO("lottie-pembrook", "LOTTIE_PEMBROOK"), {3, 9, 0, 4, 7, 2, 9, 7}, {2, 3, 3, 5, 3, 1, 3, 4, 2, 1}, 31, 0, 1, 1},
    {BK_PRO("matteo-kringel", "MATTEO_KRINGEL"), {1, 3, 1, 0, 1, 5, 4, 7}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 41, 0, 0, 1},
    {BK_PRO("ines-marlowe", "INES_MARLOWE"), {0, 15, 3, 1, 5, 3, 9, 7}, {2, 2, 3, 4, 4, 2, 2, 2, 5, 2}, 38, 0, 1, 0},
    {BK_CELEB("brock-stellan", "BROCK_STELLAN", "FILM_STAR"), {3, 17, 1, 0, 0, 0, 0, 3}, kNoSkills, 45, 1, 0, 0},
    {BK_CELEB("marisol-vane", "MARISOL_VANE", "POP_STAR"), {2, 1, 2, 3, 8, 6, 9, 6}, kNoSkills, 24, 1, 1, 0},
    {BK_CELEB("arlo-pennington", "ARLO_PENNINGTON", "TV_CHEF"), {1, 10, 0, 0, 9, 7, 0, 6}, kNoSkills, 50, 1, 0, 1},
    {BK_CELEB("gus-mallory", "GUS_MALLORY", "FOOTBALLER"), {3, 6, 1, 0, 2, 4, 0, 5}, kNoSkills, 52, 1, 0, 1},
    {BK_CELEB("della-starling", "DELLA_STARLING", "SOAP_STAR"), {1, 8, 0, 3, 6, 9, 9, 6}, kNoSkills, 47, 1, 1, 0},
    {BK_CELEB("ziggy-marchetti", "ZIGGY_MARCHETTI", "RACING_DRIVER"), {0, 13, 1, 0, 3, 9, 3, 1}, kNoSkills, 30, 1, 0, 0},
    {BK_CELEB("prudence-oakes", "PRUDENCE_OAKES", "NOVELIST"), {3, 11, 1, 4, 4, 2, 9, 6}, kNoSkills, 65, 1, 1, 1},
    {BK_CELEB("felix-nightly", "FELIX_NIGHTLY", "ASTRONOMER"), {2, 14, 0, 0, 5, 6, 0, 4}, kNoSkills, 58, 1, 0, 1},
};

#undef BK_CELEB
#undef BK_PRO
#undef BK_REMARKS

}  // namespace

const char* word(VisitorKind kind) { return kind == VisitorKind::TouringPro ? "touring-pro" : "celebrity"; }

std::vector<VisitorDef> builtin() {
  std::vector<VisitorDef> out;
  out.reserve(std::size(kRows));
  for (const Builtin& row : kRows) {
    VisitorDef v;
    v.id = row.id;
    // Any kind other than 0 is read as a celebrity.
    v.kind = row.kind == 0 ? VisitorKind::TouringPro : VisitorKind::Celebrity;
    v.name = row.name;
    v.job = row.job;
    v.female = row.female != 0;
    v.age = row.age;
    v.married = row.married != 0;
    v.body = row.look[0];
    v.head = row.look[1];
    v.skin = row.look[2];
    v.hair = row.look[3];
    v.shirt = row.look[4];
    v.pants = row.look[5];
    v.hat = row.look[6];
    v.class_bits = row.look[7];
    // Only touring pros get skills, so a celebrity's skills vector stays empty.
    if (row.kind == 0) v.skills.assign(row.skills.begin(), row.skills.end());
    // Every built-in visitor gets weight 1.
    v.weight = 1;
    // Keeps only the non-empty remark keys, in row order.
    for (const char* r : row.remarks)
      if (*r) v.remarks.emplace_back(r);
    out.push_back(std::move(v));
  }
  return out;
}

VisitsDef builtin_visits() {
  VisitsDef v;
  v.pro_chance = 10;
  v.pro_holes = 9;
  v.pro_rating = 400;
  v.pro_gap = 2048;
  v.pro_fee_percent = 200;
  v.pro_quick = true;
  v.celebrity_chance = 5;
  v.celebrity_holes = 6;
  v.celebrity_rating = 250;
  v.celebrity_gap = 4096;
  v.celebrity_fee_percent = 150;
  v.celebrity_crowd = 6;
  return v;
}

}  // namespace bk_core::visitors
