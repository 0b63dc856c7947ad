// Pay history of the demo staff.
#include "demo/DemoPayroll.h"

#include <algorithm>
#include <optional>

#include "app/Session.h"
#include "common/TextUtils.h"
#include "demo/CpfRates.h"
#include "demo/DemoRandom.h"
#include "demo/RowWriter.h"

namespace yearend::demo {

namespace {

using app::kPayYear;
// Commit in slices so the write-ahead log stays small for the largest companies.
constexpr int kEmployeesPerTransaction = 500;

// Whole builds a whole-dollar amount, and Cents builds one from a double for half-dollar or cent
// amounts such as Cents(3.5) for $3.50.
Money Whole(std::int64_t dollars) { return Money::Whole(dollars); }
Money Cents(double amount) { return Money::FromDouble(amount); }

// Amounts that attract CPF are kept to ten-cent steps: a rate with three decimals then gives a
// contribution that is exact at the currency's four decimals, so a recomputation cannot round it
// differently from the payroll.
Money Dimes(Money m) { return m.rounded(1, RoundType::HalfAwayFromZero); }
// Bonuses and the thirteenth month are rounded to whole dollars, half away from zero: a salary of
// 3,333.30 times 1.5 months is 4,999.95, which becomes 5,000.
Money DollarsOf(Money m) { return m.rounded(0, RoundType::HalfAwayFromZero); }

// One allowance or deduction line of a run. Deductions carry negative amounts, which is how
// allowances() and deductions() tell them apart.
struct Line {
  std::string code;
  Money amount;
};

// One overtime band. The type is written to the OTTYPE column as text, for example "1" for the
// 1.5x band.
struct OvertimeLine {
  int type;
  const char* description;
  double hours;
  Money amount;
};

// One shift band. addTimeLines uses status 1 for nights and 2 for afternoons, and the amount is
// the count times a flat dollar rate.
struct ShiftLine {
  int status;
  const char* description;
  int count;
  Money amount;
};

// Shared by rest-day and no-pay lines: the amount is the rate times the days, and it is negative
// for no-pay leave.
struct DayLine {
  const char* type;
  Money rate;
  double days;
  Money amount;
};

// One pay run of one employee.
struct Run {
  // The mid-month run is marked 'M'; every other run keeps the default 'E'.
  char cycle = 'E';
  bool carriesCpf = false;  // the run that takes the month's CPF, funds and levies
  // noPay holds a negative amount, so adding it in ordinary() and in the gross wage lowers them.
  Money basic, noPay, overtime, shift, restDay;
  std::vector<Line> lines;
  std::vector<OvertimeLine> overtimeLines;
  std::vector<ShiftLine> shiftLines;
  std::vector<DayLine> restDayLines, noPayLines;
  double payDays = 0, annualLeave = 0, sickLeave = 0, noPayDays = 0;

  // Ordinary wages for CPF: the fixed components plus every line that CpfTreatment classes as 'O'.
  // Lines with any other class are left out.
  Money ordinary() const {
    Money sum = basic + noPay + overtime + shift + restDay;
    for (const Line& l : lines)
      if (CpfTreatment(l.code) == 'O') sum += l.amount;
    return sum;
  }
  // Additional wages are only the lines classed 'A'. Because ordinary() and additional() pick
  // different classes, no line is counted twice.
  Money additional() const {
    Money sum;
    for (const Line& l : lines)
      if (CpfTreatment(l.code) == 'A') sum += l.amount;
    return sum;
  }
  // Every positive line counts, whatever its CPF class. Zero lines never reach here because add()
  // drops them.
  Money allowances() const {
    Money sum;
    for (const Line& l : lines)
      if (l.amount > Money()) sum += l.amount;
    return sum;
  }
  // This is the sum of the negative lines, so the result is zero or negative. writeRun adds it to
  // gross to get the nett wage.
  Money deductions() const {
    Money sum;
    for (const Line& l : lines)
      if (l.amount < Money()) sum += l.amount;
    return sum;
  }
  // Sums every line with exactly this code, giving zero when there is none. writeMonth and
  // writeRun use it to pick out the BONUSP provision.
  Money lineTotal(std::string_view code) const {
    Money sum;
    for (const Line& l : lines)
      if (l.code == code) sum += l.amount;
    return sum;
  }
  // Zero amounts are dropped, so no empty detail rows reach P_DTRXAW. Callers pass deductions
  // already negated.
  void add(std::string code, Money amount) {
    if (!amount.isZero()) lines.push_back({std::move(code), amount});
  }
};

// The year's running CPF figures of one employee: the additional-wage ceiling depends on them.
struct YearToDate {
  // The calendar year these totals belong to. writeEmployee resets the whole struct when the year
  // changes, so the January after the pay year starts from zero.
  int year = 0;
  // Ordinary wages so far, each month capped at OWLIMIT before it is added.
  Money cappedOrdinary;
  // Additional wages so far that fell inside the yearly ceiling and so attracted CPF.
  Money additionalSubjected;
};

// total is the month's full contribution. additional is the part due on additional wages, capped
// share by share at total. provision is the part due on BONUSP, capped at additional.
// additionalSubject is the additional wages that fell inside the ceiling.
struct CpfMonth {
  CpfShares total, additional, provision;
  Money additionalSubject;
};

// Each RowWriter is opened with its column list, and writeRun inserts values in exactly that
// order. Construct the writer once, call writeEmployee for each employee, then read counts().
class PayHistoryWriter {
 public:
  PayHistoryWriter(data::Database& db, const CompanyProfile& company, std::uint64_t seed)
      : company_(company),
        seed_(seed),
        rates_(db),
        history_(db, "P_HTRX",
                 {"PERIOD",    "CYCLE",    "EMPCODE",    "PAYDAY",    "BASIC",           "TOTAL_NPL",
                  "CPFEMPEE",  "CPFEMPER", "FWL",        "SDF",       "GROSS_WAGE",      "CPF_WAGE",
                  "NETT_WAGE", "OTAMT",    "SHIFTAMT",   "RESTAMT",   "TOTAL_ALLOWANCE", "TOTAL_DEDUCTION",
                  "ANLV_CUR",  "ANLV_BAL", "SICKLV_CUR", "TOTAL_CPF", "USERID",          "DEPARTMENT",
                  "CATEGORY",  "COMPANY"}),
        allowances_(db, "P_DTRXAW",
                    {"PERIOD", "CYCLE", "EMPCODE", "ALLW_DED_CODE", "AMOUNT", "RATE", "FREQUENCY"}),
        overtime_(db, "P_DTRXOT", {"PERIOD", "CYCLE", "EMPCODE", "OTTYPE", "OT_DESC", "OTHRS", "OTAMT"}),
        shifts_(db, "P_DTRXSF",
                {"PERIOD", "CYCLE", "EMPCODE", "SHIFT_STATUS", "SHIFT_DESC", "SHIFT_NO", "SHIFTAMT"}),
        restDays_(db, "P_DTRXRD",
                  {"PERIOD", "CYCLE", "EMPCODE", "RESTDAY_TYPE", "RATE", "FREQUENCY", "AMOUNT"}),
        noPay_(db, "P_DTRXND", {"PERIOD", "CYCLE", "EMPCODE", "NPL_DAY_TYPE", "RATE", "FREQUENCY", "AMOUNT"}),
        yearToDate_(db, "YTDEMPL",
                    {"EMPCODE",     "PERIOD",     "CYCLE",      "CPFOWWAGE",  "CPFAWWAGE",  "EMPLOYEECPF",
                     "EMPLOYERCPF", "OWCPFEMPEE", "OWCPFEMPER", "AWCPFEMPEE", "AWCPFEMPER", "ACTUAL_AW_PAID",
                     "BONUSP",      "BONUSPEE",   "BONUSPER",   "NSPRATE",    "NSPDAILY",   "NPLWAGE",
                     "OTWAGE",      "NPLDAY",     "WORKDAY",    "ABSENTDAY"}),
        bonuses_(db, "EMPBONUS",
                 {"EMPCODE", "PERIOD", "CYCLE", "BONUS", "EMPLOYEECPF", "EMPLOYERCPF", "BONUSP", "AWCPFEMPEE",
                  "AWCPFEMPER", "ACT_AWCPFEMPEE", "ACT_AWCPFEMPER"}) {}

  // Stream index*2+2 gives each employee an own random stream. Steps 0 to 11 are January to
  // December of the pay year, and step 12 is January of the next year.
  void writeEmployee(const Employee& e) {
    DemoRandom random(seed_, static_cast<std::uint64_t>(e.index) * 2 + 2);
    YearToDate ytd;
    for (int step = 0; step < 13; ++step) {
      int year = step < 12 ? kPayYear : kPayYear + 1;
      int month = step < 12 ? step + 1 : 1;
      // ytd starts with year 0, so step 0 sets it to the pay year and step 12 clears the running
      // totals for the new year.
      if (ytd.year != year) ytd = {year, {}, {}};
      writeMonth(e, year, month, random, ytd);
    }
  }

  // Returns a table name and row count for each of the eight writers, in the fixed order listed.
  std::vector<std::pair<std::string, long>> counts() const {
    std::vector<std::pair<std::string, long>> out;
    for (const RowWriter* w :
         {&history_, &allowances_, &overtime_, &shifts_, &restDays_, &noPay_, &yearToDate_, &bonuses_})
      out.emplace_back(w->table(), w->rows());
    return out;
  }

 private:
  // Writes one month: it builds the runs, sums their wages, computes CPF once for the month, then
  // writes each run.
  void writeMonth(const Employee& e, int year, int month, DemoRandom& random, YearToDate& ytd) {
    const PeriodDays days = DaysOfPeriod(year, month);
    // The employment window is clipped to the period. When the employee was not employed on any
    // day of it, the month writes nothing.
    Date from = std::max(e.hired, days.start);
    Date to = (e.terminated.isNull() || e.terminated > days.end) ? days.end : e.terminated;
    if (to < from) return;
    char periodText[8];
    // The period is the four-digit year followed by the two-digit month, so month 3 ends in "03".
    // Eight bytes hold the six digits and the terminator.
    std::snprintf(periodText, sizeof periodText, "%04d%02d", year, month);
    const std::string period = periodText;

    const int monthDays = MonthDays(year, month);
    // Both ends are inclusive: employment from the 11th to the end of a 30-day month gives 30 - 11
    // + 1 = 20 days.
    const int daysEmployed = static_cast<int>(to.serial() - from.serial() + 1);
    const bool fullMonth = daysEmployed == monthDays;
    const Money salary = e.salaryOn(days.start);
    // In a partial month the amount is scaled by days employed over days in the month, to ten
    // cents: 3,000 * 20 / 30 = 2,000.0.
    auto prorate = [&](Money amount) {
      return fullMonth ? amount : Dimes(amount.times(double(daysEmployed) / monthDays));
    };
    const Money basic = prorate(salary);

    // Operators draw an advance in the mid-month run; one who leaves in the first half is paid off there.
    std::vector<Run> runs;
    // There is a mid-month run only for staff with a mid-month percent who started on or before
    // the middle. If they also leave by the middle, the single run is marked 'M' and carries
    // everything.
    bool midMonth = e.midMonthPercent > 0 && !(from > days.middle);
    bool paidOffMidMonth = midMonth && !e.terminated.isNull() && !(e.terminated > days.middle);
    Money advance;
    // The advance run is written only when the employee was there from the first day of the period
    // and is not paid off mid-month.
    if (midMonth && !paidOffMidMonth && from == days.start) {
      Run m;
      m.cycle = 'M';
      // The advance is a percentage of the full salary: 40% of 2,500 is 1,000.0.
      advance = Dimes(salary.times(e.midMonthPercent / 100.0));
      m.basic = advance;
      m.payDays = days.firstHalf;
      runs.push_back(m);
    }
    Run run;
    run.cycle = paidOffMidMonth ? 'M' : 'E';
    run.carriesCpf = true;
    // The basic pay less the advance, so the two runs add up to the month's basic pay.
    run.basic = basic - advance;
    // Pay days already counted in the mid-month run are taken off, so the days are not counted
    // twice.
    run.payDays = WorkingDaysBetween(from, to) - (runs.empty() ? 0 : runs.front().payDays);

    run.add("TRAN", prorate(e.transport));
    run.add("ENTE", prorate(e.entertainment));
    run.add("MEAL", prorate(e.meal));
    run.add("PHONE", prorate(e.phone));
    addTimeLines(e, salary, fullMonth, days, random, run);
    // Annual leave comes in half days, from 0.5 to 4.0.
    if (random.chance(0.3)) run.annualLeave = random.between(1, 8) * 0.5;
    if (random.chance(0.15)) run.sickLeave = static_cast<double>(random.between(1, 2));
    // For a salary of 3,000 this gives 3,000 * 7 / 30 * 0.3 = 210.0.
    if (period == e.reservistPeriod) run.add("NSP", Dimes(salary.times(7.0 / 30 * 0.3)));
    // Passing to == days.end tells the bonus and the thirteenth-month rules whether the employee
    // was still employed at the end of the month.
    addAdditionalWages(e, year, month, to == days.end, salary, random, run);
    for (const OneOffPayment& p : e.payments)
      if (p.period == period) run.add(p.code, p.amount);
    runs.push_back(run);

    // Wages are summed over both runs, because CPF, the self-help fund and the levy are worked on
    // the whole month.
    Money ordinary, additional;
    for (const Run& r : runs) {
      ordinary += r.ordinary();
      additional += r.additional();
    }
    const Money wages = ordinary + additional;
    // Deductions go on the last run, which is the one that carries CPF.
    Run& last = runs.back();
    if (!e.selfHelpFund.empty())
      last.add(e.selfHelpFund, -SelfHelpContribution(e.selfHelpFund, wages, period));
    last.add("COMC", -e.communityChest);
    // The loan repayment is deducted only in the pay year, not in the following January.
    if (year == kPayYear) last.add("-LOAN", -e.loanRepayment);
    if (e.unionMember) last.add("-UNION", -Whole(8));

    // The BONUSP provision is read from the last run only, since addAdditionalWages adds it there.
    CpfMonth cpf = contribution(e, period, year, month, ordinary, additional, last.lineTotal("BONUSP"), ytd);
    Money levy = ForeignWorkerLevy(e, fullMonth, daysEmployed);
    Money sdf = SkillsDevelopmentLevy(wages);
    // Both runs receive cpf, but writeRun zeroes the CPF figures for a run that does not carry it,
    // and the levy and SDF are passed as zero to that run.
    for (const Run& r : runs)
      writeRun(e, period, r, cpf, r.carriesCpf ? levy : Money(), r.carriesCpf ? sdf : Money());
  }

  void addTimeLines(const Employee& e, Money salary, bool fullMonth, const PeriodDays& days,
                    DemoRandom& random, Run& run) {
    // Overtime happens in 75% of months. It always includes a 1.5x band of 2.0 to 30.0 hours. A
    // salary of 2,288 gives an hourly rate of 12, so 10 hours at 1.5x is 180.0.
    if (e.overtime && random.chance(0.75)) {
      // The Employment Act's hourly rate: 12 months' pay over 52 weeks of 44 hours.
      Money hourly = salary.times(12.0 / (52 * 44));
      auto add = [&](int type, const char* description, double factor, double hours) {
        Money amount = Dimes(hourly.times(factor * hours));
        run.overtimeLines.push_back({type, description, hours, amount});
        run.overtime += amount;
      };
      add(1, "OT 1.5X", 1.5, random.between(4, 60) * 0.5);
      if (random.chance(0.2)) add(2, "OT 2.0X", 2.0, static_cast<double>(random.between(4, 16)));
      if (random.chance(0.05)) add(3, "OT 3.0X", 3.0, 8.0);
    }
    if (e.shifts && random.chance(0.6)) {
      // Shift pay is $8 for each of 2 to 12 nights and $5 for each of 0 to 8 afternoons. No
      // afternoon line is written when the count is zero.
      int nights = static_cast<int>(random.between(2, 12));
      run.shiftLines.push_back({1, "NIGHT", nights, Whole(8 * nights)});
      run.shift += Whole(8 * nights);
      int afternoons = static_cast<int>(random.between(0, 8));
      if (afternoons > 0) {
        run.shiftLines.push_back({2, "AFTERNOON", afternoons, Whole(5 * afternoons)});
        run.shift += Whole(5 * afternoons);
      }
    }
    if (e.restDays && random.chance(0.2)) {
      // The rest-day rate is a 26th of the salary, to ten cents: 2,600 gives 100.0 a day.
      Money rate = Dimes(salary.times(1.0 / 26));
      double restDays = static_cast<double>(random.between(1, 2));
      Money amount = rate.times(restDays);
      run.restDayLines.push_back({"REST DAY", rate, restDays, amount});
      run.restDay += amount;
    }
    // Unpaid leave is taken by the rank and file, never by the managers.
    bool rankAndFile = e.staffCategory == "NEX" || e.staffCategory == "EXE";
    if (fullMonth && rankAndFile && !e.partTime && random.chance(0.04)) {
      // The daily rate is the salary divided by the working days of both halves. The amount is
      // negated, and noPayDays is also written to the year-to-date row.
      Money rate = Dimes(salary.times(1.0 / (days.firstHalf + days.secondHalf)));
      double noPayDays = static_cast<double>(random.between(1, 3));
      Money amount = -rate.times(noPayDays);
      run.noPayLines.push_back({"NO PAY", rate, noPayDays, amount});
      run.noPay += amount;
      run.noPayDays += noPayDays;
    }
  }

  void addAdditionalWages(const Employee& e, int year, int month, bool employedAtMonthEnd, Money salary,
                          DemoRandom& random, Run& run) {
    if (year == kPayYear) {
      // Sales staff get commission in months 3, 6, 9 and 12, from 300 to 4,000 in steps of 100.
      if (e.sales && month % 3 == 0) run.add("COMM", Whole(random.between(3, 40) * 100));
      // The March bonus is paid only to staff employed at the end of March.
      if (month == 3 && e.bonusMonths > 0 && employedAtMonthEnd)
        run.add("BONUS", DollarsOf(salary.times(e.bonusMonths)));
      // The thirteenth month, in proportion to the months served in the year.
      if (month == 12 && e.annualWageSupplement && employedAtMonthEnd &&
          e.hired < Date::FromYmd(kPayYear, 10, 1)) {
        // Staff hired before the pay year get 12 months. Hired on 1 March gives 12 - 3 + 1 = 10,
        // and hired on 15 March gives 9. The condition above leaves out hires from October onward.
        int months = e.hired.year() < kPayYear ? 12 : 12 - e.hired.month() + (e.hired.day() == 1 ? 1 : 0);
        run.add("AWS", DollarsOf(salary.times(months / 12.0)));
      }
    } else if (month == 1 && e.provisionMonths > 0) {
      // The pay year's bonus, declared in December and paid with January's salary.
      run.add("BONUSP", DollarsOf(salary.times(e.provisionMonths)));
    }
  }

  // When there is no CPF category or no rate row for the year, category and age, the month returns
  // with every share at zero.
  CpfMonth contribution(const Employee& e, const std::string& period, int year, int month, Money ordinary,
                        Money additional, Money provision, YearToDate& ytd) {
    CpfMonth paid;
    std::string category = cpf::CpfCategory(e.fundLevy, cpf::YearsAt(e.prApproved, period), period);
    const cpf::CpfNewRow* row =
        category.empty() ? nullptr
                         : rates_.FindNew(std::to_string(year), category, cpf::YearsAt(e.dob, period));
    if (!row) return paid;

    // The payroll limits additional wages by the yearly ceiling less the ordinary wages it expects for the
    // year: those paid so far and this month's for every month still to come.
    Money capped = std::min(ordinary, cpf::StatutoryCeiling("OWLIMIT", period));
    // For someone leaving in the year, expected ordinary wages are counted only up to the month
    // they leave.
    int lastMonth = (!e.terminated.isNull() && e.terminated.year() == year) ? e.terminated.month() : 12;
    Money expected = ytd.cappedOrdinary + capped.times(1 + lastMonth - month);
    Money room = cpf::StatutoryCeiling("OWAW", period) - expected - ytd.additionalSubjected;
    // Negative room clamps to zero, so additional wages beyond the ceiling attract no CPF. Both
    // running totals are updated only after the room has been worked out from the old values.
    paid.additionalSubject = std::clamp(additional, Money(), std::max(room, Money()));
    ytd.cappedOrdinary += capped;
    ytd.additionalSubjected += paid.additionalSubject;

    VoluntaryRates voluntary{e.employeeVoluntary, e.employerVoluntary};
    paid.total =
        MonthContribution(*row, period, {ordinary + additional, ordinary, paid.additionalSubject}, voluntary);
    // Each share is capped on its own, so neither part can exceed the matching share of the total.
    auto within = [&](CpfShares part, const CpfShares& limit) {
      part.employee = std::min(part.employee, limit.employee);
      part.employer = std::min(part.employer, limit.employer);
      return part;
    };
    paid.additional =
        within(AdditionalWageShares(*row, paid.total.band, paid.additionalSubject, voluntary), paid.total);
    // The provision share is worked on the lesser of BONUSP and the subjected additional wages,
    // then capped at the additional-wage shares.
    if (!provision.isZero())
      paid.provision = within(
          AdditionalWageShares(*row, paid.total.band, std::min(provision, paid.additionalSubject), voluntary),
          paid.additional);
    return paid;
  }

  // The levy applies only to a fund class of kind FWL. In a partial month it is the daily levy
  // times days employed, but never more than the monthly levy.
  static Money ForeignWorkerLevy(const Employee& e, bool fullMonth, int daysEmployed) {
    const FundClass* levy = FindFundClass(e.fundLevy);
    if (!levy || std::string_view(levy->kind) != "FWL") return {};
    return fullMonth ? levy->monthlyLevy : std::min(levy->monthlyLevy, levy->dailyLevy.times(daysEmployed));
  }

  void writeRun(const Employee& e, const std::string& period, const Run& r, const CpfMonth& cpf, Money levy,
                Money sdf) {
    const std::string cycle(1, r.cycle);
    // A run that does not carry CPF writes zero CPF, and then its CPF wage is zero as well.
    Money employee = r.carriesCpf ? cpf.total.employee : Money();
    Money employer = r.carriesCpf ? cpf.total.employer : Money();
    Money awEmployee = r.carriesCpf ? cpf.additional.employee : Money();
    Money awEmployer = r.carriesCpf ? cpf.additional.employer : Money();
    Money gross = r.basic + r.noPay + r.overtime + r.shift + r.restDay + r.allowances();
    Money cpfWage = (employee.isZero() && employer.isZero()) ? Money() : r.ordinary() + r.additional();
    // Values follow the column order given in the constructor. Employee CPF is stored negative in
    // CPFEMPEE. The nett wage is gross plus the negative deductions less employee CPF: 3,000 - 10
    // - 600 = 2,390.
    history_.insert({period,
                     cycle,
                     e.empNo,
                     r.payDays,
                     r.basic,
                     r.noPay,
                     -employee,
                     employer,
                     levy,
                     sdf,
                     gross,
                     cpfWage,
                     gross + r.deductions() - employee,
                     r.overtime,
                     r.shift,
                     r.restDay,
                     r.allowances(),
                     r.deductions(),
                     r.annualLeave,
                     0.0,
                     r.sickLeave,
                     employee + employer,
                     "PAYROLL",
                     e.department,
                     e.staffCategory,
                     company_.code});
    for (const Line& l : r.lines)
      allowances_.insert({period, cycle, e.empNo, l.code, l.amount, l.amount, Whole(1)});
    for (const OvertimeLine& l : r.overtimeLines)
      overtime_.insert({period, cycle, e.empNo, std::to_string(l.type), l.description, l.hours, l.amount});
    for (const ShiftLine& l : r.shiftLines)
      shifts_.insert(
          {period, cycle, e.empNo, l.status, l.description, static_cast<double>(l.count), l.amount});
    for (const DayLine& l : r.restDayLines)
      restDays_.insert({period, cycle, e.empNo, l.type, l.rate, l.days, l.amount});
    for (const DayLine& l : r.noPayLines)
      noPay_.insert({period, cycle, e.empNo, l.type, l.rate, l.days, l.amount});

    // Only the run that carries CPF reports the provision, so it is not counted twice across runs.
    Money provision = r.carriesCpf ? r.lineTotal("BONUSP") : Money();
    Money provisionEmployee = provision.isZero() ? Money() : cpf.provision.employee;
    // The ordinary-wage shares are the total less the additional-wage shares. The employee figures
    // are stored negative, matching the history row.
    yearToDate_.insert({e.empNo,
                        period,
                        cycle,
                        r.ordinary(),
                        r.additional(),
                        -employee,
                        employer,
                        -(employee - awEmployee),
                        employer - awEmployer,
                        -awEmployee,
                        awEmployer,
                        r.carriesCpf ? cpf.additionalSubject : Money(),
                        provision,
                        -provisionEmployee,
                        Money(),
                        Money(),
                        Money(),
                        r.noPay,
                        r.overtime,
                        r.noPayDays,
                        r.payDays,
                        0.0});
    // A bonus row is written only for a run with a provision. Its amounts appear both as doubles
    // and as Money, in their respective columns.
    if (!provision.isZero()) {
      const CpfShares& p = cpf.provision;
      bonuses_.insert({e.empNo, period, cycle, provision.toDouble(), -p.employee.toDouble(),
                       p.employer.toDouble(), "T", -p.employee.toDouble(), p.employer.toDouble(), -p.employee,
                       p.employer});
    }
  }

  const CompanyProfile& company_;
  std::uint64_t seed_;
  cpf::CpfRateTable rates_;  // the CPFNEW rows the company tables were written with
  RowWriter history_, allowances_, overtime_, shifts_, restDays_, noPay_, yearToDate_, bonuses_;
};

}  // namespace

// upTo includes its limit, so wages of exactly 1,000 fall in the up-to-1,000 band. An unknown fund
// code gives zero.
Money SelfHelpContribution(std::string_view fund, Money wages, std::string_view period) {
  auto upTo = [&](int dollars) { return !(wages > Whole(dollars)); };
  if (fund == "MOSQ") {
    // The mosque building and MENDAKI rates went up from March 2009.
    bool revised = period > std::string_view("200902");
    if (upTo(200)) return {};
    if (upTo(1000)) return Whole(2);
    if (upTo(2000)) return Cents(revised ? 3.5 : 3);
    if (upTo(3000)) return Whole(revised ? 5 : 4);
    if (upTo(4000)) return Cents(revised ? 12.5 : 8.5);
    return Whole(revised ? 16 : 11);
  }
  // Wages below 2,000 give 0.50, and wages of 2,000 or more give 1.
  if (fund == "CDAC") return wages < Whole(2000) ? Cents(0.5) : Whole(1);
  // SINDA and ECF by wage band, amounts of the size those funds collected.
  if (fund == "SINDA") {
    if (upTo(1000)) return Whole(1);
    if (upTo(1500)) return Whole(3);
    if (upTo(2500)) return Whole(5);
    if (upTo(4500)) return Whole(7);
    if (upTo(7500)) return Whole(9);
    return Whole(12);
  }
  if (fund == "EUCF") {
    if (upTo(1000)) return Whole(2);
    if (upTo(1500)) return Whole(4);
    if (upTo(2500)) return Whole(6);
    if (upTo(4000)) return Whole(9);
    if (upTo(7000)) return Whole(12);
    return Whole(16);
  }
  return {};
}

// Zero wages give no levy, and wages up to 800 give 2. Above that it is 0.25% rounded to cents and
// capped at 11.25: 2,000 gives 5.00, while 5,000 would give 12.50 and is capped.
Money SkillsDevelopmentLevy(Money wages) {
  // 0.25 % of the wages up to $4,500, at least $2.
  if (wages.isZero()) return {};
  if (!(wages > Whole(800))) return Whole(2);
  return std::min(wages.times(0.0025).rounded(2, RoundType::HalfAwayFromZero), Cents(11.25));
}

std::vector<std::pair<std::string, long>> WritePayHistory(data::Database& db,
                                                          const std::vector<Employee>& staff,
                                                          const CompanyProfile& company, std::uint64_t seed) {
  // One writer serves the whole staff, so its row counts add up across every transaction.
  PayHistoryWriter writer(db, company, seed);
  std::optional<data::Transaction> transaction;
  int written = 0;
  for (const Employee& e : staff) {
    // A transaction is opened lazily and reset after each commit. 1,200 employees commit after
    // 500, after 1,000, and once more for the last 200. An empty staff list opens none.
    if (!transaction) transaction.emplace(db);
    writer.writeEmployee(e);
    if (++written % kEmployeesPerTransaction == 0) {
      transaction->commit();
      transaction.reset();
    }
  }
  if (transaction) transaction->commit();
  return writer.counts();
}

}  // namespace yearend::demo
