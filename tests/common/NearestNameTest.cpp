// Suggestions for mistyped command and option names.
#include <gtest/gtest.h>

#include "common/NearestName.h"

namespace yearend {
namespace {

// Case is ignored, and each insertion, deletion or substitution counts one, so "kitten" to
// "sitting" takes two substitutions and an insertion; the distance is the same in either
// direction.
TEST(NearestNameTest, EditDistanceCountsSingleEdits) {
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(EditDistance("sitting", "kitten"), 3u);
  EXPECT_EQ(EditDistance("", "init"), 4u);
  EXPECT_EQ(EditDistance("init", ""), 4u);
  EXPECT_EQ(EditDistance("Session", "session"), 0u);
  EXPECT_EQ(EditDistance("prepare", "perpare"), 2u);  // a swap is two edits
}

// A name is suggested only when the word is a small edit from it or begins exactly one name;
// otherwise, and for the empty word, the result is empty.
TEST(NearestNameTest, SuggestsOnlyNamesCloseEnoughToBeATypo) {
  const std::vector<std::string> commands{"check",   "companies", "cpf-excess", "demo",   "diagnostic",
                                          "generate", "help",     "init",       "prepare", "recalc-cpf",
                                          "session"};
  struct Case {
    const char* word;
    const char* expected;
  } cases[] = {
      {"sesion", "session"},       {"SESSION", "session"},   {"generte", "generate"}, {"companys", "companies"},
      {"recalc", "recalc-cpf"},    // the only command it begins
      {"diag", "diagnostic"},      {"hlep", "help"},         {"dem", "demo"},
      {"c", ""},                   // begins three commands and is near none
      {"frobnicate", ""},          {"", ""},                 {"xyz", ""},
  };
  // Matching is case blind, so "SESSION" finds "session".
  for (const auto& c : cases) EXPECT_EQ(NearestName(c.word, commands), c.expected) << c.word;

  EXPECT_EQ(NearestName("--compnay", {"--base", "--company", "--user"}), "--company");
  EXPECT_EQ(NearestName("abcd", {"abce", "abcf"}), "abce") << "a tie goes to the first";
}

}  // namespace
}  // namespace yearend
