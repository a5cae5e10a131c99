// The texts and records of the free set: terrain key texts, lighting files,
// credits, the golfer and celebrity lists, the stories, the character records
// and the top-ten table. Text is returned with LF line ends unless said
// otherwise; the producer turns LF into CR LF where the pack wants it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace bk_core::freeset::text {

// Terrain descriptions of one theme's key list, CR LF line ends.
Bytes key_text(const std::vector<std::string>& keys, std::uint32_t theme);

// The lighting file of a theme, CR LF line ends.
Bytes lighting(std::uint32_t theme);

// LF line ends.
std::string credits();
std::string golfers();
std::string celebrities();

// The story whose word occurs in the file name (case as written), LF line ends.
std::optional<std::string> story(std::string_view file_name);

// The 1,826-byte character record chosen by its lower-case file name.
std::optional<Bytes> record(std::string_view lower_file_name);

// The ten 156-byte records of the score table.
Bytes top10();

// CR LF for every LF.
Bytes crlf(std::string_view text);

}  // namespace bk_core::freeset::text
