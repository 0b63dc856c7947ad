// Session: one company's login. What the opening of the company (CompanySession), the login (LoginDialog)
// and the main window's choices (saved query, print date, printer) set for the user at work in it; every
// run, form and report reads it, through a const Session&. Two companies open in one process have a
// session each: nothing here is process-wide.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Date.h"

namespace yearend::app {

// The income year is fixed in the build: pay year 2009, year of assessment 2010.
inline constexpr int kPayYear = 2009;

// Whose wages the user's reports leave out: his PASS row's HIDEWAGE.
enum class WageHiding {
  None,             // anything but "T" and "Q"; the supervisor logins
  HiddenEmployees,  // "T": the employees whose own wages are hidden (EMPLOYEE.hide_wage 'T')
  AccessCondition,  // "Q": the employees outside his access condition
};
// The letter the PASS table stores ("N" for None).
std::string_view WageHidingLetter(WageHiding hiding);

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
  WageHiding HideWage = WageHiding::None;
  // A view-only user (PASS.VIEWDATA "T") may look at everything and change nothing the office shares.
  bool ViewOnly = false;
  std::string ProfileCondition;
  std::string QueryCondition;
  std::string AccessCondition;
  std::string QueryName = "ALL";
  std::string QueryDescription;
  std::filesystem::path TempDir;

  // "200912": the period and pay run the built-in TERM/HIRE/CONF conditions look at.
  std::string EditPeriod() const { return PayYear + "12"; }
};

inline std::string_view WageHidingLetter(WageHiding hiding) {
  switch (hiding) {
    case WageHiding::HiddenEmployees: return "T";
    case WageHiding::AccessCondition: return "Q";
    case WageHiding::None: break;
  }
  return "N";
}

}  // namespace yearend::app
