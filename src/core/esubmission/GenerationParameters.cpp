// The parameter years and submission rule the generators share.
#include "esubmission/GenerationParameters.h"

namespace yearend::esubmission {

// windows_ is built from the numeric PayYearNumber before the body runs, while both year checks
// below bind the session's text PayYear.
GenerationParameters::GenerationParameters(data::Database& db, const app::Session& session, Ui& ui)
    : windows_(db, session.PayYearNumber) {
  // Counts the rows of the named table for the pay year; any count above zero counts as the year
  // being set up.
  auto hasYear = [&](const char* table) {
    return db.scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE YEAR = :YEAR",
                     {{"YEAR", session.PayYear}})
               .asInteger() > 0;
  };
  hasCompanyYear_ = hasYear("PAYPARA1");
  // A missing year is only reported: construction goes on, and callers read hasCompanyYear and
  // hasIr8aparaYear to learn of it.
  if (!hasCompanyYear_) ui.Error("Company Year not found!");
  hasIr8aparaYear_ = hasYear("IR8APARA");
  if (!hasIr8aparaYear_) ui.Error("IR8APARA Year not found!");
}

}  // namespace yearend::esubmission
