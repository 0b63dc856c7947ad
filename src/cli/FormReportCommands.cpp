// The report kinds of the IR8S, Appendix 8A and 8B forms, the voluntary CPF report and the pay history.
#include <cstdio>
#include <tuple>

#include "cli/ReportKinds.h"
#include "common/TextUtils.h"
#include "reports/Appendix8aForm.h"
#include "reports/Appendix8bReport.h"
#include "reports/EmployeeRange.h"
#include "reports/Ir8sForm.h"
#include "reports/PayHistoryReport.h"
#include "reports/ReportRenderer.h"
#include "reports/VoluntaryReport.h"

namespace yearend::cli {

namespace {

constexpr const char* kStandalone[] = {"voluntary", "pay-history", "appendix-8b"};

bool IsPeriodText(const std::string& text) {
  if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int month = std::stoi(text.substr(4));
  return month >= 1 && month <= 12;
}

// The dialog's lookups start on the user's first and last employee.
std::pair<std::string, std::string> Range(data::Database& db, const app::Session& session,
                                          const std::optional<std::string>& from,
                                          const std::optional<std::string>& to) {
  const auto employees = reports::ReportEmployees(db, session);
  const std::string first = employees.empty() ? std::string() : employees.front().empNo;
  const std::string last = employees.empty() ? std::string() : employees.back().empNo;
  return {from ? *from : first, to ? *to : last};
}

}  // namespace

std::optional<std::string> StandaloneReportKind(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    for (const char* kind : kStandalone)
      if (argument == kind) return argument;
  return std::nullopt;
}

bool IsAfterRunFormKind(std::string_view kind) { return kind == "ir8s" || kind == "appendix-8a"; }

void WriteReport(const reports::Report& report, const std::optional<std::string>& out) {
  if (!out) {
    std::fputs(reports::RenderText(report).c_str(), stdout);
    return;
  }
  const bool pdf = out->size() >= 4 && UpperCase(out->substr(out->size() - 4)) == ".PDF";
  if (pdf)
    reports::WritePdf(report, *out);
  else
    reports::WriteText(report, *out);
}

int RunStandaloneReport(CommandContext& context, const std::string& kind) {
  ArgumentReader arguments(context);
  const std::optional<std::string> out = arguments.option("--out");
  const std::optional<std::string> from = arguments.option("--from");
  const std::optional<std::string> to = arguments.option("--to");
  if (kind == "pay-history") {
    const std::optional<std::string> periodFrom = arguments.option("--period-from");
    const std::optional<std::string> periodTo = arguments.option("--period-to");
    const std::optional<std::string> cycle = arguments.option("--cycle");
    const bool landscape = arguments.flag("--landscape"), portrait = arguments.flag("--portrait");
    reports::PayHistoryOptions options;
    options.sortByName = !arguments.flag("--by-number");
    options.newPageForSecondHalf = arguments.flag("--new-page");
    options.hideEmployeeHeader = arguments.flag("--hide-header");
    const std::vector<std::string> positionals = arguments.positionals();
    arguments.finish();
    if (positionals.size() != 1) throw UsageError("report wants one KIND.");
    if (landscape && portrait) throw UsageError("--landscape and --portrait exclude each other.");
    for (const auto& period : {periodFrom, periodTo})
      if (period && !IsPeriodText(*period)) throw UsageError("A period is written YYYYMM, not " + *period + ".");
    if (cycle && cycle->size() != 1) throw UsageError("--cycle wants the one letter of a pay run.");
    app::CompanySession company = context.OpenCompany();
    const app::Session& session = company.session();
    std::tie(options.request.fromEmployee, options.request.toEmployee) = Range(company.db(), session, from, to);
    options.request.fromPeriod = periodFrom ? *periodFrom : session.PayYear + "01";
    options.request.toPeriod = periodTo ? *periodTo : session.PayYear + "12";
    options.request.format = portrait ? reports::PayHistoryFormat::Portrait : reports::PayHistoryFormat::Landscape;
    options.request.cycle = cycle ? *cycle : std::string();
    try {
      WriteReport(reports::Report{reports::PayHistoryReport(company.db(), session, context.ui, options)}, out);
    } catch (const reports::PayHistoryError& refused) {
      context.ui.Error(refused.what());
      return 1;
    }
    return 0;
  }
  if (kind == "voluntary") {
    const std::optional<std::string> month = arguments.option("--month");
    const bool detail = arguments.flag("--detail");
    reports::VoluntaryReportOptions options;
    options.voluntaryOnly = arguments.flag("--voluntary-only");
    const std::vector<std::string> positionals = arguments.positionals();
    arguments.finish();
    if (positionals.size() != 1) throw UsageError("report wants one KIND.");
    if (month && detail) throw UsageError("--month and --detail exclude each other.");
    if (month) {
      const std::string mm = month->size() == 1 ? "0" + *month : *month;
      if (mm.size() != 2 || mm.find_first_not_of("0123456789") != std::string::npos || mm < "01" || mm > "12")
        throw UsageError("--month wants a month 01 to 12, not " + *month + ".");
      options.month = mm;
    }
    app::CompanySession company = context.OpenCompany();
    std::tie(options.fromEmployee, options.toEmployee) = Range(company.db(), company.session(), from, to);
    try {
      WriteReport(reports::Report{reports::VoluntaryReport(company.db(), company.session(), options)}, out);
    } catch (const reports::ReportError& refused) {
      context.ui.Error(refused.what());
      return 1;
    }
    return 0;
  }
  reports::Appendix8bOptions options;
  options.revised = arguments.flag("--revised");
  options.byName = arguments.flag("--by-name");
  options.form8e = arguments.flag("--form8e");
  const std::vector<std::string> positionals = arguments.positionals();
  arguments.finish();
  if (positionals.size() != 1) throw UsageError("report wants one KIND.");
  app::CompanySession company = context.OpenCompany();
  std::tie(options.fromEmployee, options.toEmployee) = Range(company.db(), company.session(), from, to);
  try {
    WriteReport(reports::Report{reports::Appendix8bReport(company.db(), company.session(), options)}, out);
  } catch (const reports::ReportError& refused) {
    context.ui.Error(refused.what());
    return 1;
  }
  return 0;
}

reports::Report BuildAfterRunForm(CommandContext& context, data::Database& db, const app::Session& session,
                                  const std::string& kind, const reports::Ir8aSelection& selection,
                                  const AfterRunFormOptions& options) {
  if (kind == "ir8s") {
    reports::Ir8sFormOptions form;
    form.selection = selection;
    form.cpfWagesOrVoluntaryOnly = options.cpfWagesOrVoluntaryOnly;
    form.everyEmployee = options.everyEmployee;
    return reports::Report{reports::Ir8sForms(db, session, context.ui, form)};
  }
  reports::Appendix8aFormOptions form;
  form.selection = selection;
  form.postalCodeWording = options.postalCode;
  return reports::Report{reports::Appendix8aForms(db, session, context.ui, form)};
}

}  // namespace yearend::cli
