// The additional employee record: datasets, defaults, recalculations and checks.
#include "records/AdditionalEmployeeRecord.h"

#include <cstdio>

#include "app/EmployeeScope.h"
#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::records {

namespace {

const std::vector<Choice> kYesNoNaBlank = {{"Yes", "T"}, {"No", "F"}, {"NA", " "}};
const std::vector<Choice> kYesNoNaEmpty = {{"Yes", "T"}, {"No", "F"}, {"NA", ""}};
const std::vector<Choice> kYNNaBlank = {{"Yes", "Y"}, {"No", "N"}, {"NA", " "}};
const std::vector<Choice> kExempt = {{"Tax Remission on Overseas Cost of Living Allowance (OCLA)", "1"},
                                     {"Tax Remission on Operation Headquarters (OHQ)", "2"},
                                     {"Seaman", "3"},
                                     {"Exemption", "4"},
                                     {"N/A", ""}};
const std::vector<Choice> kIncomeTax = {{"Tax Fully borne by Employer", "F"},
                                        {"Tax Partially borne by Employer", "P"},
                                        {"A fixed amount of income Tax borne by Employer", "H"},
                                        {"Not Applicable", "N"}};
// ID_NOS: whether the stock-option gains come from employment exercised in Singapore.
const std::vector<Choice> kStockOptionGainsPlace = {{"exercise employment in Singapore", "E"},
                                                    {"not exercise employment in Singapore", "N"}};
const std::vector<Choice> kType = {{"Current Year", "C"}, {"Last Year", "L"}};
const std::vector<Choice> kBatch = {{"Original", "O"}, {"Amendment", "A"}};
const std::vector<Choice> kNone;

const char* const kRemarks[] = {"GRATUITY_REMARK", "DETAIL_SHARE",  "REMARK",        "RETIRE_NAME",
                                "BENEFIT_REMARK",  "LUMPSUM_DESC1", "LUMPSUM_DESC2", "TAX_REMARK"};

double Number(const data::Value& v) { return v.asDouble(); }

}  // namespace

const char* const AdditionalEmployeeRecord::kHotelPersons[4] = {"PERSONSELF", "PERSON8TO20YEAROLD",
                                                                "PERSON3TO7YEAROLD", "PERSONL3YEAROLD"};
const char* const AdditionalEmployeeRecord::kHotelDays[4] = {"DAYSELF", "DAY8TO20YEAROLD", "DAY3TO7YEAROLD",
                                                             "DAYL3YEAROLD"};
const char* const AdditionalEmployeeRecord::kHotelValues[4] = {"VALUESELF", "VALUE8TO20YEAROLD",
                                                               "VALUE3TO7YEAROLD", "VALUEL3YEAROLD"};

const std::vector<Choice>& ChoicesOf(const std::string& field) {
  if (field == "OVERSEA_CONTRIBUTE" || field == "OTHER_CONTRIBUTE") return kYesNoNaBlank;
  if (field == "IS_CAPPING" || field == "PR_CONT_STATUS") return kYesNoNaEmpty;
  if (field == "QHQ_STATUS" || field == "RETRENCH_APPROVED" || field == "CESSATION_PROVISIONS")
    return kYNNaBlank;
  if (field == "EXEMPT_IND") return kExempt;
  if (field == "INCOME_TAX") return kIncomeTax;
  if (field == "ID_NOS") return kStockOptionGainsPlace;
  if (field == "TYPE") return kType;
  if (field == "BATCH_IND") return kBatch;
  return kNone;
}

AdditionalEmployeeRecord::AdditionalEmployeeRecord(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db),
      session_(session),
      ui_(ui),
      year_(session.PayYear),
      daysInYear_(YearIsLeap(session.PayYearNumber) ? 366 : 365),
      windows_(db, session.PayYearNumber),
      appendix_(db, "IRDX8A"),
      furniture_(db, "IR8AREC"),
      adjustments_(db, "IR8A_ADJ") {
  LoadItemCodes();
  appendix_.setIndex("PRIMARY");
  furniture_.setIndex("PRIMARY");
  adjustments_.setIndex("EMPCODE;IRYEAR");
  OpenDatasets("");
}

void AdditionalEmployeeRecord::LoadItemCodes() {
  data::Table items(db_, "IR8ATBL");
  items.setIndex("PRIMARY");
  if (!items.findKey({"D-5"})) {
    items.append();
    items.set("CODE", "D-5");
    items.set("ID", 5);
    items.set("DESC", "Air Purifier");
    items.set("RATE", 10.0);
    items.post();
  }
  if (items.findKey({"E-3"})) {
    items.edit();
    items.set("DESC", "surveillance system");
    items.post();
  }
  itemCodes_.clear();
  for (items.first(); !items.eof(); items.next())
    itemCodes_.push_back({items.field("CODE").asText(), static_cast<int>(items.field("ID").asInteger()),
                          items.field("DESC").asText(),
                          items.field("RATE").asMoney().rounded(4, RoundType::HalfEven)});
}

const ItemCode* AdditionalEmployeeRecord::itemCode(const std::string& code) const {
  for (const ItemCode& item : itemCodes_)
    if (item.code == code) return &item;
  return nullptr;
}

// ---- Employee list

void AdditionalEmployeeRecord::RebuildEmployeeList(bool byName) {
  const std::string sql =
      "select  employee.last_payment_date,employee.emp_no,employee.emp_name,employee.hired_date,\n"
      "employee.termination_date,employee.pay_group,employee.department_code \n"
      ",employee.addr1,employee.addr2,employee.addr3,employee.POSTAL_CODE \n"
      "from \"EMPLOYEE.ADT\" EMPLOYEE,\"EMPSERV.ADT\" EMPSERV\n"
      "WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND EMPSERV.USERID =:USERID\n" +
      app::EmployeeScope(session_).Condition() + "\n" +
      (byName ? "order by employee.emp_name" : "order by employee.emp_no");
  data::Query query(db_, sql);
  query.param("USERID", session_.UserId).open();
  const std::string keep = employee() ? employee()->empNo : std::string();
  employees_.clear();
  current_ = -1;
  for (; !query.eof(); query.next()) {
    ListedEmployee e{query.field("emp_no").asText(),
                     query.field("emp_name").asText(),
                     query.field("pay_group").asText(),
                     query.field("department_code").asText(),
                     query.field("hired_date").asDate(),
                     query.field("termination_date").asDate(),
                     query.field("last_payment_date").asDate(),
                     query.field("addr1").asText(),
                     query.field("addr2").asText(),
                     query.field("addr3").asText(),
                     query.field("POSTAL_CODE").asText()};
    const data::YearWindow& window = windows_.of(e.payGroup);
    bool accepted;
    if (!e.lastPayment.isNull() && e.lastPayment > window.start) {
      accepted = true;
    } else if (!e.lastPayment.isNull() && e.lastPayment < window.start) {
      accepted = false;
    } else if (!e.terminated.isNull() && e.terminated < window.start) {
      accepted = false;
    } else {
      accepted = e.hired.isNull() || !(e.hired > window.end);
    }
    if (accepted) employees_.push_back(std::move(e));
  }
  for (size_t i = 0; i < employees_.size(); ++i)
    if (employees_[i].empNo == keep) current_ = static_cast<int>(i);
}

const ListedEmployee* AdditionalEmployeeRecord::employee() const {
  return current_ >= 0 && current_ < static_cast<int>(employees_.size()) ? &employees_[current_] : nullptr;
}

bool AdditionalEmployeeRecord::LoadEmployee(const std::string& code, bool userInitiated) {
  for (size_t i = 0; i < employees_.size(); ++i) {
    if (employees_[i].empNo != code) continue;
    current_ = static_cast<int>(i);
    OpenDatasets(code);
    return true;
  }
  if (userInitiated) ui_.Warning("Unable to locate Employee " + code);
  return false;
}

bool AdditionalEmployeeRecord::First() {
  return !employees_.empty() && LoadEmployee(employees_.front().empNo, false);
}
bool AdditionalEmployeeRecord::Last() {
  return !employees_.empty() && LoadEmployee(employees_.back().empNo, false);
}
bool AdditionalEmployeeRecord::Prior() {
  return current_ > 0 && LoadEmployee(employees_[static_cast<size_t>(current_ - 1)].empNo, false);
}
bool AdditionalEmployeeRecord::Next() {
  return current_ + 1 < static_cast<int>(employees_.size()) &&
         LoadEmployee(employees_[static_cast<size_t>(current_ + 1)].empNo, false);
}

void AdditionalEmployeeRecord::OpenDatasets(const std::string& empNo) {
  loadedEmpNo_ = empNo;
  appendix_.setWhere("YEAR=:YEAR AND EMPCODE=:EMP_NO", {{"YEAR", year_}, {"EMP_NO", empNo}});
  if (!empNo.empty()) {
    // A record entered before this field existed reads as "not obligatory".
    const int changed = db_.execute(
        "UPDATE IRDX8A SET OTHER_CONTRIBUTE = 'F' WHERE YEAR = :YEAR AND EMPCODE = :EMP_NO "
        "AND (OTHER_CONTRIBUTE IS NULL OR OTHER_CONTRIBUTE = '')",
        {{"YEAR", year_}, {"EMP_NO", empNo}});
    if (changed) appendix_.refresh();
  }
  furniture_.setWhere("EMPCODE=:EMPCODE AND YEAR=:YEAR AND REC_ID=:REC_ID",
                      {{"EMPCODE", empNo}, {"YEAR", year_}, {"REC_ID", "O"}});
  adjustments_.setWhere("EMPCODE=:EMPCODE AND IRYEAR=:IRYEAR", {{"EMPCODE", empNo}, {"IRYEAR", year_}});
}

bool AdditionalEmployeeRecord::HasAppendix() {
  if (appendix_.state() == data::Table::State::Insert) return true;
  if (loadedEmpNo_.empty()) return false;
  if (appendix_.state() == data::Table::State::Edit) return true;
  return appendix_.findKey({loadedEmpNo_, year_, "O"});
}

// ---- The Appendix record and its furniture lines

void AdditionalEmployeeRecord::AppendAppendix(const std::string& empNo) {
  appendix_.append();
  appendix_.set("EMPCODE", empNo);
  appendix_.set("YEAR", year_);
  appendix_.set("REC_ID", "O");
  appendix_.set("OTHER_CONTRIBUTE", "F");
  appendix_.set("INCOME_TAX", "N");
  appendix_.set("NO_OF_EMP_SHARE", 1);
  for (const char* remark : kRemarks) appendix_.set(remark, "NA");
  PostAppendix();
  WriteFurnitureLines(empNo, true);
}

bool AdditionalEmployeeRecord::EnsureAppendix(bool userInitiated) {
  const ListedEmployee* e = employee();
  if (!e || e->empNo != loadedEmpNo_) {
    if (userInitiated) ui_.Warning("Invalid Employee no# !");
    return false;
  }
  if (appendix_.state() != data::Table::State::Browse) return true;
  if (!appendix_.findKey({e->empNo, year_, "O"})) AppendAppendix(e->empNo);
  appendix_.findKey({e->empNo, year_, "O"});
  appendix_.edit();
  return true;
}

void AdditionalEmployeeRecord::EditAppendix() {
  if (appendix_.state() != data::Table::State::Browse) return;
  if (HasAppendix()) {
    appendix_.edit();
  } else if (!EnsureAppendix(false)) {
    throw RecordError("Invalid Employee no# !");
  }
}

void AdditionalEmployeeRecord::WriteFurnitureLines(const std::string& empNo, bool overwrite) {
  linesQuiet_ = true;
  for (const ItemCode& item : itemCodes_) {
    if (furniture_.findKey({empNo, year_, "O", item.code})) {
      if (!overwrite) continue;
      furniture_.edit();
    } else {
      furniture_.append();
      furniture_.set("EMPCODE", empNo);
      furniture_.set("YEAR", year_);
      furniture_.set("REC_ID", "O");
      furniture_.set("CODE", item.code);
    }
    furniture_.set("UNIT", 0.0);
    furniture_.set("DAY", static_cast<double>(daysInYear_));
    furniture_.set("TOTAL", 0.0);
    furniture_.post();
  }
  linesQuiet_ = false;
  furniture_.first();
}

void AdditionalEmployeeRecord::CreateMissingFurnitureLines() {
  if (!loadedEmpNo_.empty() && furniture_.isEmpty()) WriteFurnitureLines(loadedEmpNo_, false);
}

Money AdditionalEmployeeRecord::LineRate() const {
  const ItemCode* item = itemCode(furniture_.field("CODE").asText());
  return item ? item->rate : Money();
}

void AdditionalEmployeeRecord::RecomputeLineTotal(bool rounded) {
  const double total = LineRate().toDouble() * Number(furniture_.field("UNIT")) * 12 *
                       Number(furniture_.field("DAY")) / daysInYear_;
  if (rounded) {
    furniture_.set("TOTAL", RoundToCents(total));
    return;
  }
  const long long share = HasAppendix() ? appendix_.field("NO_OF_EMP_SHARE").asInteger() : 0;
  furniture_.set("TOTAL", share != 0 ? RoundToCents(total / static_cast<double>(share)) : total);
}

void AdditionalEmployeeRecord::PostLine() {
  if (furniture_.state() == data::Table::State::Browse) return;
  RecomputeLineTotal(false);
  furniture_.post();
}

void AdditionalEmployeeRecord::RecomputeAllLines() {
  for (furniture_.first(); !furniture_.eof(); furniture_.next()) {
    furniture_.edit();
    PostLine();
  }
  furniture_.first();
}

void AdditionalEmployeeRecord::CopyDaysToLines(const data::Value& days) {
  for (furniture_.first(); !furniture_.eof(); furniture_.next()) {
    furniture_.edit();
    furniture_.set("DAY", days);
    PostLine();
  }
  furniture_.first();
}

void AdditionalEmployeeRecord::RecomputeHotelBand(int band) {
  const double value = Number(appendix_.field(kHotelPersons[band])) *
                       Number(appendix_.field(kHotelDays[band])) * kHotelRates[band] * 12 / daysInYear_;
  appendix_.set(kHotelValues[band], RoundToCents(value));
}

void AdditionalEmployeeRecord::SetAppendixField(const std::string& field, const data::Value& value) {
  CheckTypedValue(db_, "IRDX8A", field, value);
  if (SameText(field, "NO_OF_DAY") && !value.isNull() && value.asDouble() > daysInYear_) {
    char message[64];
    std::snprintf(message, sizeof message, "No of Day cannot exceed %d", daysInYear_);
    throw RecordError(message);
  }
  EditAppendix();
  appendix_.set(field, value);
  if (SameText(field, "NO_OF_DAY")) {
    // An emptied day count is no count of days for the lines.
    if (!value.isNull()) CopyDaysToLines(appendix_.field("NO_OF_DAY"));
  } else if (SameText(field, "OCCP_FROM") || SameText(field, "OCCP_TO")) {
    const Date from = appendix_.field("OCCP_FROM").asDate();
    const Date to = appendix_.field("OCCP_TO").asDate();
    if (!from.isNull() && !to.isNull())
      SetAppendixField("NO_OF_DAY", static_cast<double>(to.serial() - from.serial() + 1));
  } else if (SameText(field, "NO_OF_EMP_SHARE")) {
    RecomputeAllLines();
  } else {
    for (int band = 0; band < 4; ++band)
      if (SameText(field, kHotelPersons[band]) || SameText(field, kHotelDays[band])) RecomputeHotelBand(band);
  }
}

void AdditionalEmployeeRecord::SetLineField(const std::string& field, const data::Value& value) {
  CheckTypedValue(db_, "IR8AREC", field, value);
  if (furniture_.isEmpty() && furniture_.state() != data::Table::State::Insert) return;
  if (HasAppendix()) EditAppendix();
  furniture_.edit();
  furniture_.set(field, value);
  if (!linesQuiet_ && (SameText(field, "UNIT") || SameText(field, "DAY"))) RecomputeLineTotal(true);
}

void AdditionalEmployeeRecord::SetAdjustmentField(const std::string& field, const data::Value& value) {
  if (adjustments_.state() == data::Table::State::Browse) {
    if (adjustments_.isEmpty()) {
      New(true);
    } else {
      adjustments_.edit();
    }
  }
  adjustments_.set(field, value);
}

void AdditionalEmployeeRecord::AddressFromEmployee(bool checked) {
  EditAppendix();
  if (!checked) {
    for (const char* field : {"ADDR1", "ADDR2", "ADDR3", "POSTAL"}) appendix_.set(field, "");
    return;
  }
  const ListedEmployee& e = *employee();
  appendix_.set("ADDR1", e.addr1);
  appendix_.set("ADDR2", e.addr2);
  appendix_.set("ADDR3", e.addr3);
  appendix_.set("POSTAL", e.postalCode);
  const int y = session_.PayYearNumber;
  const Date from = !e.hired.isNull() && e.hired.year() == y ? e.hired : Date::FromYmd(y, 1, 1);
  const Date to =
      !e.terminated.isNull() && e.terminated.year() == y ? e.terminated : Date::FromYmd(y, 12, 31);
  appendix_.set("OCCP_FROM", data::Value(from));
  appendix_.set("OCCP_TO", data::Value(to));
  SetAppendixField("NO_OF_DAY", static_cast<double>(to.serial() - from.serial() + 1));
}

// ---- Checks and posting

std::vector<std::string> AdditionalEmployeeRecord::SaveChecks() const {
  std::vector<std::string> warnings;
  auto text = [&](const char* f) { return TrimSpaces(appendix_.field(f).asText()); };
  auto zero = [&](const char* f) { return IsNearZero(appendix_.field(f).asDouble()); };
  auto date = [&](const char* f) { return appendix_.field(f).asDate(); };
  const int y = session_.PayYearNumber;

  const std::string ohq = text("QHQ_STATUS");
  const bool noPassages =
      zero("HOME_PASSAGE_SELF") && zero("HOME_PASSAGE_WIFE") && zero("HOME_PASSAGE_CHILD");
  if (ohq == "Y" || ohq == "N") {
    if (zero("COST_OF_HOME")) {
      warnings.push_back("Home Leave passage cannot be zero !");
    } else if (noPassages) {
      warnings.push_back("Home Leave passage for self/wife/children cannot be zero !");
    }
  } else if (!zero("COST_OF_HOME") || !noPassages) {
    warnings.push_back("OHQ status must be Yes or No !");
  }

  const bool noAddress = text("ADDR1").empty();
  for (const char* f : {"NO_OF_DAY", "RESIDENCE_VALUE", "AV/RENT_EMPLOYER"})
    if (!zero(f) && noAddress) warnings.push_back("Address 1 cannot be blank !");
  if (!noAddress && (date("OCCP_FROM").isNull() || date("OCCP_TO").isNull() || zero("NO_OF_DAY") ||
                     zero("AV/RENT_EMPLOYER")))
    warnings.push_back("Occp From & Occp To & Day & Employer AV rent cannot be zero !");

  auto period = [&](const char* fromField, const char* toField, const char* sameYear, const char* order) {
    const Date from = date(fromField), to = date(toField);
    if (from.isNull() && to.isNull()) return false;
    if (from.isNull() || to.isNull() || from.year() != y || to.year() != y) warnings.push_back(sameYear);
    if (to < from) warnings.push_back(order);
    return true;
  };
  if (period("OCCP_FROM", "OCCP_TO", "Occp From & Occp To must be same basis year !",
             "Occp From Date cannot be greater than Occp To Date !") &&
      noAddress)
    warnings.push_back("Address 1 cannot be blank !");

  const bool noOverseaAnswer = text("OVERSEA_CONTRIBUTE").empty();
  if (!noOverseaAnswer && (date("OVERSEA_FROM").isNull() || date("OVERSEA_TO").isNull()))
    warnings.push_back("Oversea From & To date must not be blank !");
  if (period("OVERSEA_FROM", "OVERSEA_TO", "Oversea From & To must be same basis year !",
             "Oversea From Date cannot be greater than Oversea To Date !") &&
      noOverseaAnswer)
    warnings.push_back(
        "Oversea Voluntary CPF contributions are obligatory by contract of employment must be Yes or No !");

  if (!text("FUND_DESC").empty() && zero("ACCRUED_1") && zero("ACCRUED_2"))
    warnings.push_back("Accured amount cannot be blank !");

  static const char* const kNoDays[4] = {
      "Period provided for a. Self/Wife/Child > 20 yrs Old cannot be blank !",
      "Period provided for b. Children ages :  8-20 years cannot be blank !",
      "Period provided for  Children ages :  3-7 years cannot be blank !",
      "Period provided for Children ages : 3 years cannot be blank !"};
  static const char* const kNoPersons[4] = {"a. Self/Wife/Child > 20 yrs Old cannot be blank !",
                                            "b. Children ages :  8-20 years  cannot be blank !",
                                            "b. Children ages :  3-7 years  cannot be blank !",
                                            "Children ages :  3 years  cannot be blank !"};
  for (int band = 0; band < 4; ++band) {
    const double persons = appendix_.field(kHotelPersons[band]).asDouble();
    const double days = appendix_.field(kHotelDays[band]).asDouble();
    if (persons > 0 && IsNearZero(days)) warnings.push_back(kNoDays[band]);
    if (IsNearZero(persons) && days > 0) warnings.push_back(kNoPersons[band]);
  }

  const Date approval = date("DIRECTOR_APPROVAL");
  if (!approval.isNull() && approval.year() != y)
    warnings.push_back("Bonus Declaration Date must within " + year_ + " !");
  return warnings;
}

void AdditionalEmployeeRecord::PostAppendix() {
  if (appendix_.state() == data::Table::State::Browse) return;
  for (const std::string& warning : SaveChecks()) ui_.Warning(warning);
  appendix_.post();
}

void AdditionalEmployeeRecord::New(bool onAdjustments) {
  if (onAdjustments) {
    if (loadedEmpNo_.empty()) return;
    adjustments_.append();
    adjustments_.set("EMPCODE", loadedEmpNo_);
    adjustments_.set("IRYEAR", year_);
    adjustments_.set("TYPE", "C");
    adjustments_.set("BATCH_IND", "A");
    return;
  }
  if (EnsureAppendix(true)) CreateMissingFurnitureLines();
}

void AdditionalEmployeeRecord::Edit(bool onAdjustments) {
  if (onAdjustments) {
    if (!adjustments_.isEmpty()) adjustments_.edit();
  } else if (HasAppendix()) {
    appendix_.edit();
  }
}

void AdditionalEmployeeRecord::Save() {
  if (adjustments_.state() != data::Table::State::Browse) adjustments_.post();
  PostAppendix();
  PostLine();
}

void AdditionalEmployeeRecord::Cancel() {
  adjustments_.cancel();
  appendix_.cancel();
  furniture_.cancel();
}

bool AdditionalEmployeeRecord::Delete(bool onAdjustments) {
  if (ui_.AskDestructive("Delete record ?", "Confirm", Buttons::YesNo) != Answer::Yes) return false;
  if (onAdjustments) {
    if (adjustments_.isEmpty() && adjustments_.state() != data::Table::State::Insert) return false;
    adjustments_.remove();
    return true;
  }
  appendix_.cancel();
  if (!HasAppendix()) return false;
  data::Transaction transaction(db_);
  db_.execute("DELETE FROM IR8AREC WHERE EMPCODE = :EMPCODE AND YEAR = :YEAR AND REC_ID = 'O'",
              {{"EMPCODE", loadedEmpNo_}, {"YEAR", year_}});
  appendix_.remove();
  transaction.commit();
  furniture_.refresh();
  return true;
}

}  // namespace yearend::records
