// Moving a company: copy-company into a server database or a folder.
#include <cstdio>
#include <iostream>

#include "app/CompanyCopy.h"
#include "cli/CommandRegistry.h"

namespace yearend::cli {

namespace {

int CopyCompanyCommand(CommandContext& context) {
  ArgumentReader arguments(context);
  std::optional<std::string> to = arguments.option("--to");
  std::vector<std::string> codes = arguments.positionals();
  arguments.finish();
  if (codes.size() != 2 || !to) throw UsageError("The command copy-company takes CODE NEWCODE --to URL|DIR.");
  for (const auto& code : codes) {
    try {
      app::CheckCompanyCode(code);
    } catch (const app::InstallationError& e) {
      throw UsageError(e.what());
    }
  }
  app::CopyResult result = app::CopyCompany(context.settings, codes[0], codes[1], app::ParseCopyTarget(*to));
  for (const auto& [table, rows] : result.rowsByTable)
    if (rows) std::printf("%-14s %9ld\n", table.c_str(), rows);
  std::printf("Rows copied: %ld\n", result.rows);
  std::cerr << "Company " << codes[0] << " copied to " << result.target << " as " << codes[1] << '\n';
  return 0;
}

const bool registeredCopyCompany = RegisterCommand(
    {"copy-company",
     "copy-company CODE NEWCODE --to URL|DIR   copy a company, every table and row, into an empty server "
     "database or a new folder, and add it to the list as NEWCODE",
     CopyCompanyCommand});

}  // namespace

}  // namespace yearend::cli
