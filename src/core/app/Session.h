// Session: the process-wide values of the open company and the logged-in user that every command reads.
#pragma once

#include <filesystem>
#include <string>

#include "common/Date.h"

namespace yearend::app {

// The income year is fixed in the build: pay year 2009, year of assessment 2010.
inline constexpr int kPayYear = 2009;

struct Session {
  std::string CompanyCode;
  std::string CompanyName;
  std::filesystem::path BaseDir;
  std::filesystem::path CompanyDbPath;
  bool UseDictionary = false;
  std::string PayYear = std::to_string(kPayYear);
  int PayYearNumber = kPayYear;
  std::string AssessmentYear = std::to_string(kPayYear + 1);
  Date YearStart = Date::FromYmd(kPayYear, 1, 1);
  Date YearEnd = Date::FromYmd(kPayYear, 12, 31);
  std::string UserId;
  Date PrintDate = Date::Today();
  int PrinterIndex = -1;
  std::string HideWage;
  std::string ViewData;
  std::string ProfileCondition;
  std::string QueryCondition;
  std::string AccessCondition;
  std::string QueryName = "ALL";
  std::string QueryDescription;
  std::filesystem::path TempDir;

  // "200912": the period and pay run the built-in TERM/HIRE/CONF conditions look at.
  std::string EditPeriod() const { return PayYear + "12"; }
};

}  // namespace yearend::app
