// Header lines and identification rules of the Crimson Logic files.
#include "esubmission/CrimsonCommon.h"

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"

namespace yearend::esubmission {

namespace {

using H = CrimsonHeaderSource;

}  // namespace

// The file name follows 151 blanks in a 6-wide field.
CrimsonHeaderLine CrimsonUnb(const std::string& fileName) {
  return {"UNB", {Blanks<H>(151), Text<H>(6, "File name", [fileName](H&) { return fileName; })}, "UNB"};
}

CrimsonHeaderLine CrimsonUnh(const std::string& messageCode) {
  return {"UNH", {Blanks<H>(14), Literal<H>(messageCode + "011")}, "UNH"};
}

CrimsonHeaderLine CrimsonLine(const std::string& tag, const std::string& content) {
  return {tag, {Literal<H>(content)}, tag + " " + content};
}

// The batch indicator comes from the run and is followed by one blank.
CrimsonHeaderLine CrimsonBatchLine() {
  return {"RFF",
          {Computed<H>("AWZ", [](H& h) { return "AWZ" + BatchIndicator(h.run) + " "; })},
          "RFF AWZ"};
}

CrimsonHeaderLine CrimsonYearLine() {
  return {"DTM",
          {Literal<H>("441"), Computed<H>("Year", [](H& h) { return std::to_string(h.year); }), Blanks<H>(4),
           Literal<H>("602")},
          "DTM 441"};
}

CrimsonHeaderLine CrimsonTodayLine() {
  return {"DTM",
          {Literal<H>("416"), DateOrBlanks<H>("Date of file", [](H& h) { return h.run.settings.today; }),
           Literal<H>("102")},
          "DTM 416"};
}

CrimsonHeaderLine CrimsonEmployerLine() {
  return {"NAD",
          {Literal<H>("SE "),
           Text<H>(12, "Company registration number",
                   [](H& h) { return StripRegDot(h.paypara1.text("CO_REG")); }),
           Blanks<H>(239), Text<H>(60, "Company name", [](H& h) { return h.paypara1.text("COMPANY"); }),
           Blanks<H>(10), Text<H>(60, "E-mail", [](H& h) { return h.ir8apara.text("EMAIL_ADDR"); }),
           Blanks<H>(30)},
          "NAD SE"};
}

CrimsonHeaderLine CrimsonTelephoneLine() {
  return {"COM", {Text<H>(20, "Telephone", [](H& h) { return h.paypara1.text("CTEL_NO"); })}, "COM"};
}

// A missing row is logged but still returned, so the employer and telephone lines are then written
// from an empty row.
Row CompanyOfYear(RunContext& run) {
  const Row company = run.data.paypara1();
  if (!company.exists()) run.LogError("Company not found !");
  return company;
}

namespace {

// "8/0..." stays as it is; otherwise the first ten characters without "." and "/", which must leave nine.
std::string PayeeId(RunContext& run, const std::string& id, const std::string& empNo) {
  // IDs starting "8/0" are returned whole, with no length check.
  if (id.starts_with("8/0")) return id;
  std::string result;
  // Only the first ten characters are kept, with "." and "/" dropped. For example, "S1234/567A"
  // gives "S1234567A", whose nine characters pass.
  for (char c : LeftText(id, 10))
    if (c != '.' && c != '/') result += c;
  // Any other length sets errorListing and is logged, but the stripped ID is still written.
  if (result.size() != 9) {
    run.errorListing = true;
    run.LogError("Employee # " + empNo + " Invalid payee ID : " + result);
  }
  return result;
}

}  // namespace

std::string CrimsonPayeeId(RunContext& run, const Row& employee, const std::string& empNo) {
  const std::string nric = employee.text("NEW_IC");
  // The checks run in order: an NRIC starting "S" or "T", then the income tax number, then the
  // pass number, each through PayeeId. The passport is last and is returned unchanged.
  if (!nric.empty() && (nric[0] == 'S' || nric[0] == 'T')) return PayeeId(run, nric, empNo);
  if (const std::string fin = employee.text("INCOME_TAX_AC_NO"); !fin.empty())
    return PayeeId(run, fin, empNo);
  if (const std::string permit = employee.text("EMP_PASS_AC_NO"); !permit.empty())
    return PayeeId(run, permit, empNo);
  const std::string passport = employee.text("PASSPORT_NO");
  if (passport.empty()) {
    run.errorListing = true;
    run.LogError("Employee " + empNo + " passport cannot be blank !");
  }
  return passport;
}

std::string CrimsonIdType(RunContext& run, const Row& employee, const std::string& empNo) {
  const Identification id = IdentifyEmployee(employee);
  // Without any ID the line is logged and gets an empty type. Otherwise the type is padded with
  // spaces to three characters.
  if (id.kind == IdKind::None) {
    run.LogError("NRIC, FIN/Income Tax No, Employment Pass & Passport Number is empty. Employee ID: " +
                 empNo);
    return "";
  }
  return PadRight(id.type, 3, ' ');
}

std::string CrimsonFundName(const RunContext& run) {
  // A cpfFund of "0" selects the standard fund name; any other value uses the configured text.
  return run.settings.cpfFund != "0" ? run.settings.cpfFundText : "CENTRAL PROVIDENT FUND";
}

}  // namespace yearend::esubmission
