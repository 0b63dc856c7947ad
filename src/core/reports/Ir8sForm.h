// The IR8S form ("IR8S Report"), laid out like the IRAS form IR8S of the year of assessment 2010: per
// employee the month-by-month wages and CPF, the excess or voluntary contributions and up to three refund
// claims of the pay year.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/Ir8aReportQuery.h"
#include "reports/Report.h"

namespace yearend::reports {

struct Ir8sFormOptions {
  Ir8aSelection selection;
  // "Print CPF wages  exceed 76,500 or Voluntary Contribution ?"
  bool cpfWagesOrVoluntaryOnly = false;
  // Every employee of the selection; otherwise only those the IR8S file holds (a refund, an excess or
  // voluntary contribution, a payment in lieu, an overseas posting).
  bool everyEmployee = false;
};

// One page per employee of the selection with YTDEMPL rows in the pay year, after the IR8A run. The
// notices of a missing company or parameter year go to the Ui.
FormDocument Ir8sForms(data::Database& db, const app::Session& session, Ui& ui, const Ir8sFormOptions& options);

// The same forms read once, for one PDF each: a page per employee, built when painted, and the notices of a
// missing company or parameter year.
EmployeeForms ReadIr8sForms(data::Database& db, const app::Session& session, const Ir8sFormOptions& options);

}  // namespace yearend::reports
