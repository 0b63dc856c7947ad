// Writing the demo installation: checks, the company database, the company list entry and the summary.
#include "demo/DemoInstallation.h"

#include <algorithm>
#include <system_error>

#include "common/TextUtils.h"
#include "demo/DemoCompany.h"
#include "demo/DemoIr8s.h"
#include "demo/DemoPayroll.h"
#include "demo/DemoStaff.h"

namespace yearend::demo {

namespace fs = std::filesystem;

namespace {

// Runs every check before anything is written, so a refused request throws DemoError and leaves
// the installation untouched.
void CheckOptions(const app::InstallationSettings& settings, const DemoOptions& options) {
  if (options.employees < kMinimumEmployees || options.employees > kMaximumEmployees)
    throw DemoError("The demo company needs between " + std::to_string(kMinimumEmployees) + " and " +
                    std::to_string(kMaximumEmployees) + " employees, not " +
                    std::to_string(options.employees) + ".");
  // Errors from the shared company-code check are rethrown as DemoError, so the caller sees one
  // error type for every refused request.
  try {
    app::CheckCompanyCode(options.companyCode);
  } catch (const app::InstallationError& e) {
    throw DemoError(e.what());
  }
  // Never mix demo data into a company that exists, and never replace one.
  app::CompanyList list(settings);
  // The code is matched against the company list with SameText; either a list entry or an existing
  // folder is enough to refuse.
  bool listed =
      std::any_of(list.companies().begin(), list.companies().end(),
                  [&](const app::CompanyEntry& c) { return SameText(c.code, options.companyCode); });
  fs::path folder = settings.BaseDir / "COMPANY" / options.companyCode;
  if (listed || fs::exists(folder))
    throw DemoError("Company " + options.companyCode + " already exists in " + settings.BaseDir.string() +
                    "; choose another code with --company or another folder with --base.");
}

// Takes back what a failed run created: the company folder (absent before) and its list entry.
void RemovePartialCompany(const app::InstallationSettings& settings, const std::string& code) {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing while the original failure is
  // still being handled.
  fs::remove_all(settings.BaseDir / "COMPANY" / code, ec);
  try {
    // Only opens the list when its file exists, so there is an MCOMPANY table to delete from.
    if (fs::exists(app::CompanyListPath(settings.BaseDir))) {
      data::Database list = app::OpenCompanyList(settings, true);
      list.execute("DELETE FROM MCOMPANY WHERE COMPANY_CODE = :CODE", {{"CODE", code}});
    }
  } catch (const std::exception&) {
    // The original failure is the one to report.
  }
}

// Moves each (table, rows) pair onto the end, so rowsWritten keeps the order the tables were
// written in.
void Append(std::vector<std::pair<std::string, long>>& to, std::vector<std::pair<std::string, long>> rows) {
  to.insert(to.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

}  // namespace

DemoSummary WriteDemoInstallation(const app::InstallationSettings& settings, const DemoOptions& options) {
  CheckOptions(settings, options);

  DemoSummary summary;
  CompanyProfile company = MakeCompanyProfile(options.companyCode);
  std::vector<Employee> staff = MakeStaff(options.employees, options.seed);
  // The name of the staff member with the StockOptions role becomes the company's authorised
  // person.
  company.authorisedPerson = FindRole(staff, Role::StockOptions).name;  // the finance manager signs
  SetupUsers users;

  // Anything thrown from here on removes the company folder and list entry before the exception
  // goes on.
  try {
    app::InitCompany(settings, company.code, company.name);
    {
      // The braces close the company database before the company list is opened and updated.
      data::Database db = app::OpenCompany(settings, company.code);
      Append(summary.rowsWritten, WriteCompanyTables(db, company, users));
      Append(summary.rowsWritten, WriteStaff(db, staff, company));
      Append(summary.rowsWritten, WritePayHistory(db, staff, company, options.seed));
      Append(summary.rowsWritten, WriteIr8sEntries(db, staff));
    }
    // Only employees of the pay year are counted; leavers from before it have EMPLOYEE rows but
    // are not counted here.
    summary.employeesOfYear = static_cast<int>(
        std::count_if(staff.begin(), staff.end(), [](const Employee& e) { return e.ofPayYear(); }));
    data::Database list = app::OpenCompanyList(settings, true);
    list.execute("UPDATE MCOMPANY SET TOTAL_STAFF = :STAFF WHERE COMPANY_CODE = :CODE",
                 {{"STAFF", summary.employeesOfYear}, {"CODE", company.code}});
  } catch (...) {
    RemovePartialCompany(settings, company.code);
    // Rethrows the original exception unchanged, so a DemoError or any other failure reaches the
    // caller as it was.
    throw;
  }

  summary.companyCode = company.code;
  summary.companyName = company.name;
  summary.databasePath = app::CompanyDbPath(settings.BaseDir, company.code, settings.UseDictionary);
  summary.masterPassword = company.masterPassword;
  summary.employeeRecords = static_cast<int>(staff.size());
  // The SALESHR user sees employees of the pay year whose department equals the sales department
  // exactly.
  int sales = static_cast<int>(std::count_if(staff.begin(), staff.end(), [&](const Employee& e) {
    return e.ofPayYear() && e.department == users.salesDepartment;
  }));
  // The clerk is listed with a count of 0 and canOpen false, because the login rules refuse that
  // user.
  summary.users = {
      {"MASTER", company.masterPassword, "built-in administrator; password in PAYPARA1.MASTER of 2009", true,
       summary.employeesOfYear},
      {users.payrollId, users.payrollPassword, "payroll officer with the year-end right", true,
       summary.employeesOfYear},
      {users.salesId, users.salesPassword,
       "profile query: sales staff only; view-only, hidden wages left out", true, sales},
      {users.clerkId, users.clerkPassword, "no year-end right: the login is refused", false, 0},
  };
  return summary;
}

}  // namespace yearend::demo
