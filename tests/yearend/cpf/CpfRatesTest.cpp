// CPF rate arithmetic: bands, rounding of the shares, classes, ages and the statutory ceilings.
#include <gtest/gtest.h>

#include "yearend/YearEndError.h"
#include "yearend/cpf/CpfRates.h"

namespace yearend::cpf {
namespace {

Money Amount(const char* text) { return Money::FromText(text); }

// Bands of a 2009 citizen aged 35 or less: none to 50, employer only to 500, the employee share phased
// in to 750, full rates above.
CpfNewRow Citizen2009() {
  CpfNewRow r;
  // Bands 3 and 4 also end at 750, so they stay empty and any wage above 750 goes straight to band
  // 5, as the 750.01 case shows.
  r.salaryTo = {Amount("50"), Amount("500"), Amount("750"), Amount("750"), Amount("750")};
  r.bands[0].employer = 0.145;
  // Bands 1 to 3 share these rates. The cases below show the employee paying 0.6 of the wage above
  // 500, so a wage of 600 gives 60 and 750 gives 150.
  for (size_t i = 1; i < 4; ++i) r.bands[i] = {0.145, 0.6, {}, {}, {}, Amount("500")};
  r.band5Employer = 0.145;
  r.band5Employee = 0.20;
  // Both maxima are 4500 times a full rate: 652.50 at 14.5% and 900 at 20%.
  r.maxWageEmployer = Amount("652.50");
  r.maxWageEmployee = Amount("900");
  return r;
}

TEST(CpfRatesTest, TotalRoundsHalfUpEmployeeRoundsDownEmployerTakesTheRest) {
  // Employee 400 x 10% + 5.99 = 45.99, employer 400 x 15% + 17.51 = 77.51: total 123.50.
  BandRates rates{0.15, 0.10, Amount("17.51"), Amount("5.99"), {}, {}};
  const Contribution c = BandContribution(3, rates, Amount("400"));
  EXPECT_EQ(c.employee, Amount("45"));
  // The employee share 45.99 rounds down to 45, and the total 123.50 rounds half up to 124. The
  // employer gets 124 − 45 = 79, not its own 77.51.
  EXPECT_EQ(c.employer, Amount("79"));
  EXPECT_EQ(c.employer + c.employee, Amount("124"));
}

TEST(CpfRatesTest, BandsAndContributionsOfACitizen) {
  const CpfNewRow row = Citizen2009();
  struct Case {
    const char* wage;
    int band;
    const char* employer;
    const char* employee;
  } cases[] = {
      {"49.99", 0, "0", "0"},
      {"50", 1, "7", "0"},  // exactly on SALARY_TO1: band 1, not left without a band
      {"50.01", 1, "7", "0"},
      {"500", 1, "73", "0"},  // 72.50 rounds up
      {"600", 2, "87", "60"},
      {"750", 2, "109", "150"},  // 108.75 + 150 = 258.75 -> 259
      {"750.01", 5, "109", "150"},
      {"1500", 5, "218", "300"},  // 517.50 -> 518; 1500 x 20% is exactly 300, not a cent below
      {"3001.99", 5, "436", "600"},
  };
  for (const Case& c : cases) {
    const int band = row.BandOf(Amount(c.wage));
    EXPECT_EQ(band, c.band) << c.wage;
    // Each wage is banded first and then priced with that band's rates. At 600 the employer pays
    // 87 and the employee 60, 147 in all.
    const Contribution got = BandContribution(band, row.RatesOf(band), Amount(c.wage));
    EXPECT_EQ(got.employer, Amount(c.employer)) << c.wage;
    EXPECT_EQ(got.employee, Amount(c.employee)) << c.wage;
  }
}

TEST(CpfRatesTest, OrdinaryCeilingComesFromTheEmployeeMaximum) {
  const CpfNewRow row = Citizen2009();
  // 900 divided by band 5's 20% employee rate gives 4500. Band 1 has no employee rate, so the next
  // line gets its second argument back.
  EXPECT_EQ(row.OrdinaryCeiling(5, Amount("4500")), Amount("4500"));
  EXPECT_EQ(row.OrdinaryCeiling(1, Amount("4321")), Amount("4321"));  // no employee rate: the fallback
  EXPECT_EQ(row.ImpliedCeiling(), Amount("4500"));
}

TEST(CpfRatesTest, VoluntaryRatesArePercentagesOnTop) {
  // Two points are added to the employer's 14.5% and three to the employee's 20%, so 3000 at 16.5%
  // and 23% gives 495 and 690.
  const BandRates r = Citizen2009().RatesOf(5).WithVoluntary(2, 3);
  const Contribution c = ContributionOnAmount(r, Amount("3000"));
  EXPECT_EQ(c.employee, Amount("690"));  // 23%
  EXPECT_EQ(c.employer, Amount("495"));  // 39.5% = 1185 in all
}

TEST(CpfRatesTest, CategoriesFromTheEmployeeClass) {
  struct Case {
    const char* employeeClass;
    double prYears;
    const char* category;
  } cases[] = {
      {"CLASS1", 0, "S"},  {"class1", 0, "S"},       {"COW", 0, "COW"},
      {"CSM", 0, "CSM"},   {"NPE", 0, "NPE"},        {"PEN", 0, "PEN"},
      {"PR", 1.00, "PR1"}, {"PR", 1.01, "PR2"},      {"PR", 2.00, "PR2"},
      {"PR", 2.01, "PR3"}, {"PR_ER", 0.5, "PR1_ER"}, {"PR_ER", 1.5, "PR2_ER"},
      {"PR_ER", 3, "PR3"}, {"NONE", 0, ""},          {"", 0, ""},
      {"FW", 0, ""},
  };
  // Classes match regardless of case. A PR is PR1 up to exactly 1 year, PR2 up to 2 and PR3
  // beyond. A PR_ER past 2 years loses the _ER suffix.
  for (const Case& c : cases)
    EXPECT_EQ(CpfCategory(c.employeeClass, c.prYears, "200906"), c.category) << c.employeeClass;
}

TEST(CpfRatesTest, YearsCountWholeMonthsToCents) {
  const Date dob = Date::FromYmd(1980, 3, 31);
  EXPECT_DOUBLE_EQ(YearsAt(dob, "200903"), 29.0);  // days are ignored
  // March 1980 to February 2009 is 347 whole months, or 28.9166 years, kept to cents as 28.92.
  EXPECT_DOUBLE_EQ(YearsAt(dob, "200902"), 28.92);
  EXPECT_DOUBLE_EQ(YearsAt(Date::FromYmd(2008, 3, 1), "200906"), 1.25);
  EXPECT_GT(YearsAt(Date(), "200906"), 100);  // no date: counted from the engine's zero date
  EXPECT_DOUBLE_EQ(YearsAt(dob, "2009 3"), 29.0);  // each part read as std::stoi reads it
  // A period that std::stoi cannot read must raise YearEndError, and the message quotes the text
  // as given.
  try {
    YearsAt(dob, "PER906");
    ADD_FAILURE() << "PER906 read as a period";
  } catch (const YearEndError& refused) {
    EXPECT_STREQ(refused.what(), "Not a pay period (YYYYMM): \"PER906\"");
  }
}

TEST(CpfRatesTest, StoredPercentagesBecomeFractions) {
  // 14.5 comes back divided by 100, while 0.6 and 1.0 come back unchanged.
  EXPECT_DOUBLE_EQ(RateFraction(14.5), 0.145);
  EXPECT_DOUBLE_EQ(RateFraction(0.6), 0.6);
  EXPECT_DOUBLE_EQ(RateFraction(1.0), 1.0);
}

TEST(CpfRatesTest, StatutoryCeilingsByPeriod) {
  struct Case {
    const char* name;
    const char* period;
    const char* amount;
  } cases[] = {
      {"OWLIMIT", "200312", "6000"}, {"OWLIMIT", "200401", "5500"},    {"OWLIMIT", "200512", "5000"},
      {"OWLIMIT", "200906", "4500"}, {"OWLIMITGOV", "200906", "5000"}, {"OWAW", "200401", "93500"},
      {"OWAW", "200906", "76500"},   {"OW", "200501", "60000"},        {"PERCENT", "200312", "40"},
      {"PERCENT", "200906", "30"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatutoryCeiling(c.name, c.period), Amount(c.amount)) << c.name << c.period;

  CpfNewRow higher = Citizen2009();
  higher.maxWageEmployee = Amount("1000");  // implies 5000
  // Raising the row's employee maximum to 1000 gives 1000 / 20% = 5000, which replaces the table's
  // 4500 for June 2009.
  EXPECT_EQ(StatutoryCeiling("OWLIMIT", "200906", &higher), Amount("5000"));
  EXPECT_EQ(StatutoryCeiling("OWLIMIT", "200606", &higher),
            Amount("4500"));  // before July 2007 the table says nothing

  try {
    StatutoryCeiling("OWMAX", "200906");
    FAIL() << "unknown ceiling accepted";
  } catch (const InvalidCeiling& e) {
    EXPECT_STREQ(e.what(), "Invalid Parameter : OWMAX");
  }
}

TEST(CpfRatesTest, TableBeforeJuly2007CapsBandFour) {
  CpfOldRow row;
  row.salaryFrom = {Amount("0"), Amount("200.01"), Amount("363.01"), Amount("1200.01")};
  row.salaryTo = {Amount("200"), Amount("363"), Amount("1200"), Amount("99999")};
  row.employer = {0, 0.13, 0.13, 0.13};
  row.employee = {0, 0, 0.20, 0.20};
  row.maxEmployer4 = Amount("500");
  row.maxEmployee4 = Amount("1000");
  // Old-table bands count from 1, and 150 lies in the first range, 0 to 200.
  EXPECT_EQ(row.BandOf(Amount("150")), 1);
  EXPECT_EQ(row.BandOf(Amount("5000")), 4);
  // Band 4 caps each share: 5000 × 13% = 650 is cut to the 500 maximum, and 5000 × 20% = 1000
  // exactly meets its own.
  const Contribution c = row.ContributionOf(4, Amount("5000"));
  EXPECT_EQ(c.employee, Amount("1000"));
  EXPECT_EQ(c.employer, Amount("500"));
}

}  // namespace
}  // namespace yearend::cpf
