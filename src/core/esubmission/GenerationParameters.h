// GenerationParameters: what the e-Submission generators and the checks before them share: the company and IRAS
// parameter years and the submission rule of the pay-group windows.
#pragma once

#include <string>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/EmployeeOfYear.h"

namespace yearend::esubmission {

class GenerationParameters {
 public:
  // Shows "Company Year not found!" and "IR8APARA Year not found!" for missing rows and carries on.
  GenerationParameters(data::Database& db, const app::Session& session, Ui& ui);

  bool hasCompanyYear() const { return hasCompanyYear_; }
  bool hasIr8aparaYear() const { return hasIr8aparaYear_; }
  // The submission rule against the employee's pay-group window.
  bool Submitted(const data::EmployeeDates& employee, const std::string& payGroup) const {
    return data::SubmissionRule(employee, windows_.of(payGroup));
  }

 private:
  data::PayGroupWindows windows_;
  bool hasCompanyYear_ = false;
  bool hasIr8aparaYear_ = false;
};

}  // namespace yearend::esubmission
