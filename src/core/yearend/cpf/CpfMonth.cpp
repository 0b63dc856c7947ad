// The CPF recomputation's rules for one employee's cycle.
#include "yearend/cpf/CpfMonth.h"

#include <algorithm>

#include "common/TextUtils.h"
#include "yearend/cpf/StatutoryFigures.h"

namespace yearend::cpf {

namespace {

const Money kZero;

Money Abs(Money m) { return m < kZero ? -m : m; }
Money Min(Money a, Money b) { return a < b ? a : b; }

// Employee CPF is kept with the deduction sign of the payroll's own amounts: negative unless the
// payroll recorded it positive.
Money WithSignOf(Money paid, Money amount) { return paid > kZero ? Abs(amount) : -Abs(amount); }

std::string PeriodOf(const Date& d) {
  if (d.isNull()) return {};
  std::string month = std::to_string(d.month());
  return std::to_string(d.year()) + (month.size() < 2 ? "0" : "") + month;
}

// The rates of an employee's month: the band of the month's wage and its statutory rates, the rates the
// payroll paid with (voluntary included), and the statutory contribution of the month.
struct MonthRates {
  bool found = false;
  int band = 0;
  BandRates statutory, paid;
  Money wage;  // the wage the contribution was computed on
  Contribution contribution;
};

// The statutory contribution of the month and the rates behind it, for one rate category.
MonthRates RatesFor(const CpfRateTable& rates, const std::string& period, const std::string& category,
                    double age, Money monthWage, Money monthOrdinary, Money awSubject) {
  MonthRates m;
  if (category.empty()) return m;
  const std::string_view year = std::string_view(period).substr(0, 4);
  if (period >= kCpfNewFrom) {
    const CpfNewRow* row = rates.FindNew(year, category, age);
    if (!row) return m;
    m.found = true;
    m.band = row->BandOf(monthWage);
    m.statutory = row->RatesOf(m.band);
    if (m.band == 1) m.statutory.employee = 0;  // band 1 is the employer's alone
    const Money ceiling = row->OrdinaryCeiling(m.band, StatutoryCeiling("OWLIMIT", period, row));
    m.wage = m.band >= 2 ? Min(monthOrdinary, ceiling) + awSubject : monthWage;
    m.contribution = BandContribution(m.band, m.statutory, m.wage);
  } else {
    const CpfOldRow* row = rates.FindOld(year, category, age);
    if (!row) return m;
    m.found = true;
    m.band = row->BandOf(monthWage);
    if (m.band > 0) {
      m.statutory.employer = row->employer[static_cast<size_t>(m.band - 1)];
      m.statutory.employee = row->employee[static_cast<size_t>(m.band - 1)];
    }
    m.wage = m.band >= 2 ? Min(monthOrdinary, StatutoryCeiling("OWLIMIT", period)) + awSubject : monthWage;
    m.contribution = row->ContributionOf(m.band, m.wage);
  }
  m.paid = m.statutory;
  return m;
}

// Mid-month runs carry CPF for an employee who left in the first half of the month; without the pay
// group's dates nobody did.
bool LeftFirstHalf(const MonthInput& in, bool& groupUndefined) {
  const CpfEmployee& e = in.employee;
  const auto g = in.groups.find(UpperCase(e.payGroup));
  if (g == in.groups.end()) {
    groupUndefined = true;
    return false;
  }
  const GroupDates& group = g->second;
  return !group.start.isNull() && !group.mid.isNull() && group.start <= e.terminated &&
         e.terminated <= group.mid && !(e.hired > group.mid);
}

// A bonus of the pay year paid in the following year carried CPF at the class and voluntary rates the
// payroll used; the part above the statutory CPF belongs to the pay year's December excess.
struct ProvisionInput {
  double age = 0, prYears = 0;
  Money monthWage, provision;
  bool voluntary = false;
  double employerVoluntary = 0, employeeVoluntary = 0;
};

ExcessChange ProvisionExcess(const MonthInput& in, const CpfRateTable& rates, const ProvisionInput& p) {
  const CpfEmployee& e = in.employee;
  const std::string& period = in.period;
  const std::string fundLevy = UpperCase(e.fundLevy);
  const std::string paidCategory = fundLevy == "NONE" ? "S" : CpfCategory(fundLevy, p.prYears, period);
  const std::string actualCategory =
      e.category.empty() ? paidCategory : CpfCategory(e.category, p.prYears, period);
  auto onProvision = [&](const std::string& category, bool withVoluntary) {
    Contribution c;
    const CpfNewRow* row = category.empty() ? nullptr : rates.FindNew(period.substr(0, 4), category, p.age);
    if (!row) return c;
    const int band = row->BandOf(p.monthWage);
    if (band == 0) return c;
    BandRates r = row->RatesOf(band);
    if (withVoluntary) r = r.WithVoluntary(p.employerVoluntary, p.employeeVoluntary);
    if (band == 1) r.employee = 0;
    return ContributionOnAmount(r, p.provision);
  };
  const bool distinct = !e.category.empty() || p.voluntary;
  const Contribution paid = onProvision(paidCategory, distinct);
  const Contribution statutory = distinct ? onProvision(actualCategory, false) : paid;
  ExcessChange change;
  if (!paid.employer.isZero()) change.employer = paid.employer - statutory.employer;
  if (!paid.employee.isZero()) change.employee = -(paid.employee - statutory.employee);
  return change;
}

}  // namespace

FundClass ClassOf(std::string_view isFund) {
  if (isFund == "O") return FundClass::Ordinary;
  if (isFund == "A") return FundClass::Additional;
  return FundClass::None;
}

YtdRow* FindRow(MonthRows& month, char cycle) {
  for (auto& [c, row] : month)
    if (c == cycle) return &row;
  return nullptr;
}

YtdRow& RowOf(MonthRows& month, char cycle) {
  auto it = std::ranges::lower_bound(month, cycle, {}, &std::pair<char, YtdRow>::first);
  if (it == month.end() || it->first != cycle) it = month.insert(it, {cycle, YtdRow{}});
  return it->second;
}

void Wages::Add(FundClass c, Money amount) {
  if (c == FundClass::None) return;
  w += amount;
  (c == FundClass::Ordinary ? ow : aw) += amount;
}

void Wages::AddBonus(FundClass c, Money amount) {
  if (c == FundClass::Ordinary) bonusOrdinary += amount;
  if (c == FundClass::Additional) bonusAdditional += amount;
}

Wages BuildWages(const std::string& period, const PayRecord& pay, const PayLines& l,
                 const YearParameters& year, const Ir8aParameters& ir8a, bool followingYear) {
  Wages wages;
  wages.w = wages.ow = pay.basic;
  const bool detailLines = !ir8a.converted || ir8a.convertPeriod < period;
  if (detailLines) {
    for (const auto& lines : {l.overtime, l.shifts, l.restDays}) {
      for (const PayLine& line : lines) wages.Add(line.kind.fund, line.amount);
    }
  } else {
    // Months converted from an older payroll have totals only.
    wages.Add(ClassOf(year.firstShiftFund), pay.shiftAmount);
    wages.Add(ClassOf(year.firstOvertimeFund), pay.otAmount);
    wages.Add(ClassOf(year.restDayFund), pay.restAmount);
  }
  const bool oldBonusRules = ir8a.paid1997 && period <= ir8a.bonusPeriod;
  for (const auto& [slot, kind, amount] : l.allowances) {
    const FundClass c = kind.fund;
    wages.Add(c, amount);
    const bool provision = kind.provision;
    if (oldBonusRules) {
      if (provision) {
        wages.provision += amount;
        wages.hasProvision = true;
      } else if (kind.bonus) {
        wages.AddBonus(c, amount);
      }
    } else if (provision) {
      wages.hasProvision = true;
      if (followingYear) {
        wages.provision += amount;
      } else {
        wages.AddBonus(c, amount);
      }
    }
  }
  wages.w += pay.totalNpl;
  wages.ow += pay.totalNpl;
  return wages;
}

MonthOutcome CalculateMonth(const MonthInput& in, const CpfRateTable& rates) {
  const CpfEmployee& e = in.employee;
  const std::string& period = in.period;
  const char cycle = in.cycle;
  const StatutoryFigures& figures = FiguresFor(period);
  MonthOutcome out;
  const Wages& wages = out.wages = BuildWages(period, in.pay, in.lines, in.year, in.ir8a, in.followingYear);

  // The cycle's own row, refreshed from the pay record when asked.
  YtdRow& row = out.row;
  for (const auto& [c, r] : in.month)
    if (c == cycle) row = r;
  if (in.options.recalculateWages) {
    row.owWage = wages.ow;
    row.awWage = wages.aw;
    row.employerCpf = in.pay.cpfEmployer;
    row.employeeCpf = in.pay.cpfEmployee;
  }

  // Class, ages and voluntary rates.
  const std::string& employeeClass = !e.category.empty() ? e.category : e.fundLevy;
  const double prYears = YearsAt(e.prApproved, period);
  const std::string category = CpfCategory(employeeClass, prYears, period);
  const double age = YearsAt(e.dob, period);
  double employerVoluntary = e.employerVoluntary, employeeVoluntary = e.employeeVoluntary;
  if (in.voluntary) {
    employerVoluntary = in.voluntary->first;
    employeeVoluntary = in.voluntary->second;
  } else {
    out.voluntaryUndefined = e.employerVoluntary != 0 || e.employeeVoluntary != 0;
  }
  const bool voluntary = employerVoluntary != 0 || employeeVoluntary != 0;

  // Mid-month runs carry CPF only when the company deducts it then, or for an employee who left in the
  // first half of the month.
  const bool compute = out.carriesCpf = cycle != 'M' || in.year.deductMidMonth ||
                                        (!e.terminated.isNull() && LeftFirstHalf(in, out.groupUndefined));

  // The month so far: this cycle's wages and what the other cycles recorded.
  Money otherOrdinary, otherAdditional;
  Money awPaid = row.actualAwPaid, employerPaid = row.employerCpf, employeePaid = row.employeeCpf;
  for (const auto& [c, r] : in.month) {
    if (c == cycle) continue;
    awPaid += r.actualAwPaid;
    employerPaid += r.employerCpf;
    employeePaid += r.employeeCpf;
    otherOrdinary += r.owWage;
    otherAdditional += r.awWage;
  }
  const Money monthWage = wages.w + otherOrdinary + otherAdditional;
  const Money monthAdditional = wages.aw + otherAdditional;
  Money awSubject = awPaid;
  const std::string leftPeriod = PeriodOf(e.terminated);
  if (period.substr(4, 2) == "12" || (!leftPeriod.empty() && period >= leftPeriod)) {
    awSubject = Min(awSubject, monthAdditional);
  }

  MonthRates m;
  if (compute) m = RatesFor(rates, period, category, age, monthWage, wages.ow + otherOrdinary, awSubject);
  if (m.found && voluntary) m.paid = m.statutory.WithVoluntary(employerVoluntary, employeeVoluntary);
  if (m.band == 1) m.paid.employee = 0;
  const bool priced = m.found && m.band > 0;

  // The paid CPF split into its additional-wage and ordinary-wage parts. A part can never exceed what
  // was paid, and nothing paid splits into nothing.
  const bool anyPaid = !row.employeeCpf.isZero() || !row.employerCpf.isZero();
  Contribution additional;
  if (priced && anyPaid) {
    additional = ContributionOnAmount(m.paid, row.actualAwPaid);
    additional.employee = Min(additional.employee, Abs(row.employeeCpf));
    additional.employer = Min(additional.employer, std::max(row.employerCpf, kZero));
  }
  CycleSplit& split = out.split;
  split.awEmployee = WithSignOf(row.employeeCpf, additional.employee);
  split.awEmployer = additional.employer;

  // CPF on the bonuses and bonus provisions of the cycle.
  Contribution bonus;
  const Money bonusBase = out.bonusBase = wages.bonusTotal();
  if (!bonusBase.isZero() && compute) {
    if (!anyPaid) {
      out.paidCpfMissing = !in.pay.cpfWage.isZero();
    } else if (priced) {
      bonus = ContributionOnAmount(m.paid, bonusBase);
      // On a low wage the employer's bonus CPF is a flat rate of the bonus, in whole dollars.
      if (m.wage <= figures.BonusFlatRateWageLimit()) {
        bonus.employer = bonusBase.times(figures.bonusFlatEmployerPercent / 100, RoundType::HalfAwayFromZero)
                             .rounded(0, RoundType::TowardZero);
      }
    }
  }
  out.bonusEmployee = WithSignOf(row.employeeCpf, bonus.employee);
  out.bonusEmployer = bonus.employer;

  if (!bonus.employee.isZero() || !wages.bonusAdditional.isZero()) {
    split.bonusPEmployee = out.bonusEmployee;
    split.bonusP = wages.bonusOrdinary + wages.bonusAdditional - wages.provision;
  }
  if (wages.hasProvision && !in.followingYear && !in.options.excludeBonusP)
    split.bonusPEmployer = bonus.employer;
  if (in.followingYear && (!bonus.employer.isZero() || !wages.provision.isZero())) {
    split.bonusP = wages.provision;
    split.bonusPEmployee = out.bonusEmployee;
  }

  // Excess and voluntary CPF of the month, kept on its "E" row: what was paid beyond the statutory.
  if (compute) {
    const Money statutoryEmployer = m.contribution.employer, statutoryEmployee = m.contribution.employee;
    Money& employerExcess = out.employerExcess;
    Money& employeeExcess = out.employeeExcess;
    if (statutoryEmployer < employerPaid) employerExcess = employerPaid - statutoryEmployer;
    if (Abs(employeePaid) > statutoryEmployee)
      employeeExcess = employeePaid - WithSignOf(employeePaid, statutoryEmployee);
    // A difference of the tolerance is the payroll's rounding.
    if (Abs(employerExcess) == figures.RoundingTolerance()) employerExcess = kZero;
    if (Abs(employeeExcess) == figures.RoundingTolerance()) employeeExcess = kZero;
    if (in.options.clearVoluntary) employerExcess = employeeExcess = kZero;
  }
  const bool excessOnThisRow = compute && cycle == 'E';
  row.employerExcess = excessOnThisRow ? out.employerExcess : kZero;
  row.employeeExcess = excessOnThisRow ? out.employeeExcess : kZero;

  if (in.followingYear && compute && !wages.provision.isZero()) {
    out.provisionExcess = ProvisionExcess(
        in, rates,
        {age, prYears, monthWage, wages.provision, voluntary, employerVoluntary, employeeVoluntary});
  }
  return out;
}

}  // namespace yearend::cpf
