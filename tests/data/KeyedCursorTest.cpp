// Rows read by key: forward for keys asked in order, or sought per key through the index; either way a
// key's rows are those whose key differs from it by trailing blanks only.
#include <gtest/gtest.h>

#include "data/Database.h"
#include "data/KeyedCursor.h"
#include "support/CompanyBuilder.h"

namespace yearend::data {
namespace {

std::vector<long long> Numbers(std::span<const KeyedCursor::Values> rows) {
  std::vector<long long> numbers;
  for (const KeyedCursor::Values& row : rows) numbers.push_back(row[1].asInteger());
  return numbers;
}

TEST(KeyedCursorTest, ForwardAndPerKeyReadingsGiveEachKeysRows) {
  testing::CompanyBuilder company;
  Database& db = company.db();
  db.execute("CREATE TABLE KEYED (EMPCODE TEXT, N INTEGER)");
  db.execute("INSERT INTO KEYED VALUES ('E1', 1), ('E1 ', 2), ('E1  X', 3), ('E10', 4), ('E2', 5), ('E2', 6)");
  // Below "!" but not a blank: the sought range takes it in and the key leaves it out.
  db.execute("INSERT INTO KEYED VALUES ('E1' || char(1), 7)");
  // Reading forward takes keys sorted as their trimmed forms sort, which that one would break.
  KeyedCursor forward(db, "SELECT EMPCODE, N FROM KEYED WHERE N <> 7 ORDER BY EMPCODE, N", {}, "EMPCODE");
  KeyedCursor perKey(db, "SELECT EMPCODE, N FROM KEYED WHERE EMPCODE >= :KEY AND EMPCODE < :KEYEND ORDER BY EMPCODE, N",
                     {}, "EMPCODE", KeyedCursor::Reading::PerKey);

  struct Case {
    const char* key;
    std::vector<long long> numbers;
  } cases[] = {
      {"E1", {1, 2}}, {"E1 ", {1, 2}}, {"E10", {4}}, {"E2", {5, 6}}, {"E3", {}},
      {"E1", {1, 2}},  // asked again after later keys: read again from the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Numbers(forward.rowsOf(c.key)), c.numbers);
    EXPECT_EQ(Numbers(perKey.rowsOf(c.key)), c.numbers);
  }
}

// A cursor asked for its columns first has read ahead, but served no key yet: the first key asked, even
// the empty one, still gets its rows.
TEST(KeyedCursorTest, ColumnsAskedFirstLeaveEveryKeysRowsToRead) {
  testing::CompanyBuilder company;
  Database& db = company.db();
  db.execute("CREATE TABLE KEYED (EMPCODE TEXT, N INTEGER)");
  db.execute("INSERT INTO KEYED VALUES ('', 1), ('E1', 2)");
  KeyedCursor forward(db, "SELECT EMPCODE, N FROM KEYED ORDER BY EMPCODE, N", {}, "EMPCODE");
  KeyedCursor perKey(db, "SELECT EMPCODE, N FROM KEYED WHERE EMPCODE >= :KEY AND EMPCODE < :KEYEND ORDER BY EMPCODE, N",
                     {}, "EMPCODE", KeyedCursor::Reading::PerKey);
  for (KeyedCursor* cursor : {&forward, &perKey}) {
    EXPECT_EQ(cursor->columns(), (std::vector<std::string>{"EMPCODE", "N"}));
    EXPECT_EQ(Numbers(cursor->rowsOf("")), std::vector<long long>{1});
    EXPECT_EQ(Numbers(cursor->rowsOf("E1")), std::vector<long long>{2});
  }
}

}  // namespace
}  // namespace yearend::data
