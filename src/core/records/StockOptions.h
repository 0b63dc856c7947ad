// StockOptionEntry: the behaviour of the "Stock Option Data Entry" form without widgets: the employee
// list, the five group items of an employee with their rows of each scheme (APPD8B), the gains worked out
// when a row is saved, "&New", "&Delete" and "&Recalculate"; and the import of a comma-separated file of
// option exercises. Prices and share counts keep the decimals the table holds (five for prices).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "records/EmployeeList.h"
#include "records/RecordError.h"
#include "records/RecordImports.h"

namespace yearend::records {

// The pages of the form, each showing one kind of row.
enum class OptionKind { Esop, Eesop, Csop, Eris, Remark };

struct OptionPage {
  OptionKind kind;
  const char* type;         // TYPE of its rows: "A_ESOP", "B_EESOP", "C_CSOP", "D_ERIS", "REM"
  const char* caption;      // the page's caption
  const char* exemptField;  // "EESOP", "CSOP", "ERIS"; nullptr on the first and the remark page
};
const std::vector<OptionPage>& OptionPages();
const OptionPage& PageOf(OptionKind kind);
// The page whose TYPE is given (any case); nullptr when none.
const OptionPage* PageOfType(const std::string& type);

struct OptionRow {
  long long incNo = 0;
  std::string empNo, year, type;
  int group = 0;
  std::string rcbNo, companyName, shareType;
  Date granted, exercised;
  double price = 0, grantValue = 0, exerciseValue = 0, shares = 0;
  double eesop = 0, csop = 0, eris = 0, grossNotQualifying = 0, gross = 0;
  std::string remark1, remark2;
};

// Rounds to four decimals (ties to even), then keeps two decimals without rounding: 7.456 gives 7.45.
double CutToCents(double value);
// Step 2 of saving a row on the given page: the prices rounded to five decimals and the gains.
void ComputeGains(OptionRow& row, OptionKind page);

class StockOptionEntry {
 public:
  static constexpr int kMaximumGroups = 5;
  static constexpr const char* kTooManyGroups =
      "E-Filing do not accept transactions that more than 15 records.Please submit the report manually to "
      "IRAS.!";

  StockOptionEntry(data::Database& db, const app::Session& session, Ui& ui);

  data::Database& db() { return db_; }
  Ui& ui() { return ui_; }
  const std::string& year() const { return year_; }

  // ---- The user's employees of the year, in code or name order.
  void RebuildEmployeeList(bool byName);
  EmployeeList& employees() { return employees_; }

  // The rows of an employee's group item of one kind, in entry order.
  std::vector<OptionRow> Rows(const std::string& empNo, int group, OptionKind kind);
  // Group items the employee has rows in, ascending.
  std::vector<int> Groups(const std::string& empNo);

  // "&New": 3 rows of each option kind and a remark row for the group item, unless it has rows. Returns the
  // rows created. Throws RecordError for an employee not in the list or a group item outside 1 to 5.
  int New(const std::string& empNo, int group, bool populateRegistration = true);
  // "&Delete": asks "Delete the record?", then deletes every row of the group item.
  bool Delete(const std::string& empNo, int group);
  // "&Save" of a row shown on a page: the gains are worked out, then the row is written. Throws
  // RecordError with the refusal's message and writes nothing.
  void Save(OptionRow& row, OptionKind page);
  // "&Recalculate": every option row of every listed employee saved again. Rows whose save is refused keep
  // their values and are named in a warning. Returns the rows saved.
  int Recalculate();

  // The company of the year (CO_REG, company) given to new rows.
  const std::string& registration() const { return registration_; }
  const std::string& companyName() const { return companyName_; }

 private:
  void Write(const OptionRow& row);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::string year_;
  std::string registration_, companyName_;
  EmployeeList employees_;
};

// F10 "Import Share option ": asks "Import Tax Data?", reads and checks the whole file, then replaces the
// year's rows of the listed employees by the file's exercises in one transaction. A line is stored whole
// or reported as a fault; an unreadable file, a cancel or a file without a good line changes nothing.
ImportResult ImportSharesCsv(StockOptionEntry& entry, const std::filesystem::path& file);

}  // namespace yearend::records
