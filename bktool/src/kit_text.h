// The fixed texts the starter kit writes.
#pragma once

#include <cstdint>
#include <string>

namespace bktool::kit {

std::string kit_readme(std::uint32_t scale);
std::string do_not_share();
std::string template_manifest(std::uint32_t scale);
std::string template_license();

}  // namespace bktool::kit
