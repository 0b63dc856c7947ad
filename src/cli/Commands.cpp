// Command parsing and the commands themselves.
#include "cli/Commands.h"

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/CompanySession.h"
#include "app/EmployeeCount.h"
#include "app/Installation.h"
#include "cli/CommandRegistry.h"
#include "common/TextUtils.h"
#include "demo/DemoInstallation.h"

namespace yearend::cli {

namespace fs = std::filesystem;

std::string UsageText() {
  return "usage: yearend [--base DIR] [--company CODE] [--user ID] [--print-date DD/MM/YYYY] [--yes] COMMAND ...\n"
         "\n"
         "commands:\n"
         "  companies              list the companies of the installation with their staff\n"
         "  init CODE NAME         create the installation files and an empty company\n"
         "  session                open the company, log in and print the session values\n"
         "\n"
         "The password is read from YEAREND_PASSWORD, or asked on the terminal.\n";
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  int i = 1;
  auto value = [&](const std::string& option) {
    if (i + 1 >= argc) throw UsageError("Option " + option + " needs a value.");
    return std::string(argv[++i]);
  };
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--base") {
      line.options.base = value(arg);
    } else if (arg == "--company") {
      line.options.company = value(arg);
    } else if (arg == "--user") {
      line.options.user = value(arg);
    } else if (arg == "--print-date") {
      line.options.printDate = value(arg);
    } else if (arg == "--query") {
      line.options.query = value(arg);
    } else if (arg == "--yes") {
      line.options.yes = true;
    } else if (arg == "--help" || arg == "-h") {
      throw UsageError("Help requested.");
    } else if (arg.rfind("--", 0) == 0) {
      throw UsageError("Unknown option " + arg + ".");
    } else {
      break;
    }
  }
  if (i >= argc) throw UsageError("No command given.");
  line.command = argv[i++];
  for (; i < argc; ++i) line.arguments.emplace_back(argv[i]);
  return line;
}

namespace {

fs::path ProgramDir(const GlobalOptions& options) {
  if (!options.base.empty()) return fs::absolute(options.base);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

void ExpectArguments(const CommandLine& line, size_t count) {
  if (line.arguments.size() != count)
    throw UsageError("The command " + line.command + " takes " + std::to_string(count) + " argument(s).");
}

std::string ReadPassword() {
  if (const char* env = std::getenv("YEAREND_PASSWORD")) return env;
  if (!isatty(STDIN_FILENO)) throw UsageError("No password: set YEAREND_PASSWORD or run on a terminal.");
  std::cerr << "Password: ";
  termios old{};
  tcgetattr(STDIN_FILENO, &old);
  termios silent = old;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &silent);
  std::string password;
  std::getline(std::cin, password);
  tcsetattr(STDIN_FILENO, TCSANOW, &old);
  std::cerr << '\n';
  return password;
}

app::CompanySession OpenForCommand(const CommandLine& line, const app::InstallationSettings& settings, Ui& ui) {
  if (line.options.company.empty()) throw UsageError("The command " + line.command + " needs --company CODE.");
  app::OpenCompanyRequest request;
  request.companyCode = line.options.company;
  request.userId = UpperCase(line.options.user);
  request.password = ReadPassword();
  if (!line.options.printDate.empty()) {
    auto date = Date::ParseDmy(line.options.printDate);
    if (!date) throw UsageError("--print-date wants DD/MM/YYYY, not " + line.options.printDate + ".");
    request.printDate = *date;
  }
  app::NoPrinters printers;
  return app::CompanySession::Open(settings, request, ui, printers);
}

int Companies(const app::InstallationSettings& settings) {
  app::CompanyList list(settings);
  for (const auto& c : list.companies()) {
    std::printf("%-8s  %-40s  %8ld\n", c.code.c_str(), c.name.c_str(), c.totalStaff);
  }
  std::printf("Total Staff: %ld\n", list.totalStaff());
  return 0;
}

int Init(const CommandLine& line, const app::InstallationSettings& settings) {
  ExpectArguments(line, 2);
  try {
    app::CheckCompanyCode(line.arguments[0]);
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  app::InitCompany(settings, line.arguments[0], line.arguments[1]);
  std::cerr << "Company " << line.arguments[0] << " created in "
            << app::CompanyDbPath(settings.BaseDir, line.arguments[0], settings.UseDictionary).string() << '\n';
  return 0;
}

int SessionCommand(const CommandLine& line, const app::InstallationSettings& settings, Ui& ui) {
  ExpectArguments(line, 0);
  app::CompanySession company = OpenForCommand(line, settings, ui);
  const app::Session& s = company.session();
  auto print = [](const char* name, const std::string& value) { std::printf("%s: %s\n", name, value.c_str()); };
  print("CompanyCode", s.CompanyCode);
  print("CompanyName", s.CompanyName);
  print("BaseDir", s.BaseDir.string());
  print("CompanyDbPath", s.CompanyDbPath.string());
  print("UseDictionary", s.UseDictionary ? "T" : "F");
  print("PayYear", s.PayYear);
  print("AssessmentYear", s.AssessmentYear);
  print("YearStart", s.YearStart.dmy());
  print("YearEnd", s.YearEnd.dmy());
  print("UserId", s.UserId);
  print("PrintDate", s.PrintDate.dmy());
  print("PrinterIndex", std::to_string(s.PrinterIndex));
  print("HideWage", s.HideWage);
  print("ViewData", s.ViewData);
  print("ProfileCondition", s.ProfileCondition);
  print("QueryCondition", s.QueryCondition);
  print("AccessCondition", s.AccessCondition);
  print("QueryName", s.QueryName);
  print("QueryDescription", s.QueryDescription);
  print("TempDir", s.TempDir.string());
  print("EmployeeCount", std::to_string(app::CountEmployees(company.db(), s)));
  return 0;
}

int Demo(CommandContext& context) {
  ArgumentReader arguments(context.line.arguments);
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
  } catch (const std::invalid_argument& e) {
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

int RunCommand(const CommandLine& line, Ui& ui) {
  app::InstallationSettings settings = app::ReadInstallationSettings(ProgramDir(line.options));
  if (line.command == "companies") return Companies(settings);
  if (line.command == "init") return Init(line, settings);
  if (line.command == "session") return SessionCommand(line, settings, ui);
  throw UsageError("Unknown command " + line.command + ".");
}

}  // namespace yearend::cli
