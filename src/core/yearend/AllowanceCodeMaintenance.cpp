// Allowance and deduction code maintenance: adding, editing and deleting the pay year's codes.
#include "yearend/AllowanceCodeMaintenance.h"

#include <algorithm>
#include <stdexcept>

#include "common/Error.h"
#include "common/TextUtils.h"
#include "data/Query.h"
#include "data/Table.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend {

namespace {

// Check-box fields of the code: a new code starts with every box clear.
constexpr const char* kFlagFields[] = {"IS_OT",      "IS_NSP",   "IS_NPL",       "IS_GRP",   "IS_PCB",
                                       "IS_PRORATE", "IS_SHIFT", "IS_RECURRING", "IS_GROSS", "IS_ANL"};

data::Value DefaultOf(data::FieldType type) {
  switch (type) {
    case data::FieldType::Character:
      return data::Value(std::string());
    case data::FieldType::Money:
    case data::FieldType::Double:
      return data::Value(0.0);
    case data::FieldType::Integer:
    case data::FieldType::ShortInteger:
      return data::Value(0);
    default:
      return data::Value();
  }
}

}  // namespace

const std::vector<AllowanceColumn>& AllowanceCodeMaintenance::GridColumns() {
  using Kind = AllowanceColumn::Kind;
  static const std::vector<AllowanceColumn> columns{
      {"ALLOW_CODE", "Code", Kind::Text, 8, {}},
      {"DESC", "Description", Kind::Text, 30, {}},
      {"IS_FUND",
       "CPF",
       Kind::Choice,
       22,
       {{"None", "N"}, {"OW-Subject to CPF max", "O"}, {"AW-CPF No Ceiling", "A"}}},
      {"IS_TAX", "TAX", Kind::Number, 4, {}},
      {"AMOUNT", "Tax~Relief$", Kind::Amount, 10, {}},
      {"BFIELD",
       "Benefit ~In Kind",
       Kind::Choice,
       22,
       {{"", ""},
        {"Interest Payment", "INTEREST_PAYMENT"},
        {"Life Insurance", "LIFE_INSURANCE"},
        {"Free Holiday", "FREE_HOLIDAY"},
        {"Driver Benefit", "DRIVER"},
        {"Rent Paid By Employee", "RENT PAID BY EMPLOYEE"},
        {"Education Expenses", "EDUCATIOANL_EXPENSE"},
        {"Non monetory  Award", "NON_MONETORY_AWARD"},
        {"Club Fees", "CLUD_FEE"},
        {"Asset Gains", "ASSET_GAIN"},
        {"Vehicle Costs", "VEHICLE_COST"},
        {"CAR_BENEFIT", "CAR_BENEFIT"},
        {"OTHER_BENEFIT", "OTHER_BENEFIT"}}},
      {"IS_OT", "OT", Kind::Check, 3, {}},
      {"IS_NSP", "NSP", Kind::Check, 3, {}},
      {"IS_NPL", "NPL", Kind::Check, 3, {}},
      {"IS_GRP", "GRP", Kind::Check, 3, {}},
      {"IS_PCB", " MSO", Kind::Check, 3, {}},
      {"IS_PRORATE", "Union", Kind::Check, 5, {}},
      {"IS_SHIFT", "NSP Allow~Recoverable", Kind::Check, 11, {}},
  };
  return columns;
}

const std::vector<Choice>& AllowanceCodeMaintenance::FormulaChoices() {
  static const std::vector<Choice> choices{{"Working Days/Mth", "1"},
                                           {"Working Days/Week", "2"},
                                           {"Base Pay/26", "3"},
                                           {"Base Pay/22", "4"},
                                           {"Base Pay/Calendar Day", "5"},
                                           {"Base Pay/14", "7"},
                                           {"Base Pay/30", "8"},
                                           {"Working Hrs PerYear", "6"},
                                           {"NONE", ""},
                                           {"Base Pay * 12/Work Code Formula", "A"}};
  return choices;
}

bool AllowanceCodeMaintenance::IsReservedFundCode(std::string_view code) {
  for (const char* reserved : {"COMC", "CDAC", "MOSQ", "SINDA", "EUCF"})
    if (code == reserved) return true;
  return false;
}

bool AllowanceCodeMaintenance::IsSystemCode(std::string_view code) {
  return !code.empty() && (code.front() == '&' || code.front() == '%');
}

AllowanceCodeMaintenance::AllowanceCodeMaintenance(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db), session_(session), ui_(ui) {
  for (const auto& f : db_.tableInfo("ALLOWNCE").fields) fields_.push_back(f.name);
}

void AllowanceCodeMaintenance::Open() {
  readOnly_ = session_.ViewOnly;
  if (db_.scalar("SELECT COUNT(*) FROM PAYPARA1 WHERE YEAR = :YEAR", {{"YEAR", session_.PayYear}})
          .asInteger() == 0)
    ui_.Error("Company Setup undefined !");
  Load();
}

void AllowanceCodeMaintenance::Load() {
  data::Query q(db_, std::string("SELECT * FROM ALLOWNCE WHERE ALLOWNCE.\"YEAR\" = :YEAR ORDER BY ") +
                         (order_ == Order::Code ? "ALLOW_CODE" : "\"DESC\", ALLOW_CODE"));
  q.param("YEAR", session_.PayYear);
  q.open();
  // Columns of SELECT * come in the table's order, which fields_ follows.
  rows_.clear();
  for (size_t i = 0; i < static_cast<size_t>(q.recordCount()); ++i) rows_.push_back(q.row(i));
}

void AllowanceCodeMaintenance::setOrder(Order order) {
  if (editing()) Post();
  order_ = order;
  Load();
}

std::string AllowanceCodeMaintenance::searchCaption() const {
  return order_ == Order::Code ? "Search Code :" : "Search Desc :";
}

int AllowanceCodeMaintenance::find(std::string_view text) const {
  const std::string wanted = UpperCase(text);
  const char* field = order_ == Order::Code ? "ALLOW_CODE" : "DESC";
  for (size_t i = 0; i < rows_.size(); ++i)
    if (UpperCase(rows_[i][static_cast<size_t>(FieldIndex(field))].asText()) >= wanted)
      return static_cast<int>(i);
  return -1;
}

int AllowanceCodeMaintenance::FieldIndex(std::string_view field) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameText(fields_[i], field)) return static_cast<int>(i);
  throw InternalFault("ALLOWNCE has no field " + std::string(field));
}

int AllowanceCodeMaintenance::rowCount() const {
  return static_cast<int>(rows_.size()) + (inserting_ ? 1 : 0);
}

data::Value AllowanceCodeMaintenance::value(int row, std::string_view field) const {
  const size_t i = static_cast<size_t>(FieldIndex(field));
  if (row == editRow_) return buffer_[i];
  if (row < 0 || row >= static_cast<int>(rows_.size())) return data::Value();
  return rows_[static_cast<size_t>(row)][i];
}

bool AllowanceCodeMaintenance::isLocked(int row, std::string_view field) const {
  if (readOnly_) return true;
  if (SameText(field, "ALLOW_CODE")) return !(inserting_ && row == editRow_);
  if (SameText(field, "IS_GROSS_RATEPAY")) return IsSystemCode(value(row, "ALLOW_CODE").asText());
  return false;
}

void AllowanceCodeMaintenance::Insert() {
  if (readOnly_) throw InternalFault("the code table is read-only");
  if (editing()) Post();
  const auto& info = db_.tableInfo("ALLOWNCE");
  buffer_.clear();
  for (const auto& f : info.fields) buffer_.push_back(DefaultOf(f.type));
  buffer_[static_cast<size_t>(FieldIndex("YEAR"))] = session_.EditPeriod().substr(0, 4);
  buffer_[static_cast<size_t>(FieldIndex("IS_FUND"))] = "N";
  for (const char* flag : kFlagFields) buffer_[static_cast<size_t>(FieldIndex(flag))] = "F";
  inserting_ = true;
  editRow_ = static_cast<int>(rows_.size());
  changed_ = false;
}

void AllowanceCodeMaintenance::Edit(int row) {
  if (readOnly_) throw InternalFault("the code table is read-only");
  if (row == editRow_) return;
  if (editing()) Post();
  if (row < 0 || row >= static_cast<int>(rows_.size())) throw InternalFault("no such code row");
  buffer_ = rows_[static_cast<size_t>(row)];
  editRow_ = row;
  changed_ = false;
}

void AllowanceCodeMaintenance::set(std::string_view field, const data::Value& value) {
  if (!editing()) throw InternalFault("no code row in edit");
  if (isLocked(editRow_, field)) throw InternalFault(std::string(field) + " is locked");
  const data::FieldInfo* info = db_.tableInfo("ALLOWNCE").field(field);
  data::Value stored = value;
  if (info && info->type == data::FieldType::Character) {
    std::string text = SameText(field, "ALLOW_CODE") ? TrimSpaces(value.asText()) : value.asText();
    if (info->size > 0 && static_cast<int>(text.size()) > info->size)
      text.resize(static_cast<size_t>(info->size));
    stored = data::Value(RightTrimSpaces(text));
  }
  buffer_[static_cast<size_t>(FieldIndex(field))] = stored;
  changed_ = true;
}

std::optional<AllowanceCodeMaintenance::Ledger> AllowanceCodeMaintenance::CheckLedger(
    const std::string& glcode) {
  if (glcode.empty()) return std::nullopt;
  if (db_.scalar("SELECT COUNT(*) FROM GLCODE WHERE GLCODE = :GL", {{"GL", glcode}}).asInteger() == 0)
    throw YearEndError("GL Account# not defined !");
  data::Query header(db_,
                     "SELECT DEBIT_CREDIT, LINE FROM GLHEADER WHERE CATEGORY = 'CST' AND GLCODE = :GL "
                     "AND DEBIT_CREDIT IN ('C', 'D') ORDER BY DEBIT_CREDIT");
  header.param("GL", glcode);
  header.open();
  if (header.eof()) throw YearEndError("GL Header not defined yet !");
  // "C" sorts before "D": the credit entry wins when both exist.
  return Ledger{header.field("DEBIT_CREDIT").asText(), header.field("LINE").asText()};
}

void AllowanceCodeMaintenance::Post() {
  if (!editing()) return;
  if (!inserting_ && !changed_) {
    Cancel();
    return;
  }
  Write();
  editRow_ = -1;
  inserting_ = false;
  changed_ = false;
  Load();
}

void AllowanceCodeMaintenance::Write() {
  auto get = [&](const char* field) { return buffer_[static_cast<size_t>(FieldIndex(field))]; };
  const std::string code = get("ALLOW_CODE").asText();
  const std::string year = get("YEAR").asText();

  if (inserting_) {
    if (code.empty()) throw YearEndError("Allowance Code cannot be blank !");
    const data::Value count = db_.scalar(
        "SELECT COUNT(ALLOW_CODE) AS COUNT1\n"
        "FROM \"ALLOWNCE.ADT\" ALLOWNCE\n"
        "WHERE ALLOWNCE.\"YEAR\" =:YEAR\n"
        "AND ALLOWNCE.ALLOW_CODE =:ALLOW",
        {{"YEAR", year}, {"ALLOW", code}});
    if (count.asInteger() != 0) throw YearEndError("Duplicate Allowance Code found !");
  }
  if (!code.empty() && code.front() == '&' && get("IS_GRP").asText() == "T")
    throw YearEndError("Invalid subject to GRP rate !");
  // A class the preparation has no item for would stop it at the first amount: refused here, where it is set.
  const data::Value taxClass = get("IS_TAX");
  if (!taxClass.isNull() && taxClass.asDouble() != 0) {
    const double number = taxClass.asDouble();
    const bool whole = number == static_cast<double>(static_cast<long long>(number));
    if (!whole || ir8a::ItemOfClass(static_cast<long long>(number)) == ir8a::Ir8aItem::None)
      throw YearEndError("TAX class " + taxClass.asText() + " of allowance code " + code +
                         " is no class of Form IR8A: use " + ir8a::AllowanceClasses() + ", or 0 when it is no income.");
  }
  const std::optional<Ledger> ledger = CheckLedger(get("GLCODE").asText());

  data::Transaction transaction(db_);
  data::Table allownce(db_, "ALLOWNCE");
  allownce.setIndex("PRIMARY");
  std::int64_t trnno = get("TRNNO").asInteger();
  if (inserting_) {
    trnno = db_.scalar("SELECT MAX(TRNNO) FROM TRNNO").asInteger() + 1;
    buffer_[static_cast<size_t>(FieldIndex("TRNNO"))] = static_cast<long long>(trnno);
    allownce.append();
  } else {
    const std::string originalCode =
        rows_[static_cast<size_t>(editRow_)][static_cast<size_t>(FieldIndex("ALLOW_CODE"))].asText();
    if (!allownce.findKey({originalCode, year}))
      throw YearEndError("Allowance code " + originalCode + " not found !");
    allownce.edit();
  }
  for (size_t i = 0; i < fields_.size(); ++i) allownce.set(fields_[i], buffer_[i]);
  allownce.post();

  if (inserting_) {
    data::Table counter(db_, "TRNNO");
    if (counter.isEmpty()) {
      counter.append();
    } else {
      counter.edit();
    }
    counter.set("TRNNO", static_cast<long long>(trnno));
    counter.post();
    data::Table rtable(db_, "RTABLE");
    rtable.append();
    rtable.set("NO", static_cast<long long>(trnno));
    rtable.set("HEADING", get("DESC"));
    rtable.set("CODE", "AMOUNT");
    rtable.set("DATABASE1", "ALLW");
    rtable.set("FIELD", code);
    rtable.set("WIDTH", 12);
    rtable.set("TYPE1", "N");
    rtable.set("HIDE_WAGE", "T");
    rtable.post();
  } else if (trnno > 0) {
    // Only the code's own report column: RTABLE also holds the query generator's field catalogue.
    db_.execute("UPDATE RTABLE SET HEADING = :HEADING WHERE NO = :NO AND DATABASE1 = 'ALLW'",
                {{"HEADING", get("DESC")}, {"NO", static_cast<long long>(trnno)}});
  }

  db_.execute("DELETE FROM GLBODY WHERE ALLOW_DED_CODE = :CODE", {{"CODE", code}});
  if (ledger) {
    data::Table body(db_, "GLBODY");
    body.append();
    body.set("DEBIT_CREDIT", ledger->debitCredit);
    body.set("LINE", ledger->line);
    body.set("ALLOW_DED_CODE", code);
    body.post();
  }
  transaction.commit();
}

void AllowanceCodeMaintenance::Cancel() {
  editRow_ = -1;
  inserting_ = false;
  changed_ = false;
}

bool AllowanceCodeMaintenance::Delete(int row) {
  if (readOnly_) throw InternalFault("the code table is read-only");
  if (inserting_ && row == editRow_) {
    Cancel();
    return true;
  }
  if (editing() && row != editRow_) Post();
  if (editing()) Cancel();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  const std::string code = value(row, "ALLOW_CODE").asText();
  const std::int64_t trnno = value(row, "TRNNO").asInteger();

  if (ui_.AskDestructive("Are you sure to delete record ?", "", Buttons::YesNo) != Answer::Yes) return false;
  if (IsReservedFundCode(code)) throw YearEndError("Sorry,delete reserved code not allowed !");
  if (IsSystemCode(code) &&
      ui_.AskDestructive("You try to delete reserved code  ?", "", Buttons::YesNo) != Answer::Yes) {
    ui_.Information("Press any key to continue !");
    return false;
  }
  auto linesBetween = [&](const std::string& from, const std::string& to) {
    return db_
        .scalar(
            "SELECT COUNT(*) FROM P_DTRXAW WHERE ALLW_DED_CODE = :CODE AND PERIOD >= :P1 AND PERIOD <= :P2",
            {{"CODE", code}, {"P1", from}, {"P2", to}})
        .asInteger();
  };
  if (linesBetween(session_.PayYear + "01", session_.PayYear + "12") > 0)
    throw YearEndError("Sorry !,Allowance code existed in Transaction");

  data::Transaction transaction(db_);
  db_.execute("DELETE FROM ALLOWNCE WHERE ALLOW_CODE = :CODE AND \"YEAR\" = :YEAR",
              {{"CODE", code}, {"YEAR", session_.PayYear}});
  // Pay history of other years still prints under the code's report column.
  if (trnno > 0 && linesBetween("199001", "202012") == 0)
    db_.execute("DELETE FROM RTABLE WHERE NO = :NO AND DATABASE1 = 'ALLW'",
                {{"NO", static_cast<long long>(trnno)}});
  transaction.commit();
  Load();
  return true;
}

void AllowanceCodeMaintenance::AddCode(const std::string& code) {
  Insert();
  set("ALLOW_CODE", code);
  Post();
}

void AllowanceCodeMaintenance::Close() {
  if (!editing() || (!inserting_ && !changed_)) {
    Cancel();
    return;
  }
  if (ui_.Ask("Code Table Changed, Save ?", "", Buttons::YesNo) == Answer::Yes) {
    Post();
  } else {
    Cancel();
  }
}

}  // namespace yearend
