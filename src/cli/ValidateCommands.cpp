// The validate command: what a generation run would write, checked against the upload rules before any
// file is written.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/CommandRegistry.h"
#include "common/TextUtils.h"
#include "esubmission/Validation.h"
#include "reports/ReportRenderer.h"

namespace yearend::cli {
namespace {

int Validate(CommandContext& context) {
  const std::vector<std::string>& all = context.line.arguments;
  if (all.empty() || all.front().starts_with("--"))
    throw UsageError("validate needs the format: income-tax or crimson.");
  esubmission::ValidationOptions options;
  const std::string format = all.front();
  if (format == "income-tax") {
    options.format = esubmission::ValidationFormat::IncomeTax;
  } else if (format == "crimson") {
    options.format = esubmission::ValidationFormat::Crimson;
  } else {
    throw UsageError("validate knows the formats income-tax and crimson, not " + format + ".");
  }
  ArgumentReader arguments(context, std::vector<std::string>(all.begin() + 1, all.end()));
  const std::optional<std::string> batch = arguments.option("--batch");
  const std::optional<std::string> pdf = arguments.option("--pdf");
  const std::optional<std::string> files = arguments.option("--files");
  const std::optional<std::string> otherFiles = arguments.option("--other-files");
  arguments.finish();
  if (otherFiles && !files) throw UsageError("--other-files goes with --files: both name written files.");
  for (const std::optional<std::string>& folder : {files, otherFiles})
    if (folder && !std::filesystem::is_directory(*folder))
      throw UsageError("No folder " + *folder + ": --files and --other-files name the folder given to generate --out.");
  if (files) options.filesFolder = *files;
  if (otherFiles) options.otherFormatFolder = *otherFiles;
  if (batch) {
    const std::string upper = UpperCase(*batch);
    if (upper != "O" && upper != "A") throw UsageError("Option --batch wants O or A, not " + *batch + ".");
    options.batchIndicator = upper;
  }

  app::CompanySession company = context.OpenCompany();
  const app::Session& session = company.session();
  options.today = session.PrintDate;
  const std::vector<esubmission::Finding> findings =
      esubmission::Validate(company.db(), session, context.ui, options);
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
     "validate income-tax|crimson [--batch O|A] [--pdf FILE] [--files DIR [--other-files DIR]]   list every "
     "fault the e-Submission files would carry, with its fix, before they are written (exit 1 when any error); "
     "with --files, the files written into DIR (generate --out DIR) are read and checked as they stand, with "
     "--other-files the other format's too, so the formats are compared",
     Validate});

}  // namespace
}  // namespace yearend::cli
