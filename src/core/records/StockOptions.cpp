// Stock options: rows of APPD8B, their gains, and the import of exercises.
#include "records/StockOptions.h"

#include <charconv>
#include <map>
#include <set>

#include "app/EmployeeScope.h"
#include "common/Money.h"
#include "common/TextUtils.h"
#include "data/EmployeeOfYear.h"
#include "data/Query.h"
#include "data/ValueRules.h"
#include "records/CsvText.h"
#include "common/Error.h"

namespace yearend::records {

namespace {

const char* const kColumns =
    "INC_NO, EMP_NO, YEAR, GRPID, TYPE, RCB_NO, COMPY_NAME, SHARE_TYPE, DATE_SOG, DATE_ESO, PRICE_SO, "
    "MKT_VAL_SOG, MKT_VAL_ESO, NUM_SHARE_ACQ, EESOP, CSOP, ERIS, GROSS_NQTE, GROSS_SOG, REMARK1, REMARK2";

OptionRow ReadRow(const data::Query& q) {
  OptionRow row;
  row.incNo = q.field("INC_NO").asInteger();
  row.empNo = q.field("EMP_NO").asText();
  row.year = q.field("YEAR").asText();
  row.group = static_cast<int>(q.field("GRPID").asInteger());
  row.type = q.field("TYPE").asText();
  row.rcbNo = q.field("RCB_NO").asText();
  row.companyName = q.field("COMPY_NAME").asText();
  row.shareType = q.field("SHARE_TYPE").asText();
  row.granted = q.field("DATE_SOG").asDate();
  row.exercised = q.field("DATE_ESO").asDate();
  row.price = q.field("PRICE_SO").asDouble();
  row.grantValue = q.field("MKT_VAL_SOG").asDouble();
  row.exerciseValue = q.field("MKT_VAL_ESO").asDouble();
  row.shares = q.field("NUM_SHARE_ACQ").asDouble();
  row.eesop = q.field("EESOP").asDouble();
  row.csop = q.field("CSOP").asDouble();
  row.eris = q.field("ERIS").asDouble();
  row.grossNotQualifying = q.field("GROSS_NQTE").asDouble();
  row.gross = q.field("GROSS_SOG").asDouble();
  row.remark1 = q.field("REMARK1").asText();
  row.remark2 = q.field("REMARK2").asText();
  return row;
}

// Binds a row's values by field name; prices and share counts go in as the doubles they are.
void BindRow(data::Statement& s, const OptionRow& row) {
  s.bind("INC_NO", static_cast<long long>(row.incNo))
      .bind("EMP_NO", row.empNo)
      .bind("YEAR", row.year)
      .bind("GRPID", row.group)
      .bind("TYPE", row.type)
      .bind("RCB_NO", row.rcbNo.substr(0, 15))
      .bind("COMPY_NAME", row.companyName.substr(0, 40))
      .bind("SHARE_TYPE", row.shareType.substr(0, 4))
      .bind("DATE_SOG", data::Value(row.granted))
      .bind("DATE_ESO", data::Value(row.exercised))
      .bind("PRICE_SO", row.price)
      .bind("MKT_VAL_SOG", row.grantValue)
      .bind("MKT_VAL_ESO", row.exerciseValue)
      .bind("NUM_SHARE_ACQ", row.shares)
      .bind("EESOP", row.eesop)
      .bind("CSOP", row.csop)
      .bind("ERIS", row.eris)
      .bind("GROSS_NQTE", row.grossNotQualifying)
      .bind("GROSS_SOG", row.gross)
      .bind("REMARK1", RightTrimSpaces(row.remark1.substr(0, 100)))
      .bind("REMARK2", RightTrimSpaces(row.remark2.substr(0, 100)));
}

const char* const kInsert =
    "INSERT INTO APPD8B (EMP_NO, YEAR, GRPID, TYPE, RCB_NO, COMPY_NAME, SHARE_TYPE, DATE_SOG, DATE_ESO, "
    "PRICE_SO, "
    "MKT_VAL_SOG, MKT_VAL_ESO, NUM_SHARE_ACQ, EESOP, CSOP, ERIS, GROSS_NQTE, GROSS_SOG, REMARK1, REMARK2) "
    "VALUES "
    "(:EMP_NO, :YEAR, :GRPID, :TYPE, :RCB_NO, :COMPY_NAME, :SHARE_TYPE, :DATE_SOG, :DATE_ESO, :PRICE_SO, "
    ":MKT_VAL_SOG, :MKT_VAL_ESO, :NUM_SHARE_ACQ, :EESOP, :CSOP, :ERIS, :GROSS_NQTE, :GROSS_SOG, :REMARK1, "
    ":REMARK2)";

// A fault of one import line; the text says which field and what is wrong.
class OptionLineFault : public yearend::Error {
 public:
  using yearend::Error::Error;
};

}  // namespace

const std::vector<OptionPage>& OptionPages() {
  static const std::vector<OptionPage> pages{
      {OptionKind::Esop, "A_ESOP", "Employee Stock Option", nullptr},
      {OptionKind::Eesop, "B_EESOP", "Enterprise Real Employee Stock Option", "EESOP"},
      {OptionKind::Csop, "C_CSOP", "Company Stock Option", "CSOP"},
      {OptionKind::Eris, "D_ERIS", "Start-UPs Option", "ERIS"},
      {OptionKind::Remark, "REM", "Remark", nullptr}};
  return pages;
}

const OptionPage& PageOf(OptionKind kind) { return OptionPages()[static_cast<size_t>(kind)]; }

const OptionPage* PageOfType(const std::string& type) {
  for (const OptionPage& page : OptionPages())
    if (SameText(page.type, type)) return &page;
  return nullptr;
}

double CutToCents(double value) {
  try {
    const Money rounded = Money::FromDouble(value);  // four decimals, ties to even
    // Keep the first two decimals of its text: truncation towards zero.
    return static_cast<double>(rounded.units() / 100) / 100.0;
  } catch (const std::exception&) {
    return 0;
  }
}

void ComputeGains(OptionRow& row, OptionKind page) {
  row.price = RoundDigits(row.price, 5);
  row.grantValue = RoundDigits(row.grantValue, 5);
  row.exerciseValue = RoundDigits(row.exerciseValue, 5);
  switch (page) {
    case OptionKind::Esop: {
      const double gain = (row.exerciseValue - row.price) * row.shares;
      row.grossNotQualifying = CutToCents(gain > 0 ? gain : 0);
      row.gross = row.grossNotQualifying;
      return;
    }
    case OptionKind::Eesop:
    case OptionKind::Csop:
    case OptionKind::Eris: {
      const double rise = (row.exerciseValue - row.grantValue) * row.shares;
      const double exempt = CutToCents(rise > 0 ? rise : 0);
      (page == OptionKind::Eesop ? row.eesop : page == OptionKind::Csop ? row.csop : row.eris) = exempt;
      row.grossNotQualifying = CutToCents((row.grantValue - row.price) * row.shares);
      row.gross = RoundDigits(exempt + row.grossNotQualifying, 2);
      return;
    }
    case OptionKind::Remark:
      return;
  }
}

StockOptionEntry::StockOptionEntry(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db), session_(session), ui_(ui), year_(session.PayYear) {
  data::Query company(db_, "SELECT CO_REG, COMPANY FROM PAYPARA1 WHERE YEAR = :YEAR");
  company.param("YEAR", year_).open();
  if (!company.eof()) {
    registration_ = company.field("CO_REG").asText();
    companyName_ = company.field("COMPANY").asText();
  }
}

void StockOptionEntry::RebuildEmployeeList(bool byName) {
  const std::string sql =
      "select employee.last_payment_date,employee.emp_no,employee.emp_name,employee.hired_date,\n"
      "employee.termination_date,employee.pay_group,employee.department_code from employee,EMPSERV\n"
      "WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND EMPSERV.USERID =:USERID\n" +
      app::EmployeeScope(session_).Condition() + "\n" +
      (byName ? "order by employee.emp_name" : "order by employee.emp_no");
  const data::YearWindow year{session_.YearStart, session_.YearEnd};
  employees_.Fill(db_, sql, {{"USERID", session_.UserId}}, [&year](const PickedEmployee& e) {
    return data::CalendarRule({e.hired, e.lastPayment, e.terminated}, year);
  });
}

std::vector<OptionRow> StockOptionEntry::Rows(const std::string& empNo, int group, OptionKind kind) {
  data::Query q(db_, std::string("SELECT ") + kColumns +
                         " FROM APPD8B WHERE EMP_NO = :EMP_NO AND YEAR = :YEAR AND GRPID = :GRPID "
                         "AND TYPE = :TYPE ORDER BY INC_NO");
  q.param("EMP_NO", empNo).param("YEAR", year_).param("GRPID", group).param("TYPE", PageOf(kind).type).open();
  std::vector<OptionRow> rows;
  for (; !q.eof(); q.next()) rows.push_back(ReadRow(q));
  return rows;
}

std::vector<int> StockOptionEntry::Groups(const std::string& empNo) {
  data::Query q(db_,
                "SELECT DISTINCT GRPID FROM APPD8B WHERE EMP_NO = :EMP_NO AND YEAR = :YEAR ORDER BY GRPID");
  q.param("EMP_NO", empNo).param("YEAR", year_).open();
  std::vector<int> groups;
  for (; !q.eof(); q.next()) groups.push_back(static_cast<int>(q.field("GRPID").asInteger()));
  return groups;
}

int StockOptionEntry::New(const std::string& empNo, int group, bool populateRegistration) {
  if (!employees_.Contains(empNo)) throw RecordError("Invalid Employee#  !");
  // The Appendix 8B file keeps fifteen rows a plan: five group items of three.
  if (group < 1 || group > kMaximumGroups) throw RecordError(kTooManyGroups);
  const long long existing =
      db_.scalar("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = :EMP_NO AND YEAR = :YEAR AND GRPID = :GRPID",
                 {{"EMP_NO", empNo}, {"YEAR", year_}, {"GRPID", group}})
          .asInteger();
  if (existing > 0) return 0;
  data::Transaction transaction(db_);
  data::Statement insert = db_.prepare(kInsert);
  int created = 0;
  for (const OptionPage& page : OptionPages()) {
    const int count = page.kind == OptionKind::Remark ? 1 : 3;
    for (int i = 0; i < count; ++i) {
      OptionRow row;
      row.empNo = empNo;
      row.year = year_;
      row.group = group;
      row.type = page.type;
      if (populateRegistration) {
        row.rcbNo = registration_;
        row.companyName = companyName_;
      }
      BindRow(insert, row);
      insert.execute();
      insert.reset();
      ++created;
    }
  }
  transaction.commit();
  return created;
}

bool StockOptionEntry::Delete(const std::string& empNo, int group) {
  if (ui_.AskDestructive("Delete the record?", "Confirm", Buttons::YesNo) != Answer::Yes) return false;
  db_.execute("DELETE FROM APPD8B WHERE EMP_NO = :EMP_NO AND YEAR = :YEAR AND GRPID = :GRPID",
              {{"EMP_NO", empNo}, {"YEAR", year_}, {"GRPID", group}});
  return true;
}

void StockOptionEntry::Write(const OptionRow& row) {
  data::Statement update = db_.prepare(
      "UPDATE APPD8B SET RCB_NO = :RCB_NO, COMPY_NAME = :COMPY_NAME, SHARE_TYPE = :SHARE_TYPE, DATE_SOG = "
      ":DATE_SOG, "
      "DATE_ESO = :DATE_ESO, PRICE_SO = :PRICE_SO, MKT_VAL_SOG = :MKT_VAL_SOG, MKT_VAL_ESO = :MKT_VAL_ESO, "
      "NUM_SHARE_ACQ = :NUM_SHARE_ACQ, EESOP = :EESOP, CSOP = :CSOP, ERIS = :ERIS, GROSS_NQTE = :GROSS_NQTE, "
      "GROSS_SOG = :GROSS_SOG, REMARK1 = :REMARK1, REMARK2 = :REMARK2 WHERE INC_NO = :INC_NO");
  BindRow(update, row);
  if (update.execute() != 1) throw RecordError("The row was deleted meanwhile; nothing was saved.");
}

namespace {

// The typed values of a row, by the rules every entry path shares; a refusal is a RecordError naming the
// field.
void CheckTyped(const OptionRow& row) {
  try {
    data::CheckNumber("PRICE_SO", row.price);
    data::CheckNumber("MKT_VAL_SOG", row.grantValue);
    data::CheckNumber("MKT_VAL_ESO", row.exerciseValue);
    data::CheckNumber("NUM_SHARE_ACQ", row.shares);
    data::CheckText("RCB_NO", row.rcbNo, 15);
    data::CheckText("COMPY_NAME", row.companyName, 40);
    data::CheckText("SHARE_TYPE", row.shareType, 4);
    data::CheckText("REMARK1", row.remark1, 100);
    data::CheckText("REMARK2", row.remark2, 100);
  } catch (const data::ValueRefused& refused) {
    throw RecordError(refused.what());
  }
}

}  // namespace

void StockOptionEntry::Save(OptionRow& row, OptionKind page) {
  CheckTyped(row);
  OptionRow computed = row;
  ComputeGains(computed, page);
  if (computed.shares != 0 && TrimSpaces(computed.shareType).empty())
    throw RecordError("Invalid Blank Share Type!");
  if (computed.gross < 0)
    throw RecordError("Negative value of Stock Option Gain is not required to submit to IRAS!");
  if (!computed.shareType.empty() && computed.shareType != "ESOP" && computed.shareType != "ESOW")
    throw RecordError("Plan Type must be ESOP or ESOW.");
  Write(computed);
  row = computed;
}

int StockOptionEntry::Recalculate() {
  if (employees_.empty()) {
    ui_.Information("No employee to do a calculation");
    return 0;
  }
  int saved = 0;
  data::Transaction transaction(db_);
  for (const PickedEmployee& e : employees_.employees()) {
    // Every group item, not only the one on screen: a gain left stale in another group would be filed.
    for (int group : Groups(e.empNo)) {
      for (const OptionPage& page : OptionPages()) {
        if (page.kind == OptionKind::Remark) continue;
        int position = 0;
        for (OptionRow& row : Rows(e.empNo, group, page.kind)) {
          ++position;
          try {
            // A refused row takes back only its own writes; the recalculation goes on with the others.
            data::Savepoint part(db_);
            Save(row, page.kind);
            part.release();
            ++saved;
          } catch (const RecordError& refused) {
            ui_.Warning("Employee# " + e.empNo + " group item " + std::to_string(group) + " " + page.type +
                        " row " + std::to_string(position) + ": " + refused.what());
          }
        }
      }
    }
  }
  transaction.commit();
  ui_.Information("Process Recalculation Done !");
  return saved;
}

// ---- Import

namespace {

constexpr size_t kImportFields = 14;

struct ImportedExercise {
  size_t lineNumber = 0;
  std::string empNo;
  Date granted, exercised;
  double price = 0, grantValue = 0, exerciseValue = 0, shares = 0;
  std::string remark1, remark2;
};

// The line's fault, without the field's name the line's message puts in front already.
OptionLineFault Fault(const char* field, const data::ValueRefused& refused) {
  std::string what = refused.what();
  const std::string named = std::string(field) + ": ";
  if (what.rfind(named, 0) == 0) what.erase(0, named.size());
  return OptionLineFault(what);
}

double ParseNumber(const char* field, const std::string& text, bool required) {
  if (required && TrimSpaces(RemoveChars(text, "$,")).empty()) throw OptionLineFault("is empty");
  try {
    return data::ReadNumber(field, text);
  } catch (const data::ValueRefused& refused) {
    throw Fault(field, refused);
  }
}

Date ParseDate(const char* field, const std::string& text, bool required) {
  if (required && TrimSpaces(text).empty()) throw OptionLineFault("is empty");
  try {
    return data::ReadDate(field, text);
  } catch (const data::ValueRefused& refused) {
    throw Fault(field, refused);
  }
}

ImportedExercise ReadExercise(const std::vector<std::string>& fields, const EmployeeList& employees) {
  for (size_t n = kImportFields + 1; n <= fields.size(); ++n)
    if (!TrimSpaces(fields[n - 1]).empty())
      throw OptionLineFault(std::to_string(fields.size()) + " fields, at most " + std::to_string(kImportFields) +
                      " expected (a comma inside a value?)");
  auto field = [&](size_t n) { return n <= fields.size() ? fields[n - 1] : std::string(); };
  ImportedExercise e;
  e.empNo = TrimSpaces(field(1));
  if (!employees.Contains(e.empNo)) throw OptionLineFault("no employee " + e.empNo + " in the list of the year");
  auto read = [&](size_t n, const char* name, auto parse) {
    try {
      return parse(field(n));
    } catch (const OptionLineFault& fault) {
      throw OptionLineFault("field " + std::to_string(n) + " (" + name + ") " + fault.what());
    }
  };
  e.granted = read(5, "DATE_SOG", [](const std::string& t) { return ParseDate("DATE_SOG", t, true); });
  e.exercised = read(6, "DATE_ESO", [](const std::string& t) { return ParseDate("DATE_ESO", t, false); });
  e.price = read(7, "PRICE_SO", [](const std::string& t) { return ParseNumber("PRICE_SO", t, true); });
  e.grantValue =
      read(8, "MKT_VAL_SOG", [](const std::string& t) { return ParseNumber("MKT_VAL_SOG", t, true); });
  e.exerciseValue =
      read(9, "MKT_VAL_ESO", [](const std::string& t) { return ParseNumber("MKT_VAL_ESO", t, true); });
  e.shares =
      read(10, "NUM_SHARE_ACQ", [](const std::string& t) { return ParseNumber("NUM_SHARE_ACQ", t, true); });
  // The file's own gains are replaced by the computed ones, but a value there must still be a number: a
  // text in a number column means the columns are shifted.
  read(11, "GROSS_NQTE", [](const std::string& t) { return ParseNumber("GROSS_NQTE", t, false); });
  read(12, "GROSS_SOG", [](const std::string& t) { return ParseNumber("GROSS_SOG", t, false); });
  e.remark1 = TrimSpaces(field(13));
  e.remark2 = TrimSpaces(field(14));
  read(13, "REMARK1", [](const std::string& t) {
    try {
      data::CheckText("REMARK1", TrimSpaces(t), 100);
    } catch (const data::ValueRefused& refused) {
      throw OptionLineFault(refused.what());
    }
    return 0;
  });
  read(14, "REMARK2", [](const std::string& t) {
    try {
      data::CheckText("REMARK2", TrimSpaces(t), 100);
    } catch (const data::ValueRefused& refused) {
      throw OptionLineFault(refused.what());
    }
    return 0;
  });
  return e;
}

}  // namespace

ImportResult ImportSharesCsv(StockOptionEntry& entry, const std::filesystem::path& file) {
  Ui& ui = entry.ui();
  ImportResult result;
  if (ui.AskDestructive("Import Tax Data?", "Confirm", Buttons::YesNo) != Answer::Yes) {
    result.declined = true;
    return result;
  }
  const std::vector<CsvLine> lines = ReadCsvLines(ReadTextFile(file));
  if (entry.employees().empty()) entry.RebuildEmployeeList(false);

  std::vector<ImportedExercise> exercises;
  // An employee named by a refused line keeps his rows exactly as they were: replacing them by his other
  // lines would file part of his exercises.
  std::set<std::string> refused;
  for (const CsvLine& line : lines) {
    ++result.lines;
    const std::string code = line.fields.empty() ? std::string() : TrimSpaces(line.fields[0]);
    try {
      if (!line.fault.empty()) throw OptionLineFault(line.fault);
      ImportedExercise e = ReadExercise(line.fields, entry.employees());
      e.lineNumber = line.number;
      exercises.push_back(std::move(e));
    } catch (const OptionLineFault& fault) {
      ++result.failed;
      if (!code.empty()) refused.insert(code);
      ui.Error("Line " + std::to_string(line.number) + (code.empty() ? "" : " (" + code + ")") + ": " +
               fault.what());
    }
  }
  for (const ImportedExercise& e : exercises)
    if (refused.count(e.empNo)) {
      ++result.failed;
      ui.Error("Line " + std::to_string(e.lineNumber) + " (" + e.empNo +
               "): not stored, because another line of the employee was refused; his rows are unchanged");
    }
  std::erase_if(exercises, [&](const ImportedExercise& e) { return refused.count(e.empNo) > 0; });
  if (exercises.empty()) {
    ui.Warning("No line of " + file.string() + " could be imported; the share option rows of " +
               entry.year() + " are unchanged.");
    return result;
  }

  data::Database& db = entry.db();
  data::RunLock lock(db, data::RunLock::kYearFigures, data::RunLock::Mode::Exclusive, "Import of share options");
  data::Transaction transaction(db);
  // The rows of the employees the user may see are replaced; those of other users' employees stay.
  data::Statement remove = db.prepare("DELETE FROM APPD8B WHERE YEAR = :YEAR AND EMP_NO = :EMP_NO");
  for (const PickedEmployee& e : entry.employees().employees()) {
    if (refused.count(e.empNo)) continue;
    remove.bind("YEAR", entry.year()).bind("EMP_NO", e.empNo);
    remove.execute();
    remove.reset();
  }

  data::Statement insert = db.prepare(kInsert);
  std::map<std::string, int> filled;  // exercise rows stored per employee
  std::set<std::string> warned;
  {
    ProgressScope progress(ui, static_cast<int>(exercises.size()), "Importing data in progress...!");
    for (const ImportedExercise& e : exercises) {
      ui.ProgressStart(static_cast<int>(exercises.size()), "Importing Share Records :" + e.empNo);
      const int position = filled[e.empNo]++;
      const int group = position / 3 + 1;
      if (group > StockOptionEntry::kMaximumGroups && warned.insert(e.empNo).second)
        ui.Warning("Employee# " + e.empNo + ": " + StockOptionEntry::kTooManyGroups);
      auto row = [&](const char* type) {
        OptionRow r;
        r.empNo = e.empNo;
        r.year = entry.year();
        r.group = group;
        r.type = type;
        r.shareType = "ESOP";
        r.rcbNo = entry.registration();
        r.companyName = entry.companyName();
        return r;
      };
      if (position % 3 == 0) {
        // A new group item: laid out as the entry form lays one out, so every page shows its rows.
        for (const OptionPage& page : OptionPages()) {
          const int count = page.kind == OptionKind::Remark ? 1 : 3;
          for (int k = 0; k < count; ++k) {
            OptionRow r = row(page.type);
            if (page.kind == OptionKind::Esop && k == 0) {
              r.granted = e.granted;
              r.exercised = e.exercised;
              r.price = e.price;
              r.grantValue = e.grantValue;
              r.exerciseValue = e.exerciseValue;
              r.shares = e.shares;
              r.grossNotQualifying = RoundDigits((e.exerciseValue - e.price) * e.shares, 2);
              r.gross = r.grossNotQualifying;
            }
            if (page.kind == OptionKind::Remark) {
              r.shareType.clear();
              r.remark1 = e.remark1;
              r.remark2 = e.remark2;
            }
            BindRow(insert, r);
            insert.execute();
            insert.reset();
          }
        }
      } else {
        // The next empty exercise row of the group item.
        const double gain = RoundDigits((e.exerciseValue - e.price) * e.shares, 2);
        db.execute(
            "UPDATE APPD8B SET DATE_SOG = :DATE_SOG, DATE_ESO = :DATE_ESO, PRICE_SO = :PRICE_SO, "
            "MKT_VAL_SOG = :MKT_VAL_SOG, MKT_VAL_ESO = :MKT_VAL_ESO, NUM_SHARE_ACQ = :NUM_SHARE_ACQ, "
            "GROSS_NQTE = :GAIN, GROSS_SOG = :GAIN WHERE INC_NO = (SELECT MIN(INC_NO) FROM APPD8B "
            "WHERE EMP_NO = :EMP_NO AND YEAR = :YEAR AND GRPID = :GRPID AND TYPE = 'A_ESOP' AND DATE_SOG IS "
            "NULL)",
            {{"DATE_SOG", data::Value(e.granted)},
             {"DATE_ESO", data::Value(e.exercised)},
             {"PRICE_SO", e.price},
             {"MKT_VAL_SOG", e.grantValue},
             {"MKT_VAL_ESO", e.exerciseValue},
             {"NUM_SHARE_ACQ", e.shares},
             {"GAIN", gain},
             {"EMP_NO", e.empNo},
             {"YEAR", entry.year()},
             {"GRPID", group}});
        if (!e.remark1.empty() || !e.remark2.empty())
          db.execute(
              "UPDATE APPD8B SET REMARK1 = :REMARK1, REMARK2 = :REMARK2 WHERE EMP_NO = :EMP_NO AND YEAR = "
              ":YEAR "
              "AND GRPID = :GRPID AND TYPE = 'REM'",
              {{"REMARK1", e.remark1.substr(0, 100)},
               {"REMARK2", e.remark2.substr(0, 100)},
               {"EMP_NO", e.empNo},
               {"YEAR", entry.year()},
               {"GRPID", group}});
      }
      ++result.stored;
      // Nothing is kept of a stopped import: the year's rows stay as they were.
      progress.Advance();
    }
  }
  transaction.commit();
  return result;
}

}  // namespace yearend::records
