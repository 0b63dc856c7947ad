// TDataModuleEmp: the employee pick-list datasets shared by the entry forms (employees of the pay year
// by the pay-group rule, pay periods, codes of one category, allowance codes of the year).
#pragma once

#include <string>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/EmployeeOfYear.h"
#include "data/Query.h"
#include "data/Table.h"

namespace yearend::data {

class TDataModuleEmp {
 public:
  TDataModuleEmp(Database& db, const app::Session& session, Ui& ui);

  // Code lists show one category at a time; the using form sets it.
  void SetCodeCategory(const std::string& category);
  // The pay-group rule for one employee row (of any dataset with the employee date fields).
  template <typename Row>
  bool InPayYear(const Row& row) const {
    return PayGroupRule({row.field("HIRED_DATE").asDate(), row.field("LAST_PAYMENT_DATE").asDate(),
                         row.field("TERMINATION_DATE").asDate()},
                        windows_.of(row.field("PAY_GROUP").asText()));
  }
  // Opens AdsQueryEmp: the user's employees of the pay year in number order.
  void OpenEmployeeQuery();

 private:
  Database& db_;
  const app::Session& session_;
  PayGroupWindows windows_;

 public:
  Table wwTableGroup;
  Table wwTableEmp;
  Table wwTableCode;
  Query AdsQueryEmp;
  Query AdsQueryAllw;
};

}  // namespace yearend::data
