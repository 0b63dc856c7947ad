// The CPF check: the employee and monthly queries and the CPF excess on additional wages.
#include "yearend/CpfExcess.h"

#include <algorithm>

#include "app/EmployeeScope.h"
#include "common/TextUtils.h"
#include "data/Query.h"
#include "data/SqlSum.h"
#include "yearend/cpf/StatutoryFigures.h"

namespace yearend {

// Every month of the build's pay year falls in the CPFNEW era (from July 2007) and after 2006's ceilings.
static_assert(app::kPayYear >= 2008, "the excess computation reads CPFNEW rates only");

namespace {

Money Abs(Money m) { return m < Money() ? -m : m; }

}  // namespace

CpfExcess::CpfExcess(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db), session_(session), rates_(db) {
  const std::string& year = session_.PayYear;
  data::Query para(db_, "SELECT * FROM IR8APARA WHERE \"YEAR\" = :YEAR");
  para.param("YEAR", year);
  para.open();
  if (para.eof()) {
    ui.Warning("IR8APARA Year not found!");
  } else {
    INCLUDE2_ = para.field("INCLUDE2").asText();
    BONUS_PAID_1999_ = para.field("BONUS_PAID_1999").asText();
    PAID_1997_1998_ = para.field("PAID_1997_1998").asText();
    BONUS_PERIOD_ = para.field("BONUS_PERIOD").asText();
  }

  const std::string period1 = year + "01";
  const std::string period2 = year + "12";
  {
    ProgressScope progress(ui, 0, "Opening file wwQueryYTDEMPL in progress,please wait !");
    // Bonuses of the pay year and of the year after (paid later, declared for the pay year), each with
    // the additional wages its pay run actually paid (PAID_RUN null: no such run), read with the bonus
    // instead of asked for each one.
    bonuses_.emplace(db_,
                     "SELECT B.EMPCODE, B.PERIOD, B.CYCLE, B.BONUS, B.EMPLOYEECPF, B.EMPLOYERCPF, B.BONUSP, "
                     "Y.ACTUAL_AW_PAID, Y.EMPCODE AS PAID_RUN\n"
                     "FROM EMPBONUS B LEFT JOIN YTDEMPL Y\n"
                     "ON Y.EMPCODE = B.EMPCODE AND Y.PERIOD = B.PERIOD AND Y.CYCLE = B.CYCLE\n"
                     "WHERE B.PERIOD >= :P1 AND B.PERIOD <= :P2 ORDER BY B.EMPCODE, B.PERIOD, B.CYCLE",
                     data::Params{{"P1", period1}, {"P2", std::to_string(session_.PayYearNumber + 1) + "12"}},
                     "EMPCODE");
  }
  // The voluntary rates of the year's months, for the months whose excess is computed; the first row of
  // a month counts.
  voluntary_.emplace(db_,
                     "SELECT EMP_NO, PERIOD, ER_VOL, EE_VOL FROM EMPVOL WHERE PERIOD >= :P1 AND PERIOD <= :P2 "
                     "ORDER BY EMP_NO, PERIOD, rowid",
                     data::Params{{"P1", period1}, {"P2", period2}}, "EMP_NO");

  // The user's employees, narrowed by his profile, the chosen query and his access condition; the
  // conditions come from the condition builder (employee and service fields), the values are bound.
  const std::string employeesSql =
      "SELECT EMPLOYEE.EMP_NO,EMPLOYEE.EMP_NAME,EMPLOYEE.FUND_AC_NO,EMPLOYEE.PR_APPROVE_DATE,EMPLOYEE.DOB,\n"
      "EMPLOYEE.FUND_LEVY\n"
      "FROM \"EMPLOYEE.ADT\" EMPLOYEE,\"EMPSERV.ADT\" EMPSERV\n"
      "WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND EMPSERV.USERID = :USERID\n" +
      app::EmployeeScope(session_).Condition() + "\nORDER BY EMPLOYEE.EMP_NO";
  std::vector<Row> employees;
  {
    data::Statement select = db_.prepare(employeesSql);
    select.bind("USERID", session_.UserId);
    // The columns in the order selected.
    while (select.step()) {
      Row row;
      row.EMP_NO = select.column(0).asText();
      row.EMP_NAME = select.column(1).asText();
      row.FUND_AC_NO = select.column(2).asText();
      row.PR_APPROVE_DATE = select.column(3).asDate();
      row.DOB = select.column(4).asDate();
      row.FUND_LEVY = select.column(5).asText();
      employees.push_back(std::move(row));
    }
  }

  // Their CPF rows of the year, read in the employee index's order from the first employee to the last
  // and summed here, which spares the engine grouping the whole year's rows before the first employee.
  monthly_.emplace(db_,
                   "SELECT EMPCODE, PERIOD, CPFAWWAGE, CPFOWWAGE, ACTUAL_AW_PAID, EMPLOYEECPF, EMPLOYERCPF, NSPDAILY,\n"
                   "NSPRATE\n"
                   "FROM YTDEMPL\n"
                   "WHERE EMPCODE >= :FIRST AND EMPCODE < :LAST AND PERIOD >= :period1 AND PERIOD <= :period2\n"
                   "ORDER BY EMPCODE, PERIOD",
                   data::Params{{"FIRST", employees.empty() ? std::string() : employees.front().EMP_NO},
                                {"LAST", employees.empty() ? std::string()
                                                           : data::KeyedCursor::KeyEnd(employees.back().EMP_NO)},
                                {"period1", period1},
                                {"period2", period2}},
                   "EMPCODE");
  // Only employees with CPF rows in the year are the module's; each is computed as his rows are read.
  ProgressScope progress(ui, static_cast<int>(employees.size()), "Opening file wwQuery1 in progress,please wait !");
  for (Row& row : employees) {
    std::span<const data::KeyedCursor::Values> cpfRows = monthly_->rowsOf(RightTrimSpaces(row.EMP_NO));
    if (!cpfRows.empty()) {
      // Columns 2 to 8: additional and ordinary wages, paid, employee and employer CPF, NSPDAILY, NSPRATE.
      const std::vector<Money> sums = data::SumColumns(cpfRows, 2, 7);
      row.CPFAWWAGE = sums[0];
      row.CPFOWWAGE = sums[1];
      row.PAID = sums[2];
      row.SUMOFEMPLOYEECPF = sums[3];
      row.SUMOFEMPLOYERCPF = sums[4];
      row.NSPDAILY = sums[5];
      row.NSPRATE = sums[6];
      Calculate(row, cpfRows);
      rowIndex_.emplace(row.EMP_NO, rows_.size());
      rows_.push_back(std::move(row));
    }
    // A part of the employees would pass for the company's excess in every run that reads it.
    progress.Advance();
  }
}

const CpfExcess::Row* CpfExcess::Find(const std::string& empNo) const {
  const auto it = rowIndex_.find(empNo);
  return it == rowIndex_.end() ? nullptr : &rows_[it->second];
}

std::vector<CpfExcess::Month> CpfExcess::Months(const std::string& empNo) const {
  const Row* row = Find(empNo);
  return row ? MonthsOf(*row, monthly_->rowsOf(RightTrimSpaces(empNo))) : std::vector<Month>{};
}

std::vector<CpfExcess::Month> CpfExcess::MonthsOf(const Row& row,
                                                  std::span<const data::KeyedCursor::Values> cpfRows) const {
  const std::string& empNo = row.EMP_NO;
  std::vector<Bonus> bonuses;
  for (const data::KeyedCursor::Values& b : bonuses_->rowsOf(RightTrimSpaces(empNo)))
    bonuses.push_back({b[1].asText(), b[2].asText(), b[3].asMoney(), b[4].asMoney(), b[5].asMoney(),
                       b[6].asText() == "T",
                       b[8].isNull() ? std::nullopt : std::optional<Money>(b[7].asMoney())});
  std::vector<Month> months;
  for (const data::KeyedCursor::Values& m : data::SumGroups(cpfRows, 2)) {
    months.push_back({m[1].asText(), row.FUND_LEVY, row.DOB, m[2].asMoney(), m[3].asMoney(), m[4].asMoney(),
                      Money(), Money(), Money()});
    AdjustForBonuses(bonuses, months.back());
  }
  return months;
}

Money CpfExcess::BonusActuallyPaid(const Bonus& bonus) {
  return bonus.actuallyPaid ? std::min(bonus.bonus, *bonus.actuallyPaid) : bonus.bonus;
}

void CpfExcess::AdjustForBonuses(const std::vector<Bonus>& bonuses, Month& month) const {
  month.BONUS = month.EMPLOYEECPF = month.EMPLOYERCPF = Money();
  if (bonuses.empty()) return;
  const bool includeCpf = INCLUDE2_ == "T";
  const std::string nextYear = std::to_string(session_.PayYearNumber + 1);

  if (month.PERIOD == session_.PayYear + "12") {
    for (const Bonus& b : bonuses) {
      if (b.period == month.PERIOD) {
        month.BONUS += b.bonus;
        if (includeCpf) {
          month.EMPLOYEECPF -= b.employeeCpf;
          month.EMPLOYERCPF += b.employerCpf;
        }
      } else if (BONUS_PAID_1999_ == "T" && b.period.substr(0, 4) == nextYear) {
        month.BONUS += BonusActuallyPaid(b);
        if (includeCpf) {
          month.EMPLOYEECPF -= b.employeeCpf;
          month.EMPLOYERCPF += b.employerCpf;
        }
      }
    }
    return;
  }
  // A bonus of the previous year paid up to BONUS_PERIOD is not this year's additional wage.
  const bool previousYearBonus = PAID_1997_1998_ == "T" && month.PERIOD <= BONUS_PERIOD_;
  for (const Bonus& b : bonuses) {
    if (b.period != month.PERIOD || (!previousYearBonus && !b.provision)) continue;
    month.BONUS -= BonusActuallyPaid(b);
    if (previousYearBonus || includeCpf) {
      month.EMPLOYEECPF -= Abs(b.employeeCpf);
      month.EMPLOYERCPF -= Abs(b.employerCpf);
    }
  }
}

std::optional<cpf::BandRates> CpfExcess::RatesFor(const std::string& empNo, const Row& row,
                                                     const Month& month) const {
  const std::string category =
      cpf::CpfCategory(month.FUND_LEVY, cpf::YearsAt(row.PR_APPROVE_DATE, month.PERIOD), month.PERIOD);
  if (category.empty()) return std::nullopt;
  const cpf::CpfNewRow* rate =
      rates_.FindNew(session_.PayYear, category, cpf::YearsAt(month.DOB, month.PERIOD));
  if (!rate) return std::nullopt;
  // Each month takes the rates of its own wage band; below the first band no CPF is due.
  const int band = rate->BandOf(month.CPFOWWAGE + month.CPFAWWAGE);
  if (band == 0) return std::nullopt;
  double employerVoluntary = 0, employeeVoluntary = 0;
  for (const data::KeyedCursor::Values& v : voluntary_->rowsOf(RightTrimSpaces(empNo))) {
    if (v[1].asText() != month.PERIOD) continue;
    employerVoluntary = v[2].asDouble();
    employeeVoluntary = v[3].asDouble();
    break;
  }
  return rate->RatesOf(band).WithVoluntary(employerVoluntary, employeeVoluntary);
}

void CpfExcess::Calculate(Row& row, std::span<const data::KeyedCursor::Values> cpfRows) const {
  row.employeeVariance = row.employerVariance = row.CPFMAX = row.variance = Money();
  const cpf::StatutoryFigures& figures = cpf::FiguresFor(session_.PayYear + "12");
  const Money yearlyCeiling = figures.YearlyWageCeiling();
  if (row.CPFOWWAGE + row.CPFAWWAGE < yearlyCeiling) return;
  // Most employees stay below the ceiling: only those above it need their months.
  const std::vector<Month> months = MonthsOf(row, cpfRows);

  Money capped;
  for (const Month& month : months) capped += std::min(month.CPFOWWAGE, figures.OrdinaryWageCeiling());
  row.CPFMAX = yearlyCeiling - capped;
  row.variance = std::min(row.CPFAWWAGE, row.CPFMAX) - row.PAID;

  const bool shortfall = row.variance > Money();
  Money allocated;  // R
  bool crossed = false;
  for (const Month& month : months) {
    row.BONUS += month.BONUS;
    row.CEMPLOYEECPF += month.EMPLOYEECPF;
    row.CEMPLOYERCPF += month.EMPLOYERCPF;

    Money amount;  // A
    if (shortfall) {
      amount = month.CPFAWWAGE - month.PAID;
      if (allocated + amount > row.variance) amount = row.variance - allocated;
      allocated += amount;
    } else {
      // The month's own bonus adjustment: a running total here would count earlier months again.
      const Money paid = month.BONUS + month.PAID;
      if (crossed) {
        amount = paid;
      } else if (allocated + paid > row.CPFMAX) {
        amount = allocated + paid - row.CPFMAX;
        crossed = true;
      }
      allocated += paid;
    }

    if (!amount.isZero()) {
      if (const std::optional<cpf::BandRates> rates = RatesFor(row.EMP_NO, row, month)) {
        const cpf::Contribution cpf = cpf::ContributionOnAmount(*rates, amount);
        row.employeeVariance += cpf.employee;
        row.employerVariance += cpf.employer;
      }
    }
    // The shortfall is spread over the months until all of it has been placed.
    if (shortfall && allocated >= row.variance) break;
  }

  if (figures.IgnoredVariance(Abs(row.variance))) {
    row.employeeVariance = row.employerVariance = Money();
  } else if (shortfall) {
    row.employeeVariance = -row.employeeVariance;
    row.employerVariance = -row.employerVariance;
  }
}

}  // namespace yearend
