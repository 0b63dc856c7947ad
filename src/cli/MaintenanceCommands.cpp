// The small maintenance jobs of the year-end records: links, global-allowance, global-remark and
// nationality.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandRegistry.h"
#include "cli/FieldAssignments.h"
#include "common/TextUtils.h"
#include "records/EmployeeLinks.h"
#include "records/GlobalUpdate.h"
#include "records/NationalityCodes.h"

namespace yearend::cli {
namespace {

// The count includes the action word, so "links add FROM TO" must be exactly three words.
void Expect(const std::vector<std::string>& words, size_t count, const std::string& usage) {
  if (words.size() != count) throw UsageError(usage);
}

// links list|generate|clear, links add FROM TO, links delete FROM
int Links(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::vector<std::string> words = arguments.positionals();
  arguments.finish();
  if (words.empty()) throw UsageError("links wants list, generate, clear, add or delete.");
  const std::string& action = words[0];
  app::CompanySession company = context.OpenCompany();
  records::EmployeeLinks links(company.db(), company.session(), context.ui);
  // status stays 0 for list and add. Generate, clear and delete give 1 when they return false, but
  // the listing is still printed.
  int status = 0;
  if (action == "list") {
    Expect(words, 1, "links list takes no argument.");
  } else if (action == "generate") {
    Expect(words, 1, "links generate takes no argument.");
    status = links.Generate() ? 0 : 1;
  } else if (action == "clear") {
    Expect(words, 1, "links clear takes no argument.");
    status = links.ClearAll() ? 0 : 1;
  } else if (action == "add") {
    Expect(words, 3, "links add wants FROM and TO.");
    // Employee codes are upper-cased before use, so "e01" and "E01" name the same link.
    links.Add(UpperCase(words[1]), UpperCase(words[2]));
  } else if (action == "delete") {
    Expect(words, 2, "links delete wants FROM.");
    status = links.Remove(UpperCase(words[1])) ? 0 : 1;
  } else {
    throw UsageError("Unknown links action " + action + ".");
  }
  // The links are listed after every action, including ones that failed; a null hire date prints
  // blank.
  for (const records::EmployeeLink& l : links.List())
    std::printf("%-12s %-30s -> %-12s %-30s %s\n", l.from.c_str(), l.fromName.c_str(), l.to.c_str(),
                l.toName.c_str(), l.hired.isNull() ? "" : l.hired.dmy().c_str());
  return status;
}

// global-allowance show | global-allowance set DESC=... ALLW=... METHOD=O|H| GROUPID=N|
int GlobalAllowance(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::vector<std::string> words = arguments.positionals();
  arguments.finish();
  if (words.empty() || (words[0] != "show" && words[0] != "set"))
    throw UsageError("global-allowance wants show or set.");
  app::CompanySession company = context.OpenCompany();
  records::GlobalUpdate update(company.db(), company.session(), context.ui);
  std::optional<records::GlobalAllowanceSetting> setting = update.Allowance();
  // When no allowance setting comes back, there is nothing to show or change, so the command exits
  // with 1.
  if (!setting) return 1;
  if (words[0] == "set") {
    if (words.size() < 2) throw UsageError("global-allowance set wants FIELD=VALUE ....");
    // Only these four fields are accepted. The assignments are applied in order, so a field given
    // twice keeps its last value.
    for (const FieldAssignment& a :
         ReadAssignments(company.db(), "IR8APARA", std::vector<std::string>(words.begin() + 1, words.end()),
                         {"DESC", "ALLW", "METHOD", "GROUPID"})) {
      if (a.field == "DESC") setting->description = a.value.asText();
      if (a.field == "ALLW") setting->yearly = a.value.asMoney();
      // METHOD and GROUPID are stored upper-cased.
      if (a.field == "METHOD") setting->method = UpperCase(a.value.asText());
      if (a.field == "GROUPID") setting->group = UpperCase(a.value.asText());
    }
    update.SaveAllowance(*setting);
    // The setting is read again after saving, so the printout shows what was stored rather than
    // what was typed.
    setting = update.Allowance();
  } else if (words.size() != 1) {
    throw UsageError("global-allowance show takes no argument.");
  }
  std::printf("DESC: %s\nALLW: %s\nMETHOD: %s\nGROUPID: %s\n", setting->description.c_str(),
              setting->yearly.toText(2).c_str(), setting->method.c_str(), setting->group.c_str());
  return 0;
}

// global-remark --field FIELD LINE1 [LINE2 [LINE3]]
int GlobalRemark(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::optional<std::string> field = arguments.option("--field");
  std::vector<std::string> lines = arguments.positionals();
  arguments.finish();
  if (!field) throw UsageError("global-remark wants --field GRATUITY_REMARK|DETAIL_SHARE|REMARK.");
  if (lines.empty() || lines.size() > 3) throw UsageError("global-remark wants one to three lines of text.");
  // Padding to three lines passes empty strings for lines not given; for example, two lines send
  // an empty third line.
  lines.resize(3);
  app::CompanySession company = context.OpenCompany();
  records::GlobalUpdate update(company.db(), company.session(), context.ui);
  // The field name is upper-cased, and a negative count from UpdateRemark gives exit status 1.
  const int updated = update.UpdateRemark(UpperCase(*field), lines[0], lines[1], lines[2]);
  if (updated < 0) return 1;
  std::printf("Employees updated: %d\n", updated);
  return 0;
}

// nationality list | nationality set CODE IRAS | nationality delete CODE
int Nationality(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::vector<std::string> words = arguments.positionals();
  arguments.finish();
  if (words.empty()) throw UsageError("nationality wants list, set or delete.");
  app::CompanySession company = context.OpenCompany();
  records::NationalityCodes codes(company.db(), context.ui);
  // As the screen does when it opens: every payroll code gets a row.
  codes.AddMissingCodes();
  int status = 0;
  if (words[0] == "list") {
    Expect(words, 1, "nationality list takes no argument.");
  } else if (words[0] == "set") {
    Expect(words, 3, "nationality set wants CODE and IRAS.");
    // Unlike links, the codes are passed as typed, without upper-casing.
    codes.Set(words[1], words[2]);
  } else if (words[0] == "delete") {
    Expect(words, 2, "nationality delete wants CODE.");
    status = codes.Remove(words[1]) ? 0 : 1;
  } else {
    throw UsageError("Unknown nationality action " + words[0] + ".");
  }
  // The code table is listed after each action, including a failed delete.
  for (const records::NationalityMapping& m : codes.List())
    std::printf("%-8s %-3s %s\n", m.payrollCode.c_str(), m.irasCode.c_str(), m.description.c_str());
  return status;
}

const bool registeredLinks = RegisterCommand(
    {"links",
     "links list|generate|clear | links add FROM TO | links delete FROM   the linked employee records",
     Links,
     {{"generate", "generating links"},
      {"clear", "clearing links"},
      {"add", "adding a link"},
      {"delete", "deleting a link"}}});
const bool registeredGlobalAllowance =
    RegisterCommand({"global-allowance",
                     "global-allowance show | global-allowance set DESC=... ALLW=... METHOD=O|H| GROUPID=N|  "
                     " the year's global "
                     "allowance",
                     GlobalAllowance,
                     {{"set", "changing the global allowance"}}});
const bool registeredGlobalRemark = RegisterCommand(
    {"global-remark",
     "global-remark --field GRATUITY_REMARK|DETAIL_SHARE|REMARK LINE1 [LINE2 [LINE3]]   one remark for every "
     "employee",
     GlobalRemark,
     {{"", "changing the remarks of every employee"}}});
const bool registeredNationality = RegisterCommand(
    {"nationality",
     "nationality list | nationality set CODE IRAS | nationality delete CODE   the IRAS nationality codes",
     Nationality,
     {{"set", "changing nationality codes"}, {"delete", "deleting nationality codes"}}});

}  // namespace
}  // namespace yearend::cli
