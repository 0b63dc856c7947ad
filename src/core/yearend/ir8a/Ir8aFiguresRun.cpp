// The IR8A preparation run.
#include "yearend/ir8a/Ir8aFiguresRun.h"

#include <algorithm>
#include <utility>
#include <tuple>

#include "app/EmployeeScope.h"
#include "app/ReportSelection.h"
#include "common/TextUtils.h"
#include "data/Query.h"
#include "data/SqlSum.h"
#include "yearend/ir8a/GlobalAllowance.h"
#include "yearend/ir8a/Ir8aAmounts.h"
#include "yearend/ir8a/ResidenceValue.h"

namespace yearend::ir8a {

namespace {

const char* const kFundCodes[] = {"CDAC", "EUCF", "SINDA", "MOSQ", "COMC"};

// A class number as the suite writes it ("1", "71"); an empty field has no class.
std::string ClassText(const data::Value& value) {
  return value.isNull() ? std::string() : TrimSpaces(value.asText());
}

std::optional<long long> WholeNumber(const std::string& text) {
  const std::string t = TrimSpaces(text);
  if (t.empty()) return std::nullopt;
  long long n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// Overtime, shift and rest-day pay lands where its type's class says; a class that cannot take such pay
// stops the run naming the type, since leaving the pay out would file too little income.
void Ir8aFiguresRun::AddTypePay(const PayType& type, Money amount, const std::string& empNo, Accumulators& acc) {
  if (amount.isZero()) return;
  if (const std::optional<Ir8aAmount> lands = AmountOfTypePay(type.item)) {
    acc[*lands] += amount;
    return;
  }
  if (type.item == Ir8aItem::None && type.taxClass == 0) return;  // not income: the type says so
  throw YearEndError(std::string(type.kind) + " type " + std::to_string(type.number) + " has IR8A class " +
                     std::to_string(type.taxClass) + ", which cannot take its pay (Employee# " + empNo +
                     "). Set the type's class to " + TypePayClasses() + ".");
}

Ir8aFiguresRun::Ir8aFiguresRun(data::Database& db, const app::Session& session, Ui& ui, Ir8aRunOptions options,
                               Ir8aHooks hooks)
    : db_(db), session_(session), ui_(ui), options_(std::move(options)), hooks_(std::move(hooks)), ir8ar_(db, session.UserId), log_(db) {
  hooks_.RegenerateMosqSplit();
  provisionCpfOption_ = TrimSpaces(
      db_.scalar("SELECT INCLUDE2 FROM IR8APARA  where \"year\" =:YEAR", {{"YEAR", "9999"}}).asText());
  daysInYear_ = YearIsLeap(session_.PayYearNumber) ? 366 : 365;
  payYear_ = session_.PayYear;
  nextYear_ = std::to_string(session_.PayYearNumber + 1);
  if (db_.scalar("SELECT COUNT(*) FROM PAYPARA1 WHERE YEAR = :YEAR", {{"YEAR", payYear_}}).asInteger() == 0)
    ui_.Warning("Unable to locate Company Year Database!");
  if (db_.scalar("SELECT COUNT(*) FROM IR8APARA WHERE YEAR = :YEAR", {{"YEAR", payYear_}}).asInteger() == 0)
    ui_.Warning("Unable to locate IR8Apara Year Database!");
  data::Query benefits(db_, "SELECT BFIELD FROM ALLOWNCE WHERE YEAR=:YEAR AND BFIELD <> ''");
  benefits.param("YEAR", payYear_).open();
  for (benefits.first(); !benefits.eof(); benefits.next()) {
    const std::string field = TrimSpaces(benefits.field("BFIELD").asText());
    if (!field.empty() &&
        std::find(benefitFields_.begin(), benefitFields_.end(), field) == benefitFields_.end())
      benefitFields_.push_back(field);
  }
  periodFrom_ = payYear_ + "01";
  periodTo_ = payYear_ + "12";
}

std::string Ir8aFiguresRun::Parameter(const char* field) const {
  const auto it = ir8apara_.find(std::string_view(field));
  return it == ir8apara_.end() ? std::string() : TrimSpaces(it->second.asText());
}

Money Ir8aFiguresRun::ParameterAmount(const char* field) const {
  const auto it = ir8apara_.find(std::string_view(field));
  return it == ir8apara_.end() ? Money() : it->second.asMoney();
}

Money Ir8aFiguresRun::Drop(Money m) const { return DropCents(m, options_.wholeDollars); }
Money Ir8aFiguresRun::Fund(Money m) const { return options_.keepFundCents ? m : CeilDollar(m); }

void Ir8aFiguresRun::LoadParameters() {
  ir8apara_.clear();
  data::Statement para = db_.prepare("SELECT * FROM IR8APARA WHERE YEAR = :YEAR");
  para.bind("YEAR", payYear_);
  if (para.step())
    for (int i = 0; i < para.columnCount(); ++i) ir8apara_.emplace(para.columnName(i), para.column(i));

  const long long restDayClass =
      db_.scalar("SELECT RESTDAY_TAX FROM PAYPARA1 WHERE YEAR = :YEAR", {{"YEAR", payYear_}}).asInteger();
  restDayType_ = {"Rest-day", 1, restDayClass, ItemOfClass(restDayClass)};

  allowances_.clear();
  data::Statement codes =
      db_.prepare("SELECT ALLOW_CODE, IS_TAX, IS_VOL, BFIELD FROM ALLOWNCE WHERE YEAR = :YEAR");
  codes.bind("YEAR", payYear_);
  while (codes.step()) {
    const std::string taxClass = ClassText(codes.column(1));
    allowances_[TrimSpaces(codes.column(0).asText())] = {taxClass, ItemOfClass(taxClass),
                                                         TrimSpaces(codes.column(2).asText()),
                                                         TrimSpaces(codes.column(3).asText())};
  }

  auto loadTypes = [&](const char* kind, const char* sql, std::map<long long, PayType>& types,
                       std::optional<PayType>& first) {
    types.clear();
    first.reset();
    data::Statement s = db_.prepare(sql);
    s.bind("YEAR", payYear_);
    while (s.step()) {
      const long long number = s.column(0).asInteger(), taxClass = s.column(1).asInteger();
      const PayType type{kind, number, taxClass, ItemOfClass(taxClass)};
      types[number] = type;
      if (!first) first = type;
    }
  };
  loadTypes("Overtime", "SELECT OTTYPE, IS_TAX FROM PPARA_OT WHERE YEAR = :YEAR ORDER BY YEAR, OTTYPE",
            overtimeTypes_, firstOvertimeType_);
  loadTypes("Shift", "SELECT SHIFT_STATUS, IS_TAX FROM PPARA_SF WHERE YEAR = :YEAR ORDER BY YEAR, SHIFT_STATUS",
            shiftTypes_, firstShiftType_);
}

void Ir8aFiguresRun::LoadConvertedMonths() {
  detailFrom_ = periodFrom_;
  convertedSums_.clear();
  if (Parameter("IS_CONVERTED") != "T") return;
  const std::string convertPeriod = Parameter("CONVERTPERIOD");
  const long long month = WholeNumber(convertPeriod.size() >= 6 ? convertPeriod.substr(4, 2) : "").value_or(0);
  detailFrom_ = payYear_ + (month + 1 <= 9 ? "0" : "") + std::to_string(month + 1);
  data::Statement converted = db_.prepare(
      "SELECT EMPCODE, SUM(OTAMT), SUM(SHIFTAMT) FROM P_HTRX WHERE PERIOD >= :PERIOD1 AND PERIOD <= :PERIOD2 "
      "GROUP BY EMPCODE");
  converted.bind("PERIOD1", periodFrom_).bind("PERIOD2", convertPeriod);
  while (converted.step())
    convertedSums_[converted.column(0).asText()] = {converted.column(1).asMoney(), converted.column(2).asMoney()};
}

std::vector<Ir8aFiguresRun::Employee> Ir8aFiguresRun::EmployeeQuery() {
  std::string sql =
      "select DOB,PR_APPROVE_DATE,FUND_LEVY,SOCSO_CLASS,EMPLOYEE.NEW_IC,EMPLOYEE.FUND_CLASS,EMPLOYEE.EMP_NO,"
      "EMPLOYEE.PAY_GROUP,EMPLOYEE.HIRED_DATE,EMPLOYEE.LAST_PAYMENT_DATE,EMPLOYEE.TERMINATION_DATE,"
      "EMPLOYEE.INCOME_TAX_AC_NO "
      "from  EMPLOYEE, EMPSERV where empserv.userid = :userid and "
      "employee.emp_no = empserv.emp_no    ";
  if (options_.employeeFrom) sql += "and employee.emp_no >= :empno1 ";
  if (options_.employeeTo) sql += "and employee.emp_no <= :empno2  ";
  sql += app::EmployeeScope(session_).Condition() + app::WageVisibilityCondition(session_) +
         " order by employee.emp_no";
  data::Statement s = db_.prepare(sql);
  s.bind("userid", session_.UserId);
  if (options_.employeeFrom) s.bind("empno1", *options_.employeeFrom);
  if (options_.employeeTo) s.bind("empno2", *options_.employeeTo);
  const Date yearStart = Date::FromYmd(session_.PayYearNumber, 1, 1);
  std::vector<Employee> employees;
  // The columns by their places, found once rather than by name for every employee.
  enum { kEmpNo, kNewIc, kSocsoClass, kHired, kTerminated, kLastPayment };
  std::array<int, 6> at{};
  bool found = false;
  while (s.step()) {
    if (!found) {
      const char* names[] = {"EMP_NO", "NEW_IC", "SOCSO_CLASS", "HIRED_DATE", "TERMINATION_DATE",
                             "LAST_PAYMENT_DATE"};
      for (std::size_t i = 0; i < at.size(); ++i) at[i] = s.columnIndex(names[i]);
      found = true;
    }
    Employee e;
    e.empNo = s.column(at[kEmpNo]).asText();
    e.newIc = s.column(at[kNewIc]).asText();
    e.socsoClass = ClassText(s.column(at[kSocsoClass]));
    e.hired = s.column(at[kHired]).asDate();
    e.terminated = s.column(at[kTerminated]).asDate();
    e.lastPayment = s.column(at[kLastPayment]).asDate();
    if (e.lastPayment.isNull() || e.lastPayment >= yearStart) employees.push_back(std::move(e));
  }
  return employees;
}

// The rows each employee needs, read in employee order as the two passes walk the employees. The
// detail is read row by row and summed here: the employee's rows lie together in the tables' employee
// indexes, where grouping them in SQL would sort the whole year's rows first.
struct Ir8aFiguresRun::EmployeeCursors {
  data::KeyedCursor payMonths, allowanceLines, overtimeLines, shiftLines, provisionMonths, shares, refunds,
      funds;
  // Only when the hooks do not give the voluntary CPF.
  std::optional<data::KeyedCursor> cpfMonths;
};

Ir8aFiguresRun::~Ir8aFiguresRun() = default;

void Ir8aFiguresRun::OpenEmployeeCursors(const std::vector<Employee>& employees) {
  // The run's first and last employee bound the rows read, which keeps the engine on the employee index.
  const std::string first = employees.empty() ? std::string() : employees.front().empNo;
  const std::string last = employees.empty() ? std::string() : data::KeyedCursor::KeyEnd(employees.back().empNo);
  auto rowsOfRun = [&](const std::string& columns, const std::string& table, const std::string& from,
                       const std::string& to, const std::string& condition = {}) {
    return data::KeyedCursor(db_,
                             "SELECT EMPCODE, " + columns + " FROM " + table +
                                 " WHERE EMPCODE >= :FIRST AND EMPCODE < :LAST AND PERIOD >= :PERIOD1 AND "
                                 "PERIOD <= :PERIOD2 " + condition + "ORDER BY EMPCODE, PERIOD",
                             {{"FIRST", first}, {"LAST", last}, {"PERIOD1", from}, {"PERIOD2", to}}, "EMPCODE");
  };
  cursors_ = std::make_unique<EmployeeCursors>(EmployeeCursors{
      rowsOfRun("BASIC, CPFEMPEE, TOTAL_NPL, RESTAMT, ANLV_BAL", "P_HTRX", periodFrom_, periodTo_),
      rowsOfRun("PERIOD, ALLW_DED_CODE, AMOUNT", "P_DTRXAW", periodFrom_, periodTo_),
      rowsOfRun("OTTYPE, OTAMT", "P_DTRXOT", detailFrom_, periodTo_),
      rowsOfRun("SHIFT_STATUS, SHIFTAMT", "P_DTRXSF", detailFrom_, periodTo_),
      // Months without a provision add nothing to the second pass.
      rowsOfRun("PERIOD, BONUSP, BONUSPEE, BONUSPER", "YTDEMPL", periodFrom_, nextYear_ + "12",
                "AND (BONUSP <> 0 OR BONUSPEE <> 0 OR BONUSPER <> 0) "),
      data::KeyedCursor(db_,
                        "SELECT EMP_NO, GROSS_SOG, DATE_SOG, SHARE_TYPE FROM APPD8B WHERE APPD8B.\"YEAR\" = :YEAR "
                        "AND GROSS_SOG <> 0 ORDER BY EMP_NO",
                        {{"YEAR", payYear_}}, "EMP_NO"),
      data::KeyedCursor(db_,
                        "SELECT EMPCODE, EE_REFUND, ER_REFUND FROM IRREFUND WHERE YEAR1 = :YEAR ORDER BY EMPCODE, "
                        "RECNO",
                        {{"YEAR", payYear_}}, "EMPCODE"),
      // An employee's first row in category order holds his MOSQ split.
      data::KeyedCursor(db_,
                        "SELECT EMP_NO, CODE1_AMT, CODE2_AMT FROM CONTR_FUND WHERE YEAR = :YEAR ORDER BY EMP_NO, "
                        "CATEGORY, rowid",
                        {{"YEAR", payYear_}}, "EMP_NO"),
      std::nullopt});
  if (!hooks_.VoluntaryCpfOf)
    cursors_->cpfMonths.emplace(rowsOfRun("NSPDAILY, NSPRATE", "YTDEMPL", periodFrom_, periodTo_));
}

namespace {

// Sums by type (the first value of each line, the amount the second), in type order.
std::vector<std::pair<std::string, Money>> SumsByType(std::span<const data::KeyedCursor::Values> lines) {
  std::map<std::string, data::SqlSum> sums;
  for (const data::KeyedCursor::Values& line : lines) sums[line[1].asText()].Add(line[2]);
  std::vector<std::pair<std::string, Money>> out;
  for (const auto& [type, sum] : sums) out.emplace_back(TrimSpaces(type), sum.money());
  return out;
}

}  // namespace

Ir8aFiguresRun::EmployeeHistory Ir8aFiguresRun::HistoryOf(const std::string& empNo) {
  EmployeeHistory history;
  const auto& months = cursors_->payMonths.rowsOf(empNo);
  if (!months.empty()) {
    // Columns 1 to 5: basic pay, employee CPF, no-pay leave, rest-day pay and MSO.
    const std::vector<Money> sums = data::SumColumns(months, 1, 5);
    history.pay = PayTotals{sums[0], sums[1], sums[2], sums[3], sums[4]};
  }
  history.overtime = SumsByType(cursors_->overtimeLines.rowsOf(empNo));
  history.shifts = SumsByType(cursors_->shiftLines.rowsOf(empNo));

  if (hooks_.VoluntaryCpfOf) {
    history.voluntary = hooks_.VoluntaryCpfOf(empNo);
  } else if (const auto& cpfMonths = cursors_->cpfMonths->rowsOf(empNo); !cpfMonths.empty()) {
    const std::vector<Money> sums = data::SumColumns(cpfMonths, 1, 2);
    history.voluntary = std::pair{sums[0], sums[1]};
  }

  // Summed by period and code, in that order: the lines sorted by both (equal ones kept in the order read,
  // so that each sum adds its amounts in the same order), then each run of equal keys summed.
  const std::span<const data::KeyedCursor::Values> lines = cursors_->allowanceLines.rowsOf(empNo);
  std::vector<std::pair<std::string, std::string>> keys;
  keys.reserve(lines.size());
  for (const data::KeyedCursor::Values& line : lines) keys.emplace_back(line[1].asText(), line[2].asText());
  std::vector<std::size_t> byKey(lines.size());
  for (std::size_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
  std::stable_sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  for (std::size_t i = 0; i < byKey.size();) {
    data::SqlSum sum;
    std::size_t j = i;
    for (; j < byKey.size() && keys[byKey[j]] == keys[byKey[i]]; ++j) sum.Add(lines[byKey[j]][3]);
    history.allowances.push_back({keys[byKey[i]].first, keys[byKey[i]].second, sum.money()});
    i = j;
  }
  return history;
}

std::vector<Ir8aFiguresRun::Provision> Ir8aFiguresRun::ProvisionsOf(const std::string& empNo) {
  std::vector<Provision> provisions;
  for (const data::KeyedCursor::Values& p : data::SumGroups(cursors_->provisionMonths.rowsOf(empNo), 2))
    provisions.push_back({p[1].asText(), p[2].asMoney(), p[3].asMoney(), p[4].asMoney()});
  return provisions;
}

bool Ir8aFiguresRun::SkippedByIr21(const std::string& empNo) const { return skippedByIr21_.count(empNo) > 0; }

// What the two passes look up for every employee, read once: a look-up per employee would be a round trip
// per employee on a server.
void Ir8aFiguresRun::LoadEmployeeMarks() {
  skippedByIr21_.clear();
  if (db_.hasField("EMPMISC", "IR21")) {
    // An employee's first row in key order decides, as a look-up of his number would find it.
    data::Statement misc = db_.prepare("SELECT EMP_NO, IR21 FROM EMPMISC ORDER BY EMP_NO, rowid");
    std::string previous;
    bool first = true;
    while (misc.step()) {
      std::string empNo = misc.column(0).asText();
      if (!first && empNo == previous) continue;
      first = false;
      if (TrimSpaces(misc.column(1).asText()) == "T") skippedByIr21_.insert(empNo);
      previous = std::move(empNo);
    }
  }
  mergedFrom_.clear();
  data::Statement merged = db_.prepare("SELECT DISTINCT EMP_NO1 FROM EMPMERGE");
  while (merged.step()) mergedFrom_.insert(merged.column(0).asText());
  withAppendix_.clear();
  data::Statement appendix = db_.prepare("SELECT DISTINCT EMPCODE FROM IRDX8A WHERE YEAR = :YEAR");
  appendix.bind("YEAR", payYear_);
  while (appendix.step()) withAppendix_.insert(appendix.column(0).asText());
}

bool Ir8aFiguresRun::FindAppendix(const std::string& empNo) {
  // Most employees have no appendix row: the run knows which have one before the table is searched.
  return withAppendix_.count(empNo) > 0 && irdx8a_->findKey({empNo, payYear_});
}

void Ir8aFiguresRun::FindOrAppendAppendix(const std::string& empNo) {
  if (FindAppendix(empNo)) return;
  withAppendix_.insert(empNo);
  irdx8a_->append();
  irdx8a_->set("EMPCODE", empNo);
  irdx8a_->set("YEAR", payYear_);
  irdx8a_->set("REC_ID", "O");
  irdx8a_->post();
}

Money Ir8aFiguresRun::FurnitureValue(const std::string& empNo) {
  Money value;
  for (const char* field : {"PUBLICUTILITIES", "TEL", "PAGER", "SUITCASE", "GOLFBAG", "CAMERA", "SERVANT",
                            "DRIVER", "UPKEEP", "TOTAL_BENEFIT"})
    value += Drop(irdx8a_->field(field).asMoney());
  data::Statement& lines =
      db_.cached("SELECT TOTAL FROM IR8AREC WHERE EMPCODE = ?1 AND YEAR = ?2 AND REC_ID = 'O' ORDER BY CODE");
  lines.bind(1, empNo).bind(2, payYear_);
  while (lines.step()) value += lines.column(0).asMoney();
  lines.reset();
  return value;
}

void Ir8aFiguresRun::AddBonusAndCpf(const std::string& empNo, const std::string& type, Money cpf, Money bonus) {
  Ir8arRow row = ir8ar_.Find(empNo, type).value_or(ir8ar_.NewRow(empNo, type));
  row.bonus += bonus;
  row.employeeCpf += cpf;
  ir8ar_.Post(row);
}

void Ir8aFiguresRun::Run() {
  // Beside other officers' preparations, never beside a run that rewrites the figures read here.
  data::RunLock lock(db_, data::RunLock::kYearFigures, data::RunLock::Mode::Shared, "IR8A preparation");
  // One transaction: fast, and a run that stops or fails half-way leaves the rows of the previous one.
  data::Transaction transaction(db_);
  log_.Reset();
  LoadParameters();
  LoadConvertedMonths();
  irdx8a_.emplace(db_, "IRDX8A");
  irdx8a_->setIndex("PRIMARY");
  LoadEmployeeMarks();
  {
    ProgressScope clearing(ui_, 0, "Clearing Temp Record,please wait !");
    ir8ar_.DeleteAll();
  }
  const std::vector<Employee> employees = EmployeeQuery();
  // A row each, and a few more for the linked records and the adjustments.
  ir8ar_.Reserve(employees.size() + employees.size() / 16 + 16);
  OpenEmployeeCursors(employees);
  ProgressScope progress(ui_, static_cast<int>(employees.size()), "Printing in progress");
  // A confirmed stop or an item the run refuses ends it here; no employee's figures are kept, since
  // every later step would take the rows of a part of the employees for the whole company.
  for (const Employee& employee : employees) {
    if (!SkippedByIr21(employee.empNo)) YearFigures(employee);
    progress.Advance();
  }
  ui_.ProgressReset();
  for (const Employee& employee : employees) {
    if (!SkippedByIr21(employee.empNo)) ProvisionsAndResidence(employee);
    progress.Advance();
  }

  ir8ar_.Send();
  db_.execute("UPDATE IR8AR SET CPFEE = 0 WHERE USERID = :USERID AND CPFEE < 0",
              {{"USERID", session_.UserId}});
  MergeLinkedEmployees();
  CleanUp();
  if (options_.zeroSubmission) ZeroAmounts();
  if (options_.formEMode) FormERows(employees);
  ManualAdjustments();
  ir8ar_.Send();
  log_.Finish();
  transaction.commit();
}

void Ir8aFiguresRun::YearFigures(const Employee& employee) {
  if (mergedFrom_.count(employee.empNo))
    db_.cached("UPDATE EMPMERGE SET HIRED_DATE = :HIRED WHERE EMP_NO1 = :EMPNO")
        .bind("HIRED", data::Value(employee.hired))
        .bind("EMPNO", employee.empNo)
        .execute();

  const bool priorYearBonusPaid = Parameter("PAID_1997_1998") == "T";
  const std::string bonusPeriod = Parameter("BONUS_PERIOD");
  const EmployeeHistory history = HistoryOf(employee.empNo);
  Money bonus;
  for (const EmployeeHistory::AllowanceSum& line : history.allowances) {
    const std::string code = TrimSpaces(line.code);
    auto allowance = allowances_.find(code);
    if (allowance == allowances_.end() || allowance->second.item != Ir8aItem::Bonus ||
        code.rfind("BONUSP", 0) == 0)
      continue;
    if (!priorYearBonusPaid || line.period > bonusPeriod) bonus += line.amount;
  }
  // The row is written once, with its bonus and its figures.
  Ir8arRow row = ir8ar_.Find(employee.empNo, "C").value_or(ir8ar_.NewRow(employee.empNo, "C"));
  row.bonus += bonus;
  EmployeeFigures(employee, history, row);
  ir8ar_.Post(row);
}

void Ir8aFiguresRun::AllowanceItem(const Employee& employee, Ir8arRow& row, Accumulators& acc,
                                 const std::string& code, Money amount, bool& nspSeen) {
  const Allowance& allowance = allowances_.at(code);
  const Ir8aItem item = allowance.item;
  if (code == Parameter("NSP1") || code == Parameter("NSP2")) {
    nspSeen = true;
    row.nationalService += amount;
  }
  if (code == "MOSQ") {
    const auto funds = cursors_->funds.rowsOf(employee.empNo);
    if (!funds.empty()) {
      row.donations += Fund(funds.front()[2].asMoney());
      row.mosqueFund += Fund(funds.front()[1].asMoney());
    } else {
      ui_.Error("Employee # " + employee.empNo +
                " Unable to locate MENDAKI/MOSQ Fund. Please generate MENDAKI/MOSQ Fund in MOSQ Setup.");
    }
  }
  if (code == "CDAC" || code == "EUCF" || code == "SINDA" || code == "COMC") row.donations += Fund(-amount);
  if (!amount.isZero()) {
    std::string* flags[] = {&row.cdacMark, &row.eucfMark, &row.sindaMark, &row.mosqMark, &row.comcMark};
    for (int i = 0; i < 5; ++i)
      if (code == kFundCodes[i]) *flags[i] = "X";
  }

  if (allowance.taxClass.rfind('7', 0) == 0 && amount < Money())
    ui_.Warning("Employee#" + employee.empNo + " PAYITEM " + code + " Invalid negative amount!");
  switch (item) {
    case Ir8aItem::Allowance:
      acc[allowance.isVol == "T"   ? Ir8aAmount::Transport
          : allowance.isVol == "E" ? Ir8aAmount::Entertainment
                                   : Ir8aAmount::OtherAllowances] += amount;
      break;
    case Ir8aItem::Retirement:
      throw YearEndError("Invalid Retirement amount!. Employee#" + employee.empNo);
    case Ir8aItem::FundOutsideSingapore:
      StoreAppendixAmount(employee.empNo, "FUND_PAID_EMPLOYER", amount);
      break;
    case Ir8aItem::Benefit:
      if (allowance.bfield.empty()) throw YearEndError("Undefined Benefit Code for allw/ded " + code);
      if (!irdx8a_->hasField(allowance.bfield))
        throw YearEndError("Benefit field " + allowance.bfield + " of allw/ded " + code +
                           " is not a field of IRDX8A");
      StoreAppendixAmount(employee.empNo, allowance.bfield, Abs(amount));
      break;
    case Ir8aItem::FundDeduction:
      row.donations -= amount;
      row.otherFunds -= amount;
      break;
    // Bonuses are summed by period before the other items.
    case Ir8aItem::Bonus:
      break;
    case Ir8aItem::None:
      if (allowance.taxClass.empty() || allowance.taxClass == "0" || amount.isZero()) break;
      throw YearEndError("Allw/ded " + code + " has IR8A class " + allowance.taxClass +
                         ", which is no class of Form IR8A (Employee# " + employee.empNo +
                         "). Correct its TAX class in the allowance codes.");
    default:
      acc[*AmountOfItem(item)] += amount;
      break;
  }
}

void Ir8aFiguresRun::StoreAppendixAmount(const std::string& empNo, const std::string& field, Money amount) {
  FindOrAppendAppendix(empNo);
  irdx8a_->edit();
  irdx8a_->set(field, data::Value(amount));
  irdx8a_->post();
}

// Overtime and shift pay by type (the months converted from an older payroll under the first type), and
// the rest-day pay.
void Ir8aFiguresRun::AddTypePays(const std::string& emp, const EmployeeHistory& history, Accumulators& acc) {
  if (auto converted = convertedSums_.find(emp); converted != convertedSums_.end()) {
    if (firstOvertimeType_) AddTypePay(*firstOvertimeType_, converted->second.first, emp, acc);
    if (firstShiftType_) AddTypePay(*firstShiftType_, converted->second.second, emp, acc);
  }
  auto addDetail = [&](const std::vector<std::pair<std::string, Money>>& sums,
                       const std::map<long long, PayType>& types) {
    for (const auto& [type, amount] : sums) {
      const std::optional<long long> number = WholeNumber(type);
      if (!number) continue;
      if (auto found = types.find(*number); found != types.end()) AddTypePay(found->second, amount, emp, acc);
    }
  };
  addDetail(history.overtime, overtimeTypes_);
  addDetail(history.shifts, shiftTypes_);
  if (history.pay) AddTypePay(restDayType_, history.pay->restDay, emp, acc);
}

// The benefits the allowance codes feed start the run at 0 on the employee's appendix.
void Ir8aFiguresRun::ClearBenefitFields(const std::string& emp) {
  if (FindAppendix(emp)) {
    irdx8a_->edit();
    bool changed = false;
    for (const std::string& field : benefitFields_) {
      if (!irdx8a_->hasField(field)) continue;
      irdx8a_->set(field, data::Value(0.0));
      changed = true;
    }
    if (changed) {
      irdx8a_->post();
    } else {
      irdx8a_->cancel();
    }
  }
}

// Gains of share options exercised in the year, by the grant date and plan.
void Ir8aFiguresRun::AddShareGains(const std::string& emp, Ir8arRow& row) {
  const Date sharesCutOff = Date::FromYmd(2003, 1, 1);
  std::vector<std::tuple<Money, Date, std::string>> grants;
  for (const data::KeyedCursor::Values& share : cursors_->shares.rowsOf(emp))
    grants.emplace_back(Drop(share[1].asMoney()), share[2].asDate(), TrimSpaces(share[3].asText()));
  // The appendix's ID_NOS answers "Gains from exercise of stock option?"; "E" makes the gains of options
  // granted before 2003 exempt.
  auto exemptOlderGains = [&] {
    return FindAppendix(emp) && TrimSpaces(irdx8a_->field("ID_NOS").asText()) == "E";
  };
  for (const auto& [gross, granted, shareType] : grants) {
    if (shareType != "ESOW" && granted < sharesCutOff) {
      if (exemptOlderGains()) row.shareGainsBefore2003 += gross;
    } else {
      row.shareGains += gross;
      row.shareGainsAfter2003 += gross;
    }
  }
}

// The pay items' sums into the row, each item in whole dollars and the lump sum the sum of its parts; the
// leave pay is returned, since it goes to the CPF figures rather than to an item.
Money Ir8aFiguresRun::AddPayItems(const Employee& employee, const std::optional<PayTotals>& pay, Accumulators& acc,
                                  Ir8arRow& row) {
  // Other allowances below nothing lower the salary instead; the salary and the leave pay are taken apart.
  if (acc[Ir8aAmount::OtherAllowances] <= Money()) {
    acc[Ir8aAmount::Salary] += acc[Ir8aAmount::OtherAllowances];
    acc[Ir8aAmount::OtherAllowances] = Money();
  }
  const Money salaryPay = std::exchange(acc[Ir8aAmount::Salary], Money());
  const Money leavePay = std::exchange(acc[Ir8aAmount::LeavePay], Money());
  for (const Ir8aAmountEntry& amount : Ir8aAmounts()) row.*amount.member += acc[amount.amount];
  if (!options_.formEMode) {
    const GlobalAllowanceRule rule{ParameterAmount("ALLW"), Parameter("METHOD"), Parameter("GROUPID"),
                                   session_.PayYearNumber, options_.formEMode};
    row.otherAllowances +=
        Drop(GlobalAllowanceShare(rule, {employee.hired, employee.terminated, employee.socsoClass}));
  }
  for (const Ir8aAmountEntry& amount : Ir8aAmounts())
    if (amount.rounding == Rounding::WholeDollars) row.*amount.member = Drop(row.*amount.member);
  row.lumpSum = Ir8aFiguresView(row).LumpSum();
  if (pay) {
    row.paidCpf = pay->cpfEmployee.isZero() ? "F" : "T";
    row.salary = pay->basic + pay->totalNpl + salaryPay;
  }
  return leavePay;
}

// The employee's appendix: his benefits in kind, his director's fees, the fund and accrued benefits TOTAL
// adds, and the voluntary CPF it may set.
Ir8aFiguresRun::AppendixFigures Ir8aFiguresRun::AppendixFiguresOf(const std::string& emp, Ir8arRow& row,
                                                                  Money& employeeVoluntary) {
  // The appendix's ID_TYPE is its "Adjust Voluntary Contribution?" flag: its own voluntary figures replace
  // the CPF excess.
  AppendixFigures figures;
  figures.found = FindAppendix(emp);
  if (figures.found) {
    auto m = [&](const std::string& field) { return irdx8a_->field(field).asMoney(); };
    figures.adjustVoluntary = TrimSpaces(irdx8a_->field("ID_TYPE").asText()) == "T";
    Money value;
    for (const char* field : {"VALUESELF", "VALUE8TO20YEAROLD", "VALUE3TO7YEAROLD", "VALUEL3YEAROLD",
                              "2%BASE_SALARY", "COST_OF_HOME"})
      value += Drop(m(field));
    for (const char* field :
         {"INTEREST_PAYMENT", "LIFE_INSURANCE", "FREE_HOLIDAY", "EDUCATIOANL_EXPENSE", "NON_MONETORY_AWARD",
          "CLUD_FEE", "ASSET_GAIN", "VEHICLE_COST", "CAR_BENEFIT", "OTHER_BENEFIT"})
      value += Drop(m(field)) + Drop(m(std::string(field) + "1"));
    row.benefitsInKind = value;
    if (figures.adjustVoluntary) {
      employeeVoluntary = m("OTHER_CPFEE");
      row.voluntaryEmployee = m("OTHER_CPFEE");
      row.voluntaryEmployer = m("OTHER_CPFER");
    }
    figures.fundPaid = Drop(m("FUND_PAID_EMPLOYER"));
    figures.accrued = Drop(m("ACCRUED_2"));
    row.directorFees += m("DIRECTOR_FEE");
  }
  return figures;
}

void Ir8aFiguresRun::EmployeeFigures(const Employee& employee, const EmployeeHistory& history, Ir8arRow& row) {
  const std::string& emp = employee.empNo;
  Accumulators acc;
  bool nspSeen = false;

  AddTypePays(emp, history, acc);
  const std::optional<PayTotals>& pay = history.pay;

  ClearBenefitFields(emp);

  // The year's sum of each code, in code order, from the employee's sums by period and code.
  std::map<std::string, Money> codeSums;
  for (const EmployeeHistory::AllowanceSum& line : history.allowances) codeSums[TrimSpaces(line.code)] += line.amount;
  for (const auto& [code, amount] : codeSums)
    if (allowances_.count(code)) AllowanceItem(employee, row, acc, code, amount, nspSeen);
  if (!nspSeen) row.nationalService = Money();

  AddShareGains(emp, row);

  const Money leavePay = AddPayItems(employee, pay, acc, row);

  Money employeeVoluntary;
  if (history.voluntary) {
    employeeVoluntary = Abs(history.voluntary->first);
    row.voluntaryEmployee = employeeVoluntary;
    row.voluntaryEmployer = Abs(history.voluntary->second);
  }

  const AppendixFigures appendix = AppendixFiguresOf(emp, row, employeeVoluntary);
  const bool hasAppendix = appendix.found, adjustVoluntary = appendix.adjustVoluntary;

  Money employeeRefund, employerRefund;
  for (const data::KeyedCursor::Values& refund : cursors_->refunds.rowsOf(emp)) {
    employeeRefund += Drop(refund[1].asMoney());
    employerRefund += Drop(refund[2].asMoney());
  }

  if (!adjustVoluntary) {
    const CpfVariance excess = hooks_.CpfExcessOf(emp);
    if (!excess.employeeVariance.isZero() || !excess.employerVariance.isZero()) {
      row.cpfExcess = Drop(excess.employerVariance);
      row.voluntaryEmployer = row.cpfExcess;
      if (excess.employeeVariance > Money()) {
        employeeVoluntary = Drop(Abs(excess.employeeVariance));
        row.voluntaryEmployee = employeeVoluntary;
        if (pay) excessTaken_[emp] = employeeVoluntary;
      }
    }
  }

  if (hasAppendix) row.benefitsInKind += FurnitureValue(emp);

  if (pay) row.employeeCpf = Abs(pay->cpfEmployee) - employeeVoluntary - Abs(employeeRefund);

  if (options_.medisaveMode) {
    row.cpfExcess = Drop(row.voluntaryEmployer) + Abs(Drop(pay ? pay->mso : Money()));
    row.voluntaryEmployer = Abs(row.cpfExcess);
    row.leavePay = leavePay;
    row.food = employerRefund;
  } else {
    if (pay) {
      const Money paid = Abs(pay->cpfEmployee);
      row.employeeCpf = employeeVoluntary.isZero() ? paid - Abs(employeeRefund) : paid - employeeVoluntary;
    }
    if (!employeeVoluntary.isZero()) row.voluntaryEmployee = employeeVoluntary;
    if (!row.voluntaryEmployer.isZero()) row.paymentInLieu = row.voluntaryEmployer;
    row.voluntaryEmployer += leavePay;
    row.cpfExcess = std::max(row.voluntaryEmployer - Abs(employerRefund), Money());
  }
  // Without an appendix the others add to what the row already held.
  const Money held = hasAppendix ? Money() : row.others;
  row.others = held + OthersTotal(OthersParts(row, appendix.fundPaid, appendix.accrued, options_.wholeDollars));
}

void Ir8aFiguresRun::ProvisionsAndResidence(const Employee& employee) {
  const std::string& emp = employee.empNo;
  const bool priorYearBonusPaid = Parameter("PAID_1997_1998") == "T";
  const bool paid1999 = Parameter("BONUS_PAID_1999") == "T";
  const std::string bonusPeriod = Parameter("BONUS_PERIOD");
  Money lastBonus, lastCpf, nextBonus, nextCpf, employerProvision;

  for (const Provision& p : ProvisionsOf(emp)) {
    if (!p.employer.isZero()) {
      if (provisionCpfOption_.empty())
        throw YearEndError("Please define the BONUSP's CPF Contribution option in the IRAS Parameter!");
      if (provisionCpfOption_ == "F") employerProvision += Abs(p.employer);
    }
    if (priorYearBonusPaid && p.period <= bonusPeriod) {
      lastBonus += p.bonus;
      lastCpf += Abs(p.employee);
      continue;
    }
    if (paid1999 && p.period >= nextYear_ + "01" && p.period <= nextYear_ + "12") {
      nextBonus += p.bonus;
      nextCpf += Abs(p.employee);
    }
  }
  if (!employerProvision.isZero()) AddBonusAndCpf(emp, "C", -Abs(employerProvision), Money());
  if (priorYearBonusPaid) {
    if (Parameter("INCLUDE1") != "F") {
      if (FindAppendix(emp) && !irdx8a_->field("SUPP_EE").asMoney().isZero())
        lastCpf = Abs(irdx8a_->field("SUPP_EE").asMoney());
    } else {
      lastCpf = Money();
    }
    if (!lastBonus.isZero()) AddBonusAndCpf(emp, "L", lastCpf, lastBonus);
    if (!lastCpf.isZero()) AddBonusAndCpf(emp, "C", -lastCpf, Money());
  }
  if (paid1999) {
    // Without the bonus's CPF the excess in it was taken off the year's CPF already: it comes back, or
    // the deduction would lose the excess twice.
    if (Parameter("INCLUDE2") == "F") {
      auto taken = excessTaken_.find(emp);
      nextCpf = taken == excessTaken_.end() ? Money() : std::min(nextCpf, taken->second);
    }
    if (!nextBonus.isZero()) AddBonusAndCpf(emp, "C", nextCpf, nextBonus);
  }

  // The appendix first: few employees have one, and knowing costs no look-up.
  if (!FindAppendix(emp)) return;
  std::optional<Ir8arRow> row = ir8ar_.Find(emp, "C");
  if (!row) return;
  const ResidenceEmployee resident{emp, employee.hired, employee.terminated, FurnitureValue(emp)};
  const ResidenceOptions options{session_.PayYearNumber, options_.residenceAutoCompute, options_.wholeDollars};
  if (ComputeResidenceValue(*irdx8a_, *row, resident, options, log_, ui_)) {
    ir8ar_.Post(*row);
    irdx8a_->post();
  }
}

void Ir8aFiguresRun::MergeLinkedEmployees() {
  data::Statement links = db_.prepare("SELECT EMP_NO1, EMP_NO2 FROM EMPMERGE ORDER BY EMP_NO1, rowid");
  std::vector<std::pair<std::string, std::string>> pairs;
  while (links.step()) pairs.emplace_back(links.column(0).asText(), links.column(1).asText());
  int counter = 0;
  for (const auto& [from, to] : pairs) {
    ++counter;
    // A link of an employee to himself would add his figures to themselves and then drop the row.
    if (from == to) continue;
    std::optional<Ir8arRow> source = ir8ar_.Find(from, "C");
    if (!source) continue;
    std::optional<Ir8arRow> target = ir8ar_.Find(to, "C");
    if (!target) {
      // Keeping the source row keeps its income on a form; marking it would drop it unreported.
      ui_.Warning("Unable to locate Empcode " + to);
      continue;
    }
    for (const Ir8aAmountEntry& amount : Ir8aAmounts()) (*target).*amount.member += (*source).*amount.member;
    for (const auto& [name, member] : Ir8arRow::TextFields())
      if (!((*source).*member).empty()) (*target).*member = (*source).*member;
    ir8ar_.Post(*target);
    source->empCode = "@@@@@" + std::to_string(counter);
    ir8ar_.Post(*source);
  }
}

void Ir8aFiguresRun::CleanUp() {
  std::string nothing;
  for (const Ir8aAmountEntry& amount : Ir8aAmounts())
    if (amount.keepsRow) nothing += (nothing.empty() ? "" : " AND ") + std::string("COALESCE(") + amount.column + ", 0) = 0";
  db_.execute("DELETE FROM IR8AR WHERE USERID = :USERID AND ((" + nothing + ") OR substr(EMPCODE, 1, 5) = '@@@@@')",
              {{"USERID", session_.UserId}});
}

void Ir8aFiguresRun::ZeroAmounts() {
  std::string assignments;
  for (const Ir8aAmountEntry& amount : Ir8aAmounts())
    assignments += (assignments.empty() ? "" : ", ") + std::string(amount.column) + " = 0";
  db_.execute("UPDATE IR8AR SET " + assignments + " WHERE USERID = :USERID", {{"USERID", session_.UserId}});
}

void Ir8aFiguresRun::FormERows(const std::vector<Employee>& employees) {
  for (const Employee& employee : employees) {
    std::optional<Ir8arRow> current = ir8ar_.Find(employee.empNo, "C");
    if (!current) continue;
    const bool citizen = !employee.newIc.empty() && (employee.newIc[0] == 'S' || employee.newIc[0] == 'T');
    Ir8arRow summary = ir8ar_.NewRow(employee.empNo, citizen ? "1" : "2");
    summary.salary = current->salary + current->bonus + current->entertainment + current->transport +
                        current->otherAllowances + current->lumpSum + current->pension +
                        current->commission + current->directorFees + current->paymentInLieu;
    summary.employeeCpf = current->employeeCpf;
    if (auto existing = ir8ar_.Find(employee.empNo, summary.type)) summary.rowId = existing->rowId;
    ir8ar_.Post(summary);
  }
}

void Ir8aFiguresRun::ManualAdjustments() {
  data::Query adjustments(db_, "select * from IR8A_ADJ WHERE IRYEAR=:IRYEAR");
  adjustments.param("IRYEAR", payYear_).open();
  for (adjustments.first(); !adjustments.eof(); adjustments.next()) {
    const std::string emp = adjustments.field("EMPCODE").asText();
    const std::string type = adjustments.field("TYPE").asText();
    std::optional<Ir8arRow> found = ir8ar_.Find(emp, type);
    if (!found && type != "L") continue;
    Ir8arRow row = found ? *found : ir8ar_.NewRow(emp, type);
    row.batch = adjustments.field("BATCH_IND").asText();
    // The officer's figures replace the prepared ones, each in whole dollars but the Mosque fund's.
    for (const Ir8aAmountEntry& amount : Ir8aAmounts()) {
      if (!amount.adjustCaption) continue;
      // Only a stored row's S10(1)(g) gains are his to change; the after-2003 gains follow the S10(1)(b) ones.
      if (amount.amount == Ir8aAmount::ShareGainsBefore2003 && !found) continue;
      if (amount.amount == Ir8aAmount::ShareGainsAfter2003) continue;
      const Money typed = adjustments.field(amount.column).asMoney();
      row.*amount.member = amount.amount == Ir8aAmount::MosqueFund ? typed : Drop(typed);
    }
    row.lumpSum = Ir8aFiguresView(row).LumpSum();
    row.shareGainsAfter2003 = row.shareGains;
    // TOTAL by the one rule of the preparation, the appendix's fund and accrued benefits with it.
    Money fundPaid, accrued;
    if (FindAppendix(emp)) {
      fundPaid = Drop(irdx8a_->field("FUND_PAID_EMPLOYER").asMoney());
      accrued = Drop(irdx8a_->field("ACCRUED_2").asMoney());
    }
    row.others = OthersTotal(OthersParts(row, fundPaid, accrued, options_.wholeDollars));
    ir8ar_.Post(row);
  }
}

}  // namespace yearend::ir8a
