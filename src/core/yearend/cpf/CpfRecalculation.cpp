// The CPF recomputation engine: period data is read once per period into memory (one period at a time) and
// every write goes through prepared statements, so a company of ten thousand employees runs in seconds.
#include "yearend/cpf/CpfRecalculation.h"

#include <set>
#include <stdexcept>

#include "app/EmployeeScope.h"
#include "common/TextUtils.h"
#include "data/Query.h"
#include "yearend/YearEndError.h"
#include "yearend/cpf/CpfMonth.h"
#include "yearend/cpf/CpfPeriodLoader.h"
#include "yearend/cpf/CpfRates.h"
#include "yearend/cpf/CpfRowWriter.h"

namespace yearend::cpf {

namespace {

std::string Text(const data::Value& v) { return TrimSpaces(v.asText()); }

}  // namespace

std::vector<CpfEmployee> LoadCpfEmployees(data::Database& db, const app::Session& session) {
  // The user ID is bound; the query and access conditions come from the condition builder.
  data::Query q(
      db,
      "SELECT EMPLOYEE.EMP_NO, EMPLOYEE.DOB, EMPLOYEE.PR_APPROVE_DATE, EMPLOYEE.CATEGORY, "
      "EMPLOYEE.FUND_LEVY, EMPLOYEE.ER_VOLNTRY_FUND, EMPLOYEE.EE_VOLNTRY_FUND, EMPLOYEE.HIRED_DATE, "
      "EMPLOYEE.TERMINATION_DATE, EMPLOYEE.LAST_PAYMENT_DATE, EMPLOYEE.IS_SEMI_MTH, "
      "EMPLOYEE.PAY_GROUP, EMPLOYEE.HRS_WORK_PERYEAR "
      "FROM EMPLOYEE,EMPSERV WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND EMPSERV.USERID = :USERID " +
          app::EmployeeScope(session).Condition() + " order by Employee.emp_no");
  q.param("USERID", session.UserId);
  q.open();
  std::vector<CpfEmployee> employees;
  std::set<std::string> seen;
  for (q.first(); !q.eof(); q.next()) {
    CpfEmployee e;
    e.code = Text(q.field("EMP_NO"));
    if (!seen.insert(e.code).second) continue;  // a doubled service row must not process anyone twice
    e.dob = q.field("DOB").asDate();
    e.prApproved = q.field("PR_APPROVE_DATE").asDate();
    e.category = Text(q.field("CATEGORY"));
    e.fundLevy = Text(q.field("FUND_LEVY"));
    e.employerVoluntary = q.field("ER_VOLNTRY_FUND").asDouble();
    e.employeeVoluntary = q.field("EE_VOLNTRY_FUND").asDouble();
    e.hired = q.field("HIRED_DATE").asDate();
    e.terminated = q.field("TERMINATION_DATE").asDate();
    e.lastPayment = q.field("LAST_PAYMENT_DATE").asDate();
    e.payGroup = Text(q.field("PAY_GROUP"));
    employees.push_back(std::move(e));
  }
  return employees;
}

struct CpfRecalculation::Impl {
  data::Database& db;
  const app::Session& session;
  std::vector<CpfEmployee> employees;
  CpfOptions options;
  CpfProgress& progress;
  CpfRateTable rates;
  CpfPeriodLoader loader;
  CpfRowWriter writer;
  std::string captionBase;
  std::string december;  // the pay year's

  std::vector<bool> voluntaryWarned;    // by position
  std::set<std::string> groupWarned;    // group + period
  std::vector<bool> decemberRefreshed;  // by position: the December "E" row this run rewrote
  std::string memoLine;                 // reused: the memo line of every paid employee

  Impl(data::Database& d, const app::Session& s, std::vector<CpfEmployee> e, CpfOptions o, CpfProgress& p,
       Ui& ui)
      : db(d),
        session(s),
        employees(std::move(e)),
        options(o),
        progress(p),
        rates(d),
        loader(d, s, employees, ui),
        writer(d, o.recalculateWages),
        december(session.PayYear + "12"),
        voluntaryWarned(employees.size()),
        decemberRefreshed(employees.size()) {}

  std::string FollowingYear() const { return std::to_string(session.PayYearNumber + 1); }

  // What every employee of one period and cycle shares.
  struct CycleRun {
    const std::string& period;
    char cycle;
    std::size_t cycleSlot;
    std::string cycleText;
    bool followingYear;
    const YearParameters& year;
    PeriodRows& rows;
  };

  void ProcessEmployee(const CycleRun& run, std::size_t position) {
    const CpfEmployee& e = employees[position];
    const std::string& period = run.period;
    const CycleKey key{e.code, period, run.cycleText};
    PeriodRows& rows = run.rows;
    const std::size_t slot = loader.Slot(run.cycleSlot, position);

    // Bonus rows of processed periods are rebuilt.
    if (rows.bonusKeys[slot]) {
      rows.bonusKeys[slot] = false;
      writer.DeleteBonus(key);
    }

    const PeriodData& data = loader.period();
    const PayRecord* pay = data.PayOf(slot);
    if (!pay) return;
    progress.MemoAdd(memoLine.assign("Employee Code [").append(e.code).append(" ]  ok!"));

    MonthRows& month = rows.ytd[position];
    const MonthOutcome out =
        CalculateMonth({e, period, run.cycle, run.followingYear, run.year, loader.ir8a(), options, *pay,
                        data.LinesOf(slot), month, rows.voluntary[position], data.groups},
                       rates);
    if (out.voluntaryUndefined && !voluntaryWarned[position]) {
      voluntaryWarned[position] = true;
      writer.Memo(e.code, "Warning !,Employee : " + e.code + " Voluntary not defined !");
    }
    if (out.groupUndefined && groupWarned.insert(e.payGroup + "|" + period).second)
      writer.Memo(e.code, "Warning , Pay Group " + e.payGroup + "not defined !");
    if (out.paidCpfMissing) {
      writer.Memo(e.code, "Period : " + period +
                              ". Unable to locate CPF Contribution in YTDEMPL !,Employee : " + e.code + " !");
    }

    YtdRow& row = RowOf(month, run.cycle);
    row = out.row;
    writer.WriteCycleRow(key, row, out.split);
    if (period == december && run.cycle == 'E') decemberRefreshed[position] = true;
    if (options.recalculateWages) {
      const bool carriesCpf = !pay->cpfEmployer.isZero() || !pay->cpfEmployee.isZero();
      writer.SetCpfWage(key, carriesCpf ? out.wages.ow + out.wages.aw : Money());
    }

    if (!out.bonusBase.isZero()) {
      writer.InsertBonus(key, {out.bonusBase, out.bonusEmployee, out.bonusEmployer, out.wages.hasProvision,
                               out.split.awEmployee, out.split.awEmployer});
      rows.bonusKeys[slot] = true;
    }

    if (out.carriesCpf) {
      // The end-of-month run's own row took the excess with its split; another run's goes to the "E" row
      // (which may move the cycle's row: it is not used after this).
      if (run.cycle != 'E') writer.WriteExcess(e.code, period, month, out.employerExcess, out.employeeExcess);
      if (period == december) decemberRefreshed[position] = true;
    }

    if (out.provisionExcess) AddToDecember(position, *out.provisionExcess);
  }

  // A following-year bonus provision's excess belongs to the pay year's December.
  void AddToDecember(std::size_t position, const ExcessChange& change) {
    if (!decemberRefreshed[position]) return;  // a December this run did not rebuild would grow on every run
    YtdRow* decemberRow = FindRow(loader.RowsOf(december).ytd[position], 'E');
    if (!decemberRow) return;
    decemberRow->employerExcess += change.employer;
    decemberRow->employeeExcess += change.employee;
    writer.SetExcess(*decemberRow);
  }
};

CpfRecalculation::CpfRecalculation(data::Database& db, const app::Session& session,
                                   std::vector<CpfEmployee> employees, CpfOptions options,
                                   CpfProgress& progress, Ui& ui)
    : impl_(std::make_unique<Impl>(db, session, std::move(employees), options, progress, ui)) {}

CpfRecalculation::~CpfRecalculation() = default;

std::string CpfRecalculation::CycleCaption(char cycle, const std::string& previous) {
  switch (cycle) {
    case 'M':
      return "Process Mid Month Payroll";
    case 'E':
      return "Process End Month Payroll";
    case 'S':
      return "Process Special Run Payroll";
    default:
      return previous;
  }
}

void CpfRecalculation::ProcessPeriod(const std::string& period, char cycle) {
  Impl& d = *impl_;
  const int cycleSlot = CycleSlot(cycle);
  if (cycleSlot < 0) throw YearEndError(std::string("Not a pay cycle: ") + cycle);
  d.captionBase = CycleCaption(cycle, d.captionBase);
  d.progress.StepCaption(d.captionBase + " Period : " + period, static_cast<int>(d.employees.size()));
  d.progress.MemoClear();
  d.loader.LoadPeriod(period);
  d.loader.KeepRowsOf(period);
  // One transaction per period and cycle: fast, and a stopped or failed run keeps the cycles it finished
  // and none of the one in hand.
  data::Transaction transaction(d.db);
  if (!d.employees.empty()) {  // with no one to process, a missing year is not reported
    const std::string year = period.substr(0, 4);
    const YearParameters& yearParameters = d.loader.Year(year);
    PeriodRows& rows = d.loader.RowsOf(period);
    const Impl::CycleRun run{period,
                             cycle,
                             static_cast<std::size_t>(cycleSlot),
                             std::string(1, cycle),
                             year == d.FollowingYear(),
                             yearParameters,
                             rows};
    for (std::size_t position = 0; position < d.employees.size(); ++position) {
      d.ProcessEmployee(run, position);
      if (!d.progress.Step()) throw RunStopped();
    }
  }
  transaction.commit();
  d.progress.MemoAdd(" - END OF PROCESS - ");
}

}  // namespace yearend::cpf
