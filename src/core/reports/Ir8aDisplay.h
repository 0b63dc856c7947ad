// How the IR8A-type reports show the rows of their employee query: amount pictures and "NA", the
// identification number and its NRIC/FIN captions, sex and marital status, designation, addresses,
// commencement and cessation dates, and the employer's particulars. Ir8aReportData holds the side tables
// these rules read (PAYPARA1 and IR8APARA of the pay year, occupation descriptions, linked employees'
// hire dates, IRDX8A rows), loaded once per report.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Money.h"
#include "data/Database.h"
#include "reports/Ir8aReportQuery.h"

namespace yearend::reports {

// A number as a display picture of the reports formats it: "#,##0.00", "##,##0.00", "####0.00", "0.00",
// "###,##0.00", "#,###.00", "#,#.#00", "0.##". A comma anywhere before the point separates thousands; the
// zeros before the point give the least number of whole digits, those after it the least number of
// decimals, and every digit place after the point the most. Rounds halves away from zero.
std::string FormatPicture(double value, std::string_view picture);
std::string FormatPicture(Money value, std::string_view picture);
// Display rule 1: "NA" for 0, else the value in the picture.
std::string AmountOrNa(Money value, std::string_view picture = "#,##0.00");

// Display rule 2.
bool IsNric(std::string_view newIc);  // begins with "S" or "T", either case
std::string IdentificationNumber(const ReportRows::Row& employee);

// Display rule 3; capitals gives the presealed print's words ("MALE", "MARRIED", ...).
std::string SexText(std::string_view code, bool capitals = false);
std::string MaritalStatusText(std::string_view code, bool capitals = false);

// Display rule 5: three lines, the postal code after the third.
std::vector<std::string> EmployeeAddress(const ReportRows::Row& employee, bool postalCodeWording,
                                         std::string_view postalWord = "Postal Code");

// Display rule 7: "dd/mm/yyyy" or empty.
std::string CessationDate(const ReportRows::Row& employee, int payYear);

struct EmployerParticulars {
  std::string name;
  std::vector<std::string> address;  // three lines
  std::string taxReference;
  std::string telephone;
  std::string authorisedPerson;
  std::string designation;
  std::string date;  // print date "DD/MM/YYYY"
};

class Ir8aReportData {
 public:
  // Loads the side tables of the pay year; irdx8aColumns are the IRDX8A fields the report reads ("*" for
  // all), for the employees of the user's IR8AR rows.
  Ir8aReportData(data::Database& db, const app::Session& session, const std::string& irdx8aColumns = "*");

  const app::Session& session() const { return session_; }
  bool hasCompanyYear() const { return !company_.empty(); }
  bool hasParameterYear() const { return !parameters_.empty(); }
  // PAYPARA1 and IR8APARA fields of the pay year; empty when the row or field is missing.
  std::string companyText(std::string_view field) const;
  std::string parameterText(std::string_view field) const;
  Date parameterDate(std::string_view field) const;

  // The employee's IRDX8A row of the pay year; nullopt when there is none.
  std::optional<ReportRows::Row> appendix(const std::string& empNo) const;
  std::string appendixText(const std::string& empNo, std::string_view field) const;
  Money appendixMoney(const std::string& empNo, std::string_view field) const;
  Date appendixDate(const std::string& empNo, std::string_view field) const;

  // Display rule 4.
  std::string Designation(const ReportRows::Row& employee) const;
  // Display rule 6: "DD/MM/YYYY" or empty.
  std::string CommencementDate(const ReportRows::Row& employee) const;
  // Display rule 8.
  EmployerParticulars Employer(bool postalCodeWording) const;

 private:
  app::Session session_;  // a copy: pages may be built after the caller's session is gone
  ReportRows company_, parameters_, appendices_;
  std::map<std::string, std::size_t, std::less<>> appendixIndex_;
  std::map<std::string, std::string, std::less<>> occupations_;
  std::map<std::string, Date, std::less<>> mergedHire_;
};

}  // namespace yearend::reports
