// The validator: reads what a generation run would write, with the generators' own layouts and rows, and
// lists every fault the IRAS upload would reject (errors) or that loses something on the way (warnings),
// each with its fix, before any file is written. docs/validation-rules.md gives each rule its source.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "esubmission/GenerationRun.h"
#include "reports/Report.h"

namespace yearend::esubmission {

enum class Severity { Error, Warning };

struct Finding {
  Severity severity = Severity::Error;
  std::string file;      // "IR8A", "IR8S", "A8A", "A8B"
  std::string employee;  // empty for the header (company) fields
  std::string field;     // the layout's field name
  std::string value;     // what would be written (or the row's value when nothing is written)
  std::string rule;      // short rule name, as docs/validation-rules.md lists them
  std::string fix;
};

enum class ValidationFormat { IncomeTax, Crimson };

struct ValidationOptions {
  ValidationFormat format = ValidationFormat::IncomeTax;
  std::string batchIndicator = "O";  // "O" original, "A" amendment
  Date today = Date::Today();
  // The preparation the generation of the format would run, with its options: findings never depend on
  // which report or run left the user's rows. Empty: the rows as they stand (tests that build them).
  Preparation prepare = StandardPreparation();
  bool residenceAutoCompute = true;
  bool zeroSubmission = false;
  // The files to read as written, as "generate --out DIR" names them: the format's own, and (for the
  // comparison of the formats) the other format's. Without them the generation writes both formats for
  // the checks alone, in a folder of its own that goes with the check.
  std::filesystem::path filesFolder, otherFormatFolder;
};

// Prepares the figures as the generation would and reads them, then changes nothing in the database: the
// preparation and what the generators' field functions log are rolled back. Findings come in file,
// employee and layout order.
std::vector<Finding> Validate(data::Database& db, const app::Session& session, Ui& ui,
                              const ValidationOptions& options);

// The check letter of an NRIC (S, T) or FIN (F, G) of seven digits, from its first eight characters;
// '\0' when the number is not of that form.
char IdCheckLetter(std::string_view id);

// Characters no upload takes: anything outside printable ASCII. The Crimson Logic upload also refuses
// |^[]`{}!~<>?=;: and the double quote.
bool IsPrintableAscii(std::string_view text);
bool HasCrimsonRefusedCharacter(std::string_view text);

const char* SeverityText(Severity severity);  // "ERROR", "WARNING"
int ErrorCount(const std::vector<Finding>& findings);

// The findings as a printable listing (landscape A4), with the count in its closing line.
reports::Listing FindingsListing(const std::vector<Finding>& findings, const std::string& companyName,
                                 const Date& today);
// One line for a terminal: "ERROR IR8A E00001 ID Nos.: [S1234567A] check-letter: fix".
std::string FindingLine(const Finding& finding);
std::string SummaryLine(const std::vector<Finding>& findings);

}  // namespace yearend::esubmission
