// Test fixtures.
#include "support/CompanyBuilder.h"

#include <atomic>
#include <chrono>
#include <optional>

#include <unistd.h>

#include "data/Table.h"

namespace yearend::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = fs::temp_directory_path() /
          ("yearend-test-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

data::Value IsoDate(const std::string& iso) { return data::Value(*Date::ParseIso(iso)); }

static app::InstallationSettings SettingsFor(const fs::path& base) {
  return app::ReadInstallationSettings(base);
}

CompanyBuilder::CompanyBuilder(std::string code, std::string name, std::string masterPassword)
    : CompanyBuilder(Engine::Sqlite, std::move(code), std::move(name), std::move(masterPassword)) {}

CompanyBuilder::CompanyBuilder(Engine engine, std::string code, std::string name, std::string masterPassword)
    : settings_(SettingsFor(folder_.path())), code_(code) {
  if (engine == Engine::Postgres) {
    server_ = std::make_unique<ServerDatabase>();
    app::InitServerCompany(settings_, code_, name, server_->address());
  } else {
    app::InitCompany(settings_, code_, name);
  }
  db_ = app::OpenCompany(settings_, code_);
  insert("PAYPARA1", {{"YEAR", "2009"}, {"COMPANY", name}, {"MASTER", masterPassword}});
}

CompanyBuilder::~CompanyBuilder() { db_.close(); }

CompanyBuilder& CompanyBuilder::insert(const std::string& table, const Fields& fields) {
  data::Table t(db_, table);
  t.append();
  for (const auto& [field, value] : fields) t.set(field, value);
  t.post();
  return *this;
}

CompanyBuilder& CompanyBuilder::employee(const std::string& empNo, const std::string& hired, const Fields& more) {
  Fields fields{{"EMP_NO", empNo}, {"EMP_NAME", "EMPLOYEE " + empNo}};
  if (!hired.empty()) fields.emplace_back("HIRED_DATE", IsoDate(hired));
  fields.insert(fields.end(), more.begin(), more.end());
  return insert("EMPLOYEE", fields);
}

CompanyBuilder& CompanyBuilder::servedEmployee(const std::string& userId, const std::string& empNo,
                                               const std::string& hired, const Fields& more,
                                               const Fields& service) {
  employee(empNo, hired, more);
  Fields fields{{"EMP_NO", empNo}, {"USERID", userId}};
  fields.insert(fields.end(), service.begin(), service.end());
  return insert("EMPSERV", fields);
}

CompanyBuilder& CompanyBuilder::appendix8a(const std::string& empNo, const std::string& year,
                                           const Fields& values) {
  Fields fields{{"EMPCODE", empNo}, {"YEAR", year}, {"REC_ID", "O"}};
  fields.insert(fields.end(), values.begin(), values.end());
  return insert("IRDX8A", fields);
}

CompanyBuilder& CompanyBuilder::user(const std::string& id, const std::string& password, std::optional<bool> access,
                                     const Fields& more) {
  Fields fields{{"ID", id}, {"PASSWORD", password}, {"HIDEWAGE", "N"}, {"VIEWDATA", "N"}, {"QUERY", "F"}};
  fields.insert(fields.end(), more.begin(), more.end());
  insert("PASS", fields);
  if (access) insert("PASSTBL", {{"ID", id}, {"MENU", "PayHistory1"}, {"ACCESS", *access}});
  return *this;
}

CompanyBuilder& CompanyBuilder::queryLine(const std::string& table, const std::string& code, int id,
                                          const std::string& field, const std::string& op, const std::string& value,
                                          const std::string& type, const Fields& more) {
  Fields fields{{"CODE", code}, {"ID", id}, {"FIELD", field}, {"OP", op}, {"VALUE", value}, {"TYPE", type}};
  fields.insert(fields.end(), more.begin(), more.end());
  return insert(table, fields);
}

CompanyBuilder& CompanyBuilder::payPeriod(const std::string& group, const std::string& period,
                                          const std::string& start, const std::string& end) {
  return insert("PGRP_TRX", {{"PAY_GROUP", group},
                             {"YEAR", std::stoi(period.substr(0, 4))},
                             {"PERIOD", period},
                             {"START_DATE", IsoDate(start)},
                             {"END_DATE", IsoDate(end)}});
}

}  // namespace yearend::testing
