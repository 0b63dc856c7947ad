// The demo command: writes a demo installation.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "cli/CommandRegistry.h"
#include "demo/DemoInstallation.h"

namespace yearend::cli {
namespace {

int Demo(CommandContext& context) {
  ArgumentReader arguments(context);
  demo::DemoOptions options;
  if (!context.line.options.company.empty()) options.companyCode = context.line.options.company;
  if (auto code = arguments.option("--company")) options.companyCode = *code;
  if (auto employees = arguments.intOption("--employees")) options.employees = *employees;
  if (auto seed = arguments.intOption("--seed")) {
    if (*seed < 0)
      throw UsageError("Option --seed wants a whole number of 0 or more, not " + std::to_string(*seed) + ".");
    options.seed = static_cast<std::uint64_t>(*seed);
  }
  arguments.finish();
  if (options.employees < demo::kMinimumEmployees || options.employees > demo::kMaximumEmployees)
    throw UsageError("Option --employees wants " + std::to_string(demo::kMinimumEmployees) + " to " +
                     std::to_string(demo::kMaximumEmployees) + " employees, not " +
                     std::to_string(options.employees) + ".");
  try {
    app::CheckCompanyCode(options.companyCode);
  } catch (const app::InstallationError& e) {
    throw UsageError(e.what());
  }

  auto started = std::chrono::steady_clock::now();
  demo::DemoSummary summary = demo::WriteDemoInstallation(context.settings, options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::cerr << "Demo company " << summary.companyCode << " (" << summary.companyName << ") written to "
            << summary.databasePath.string() << '\n'
            << "MASTER password: " << summary.masterPassword << " (stored in PAYPARA1.MASTER of 2009)\n"
            << "Users (ID / password):\n";
  for (const demo::DemoUser& user : summary.users)
    std::cerr << "  " << user.id << " / " << user.password << ": " << user.role << '\n';
  std::fprintf(stderr, "Written in %.1f s\n", seconds);

  std::printf("Employees of 2009: %d (EMPLOYEE rows: %d)\n", summary.employeesOfYear,
              summary.employeeRecords);
  for (const auto& [table, rows] : summary.rowsWritten) std::printf("%-14s %9ld\n", table.c_str(), rows);
  return 0;
}

const bool registeredDemo = RegisterCommand(
    {"demo",
     "demo [--employees N] [--seed S] [--company CODE]   write a demo company with the pay history of 2009 "
     "(200 employees, seed 1, company DEMO unless given)",
     Demo});

}  // namespace
}  // namespace yearend::cli
