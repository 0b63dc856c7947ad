// Residence diagnostic log.
#include "yearend/ir8a/DiagnosticLog.h"

#include "yearend/ir8a/Ir8aAmounts.h"

namespace yearend::ir8a {

// The header goes out through Line like every later line, so it waits in the same appender as the
// residence lines until Finish sends them together.
void DiagnosticLog::Reset() {
  // Held until the preparation commits: a second officer's preparation of the company waits for it
  // (on a server) instead of writing the same appendix rows at the same time.
  db_.emptyTable("IRASDIAGNOSTIC");
  // The "=" rule, 120 characters wide, opens and closes the header; the 116-character "-" rule
  // parts the two legend groups.
  const std::string equals(120, '=');
  const std::string dashes(116, '-');
  // A nullptr entry marks where the "=" rule goes, since the array holds only literals; adjacent
  // literals join into one legend line.
  const char* const header[] = {
      "",
      "RESIDENCE VALUE DIAGNOSTIC",
      "",
      nullptr,  // the "=" rule
      "",
      "Variables :",
      "  SelfWifeChildOver20 : Self/Wife/Child > 20 years old",
      "  Child8To20          : Children ages 8 - 20 years old",
      "  Child3To7           : Children ages 3 - 7 years old",
      "  ChildUnder3         : Children ages < 3 years old",
      "  Plus2%Basic         : Plus 2% of Basic Salary",
      "  CostOfHome          : Cost of home leave passages and incidental",
      "  InterestPayment     : Interest payment made by the employer to the third party",
      "  LifeInsurance       : Life insurance premiums paid by employer",
      "  FreeHoliday         : Free or subsidised holidays including air passage, etc",
      "  EducationExpenses   : Education expenses including tutor provided",
      "  NonMonetaryAward    : Non monetary awards for long service (excluding awards with little commercial "
      "value)",
      "  ClubFee             : Entrance/transfer fees and annual subscription to social or recreational "
      "clubs",
      "  AssetGain           : Gains from assets",
      "  VehicleCost         : Full cost of motor vehicle given to employee",
      "  CarBenefit          : Car benefit",
      "  OtherBenefit        : Other Benefit which do not fall within the above items",
  };
  // Each entry becomes one line in array order, a nullptr becoming the 120-character "=" rule.
  for (const char* line : header) Line(line ? line : equals);
  Line(dashes);
  const char* const funds[] = {
      "  FundPaidEmployer    : Contribution made by employer to any Pension/Provident Fund constituted "
      "outside "
      "Singapore",
      "  Accrued             : Amount accrued",
      "  Commission          : Gross Commission",
      "  Pension             : Pension Amount",
      "  Gratuity            : Gratuity Amount",
      "  Retirement          : Retirement Amount",
      "  Entertainment       : Entertainment Amount",
      "  Transport           : Transport Allowances",
      "  Others              : Others Amount",
      "  ValueInKind         : Value of Benefits-in-kind",
      "  Profit              : Gains/Profits from share option",
      "  Variance            : Excess/Voluntary contribution to CPF by employer (less amount refunded/to be "
      "refunded)",
  };
  // The fund and other-amount legend has no rule entries, so each line is written as it stands.
  for (const char* line : funds) Line(line);
  Blank();
  // After the blank line this closing rule ends the header; the residence lines that follow come
  // after it.
  Line(equals);
}

// A line a statement would be a round trip a line on a server: they are appended in bulk, in their order.
void DiagnosticLog::Line(std::string_view text) {
  // The appender is opened on the first line and kept for the rest of the log, so every line, the
  // header's included, is added in call order.
  if (!lines_) lines_.emplace(db_.appender("IRASDIAGNOSTIC", {"CONTENT"}));
  lines_->add({data::Value(text)});
}

void DiagnosticLog::Finish() {
  // With no line written there is no appender and nothing to send.
  if (lines_) lines_->finish();
}

std::vector<std::string> DiagnosticLog::Lines(data::Database& db) {
  // Only rows already in the table are read: lines still held in an unfinished log's appender do
  // not appear.
  data::Statement s = db.prepare("SELECT CONTENT FROM IRASDIAGNOSTIC ORDER BY rowid");
  std::vector<std::string> lines;
  while (s.step()) lines.push_back(s.column(0).asText());
  return lines;
}

// With label "A" and 1200, then Add(" + ", "B", 34.5) and End(" = ", 1234.5), the text is "A1200 +
// B34.5 = 1234.5".
LabelledLine::LabelledLine(std::string_view label, Money value)
    : text_(std::string(label) + PlainAmount(value)) {}

// Returning the line itself lets the adds be chained.
LabelledLine& LabelledLine::Add(std::string_view separator, std::string_view label, Money value) {
  text_ += std::string(separator) + std::string(label) + PlainAmount(value);
  return *this;
}

// Ending leaves the line unchanged, so the same start can be ended more than once.
std::string LabelledLine::End(std::string_view ending, Money result) const {
  return text_ + std::string(ending) + PlainAmount(result);
}

// For lines whose ending is not an amount.
std::string LabelledLine::End(std::string_view ending) const { return text_ + std::string(ending); }

}  // namespace yearend::ir8a
