// The set-up commands: params (the IRAS parameters of the pay year), mosq (the MOSQ split) and
// cpf-excess (the CPF Adjustment Listing).
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandRegistry.h"
#include "common/TextUtils.h"
#include "reports/ReportRenderer.h"
#include "reports/CpfAdjustmentListing.h"
#include "yearend/MosqSplit.h"
#include "yearend/ParameterSetup.h"
#include "yearend/CpfExcess.h"

namespace yearend::cli {
namespace {

// The kind decides how ParseValue checks a --set value.
enum class Kind { Text, Choice, Month, Flag, Date };

// choices is set only for Choice fields and stays null for the rest; ParseValue reads it only in
// the Choice case.
struct ParameterField {
  const char* name;
  Kind kind;
  const std::vector<Choice>* choices = nullptr;
};

// The fields of the form's page "Main", in the form's order.
const std::vector<ParameterField>& ParameterFields() {
  // This order is also the order in which Params prints the fields.
  static const std::vector<ParameterField> fields{
      {"COMPANY_TYPE", Kind::Text},  // any value: the close checks judge it
      {"COMM_PAYMENT", Kind::Choice, &ParameterSetup::CommissionPayments()},
      {"COMM_PERIOD1", Kind::Month},
      {"COMM_PERIOD2", Kind::Month},
      {"PAID_1997_1998", Kind::Flag},
      {"BONUS_PERIOD", Kind::Month},
      {"1997_BONUS_DECLARED", Kind::Date},
      {"INCLUDE1", Kind::Flag},
      {"BONUS_FROM", Kind::Month},
      {"BONUS_TO", Kind::Month},
      {"BONUS_PAID_1999", Kind::Flag},
      {"1998_BONUS_DECLARED", Kind::Date},
      {"INCLUDE2", Kind::Flag},
      {"DIRECTOR_APPROVAL", Kind::Date},
      {"PAYER_ID", Kind::Text},
      {"NSP1", Kind::Text},
      {"NSP2", Kind::Text},
      {"IS_CONVERTED", Kind::Flag},
      {"CONVERTPERIOD", Kind::Month},
      {"ERIS_DATE", Kind::Date},
      {"INCOME_TAX", Kind::Flag},
      {"AUTHORISED_PERSON", Kind::Text},
      {"DESIGNATION", Kind::Text},
      {"EMAIL_ADDR", Kind::Text},
  };
  return fields;
}

// A name outside the Main page, matched after upper-casing. Apply handles it before it searches
// the field list.
constexpr const char* kReferenceInclude2 = "REFERENCE.INCLUDE2";

// Flags must be exactly T or F, so "t" is refused. An empty date gives an empty Value, and any
// other text must parse as DD/MM/YYYY. An empty month is allowed, otherwise it must be one of
// MonthChoices. A choice must equal a value exactly. Text passes unchanged.
data::Value ParseValue(const ParameterField& field, const std::string& text, const ParameterSetup& setup) {
  const std::string wrong = "--set " + std::string(field.name) + ": ";
  switch (field.kind) {
    case Kind::Flag:
      if (text != "T" && text != "F") throw UsageError(wrong + "T or F, not " + text + ".");
      return text;
    case Kind::Date: {
      if (text.empty()) return data::Value();
      auto date = Date::ParseDmy(text);
      if (!date) throw UsageError(wrong + "a date DD/MM/YYYY, not " + text + ".");
      return *date;
    }
    case Kind::Month: {
      const std::vector<std::string> months = setup.MonthChoices();
      if (!text.empty() && std::find(months.begin(), months.end(), text) == months.end())
        throw UsageError(wrong + "a month " + months.front() + " to " + months.back() + ", not " + text +
                         ".");
      return text;
    }
    case Kind::Choice:
      for (const Choice& c : *field.choices)
        if (c.value == text) return text;
      throw UsageError(wrong + "not a choice of the form: " + text + ".");
    case Kind::Text:
      return text;
  }
  // Reached only for a kind outside the enum's five values.
  return text;
}

// Sets a field as its control would, with the control's edit rule.
void Apply(ParameterSetup& setup, const std::string& assignment) {
  // Splits at the first '=', so the value may itself hold '='. For "bonus_period=X", the name is
  // upper-cased but the value is kept as typed.
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) throw UsageError("--set wants FIELD=VALUE, not " + assignment + ".");
  const std::string name = UpperCase(assignment.substr(0, equals));
  const std::string text = assignment.substr(equals + 1);
  if (name == kReferenceInclude2) {
    if (text != "T" && text != "F") throw UsageError("--set " + name + ": T or F, not " + text + ".");
    setup.setReferenceInclude2(text == "T");
    return;
  }
  for (const ParameterField& field : ParameterFields()) {
    if (name != field.name) continue;
    const data::Value value = ParseValue(field, text, setup);
    // These three go through the control handlers instead of set, so the form's dependent edits
    // follow. The value has already been parsed, so bad text is refused first.
    if (name == "PAID_1997_1998") {
      setup.PreviousYearBonusClicked(text == "T");
    } else if (name == "BONUS_PAID_1999") {
      setup.PayYearBonusClicked(text == "T");
    } else if (name == "BONUS_PERIOD") {
      setup.BonusPeriodChosen(text);
    } else {
      setup.set(field.name, value);
    }
    return;
  }
  throw UsageError("--set: " + name + " is not a field of the parameter form.");
}

// With no --set the form is only shown and printed. With --set the changes go through Close and
// are committed.
int Params(CommandContext& context) {
  ArgumentReader arguments(context);
  std::vector<std::string> assignments;
  while (auto assignment = arguments.option("--set")) assignments.push_back(*assignment);
  arguments.finish();

  app::CompanySession company = context.OpenCompany();
  ParameterSetup setup(company.db(), company.session(), context.ui);
  // Showing the form fills in its defaults; a look without --set keeps none of it.
  data::Transaction shown(company.db());
  setup.Show();
  if (!assignments.empty()) {
    for (const std::string& assignment : assignments) Apply(setup, assignment);
    // Asking on the command line was the --set itself: the changes are saved once the checks pass.
    setup.Close(false);
    shown.commit();
  }

  // Printed after any changes, so the output shows the values as saved. A null date prints as an
  // empty value.
  std::printf("YEAR: %s\n", setup.value("YEAR").asText().c_str());
  for (const ParameterField& field : ParameterFields()) {
    const data::Value value = setup.value(field.name);
    const std::string text =
        field.kind == Kind::Date ? value.asDate().isNull() ? "" : value.asDate().dmy() : value.asText();
    std::printf("%s: %s\n", field.name, text.c_str());
  }
  std::printf("%s: %s\n", kReferenceInclude2, setup.referenceInclude2().c_str());
  for (const ParameterSetup::AllowanceType& a : setup.allowances())
    std::printf("ALLOWANCE %s: %s\n", a.code.c_str(), a.type.c_str());
  return 0;
}

// Regenerates the split, then lists each row. Overwrite? shows T only for rows with adjust set.
int Mosq(CommandContext& context) {
  ArgumentReader arguments(context);
  arguments.finish();
  app::CompanySession company = context.OpenCompany();
  MosqSplit split(company.db(), company.session(), context.ui);
  split.Regenerate();
  std::printf("%-15s %-40s %10s %10s %10s %s\n", "Employee", "Name", "MOSQ", "MENDAKI", "TOTAL",
              "Overwrite?");
  for (const MosqSplit::Row& row : split.rows()) {
    std::printf("%-15s %-40s %10s %10s %10s %s\n", row.empNo.c_str(), row.name.c_str(),
                row.mosque.toText().c_str(), row.mendaki.toText().c_str(), row.total.toText().c_str(),
                row.adjust ? "T" : "");
  }
  return 0;
}

// With --pdf, the notice goes to standard error, so standard output stays empty; otherwise the
// listing goes to standard output as text.
int CpfAdjustments(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::optional<std::string> pdf = arguments.option("--pdf");
  arguments.finish();
  app::CompanySession company = context.OpenCompany();
  yearend::CpfExcess excess(company.db(), company.session(), context.ui);
  const reports::Report report{reports::CpfAdjustmentListing(excess, company.session())};
  if (pdf) {
    reports::WritePdf(report, *pdf);
    std::cerr << "CPF Adjustment Listing written to " << *pdf << '\n';
  } else {
    std::fputs(reports::RenderText(report).c_str(), stdout);
  }
  return 0;
}

const bool registeredParams = RegisterCommand(
    {"params",
     "params [--set FIELD=VALUE ...]   show the pay year's IRAS parameters; --set changes a field "
     "(dates DD/MM/YYYY, flags T/F, REFERENCE.INCLUDE2 for the \"9999\" row) and saves after the checks",
     Params,
     {{"--set", "changing the IRAS parameters"}}});
const bool registeredMosq =
    RegisterCommand({"mosq",
                     "mosq   regenerate the pay year's MOSQ/MENDAKI split and list it",
                     Mosq,
                     {{"", "regenerating the MOSQ/MENDAKI split"}}});
const bool registeredCpfExcess = RegisterCommand(
    {"cpf-excess", "cpf-excess [--pdf FILE]   the CPF Adjustment Listing, as text or as a PDF file",
     CpfAdjustments});

}  // namespace
}  // namespace yearend::cli
