// GlobalUpdate: the "Global Employee Update " screen without widgets: the year's global allowance settings
// in the IRAS parameters, and one remark written into every employee's year-end record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "records/AdditionalEmployeeRecord.h"
#include "records/RecordError.h"

namespace yearend::records {

struct GlobalAllowanceSetting {
  std::string description;  // DESC
  Money yearly;             // ALLW
  std::string method;       // METHOD: "O", "H" or empty
  std::string group;        // GROUPID: "N" or empty
};

class GlobalUpdate {
 public:
  static const std::vector<Choice>& Methods();
  static const std::vector<Choice>& PaymentTypes();
  // The fields the remark may be written into.
  static const std::vector<std::string>& RemarkFields();

  GlobalUpdate(data::Database& db, const app::Session& session, Ui& ui)
      : db_(db), session_(session), ui_(ui) {}

  // The parameters of the year; nullopt, after "Company Year not found!", when there is no row.
  std::optional<GlobalAllowanceSetting> Allowance(bool tell = true);
  // Throws RecordError for a method or payment type that is not a choice.
  void SaveAllowance(const GlobalAllowanceSetting& setting);

  // "Process": asks "Update record ?", then writes line 1 + " " + line 2 + " " + line 3 into the field of
  // each of the user's employees not terminated before the year, in one transaction; with "DETAIL_SHARE"
  // also the first two lines into the remark row of the employee's first stock-option group item. Returns
  // the employees updated, or -1 when declined.
  int UpdateRemark(const std::string& field, const std::string& line1, const std::string& line2,
                   const std::string& line3);

 private:
  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend::records
