// The validator: one fault per rule over a small company, a clean company with none, the check letters,
// the batch and format that change what is a fault, and the validate command on the demo company.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "esubmission/EsubmissionCompany.h"
#include "esubmission/Validation.h"
#include "support/RunCommand.h"

namespace yearend::esubmission {
namespace {

using testing::EsubmissionCompany;
using yearend::testing::IsoDate;

using Key = std::tuple<std::string, std::string, std::string, std::string, Severity>;  // file emp field rule

// The validator's own rules; the generators' error-listing messages are checked against the generation.
std::set<Key> Keys(const std::vector<Finding>& findings) {
  std::set<Key> keys;
  for (const Finding& f : findings)
    if (f.rule != "error-listing") keys.insert({f.file, f.employee, f.field, f.rule, f.severity});
  return keys;
}

// The fixtures build the prepared rows themselves: validated as they stand.
ValidationOptions Prepared(ValidationFormat format, const char* batch) {
  ValidationOptions options;
  options.format = format;
  options.batchIndicator = batch;
  options.prepare = nullptr;
  return options;
}

std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += FindingLine(f) + "\n";
  return out;
}

// "IR8A E00016 required" for each "ERROR IR8A E00016 Sex: [] required: ..." line of the command's output.
std::set<std::string> ErrorsByEmployeeAndRule(const std::string& out) {
  std::set<std::string> errors;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("ERROR ")) continue;
    std::istringstream words(line.substr(6));
    std::string file, employee;
    words >> file >> employee;
    const std::size_t rule = line.find("] ") + 2;
    errors.insert(file + " " + employee + " " + line.substr(rule, line.find(':', rule) - rule));
  }
  return errors;
}

TEST(Validation, CheckLettersOfNricAndFin) {
  struct Case {
    const char* id;
    char letter;
  } const cases[] = {
      {"S1234567D", 'D'}, {"T1234567J", 'J'}, {"F1234567N", 'N'}, {"G1234567X", 'X'},
      {"s1234567", 'D'},  {"S123456", '\0'},  {"A1234567", '\0'}, {"S12345X7", '\0'},
  };
  for (const Case& c : cases) EXPECT_EQ(IdCheckLetter(c.id), c.letter) << c.id;
}

TEST(Validation, CharacterRules) {
  EXPECT_TRUE(IsPrintableAscii("TAN AH KOW, 1/2 #03-04"));
  EXPECT_FALSE(IsPrintableAscii("Zo\xc3\xab"));
  EXPECT_FALSE(IsPrintableAscii("TAB\tHERE"));
  for (const char* refused :
       {"A|B", "A^B", "[", "]", "`", "{", "}", "!", "~", "<", ">", "?", "=", ";", ":", "\""})
    EXPECT_TRUE(HasCrimsonRefusedCharacter(refused)) << refused;
  EXPECT_FALSE(HasCrimsonRefusedCharacter("O'NEIL-TAN, 12/3 (B) @ #01"));
}

TEST(Validation, CleanCompanyHasNoFinding) {
  EsubmissionCompany c;
  c.employee("E1", {{"ADDR1", "1 Main Road"}, {"POSTAL_CODE", "123456"}},
             {{"GROSSWAGE", 36000.50}, {"BONUS", 3000.0}, {"CPFEE", 7200.0}});
  c.employee("E2", {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "G1234567X"}, {"NATIONAL_CODE", "MY"}});
  for (ValidationFormat format : {ValidationFormat::IncomeTax, ValidationFormat::Crimson}) {
    const std::vector<Finding> findings = Validate(c.company.db(), c.session, c.ui, Prepared(format, "O"));
    EXPECT_TRUE(findings.empty()) << Describe(findings);
  }
}

// Each employee holds one fault; the parameters hold a bad e-mail and no bonus or fee dates. Both formats
// find the same faults, each in the field of its own layout, and the Crimson Logic Format a few more.
TEST(Validation, OneFaultPerRule) {
  EsubmissionCompany c({{"EMAIL_ADDR", "payroll.abc.com.sg"},
                        {"1998_BONUS_DECLARED", data::Value()},
                        {"DIRECTOR_APPROVAL", data::Value()}});
  const std::string longLine(38, 'X');
  const data::Value foreign("MY");
  c.employee("E01", {{"NEW_IC", "S1234567A"}})
      .employee("E02", {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "F1234567A"}, {"NATIONAL_CODE", foreign}})
      .employee("E03", {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "X1234567N"}, {"NATIONAL_CODE", foreign}})
      .employee("E04", {{"NEW_IC", ""}, {"PASSPORT_NO", "E1234567"}, {"NATIONAL_CODE", foreign}})
      .employee("E05", {{"EMP_NAME", "Zo\xc3\xab Tan"}})
      .employee("E06", {{"EMP_NAME", "Tan; Ah Kow"}})
      .employee("E07")
      .employee("E08", {{"ADDR1", "1 " + longLine},
                        {"ADDR2", "2 " + longLine},
                        {"ADDR3", "3 " + longLine},
                        {"POSTAL_CODE", "123456"}})
      .employee("E09", {{"ADDR1", "1 Main Road"}, {"POSTAL_CODE", "12345"}})
      .employee("E10", {{"SEX", ""}})
      .employee("E11", {{"DOB", data::Value()}})
      .employee("E12", {{"EMP_NAME", ""}})
      .employee("E13", {}, {{"GROSSWAGE", -100.0}})
      .employee("E14", {}, {{"GROSSWAGE", 1234567890.0}})
      .employee("E15", {}, {{"CPFEE", 1234.56}})
      .employee("E16", {{"DOB", IsoDate("2009-06-01")}})
      .employee("E17", {}, {{"BONUS", 1000.0}})
      .employee("E18", {}, {{"DIRECTORFEE", 5000.0}})
      .employee("E19", {}, {{"GRATUITY1", 500.0}, {"GRATUITYAMT", 500.0}})
      .employee("E20")
      .appendix("E20", {{"FUND_PAID_EMPLOYER", 300.0}})
      .employee("E21", {}, {{"PROFIT", 2000.0}})
      .employee("E22", {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "G1234567X"}})
      .employee("E23", {{"DOB", IsoDate("1940-01-01")}, {"TERMINATION_DATE", IsoDate("2009-05-31")}}, {},
                "1969-06-01")
      // Hired in 1969: both formats leave the cessation provisions out by the one cut-off, 1 January 1969.
      .appendix("E23", {{"CESSATION_PROVISIONS", "Y"}})
      .employee("E24", {{"ADDR1", "Blk 1 Main Road #05"}, {"POSTAL_CODE", "123456"}})
      .employee("E25", {}, {{"GRATUITY2", -500.0}})
      // A lump sum without its parts: every output reads the parts, so flag and amount agree (nothing).
      .employee("E26", {}, {{"GRATUITYAMT", 300.0}});

  // A designation longer than the IR8A's 30 characters.
  c.company.insert("CODE",
                   {{"CODE", "SPE"}, {"CATEGORY", "OCU"}, {"DESC", "Senior Principal Software Engineer"}});
  c.company.db().execute("UPDATE EMPSERV SET OCCUPATION = 'SPE' WHERE EMP_NO = 'E07'");

  const Severity E = Severity::Error;
  const Severity W = Severity::Warning;
  // The faults of the data, whatever the format.
  std::set<Key> common{
      {"IR8A", "", "E-mail", "header", E},
      {"IR8A", "E01", "ID Nos.", "check-letter", E},
      {"IR8A", "E02", "ID Nos.", "check-letter", E},
      {"IR8A", "E03", "ID Type", "id-type", E},
      {"IR8A", "E04", "ID Type", "id-director", E},
      {"IR8A", "E05", "Name", "ascii", E},
      {"IR8A", "E07", "Designation", "cut", W},
      {"IR8A", "E08", "Address line 3", "cut", W},
      {"IR8A", "E09", "Address line 3", "postal-code", E},
      {"IR8A", "E10", "Sex", "required", E},
      {"IR8A", "E11", "Date of birth", "required", E},
      {"IR8A", "E12", "Name", "required", E},
      {"IR8A", "E15", "CPF", "cents", W},
      {"IR8A", "E16", "Date of birth", "dates", E},
      {"IR8A", "E17", "Date of declaration of bonus", "bonus-date", E},
      {"IR8A", "E18", "Date of approval of director fee", "fee-date", E},
      {"IR8A", "E19", "Gratuity/Notice In Lieu/Ex-gratia", "gratuity-reason", E},
      {"IR8A", "E20",
       "Contributions made by employer to any pension / provident fund constituted outside singapore",
       "fund-name", E},
      {"IR8A", "E21", "Gains and profits from share options for S10(1)(b)", "share-option", E},
      {"IR8A", "E22", "Nationality", "nationality-id", E},
      {"IR8A", "E24", "Address line 1", "level-unit", E},
  };
  // Read back as written, E14's salary is cut to nine digits in the Income Tax record (its trailer summed
  // it whole) while the Crimson Logic line keeps ten: the two formats disagree, which counts for both.
  for (const char* field : {"Amount", "Salary"}) common.insert({"IR8A", "E14", field, "formats-agree", E});
  std::set<Key> incomeTax = common;
  incomeTax.insert({
      {"IR8A", "", "Total amount of payment", "trailer", E},
      {"IR8A", "", "Total amount of Salary", "trailer", E},
      {"IR8A", "E14", "Amount", "figures", E},
      {"IR8A", "E14", "Salary", "figures", E},
      {"IR8A", "E13", "Amount", "negative", E},
      {"IR8A", "E13", "Salary", "negative", E},
      {"IR8A", "E14", "Amount", "overflow", E},
      {"IR8A", "E14", "Salary", "overflow", E},
      // A negative compensation is written as an amount but flagged "N".
      {"IR8A", "E25", "Compensation/Retrenchment benefits", "indicator", E},
      {"IR8A", "E25", "Compensation/Retrenchment Benefits", "negative", E},
  });
  std::set<Key> crimson = common;
  crimson.insert({
      {"IR8A", "E06", "Name", "crimson-char", E},
      {"IR8A", "E13", "MOA 128", "negative", E},
      {"IR8A", "E13", "MOA 776", "negative", E},
      // Ten digits fit the line's 13 but not the upload's nine.
      {"IR8A", "E14", "MOA 128", "overflow", E},
      {"IR8A", "E14", "MOA 776", "overflow", E},
      // A negative compensation is flagged "Y" but written as 0.
      {"IR8A", "E25", "AWU", "indicator", E},
  });

  const std::vector<Finding> findings =
      Validate(c.company.db(), c.session, c.ui, Prepared(ValidationFormat::Crimson, "O"));
  EXPECT_EQ(Keys(findings), crimson) << Describe(findings);
  EXPECT_EQ(Keys(Validate(c.company.db(), c.session, c.ui, Prepared(ValidationFormat::IncomeTax, "O"))),
            incomeTax);

  // What each finding says: the value written and a fix that names the right letter.
  for (const Finding& f : findings) {
    EXPECT_FALSE(f.fix.empty());
    if (f.employee == "E01") {
      EXPECT_EQ(f.value, "S1234567A");
      EXPECT_NE(f.fix.find("is D"), std::string::npos) << f.fix;
    }
  }
  EXPECT_EQ(ErrorCount(findings), static_cast<int>(findings.size()) - 3);
  // The validator leaves the user's error log as the last generation left it.
  EXPECT_TRUE(c.Errors().empty());

  // An Amendment batch takes negative amounts; the Income Tax Format is not held to the Crimson characters.
  const std::set<Key> amendment =
      Keys(Validate(c.company.db(), c.session, c.ui, Prepared(ValidationFormat::IncomeTax, "A")));
  EXPECT_EQ(amendment.count({"IR8A", "E13", "Salary", "negative", E}), 0u);
  EXPECT_EQ(amendment.count({"IR8A", "E14", "Salary", "overflow", E}), 1u);
  EXPECT_EQ(Keys(Validate(c.company.db(), c.session, c.ui, Prepared(ValidationFormat::Crimson, "A")))
                .count({"IR8A", "E13", "MOA 776", "negative", E}),
            0u);
}

// A non-citizen who left in the pay year needs tax clearance; a citizen who left, or a foreigner who
// stays, does not.
TEST(Validation, TaxClearanceForNonCitizenLeavers) {
  EsubmissionCompany c;
  c.employee("E1", {{"TERMINATION_DATE", IsoDate("2009-06-30")}})
      .employee("E2", {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "G1234567X"}, {"NATIONAL_CODE", "MY"},
                       {"TERMINATION_DATE", IsoDate("2009-03-31")}})
      .employee("E3", {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "G1234567X"}, {"NATIONAL_CODE", "MY"}})
      .employee("E4", {{"FUND_LEVY", "PR"}, {"TERMINATION_DATE", IsoDate("2009-08-31")}});
  for (ValidationFormat format : {ValidationFormat::IncomeTax, ValidationFormat::Crimson}) {
    std::set<std::string> warned;
    for (const Finding& f : Validate(c.company.db(), c.session, c.ui, Prepared(format, "O")))
      if (f.rule == "tax-clearance") {
        EXPECT_EQ(f.severity, Severity::Warning);
        EXPECT_NE(f.fix.find("Form IR21"), std::string::npos) << f.fix;
        warned.insert(f.employee);
      }
    EXPECT_EQ(warned, (std::set<std::string>{"E2", "E4"}));
  }
}

// The files as written: clean, the cross-file rules find nothing; each fault planted in a written file (as
// an earlier generator wrote them, or a hand edit would) is found by its rule, naming employee and field.
TEST(Validation, ReadsTheFilesAsWrittenAndChecksThemAgainstEachOther) {
  EsubmissionCompany c;
  c.employee("E1", {{"NEW_IC", "S0000001I"}, {"ADDR1", "1 Main Road"}, {"POSTAL_CODE", "123456"}},
             {{"GROSSWAGE", 30000.0}, {"VALUEINKIND", 2400.0}, {"TOTAL", 2400.0}})
      .appendix("E1", {{"LIFE_INSURANCE", 2400.0}})
      .employee("E2", {{"NEW_IC", "S0000002G"}, {"TERMINATION_DATE", IsoDate("2009-06-30")}},
                {{"GROSSWAGE", 15000.0}, {"TOTAL", 300.0}, {"OTHERAMT", 300.0}})
      .employee("E3", {{"NEW_IC", "S0000003E"}}, {{"GROSSWAGE", 20000.0}});
  c.company.insert("IRREFUND", {{"EMPCODE", "E3"}, {"YEAR1", "2009"}, {"EE_REFUND", 80.0}});
  const std::filesystem::path incomeTax = c.options.paths.ir8a.parent_path();
  ASSERT_TRUE(c.Run().completed);
  ASSERT_TRUE(c.RunCrimson().completed);
  ValidationOptions options = Prepared(ValidationFormat::IncomeTax, "O");
  options.filesFolder = incomeTax;
  options.otherFormatFolder = incomeTax;  // both formats' names side by side in one folder
  const std::set<std::string> fileRules{"batch",   "trailer",         "d9-appendix-8a", "d8-appendix-8b",
                                        "ir8s-indicator", "leaver",   "benefit-deduction", "figures",
                                        "formats-agree", "postal-code-position"};
  auto fileFindings = [&](ValidationFormat format) {
    options.format = format;
    std::set<Key> keys;
    for (const Finding& f : Validate(c.company.db(), c.session, c.ui, options))
      if (fileRules.count(f.rule)) keys.insert({f.file, f.employee, f.field, f.rule, f.severity});
    return keys;
  };
  EXPECT_EQ(fileFindings(ValidationFormat::IncomeTax), std::set<Key>{});
  EXPECT_EQ(fileFindings(ValidationFormat::Crimson), std::set<Key>{});
  // The same checks on the files a generation writes for the validator alone.
  options.filesFolder.clear();
  options.otherFormatFolder.clear();
  EXPECT_EQ(fileFindings(ValidationFormat::IncomeTax), std::set<Key>{});
  options.filesFolder = options.otherFormatFolder = incomeTax;

  auto plant = [](const std::filesystem::path& path, const std::function<void(std::vector<std::string>&)>& edit) {
    std::vector<std::string> lines = testing::Lines(path);
    edit(lines);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
  };
  auto put = [](std::string& line, int position, const std::string& text) {
    line.replace(static_cast<std::size_t>(position - 1), text.size(), text);
  };
  const OutputPaths& it = c.options.paths;
  plant(it.ir8s, [&](std::vector<std::string>& l) { put(l[0], 220, "A"); });  // an amendment's header
  plant(it.ir8a, [&](std::vector<std::string>& l) {
    put(l[1], 305, "02400");                                // the premium as a deduction
    put(l[2], 280, "20091231");                             // the leaver as if he stayed
    put(l[2], 605, "        ");
    put(l[2], 337, "000000301");                            // a dollar more than his form
    put(l[3], 397, "N");                                    // in the IR8S file, yet "N"
  });
  plant(c.crimsonPaths().ir8a, [&](std::vector<std::string>& l) {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].starts_with("NAD  PE S0000001I")) put(l[i + 2], 587 - 510, " 00000");
  });
  const Severity E = Severity::Error;
  EXPECT_EQ(fileFindings(ValidationFormat::IncomeTax),
            (std::set<Key>{{"IR8S", "", "Batch Indicator", "batch", E},
                           {"IR8A", "", "Total amount of Insurance", "trailer", E},
                           {"IR8A", "", "Total amount of Others", "trailer", E},
                           {"IR8A", "E1", "Insurance", "benefit-deduction", E},
                           {"IR8A", "E1", "Insurance", "figures", E},
                           {"IR8A", "E1", "Insurance", "formats-agree", E},
                           {"IR8A", "E2", "Date of cessation", "leaver", E},
                           {"IR8A", "E2", "Period of payment to", "leaver", E},
                           {"IR8A", "E2", "Date of cessation", "formats-agree", E},
                           {"IR8A", "E2", "Period of payment to", "formats-agree", E},
                           {"IR8A", "E2", "Others", "figures", E},
                           {"IR8A", "E2", "Others", "formats-agree", E},
                           {"IR8A", "E3", "Form IR8S", "ir8s-indicator", E},
                           {"IR8A", "E3", "Form IR8S", "formats-agree", E}}));
  const std::set<Key> crimson = fileFindings(ValidationFormat::Crimson);
  EXPECT_EQ(crimson.count({"IR8A", "E1", "Postal code (NAD PE 587-592)", "postal-code-position", E}), 1u);
  EXPECT_EQ(crimson.count({"IR8A", "E2", "Others", "formats-agree", E}), 1u) << "a disagreement counts for both";

  // An amendment's header that says "O" is found as well, and a file that is not the format's is refused.
  options.format = ValidationFormat::IncomeTax;
  options.batchIndicator = "A";
  std::set<std::string> batch;
  for (const Finding& f : Validate(c.company.db(), c.session, c.ui, options))
    if (f.rule == "batch") batch.insert(f.file);
  EXPECT_EQ(batch, (std::set<std::string>{"IR8A", "A8A"}));
  plant(it.ir8s, [](std::vector<std::string>& l) { l[0].resize(10); });
  std::ofstream(it.ir8s, std::ios::app) << "no line end";
  EXPECT_THROW(Validate(c.company.db(), c.session, c.ui, options), EsubmissionError);
}

// The payer ID against its type, and a director's fee approved outside the income year.
TEST(Validation, PayerIdAndFeeApprovalDate) {
  struct Case {
    const char* type;
    const char* reference;
    bool refused;
  } const cases[] = {
      {"7", "53012345D", false},  {"7", "5301234D", true},    {"8", "198701234K", false},
      {"8", "19871234K", true},   {"8", "F00012345K", false}, {"U", "T08LL1234A", false},
      {"U", "T0812341234", true}, {"A", "A1234567K", false},  {"A", "B1234567K", true},
      {"I", "412345678K", false}, {"I", "512345678K", true},  {"C", "12345678901K", false},
  };
  for (const Case& k : cases) {
    EsubmissionCompany c({{"PAYER_ID", k.type}, {"DIRECTOR_APPROVAL", IsoDate("2008-12-01")}});
    c.company.db().execute(std::string("UPDATE PAYPARA1 SET CO_REG = '") + k.reference + "'");
    c.employee("E1", {}, {{"DIRECTORFEE", 5000.0}});
    for (ValidationFormat format : {ValidationFormat::IncomeTax, ValidationFormat::Crimson}) {
      const std::set<Key> keys = Keys(Validate(c.company.db(), c.session, c.ui, Prepared(format, "O")));
      EXPECT_EQ(keys.count({"IR8A", "", "Company registration number", "payer-id", Severity::Error}),
                k.refused ? 1u : 0u)
          << k.type << " " << k.reference;
      EXPECT_EQ(keys.count({"IR8A", "E1", "Date of approval of director fee", "fee-date", Severity::Error}),
                1u);
    }
  }
}

// An Amendment batch may state an amount's reduction as a negative difference, never a negative number of
// shares or price: those describe the exercise as it is.
TEST(Validation, AmendmentTakesNegativeAmountsOnly) {
  EsubmissionCompany c;
  c.employee("E1");
  c.shareOption("E1", "A_ESOP",
                {{"SHARE_TYPE", "ESOP"},
                 {"NUM_SHARE_ACQ", -1000.0},
                 {"RCB_NO", "19871234.K"},
                 {"COMPY_NAME", "ABC Pte Ltd"},
                 {"DATE_SOG", IsoDate("2005-05-05")},
                 {"DATE_ESO", IsoDate("2009-03-02")},
                 {"GROSS_SOG", -500.0}});
  std::set<std::string> negative;
  for (const Finding& f :
       Validate(c.company.db(), c.session, c.ui, Prepared(ValidationFormat::IncomeTax, "A")))
    if (f.rule == "negative") negative.insert(f.file + " " + f.field);
  EXPECT_EQ(negative, std::set<std::string>{"A8B ESOP 1 Shares acquired"});
}

// Appendix 8B values are read through each format's own layout: an amount too long for its field is
// found by both, in the field each writes it to.
TEST(Validation, AppendixEightBAndSupplementAreRead) {
  EsubmissionCompany c;
  c.employee("E1");
  c.shareOption("E1", "A_ESOP",
                {{"SHARE_TYPE", "ESOP"},
                 {"NUM_SHARE_ACQ", 1000.0},
                 {"RCB_NO", "19871234.K"},
                 {"COMPY_NAME", "ABC Pte Ltd"},
                 {"DATE_SOG", IsoDate("2005-05-05")},
                 {"DATE_ESO", IsoDate("2009-03-02")},
                 {"GROSS_SOG", 10000000000000.0}});
  c.employee("E2").ir8ar("E2", "L", {{"BONUS", -100.0}});
  for (ValidationFormat format : {ValidationFormat::IncomeTax, ValidationFormat::Crimson}) {
    const std::vector<Finding> findings = Validate(c.company.db(), c.session, c.ui, Prepared(format, "O"));
    auto found = [&findings](const char* file, const char* employee, const char* rule) {
      return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.file == file && f.employee == employee && f.rule == rule;
      });
    };
    EXPECT_TRUE(found("A8B", "E1", "overflow")) << Describe(findings);
    // The supplement's prior-year bonus is an amount of the Original batch too.
    EXPECT_TRUE(found("SUP", "E2", "negative")) << Describe(findings);
  }
}

// A furniture item of a code the Appendix 8A has no line for is counted in the IR8A but not in its file.
TEST(Validation, FurnitureCodesOutsideTheAppendix8aLines) {
  EsubmissionCompany c;
  c.employee("E1", {}, {{"VALUEINKIND", 300.0}}).appendix("E1", {{"UPKEEP", 0.0}});
  for (const auto& [code, total] : {std::pair{"A-1", 120.0}, {"A-2", 120.0}, {"H-1", 60.0}, {"Z-1", 0.0}})
    c.company.insert("IR8AREC", {{"EMPCODE", "E1"},
                                 {"YEAR", "2009"},
                                 {"REC_ID", "O"},
                                 {"CODE", code},
                                 {"UNIT", 1.0},
                                 {"TOTAL", total}});
  std::vector<std::string> flagged;
  for (const Finding& f : Validate(c.company.db(), c.session, c.ui, ValidationOptions()))
    if (f.rule == "furniture-code") {
      EXPECT_EQ(f.severity, Severity::Warning);
      EXPECT_EQ(f.file, "A8A");
      flagged.push_back(f.value);
    }
  EXPECT_EQ(flagged, (std::vector<std::string>{"A-2 120.00", "H-1 60.00"}));
}

TEST(Validation, CommandListsTheDemoFaultsAndFailsOnErrors) {
  yearend::testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 7});
  const std::string out = (base.path() / "out").string();
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  const std::vector<std::string> company{"--base",         base.path().string(), "--company",
                                         demo.companyCode, "--print-date",       "15/02/2010"};
  auto with = [&company](std::vector<std::string> args) {
    args.insert(args.begin(), company.begin(), company.end());
    return args;
  };
  // The validator prepares the figures it checks itself: on a company where nothing was prepared, after a
  // report that empties the user's rows, and after a generation it finds the same faults, and it leaves
  // the user's rows as they were.
  const auto fresh = yearend::testing::RunYearend(with({"validate", "income-tax"}), env);
  EXPECT_EQ(fresh.status, 1) << fresh.err;
  ASSERT_EQ(
      yearend::testing::RunYearend(with({"report", "ir8a", "--out", (base.path() / "f.pdf").string()}), env)
          .status,
      0);
  const auto afterReport = yearend::testing::RunYearend(with({"validate", "income-tax"}), env);
  EXPECT_EQ(afterReport.out, fresh.out);
  const auto companyDb = base.path() / "COMPANY" / demo.companyCode / "company.db";
  auto preparedRows = [&] {
    data::Database db = data::Database::Open(companyDb);
    return db.scalar("SELECT COUNT(*) FROM IR8AR").asInteger();
  };
  EXPECT_EQ(preparedRows(), 0);
  ASSERT_EQ(yearend::testing::RunYearend(with({"generate", "income-tax", "--out", out}), env).status, 0);
  const auto prepared = preparedRows();
  const std::string pdf = (base.path() / "findings.pdf").string();
  const auto run = yearend::testing::RunYearend(with({"validate", "income-tax", "--pdf", pdf}), env);
  EXPECT_EQ(run.out, fresh.out);
  EXPECT_EQ(preparedRows(), prepared);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("ERROR IR8A "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" Sex: [] required: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" errors, "), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(pdf));
  // The Crimson Logic variant finds the same employees' errors, and only Crimson Logic ones besides.
  const auto crimson = yearend::testing::RunYearend(with({"validate", "crimson"}), env);
  EXPECT_EQ(crimson.status, 1) << crimson.err;
  const std::set<std::string> incomeTaxErrors = ErrorsByEmployeeAndRule(run.out);
  const std::set<std::string> crimsonErrors = ErrorsByEmployeeAndRule(crimson.out);
  // The demo's files agree with each other, with the forms and with the run's batch.
  for (const std::set<std::string>* errors : {&incomeTaxErrors, &crimsonErrors})
    for (const std::string& error : *errors)
      for (const char* rule : {" batch", " trailer", " d9-appendix-8a", " d8-appendix-8b", " ir8s-indicator",
                               " leaver", " benefit-deduction", " figures", " formats-agree",
                               " postal-code-position"})
        EXPECT_FALSE(error.ends_with(rule)) << error;
  EXPECT_FALSE(incomeTaxErrors.empty());
  for (const std::string& error : incomeTaxErrors) EXPECT_EQ(crimsonErrors.count(error), 1u) << error;
  for (const std::string& error : crimsonErrors) {
    if (incomeTaxErrors.count(error) == 0) {
      EXPECT_TRUE(error.ends_with(" crimson-char") || error.ends_with(" indicator") ||
                  error.ends_with(" overflow") || error.ends_with(" error-listing"))
          << error;
    }
  }
  // Every message a generation puts in its error listing is among the findings of its format.
  auto listed = [&companyDb] {
    data::Database db = data::Database::Open(companyDb);
    std::vector<std::string> messages;
    data::Statement select = db.prepare("SELECT MSG FROM ERRORLOG ORDER BY ID");
    while (select.step()) messages.push_back(select.column(0).asText());
    return messages;
  };
  // A message a rule reports for the same field (a blank sex or ID) is shown once, as the rule.
  auto shown = [](const std::string& out, const std::string& message) {
    if (out.find("[" + message + "] error-listing") != std::string::npos) return true;
    const std::size_t at = message.find("E000");
    const std::string employee = at == std::string::npos ? "" : message.substr(at, 6);
    for (const auto& [part, field] : {std::pair{"Sex cannot be blank", " Sex: [] required"},
                                      {"ID NOS cannot be blank", " ID Nos.: [] required"},
                                      {"Passport Number is empty", " ID Nos.: [] required"}})
      if (message.find(part) != std::string::npos && out.find("IR8A " + employee + field) != std::string::npos)
        return true;
    return false;
  };
  const std::vector<std::string> incomeTaxListing = listed();
  EXPECT_FALSE(incomeTaxListing.empty());
  for (const std::string& message : incomeTaxListing) EXPECT_TRUE(shown(run.out, message)) << message;
  EXPECT_EQ(run.out.find("Sex cannot be blank"), std::string::npos) << "shown twice";
  ASSERT_EQ(yearend::testing::RunYearend(with({"generate", "crimson", "--out", out}), env).status, 0);
  const std::vector<std::string> crimsonListing = listed();
  EXPECT_NE(crimsonListing, incomeTaxListing);
  for (const std::string& message : crimsonListing) EXPECT_TRUE(shown(crimson.out, message)) << message;
  EXPECT_EQ(yearend::testing::RunYearend(with({"validate"}), env).status, 2);
  EXPECT_EQ(yearend::testing::RunYearend(with({"validate", "crimson", "--batch", "X"}), env).status, 2);
}

}  // namespace
}  // namespace yearend::esubmission
