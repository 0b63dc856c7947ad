// The pay-history build: the user's P_HIST1 rows from the pay runs, their detail lines and the bonuses.
#include "reports/PayHistoryBuild.h"

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/EmployeeScope.h"
#include "common/Money.h"
#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::reports {

using data::DatabaseError;
using data::Params;
using data::Statement;
using data::Transaction;
using data::Value;

namespace {

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool IsPeriod(const std::string& period) {
  if (period.size() != 6) return false;
  for (char c : period)
    if (c < '0' || c > '9') return false;
  const int month = std::stoi(period.substr(4, 2));
  return month >= 1 && month <= 12;
}

int MonthIndex(const std::string& period) {  // months since year 0, for differences
  return std::stoi(period.substr(0, 4)) * 12 + std::stoi(period.substr(4, 2)) - 1;
}

std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// One line of an employee: its label and its twelve month columns.
struct Line {
  std::string label;
  std::array<Money, 12> columns{};
  bool firstHalf = false, secondHalf = false;  // the halves written to (portrait rows "1" and "2")
};

// The lines of one employee, kept in memory and written once the employee is complete.
class EmployeeLines {
 public:
  void Add(const std::string& code, const std::string& label, int column, Money amount) {
    if (column < 0 || amount.isZero()) return;
    // Codes are stored cut to the field; two codes that cut alike are one line.
    Line& line = lines_.try_emplace(Cut(code, 12), Line{Cut(label, 30)}).first->second;
    line.columns[static_cast<std::size_t>(column)] += amount;
    (column < 6 ? line.firstHalf : line.secondHalf) = true;
  }
  const std::map<std::string, Line>& lines() const { return lines_; }

 private:
  std::map<std::string, Line> lines_;
};

// Lines numbered per type: the same type keeps its number through the employee's pay runs, so each type
// has a line of its own under its own label.
class TypeNumbers {
 public:
  std::string Code(const std::string& prefix, const std::string& type) {
    auto& numbers = numbers_[prefix];
    auto it = numbers.find(type);
    if (it == numbers.end()) it = numbers.emplace(type, static_cast<int>(numbers.size()) + 1).first;
    return prefix + std::to_string(it->second);
  }

 private:
  std::map<std::string, std::map<std::string, int>> numbers_;
};

using Row = std::map<std::string, Value>;
using RowsByRun = std::map<std::string, std::vector<Row>>;  // by PERIOD + CYCLE

std::vector<Row> ReadRows(Statement& statement) {
  std::vector<Row> rows;
  while (statement.step()) {
    Row row;
    for (int c = 0; c < statement.columnCount(); ++c) row[UpperCase(statement.columnName(c))] = statement.column(c);
    rows.push_back(std::move(row));
  }
  return rows;
}

const Value& Field(const Row& row, const char* name) {
  static const Value null;
  auto it = row.find(name);
  return it == row.end() ? null : it->second;
}

std::string RunKey(const Row& row) {
  return RightTrimSpaces(Field(row, "PERIOD").asText()) + RightTrimSpaces(Field(row, "CYCLE").asText());
}

// Detail tables: table, numbered-line prefix (empty for allowances), type field, label field, amount.
struct Detail {
  const char* table;
  const char* prefix;
  const char* type;
  const char* label;
  const char* amount;
};
constexpr Detail kDetails[] = {
    {"P_DTRXAW", "", "ALLW_DED_CODE", "ALLW_DED_CODE", "AMOUNT"},
    {"P_DTRXND", "zzz3", "NPL_DAY_TYPE", "NPL_DAY_TYPE", "FREQUENCY"},
    {"P_DTRXNH", "zzz4", "NPL_HOUR_TYPE", "NPL_HOUR_TYPE", "FREQUENCY"},
    {"P_DTRXAS", "~AS", "ABSENT_TYPE", "ABSENT_TYPE", "FREQUENCY"},
    {"P_DTRXOT", "~OT", "OTTYPE", "OT_DESC", "OTHRS"},
    {"P_DTRXSF", "~SF", "SHIFT_STATUS", "SHIFT_DESC", "SHIFT_NO"},
    {"P_DTRXRD", "~RD", "RESTDAY_TYPE", "RESTDAY_TYPE", "FREQUENCY"},
};

const std::string kPayRunSums =
    "SELECT PERIOD, CYCLE, SUM(BASIC) AS BASIC, SUM(ANLV_BAL) AS ANLV_BAL, SUM(TOTAL_NPL) AS TOTAL_NPL, "
    "SUM(CPFEMPEE) AS CPFEMPEE, SUM(CPFEMPER) AS CPFEMPER, SUM(FWL) AS FWL, SUM(SDF) AS SDF, "
    "SUM(GROSS_WAGE) AS GROSS_WAGE, SUM(CPF_WAGE) AS CPF_WAGE, SUM(NETT_WAGE) AS NETT_WAGE, "
    "SUM(OTAMT) AS OTAMT, SUM(SHIFTAMT) AS SHIFTAMT, SUM(RESTAMT) AS RESTAMT, "
    "SUM(TOTAL_ALLOWANCE) AS TOTAL_ALLOWANCE, SUM(TOTAL_DEDUCTION) AS TOTAL_DEDUCTION, "
    "SUM(TOTAL_CPF) AS TOTAL_CPF, SUM(SICKLV_CUR) AS SICKLV_CUR, SUM(ANLV_CUR) AS ANLV_CUR FROM P_HTRX";
const std::string kCpfWageSums =
    "SELECT PERIOD, CYCLE, SUM(CPFOWWAGE) AS CPFOWWAGE, SUM(CPFAWWAGE) AS CPFAWWAGE, "
    "SUM(ACTUAL_AW_PAID) AS ACTUAL_AW_PAID FROM YTDEMPL";
const std::string kBonusSums =
    "SELECT PERIOD, SUM(BONUS) AS BONUS, SUM(EMPLOYEECPF) AS EMPLOYEECPF, SUM(EMPLOYERCPF) AS EMPLOYERCPF "
    "FROM EMPBONUS";

// One build: the user's employees of the range, each one's lines from his pay runs and bonuses, written
// as P_HIST1 rows.
class PayHistoryBuilder {
 public:
  PayHistoryBuilder(data::Database& db, const app::Session& session, const PayHistoryRequest& request)
      : db_(db),
        session_(session),
        request_(request),
        periods_(PeriodList(request.fromPeriod)),
        monthCount_(MonthsBetween(request.fromPeriod, request.toPeriod)),
        runRange_(" WHERE EMPCODE = :EMPCODE AND PERIOD >= :PERIOD1 AND PERIOD <= :PERIOD2" +
                  std::string(request.cycle.empty() ? "" : " AND CYCLE = :CYCLE")) {}

  // The user's employees of the range, in code order.
  std::vector<std::string> Employees() {
    const std::string sql =
        "SELECT EMPLOYEE.EMP_NO, EMPLOYEE.EMP_NAME, EMPSERV.USERID FROM \"EMPLOYEE.ADT\" EMPLOYEE, "
        "\"EMPSERV.ADT\" EMPSERV WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND EMPSERV.USERID = :USERID "
        "AND EMPLOYEE.EMP_NO >= :EMPNO1 AND EMPLOYEE.EMP_NO <= :EMPNO2 " +
        app::EmployeeScope(session_).Condition() + " ORDER BY EMPLOYEE.EMP_NO";
    std::vector<std::string> employees;
    try {
      Statement select = db_.prepare(sql);
      select.bind("USERID", session_.UserId).bind("EMPNO1", request_.fromEmployee).bind("EMPNO2", request_.toEmployee);
      while (select.step()) employees.push_back(RightTrimSpaces(select.column(0).asText()));
    } catch (const DatabaseError&) {
      throw PayHistoryError("Invalid Query String Found ! " + sql);
    }
    return employees;
  }

  // The allowance names of the pay year and the row insert, once for every employee.
  void Prepare() {
    Statement s = db_.prepare("SELECT ALLOW_CODE, \"DESC\" FROM ALLOWNCE WHERE YEAR = :YEAR");
    s.bind("YEAR", session_.PayYear);
    while (s.step()) allowances_[RightTrimSpaces(s.column(0).asText())] = RightTrimSpaces(s.column(1).asText());
    insert_.emplace(db_.prepare(
        "INSERT INTO P_HIST1 (USERID, EMPCODE, ID, ALW_CODE, ALW_DESC, DESC01, DESC02, DESC03, DESC04, DESC05, "
        "DESC06, DESC07, DESC08, DESC09, DESC10, DESC11, DESC12, YTD01, YTD02, YTD03, YTD04, YTD05, YTD06, "
        "YTD07, YTD08, YTD09, YTD10, YTD11, YTD12, DEC) VALUES (:USERID, :EMPCODE, :ID, :ALW_CODE, :ALW_DESC, "
        ":DESC01, :DESC02, :DESC03, :DESC04, :DESC05, :DESC06, :DESC07, :DESC08, :DESC09, :DESC10, :DESC11, "
        ":DESC12, :YTD01, :YTD02, :YTD03, :YTD04, :YTD05, :YTD06, :YTD07, :YTD08, :YTD09, :YTD10, :YTD11, "
        ":YTD12, :DEC)"));
  }

  EmployeeLines Lines(const std::string& empNo) {
    EmployeeLines lines;
    AddPayRuns(empNo, lines);
    AddBonuses(empNo, lines);
    return lines;
  }

  // Landscape: a row of twelve months per line. Portrait: a row per half year the line has amounts in.
  void WriteRows(const std::string& empNo, const EmployeeLines& lines) {
    const bool portrait = request_.format == PayHistoryFormat::Portrait;
    for (const auto& [code, line] : lines.lines()) {
      if (!portrait) {
        WriteRow(empNo, "1", code, line, 0, 12, Money());
        continue;
      }
      Money firstHalf;
      for (int i = 0; i < 6; ++i) firstHalf += line.columns[static_cast<std::size_t>(i)];
      if (line.firstHalf) WriteRow(empNo, "1", code, line, 0, 6, Money());
      // Beyond six months every line has its second row, carrying the total of the range.
      if (line.secondHalf || (line.firstHalf && monthCount_ > 6))
        WriteRow(empNo, "2", code, line, 6, 6, line.firstHalf ? firstHalf : Money());
    }
  }

 private:
  // Column of a period: its place in the list; after the twelfth, the last column; before the first, none.
  int ColumnOf(const std::string& period) const {
    if (period < periods_.front()) return -1;
    for (int i = 0; i < 12; ++i)
      if (periods_[static_cast<std::size_t>(i)] == period) return i;
    return 11;
  }

  // Each column is labelled with its calendar month; columns beyond the range stay blank.
  std::string Label(int column) const {
    return column < monthCount_ ? MonthLabel(periods_[static_cast<std::size_t>(column)]) : std::string();
  }

  // The employee's rows of a table in the request's periods (and cycle).
  Statement Open(const std::string& select, const std::string& empNo, const std::string& tail) {
    Statement s = db_.prepare(select + runRange_ + tail);
    s.bind("EMPCODE", empNo).bind("PERIOD1", request_.fromPeriod).bind("PERIOD2", request_.toPeriod);
    if (!request_.cycle.empty()) s.bind("CYCLE", request_.cycle);
    return s;
  }

  std::pair<std::string, std::string> AllowanceLine(const std::string& code) const {
    auto it = allowances_.find(code);
    if (it == allowances_.end()) return {code, code + " Code Not found"};
    if (!code.empty() && code[0] == '-') return {"_" + MidText(code, 2, 7), it->second};
    if (code.rfind("$", 0) == 0) return {code, "$" + it->second};
    if (code.rfind("@$", 0) == 0) return {code, "@$" + it->second};
    return {code, it->second};
  }

  // Every pay run's sums, allowances, CPF wages and detail lines, in the run's column.
  void AddPayRuns(const std::string& empNo, EmployeeLines& lines) {
    TypeNumbers numbers;
    std::map<std::string, Row> ytd;
    {
      Statement s = Open(kCpfWageSums, empNo, " GROUP BY PERIOD, CYCLE");
      for (Row& row : ReadRows(s)) ytd.emplace(RunKey(row), std::move(row));
    }
    std::vector<RowsByRun> details(std::size(kDetails));
    for (std::size_t d = 0; d < std::size(kDetails); ++d) {
      Statement s = Open(std::string("SELECT * FROM ") + kDetails[d].table, empNo, " ORDER BY PERIOD, CYCLE, rowid");
      for (Row& row : ReadRows(s)) details[d][RunKey(row)].push_back(std::move(row));
    }

    Statement runs = Open(kPayRunSums, empNo, " GROUP BY PERIOD, CYCLE ORDER BY PERIOD, CYCLE");
    for (const Row& run : ReadRows(runs)) {
      const int column = ColumnOf(RightTrimSpaces(Field(run, "PERIOD").asText()));
      auto add = [&](const std::string& code, const std::string& text, const char* field) {
        lines.Add(code, text, column, Field(run, field).asMoney());
      };
      add(" 1", "Total Basic Salary", "BASIC");
      add(" 2", "Total No Pay Leave", "TOTAL_NPL");
      add(" 4", "Total OT", "OTAMT");
      add(" 5", "Tot. Shift Prem.", "SHIFTAMT");
      add(" 6", "Total RestDay", "RESTAMT");
      auto detailRows = [&](std::size_t d) -> const std::vector<Row>& {
        static const std::vector<Row> none;
        auto it = details[d].find(RunKey(run));
        return it == details[d].end() ? none : it->second;
      };
      for (const Row& row : detailRows(0)) {
        auto [code, text] = AllowanceLine(RightTrimSpaces(Field(row, "ALLW_DED_CODE").asText()));
        lines.Add(code, text, column, Field(row, "AMOUNT").asMoney());
      }
      add("z00", "Gross Wages", "GROSS_WAGE");
      add("z01", "CPF Wages", "CPF_WAGE");
      add("z02", "Employee CPF", "CPFEMPEE");
      add("zzz", "Net Pay", "NETT_WAGE");
      add("zzz1", "Employer CPF", "CPFEMPER");
      add("zzz2", "Total CPF", "TOTAL_CPF");
      if (auto y = ytd.find(RunKey(run)); y != ytd.end()) {
        lines.Add("zzz201", "CPF Ordinary Wages", column, Field(y->second, "CPFOWWAGE").asMoney());
        lines.Add("zzz202", "CPF Additional Wages", column, Field(y->second, "CPFAWWAGE").asMoney());
        lines.Add("zzz203", "Actual Additional Wages", column, Field(y->second, "ACTUAL_AW_PAID").asMoney());
        add("zzz204", "MediSave", "ANLV_BAL");
      }
      add("zzz21", "FWL", "FWL");
      add("zzz22", "SDF", "SDF");
      add("zzz23", "Sick leave taken ", "SICKLV_CUR");
      add("zzz24", "Annual leave taken ", "ANLV_CUR");
      for (std::size_t d = 1; d < std::size(kDetails); ++d)
        for (const Row& row : detailRows(d)) {
          const std::string type = RightTrimSpaces(Field(row, kDetails[d].type).asText());
          lines.Add(numbers.Code(kDetails[d].prefix, type), RightTrimSpaces(Field(row, kDetails[d].label).asText()),
                    column, Field(row, kDetails[d].amount).asMoney());
        }
    }
  }

  // Bonuses of the chosen months; those paid after the pay year have lines of their own.
  void AddBonuses(const std::string& empNo, EmployeeLines& lines) {
    Statement bonuses = Open(kBonusSums, empNo, " GROUP BY PERIOD ORDER BY PERIOD");
    const std::string yearEnd = session_.PayYear + "12";
    for (const Row& row : ReadRows(bonuses)) {
      const std::string period = RightTrimSpaces(Field(row, "PERIOD").asText());
      const bool later = period > yearEnd;
      const std::string z = later ? "zzzz2" : "zzz2";
      const std::string year = later ? session_.AssessmentYear : session_.PayYear;
      const int column = ColumnOf(period);
      lines.Add(z + "5", "BONUSP " + year, column, Field(row, "BONUS").asMoney());
      lines.Add(z + "6", "BONUSP CPF EMPLOYEE " + year, column, Field(row, "EMPLOYEECPF").asMoney());
      lines.Add(z + "7", "BONUSP CPF EMPLOYER " + year, column, Field(row, "EMPLOYERCPF").asMoney());
    }
  }

  // One P_HIST1 row: columns months of the line from firstColumn; a half-year row ends in its "Y-T-D"
  // (carried: the first half's total), a whole-year row in its total.
  void WriteRow(const std::string& empNo, const char* id, const std::string& code, const Line& line,
                int firstColumn, int columns, Money carried) {
    Statement& insert = *insert_;
    insert.reset();
    insert.bind("USERID", session_.UserId).bind("EMPCODE", empNo).bind("ID", id).bind("ALW_CODE", code);
    insert.bind("ALW_DESC", line.label);
    Money sum;
    for (int i = 0; i < 12; ++i) {
      const std::string n = Two(i + 1);
      if (i < columns) {
        const Money amount = line.columns[static_cast<std::size_t>(firstColumn + i)];
        sum += amount;
        insert.bind("YTD" + n, amount).bind("DESC" + n, Label(firstColumn + i));
      } else {
        insert.bind("YTD" + n, Money()).bind("DESC" + n, Value());
      }
    }
    if (columns == 6) insert.bind("DESC07", "Y-T-D").bind("YTD07", sum + carried).bind("DEC", Value());
    else insert.bind("DEC", sum);
    insert.execute();
  }

  data::Database& db_;
  const app::Session& session_;
  const PayHistoryRequest& request_;
  const std::array<std::string, 12> periods_;
  const int monthCount_;
  const std::string runRange_;
  std::map<std::string, std::string> allowances_;  // code -> DESC of the pay year
  std::optional<Statement> insert_;
};

}  // namespace

void CheckPayHistoryRequest(const PayHistoryRequest& request) {
  if (!IsPeriod(request.fromPeriod) || !IsPeriod(request.toPeriod))
    throw PayHistoryError("Invalid Period Range ! ");
  if (MonthsBetween(request.fromPeriod, request.toPeriod) > 12)
    throw PayHistoryError("Sorry,Period Selected cannot greater than 12 month !");
  if (request.fromEmployee > request.toEmployee) throw PayHistoryError("Invalid Employee code Range !");
  if (request.fromPeriod > request.toPeriod) throw PayHistoryError("Invalid Period Range ! ");
}

std::array<std::string, 12> PeriodList(const std::string& fromPeriod) {
  std::array<std::string, 12> periods;
  int year = std::stoi(fromPeriod.substr(0, 4)), month = std::stoi(fromPeriod.substr(4, 2));
  for (auto& period : periods) {
    period = std::to_string(year) + Two(month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return periods;
}

int MonthsBetween(const std::string& fromPeriod, const std::string& toPeriod) {
  return MonthIndex(toPeriod) - MonthIndex(fromPeriod) + 1;
}

std::string MonthLabel(const std::string& period) {
  if (!IsPeriod(period)) return {};
  return kMonths[std::stoi(period.substr(4, 2)) - 1];
}

int BuildPayHistory(data::Database& db, const app::Session& session, Ui& ui, const PayHistoryRequest& request) {
  CheckPayHistoryRequest(request);
  PayHistoryBuilder builder(db, session, request);
  // One transaction with the emptying: a stopped build leaves the rows of the last one.
  Transaction transaction(db);
  db.execute("DELETE FROM P_HIST1 WHERE USERID = :USERID", {{"USERID", session.UserId}});
  const std::vector<std::string> employees = builder.Employees();
  builder.Prepare();

  int built = 0;
  {
    WaitCursor wait(ui);
    ProgressScope progress(ui, static_cast<int>(employees.size()), "Process Trx Record : ");
    for (const std::string& empNo : employees) {
      ui.ProgressStart(static_cast<int>(employees.size()), "Process Trx Record : " + empNo);
      // A stopped build leaves the rows of the last one: a part of the employees is no pay history.
      progress.Advance();
      builder.WriteRows(empNo, builder.Lines(empNo));
      ++built;
    }
  }
  transaction.commit();
  return built;
}

}  // namespace yearend::reports
