// The residence value and its diagnostic log: the log line by line, the value below and above the rent
// paid by the employer, short service, zero working days, and the option off.
#include <gtest/gtest.h>

#include "yearend/ir8a/Ir8aCompany.h"

namespace yearend::ir8a::testing {
namespace {

// Each test builds one employee on a fresh Ir8aCompany: Resident pays the year's wage and fills
// the appendix fields. The test then calls run, mostly with residenceAutoCompute switched on, and
// checks three results: the RESIDENCE_VALUE appendix field, the IR8A row amounts, and the
// diagnostic log read from the database. kHeaderLines is how many lines of report header come
// before the first employee's block, and EmployeeLog cuts them away so that expected lines can be
// indexed from the employee block.
constexpr int kHeaderLines = 37;

std::vector<std::string> EmployeeLog(Ir8aCompany& company) {
  std::vector<std::string> lines = DiagnosticLog::Lines(company.company.db());
  // The min keeps the start iterator in range, so a log no longer than the header gives an empty
  // vector instead of running past the end.
  return std::vector<std::string>(lines.begin() + std::min<size_t>(kHeaderLines, lines.size()), lines.end());
}

// E1 earns 60000 in the year and lives in quarters the employer rents; hotel and furniture benefits too.
void Resident(Ir8aCompany& company, double rentByEmployer, double rentByEmployee,
              const std::string& hired = "2005-01-01", double days = 365) {
  company.employee("E1", {}, hired).pay("E1", "200906", 60000);
  // The expected logs show how these fields are used. TEL appears as Furniture, and VALUESELF
  // appears as both the Benefit and the SelfWifeChildOver20 term. Total[350] is the sum of the
  // two. RESIDENCE_VALUE holds the stored value that the computation overwrites.
  company.appendix("E1", {{"AV/RENT_EMPLOYER", rentByEmployer},
                          {"AVRENT_EMPLOYEE1", rentByEmployee},
                          {"NO_OF_DAY", days},
                          {"VALUESELF", 250.0},
                          {"TEL", 100.0},
                          {"RESIDENCE_VALUE", 777.8}});
}

TEST(ResidenceValueTest, LogExplainsEveryStep) {
  Ir8aCompany company;
  Resident(company, 12000, 500);
  company.run([](Ir8aRunOptions& m) { m.residenceAutoCompute = true; });

  // Traced: (350 + 60000 - 250 - 100) * 10% = 6000, scaled by 365/365 and raised by 10 for
  // furniture to 6010. That is below the 12000 rent, so it is kept, less 500 paid by the employee,
  // giving 5510. ValueInKind is 250 + 100 + 5510 = 5860.
  const std::vector<std::string> expected = {
      "",
      "Employee : E1",
      "",
      "Rent Paid by Employer : 12000",
      "Benefit = SelfWifeChildOver20[250] + Child8To20[0] + Child3To7[0] + ChildUnder3[0] + Plus2%Basic[0] = "
      "250",
      "",
      "WorkDay : 365",
      "Residence = (Total[350] + GrossWage[60000] - Benefit[250] + Bonus[0] + DirectorFee[0] - "
      "Furniture[100]) * "
      "10% = 6000",
      "Residence = Residence[6000] * NoOfDays[365] / WorkDay[365] = 6000",
      "Residence = Residence[6000] + (Furniture[100] * 10%) = 6010",
      "",
      "Residence < Rent Paid by Employer -> ResidenceValue = Residence[6010]",
      "ResidenceValue = ResidenceValue[6010] - Rent Paid by Employee[500] = 5510",
      "",
      "ValueInKind = SelfWifeChildOver20[250] + Child8To20[0] + Child3To7[0] + ChildUnder3[0] + "
      "Plus2%Basic[0] + ",
      "              CostOfHome[0] + InterestPayment[0] + LifeInsurance[0] + FreeHoliday[0] + "
      "EducationExpenses[0] + ",
      "              NonMonetaryAward[0] + ClubFee[0] + AssetGain[0] + VehicleCost[0] + CarBenefit[0] + ",
      "              OtherBenefit[0] = 5860",
      "",
      "Total = FundPaidEmployer[0] + Accrued[0] + Commission[0] + Pension[0] + Gratuity[0] + Retirement[0] "
      "+ ",
      "        Entertainment[0] + Transport[0] + Others[0] + ValueInKind[5860] + Profit[0] + Variance[0] = "
      "5860",
      "",
      std::string(120, '-'),
      "",
  };
  EXPECT_EQ(EmployeeLog(company), expected);
  const std::vector<std::string> all = DiagnosticLog::Lines(company.company.db());
  EXPECT_EQ(all[1], "RESIDENCE VALUE DIAGNOSTIC");
  EXPECT_EQ(all[3], std::string(120, '='));
  // The last header line is a separator, which shows that kHeaderLines ends exactly at the
  // header's close.
  EXPECT_EQ(all[kHeaderLines - 1], std::string(120, '='));
  EXPECT_EQ(company.appendixField("E1", "RESIDENCE_VALUE").asMoney(), M(5510));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::benefitsInKind), M(5860));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::others), M(5860));
}

TEST(ResidenceValueTest, ValueAgainstTheRentPaidByTheEmployer) {
  struct Case {
    const char* name;
    double rentByEmployer, rentByEmployee;
    const char* hired;
    double days;
    double value;
    const char* decision;
  };
  // Equality follows the rent branch, since 6010 is not below 6010. When the employee pays 4000
  // against a 3000 rent, the value is floored at 0 rather than going negative. For part-year
  // service, 6000 * 92 / 184 = 3000, plus 10 gives 3010.
  const std::vector<Case> cases = {
      {"below the rent", 12000, 500, "2005-01-01", 365, 5510,
       "Residence < Rent Paid by Employer -> ResidenceValue = Residence[6010]"},
      {"above the rent", 3000, 500, "2005-01-01", 365, 2500,
       "Residence > Rent Paid by Employer -> ResidenceValue = Rent Paid by Employer[3000]"},
      {"equal to the rent takes the rent", 6010, 0, "2005-01-01", 365, 6010,
       "Residence > Rent Paid by Employer -> ResidenceValue = Rent Paid by Employer[6010]"},
      {"employee pays more than it is worth", 3000, 4000, "2005-01-01", 365, 0,
       "Residence > Rent Paid by Employer -> ResidenceValue = Rent Paid by Employer[3000]"},
      // Half a year of service: 60100 - 100 = 60000 at 10% over 184 days, for 92 days.
      {"part of the year", 12000, 0, "2009-07-01", 92, 3010,
       "Residence < Rent Paid by Employer -> ResidenceValue = Residence[3010]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ir8aCompany company;
    Resident(company, c.rentByEmployer, c.rentByEmployee, c.hired, c.days);
    company.run([](Ir8aRunOptions& m) { m.residenceAutoCompute = true; });
    EXPECT_EQ(company.appendixField("E1", "RESIDENCE_VALUE").asMoney(), M(c.value));
    const std::vector<std::string> log = EmployeeLog(company);
    EXPECT_NE(std::find(log.begin(), log.end(), c.decision), log.end());
    // The benefits equal the 350 from the other two fields plus the residence value, whichever
    // branch produced it.
    EXPECT_EQ(company.amount("E1", &Ir8arRow::benefitsInKind), M(350 + c.value));
    // No information message is expected while the days stay within the service period.
    EXPECT_TRUE(company.ui.texts("information").empty());
  }
}

TEST(ResidenceValueTest, MoreDaysThanServiceIsReportedAndStillComputed) {
  Ir8aCompany company;
  // Hired on 2009-07-01, the employee has 184 days of service, so 365 days exceeds it and the UI
  // reports it.
  Resident(company, 50000, 0, "2009-07-01", 365);
  company.run([](Ir8aRunOptions& m) { m.residenceAutoCompute = true; });
  EXPECT_TRUE(company.ui.saw(
      "  365.00 days places of residence must not greater than   184.00 calendar days. Employee# E1"));
  // 6000 * 365 / 184 = 11902.17, plus 10 for the furniture.
  EXPECT_EQ(company.appendixField("E1", "RESIDENCE_VALUE").asMoney(), M(11912.17));
}

TEST(ResidenceValueTest, ZeroWorkingDaysGiveNoResidenceFromPay) {
  Ir8aCompany company;
  // A hire date after the pay year gives zero working days. The division line still logs 0, an
  // extra line states the zero case, and only the furniture's 10 remains.
  Resident(company, 5000, 0, "2010-02-01", 30);
  company.run([](Ir8aRunOptions& m) { m.residenceAutoCompute = true; });
  const std::vector<std::string> log = EmployeeLog(company);
  // The log must reach index 11, so the indexed reads below stay in bounds.
  ASSERT_GE(log.size(), 12u);
  EXPECT_EQ(log[6], "WorkDay : 0");
  EXPECT_EQ(log[8], "Residence = Residence[6000] * NoOfDays[30] / WorkDay[0] = 0");
  EXPECT_EQ(log[9], "WorkDay is 0 -> Residence = 0");
  EXPECT_EQ(log[10], "Residence = Residence[0] + (Furniture[100] * 10%) = 10");
  EXPECT_EQ(company.appendixField("E1", "RESIDENCE_VALUE").asMoney(), M(10));
}

TEST(ResidenceValueTest, OptionOffUsesTheStoredValue) {
  Ir8aCompany company;
  Resident(company, 12000, 500);
  company.run();
  EXPECT_EQ(company.appendixField("E1", "RESIDENCE_VALUE").asMoney(), M(777.8));
  // The benefits take the stored 777.8 as 777, so the fraction is dropped there.
  EXPECT_EQ(company.amount("E1", &Ir8arRow::benefitsInKind), M(350 + 777));
  const std::vector<std::string> log = EmployeeLog(company);
  // rfind with position 0 acts as a starts-with test, so this counts the lines that begin with
  // WorkDay. Zero shows the computation never ran.
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("WorkDay", 0) == 0; }),
      0);
}

TEST(ResidenceValueTest, NoRentPaidWritesNothing) {
  Ir8aCompany company;
  Resident(company, 0, 0);
  company.run([](Ir8aRunOptions& m) { m.residenceAutoCompute = true; });
  // With no rent from either side, the employee writes no log block. The stored 777.8 is left
  // untouched and is not added to the benefits.
  EXPECT_TRUE(EmployeeLog(company).empty());
  EXPECT_EQ(company.appendixField("E1", "RESIDENCE_VALUE").asMoney(), M(777.8));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::benefitsInKind), M(350));
}

}  // namespace
}  // namespace yearend::ir8a::testing
