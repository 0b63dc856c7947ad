// Opening a company for a user: connect, log in, check the year-end right, prepare the service records.
// The command line runs it in one go; the desktop program runs the same steps around its dialogs.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "app/Installation.h"
#include "app/Login.h"
#include "app/ServiceRecords.h"
#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "common/Error.h"

namespace yearend::app {

class LoginRefused : public yearend::Error {
 public:
  using yearend::Error::Error;
};

struct OpenCompanyRequest {
  std::string companyCode;
  std::string userId;
  std::string password;
  Date printDate = Date::Today();
};

// COMPANY of the pay year's PAYPARA1 row; nullopt when the row is missing.
std::optional<std::string> FindCompanyName(data::Database& db, const std::string& payYear);
inline std::string CompanyYearMissingMessage(const std::string& payYear) {
  return "Unable to Locate Company Year " + payYear;
}

class CompanySession {
 public:
  // Connects to the company and fills the session values that do not depend on the user.
  CompanySession(const InstallationSettings& settings, const std::string& companyCode, Ui& ui);

  data::Database& db() { return db_; }
  Session& session() { return session_; }
  const InstallationSettings& settings() const { return settings_; }

  // After a login: the start form's access check, then the service records. Throws LoginRefused.
  ServiceRecordResult AfterLogin();

  // The whole sequence without dialogs: one login attempt. Throws LoginRefused.
  static CompanySession Open(const InstallationSettings& settings, const OpenCompanyRequest& request, Ui& ui,
                             const Printers& printers);

 private:
  InstallationSettings settings_;
  Ui& ui_;
  data::Database db_;
  Session session_;
};

}  // namespace yearend::app
