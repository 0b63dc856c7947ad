// NationalityCodes: the "Nationality Code Setup" screen without widgets: the map from the payroll's
// nationality codes to IRAS nationality codes (IR8ACODE), with the default codes given to new ones.
#pragma once

#include <string>
#include <vector>

#include "common/Ui.h"
#include "data/Database.h"
#include "records/RecordError.h"

namespace yearend::records {

struct NationalityMapping {
  std::string payrollCode;  // NATIONAL_CODE
  std::string irasCode;     // CODE
  std::string description;  // DESC
};

struct IrasNationality {
  std::string code, nationality, country;
};

class NationalityCodes {
 public:
  // The default IRAS code and description of a payroll code without a map row (empty for unknown ones).
  static NationalityMapping DefaultFor(const std::string& payrollCode);

  explicit NationalityCodes(data::Database& db, Ui& ui) : db_(db), ui_(ui) {}

  // Opening: a map row for every payroll nationality code that has none, in one transaction. Returns the
  // rows added.
  int AddMissingCodes();
  std::vector<NationalityMapping> List();
  std::vector<IrasNationality> IrasCodes();

  // Picks an IRAS code for a payroll code: its COUNTRY becomes the description. Throws RecordError for a
  // code that is not in either list.
  void Set(const std::string& payrollCode, const std::string& irasCode);
  // F4: asks "Delete record ?" and deletes the map row.
  bool Remove(const std::string& payrollCode);

 private:
  data::Database& db_;
  Ui& ui_;
};

}  // namespace yearend::records
