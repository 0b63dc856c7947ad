// Sums taken while reading rows must equal the engine's own SUM, or a figure summed by a run would differ
// from the one a grouped query gives.
#include <gtest/gtest.h>

#include "data/Database.h"
#include "data/SqlSum.h"
#include "support/CompanyBuilder.h"

namespace yearend::data {
namespace {

TEST(SqlSumTest, GroupsSumAsTheEnginesSum) {
  testing::CompanyBuilder company;
  Database& db = company.db();
  db.execute("CREATE TABLE SUMS (K TEXT, P TEXT, A)");
  const char* rows[] = {
      "('1', 'a', 1), ('1', 'a', 2)",                      // whole numbers stay whole
      "('1', 'b', 1), ('1', 'b', 2.5), ('1', 'b', 4)",     // a fraction makes the sum floating
      "('2', 'a', NULL), ('2', 'a', NULL)",                // nothing but nulls sums to null
      "('2', 'b', NULL), ('2', 'b', -7)",                  // nulls are skipped
      "('3', 'a', 0.1), ('3', 'a', 0.2), ('3', 'a', 0.3), ('3', 'a', 0.4), ('3', 'a', 1234.5678)",
      "('3', 'a', 99999.99), ('3', 'a', -0.01), ('3', 'a', 5)",  // floating error as the engine makes it
  };
  for (const char* values : rows) db.execute(std::string("INSERT INTO SUMS VALUES ") + values);

  std::vector<std::vector<Value>> raw, expected;
  for (Statement s = db.prepare("SELECT K, P, A FROM SUMS ORDER BY K, P, rowid"); s.step();)
    raw.push_back({s.column(0), s.column(1), s.column(2)});
  for (Statement s = db.prepare("SELECT K, P, SUM(A) FROM SUMS GROUP BY K, P ORDER BY K, P"); s.step();)
    expected.push_back({s.column(0), s.column(1), s.column(2)});

  const std::vector<std::vector<Value>> summed = SumGroups(raw, 2);
  ASSERT_EQ(summed.size(), expected.size());
  for (std::size_t i = 0; i < summed.size(); ++i) {
    const std::string label = expected[i][0].asText() + expected[i][1].asText();
    EXPECT_EQ(summed[i][0].asText() + summed[i][1].asText(), label);
    EXPECT_EQ(summed[i][2].storage().index(), expected[i][2].storage().index()) << label;
    EXPECT_TRUE(summed[i][2] == expected[i][2]) << label << ": " << summed[i][2].asText() << " against "
                                                << expected[i][2].asText();
  }
  EXPECT_TRUE(SumGroups({}, 2).empty());
}

}  // namespace
}  // namespace yearend::data
