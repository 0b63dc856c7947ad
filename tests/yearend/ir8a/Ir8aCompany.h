// A company scenario for the IR8A run: employees of user MASTER, their months of pay, pay codes with
// their IR8A class, the year's IRAS parameters, and the run itself with its options.
#pragma once

#include <functional>
#include <string>

#include "app/Session.h"
#include "support/ScriptedUi.h"
#include "data/Query.h"
#include "support/CompanyBuilder.h"
#include "yearend/ir8a/Ir8aFiguresRun.h"

namespace yearend::ir8a::testing {

using yearend::testing::Fields;
using yearend::testing::IsoDate;

struct Ir8aCompany : yearend::testing::UserCompany {
  Ir8aHooks hooks;

  explicit Ir8aCompany(const Fields& parameters = {},
                       yearend::testing::Engine engine = yearend::testing::Engine::Sqlite)
      : UserCompany(engine) {
    Fields year{{"YEAR", "2009"}};
    year.insert(year.end(), parameters.begin(), parameters.end());
    company.insert("IR8APARA", year);
    company.insert("IR8APARA", {{"YEAR", "9999"}, {"INCLUDE2", "T"}});
  }

  // An employee of the user, hired long before the year unless told otherwise.
  Ir8aCompany& employee(const std::string& empNo, const Fields& more = {},
                        const std::string& hired = "2005-01-01") {
    company.servedEmployee(session.UserId, empNo, hired, more);
    return *this;
  }
  // One pay run of the month.
  Ir8aCompany& pay(const std::string& empNo, const std::string& period, double basic, double cpfEmployee = 0,
                   const Fields& more = {}) {
    Fields fields{
        {"PERIOD", period}, {"CYCLE", "E"}, {"EMPCODE", empNo}, {"BASIC", basic}, {"CPFEMPEE", cpfEmployee}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.insert("P_HTRX", fields);
    return *this;
  }
  // A pay code of the year with its IR8A class.
  Ir8aCompany& code(const std::string& code, double taxClass, const Fields& more = {}) {
    Fields fields{{"ALLOW_CODE", code}, {"YEAR", "2009"}, {"IS_TAX", taxClass}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.insert("ALLOWNCE", fields);
    return *this;
  }
  // An allowance or deduction line of a month.
  Ir8aCompany& item(const std::string& empNo, const std::string& period, const std::string& code,
                    double amount) {
    company.insert("P_DTRXAW", {{"PERIOD", period},
                                {"CYCLE", "E"},
                                {"EMPCODE", empNo},
                                {"ALLW_DED_CODE", code},
                                {"AMOUNT", amount}});
    return *this;
  }
  Ir8aCompany& appendix(const std::string& empNo, const Fields& more) {
    company.appendix8a(empNo, "2009", more);
    return *this;
  }

  // Runs the preparation (without the residence value unless asked); configure sets the options.
  void run(const std::function<void(Ir8aRunOptions&)>& configure = {}) {
    Ir8aRunOptions options;
    options.residenceAutoCompute = false;
    if (configure) configure(options);
    Ir8aFiguresRun(company.db(), session, ui, options, hooks).Run();
  }

  std::optional<Ir8arRow> row(const std::string& empNo, const std::string& type = "C") {
    return Ir8arStore(company.db(), session.UserId).Find(empNo, type);
  }
  Money amount(const std::string& empNo, Money Ir8arRow::*field, const std::string& type = "C") {
    auto r = row(empNo, type);
    return r ? (*r).*field : Money::Whole(-999999);
  }
  data::Value appendixField(const std::string& empNo, const std::string& field) {
    return company.db().scalar(
        "SELECT " + data::QuoteIdentifier(field) + " FROM IRDX8A WHERE EMPCODE = :E AND YEAR = '2009'",
        {{"E", empNo}});
  }
  int rows() { return static_cast<int>(Ir8arStore(company.db(), session.UserId).All().size()); }
};

using yearend::testing::M;

}  // namespace yearend::ir8a::testing
