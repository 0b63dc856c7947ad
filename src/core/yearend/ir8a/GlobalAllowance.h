// GlobalAllowanceShare: the employee's share of the yearly allowance that the IRAS parameters grant to
// every employee (ALLW), prorated by service in the year by method "O" (days) or "H" (months).
#pragma once

#include <string>

#include "common/Date.h"
#include "common/Money.h"

namespace yearend::ir8a {

struct GlobalAllowanceRule {
  Money allowance;      // IR8APARA.ALLW
  std::string method;   // IR8APARA.METHOD
  std::string groupId;  // IR8APARA.GROUPID
  int payYear = 0;
  bool formEMode = false;
};

struct GlobalAllowanceEmployee {
  Date hired;
  Date terminated;
  std::string socsoClass;  // EMPLOYEE.SOCSO_CLASS as text ("0" for the number 0)
};

Money GlobalAllowanceShare(const GlobalAllowanceRule& rule, const GlobalAllowanceEmployee& employee);

}  // namespace yearend::ir8a
