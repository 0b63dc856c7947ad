// The demo installation: a realistic company with a full pay history of the pay year, for new users,
// tests and benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/Installation.h"
#include "common/Error.h"

namespace yearend::demo {

struct DemoOptions {
  int employees = 200;
  std::uint64_t seed = 1;
  std::string companyCode = "DEMO";
};

// The cast of employees every demo has, whatever its size; the rest of the staff is drawn at random.
inline constexpr int kMinimumEmployees = 30;
// The most employees one e-Submission file may hold.
inline constexpr int kMaximumEmployees = 9999;

// A refused request (bad options, company already there); nothing was written.
class DemoError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

struct DemoUser {
  std::string id;
  std::string password;
  std::string role;       // what the user shows in the demo
  bool canOpen = true;    // the login rules let the user open the company
  int employeeCount = 0;  // employees the main window counts for the user
};

struct DemoSummary {
  std::string companyCode;
  std::string companyName;
  std::filesystem::path databasePath;
  std::string masterPassword;  // PAYPARA1.MASTER of the pay year
  int employeesOfYear = 0;     // what the main window counts for MASTER
  int employeeRecords = 0;     // EMPLOYEE rows, with the staff who left before the pay year
  std::vector<DemoUser> users;
  std::vector<std::pair<std::string, long>> rowsWritten;  // table, rows, in writing order
};

// Writes the company into the installation of the settings (creating the installation files when
// missing). Throws DemoError when the options are out of range or the company code is already taken;
// a failure half-way removes what this call created.
DemoSummary WriteDemoInstallation(const app::InstallationSettings& settings, const DemoOptions& options);

}  // namespace yearend::demo
