// The report kinds of the report command that need no IR8A run (the voluntary CPF report, the pay history
// and the Appendix 8B report), and the forms printed after it (IR8S, Appendix 8A).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandRegistry.h"
#include "reports/Ir8aReportQuery.h"
#include "reports/Report.h"

namespace yearend::cli {

// The kind among the arguments when it is one of voluntary, pay-history, appendix-8b.
std::optional<std::string> StandaloneReportKind(const std::vector<std::string>& arguments);
int RunStandaloneReport(CommandContext& context, const std::string& kind);

// IR8S and Appendix 8A forms, built after the IR8A run with the command's selection.
bool IsAfterRunFormKind(std::string_view kind);
struct AfterRunFormOptions {
  bool cpfWagesOrVoluntaryOnly = false;  // ir8s --exceed-or-voluntary
  bool everyEmployee = false;            // ir8s --all: also those who need no IR8S
  bool postalCode = false;               // appendix-8a --postal-code
};
reports::Report BuildAfterRunForm(CommandContext& context, data::Database& db, const app::Session& session,
                                  const std::string& kind, const reports::Ir8aSelection& selection,
                                  const AfterRunFormOptions& options);

// PDF when the file ends in ".pdf", else text; standard output without a file.
void WriteReport(const reports::Report& report, const std::optional<std::string>& out);

}  // namespace yearend::cli
