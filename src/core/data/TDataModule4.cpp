// e-Submission data module.
#include "data/TDataModule4.h"

namespace yearend::data {

TDataModule4::TDataModule4(Database& db, const app::Session& session, Ui& ui)
    : windows_(db, session.PayYearNumber) {
  auto hasYear = [&](const char* table) {
    return db.scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE YEAR = :YEAR",
                     {{"YEAR", session.PayYear}})
               .asInteger() > 0;
  };
  hasCompanyYear_ = hasYear("PAYPARA1");
  if (!hasCompanyYear_) ui.Error("Company Year not found!");
  hasIr8aparaYear_ = hasYear("IR8APARA");
  if (!hasIr8aparaYear_) ui.Error("IR8APARA Year not found!");
}

}  // namespace yearend::data
