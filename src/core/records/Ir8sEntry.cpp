// The IR8S entry: monthly rows from the pay history, bonus adjustments, refund rows and their checks.
#include "records/Ir8sEntry.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <set>

#include "app/EmployeeScope.h"
#include "app/ReportSelection.h"
#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::records {

namespace {

// The pay-history sums a month copies, each named after its IR8S field.
const char* const kCopiedSums[] = {"CPFOWWAGE",  "CPFAWWAGE",  "OWCPFEMPER",
                                   "OWCPFEMPEE", "AWCPFEMPER", "AWCPFEMPEE"};

// Read from the year's IR8APARA row; with no row every flag stays false and the period empty.
struct BonusFlags {
  bool previousYearBonus = false;  // PAID_1997_1998
  bool payYearBonus = false;       // BONUS_PAID_1999
  std::string bonusPeriod;         // BONUS_PERIOD
};

// Only the text "T" sets a flag.
BonusFlags ReadBonusFlags(data::Database& db, const std::string& year) {
  BonusFlags flags;
  data::Query parameters(
      db, "SELECT PAID_1997_1998, BONUS_PAID_1999, BONUS_PERIOD FROM IR8APARA WHERE YEAR = :YEAR");
  parameters.param("YEAR", year).open();
  if (!parameters.eof()) {
    flags.previousYearBonus = parameters.field("PAID_1997_1998").asText() == "T";
    flags.payYearBonus = parameters.field("BONUS_PAID_1999").asText() == "T";
    flags.bonusPeriod = parameters.field("BONUS_PERIOD").asText();
  }
  return flags;
}

}  // namespace

// The IR8S columns the month page edits.
const std::vector<std::string>& Ir8sEntry::MonthFields() {
  static const std::vector<std::string> fields{"CPFOWWAGE",  "OWCPFEMPER", "OWCPFEMPEE", "CPFAWWAGE",
                                               "AWCPFEMPER", "AWCPFEMPEE", "APPROW",     "APPRAW"};
  return fields;
}

// The IRREFUND columns the refund page edits.
const std::vector<std::string>& Ir8sEntry::RefundFields() {
  static const std::vector<std::string> fields{
      "ADD_WAGES", "ADD_FROM_DATE", "ADD_TO_DATE", "ADD_PAY_DATE",   "EE_INT",
      "EE_REFUND", "ER_INT",        "ER_REFUND",   "REFUND_EE_DATE", "REFUND_ER_DATE"};
  return fields;
}

Ir8sEntry::Ir8sEntry(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db),
      session_(session),
      ui_(ui),
      year_(session.PayYear),
      windows_(db, session.PayYearNumber),
      months_(db, "IR8S"),
      refunds_(db, "IRREFUND") {
  months_.setIndex("EMPCODE;PERIOD");
  refunds_.setIndex("PRIMARY");
  // No employee is current yet, so loaded_ is empty and both tables are filtered on the empty
  // code.
  Open();
}

// The filter drops an employee whose last payment or termination falls before the window of his
// pay group, or who was hired after it ends. Example: with a window of the whole year, a
// termination on the last day of the year before or a hire in the following year leaves him out;
// null dates never exclude.
void Ir8sEntry::RebuildEmployeeList(bool byName) {
  // Every employee, not only the user's, so a linked or transferred record can be corrected; but never one
  // whose wages the user may not see, nor, for a user kept to some employees, one outside them.
  const app::EmployeeScope scope = app::EmployeeScope(session_).WithQuery({});
  const std::optional<std::set<std::string>> visible =
      scope.Restricted() ? std::optional(scope.EmployeeNumbers(db_)) : std::nullopt;
  const std::string sql =
      "select employee.last_payment_date,employee.emp_no,employee.emp_name,employee.hired_date,"
      "employee.termination_date,employee.pay_group,employee.department_code from employee where 1=1 " +
      app::WageVisibilityCondition(session_) +
      (byName ? " order by employee.emp_name" : " order by employee.emp_no");
  employees_.Fill(db_, sql, {}, [this, &visible](const PickedEmployee& e) {
    if (visible && !visible->count(e.empNo)) return false;
    const data::YearWindow& window = windows_.of(e.payGroup);
    if (!e.lastPayment.isNull() && e.lastPayment < window.start) return false;
    if (!e.terminated.isNull() && e.terminated < window.start) return false;
    return e.hired.isNull() || !(e.hired > window.end);
  });
}

// When the code is not listed Open is not run and loaded_ keeps the employee loaded before.
bool Ir8sEntry::LoadEmployee(const std::string& code) { return employees_.Select(code) && Open(); }

bool Ir8sEntry::Open() {
  // Any unsaved month or refund edit is dropped before the filters change.
  months_.cancel();
  refunds_.cancel();
  loaded_ = employee() ? employee()->empNo : std::string();
  // Periods are six-character texts, so the text range year+"01" to year+"12" holds exactly the
  // year's months.
  months_.setWhere("EMPCODE=:EMPCODE AND PERIOD>=:PERIOD1 AND PERIOD <=:PERIOD2",
                   {{"EMPCODE", loaded_}, {"PERIOD1", year_ + "01"}, {"PERIOD2", year_ + "12"}});
  refunds_.setWhere("EMPCODE=:EMPCODE AND YEAR1=:YEAR1", {{"EMPCODE", loaded_}, {"YEAR1", year_}});
  return true;
}

// Returns the ended record linked into this one, the first stored when there are several; with no
// link it returns the code itself, and the OR in CreateMonths then matches one code twice, which
// changes nothing.
std::string Ir8sEntry::LinkedCode(const std::string& empNo) {
  const data::Value linked =
      db_.scalar("SELECT EMP_NO1 FROM EMPMERGE WHERE EMP_NO2 = :EMP_NO ORDER BY rowid", {{"EMP_NO", empNo}});
  return linked.isNull() || linked.asText().empty() ? empNo : linked.asText();
}

bool Ir8sEntry::ValidPeriod(const std::string& period) const {
  // Examples: "20091" fails on length, "2009a1" on the digits and "200913" on the month range.
  if (period.size() != 6 || period.compare(0, 4, year_) != 0) return false;
  if (!std::isdigit(static_cast<unsigned char>(period[4])) ||
      !std::isdigit(static_cast<unsigned char>(period[5])))
    return false;
  const int month = std::stoi(period.substr(4));
  return month >= 1 && month <= 12;
}

// Only months missing from IR8S are inserted; months already there, edited or not, are left as
// they are.
void Ir8sEntry::CreateMonths(const std::string& empNo) {
  const std::string linked = LinkedCode(empNo);
  // The record this one continues is reported as the same person: each month holds both codes' sums.
  data::Query sums(
      db_,
      "SELECT PERIOD, SUM(AWCPFEMPER) AS AWCPFEMPER, SUM(AWCPFEMPEE) AS AWCPFEMPEE, "
      "SUM(OWCPFEMPER) AS OWCPFEMPER, SUM(OWCPFEMPEE) AS OWCPFEMPEE, "
      "SUM(EmployeeCPF) AS EmployeeCPF, SUM(EmployerCPF) AS EmployerCPF, "
      "SUM(CPFOWWAGE) AS CPFOWWAGE, SUM(CPFAWWAGE) AS CPFAWWAGE FROM YTDEMPL "
      "WHERE (YTDEMPL.EMPCODE = :EMPCODE1 OR YTDEMPL.EMPCODE = :EMPCODE2) "
      "AND (YTDEMPL.PERIOD >= :PERIOD1 AND YTDEMPL.PERIOD <= :PERIOD2) GROUP BY PERIOD ORDER BY PERIOD");
  sums.param("EMPCODE1", empNo)
      .param("EMPCODE2", linked)
      .param("PERIOD1", year_ + "01")
      .param("PERIOD2", year_ + "12");
  sums.open();
  const BonusFlags flags = ReadBonusFlags(db_, year_);
  // The upper bound of December's bonus query, in the same six-character form as the periods.
  const std::string lastBonusPeriod = session_.AssessmentYear + "12";

  data::Statement& exists = db_.cached("SELECT 1 FROM IR8S WHERE EMPCODE = :EMPCODE AND PERIOD = :PERIOD");
  data::Statement& insert = db_.cached(
      "INSERT INTO IR8S (EMPCODE, PERIOD, CPFOWWAGE, CPFAWWAGE, OWCPFEMPER, OWCPFEMPEE, AWCPFEMPER, "
      "AWCPFEMPEE) "
      "VALUES (:EMPCODE, :PERIOD, :CPFOWWAGE, :CPFAWWAGE, :OWCPFEMPER, :OWCPFEMPEE, :AWCPFEMPER, "
      ":AWCPFEMPEE)");
  for (int month = 1; month <= 12; ++month) {
    // "%02d" gives "01" to "12"; three bytes hold the two digits and the terminator.
    char suffix[3];
    std::snprintf(suffix, sizeof suffix, "%02d", month);
    const std::string period = year_ + suffix;
    exists.bind("EMPCODE", empNo).bind("PERIOD", period);
    const bool present = exists.step();
    // The cached statement is reset after each step so the next month can bind it again.
    exists.reset();
    if (present) continue;

    // A month without pay history is still inserted, with every sum at zero.
    double values[6] = {0, 0, 0, 0, 0, 0};
    // The sums are grouped by period, so at most one row matches; the scan restarts from the first
    // row for each month and stops at the match.
    for (sums.first(); !sums.eof(); sums.next()) {
      if (sums.field("PERIOD").asText() != period) continue;
      for (int i = 0; i < 6; ++i) values[i] = RoundToCents(sums.field(kCopiedSums[i]).asDouble());
      // The positions follow kCopiedSums: 1 is CPFAWWAGE, 4 AWCPFEMPER and 5 AWCPFEMPEE.
      double& additional = values[1];
      double& employer = values[4];
      double& employee = values[5];
      // December also answers for the bonuses of the following year that belong to this year's income.
      data::Query bonuses(
          db_,
          "SELECT PERIOD, BONUSP, BONUS, AWCPFEMPER, AWCPFEMPEE, ACT_AWCPFEMPER, ACT_AWCPFEMPEE "
          "FROM EMPBONUS WHERE EMPCODE = :EMPCODE AND PERIOD >= :FROM AND PERIOD <= :TO "
          "ORDER BY PERIOD, CYCLE");
      bonuses.param("EMPCODE", empNo)
          .param("FROM", period)
          .param("TO", month == 12 ? lastBonusPeriod : period);
      bonuses.open();
      for (; !bonuses.eof(); bonuses.next()) {
        const std::string bonusPeriod = bonuses.field("PERIOD").asText();
        const bool inYear = bonusPeriod.compare(0, 4, year_) == 0;
        const bool paidAsBonus = bonuses.field("BONUSP").asText() == "T";
        // A bonus of the pay year paid as a bonus, or one of the pay year no later than
        // BONUS_PERIOD while PAID_1997_1998 is set, is taken out of the month. Every other row,
        // the following year's December rows included, is added with its actual contributions, but
        // only when BONUS_PAID_1999 is set; otherwise it is ignored. Example: additional wages
        // 5000 and a pay-year bonus of 2000 marked "T" leave 3000.
        if ((inYear && paidAsBonus) ||
            (inYear && flags.previousYearBonus && !(bonusPeriod > flags.bonusPeriod))) {
          additional -= bonuses.field("BONUS").asDouble();
          employer -= bonuses.field("AWCPFEMPER").asDouble();
          employee -= bonuses.field("AWCPFEMPEE").asDouble();
        } else if (flags.payYearBonus) {
          additional += bonuses.field("BONUS").asDouble();
          employer += bonuses.field("ACT_AWCPFEMPER").asDouble();
          employee += bonuses.field("ACT_AWCPFEMPEE").asDouble();
        }
      }
      // Rounded again because the double additions can leave fractions of a cent.
      additional = RoundToCents(additional);
      employer = RoundToCents(employer);
      employee = RoundToCents(employee);
      break;
    }
    insert.bind("EMPCODE", empNo).bind("PERIOD", period);
    // The six values are bound in kCopiedSums order to the columns of the same names.
    for (int i = 0; i < 6; ++i) insert.bind(kCopiedSums[i], Money::FromDouble(values[i]));
    insert.execute();
  }
}

int Ir8sEntry::New() {
  // -1 when no employee is current or the picker moved without LoadEmployee, so months are never
  // made for a code other than the one shown.
  if (!employee() || employee()->empNo != loaded_) return -1;
  months_.cancel();
  refunds_.cancel();
  const data::Params key{
      {"EMPCODE", loaded_}, {"YEAR", year_}, {"PERIOD", year_ + "01"}, {"PERIOD2", year_ + "12"}};
  const long long before = db_.scalar(
                                  "SELECT COUNT(*) FROM IR8S WHERE EMPCODE = :EMPCODE AND PERIOD >= :PERIOD "
                                  "AND PERIOD <= :PERIOD2",
                                  key)
                               .asInteger();
  data::Transaction transaction(db_);
  // A missing January means the months were never made or were deleted: make the ones that are missing,
  // leaving the months the user kept.
  if (db_.scalar("SELECT COUNT(*) FROM IR8S WHERE EMPCODE = :EMPCODE AND PERIOD = :PERIOD", key)
          .asInteger() == 0)
    CreateMonths(loaded_);
  // Three empty refund rows are made only when the employee has none for the year.
  if (db_.scalar("SELECT COUNT(*) FROM IRREFUND WHERE EMPCODE = :EMPCODE AND YEAR1 = :YEAR", key)
          .asInteger() == 0)
    for (int i = 0; i < 3; ++i)
      db_.execute("INSERT INTO IRREFUND (EMPCODE, YEAR1) VALUES (:EMPCODE, :YEAR)", key);
  transaction.commit();
  // Refreshed after the commit so both pages show the new rows.
  months_.refresh();
  refunds_.refresh();
  months_.first();
  refunds_.first();
  const long long after = db_.scalar(
                                 "SELECT COUNT(*) FROM IR8S WHERE EMPCODE = :EMPCODE AND PERIOD >= :PERIOD "
                                 "AND PERIOD <= :PERIOD2",
                                 key)
                              .asInteger();
  // Example: with March to December kept and January and February deleted, CreateMonths adds two
  // rows and 2 is returned.
  return static_cast<int>(after - before);
}

bool Ir8sEntry::DeleteAll(Page page) {
  const char* question = page == Page::Refunds ? "Delete All Refund record ? " : "Delete All IR8S record ? ";
  if (ui_.AskDestructive(question, "Confirm", Buttons::YesNo) != Answer::Yes) return false;
  // Pending edits on both pages are dropped, not only on the page being cleared.
  months_.cancel();
  refunds_.cancel();
  if (page == Page::Refunds) {
    db_.execute("DELETE FROM IRREFUND WHERE EMPCODE = :EMPCODE AND YEAR1 = :YEAR1",
                {{"EMPCODE", loaded_}, {"YEAR1", year_}});
    refunds_.refresh();
  } else {
    db_.execute("DELETE FROM IR8S WHERE EMPCODE = :EMPCODE AND PERIOD >= :PERIOD1 AND PERIOD <= :PERIOD2",
                {{"EMPCODE", loaded_}, {"PERIOD1", year_ + "01"}, {"PERIOD2", year_ + "12"}});
    months_.refresh();
  }
  return true;
}

bool Ir8sEntry::DeleteRow(Page page) {
  data::Table& rows = page == Page::Refunds ? refunds_ : months_;
  // An unsaved new row is simply discarded, without asking.
  if (rows.state() == data::Table::State::Insert) {
    rows.cancel();
    return true;
  }
  if (rows.isEmpty() || rows.eof()) return false;
  if (ui_.AskDestructive("Delete record ?", "Confirm", Buttons::YesNo) != Answer::Yes) return false;
  // A pending edit of the row is dropped before the row is deleted.
  rows.cancel();
  rows.remove();
  return true;
}

bool Ir8sEntry::FindMonth(const std::string& period) {
  // A pending month is posted first; a refused one throws and the search does not run.
  if (months_.state() != data::Table::State::Browse) PostMonth();
  return months_.findKey({loaded_, period});
}

void Ir8sEntry::AppendMonth() {
  if (loaded_.empty()) throw RecordError("Invalid Employee#");
  if (months_.state() != data::Table::State::Browse) PostMonth();
  months_.append();
  months_.set("EMPCODE", loaded_);
}

void Ir8sEntry::SetMonthField(const std::string& field, const data::Value& value) {
  CheckTypedValue(db_, "IR8S", field, value);
  // The period can be typed only on a new row and must start with the pay year here; the full
  // check waits for PostMonth.
  if (SameText(field, "PERIOD")) {
    if (months_.state() != data::Table::State::Insert)
      throw RecordError("The period of a saved month cannot be changed; delete the row and add the month.");
    if (value.asText().compare(0, 4, year_) != 0 || value.asText().size() < 4)
      throw RecordError("Invalid Period !");
  } else if (months_.state() == data::Table::State::Browse) {
    if (months_.isEmpty() || months_.eof()) throw RecordError("No IR8S month to change.");
    months_.edit();
  }
  months_.set(field, value);
}

void Ir8sEntry::PostMonth() {
  if (months_.state() == data::Table::State::Browse) return;
  const std::string period = months_.field("PERIOD").asText();
  // Exactly the year and a month 01 to 12: "20091" or "200913" would never be read by the file run.
  if (!ValidPeriod(period)) throw RecordError("invalid Period !");
  // Only a new row can duplicate a month, since a saved row's period cannot change.
  if (months_.state() == data::Table::State::Insert &&
      db_.scalar("SELECT COUNT(*) FROM IR8S WHERE EMPCODE = :EMPCODE AND PERIOD = :PERIOD",
                 {{"EMPCODE", loaded_}, {"PERIOD", period}})
              .asInteger() > 0)
    throw RecordError("The month " + period + " exists already.");
  months_.post();
}

bool Ir8sEntry::FindRefund(long long recno) {
  if (refunds_.state() != data::Table::State::Browse) PostRefund();
  // The third key part picks the row among the employee's refunds of the year.
  return refunds_.findKey({loaded_, year_, recno});
}

void Ir8sEntry::AppendRefund() {
  if (loaded_.empty()) throw RecordError("Invalid Employee#");
  if (refunds_.state() != data::Table::State::Browse) PostRefund();
  refunds_.append();
  refunds_.set("EMPCODE", loaded_);
  refunds_.set("YEAR1", year_);
}

void Ir8sEntry::SetRefundField(const std::string& field, const data::Value& value) {
  CheckTypedValue(db_, "IRREFUND", field, value);
  // As with the months, a change to a browsed row starts an edit of it.
  if (refunds_.state() == data::Table::State::Browse) {
    if (refunds_.isEmpty() || refunds_.eof()) throw RecordError("No refund row to change.");
    refunds_.edit();
  }
  refunds_.set(field, value);
}

// Checks the current refund row and returns warnings only; PostRefund shows them and posts the row
// regardless.
std::vector<std::string> Ir8sEntry::RefundChecks() const {
  std::vector<std::string> warnings;
  auto date = [&](const char* f) { return refunds_.field(f).asDate(); };
  auto amount = [&](const char* f) { return refunds_.field(f).asMoney(); };
  const Date from = date("ADD_FROM_DATE"), to = date("ADD_TO_DATE"), paid = date("ADD_PAY_DATE");
  const Date employeeRefund = date("REFUND_EE_DATE"), employerRefund = date("REFUND_ER_DATE");
  const int y = session_.PayYearNumber;

  if (!from.isNull() && !to.isNull() && from > to)
    warnings.push_back("To Date must be greater than From Date !");
  const std::string withinYear = "Date must be within " + year_ + " Year !";
  if (!from.isNull() && from.year() != y) warnings.push_back(withinYear);
  if (!to.isNull() && to.year() != y) warnings.push_back(withinYear);
  if (!paid.isNull() && !to.isNull() && to > paid)
    warnings.push_back("Paid Date must be greater than or equal to To date !");
  if (!paid.isNull() && !employeeRefund.isNull() && paid > employeeRefund)
    warnings.push_back("Employee Refund Date must be greater than or equal to Paid Date !");
  if (!paid.isNull() && !employerRefund.isNull() && paid > employerRefund)
    warnings.push_back("Employee Refund Date must be greater than or equal to Paid Date !");

  // Counts how many of the four are filled and allows only all or none: wages of 500 with only a
  // From Date gives 2 and a warning.
  const int set = (!amount("ADD_WAGES").isZero()) + !from.isNull() + !to.isNull() + !paid.isNull();
  if (set != 0 && set != 4)
    warnings.push_back("Additional wages & From Date & To date & Payment Date must not be blank !");

  if (!amount("ER_REFUND").isZero() && employerRefund.isNull())
    warnings.push_back("Refund given to employer Date cannot be blank !");
  if (!amount("ER_INT").isZero() && employerRefund.isNull())
    warnings.push_back("Refund given to employer Date cannot be blank !");
  if (!amount("EE_REFUND").isZero() && employeeRefund.isNull())
    warnings.push_back("Refund given to employee Date cannot be blank !");
  if (!amount("EE_INT").isZero() && employeeRefund.isNull())
    warnings.push_back("Refund given to employee Date cannot be blank !");

  // True when the wages are not above zero and the From Date is blank.
  const bool noWages = !(amount("ADD_WAGES") > Money()) && from.isNull();
  if (!employerRefund.isNull()) {
    if (noWages) warnings.push_back("Addtional Wages and From Date cannot be blank !");
    if (amount("ER_REFUND").isZero()) warnings.push_back("Refund given to employer cannot be blank !");
    if (amount("ER_INT").isZero())
      warnings.push_back("Refund amt applicable to interest on employer contribution cannot be blank !");
  }
  if (!employeeRefund.isNull()) {
    if (noWages) warnings.push_back("Addtional Wages and From Date cannot be blank !");
    if (amount("EE_REFUND").isZero()) warnings.push_back("Refund given to employee cannot be blank !");
    if (amount("EE_INT").isZero())
      warnings.push_back("Refund amt applicable to interest on employee contribution cannot be blank !");
  }
  return warnings;
}

void Ir8sEntry::PostRefund() {
  if (refunds_.state() == data::Table::State::Browse) return;
  for (const std::string& warning : RefundChecks()) ui_.Warning(warning);
  refunds_.post();
}

void Ir8sEntry::Save() {
  // The months go first: a refused month throws before the refund row is posted.
  PostMonth();
  PostRefund();
}

void Ir8sEntry::Cancel() {
  // Unsaved changes on both pages are lost.
  months_.cancel();
  refunds_.cancel();
}

}  // namespace yearend::records
