// The bonus record without widgets: the user's employees, the rows of the year and the columns it edits.
#include <gtest/gtest.h>

#include "records/BonusRecord.h"
#include "records/RecordsCompany.h"

namespace yearend::records::testing {
namespace {

TEST(BonusRecordTest, EditsTheBonusColumnsOfTheYearsRows) {
  RecordsCompany c;
  c.company.employee("OTHER", "2005-01-01");  // another user's employee
  for (const char* period : {"200812", "200901", "200912", "201001"})
    c.company.insert("YTDEMPL", {{"EMPCODE", "E1"}, {"PERIOD", period}, {"CYCLE", "E"}, {"BONUSP", 1.0}});
  BonusRecord bonus(c.company.db(), c.session);
  bonus.RebuildEmployeeList();
  EXPECT_FALSE(bonus.employees().Contains("OTHER"));
  const std::vector<BonusMonth> months = bonus.Months("E1");
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[1].period, "200912");

  bonus.Set("E1", "200912", "E", "NSPRATE", M(2.5));
  EXPECT_EQ(bonus.Months("E1")[1].values[3], M(2.5));
  EXPECT_THROW(bonus.Set("E1", "200912", "E", "CPFOWWAGE", M(1)), RecordError);
  EXPECT_THROW(bonus.Set("E1", "201001", "E", "NSPRATE", M(1)), RecordError);
  EXPECT_THROW(bonus.Set("E1", "200905", "E", "NSPRATE", M(1)), RecordError);
  EXPECT_THROW(bonus.Set("OTHER", "200912", "E", "NSPRATE", M(1)), RecordError);
}

}  // namespace
}  // namespace yearend::records::testing
