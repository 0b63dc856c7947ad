// Test fixtures that read like the scenario: a temporary installation with a company, its employees,
// users, pay rows and parameter rows.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Installation.h"
#include "app/Session.h"
#include "support/ScriptedUi.h"
#include "data/Database.h"
#include "support/PostgresCluster.h"

namespace yearend::testing {

using Fields = std::vector<std::pair<std::string, data::Value>>;

// A fresh folder under the system temporary folder, removed at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class CompanyBuilder {
 public:
  // Creates the installation and the company with its PAYPARA1 row of 2009 (MASTER password given).
  explicit CompanyBuilder(std::string code = "ABC", std::string name = "ABC PTE LTD",
                          std::string masterPassword = "master");
  // The same company on either engine: on the server in a database of its own on the test cluster (the
  // test must have skipped when EngineMissing says the engine cannot run).
  explicit CompanyBuilder(Engine engine, std::string code = "ABC", std::string name = "ABC PTE LTD",
                          std::string masterPassword = "master");
  ~CompanyBuilder();
  Engine engine() const { return server_ ? Engine::Postgres : Engine::Sqlite; }
  // The server database's address (empty on SQLite).
  data::ServerAddress serverAddress() const { return server_ ? server_->address() : data::ServerAddress(); }
  std::string serverUrl() const { return server_ ? server_->url() : std::string(); }

  data::Database& db() { return db_; }
  const app::InstallationSettings& settings() const { return settings_; }
  const std::filesystem::path& base() const { return folder_.path(); }
  const std::string& code() const { return code_; }

  // Any row of any table.
  CompanyBuilder& insert(const std::string& table, const Fields& fields);
  // An employee hired on the given date ("YYYY-MM-DD"); more fields may follow.
  CompanyBuilder& employee(const std::string& empNo, const std::string& hired, const Fields& more = {});
  // The same, served by the user (an EMPSERV row, with the service fields given).
  CompanyBuilder& servedEmployee(const std::string& userId, const std::string& empNo,
                                 const std::string& hired, const Fields& more = {},
                                 const Fields& service = {});
  // The employee's Appendix 8A of the year (the IRDX8A row of the original record).
  CompanyBuilder& appendix8a(const std::string& empNo, const std::string& year, const Fields& values);
  // A PASS user, with PASSTBL rights for "PayHistory1" when access is given.
  CompanyBuilder& user(const std::string& id, const std::string& password, std::optional<bool> access = true,
                       const Fields& more = {});
  // A saved-query line of QUERY, PQUERY or CQUERY.
  CompanyBuilder& queryLine(const std::string& table, const std::string& code, int id, const std::string& field,
                            const std::string& op, const std::string& value, const std::string& type = "A",
                            const Fields& more = {});
  // A pay period of a pay group (integer year, "YYYYMM" period, ISO dates).
  CompanyBuilder& payPeriod(const std::string& group, const std::string& period, const std::string& start,
                            const std::string& end);

 private:
  TempFolder folder_;
  app::InstallationSettings settings_;
  std::string code_;
  std::unique_ptr<ServerDatabase> server_;
  data::Database db_;
};

data::Value IsoDate(const std::string& iso);
inline Money M(double value) { return Money::FromDouble(value); }

// A company opened by user MASTER with a scripted Ui: the base of the scenario fixtures.
struct UserCompany {
  CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;

  explicit UserCompany(Engine engine = Engine::Sqlite) : company(engine) { session.UserId = "MASTER"; }
};

}  // namespace yearend::testing
