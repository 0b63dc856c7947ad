// TDM_Report: the datasets of the pay-history reports (pay runs, their detail lines, the per-user
// twelve-month summary P_HIST1 and the code tables they print).
#pragma once

#include <string>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/PayHistory.h"
#include "data/Query.h"
#include "data/Table.h"

namespace yearend::data {

class TDM_Report {
 public:
  TDM_Report(Database& db, const app::Session& session);

  // Bonus sums per period of one employee (EMPBONUS), from period1 to period2.
  Query& BonusByPeriod(const std::string& empCode, const std::string& period1, const std::string& period2);
  bool hasCompanyYear() const { return hasCompanyYear_; }

  // Rebuilds the user's P_HIST1 rows for the request: one line per pay item of each employee, its
  // amounts in the month columns of the range. Returns the number of employees built (fewer than chosen
  // when the user stopped the progress window). Throws PayHistoryError when the employee conditions
  // cannot be read; the user's old rows are gone by then.
  int BuildPayHistory(Ui& ui, const PayHistoryRequest& request);

 private:
  Database& db_;
  const app::Session& session_;
  bool hasCompanyYear_ = false;

 public:
  Table TableP_Hist1;
  Table TableHTRX;
  Table PAYPARA1;
  Table CODE;
  Table ALLOWNCE;
  Table PPARA_SF;
  Table PPARA_OT;
  Query QueryP_HTRXBONUS;
};

}  // namespace yearend::data
