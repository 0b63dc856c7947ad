// MosqSplit: each employee's yearly MOSQ deductions split into the mosque-building and MENDAKI parts
// (CONTR_FUND), regenerated from the pay history and adjusted by hand in MosqSplitForm.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/YearEndError.h"

namespace yearend {

struct MosqShare {
  Money mosque;   // mosque-building part (CODE1_AMT)
  Money mendaki;  // MENDAKI part (CODE2_AMT)
};

// The split of one month's deduction c (its absolute value) by the rates in force in the period.
MosqShare SplitMosq(const std::string& period, Money deduction);

class MosqSplit {
 public:
  struct Row {
    std::string empNo;
    std::string name;
    Money mosque;
    Money mendaki;
    Money total;
    bool adjust = false;  // "Overwrite?": kept as it stands by a regeneration
  };

  MosqSplit(data::Database& db, const app::Session& session, Ui& ui);

  // Rebuilds the pay year's split, of the user's employees when his scope is restricted; rows marked
  // "Overwrite?" keep their amounts. Throws YearEndError when an employee's parts do not add up to the total.
  void Regenerate();

  std::vector<Row> rows() const;
  // Changing one part makes the other the rest of the total.
  void SetMosque(const std::string& empNo, Money amount);
  void SetMendaki(const std::string& empNo, Money amount);
  void SetAdjust(const std::string& empNo, bool adjust);
  // Asks "Are you sure to delete record ?"; false when the user declined.
  bool Delete(const std::string& empNo);

 private:
  void Update(const std::string& empNo, const data::Params& assignments, const std::string& sql);
  Money Total(const std::string& empNo) const;

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend
