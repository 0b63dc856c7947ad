// The session command: opens the company as the main window does and prints the session values.
#include <cstdio>

#include "app/EmployeeCount.h"
#include "cli/CommandRegistry.h"

namespace yearend::cli {
namespace {

// Each value is printed as "Name: value" on its own line. The temporary reader's finish is called
// with no option read.
int Session(CommandContext& context) {
  ArgumentReader(context).finish();
  app::CompanySession company = context.OpenCompany();
  const app::Session& s = company.session();
  auto print = [](const char* name, const std::string& value) { std::printf("%s: %s\n", name, value.c_str()); };
  print("CompanyCode", s.CompanyCode);
  print("CompanyName", s.CompanyName);
  print("BaseDir", s.BaseDir.string());
  print("CompanyDbPath", s.CompanyDbPath.string());
  // Booleans print as T or F, but ViewData prints T or N.
  print("UseDictionary", s.UseDictionary ? "T" : "F");
  print("PayYear", s.PayYear);
  print("AssessmentYear", s.AssessmentYear);
  print("YearStart", s.YearStart.dmy());
  print("YearEnd", s.YearEnd.dmy());
  print("UserId", s.UserId);
  print("PrintDate", s.PrintDate.dmy());
  print("PrinterIndex", std::to_string(s.PrinterIndex));
  // The wage-hiding setting is shown as the letter WageHidingLetter gives for it.
  print("HideWage", std::string(app::WageHidingLetter(s.HideWage)));
  print("ViewData", s.ViewOnly ? "T" : "N");
  print("ProfileCondition", s.ProfileCondition);
  print("QueryCondition", s.QueryCondition);
  print("AccessCondition", s.AccessCondition);
  print("QueryName", s.QueryName);
  print("QueryDescription", s.QueryDescription);
  print("TempDir", s.TempDir.string());
  // The count is computed from the database with the session, not read from the session.
  print("EmployeeCount", std::to_string(app::CountEmployees(company.db(), s)));
  return 0;
}

// Registered with no activity list, unlike the commands that change data.
const bool registeredSession =
    RegisterCommand({"session", "session   open the company, log in and print the session values", Session});

}  // namespace
}  // namespace yearend::cli
