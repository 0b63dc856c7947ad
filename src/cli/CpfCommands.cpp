// The recalc-cpf command: the "3.) Recalculate CPF *" run, printing the checking report's lines.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/CommandRegistry.h"
#include "reports/ReportRenderer.h"
#include "reports/CpfCheckingReport.h"
#include "yearend/cpf/PeriodInitialize.h"

namespace yearend::cli {
namespace {

int RecalculateCpf(CommandContext& context) {
  ArgumentReader arguments(context);
  cpf::CpfOptions options;
  options.recalculateWages = arguments.flag("--recalc-wages");
  options.clearVoluntary = arguments.flag("--clear-voluntary");
  options.excludeBonusP = arguments.flag("--exclude-bonusp");
  const std::optional<std::string> pdf = arguments.option("--pdf");
  arguments.finish();

  app::CompanySession company = context.OpenCompany();
  cpf::PeriodInitialize run(company.db(), company.session(), context.ui);
  if (!run.OpenTables()) return 1;
  cpf::RecalculationResult result;
  {
    cpf::UiCpfProgress progress(context.ui);
    result = run.Process(options, progress);
  }
  if (!result.ran) return 1;
  // A report asked for is written even without a warning, so an older one never passes for this run's.
  if (pdf) {
    reports::WritePdf(reports::Report{reports::CpfCheckingReport(result.memo, run.session())}, *pdf);
    std::cerr << "Checking report written to " << *pdf << '\n';
  } else if (!result.memo.empty()) {
    std::fputs(reports::RenderText(reports::Report{reports::CpfCheckingReport(result.memo, run.session())}).c_str(), stdout);
  }
  // The summary says what the run left, even when the checking report is empty.
  std::fputs(run.SummaryText(result).c_str(), stdout);
  if (!result.completed) throw RunStopped(cpf::StopMessage(result));
  return 0;
}

const bool registeredRecalcCpf = RegisterCommand(
    {"recalc-cpf",
     "recalc-cpf [--recalc-wages] [--clear-voluntary] [--exclude-bonusp] [--pdf FILE]   recompute the CPF "
     "in YTDEMPL and print the checking report",
     RecalculateCpf,
     {{"", "recomputing the CPF"}}});

}  // namespace
}  // namespace yearend::cli
