// Edit distance and the nearest-name suggestion.
#include "common/NearestName.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace yearend {

namespace {

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the classic table at a time.
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      std::size_t substitution = diagonal + (Fold(a[i - 1]) == Fold(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string NearestName(std::string_view word, const std::vector<std::string>& candidates) {
  if (word.empty()) return {};
  std::vector<const std::string*> extending;
  for (const auto& candidate : candidates)
    if (StartsWith(candidate, word)) extending.push_back(&candidate);
  if (extending.size() == 1) return *extending.front();

  const std::size_t limit = std::max<std::size_t>(1, (word.size() + 2) / 3);
  const std::string* best = nullptr;
  std::size_t bestDistance = limit + 1;
  for (const auto& candidate : candidates) {
    std::size_t distance = EditDistance(word, candidate);
    if (distance < bestDistance) {
      best = &candidate;
      bestDistance = distance;
    }
  }
  return best ? *best : std::string();
}

}  // namespace yearend
