// The residence value of Appendix 8A: computed from the employee's pay and the rent the employer paid,
// added to the benefits-in-kind of the current-year IR8A row, and explained step by step in the log.
#pragma once

#include <string>

#include "common/Date.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/Table.h"
#include "yearend/ir8a/DiagnosticLog.h"
#include "yearend/ir8a/Ir8arRow.h"

namespace yearend::ir8a {

struct ResidenceEmployee {
  std::string empCode;
  Date hired;
  Date terminated;
  Money furniture;  // FurnitureValue of the employee
};

struct ResidenceOptions {
  int payYear = 0;
  bool autoCompute = false;
  bool wholeDollars = true;
};

// irdx8a stands on the employee's row of the pay year. Does nothing and returns false when the rent paid
// by the employer is 0; otherwise leaves RESIDENCE_VALUE set on irdx8a (in edit mode) and the benefits in kind and
// the others (TOTAL) on the row, for the caller to post.
bool ComputeResidenceValue(data::Table& irdx8a, Ir8arRow& row, const ResidenceEmployee& employee,
                           const ResidenceOptions& options, DiagnosticLog& log, Ui& ui);

}  // namespace yearend::ir8a
