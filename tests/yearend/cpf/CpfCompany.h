// Test fixture for the CPF recomputation: a company with the 2009 rate table, pay codes and a pay
// group, to which a test adds employees and their pay runs with the CPF the payroll deducted.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "support/ScriptedUi.h"
#include "data/Database.h"
#include "support/CompanyBuilder.h"
#include "yearend/cpf/PeriodInitialize.h"

namespace yearend::cpf::testing {

using yearend::testing::Fields;

// An amount written as the payroll shows it ("1500.50").
Money M(const char* text);

struct PayLine {
  std::string code;
  const char* amount;
};

// One pay run as the payroll recorded it: P_HTRX, its allowance lines and the YTDEMPL row.
struct PayRun {
  PayRun(std::string period, std::string cycle, const char* basic, const char* employeeCpf,
         const char* employerCpf, std::vector<PayLine> lines = {})
      : period(std::move(period)),
        cycle(std::move(cycle)),
        basic(basic),
        employeeCpf(employeeCpf),
        employerCpf(employerCpf),
        lines(std::move(lines)) {}

  std::string period;
  std::string cycle;
  const char* basic;
  const char* employeeCpf;  // with the deduction sign, as the payroll stores it
  const char* employerCpf;
  std::vector<PayLine> lines;  // bonus codes are additional wages, all of them subject to CPF
};

struct Ytd {
  Money owWage, awWage, employeeCpf, employerCpf;
  Money owEmployee, owEmployer, awEmployee, awEmployer;
  Money bonusP, bonusPEmployee, bonusPEmployer, employerExcess, employeeExcess;
  bool exists = false;
};

struct Bonus {
  bool exists = false;
  Money bonus, employeeCpf, employerCpf, actualAwEmployee, actualAwEmployer;
  std::string bonusP;
};

// A ScriptedUi that keeps the reports it was asked to show.
class ReportUi : public ScriptedUi {
 public:
  std::vector<reports::Report> shown;
  void ShowReport(const reports::Report& report) override { shown.push_back(report); }
};

class CpfCompany {
 public:
  explicit CpfCompany(yearend::testing::Engine engine = yearend::testing::Engine::Sqlite);

  yearend::testing::CompanyBuilder builder;
  app::Session session;
  ReportUi ui;
  data::Database& db() { return builder.db(); }

  // CPFNEW rows of a year: citizens and third-year PRs ("S", "PR3") in six age bands, first-year and
  // second-year PRs ("PR1", "PR2") at their graduated rates.
  void Rates(const std::string& year);
  // An employee of the user; fund class "CLASS1" unless the fields say otherwise.
  void Employee(const std::string& code, const std::string& dob, const Fields& more = {});
  void Pay(const std::string& code, const PayRun& run);

  RecalculationResult Run(CpfOptions options = {});

  Ytd YtdOf(const std::string& code, const std::string& period, const std::string& cycle = "E");
  Bonus BonusOf(const std::string& code, const std::string& period, const std::string& cycle = "E");
};

}  // namespace yearend::cpf::testing
