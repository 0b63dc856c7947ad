// IRAS parameter setup: show steps, edit rules, close checks.
#include "yearend/ParameterSetup.h"

#include <algorithm>

#include "common/TextUtils.h"
#include "data/Query.h"
#include "data/ValueRules.h"

namespace yearend {

namespace {

// Matches on the stored value, not on the shown text.
bool IsOneOf(const std::string& value, const std::vector<Choice>& choices) {
  return std::any_of(choices.begin(), choices.end(), [&](const Choice& c) { return c.value == value; });
}

const char* Flag(bool ticked) { return ticked ? "T" : "F"; }

}  // namespace

ParameterSetup::ParameterSetup(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db), session_(session), ui_(ui) {}

ParameterSetup::Captions ParameterSetup::CaptionsFor(const app::Session& session) {
  const std::string& p = session.PayYear;
  const std::string& a = session.AssessmentYear;
  // The captions use the pay year, the assessment year and the year before the pay year
  // (PayYearNumber − 1 as text).
  const std::string previous = std::to_string(session.PayYearNumber - 1);
  Captions c;
  c.previousBonusPaid =
      "3.  Do you have " + previous + "  Bonus that are paid in " + p + " ( Y/N) ? (Exclude BONUSP)";
  c.previousBonusUpTo = "For " + previous + " Bonus  paid in " + p + " up to";
  c.includePreviousBonusCpf =
      "Do you wish to include " + previous + " bonus's CPF contribution  in  the supplementary form ?";
  c.payYearBonusPaidLater =
      "4.  Do you have " + p + " Bonus that are paid in " + a + " ( Y/N) ? (For BONUSP Only)";
  c.includeAssessmentBonusCpf =
      "Do you wish to include " + a + " Bonus's CPF contribution in Current Year Tax assessment?";
  c.includePayYearBonusCpf =
      "Do you wish to include " + p + " Bonus's CPF contribution in Current Year Tax assessment?";
  c.converted = "Is your Database converted from other payroll software  in " + p + " ?";
  c.bonusDeclaredDate = p + " Bonus declared date";
  return c;
}

const std::vector<Choice>& ParameterSetup::OrganisationTypes() {
  static const std::vector<Choice> choices{{"Mindef", "1"},
                                           {"Govt Dept", "4"},
                                           {"Statutory Boards", "5"},
                                           {"Private Sector", "6"},
                                           {"Others", "9"}};
  return choices;
}

const std::vector<Choice>& ParameterSetup::CommissionPayments() {
  // "NA" is stored as an empty string.
  static const std::vector<Choice> choices{{"Monthly", "M"}, {"One-Time", "O"}, {"Both", "B"}, {"NA", ""}};
  return choices;
}

const std::vector<Choice>& ParameterSetup::PayerIdTypes() {
  static const std::vector<Choice> choices{{"ROB", "7"}, {"ROC", "8"},  {"ASGD", "A"}, {"ITR", "I"},
                                           {"CRN", "C"}, {"MCST", "M"}, {"GSTN", "G"}, {"UENO", "U"}};
  return choices;
}

const std::vector<Choice>& ParameterSetup::AllowanceTypes() {
  static const std::vector<Choice> choices{{"Transport", "T"}, {"Entertainment", "E"}, {"Other", "O"}};
  return choices;
}

std::vector<std::string> ParameterSetup::MonthChoices() const {
  std::vector<std::string> months;
  // Months are built as PayYear plus a two-digit month, e.g. m 3 gives PayYear followed by "03",
  // from "01" through "12".
  for (int m = 1; m <= 12; ++m) months.push_back(session_.PayYear + (m < 10 ? "0" : "") + std::to_string(m));
  return months;
}

void ParameterSetup::Show() {
  const std::string& p = session_.PayYear;
  const int year = session_.PayYearNumber;
  // Creating the rows, filling the defaults and reclassifying ALLOWNCE are committed together.
  data::Transaction transaction(db_);

  // The kReferenceYear row is created if it is missing; it holds the INCLUDE2 tick read and set
  // below.
  reference_ = std::make_unique<data::Table>(db_, "IR8APARA");
  reference_->setWhere("YEAR = :YEAR", {{"YEAR", kReferenceYear}});
  if (reference_->isEmpty()) {
    reference_->append();
    reference_->set("YEAR", kReferenceYear);
    reference_->post();
  }

  // The before-post warning stays off until the defaults below are in place.
  checkBeforePost_ = false;
  // A new pay-year row copies COMPANY_TYPE and PAYER_ID from the previous year's row when that row
  // exists.
  para_ = std::make_unique<data::Table>(db_, "IR8APARA");
  para_->setWhere("YEAR = :YEAR", {{"YEAR", p}});
  if (para_->isEmpty()) {
    data::Table previous(db_, "IR8APARA");
    previous.setWhere("YEAR = :YEAR", {{"YEAR", std::to_string(year - 1)}});
    para_->append();
    para_->set("YEAR", p);
    if (!previous.isEmpty()) {
      para_->set("COMPANY_TYPE", previous.field("COMPANY_TYPE"));
      para_->set("PAYER_ID", previous.field("PAYER_ID"));
    }
    para_->post();
  }

  para_->edit();
  // Only empty fields are filled, so values already stored, including ones copied from the
  // previous year, are kept.
  auto fillText = [&](const char* field, const std::string& value) {
    if (para_->field(field).asText().empty()) para_->set(field, value);
  };
  auto fillDate = [&](const char* field, const Date& value) {
    if (para_->field(field).asDate().isNull()) para_->set(field, value);
  };
  // 1997_BONUS_DECLARED defaults to the last day of the year before the pay year; the other two
  // dates default to the last day of the pay year.
  fillDate("1997_BONUS_DECLARED", Date::FromYmd(year - 1, 12, 31));
  fillDate("1998_BONUS_DECLARED", Date::FromYmd(year, 12, 31));
  fillDate("DIRECTOR_APPROVAL", Date::FromYmd(year, 12, 31));
  fillText("PAYER_ID", "8");
  fillText("NSP1", "NSP");
  fillText("COMPANY_TYPE", "6");
  fillText("COMM_PAYMENT", "M");
  fillText("COMM_PERIOD1", p + "01");
  fillText("BONUS_FROM", p + "01");
  fillText("COMM_PERIOD2", p + "12");
  fillText("BONUS_TO", p + "12");
  fillText("PAID_1997_1998", "F");
  fillText("BONUS_PAID_1999", "F");
  fillText("INCOME_TAX", "F");
  para_->post();

  // Unlike the defaults above, CONVERTPERIOD is overwritten with the pay year's "12" period on
  // every Show. Close clears it again when IS_VOL… when IS_CONVERTED is not "T".
  para_->edit();
  para_->set("CONVERTPERIOD", p + "12");
  para_->post();

  // IS_VOL holds the IR8A allowance type only for class 6 codes; other codes keep the payroll's value.
  db_.execute(
      "UPDATE ALLOWNCE SET IS_VOL = CASE UPPER(ALLOW_CODE) WHEN 'TRAN' THEN 'T' WHEN 'ENTE' THEN 'E' ELSE "
      "'O' END "
      "WHERE YEAR = :YEAR AND IS_TAX = 6 AND IS_VOL = 'F'",
      {{"YEAR", p}});
  // This runs after the code-based mapping of 'F' values, so any class 6 code still null or
  // outside T/E/O ends up as 'O'.
  db_.execute(
      "UPDATE ALLOWNCE SET IS_VOL = 'O' "
      "WHERE YEAR = :YEAR AND IS_TAX = 6 AND (IS_VOL IS NULL OR IS_VOL NOT IN ('T', 'E', 'O'))",
      {{"YEAR", p}});
  transaction.commit();

  // Show drops any held allowance edit and turns the INCLUDE2 warning back on only once the
  // defaults have been posted.
  pendingCode_.clear();
  checkBeforePost_ = true;
}

// Reads the current row, including edits not yet posted.
data::Value ParameterSetup::value(std::string_view field) const { return para_->field(field); }

void ParameterSetup::set(std::string_view field, const data::Value& value) {
  // Refused as typed, never cut to the field's width nor stored with a line break in it.
  try {
    // A refusal is rethrown as YearEndError with the same message.
    data::CheckValue(db_, "IR8APARA", field, value);
  } catch (const data::ValueRefused& refused) {
    throw YearEndError(refused.what());
  }
  // A value that stays as it was leaves the row unchanged: closing asks "Save Record ?" only after a change.
  if (para_->state() == data::Table::State::Browse && para_->field(field) == value) return;
  para_->edit();
  para_->set(field, value);
}

// Before Show there is no row, so this is false.
bool ParameterSetup::editing() const { return para_ && para_->state() != data::Table::State::Browse; }

std::string ParameterSetup::referenceInclude2() const { return reference_->field("INCLUDE2").asText(); }

void ParameterSetup::setReferenceInclude2(bool ticked) {
  reference_->edit();
  // The reference row is posted only in Close.
  reference_->set("INCLUDE2", Flag(ticked));
}

std::vector<ParameterSetup::AllowanceType> ParameterSetup::allowances() const {
  data::Query q(db_,
                "SELECT ALLOW_CODE, \"DESC\", IS_VOL FROM ALLOWNCE WHERE YEAR = :YEAR AND IS_TAX = 6 "
                "ORDER BY ALLOW_CODE");
  q.param("YEAR", session_.PayYear);
  q.open();
  std::vector<AllowanceType> rows;
  for (; !q.eof(); q.next()) {
    AllowanceType row{q.field("ALLOW_CODE").asText(), q.field("DESC").asText(), q.field("IS_VOL").asText()};
    // A held, unsaved type replaces the stored IS_VOL, so the grid shows the edit.
    if (row.code == pendingCode_) row.type = pendingType_;
    rows.push_back(std::move(row));
  }
  return rows;
}

void ParameterSetup::setAllowanceType(const std::string& code, const std::string& type) {
  // The type must be one of the AllowanceTypes values: T, E or O.
  if (!IsOneOf(type, AllowanceTypes())) throw YearEndError("Invalid allowance type " + type + " !");
  // Moving to another row of the grid saves the row that was being edited.
  if (!pendingCode_.empty() && pendingCode_ != code) PostAllowance();
  // Only one allowance edit is held at a time.
  pendingCode_ = code;
  pendingType_ = type;
}

void ParameterSetup::PostAllowance() {
  if (pendingCode_.empty()) return;
  // The IS_TAX = 6 condition limits the update to the codes listed by allowances().
  db_.execute("UPDATE ALLOWNCE SET IS_VOL = :TYPE WHERE YEAR = :YEAR AND ALLOW_CODE = :CODE AND IS_TAX = 6",
              {{"TYPE", pendingType_}, {"YEAR", session_.PayYear}, {"CODE", pendingCode_}});
  pendingCode_.clear();
}

void ParameterSetup::CancelAllowance() { pendingCode_.clear(); }

std::vector<Choice> ParameterSetup::NspCodes() const {
  std::vector<Choice> codes;
  // NSP codes are the class 6 allowances, with the description as text and the code as value.
  for (const AllowanceType& a : allowances()) codes.push_back({a.description, a.code});
  return codes;
}

void ParameterSetup::BonusPeriodChosen(const std::string& month) {
  set("BONUS_PERIOD", month);
  // BONUS_FROM follows the bonus period only when PAID_1997_1998 is "T".
  if (value("PAID_1997_1998").asText() != "T") return;
  const std::vector<std::string> months = MonthChoices();
  auto it = std::find(months.begin(), months.end(), month);
  // An unknown month, or the pay year's last month, leaves BONUS_FROM unchanged. Otherwise, e.g.
  // choosing the "03" period sets BONUS_FROM to the "04" period.
  if (it == months.end() || it + 1 == months.end()) return;
  set("BONUS_FROM", *(it + 1));
}

// Ticking or unticking sets PAID_1997_1998 and INCLUDE1 to the same flag.
void ParameterSetup::PreviousYearBonusClicked(bool ticked) {
  set("PAID_1997_1998", Flag(ticked));
  set("INCLUDE1", Flag(ticked));
}

// Either state of the tick resets INCLUDE2 to "F".
void ParameterSetup::PayYearBonusClicked(bool ticked) {
  set("BONUS_PAID_1999", Flag(ticked));
  set("INCLUDE2", "F");
}

void ParameterSetup::PostParameters() {
  // The warning never stops the post. It shows only while checks are on, the row is being edited
  // and INCLUDE2 is "T".
  if (checkBeforePost_ && editing() && value("INCLUDE2").asText() == "T")
    ui_.Warning("IRAS recommended to exclude the BONUS'CPF for Bonus paid in year " +
                session_.AssessmentYear + "!");
  para_->post();
}

void ParameterSetup::Close(bool askBeforeSaving) {
  const std::string& p = session_.PayYear;
  // Invalid values throw before anything is saved, so the form stays open with the row unposted.
  if (!IsOneOf(value("COMPANY_TYPE").asText(), OrganisationTypes()))
    throw YearEndError("Invalid Type of Organisation!");
  if (!IsOneOf(value("PAYER_ID").asText(), PayerIdTypes()) || value("PAYER_ID").asText().empty())
    throw YearEndError("Invalid Payer ID!");
  // A missing date, or one outside the pay year, only warns; closing goes on.
  if (value("DIRECTOR_APPROVAL").asDate().isNull() ||
      value("DIRECTOR_APPROVAL").asDate().year() != session_.PayYearNumber)
    ui_.Warning("DIRECTOR APPROVAL date must within basis year !");
  // An unconverted database has its cut-off period cleared; a converted one must have one.
  if (value("IS_CONVERTED").asText() != "T") {
    if (!value("CONVERTPERIOD").asText().empty()) set("CONVERTPERIOD", "");
  } else if (value("CONVERTPERIOD").asText().empty()) {
    throw YearEndError("Please enter cut off period for converted database !");
  }
  const Date declared = value("1998_BONUS_DECLARED").asDate();
  if (!declared.isNull() && declared.year() != session_.PayYearNumber)
    ui_.Warning("Bonus Date must be within year " + p);
  if (value("INCOME_TAX").asText() == "T" &&
      ui_.Ask("Are you sure the employees Income Tax Borne By employer ?", "", Buttons::YesNo) ==
          Answer::No) {
    set("INCOME_TAX", "F");
    // Answering No posts the reset INCOME_TAX at once, so it is saved even if the later save
    // question is declined.
    PostParameters();
  }
  // The save question comes only when the row or an allowance type is unsaved.
  if (editing() || !pendingCode_.empty()) {
    // The e-Submission files need the authorised person; saving without one is allowed, but never unsaid.
    if (editing() && TrimSpaces(value("AUTHORISED_PERSON").asText()).empty())
      ui_.Warning("Authorised person cannot be blank ! Please specify authorised person in Parameter Setup. ");
    // With askBeforeSaving false, changes are saved without asking.
    if (!askBeforeSaving || ui_.Ask("Save Record ? ", "", Buttons::YesNo) == Answer::Yes) {
      PostParameters();
      PostAllowance();
    } else {
      // Declining discards both the row edits and the held allowance type.
      para_->cancel();
      CancelAllowance();
    }
  }
  // The reference row is posted whatever the answer, so its INCLUDE2 tick is saved even when the
  // other changes are discarded.
  reference_->post();
}

}  // namespace yearend
