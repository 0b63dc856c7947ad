// What the IR8A run takes from the fund setup and the CPF check: the MOSQ split regeneration done on
// every IR8A preparation, each employee's CPF excess on additional wages and the CPF figures the check
// read for it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/Session.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/Database.h"

namespace yearend::ir8a {

struct CpfVariance {
  Money employeeVariance;
  Money employerVariance;
};

struct Ir8aHooks {
  // Rebuilds CONTR_FUND for the pay year; throws YearEndError when the split is inconsistent.
  std::function<void()> RegenerateMosqSplit = [] {};
  // The CPF excess of one employee; zeros when the employee has none.
  std::function<CpfVariance(const std::string& empNo)> CpfExcessOf = [](const std::string&) {
    return CpfVariance{};
  };
  // One employee's year sums of NSPDAILY and NSPRATE (his voluntary CPF), nullopt when he has no CPF rows
  // in the year; unset, the run reads them itself.
  std::function<std::optional<std::pair<Money, Money>>(const std::string& empNo)> VoluntaryCpfOf;
};

// The hooks every caller of the run uses: the MOSQ setup's regeneration and the CPF check's
// excess computation over the user's employees.
Ir8aHooks StandardIr8aHooks(data::Database& db, const app::Session& session, Ui& ui);

}  // namespace yearend::ir8a
