// The user's IR8AR rows as every file reads them: held for the run, found by employee and type.
#include <gtest/gtest.h>

#include "esubmission/EsubmissionCompany.h"
#include "esubmission/SubmissionData.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::esubmission {
namespace {

using ir8a::Ir8aAmount;
using testing::EsubmissionCompany;

TEST(SubmissionData, HoldsEachIr8arRowByEmployeeAndType) {
  EsubmissionCompany c;
  // Gives E1 a current (C) row and a separate L row. E2's VOLEMPEE is stored as null.
  c.employee("E1", {}, {{"BONUS", 1500.25}, {"GROSSWAGE", 42000.0}}).ir8ar("E1", "L", {{"BONUS", 800.0}});
  c.employee("E2", {}, {{"VOLEMPEE", data::Value()}});
  c.ir8ar("E3 ", "C", {{"GROSSWAGE", 7.5}});                  // a key stored with trailing blanks
  c.company.insert("IR8AR", {{"USERID", "OTHER"}, {"EMPCODE", "E2"}, {"TYPE", "C"}, {"BONUS", 9.0}});
  // Built after every row is inserted, since it holds the rows as they were when it was made.
  const SubmissionData data(c.company.db(), c.session);

  const Ir8arFigures current = data.Ir8ar("E1", "C");
  ASSERT_TRUE(current.exists());
  EXPECT_EQ(current.money(Ir8aAmount::Bonus), Money::FromText("1500.25"));
  EXPECT_EQ(current.money(Ir8aAmount::Salary), Money::Whole(42000));
  EXPECT_EQ(ir8a::Ir8aFiguresView(current).Amount(Ir8aAmount::Salary), Money::Whole(42000));
  EXPECT_EQ(data.Ir8ar("E1", "L").money(Ir8aAmount::Bonus), Money::Whole(800));
  EXPECT_EQ(data.Ir8ar("E3", "C").money(Ir8aAmount::Salary), Money::FromText("7.5"));
  EXPECT_EQ(data.Ir8ar("E1  ", "C").money(Ir8aAmount::Bonus), Money::FromText("1500.25"));

  const Ir8arFigures other = data.Ir8ar("E2", "C");  // the other user's row is not read
  // E2's bonus column is not null, so it reads as zero. Its VOLEMPEE is null, so isNull reports
  // it.
  EXPECT_EQ(other.money(Ir8aAmount::Bonus), Money());
  EXPECT_TRUE(other.isNull(Ir8aAmount::VoluntaryEmployee));
  EXPECT_FALSE(other.isNull(Ir8aAmount::Bonus));

  // Covers a missing type, an unknown employee, a prefix of a key and an empty type. Each of these
  // gives figures that do not exist, read as zero and report null.
  for (const auto& [empNo, type] : {std::pair{"E2", "L"}, {"E4", "C"}, {"E", "C"}, {"E1", ""}}) {
    const Ir8arFigures missing = data.Ir8ar(empNo, type);
    EXPECT_FALSE(missing.exists()) << empNo << type;
    EXPECT_EQ(missing.money(Ir8aAmount::Bonus), Money()) << empNo << type;
    EXPECT_TRUE(missing.isNull(Ir8aAmount::Bonus)) << empNo << type;
  }
}

}  // namespace
}  // namespace yearend::esubmission
