// VoluntaryContributionSetup: the monthly voluntary CPF rates of each employee (EMPVOL) for the pay year
// and the year after, as the form VoluntaryContributionForm keeps them.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/YearEmployees.h"

namespace yearend {

class VoluntaryContributionSetup {
 public:
  struct Month {
    std::string period;
    Money employee;  // EE_VOL
    Money employer;  // ER_VOL
  };

  VoluntaryContributionSetup(data::Database& db, const app::Session& session, Ui& ui);

  // With onlyVoluntary, only employees with a voluntary rate on their record or in a month shown.
  std::vector<YearEmployee> Employees(bool onlyVoluntary) const;
  // The employee's months from P + "01" to (P + 1) + "12".
  std::vector<Month> Months(const std::string& empNo) const;
  // Creates the missing months with the employee's own rates; returns how many were added.
  int AddMonths(const std::string& empNo);
  // Asks "Delete record ?" and removes the employee's months shown; false when declined.
  bool DeleteMonths(const std::string& empNo);
  void SetRates(const std::string& empNo, const std::string& period, Money employee, Money employer);

 private:
  std::string FirstPeriod() const;
  std::string LastPeriod() const;

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend
