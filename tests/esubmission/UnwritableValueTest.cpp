// A stored value no file field can hold stops the generation with the employee, the field and the value
// named, instead of an overflow that says nothing of where it lies.
#include <gtest/gtest.h>

#include "common/Money.h"
#include "esubmission/EsubmissionCompany.h"
#include "esubmission/SubmissionData.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::esubmission {
namespace {

TEST(UnwritableValue, NamesTheEmployeeTheFieldAndTheValue) {
  Columns columns;
  for (const char* name : {"EMP_NO", "PRICE_SO", "GROSS_SOG"}) columns.Add(name);
  const std::vector<data::Value> values{std::string("E00012"), 1e15, 1e20};
  const Row row(&columns, &values);
  for (const char* field : {"PRICE_SO", "GROSS_SOG"}) {
    try {
      if (std::string(field) == "PRICE_SO")
        row.decimal(field);
      else
        row.money(field);
      ADD_FAILURE() << field << " was read";
    } catch (const MoneyOverflow& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Employee E00012"), std::string::npos) << what;
      EXPECT_NE(what.find(std::string("field ") + field), std::string::npos) << what;
      EXPECT_NE(what.find("e+"), std::string::npos) << what;
    }
  }
}

// The run holds the IR8A amounts read once: a value none can hold fails only where a file reads it, with
// the same words.
TEST(UnwritableValue, AnIr8aAmountFailsWhereItIsRead) {
  testing::EsubmissionCompany c;
  c.employee("E00012", {}, {{"GROSSWAGE", 3000.0}});
  c.company.db().execute("UPDATE IR8AR SET BONUS = 1e20 WHERE EMPCODE = 'E00012'");
  const SubmissionData data(c.company.db(), c.session);
  const Ir8arFigures figures = data.Ir8ar("E00012", "C");
  EXPECT_EQ(figures.money(ir8a::Ir8aAmount::Salary), Money::Whole(3000));
  for (auto read : {+[](const Ir8arFigures& f) { return f.money(ir8a::Ir8aAmount::Bonus); },
                    +[](const Ir8arFigures& f) { return ir8a::Ir8aFiguresView(f).Amount(ir8a::Ir8aAmount::Bonus); }}) {
    try {
      read(figures);
      ADD_FAILURE() << "BONUS was read";
    } catch (const MoneyOverflow& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Employee E00012, field "), std::string::npos) << what;
      EXPECT_NE(what.find("1e+20 cannot be written"), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace yearend::esubmission
