// CpfExcess: the CPF check of the year. Per employee of the user it sums the year's wages and CPF and
// computes the CPF excess or shortfall on additional wages against the yearly ceiling.
#pragma once

#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "data/KeyedCursor.h"
#include "yearend/cpf/CpfRates.h"

namespace yearend {

class CpfExcess {
 public:
  // A row of the employee query wwQuery1 with its calculated fields.
  struct Row {
    std::string EMP_NO;
    std::string EMP_NAME;
    std::string FUND_AC_NO;
    Date PR_APPROVE_DATE;
    Date DOB;
    std::string FUND_LEVY;
    Money CPFOWWAGE;
    Money CPFAWWAGE;
    Money SUMOFEMPLOYEECPF;
    Money SUMOFEMPLOYERCPF;
    Money PAID;
    Money CPFMAX;
    Money BONUS;
    Money CEMPLOYEECPF;
    Money CEMPLOYERCPF;
    Money variance;
    Money employeeVariance;
    Money employerVariance;
    // The year's NSPDAILY and NSPRATE, which the IR8A preparation takes for the voluntary CPF: summed from
    // the same rows, so that a preparation reads the year's CPF rows once.
    Money NSPDAILY;
    Money NSPRATE;
  };

  // A row of the monthly query wwQueryYTDEMPL with its bonus adjustments.
  struct Month {
    std::string PERIOD;
    std::string FUND_LEVY;
    Date DOB;
    Money CPFAWWAGE;
    Money CPFOWWAGE;
    Money PAID;
    Money BONUS;
    Money EMPLOYEECPF;
    Money EMPLOYERCPF;
  };

  // Creates the module: reads the pay year's parameters ("IR8APARA Year not found!" when missing) and
  // computes every employee of the user under the progress window; a stop there throws RunStopped.
  CpfExcess(data::Database& db, const app::Session& session, Ui& ui);

  const std::vector<Row>& rows() const { return rows_; }
  const Row* Find(const std::string& empNo) const;
  // The months of one of the rows' employees with their bonus adjustments, in period order.
  std::vector<Month> Months(const std::string& empNo) const;

 private:
  struct Bonus {
    std::string period;
    std::string cycle;
    Money bonus;
    Money employeeCpf;
    Money employerCpf;
    bool provision = false;  // BONUSP "T"
    std::optional<Money> actuallyPaid;  // ACTUAL_AW_PAID of the bonus's pay run, if there is that run
  };

  // The months from the employee's CPF rows of the year.
  std::vector<Month> MonthsOf(const Row& row, std::span<const data::KeyedCursor::Values> cpfRows) const;
  void Calculate(Row& row, std::span<const data::KeyedCursor::Values> cpfRows) const;
  void AdjustForBonuses(const std::vector<Bonus>& bonuses, Month& month) const;
  static Money BonusActuallyPaid(const Bonus& bonus);
  // The rates of the month's own band with the month's voluntary rates added; nullopt without CPF.
  std::optional<cpf::BandRates> RatesFor(const std::string& empNo, const Row& row, const Month& month) const;

  data::Database& db_;
  const app::Session& session_;
  std::string INCLUDE2_;
  std::string BONUS_PAID_1999_;
  std::string PAID_1997_1998_;
  std::string BONUS_PERIOD_;
  std::vector<Row> rows_;
  std::unordered_map<std::string, std::size_t> rowIndex_;
  // Read one employee at a time, in employee order, as the rows are computed.
  mutable std::optional<data::KeyedCursor> monthly_, bonuses_, voluntary_;
  cpf::CpfRateTable rates_;
};

}  // namespace yearend
