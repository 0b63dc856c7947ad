// Suggestions for a mistyped name: the known name a few keystrokes away.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace yearend {

// Levenshtein distance (insertions, deletions and substitutions), ignoring ASCII case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidate the word most likely meant: the only one it begins, else the nearest within about a third
// of its letters (the first in the given order on a tie); empty when none is that close.
std::string NearestName(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace yearend
