// The validate command: what a generation run would write, checked against the upload rules before any
// file is written.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/CommandRegistry.h"
#include "common/TextUtils.h"
#include "esubmission/Validation.h"
#include "esubmission/XmlRun.h"
#include "esubmission/XmlValidation.h"
#include "reports/ReportRenderer.h"

namespace yearend::cli {
namespace {

// The format is read from the raw arguments, because the reader below is given only the arguments
// after it.
int Validate(CommandContext& context) {
  const std::vector<std::string>& all = context.line.arguments;
  // A first argument starting with "--" means the format was left out.
  if (all.empty() || all.front().starts_with("--"))
    throw UsageError("validate needs the format: income-tax, crimson or xml.");
  esubmission::ValidationOptions options;
  const std::string format = all.front();
  if (format == "income-tax" || format == "xml") {
    // The XML documents carry the Income Tax Format's fields: the same rules hold.
    options.format = esubmission::ValidationFormat::IncomeTax;
  } else if (format == "crimson") {
    options.format = esubmission::ValidationFormat::Crimson;
  } else {
    throw UsageError("validate knows the formats income-tax, crimson and xml, not " + format + ".");
  }
  ArgumentReader arguments(context, std::vector<std::string>(all.begin() + 1, all.end()));
  const std::optional<std::string> batch = arguments.option("--batch");
  const std::optional<std::string> pdf = arguments.option("--pdf");
  // For xml --files is never read, and --dir is read for xml only. --other-files is read only when
  // --files was given.
  const std::optional<std::string> files = format == "xml" ? std::nullopt : arguments.option("--files");
  const std::optional<std::string> otherFiles = files ? arguments.option("--other-files") : std::nullopt;
  const std::optional<std::string> dir = format == "xml" ? arguments.option("--dir") : std::nullopt;
  arguments.finish();
  if (otherFiles && !files) throw UsageError("--other-files goes with --files: both name written files.");
  // Both folders are checked to exist before the company is opened.
  for (const std::optional<std::string>& folder : {files, otherFiles})
    if (folder && !std::filesystem::is_directory(*folder))
      throw UsageError("No folder " + *folder + ": --files and --other-files name the folder given to generate --out.");
  if (files) options.filesFolder = *files;
  if (otherFiles) options.otherFormatFolder = *otherFiles;
  if (batch) {
    // Upper-cased first, so "o" is accepted and stored as "O".
    const std::string upper = UpperCase(*batch);
    if (upper != "O" && upper != "A") throw UsageError("Option --batch wants O or A, not " + *batch + ".");
    options.batchIndicator = upper;
  }

  app::CompanySession company = context.OpenCompany();
  const app::Session& session = company.session();
  // The findings are dated by the session's print date.
  options.today = session.PrintDate;
  std::vector<esubmission::Finding> findings;
  // Schema findings come first and rule findings are appended after them, so the listing and the
  // printed lines keep that order.
  if (format == "xml") {
    // The documents as written first: each against its schema.
    findings = esubmission::ValidateXmlDocuments(esubmission::XmlPaths(
        dir ? std::filesystem::path(*dir) : esubmission::XmlFolder(session), session.CompanyCode));
  }
  const std::vector<esubmission::Finding> rules =
      esubmission::Validate(company.db(), session, context.ui, options);
  findings.insert(findings.end(), rules.begin(), rules.end());
  // The PDF is written before the lines are printed. Its notice goes to standard error.
  if (pdf) {
    reports::WritePdf(reports::Report{esubmission::FindingsListing(findings, session.CompanyName, session.PrintDate)},
                      *pdf);
    std::cerr << "Validation listing written to " << *pdf << '\n';
  }
  for (const esubmission::Finding& finding : findings)
    std::printf("%s\n", esubmission::FindingLine(finding).c_str());
  std::printf("%s\n", esubmission::SummaryLine(findings).c_str());
  // Warnings alone leave the files fit to upload.
  return esubmission::ErrorCount(findings) > 0 ? 1 : 0;
}

const bool registeredValidate = RegisterCommand(
    {"validate",
     "validate income-tax|crimson|xml [--batch O|A] [--pdf FILE] [--files DIR [--other-files DIR]] [--dir DIR]"
     "   list every fault the e-Submission files would carry, with its fix, before they are written (exit 1 "
     "when any error); with --files, the text files written into DIR (generate --out DIR) are read and checked "
     "as they stand, with --other-files the other format's too, so the formats are compared; xml first reads "
     "the XML documents written into --dir DIR (by default the program folder's XML) and checks each against "
     "its schema",
     Validate});

}  // namespace
}  // namespace yearend::cli
