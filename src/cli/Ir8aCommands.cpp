// The prepare and diagnostic commands: the IR8A preparation run, and the residence diagnostic listing.
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/CommandRegistry.h"
#include "reports/ReportRenderer.h"
#include "reports/DiagnosticListing.h"
#include "yearend/ir8a/Ir8aPreparation.h"
#include "yearend/ir8a/Ir8aAmountTable.h"
#include "yearend/ir8a/Ir8aFiguresRun.h"

namespace yearend::cli {
namespace {

// Employees, rows by type and the totals of the current-year rows, one "Name: value" line each. Only the
// columns shown are read back: the whole rows are some eighty columns for every employee.
void PrintSummary(data::Database& db, const app::Session& session) {
  using ir8a::Ir8aAmount;
  // The order of this array fixes three things together: shown[i] is read from result column i +
  // 2, summed into totals[i] and printed on the i-th "Total" line, so an entry added here needs
  // nothing else changed.
  const Ir8aAmount shown[] = {Ir8aAmount::Salary,        Ir8aAmount::Bonus,          Ir8aAmount::DirectorFees,
                              Ir8aAmount::Commission,    Ir8aAmount::Pension,        Ir8aAmount::Transport,
                              Ir8aAmount::Entertainment, Ir8aAmount::OtherAllowances, Ir8aAmount::LumpSum,
                              Ir8aAmount::BenefitsInKind, Ir8aAmount::ShareGains,    Ir8aAmount::CpfExcess,
                              Ir8aAmount::Others,        Ir8aAmount::EmployeeCpf,    Ir8aAmount::Donations,
                              Ir8aAmount::MosqueFund};
  std::string sql = "SELECT EMPCODE, TYPE";
  // Each amount adds the table column that EntryOf gives it, so the query's column list comes only
  // from this fixed array; with the sixteen amounts above, the SELECT has eighteen columns.
  for (Ir8aAmount amount : shown) sql += std::string(", ") + ir8a::EntryOf(amount).column;
  // Only the rows of the session's user are read, which is the same user the preparation run just
  // wrote for.
  data::Statement rows = db.prepare(sql + " FROM IR8AR WHERE USERID = :USERID");
  rows.bind("USERID", session.UserId);
  // A set counts each employee code once, however many rows of different types that employee has.
  std::set<std::string> employees;
  std::map<std::string, int> byType;
  std::vector<Money> totals(std::size(shown));
  while (rows.step()) {
    employees.insert(rows.column(0).asText());
    const std::string type = rows.column(1).asText();
    ++byType[type];
    // Rows of every type are counted above, but only type "C" rows reach the totals; for example,
    // an "L" row adds 1 to "Rows L" and nothing to any total.
    if (type != "C") continue;
    // Column index i + 2 skips EMPCODE and TYPE, so totals[0] sums the Salary column, totals[1]
    // the Bonus column, and so on.
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i] += rows.column(static_cast<int>(i) + 2).asMoney();
  }
  std::printf("Employees: %zu\n", employees.size());
  // operator[] prints 0 for any of these four types that had no rows; a type outside the four is
  // counted in byType but never printed.
  for (const char* type : {"C", "L", "1", "2"}) std::printf("Rows %s: %d\n", type, byType[type]);
  for (std::size_t i = 0; i < totals.size(); ++i)
    std::printf("Total %s: %s\n", ir8a::EntryOf(shown[i]).column, totals[i].toText(2).c_str());
}

int Prepare(CommandContext& context) {
  ArgumentReader arguments(context);
  ir8a::Ir8aRunOptions options;
  options.keepFundCents = arguments.flag("--keep-fund-cents");
  const bool noResidence = arguments.flag("--no-residence");
  options.zeroSubmission = arguments.flag("--zero");
  // Whole dollars are the default, and --cents turns them off.
  options.wholeDollars = !arguments.flag("--cents");
  options.employeeFrom = arguments.option("--from");
  options.employeeTo = arguments.option("--to");
  arguments.finish();

  app::CompanySession company = context.OpenCompany();
  // Auto-compute is on only when the company's stored setting allows it and --no-residence was not
  // given. The setting is read here because it needs the opened company's database.
  options.residenceAutoCompute = !noResidence && ir8a::ResidenceAutoComputeSetting(company.db());
  try {
    // The range is checked only when both ends are given; a single --from or --to reaches the run
    // unchecked.
    if (options.employeeFrom && options.employeeTo)
      ir8a::CheckEmployeeRange(*options.employeeFrom, *options.employeeTo);
    ir8a::RunIr8aPreparation(company.db(), company.session(), context.ui, options);
  } catch (const YearEndError& stop) {
    context.ui.Error(stop.what());
    return 1;
  }
  // The summary runs only after a successful preparation and reads back the IR8AR rows that run
  // produced.
  PrintSummary(company.db(), company.session());
  return 0;
}

int Diagnostic(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::optional<std::string> pdf = arguments.option("--pdf");
  arguments.finish();

  app::CompanySession company = context.OpenCompany();
  const reports::Report report{
      reports::DiagnosticListing(company.db(), company.session().CompanyName, company.session().PrintDate)};
  // With --pdf the listing goes only to the file; without it the text goes to stdout.
  if (pdf) {
    reports::WritePdf(report, *pdf);
  } else {
    std::fputs(reports::RenderText(report).c_str(), stdout);
  }
  return 0;
}

// Registration happens while this file's statics are initialised, through the initialiser of the
// boolean.
const bool registeredPrepare = RegisterCommand(
    {"prepare",
     "prepare [--keep-fund-cents] [--no-residence] [--zero] [--cents] [--from EMP] [--to EMP]   prepare the "
     "user's IR8A figures (IR8AR) from the pay history and print a summary",
     Prepare});
const bool registeredDiagnostic = RegisterCommand(
    {"diagnostic", "diagnostic [--pdf FILE]   print the residence value diagnostic of the last run",
     Diagnostic});

}  // namespace
}  // namespace yearend::cli
