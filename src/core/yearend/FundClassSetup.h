// FundClassSetup: each employee's actual CPF/levy class (EMPLOYEE.CATEGORY) beside the class the payroll
// used (FUND_LEVY), with changes held until saved, as the form FundClassForm edits them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/YearEmployees.h"
#include "yearend/YearEndError.h"

namespace yearend {

class FundClassSetup {
 public:
  FundClassSetup(data::Database& db, const app::Session& session, Ui& ui);

  void Open();
  // The employees shown, with the changes not yet saved.
  const std::vector<YearEmployee>& rows() const { return rows_; }
  // The levy classes of FW_LEVY: text DESC, value CLASS.
  std::vector<Choice> Classes() const;
  // Empty or a class of FW_LEVY, else YearEndError "Invalid Class Code !".
  void SetCategory(int row, const std::string& category);
  bool hasPendingChanges() const { return !pending_.empty(); }
  void SaveChanges();
  void CancelChanges();
  // Closing with pending changes asks "Save changes ?".
  void Close();

 private:
  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::vector<YearEmployee> rows_;
  std::map<std::string, std::string> pending_;  // employee number -> category
};

}  // namespace yearend
