// Reading the run's sources once, and the shared employee rules.
#include "esubmission/SubmissionData.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "app/EmployeeScope.h"
#include "common/TextUtils.h"
#include "data/SqlSum.h"
#include "esubmission/FieldWriter.h"
#include "esubmission/RecordWriter.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::esubmission {

namespace {

// A default-constructed value that lives for the whole program. Rows hand out a reference to it
// for a missing row or column, so the reference never dangles.
const data::Value kNull;

}  // namespace

// emplace keeps the first index for a name, but count_ still advances, so later columns keep the
// positions they have in the value vector. The employee query selects EMP_NAME and then emp_name:
// both map to the first, since the index ignores case.
void Columns::Add(std::string_view name) { index_.emplace(name, count_++); }

int Columns::Find(std::string_view name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? -1 : it->second;
}

const data::Value& Row::value(std::string_view name) const {
  // A default Row has no values, so every name reads as kNull; this is how a missing appendix or
  // year-to-date row reads as empty.
  if (!values_) return kNull;
  const int i = columns_->Find(name);
  // The index is used directly, so the values vector must hold at least as many entries as the
  // columns registered for it.
  return i < 0 ? kNull : (*values_)[static_cast<std::size_t>(i)];
}

std::string Row::text(std::string_view name) const { return RightTrimSpaces(value(name).asText()); }
namespace {

// A stored value no file field can hold (a huge or undefined number) is named with its employee and field,
// so the user knows what to correct instead of seeing the whole run fail.
template <typename Read>
auto Named(const std::string& employee, std::string_view name, const data::Value& value, Read read) {
  // Only MoneyOverflow is caught and rethrown with the employee, the field and the stored text;
  // any other exception from read passes through unchanged.
  try {
    return read();
  } catch (const MoneyOverflow&) {
    throw MoneyOverflow("Employee " + employee + ", field " + std::string(name) + ": the value " +
                        value.asText() + " cannot be written; correct it and generate again.");
  }
}

template <typename Read>
auto Named(const Row& row, std::string_view name, Read read) {
  // Tables here key the employee either as EMP_NO (the employee query, APPD8B) or EMPCODE (the
  // year-end tables), so the message tries both; with neither, the employee part is empty.
  std::string employee = row.text("EMP_NO");
  if (employee.empty()) employee = row.text("EMPCODE");
  return Named(employee, name, row.value(name), read);
}

}  // namespace

Money Row::money(std::string_view name) const {
  return Named(*this, name, [&] { return value(name).asMoney(); });
}
Decimal Row::decimal(std::string_view name) const {
  return Named(*this, name, [&] { return value(name).asDecimal(); });
}
// Unlike money and decimal, these conversions are not wrapped by Named, so their failures carry no
// employee or field.
double Row::number(std::string_view name) const { return value(name).asDouble(); }
Date Row::date(std::string_view name) const { return value(name).asDate(); }

Money Ir8arFigures::money(ir8a::Ir8aAmount amount, std::string_view name) const {
  // With no held row every amount is a zero Money.
  if (!row_) return Money();
  // A value that failed conversion in ReadIr8ar is converted again here, so the failure surfaces
  // only when a file asks for this amount, and then with the employee code and field. Otherwise
  // the value comes from the array slot, which ReadIr8ar left at its default for such a value.
  if (row_->unreadable)
    for (const Unreadable& u : *row_->unreadable)
      if (u.amount == amount) return Named(row_->empCode, name, u.value, [&] { return u.value.asMoney(); });
  return row_->amounts[static_cast<std::size_t>(amount)];
}

RowSet::RowSet(data::Database& db, std::string_view sql, const data::Params& params, const Filter& filter) {
  data::Statement select = db.prepare(sql);
  select.bindAll(params);
  const int count = select.columnCount();
  // Column names come from the statement, so every row read below lines up with these positions.
  for (int c = 0; c < count; ++c) columns_->Add(select.columnName(c));
  std::vector<data::Value> values;
  while (select.step()) {
    select.readRow(values);  // a row the filter leaves gives its storage to the next
    // The filter sees a temporary Row over the scratch vector; only rows it accepts are kept.
    if (filter && !filter(Row(columns_.get(), &values))) continue;
    rows_.push_back(std::move(values));
    // A moved-from vector is valid but in an unspecified state, so it is reset before the next
    // readRow.
    values = {};
  }
}

std::string EmployeeQuerySql(const app::Session& session) {
  std::string sql =
      "SELECT EMPLOYEE.\"EMP_NO\" , EMPLOYEE.\"ADDR1\",\n"
      "EMPLOYEE.\"ADDR2\",\nEMPLOYEE.\"ADDR3\",\nEMPLOYEE.\"ADDRO1\",\nEMPLOYEE.\"ADDRO2\",\n"
      "EMPLOYEE.\"ADDRO3\",\nEMPLOYEE.\"OPOSTAL_CODE\",\nEMPLOYEE.\"FUND_LEVY\",\nEMPLOYEE.\"NATIONAL_CODE\","
      "\n"
      "EMPLOYEE.\"POSTAL_CODE\",\nEMPLOYEE.\"PAY_GROUP\",\nEMPLOYEE.\"OCCUPATION_CODE\",\n"
      "EMPLOYEE.\"CATEGORY\",\nEMPLOYEE.\"INCOME_TAX_AC_NO\",\nEMPLOYEE.\"PR_APPROVE_DATE\",\n"
      "EMPLOYEE.\"EMP_PASS_AC_NO\",\nEMPLOYEE.\"FUND_AC_NO\",\nEMPLOYEE.\"PASSPORT_NO\",\nEMPLOYEE.\"NEW_"
      "IC\",\n"
      "EMPLOYEE.\"BANK_ID\",\nEMPLOYEE.\"TERMINATION_DATE\",\nEMPLOYEE.\"LAST_PAYMENT_DATE\",\n"
      "EMPLOYEE.\"HIRED_DATE\",\nEMPLOYEE.\"EMP_NAME\",EMPLOYEE.\"DOB\",\n"
      "EMPLOYEE.\"MARITAL_STATUS\",EMPSERV.\"OCCUPATION\" AS OCCUPATION,\n"
      "EMPLOYEE.\"SEX\",employee.\"category_code\",employee.\"emp_name\",\n"
      "employee.\"department_code\",EMPLOYEE.\"new_ic\",employee.\"INCOME_TAX_AC_NO\"\n"
      "FROM \"EMPLOYEE.adt\" EMPLOYEE,\n\"EMPSERV.adt\" EMPSERV\n"
      "WHERE ( EMPLOYEE.EMP_NO = EMPSERV.EMP_NO ) AND\n(EMPSERV.USERID=:USERID) AND\n"
      // Asked, not joined: one row per employee however many IR8AR rows he has, in the key's order,
      // so each of the run's walks needs no sorting.
      "EXISTS (SELECT 1 FROM \"IR8AR.adt\" IR8AR WHERE IR8AR.EMPCODE = EMPLOYEE.EMP_NO AND "
      "IR8AR.USERID=:USERID)\n";
  // The scope condition is appended as is after the EXISTS clause, so it must begin with its own
  // connective or be empty.
  sql += app::EmployeeScope(session).Condition() + "\n";
  // This order is the number order in which ForEachEmployee walks, and in which the per-employee
  // cursors are asked.
  sql += "order by employee.emp_no";
  return sql;
}

EmployeeRows::EmployeeRows(data::Database& db, std::string sql, data::Params params, std::string_view keyColumn,
                           std::size_t groupColumns, data::KeyedCursor::Reading reading)
    : cursor_(db, std::move(sql), std::move(params), keyColumn, reading), groupColumns_(groupColumns) {
  // Column positions come from the cursor once; every Row built in Of shares this Columns object.
  for (const std::string& column : cursor_.columns()) columns_->Add(column);
}

const std::vector<Row>& EmployeeRows::Of(const std::string& empNo) const {
  // rowsOf is called before the generation is compared, so the comparison sees the cursor state
  // after it has moved to this employee.
  std::span<const data::KeyedCursor::Values> values = cursor_.rowsOf(empNo);
  // Rows are rebuilt only when the cursor's generation differs from the one they were last built
  // at; asking for the same employee again returns the same vector.
  if (built_ != cursor_.generation()) {
    if (groupColumns_ > 0) {
      // The summed groups are kept in a member, because the Rows built below point into them and
      // must outlive this call.
      groups_ = data::SumGroups(values, groupColumns_);
      values = groups_;
    }
    // Clearing here is why a Row from an earlier employee must not be used after another employee
    // is asked.
    rows_.clear();
    for (const data::KeyedCursor::Values& v : values) rows_.emplace_back(columns_.get(), &v);
    built_ = cursor_.generation();
  }
  return rows_;
}

namespace {

// Asked only for the IR8S employees, so sought per employee through the key index, and summed by period
// as they are read.
const char* const kYearToDateSql =
    "SELECT EMPCODE, PERIOD, ACTUAL_AW_PAID, CPFOWWAGE, OWCPFEMPEE, AWCPFEMPER, AWCPFEMPEE, OWCPFEMPER, "
    "CPFAWWAGE, EmployerCPF, EmployeeCPF FROM YTDEMPL WHERE EMPCODE >= :KEY AND EMPCODE < :KEYEND AND "
    "PERIOD BETWEEN :PERIOD1 AND :PERIOD2 ORDER BY EMPCODE, PERIOD";

// The parameter sets bind names used by the queries in this file: the user for EMPSERV and IR8AR,
// and the pay year for the yearly tables.
data::Params UserOf(const app::Session& session) { return {{"USERID", session.UserId}}; }
data::Params YearOf(const app::Session& session) { return {{"YEAR", session.PayYear}}; }
data::Params WholeYearOf(const app::Session& session) {
  // Periods are YYYYMM text, so the whole pay year is PayYear followed by "01" through "12",
  // compared as text.
  return {{"PERIOD1", session.PayYear + "01"}, {"PERIOD2", session.PayYear + "12"}};
}

}  // namespace

// Each EmployeeRows query is ordered by its key column first, as the cursor reads one employee at
// a time. ytd_ groups on its first two columns (EMPCODE, PERIOD), so each period yields one summed
// row.
SubmissionData::SubmissionData(data::Database& db, const app::Session& session,
                               const RowSet::Filter& employeeFilter)
    : employees_(db, EmployeeQuerySql(session), UserOf(session), employeeFilter),
      paypara1_(db, "SELECT * FROM PAYPARA1 WHERE YEAR = :YEAR", YearOf(session)),
      ir8apara_(db, "SELECT * FROM IR8APARA WHERE YEAR = :YEAR", YearOf(session)),
      irdx8a_(db, "SELECT * FROM IRDX8A WHERE YEAR = :YEAR ORDER BY EMPCODE, REC_ID", YearOf(session),
              "EMPCODE"),
      ytd_(db, kYearToDateSql, WholeYearOf(session), "EMPCODE", 2, data::KeyedCursor::Reading::PerKey),
      bonuses_(db, "SELECT * FROM EMPBONUS ORDER BY EMPCODE, PERIOD, CYCLE", {}, "EMPCODE"),
      refunds_(db, "SELECT * FROM IRREFUND WHERE YEAR1 = :YEAR1 ORDER BY EMPCODE, RECNO",
               {{"YEAR1", session.PayYear}}, "EMPCODE"),
      shares_(db,
              "SELECT * FROM APPD8B WHERE YEAR = :YEAR AND NUM_SHARE_ACQ <> 0 ORDER BY EMP_NO, GRPID, INC_NO",
              YearOf(session), "EMP_NO"),
      ir8s_(db, "SELECT * FROM IR8S ORDER BY EMPCODE, PERIOD", {}, "EMPCODE"),
      furniture_(db, "SELECT * FROM IR8AREC WHERE YEAR = :YEAR AND REC_ID = 'O' ORDER BY EMPCODE, CODE",
                 YearOf(session), "EMPCODE") {
  // Asked for nearly every employee by several files: the year's paid employees read once for the run.
  // The set drops the repeats: the engine's DISTINCT would sort the year's rows in a temporary tree first,
  // where the period-led key gives them without reading the table.
  data::Statement paid =
      db.prepare("SELECT EMPCODE FROM P_HTRX WHERE PERIOD >= :PERIOD1 AND PERIOD <= :PERIOD2");
  // The same employee appears in many P_HTRX rows; the set keeps each trimmed code once.
  paid.bindAll(WholeYearOf(session));
  while (paid.step()) paidInYear_.insert(RightTrimSpaces(paid.column(0).asText()));
  // emplace keeps the first row of a key, so with duplicate national codes the query's order
  // decides which code is kept.
  RowSet codes(db, "SELECT NATIONAL_CODE, CODE FROM IR8ACODE ORDER BY NATIONAL_CODE");
  for (std::size_t i = 0; i < codes.size(); ++i)
    nationality_.emplace(codes.row(i).text("NATIONAL_CODE"), codes.row(i).text("CODE"));
  RowSet occupations(db, "SELECT CODE, \"DESC\" FROM CODE WHERE CATEGORY = 'OCU' ORDER BY CODE");
  for (std::size_t i = 0; i < occupations.size(); ++i)
    occupation_.emplace(occupations.row(i).text("CODE"), occupations.row(i).text("DESC"));
  // Ordered by rowid within EMP_NO2, so when an employee has several merge rows, the one with the
  // lowest rowid supplies the hire date.
  RowSet merged(db, "SELECT EMP_NO2, HIRED_DATE FROM EMPMERGE ORDER BY EMP_NO2, rowid");
  for (std::size_t i = 0; i < merged.size(); ++i)
    mergedHire_.emplace(merged.row(i).text("EMP_NO2"), merged.row(i).date("HIRED_DATE"));

  // The scan below depends on ir8ar_ being filled and sorted first.
  ReadIr8ar(db, session);
  anyValueInKind_ = std::any_of(ir8ar_.begin(), ir8ar_.end(), [](const Ir8arFigures::Held& row) {
    return !Ir8arFigures(&row).money(ir8a::Ir8aAmount::BenefitsInKind).isZero();
  });
  sharesInYear_ =
      db.scalar("select sum(NUM_SHARE_ACQ) as NUM_SHARE_ACQ  from APPD8B where  APPD8B.\"YEAR\"=:YEAR",
                YearOf(session))
          .asDouble();
}

void SubmissionData::ReadIr8ar(data::Database& db, const app::Session& session) {
  std::string sql = "SELECT EMPCODE, TYPE";
  // The select list follows the order of the Ir8aAmounts table; the read loop below walks the same
  // table from column 2, so both loops must see one order.
  for (const ir8a::Ir8aAmountEntry& entry : ir8a::Ir8aAmounts()) sql += std::string(", ") + entry.column;
  // Counted first: growing the vector would hold the old and the new storage at once, at the run's peak.
  ir8ar_.reserve(static_cast<std::size_t>(
      db.scalar("SELECT COUNT(*) FROM IR8AR WHERE USERID = :USERID", UserOf(session)).asInteger()));
  data::Statement select = db.prepare(sql + " FROM IR8AR WHERE USERID = :USERID ORDER BY EMPCODE, TYPE");
  select.bindAll(UserOf(session));
  while (select.step()) {
    Ir8arFigures::Held& row = ir8ar_.emplace_back();
    row.empCode = RightTrimSpaces(select.column(0).asText());
    row.type = RightTrimSpaces(select.column(1).asText());
    int column = 2;
    for (const ir8a::Ir8aAmountEntry& entry : ir8a::Ir8aAmounts()) {
      data::Value value = select.column(column++);
      // A null still goes through the conversion below; the bit only records that the field was
      // empty, for isNull.
      if (value.isNull()) row.nulls |= 1U << static_cast<unsigned>(entry.amount);
      try {
        row.amounts[static_cast<std::size_t>(entry.amount)] = value.asMoney();
      } catch (const std::exception&) {
        if (!row.unreadable) row.unreadable = std::make_unique<std::vector<Ir8arFigures::Unreadable>>();
        row.unreadable->push_back({entry.amount, std::move(value)});
      }
    }
  }
  // Keys that differ by trailing blanks only are one key, the first row in the query's order first.
  std::stable_sort(ir8ar_.begin(), ir8ar_.end(), [](const Ir8arFigures::Held& a, const Ir8arFigures::Held& b) {
    // The SQL order compares the untrimmed keys, so the trimmed keys are sorted again; the
    // lower_bound in Ir8ar relies on this order.
    return std::tie(a.empCode, a.type) < std::tie(b.empCode, b.type);
  });
}

void SubmissionData::ForEachEmployee(const std::function<bool(const Row&)>& visit) const {
  for (std::size_t i = 0; i < employees_.size(); ++i)
    if (!visit(employees_.row(i))) break;
}

const std::map<std::string, Row>* SubmissionData::EmployeeMap::Of(const EmployeeRows& source,
                                                                   const std::string& empNo,
                                                                   std::string_view field) {
  // The source is asked first, which may move its cursor; the generation compared below is the one
  // after that move.
  const std::vector<Row>& rows = source.Of(empNo);
  if (built_ != source.generation()) {
    rows_.clear();
    // Keys are the trimmed field, and emplace keeps the first row of each key.
    for (const Row& r : rows) rows_.emplace(r.text(field), r);
    built_ = source.generation();
  }
  // An employee without rows gives nullptr rather than an empty map.
  return rows_.empty() ? nullptr : &rows_;
}

Ir8arFigures SubmissionData::Ir8ar(const std::string& empNo, const std::string& type) const {
  // Only the employee number is trimmed; type is compared as given against the trimmed stored
  // types, so it must carry no trailing blanks.
  const std::string_view empCode = RightTrimmedView(empNo);
  const auto it = std::lower_bound(ir8ar_.begin(), ir8ar_.end(), std::pair{empCode, std::string_view(type)},
                                   [](const Ir8arFigures::Held& row, const auto& key) {
                                     return std::pair<std::string_view, std::string_view>(row.empCode, row.type) <
                                            key;
                                   });
  // lower_bound lands on the first row not below the key, so a miss shows as a different employee
  // or type, and gives the empty figures.
  if (it == ir8ar_.end() || it->empCode != empCode || it->type != type) return Ir8arFigures();
  // The pointer is into ir8ar_, which is not changed after construction, so the figures stay valid
  // for the run.
  return Ir8arFigures(&*it);
}

bool SubmissionData::AnyValueInKind() const { return anyValueInKind_; }

Row SubmissionData::Appendix(const std::string& empNo) const {
  const std::vector<Row>& rows = irdx8a_.Of(empNo);
  // Rows come ordered by REC_ID, so the appendix is the employee's lowest REC_ID row.
  return rows.empty() ? Row() : rows.front();
}

const std::string* SubmissionData::NationalityCode(const std::string& nationalCode) const {
  const auto it = nationality_.find(nationalCode);
  // Keys were stored trimmed, so the caller passes trimmed text, as Row::text gives.
  return it == nationality_.end() ? nullptr : &it->second;
}

std::string SubmissionData::OccupationDescription(const std::string& code) const {
  const auto it = occupation_.find(code);
  return it == occupation_.end() ? std::string() : it->second;
}

const Date* SubmissionData::MergedHireDate(const std::string& empNo) const {
  const auto it = mergedHire_.find(empNo);
  // The pointer stays valid while this object lives, as unordered_map elements keep their
  // addresses.
  return it == mergedHire_.end() ? nullptr : &it->second;
}

const std::map<std::string, Row>* SubmissionData::Ir8sMonths(const std::string& empNo) const {
  return ir8sMonths_.Of(ir8s_, empNo, "PERIOD");
}

namespace {

// The row's text without trailing blanks is `text`; compared without a copy, since the IR8S asks it of
// every month's rows for every field.
bool TextIs(const Row& row, std::string_view column, std::string_view text) {
  const data::Value& value = row.value(column);
  // When the value holds a string, it is trimmed as a view with no copy; other kinds go through
  // their text form.
  if (const auto* held = std::get_if<std::string>(&value.storage())) return RightTrimmedView(*held) == text;
  return RightTrimSpaces(value.asText()) == text;
}

}  // namespace

Row SubmissionData::YearToDate(const std::string& empNo, const std::string& period) const {
  // A linear scan over the employee's summed rows, which ytd_ reduces to one per period.
  for (const Row& r : ytd_.Of(empNo))
    if (TextIs(r, "PERIOD", period)) return r;
  // With no row for the period, the empty Row reads every field as empty or 0.
  return Row();
}

std::vector<Row> SubmissionData::Bonuses(const std::string& empNo, const std::string& period) const {
  std::vector<Row> out;
  for (const Row& r : bonuses_.Of(empNo))
    if (TextIs(r, "PERIOD", period)) out.push_back(r);
  return out;
}

std::vector<Row> SubmissionData::Refunds(const std::string& empNo) const { return refunds_.Of(empNo); }

bool SubmissionData::HasPayHistory(const std::string& empNo) const {
  // The set holds trimmed codes, so the number is trimmed before the lookup.
  return paidInYear_.count(RightTrimSpaces(empNo)) > 0;
}

const std::map<std::string, Row>* SubmissionData::Furniture(const std::string& empNo) const {
  return furnitureLines_.Of(furniture_, empNo, "CODE");
}

std::vector<Row> SubmissionData::ShareOptions(const std::string& empNo, const std::string& type) const {
  std::vector<Row> out;
  for (const Row& r : shares_.Of(empNo))
    if (r.text("TYPE") == type) out.push_back(r);
  return out;
}

bool SubmissionData::HasShareOptions(const std::string& empNo) const { return !shares_.Of(empNo).empty(); }

// ---- Employee rules.

bool SelectedForIr8s(const SubmissionData& data, const std::string& empNo, const Ir8arFigures& figures,
                     const Row& appendix, const std::vector<Row>& refunds) {
  ir8a::Ir8sNeed need;
  for (const Row& refund : refunds)
    need.refundClaimed = need.refundClaimed || !refund.money("ER_REFUND").isZero() || !refund.money("EE_REFUND").isZero();
  need.payHistory = data.HasPayHistory(empNo);
  need.paymentInLieu = figures.money(ir8a::Ir8aAmount::PaymentInLieu);
  need.variance = figures.money(ir8a::Ir8aAmount::CpfExcess);
  need.voluntaryEmployee = figures.money(ir8a::Ir8aAmount::VoluntaryEmployee);
  // With no appendix row, the date reads as the empty date.
  need.overseasPosting = !appendix.date("OVERSEA_FROM").isNull();
  return ir8a::NeedsIr8s(need);
}

bool HasIr8s(const SubmissionData& data, const std::string& empNo, const Ir8arFigures& figures) {
  // Fetching the appendix and the refunds here moves irdx8a_ and refunds_ to this employee, so
  // earlier Rows from those sources are no longer valid.
  return SelectedForIr8s(data, empNo, figures, data.Appendix(empNo), data.Refunds(empNo));
}

std::string Ir8aNationality(const SubmissionData& data, const Row& employee) {
  // A permanent resident (FUND_LEVY "PR") with an empty CATEGORY gets "300" without a lookup.
  if (employee.text("FUND_LEVY") == "PR" && employee.text("CATEGORY").empty()) return "300";
  const std::string* code = data.NationalityCode(employee.text("NATIONAL_CODE"));
  return code ? *code : std::string();
}

Identification IdentifyEmployee(const Row& employee) {
  Identification id;
  // Only slashes are removed from the written number; the checks below test the raw text.
  auto number = [](const std::string& text) { return ReplaceAll(text, "/", ""); };
  const std::string nric = employee.text("NEW_IC");
  const std::string fin = employee.text("INCOME_TAX_AC_NO");
  const std::string permit = employee.text("EMP_PASS_AC_NO");
  const std::string passport = employee.text("PASSPORT_NO");
  // An NRIC starting with any other letter is passed over, and the FIN, permit and passport are
  // tried in turn; with none of them, the kind stays None with a blank type.
  if (!nric.empty() && (nric[0] == 'S' || nric[0] == 'T')) {
    id = {IdKind::Nric, "1", number(nric)};
  } else if (!fin.empty()) {
    id = {IdKind::Fin, "2", number(fin)};
    id.invalidFin = fin[0] != 'F' && fin[0] != 'G';
  } else if (!permit.empty()) {
    id = {IdKind::WorkPermit, "4", number(permit)};
    // text() has trimmed trailing blanks, so a permit of one character followed by a blank reads
    // as one character and is flagged.
    id.invalidWorkPermit = permit.size() < 2 || permit[1] != ' ';
  } else if (!passport.empty()) {
    id = {IdKind::Passport, "6", number(passport)};
  }
  return id;
}

std::array<std::string, 3> AddressLines(std::string_view address, const std::string& missingLine) {
  // The address is trimmed at both ends before wrapping; wrapped lines beyond the third are
  // dropped.
  const std::vector<std::string> wrapped = WrapAddress(TrimSpaces(address), 30);
  std::array<std::string, 3> lines;
  // Each position the wrap did not fill takes missingLine.
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = i < wrapped.size() ? wrapped[i] : missingLine;
  return lines;
}

ServiceDates ServiceDatesOf(const Row& employee, const SubmissionData& data, const app::Session& session) {
  // The merged hire date, when present, replaces the employee's own hire date; the termination
  // date always comes from the employee row.
  const Date* merged = data.MergedHireDate(employee.text("EMP_NO"));
  return ir8a::ServiceDatesFor(merged ? *merged : employee.date("HIRED_DATE"), employee.date("TERMINATION_DATE"),
                               session.PayYearNumber);
}

std::string TaxBorneCode(const Row& appendix, const Row& ir8apara) {
  const std::string borne = appendix.text("INCOME_TAX");
  // A non-empty appendix code wins: F, P and H are kept, and any other code, such as "X", becomes
  // "N".
  if (!borne.empty()) return borne == "F" || borne == "P" || borne == "H" ? borne : "N";
  // Only with no appendix code do the parameters decide: "T" gives "F", anything else "N".
  return ir8apara.text("INCOME_TAX") == "T" ? "F" : "N";
}

std::string BankCode(const std::string& bank) {
  // The comparison is exact, so a code with leading blanks falls through to "4".
  if (bank == "7171" || bank == "9812") return "1";
  if (bank == "7375") return "2";
  if (bank == "7339") return "3";
  return "4";
}

// "YYYYMM" followed by the number of days of that month; the record keeps its width whatever the text.
std::string CommissionPeriodEnd(const std::string& period) {
  auto number = [&](std::string_view digits) {
    int value = 0;
    // The whole slice must parse as an int: an empty slice, a non-digit or leftover characters
    // throw. A leading minus sign is accepted by from_chars.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
      throw EsubmissionError("'" + std::string(digits) + "' is not a valid integer value");
    return value;
  };
  // The year comes from the first four characters and the month from the last two, so text longer
  // than six characters is still accepted, and kept whole in the result.
  const int year = number(LeftText(period, 4));
  const int month = number(RightText(period, 2));
  // Only the month's range is checked; any integer passes as a year.
  if (month < 1 || month > 12) throw EsubmissionError("'" + period + "' is not a valid commission period");
  return period + std::to_string(MonthDays(year, month));
}

std::string PrFullContribution(const Row& appendix, const Row& employee) {
  const std::string status = appendix.text("PR_CONT_STATUS");
  // An explicit appendix status wins: "T" gives "Y", "F" gives "N", and any other non-empty status
  // leaves it blank.
  if (status == "T") return "Y";
  if (status == "F") return "N";
  if (!status.empty()) return "";
  // Without a status, an employee with no PR approval date gets a blank; one with a date gets "Y"
  // only when FUND_LEVY is "PR_ER".
  if (employee.date("PR_APPROVE_DATE").isNull()) return "";
  return employee.text("FUND_LEVY") == "PR_ER" ? "Y" : "N";
}

}  // namespace yearend::esubmission
