// The IR8S entry and the stock options: ir8s, shares and import-shares.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandRegistry.h"
#include "cli/FieldAssignments.h"
#include "common/TextUtils.h"
#include "records/BonusRecord.h"
#include "records/Ir8sEntry.h"
#include "records/StockOptions.h"

namespace yearend::cli {
namespace {

// A null date prints as an empty string rather than being formatted.
std::string DateText(const data::Value& v) { return v.asDate().isNull() ? "" : v.asDate().dmy(); }

void PrintMonths(records::Ir8sEntry& entry) {
  std::printf("%-6s", "PERIOD");
  for (const std::string& f : records::Ir8sEntry::MonthFields()) std::printf(" %12s", f.c_str());
  std::printf("\n");
  // The loop walks the entry's month table from first to eof, so the table's cursor ends past the
  // last row.
  data::Table& months = entry.Months();
  for (months.first(); !months.eof(); months.next()) {
    std::printf("%-6s", months.field("PERIOD").asText().c_str());
    for (const std::string& f : records::Ir8sEntry::MonthFields())
      std::printf(" %12s", months.field(f).asMoney().toText(2).c_str());
    std::printf("\n");
  }
}

void PrintRefunds(records::Ir8sEntry& entry) {
  data::Table& refunds = entry.Refunds();
  for (refunds.first(); !refunds.eof(); refunds.next()) {
    // RECNO is printed because it is the number that "ir8s refund set" and "refund delete" take to
    // find a refund.
    std::printf("REFUND %lld:", static_cast<long long>(refunds.field("RECNO").asInteger()));
    for (const std::string& f : records::Ir8sEntry::RefundFields()) {
      const data::Value v = refunds.field(f);
      // Any refund field whose name contains "DATE" prints as a day-month-year date; every other
      // field prints as money with two decimals.
      const std::string text = f.find("DATE") != std::string::npos ? DateText(v) : v.asMoney().toText(2);
      std::printf(" %s=%s", f.c_str(), text.c_str());
    }
    std::printf("\n");
  }
}

// ir8s show|new|delete EMP, ir8s set EMP PERIOD FIELD=VALUE ..., ir8s refund add|set|delete EMP ...
int Ir8s(CommandContext& context) {
  ArgumentReader arguments(context);
  // --refunds matters only to "delete", where it chooses the refunds page instead of the months
  // page.
  const bool refundsOnly = arguments.flag("--refunds");
  std::vector<std::string> words = arguments.positionals();
  arguments.finish();
  if (words.size() < 2) throw UsageError("ir8s wants an action and an employee.");
  std::string action = words[0];
  // Here "refund add|set|delete" becomes one action, and its first word is dropped so that
  // words[1] is the employee, as for the other actions. For example, {refund, set, E01, 3, AMT=5}
  // becomes action "refund-set" and words {set, E01, 3, AMT=5}, so empNo is E01 and rest is {3,
  // AMT=5}.
  if (action == "refund") {
    if (words.size() < 3) throw UsageError("ir8s refund wants add, set or delete and an employee.");
    action = "refund-" + words[1];
    words.erase(words.begin());
  }
  const std::string empNo = words[1];
  const std::vector<std::string> rest(words.begin() + 2, words.end());

  app::CompanySession company = context.OpenCompany();
  records::Ir8sEntry entry(company.db(), company.session(), context.ui);
  // The employee list is rebuilt before LoadEmployee, which fails for an employee who is not in
  // that list.
  entry.RebuildEmployeeList(false);
  if (!entry.LoadEmployee(empNo))
    throw records::RecordError("Employee " + empNo + " is not in the list of the year.");

  // This parses rest[0] as RECNO and puts the entry on that refund, then returns the words after
  // it. It throws when the number is missing or the employee has no such refund.
  auto refundNumber = [&]() {
    if (rest.empty()) throw UsageError("Give the refund's number (RECNO, as ir8s show prints it).");
    const int recno = WholeNumber(rest[0], "RECNO");
    if (!entry.FindRefund(recno))
      throw records::RecordError("Employee " + empNo + " has no refund " + rest[0] + ".");
    return std::vector<std::string>(rest.begin() + 1, rest.end());
  };

  // "show" changes nothing; the listing at the end is the whole output.
  if (action == "show") {
    if (!rest.empty()) throw UsageError("Unexpected argument " + rest[0] + ".");
  } else if (action == "new") {
    if (!rest.empty()) throw UsageError("Unexpected argument " + rest[0] + ".");
    std::printf("Months created: %d\n", entry.New());
  } else if (action == "delete") {
    if (!rest.empty()) throw UsageError("Unexpected argument " + rest[0] + ".");
    // When DeleteAll returns false, the command exits with 1 and prints no listing.
    if (!entry.DeleteAll(refundsOnly ? records::Ir8sEntry::Page::Refunds : records::Ir8sEntry::Page::Months))
      return 1;
  } else if (action == "set") {
    if (rest.size() < 2) throw UsageError("ir8s set wants EMP PERIOD FIELD=VALUE ....");
    // The assignments are read and checked against the month fields before any month is found or
    // appended.
    const std::vector<FieldAssignment> values =
        ReadAssignments(company.db(), "IR8S", std::vector<std::string>(rest.begin() + 1, rest.end()),
                        records::Ir8sEntry::MonthFields());
    // An existing PERIOD row is edited in place; a missing one is appended first, with PERIOD set
    // to the given period, and PostMonth then stores the row.
    if (!entry.FindMonth(rest[0])) {
      entry.AppendMonth();
      entry.SetMonthField("PERIOD", rest[0]);
    }
    for (const FieldAssignment& a : values) entry.SetMonthField(a.field, a.value);
    entry.PostMonth();
  } else if (action == "refund-add" || action == "refund-set") {
    // "refund add" takes every word after the employee as an assignment. "refund set" first takes
    // a RECNO, which also puts the entry on that refund, so the SetRefundField calls below edit
    // it.
    std::vector<std::string> assignments = rest;
    if (action == "refund-set") {
      assignments = refundNumber();
      if (assignments.empty()) throw UsageError("ir8s refund set wants FIELD=VALUE ....");
    }
    const std::vector<FieldAssignment> values =
        ReadAssignments(company.db(), "IRREFUND", assignments, records::Ir8sEntry::RefundFields());
    // Only "add" appends a row; "set" edits the refund that refundNumber found.
    if (action == "refund-add") entry.AppendRefund();
    for (const FieldAssignment& a : values) entry.SetRefundField(a.field, a.value);
    entry.PostRefund();
  } else if (action == "refund-delete") {
    // refundNumber puts the entry on the refund, and DeleteRow then removes that current refund
    // row; any word after RECNO is a usage error.
    if (!refundNumber().empty()) throw UsageError("ir8s refund delete wants EMP RECNO.");
    if (!entry.DeleteRow(records::Ir8sEntry::Page::Refunds)) return 1;
  } else {
    throw UsageError("Unknown ir8s action " + action + ".");
  }
  // LoadEmployee succeeded above, so employee() is read only for a loaded employee.
  std::printf("Employee: %s %s\n", empNo.c_str(), entry.employee()->name.c_str());
  PrintMonths(entry);
  PrintRefunds(entry);
  return 0;
}

void PrintOptionRows(records::StockOptionEntry& entry, const std::string& empNo, int group) {
  // Rows are numbered from 1 within each page of the group. This position is the K that "shares
  // set --row" takes, because that command reads the rows through the same Rows call.
  for (const records::OptionPage& page : records::OptionPages()) {
    int position = 0;
    for (const records::OptionRow& r : entry.Rows(empNo, group, page.kind)) {
      ++position;
      // A remark page prints only its two remark lines, never the option columns.
      if (page.kind == records::OptionKind::Remark) {
        std::printf("GROUP %d %s %d: REMARK1=%s REMARK2=%s\n", group, page.type, position, r.remark1.c_str(),
                    r.remark2.c_str());
        continue;
      }
      std::printf(
          "GROUP %d %s %d: RCB_NO=%s COMPY_NAME=%s SHARE_TYPE=%s DATE_SOG=%s DATE_ESO=%s PRICE_SO=%.5f "
          "MKT_VAL_SOG=%.5f MKT_VAL_ESO=%.5f NUM_SHARE_ACQ=%.5f",
          group, page.type, position, r.rcbNo.c_str(), r.companyName.c_str(), r.shareType.c_str(),
          r.granted.isNull() ? "" : r.granted.dmy().c_str(),
          r.exercised.isNull() ? "" : r.exercised.dmy().c_str(), r.price, r.grantValue, r.exerciseValue,
          r.shares);
      if (page.exemptField) {
        // The exempt amount is picked by the page kind: Eesop gives eesop, Csop gives csop, and
        // any other page that has an exempt field gives eris.
        const double exempt = page.kind == records::OptionKind::Eesop  ? r.eesop
                              : page.kind == records::OptionKind::Csop ? r.csop
                                                                       : r.eris;
        std::printf(" %s=%.2f", page.exemptField, exempt);
      }
      std::printf(" GROSS_NQTE=%.2f GROSS_SOG=%.2f\n", r.grossNotQualifying, r.gross);
    }
  }
}

// The fields of an option row that the entry form lets the user type (the gains are worked out).
const std::vector<std::string> kOptionFields{"RCB_NO",      "COMPY_NAME",  "SHARE_TYPE",
                                             "DATE_SOG",    "DATE_ESO",    "PRICE_SO",
                                             "MKT_VAL_SOG", "MKT_VAL_ESO", "NUM_SHARE_ACQ"};
// REM rows take only these two fields, in the same way that option rows take only kOptionFields.
const std::vector<std::string> kRemarkFields{"REMARK1", "REMARK2"};

// Each column name is mapped to its member of OptionRow. SHARE_TYPE is stored upper-cased, and a
// field name matching none of these branches changes nothing.
void Assign(records::OptionRow& row, const FieldAssignment& a) {
  const std::string& f = a.field;
  if (f == "RCB_NO")
    row.rcbNo = a.value.asText();
  else if (f == "COMPY_NAME")
    row.companyName = a.value.asText();
  else if (f == "SHARE_TYPE")
    row.shareType = UpperCase(a.value.asText());
  else if (f == "DATE_SOG")
    row.granted = a.value.asDate();
  else if (f == "DATE_ESO")
    row.exercised = a.value.asDate();
  else if (f == "PRICE_SO")
    row.price = a.value.asDouble();
  else if (f == "MKT_VAL_SOG")
    row.grantValue = a.value.asDouble();
  else if (f == "MKT_VAL_ESO")
    row.exerciseValue = a.value.asDouble();
  else if (f == "NUM_SHARE_ACQ")
    row.shares = a.value.asDouble();
  else if (f == "REMARK1")
    row.remark1 = a.value.asText();
  else if (f == "REMARK2")
    row.remark2 = a.value.asText();
}

// shares show|new|delete EMP --group N, shares set EMP --group N --type TYPE --row K FIELD=VALUE ...,
// shares recalc
int Shares(CommandContext& context) {
  ArgumentReader arguments(context);
  // --group is optional for "show", which lists every group of the employee without it; the other
  // per-employee actions require it.
  const std::optional<int> group = arguments.intOption("--group");
  const std::optional<std::string> type = arguments.option("--type");
  const std::optional<int> rowNumber = arguments.intOption("--row");
  const bool noRegistration = arguments.flag("--no-rcb");
  std::vector<std::string> words = arguments.positionals();
  arguments.finish();
  if (words.empty()) throw UsageError("shares wants an action: show, new, delete, set or recalc.");
  const std::string action = words[0];

  app::CompanySession company = context.OpenCompany();
  records::StockOptionEntry entry(company.db(), company.session(), context.ui);
  entry.RebuildEmployeeList(false);
  // "recalc" runs over the whole entry, so it is handled before any employee is asked for or
  // checked.
  if (action == "recalc") {
    if (words.size() != 1) throw UsageError("Unexpected argument " + words[1] + ".");
    std::printf("Rows recalculated: %d\n", entry.Recalculate());
    return 0;
  }
  if (words.size() < 2) throw UsageError("shares " + action + " wants an employee.");
  const std::string empNo = words[1];
  if (!entry.employees().Contains(empNo))
    throw records::RecordError("Employee " + empNo + " is not in the list of the year.");
  // A group over kMaximumGroups only gives a warning and does not stop the command.
  const int groupItem = group.value_or(1);
  if (groupItem > records::StockOptionEntry::kMaximumGroups)
    context.ui.Warning(records::StockOptionEntry::kTooManyGroups);

  if (action == "show") {
    if (words.size() != 2) throw UsageError("Unexpected argument " + words[2] + ".");
    // An explicit --group shows only that group; otherwise every group that entry.Groups returns
    // is printed.
    const std::vector<int> groups = group ? std::vector<int>{*group} : entry.Groups(empNo);
    for (int g : groups) PrintOptionRows(entry, empNo, g);
    return 0;
  }
  if (!group) throw UsageError("shares " + action + " wants --group N.");
  if (action == "new") {
    if (words.size() != 2) throw UsageError("Unexpected argument " + words[2] + ".");
    // --no-rcb passes false as New's third argument.
    std::printf("Rows created: %d\n", entry.New(empNo, groupItem, !noRegistration));
  } else if (action == "delete") {
    if (words.size() != 2) throw UsageError("Unexpected argument " + words[2] + ".");
    if (!entry.Delete(empNo, groupItem)) return 1;
  } else if (action == "set") {
    if (!type || !rowNumber) throw UsageError("shares set wants --type TYPE and --row K.");
    // PageOfType returns null for a type name it does not know, which becomes a usage error.
    const records::OptionPage* page = records::PageOfType(*type);
    if (!page)
      throw UsageError("--type is one of A_ESOP, B_EESOP, C_CSOP, D_ERIS or REM, not " + *type + ".");
    const std::vector<FieldAssignment> values =
        ReadAssignments(company.db(), "APPD8B", std::vector<std::string>(words.begin() + 2, words.end()),
                        page->kind == records::OptionKind::Remark ? kRemarkFields : kOptionFields);
    if (values.empty()) throw UsageError("shares set wants FIELD=VALUE ....");
    std::vector<records::OptionRow> rows = entry.Rows(empNo, groupItem, page->kind);
    // --row is 1-based. With three rows, --row 3 picks rows[2], while --row 0 or --row 4 is
    // refused.
    if (*rowNumber < 1 || *rowNumber > static_cast<int>(rows.size()))
      throw records::RecordError("Group item " + std::to_string(groupItem) + " of " + empNo + " has no " +
                                 page->type + " row " + std::to_string(*rowNumber) + ".");
    // The rows vector is a copy returned by Rows, so the assignments reach storage only through
    // the Save call below.
    records::OptionRow& row = rows[static_cast<size_t>(*rowNumber - 1)];
    for (const FieldAssignment& a : values) Assign(row, a);
    entry.Save(row, page->kind);
  } else {
    throw UsageError("Unknown shares action " + action + ".");
  }
  // After new, delete or set, only the group that was named is listed again.
  PrintOptionRows(entry, empNo, groupItem);
  return 0;
}

int ImportShares(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::vector<std::string> files = arguments.positionals();
  arguments.finish();
  if (files.size() != 1) throw UsageError("Give exactly one file to import.");
  app::CompanySession company = context.OpenCompany();
  records::StockOptionEntry entry(company.db(), company.session(), context.ui);
  entry.RebuildEmployeeList(false);
  records::ImportResult result;
  try {
    // An ImportError refusing the file is shown through the UI and gives exit status 1; other
    // exceptions are not caught here.
    result = records::ImportSharesCsv(entry, records::ImportFileName(files.front()));
  } catch (const records::ImportError& refused) {
    context.ui.Error(refused.what());
    return 1;
  }
  // A declined import exits with 1 before any counts are printed.
  if (result.declined) return 1;
  std::printf("Lines: %d\nStored: %d\nFailed: %d\n", result.lines, result.stored, result.failed);
  // Refused lines were listed as they were met; the exit status tells a script.
  return result.failed > 0 ? 1 : 0;
}

// bonus show EMP | bonus set EMP PERIOD [--cycle C] FIELD=VALUE ...
int Bonus(CommandContext& context) {
  ArgumentReader arguments(context);
  // Without --cycle the bonus is set on cycle "E".
  const std::string cycle = arguments.option("--cycle").value_or("E");
  const std::vector<std::string> words = arguments.positionals();
  arguments.finish();
  if (words.size() < 2 || (words[0] != "show" && words[0] != "set"))
    throw UsageError("bonus wants show EMP or set EMP PERIOD FIELD=VALUE ....");
  const std::string empNo = words[1];
  app::CompanySession company = context.OpenCompany();
  records::BonusRecord bonus(company.db(), company.session());
  bonus.RebuildEmployeeList();
  if (!bonus.employees().Contains(empNo)) throw records::RecordError("Invalid Employee#");
  if (words[0] == "set") {
    // words[2] is the period and words[3] onward are the assignments, so "set" needs at least four
    // words.
    if (words.size() < 4) throw UsageError("bonus set wants EMP PERIOD FIELD=VALUE ....");
    std::vector<std::string> allowed;
    // The accepted field names are exactly the columns that BonusRecord::Fields lists, which are
    // also the columns printed below.
    for (const auto& c : records::BonusRecord::Fields()) allowed.emplace_back(c.field);
    for (const FieldAssignment& a : ReadAssignments(
             company.db(), "YTDEMPL", std::vector<std::string>(words.begin() + 3, words.end()), allowed))
      bonus.Set(empNo, words[2], cycle, a.field, a.value.asMoney());
  } else if (words.size() != 2) {
    throw UsageError("Unexpected argument " + words[2] + ".");
  }
  std::printf("%-6s %-5s", "PERIOD", "CYCLE");
  for (const auto& c : records::BonusRecord::Fields()) std::printf(" %14s", c.field);
  std::printf("\n");
  for (const records::BonusMonth& m : bonus.Months(empNo)) {
    std::printf("%-6s %-5s", m.period.c_str(), m.cycle.c_str());
    for (const Money& v : m.values) std::printf(" %14s", v.toText(2).c_str());
    std::printf("\n");
  }
  return 0;
}

// The action pairs leave out "show", and import-shares pairs its description with an empty action.
const bool registeredIr8s = RegisterCommand(
    {"ir8s",
     "ir8s show|new|delete EMP [--refunds] | ir8s set EMP PERIOD FIELD=VALUE ... | ir8s refund add EMP "
     "[FIELD=VALUE ...] | ir8s refund set EMP RECNO FIELD=VALUE ... | ir8s refund delete EMP RECNO   the "
     "IR8S "
     "months and refunds of an employee",
     Ir8s,
     {{"new", "creating IR8S months"},
      {"delete", "deleting IR8S months"},
      {"set", "changing IR8S months"},
      {"refund", "changing IR8S refunds"}}});
const bool registeredShares = RegisterCommand(
    {"shares",
     "shares show EMP [--group N] | shares new EMP --group N [--no-rcb] | shares delete EMP --group N | "
     "shares set "
     "EMP --group N --type TYPE --row K FIELD=VALUE ... | shares recalc   the stock options of an employee",
     Shares,
     {{"new", "adding stock options"},
      {"delete", "deleting stock options"},
      {"set", "changing stock options"},
      {"recalc", "recomputing the stock option gains"}}});
const bool registeredBonus = RegisterCommand({"bonus",
                                              "bonus show EMP | bonus set EMP PERIOD [--cycle C] FIELD=VALUE "
                                              "...   the bonus and voluntary columns of the "
                                              "pay history",
                                              Bonus,
                                              {{"set", "changing the bonus columns"}}});
const bool registeredImportShares =
    RegisterCommand({"import-shares",
                     "import-shares FILE.csv   replace the year's stock options by the exercises of a file",
                     ImportShares,
                     {{"", "importing stock options"}}});

}  // namespace
}  // namespace yearend::cli
