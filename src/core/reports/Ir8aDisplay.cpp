// Display rules of the IR8A-type reports.
#include "reports/Ir8aDisplay.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/TextUtils.h"
#include "yearend/ir8a/ServiceDates.h"

namespace yearend::reports {

namespace {

std::string Upper(std::string_view text) { return UpperCase(text); }

}  // namespace

// Money holds ten-thousandths, so the picture can ask for at most four decimals. For example,
// 1234.5678 in "#,##0.00" has 12345678 units. The picture gives thousands on, at least one whole
// digit and two decimals. The step is 100, so the magnitude becomes (12345678 + 50) / 100 =
// 123457. That splits into 1234 and "57", and grouping gives "1,234.57".
std::string FormatPicture(Money value, std::string_view picture) {
  const std::size_t point = picture.find('.');
  const std::string_view whole = picture.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : picture.substr(point + 1);
  const bool thousands = whole.find(',') != std::string_view::npos;
  int leastWhole = 0;
  for (char c : whole) leastWhole += c == '0';
  int mostDecimals = 0, leastDecimals = 0;
  // Every '0' or '#' after the point counts toward the most decimals. The least is the position of
  // the last '0'. For "0.##" that is most 2, least 0.
  for (char c : fraction) {
    if (c == '0' || c == '#') ++mostDecimals;
    if (c == '0') leastDecimals = mostDecimals;
  }
  mostDecimals = std::min(mostDecimals, 4);
  leastDecimals = std::min(leastDecimals, mostDecimals);

  // Round the ten-thousandths to the decimals shown, halves away from zero.
  std::int64_t units = value.units();
  const bool negative = units < 0;
  // Negates via units + 1, so the smallest int64 value does not overflow when its magnitude is
  // taken.
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(units + 1)) + 1 : static_cast<std::uint64_t>(units);
  std::uint64_t step = 1;
  for (int i = mostDecimals; i < 4; ++i) step *= 10;
  // Rounds the magnitude half up before the sign is put back, which makes halves round away from
  // zero for negatives too.
  magnitude = (magnitude + step / 2) / step;
  std::uint64_t scale = 1;
  for (int i = 0; i < mostDecimals; ++i) scale *= 10;
  const std::uint64_t integral = magnitude / scale;
  // Pads the remainder to the number of decimals kept: 5 hundredths with two places becomes "05".
  std::string decimals = std::to_string(magnitude % scale);
  decimals = std::string(static_cast<std::size_t>(mostDecimals) - decimals.size(), '0') + decimals;
  if (mostDecimals == 0) decimals.clear();
  while (static_cast<int>(decimals.size()) > leastDecimals && decimals.back() == '0') decimals.pop_back();

  // A zero whole part starts empty, so only the picture's zeros put digits before the point.
  // "0.00" gives "0.50" for a half, while "#,###.00" gives ".50".
  std::string digits = integral == 0 ? std::string() : std::to_string(integral);
  if (static_cast<int>(digits.size()) < leastWhole)
    digits = std::string(static_cast<std::size_t>(leastWhole) - digits.size(), '0') + digits;
  if (thousands && digits.size() > 3) {
    std::string grouped;
    // The first group takes the leftover digits: "1234567" has 7 % 3 = 1, giving "1" then ",234"
    // and ",567".
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); i += 3) grouped += "," + digits.substr(i, 3);
    digits = grouped;
  }
  std::string text = digits;
  if (!decimals.empty()) text += "." + decimals;
  // A picture with no zeros and a value that rounds to nothing would otherwise print an empty
  // string.
  if (text.empty()) text = "0";
  // The sign goes on only if something remains after rounding. So -0.001 in "#,##0.00" prints
  // "0.00", not "-0.00".
  if (negative && magnitude != 0) text = "-" + text;
  return text;
}

std::string FormatPicture(double value, std::string_view picture) {
  return FormatPicture(Money::FromDouble(value), picture);
}

// Only a value for which isZero holds becomes "NA"; any other value goes through the picture.
std::string AmountOrNa(Money value, std::string_view picture) {
  return value.isZero() ? "NA" : FormatPicture(value, picture);
}

// Casts to unsigned char before toupper; an empty number is never an NRIC.
bool IsNric(std::string_view newIc) {
  return !newIc.empty() && (std::toupper(static_cast<unsigned char>(newIc[0])) == 'S' ||
                            std::toupper(static_cast<unsigned char>(newIc[0])) == 'T');
}

// An NRIC-style NEW_IC replaces the tax account number; any other NEW_IC is never used. If the
// result is blank or spaces only, the employment pass number is tried, then the passport number.
// Whatever is chosen is returned untrimmed.
std::string IdentificationNumber(const ReportRows::Row& employee) {
  std::string number = employee.text("INCOME_TAX_AC_NO");
  const std::string newIc = employee.text("NEW_IC");
  if (IsNric(newIc)) number = newIc;
  if (TrimSpaces(number).empty()) number = employee.text("EMP_PASS_AC_NO");
  if (TrimSpaces(number).empty()) number = employee.text("PASSPORT_NO");
  return number;
}

std::string SexText(std::string_view code, bool capitals) {
  // Any code other than "M", an empty code included, reads as female.
  std::string text = code == "M" ? "Male" : "Female";
  return capitals ? Upper(text) : text;
}

std::string MaritalStatusText(std::string_view code, bool capitals) {
  // Codes not listed here, and an empty code, read as single.
  std::string text = "Single";
  if (code == "M") text = "Married";
  if (code == "D") text = "Divorced";
  if (code == "W") text = "Widowed";
  if (code == "P") text = "Separated";
  return capitals ? Upper(text) : text;
}

std::vector<std::string> EmployeeAddress(const ReportRows::Row& employee, bool postalCodeWording,
                                         std::string_view postalWord) {
  // Always three lines; a trimmed, nonblank postal code goes after the third. For example "
  // Postal Code (123456)", or "  (123456)" without the wording.
  std::vector<std::string> lines{employee.text("ADDR1"), employee.text("ADDR2"), employee.text("ADDR3")};
  const std::string postal = TrimSpaces(employee.text("POSTAL_CODE"));
  if (!postal.empty())
    lines[2] += (postalCodeWording ? "  " + std::string(postalWord) + " (" : std::string("  (")) + postal + ")";
  return lines;
}

std::string CessationDate(const ReportRows::Row& employee, int payYear) {
  // Passes an empty hire date, since only the termination part of the result is read.
  const ir8a::ServiceDates dates = ir8a::ServiceDatesFor(Date(), employee.date("TERMINATION_DATE"), payYear);
  return dates.terminatedInYear ? dates.terminated.dmy() : std::string();
}

// ---- Ir8aReportData ----

Ir8aReportData::Ir8aReportData(data::Database& db, const app::Session& session,
                               const std::string& irdx8aColumns)
    : session_(session) {
  const data::Params year{{"YEAR", session.PayYear}};
  // Either table may have no row for the year; the accessors below then return empty values.
  company_ = ReportRows(db, "SELECT * FROM PAYPARA1 WHERE \"YEAR\" = :YEAR", year);
  parameters_ = ReportRows(db, "SELECT * FROM IR8APARA WHERE \"YEAR\" = :YEAR", year);
  // EMPCODE is always selected, because the appendix index below is keyed on it.
  const std::string columns = irdx8aColumns == "*" ? "IRDX8A.*" : "IRDX8A.EMPCODE, " + irdx8aColumns;
  // Ordering by EMPCODE and then REC_ID puts an employee's lowest REC_ID first.
  appendices_ = ReportRows(db,
                           "SELECT " + columns +
                               " FROM IRDX8A WHERE IRDX8A.\"YEAR\" = :YEAR AND IRDX8A.EMPCODE IN "
                               "(SELECT EMPCODE FROM IR8AR WHERE USERID = :USERID) ORDER BY IRDX8A.EMPCODE, "
                               "IRDX8A.REC_ID",
                           {{"YEAR", session.PayYear}, {"USERID", session.UserId}});
  // emplace leaves an existing key alone, so with the ordering above the lowest REC_ID row is the
  // one kept.
  for (std::size_t i = 0; i < appendices_.size(); ++i)
    appendixIndex_.emplace(appendices_.row(i).text("EMPCODE"), i);  // the first row of an employee
  ReportRows occupations(db, "SELECT CODE, \"DESC\" FROM CODE WHERE CATEGORY = 'OCU'");
  for (std::size_t i = 0; i < occupations.size(); ++i)
    occupations_.emplace(occupations.row(i).text("CODE"), occupations.row(i).text("DESC"));
  // As above, emplace keeps the first EMPMERGE row in rowid order for each EMP_NO2.
  ReportRows merged(db, "SELECT EMP_NO2, HIRED_DATE FROM EMPMERGE ORDER BY rowid");
  for (std::size_t i = 0; i < merged.size(); ++i)
    mergedHire_.emplace(merged.row(i).text("EMP_NO2"), merged.row(i).date("HIRED_DATE"));
}

std::string Ir8aReportData::companyText(std::string_view field) const {
  // Only the first row is read; a field missing from the table gives empty text rather than an
  // error.
  if (company_.empty() || company_.columnIndex(field) < 0) return {};
  return company_.row(0).text(field);
}

std::string Ir8aReportData::parameterText(std::string_view field) const {
  if (parameters_.empty() || parameters_.columnIndex(field) < 0) return {};
  return parameters_.row(0).text(field);
}

Date Ir8aReportData::parameterDate(std::string_view field) const {
  if (parameters_.empty() || parameters_.columnIndex(field) < 0) return {};
  return parameters_.row(0).date(field);
}

std::optional<ReportRows::Row> Ir8aReportData::appendix(const std::string& empNo) const {
  auto found = appendixIndex_.find(empNo);
  if (found == appendixIndex_.end()) return std::nullopt;
  return appendices_.row(found->second);
}

std::string Ir8aReportData::appendixText(const std::string& empNo, std::string_view field) const {
  auto row = appendix(empNo);
  // has guards against fields left out of the query by irdx8aColumns.
  return row && row->has(field) ? row->text(field) : std::string();
}

Money Ir8aReportData::appendixMoney(const std::string& empNo, std::string_view field) const {
  auto row = appendix(empNo);
  return row && row->has(field) ? row->money(field) : Money();
}

Date Ir8aReportData::appendixDate(const std::string& empNo, std::string_view field) const {
  auto row = appendix(empNo);
  return row && row->has(field) ? row->date(field) : Date();
}

std::string Ir8aReportData::Designation(const ReportRows::Row& employee) const {
  const std::string code = employee.text("OCCUPATION_CODE");
  auto found = occupations_.find(code);
  // Falls back to the bare code when the code has no description or its description is empty.
  return found == occupations_.end() || found->second.empty() ? code : found->second;
}

std::string Ir8aReportData::CommencementDate(const ReportRows::Row& employee) const {
  Date hired = employee.date("HIRED_DATE");
  // A merged employee's hire date (EMPMERGE.EMP_NO2 matching this EMP_NO) replaces the employee's
  // own.
  auto merged = mergedHire_.find(employee.text("EMP_NO"));
  if (merged != mergedHire_.end()) hired = merged->second;
  const ir8a::ServiceDates dates =
      ir8a::ServiceDatesFor(hired, employee.date("TERMINATION_DATE"), session_.PayYearNumber);
  if (hired.isNull() || !dates.ReportsCommencement()) return {};
  return hired.dmy();
}

EmployerParticulars Ir8aReportData::Employer(bool postalCodeWording) const {
  EmployerParticulars employer;
  employer.name = companyText("COMPANY");
  const std::string line3 = companyText("CADDR3");
  const std::string postal = TrimSpaces(companyText("CPOSTAL_CODE"));
  std::string third = line3;
  // The postal code goes on only when nonblank after trimming.
  if (!postal.empty()) third += (postalCodeWording ? "POSTAL CODE (" : " (") + postal + ")";
  employer.address = {companyText("CADDR1"), companyText("CADDR2"), third};
  employer.taxReference = companyText("CO_REG");
  employer.telephone = companyText("CTEL_NO");
  employer.authorisedPerson = parameterText("AUTHORISED_PERSON");
  employer.designation = parameterText("DESIGNATION");
  employer.date = session_.PrintDate.dmy();
  return employer;
}

}  // namespace yearend::reports
