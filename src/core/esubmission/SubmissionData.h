// What the e-Submission files are written from: the run's employee query and the amounts of the user's
// IR8AR rows (read once, for every file's walk), the year-end records and parameter rows of the pay year,
// read one employee at a time as each file walks the employees in number order (so a run holds one
// employee's rows of them, however large the company); and the employee rules every file shares
// (identification, address lines, dates).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Money.h"
#include "data/Database.h"
#include "common/TextUtils.h"
#include "data/KeyedCursor.h"
#include "yearend/ir8a/Ir8aAmountTable.h"
#include "yearend/ir8a/ServiceDates.h"

namespace yearend::esubmission {

class Columns {
 public:
  void Add(std::string_view name);        // the first column of a name wins
  int Find(std::string_view name) const;  // case-insensitive; -1 when missing

 private:
  std::unordered_map<std::string, int, CaseBlindHash, CaseBlindEqual> index_;
  int count_ = 0;
};

// One row read by name without regard to case. A missing row, or a missing column, reads as empty text,
// 0 and the empty date, as the original's empty datasets did.
class Row {
 public:
  Row() = default;
  Row(const Columns* columns, const std::vector<data::Value>* values) : columns_(columns), values_(values) {}

  bool exists() const { return values_ != nullptr; }
  const data::Value& value(std::string_view name) const;
  std::string text(std::string_view name) const;  // trailing blanks removed, as Character fields read
  Money money(std::string_view name) const;
  Money money(ir8a::Ir8aAmount amount) const { return money(ir8a::ColumnOf(amount)); }
  Decimal decimal(std::string_view name) const;  // five decimals: prices and numbers of shares
  double number(std::string_view name) const;
  Date date(std::string_view name) const;

 private:
  const Columns* columns_ = nullptr;
  const std::vector<data::Value>* values_ = nullptr;
};

class RowSet {
 public:
  using Filter = std::function<bool(const Row&)>;
  RowSet() = default;
  // Rows the filter refuses are dropped as they are read.
  RowSet(data::Database& db, std::string_view sql, const data::Params& params = {},
         const Filter& filter = {});
  std::size_t size() const { return rows_.size(); }
  Row row(std::size_t i) const { return Row(columns_.get(), &rows_[i]); }

 private:
  std::shared_ptr<Columns> columns_ = std::make_shared<Columns>();
  std::vector<std::vector<data::Value>> rows_;
};

// The rows of one employee at a time from a query ordered by employee; a Row stays valid until rows of
// another employee are asked.
class EmployeeRows {
 public:
  // With `groupColumns`, the rows (ordered by those first columns) come one per group, every other column
  // summed as SUM sums it.
  EmployeeRows(data::Database& db, std::string sql, data::Params params, std::string_view keyColumn,
               std::size_t groupColumns = 0,
               data::KeyedCursor::Reading reading = data::KeyedCursor::Reading::Forward);
  const std::vector<Row>& Of(const std::string& empNo) const;
  std::uint64_t generation() const { return cursor_.generation(); }

 private:
  mutable data::KeyedCursor cursor_;
  std::size_t groupColumns_ = 0;
  mutable std::vector<data::KeyedCursor::Values> groups_;
  std::shared_ptr<Columns> columns_ = std::make_shared<Columns>();
  mutable std::vector<Row> rows_;
  mutable std::uint64_t built_ = 0;
};

// The amounts of one of the user's IR8AR rows, held for the whole run.
class Ir8arFigures {
 public:
  Ir8arFigures() = default;  // no row: every amount reads as 0

  bool exists() const { return row_ != nullptr; }
  Money money(ir8a::Ir8aAmount amount) const { return money(amount, ir8a::ColumnOf(amount)); }
  // An empty field (or no row), which reads as 0.
  bool isNull(ir8a::Ir8aAmount amount) const {
    return !row_ || (row_->nulls >> static_cast<unsigned>(amount) & 1U) != 0;
  }

  // A stored value no amount can hold (too large, or no number): kept as read, so that only a file that
  // reads it fails, naming the employee and the field, as a row of values would.
  struct Unreadable {
    ir8a::Ir8aAmount amount;
    data::Value value;
  };
  struct Held {
    std::string empCode, type;  // without trailing blanks
    std::array<Money, ir8a::kIr8aAmountCount> amounts{};
    std::uint32_t nulls = 0;  // a bit for each amount whose field is empty
    std::unique_ptr<std::vector<Unreadable>> unreadable;  // none for nearly every row
  };
  static_assert(ir8a::kIr8aAmountCount <= 32, "a bit for each amount in Held::nulls");
  explicit Ir8arFigures(const Held* row) : row_(row) {}

 private:
  Money money(ir8a::Ir8aAmount amount, std::string_view name) const;

  const Held* row_ = nullptr;
};

// The run's employees: the user's service records with IR8A figures, once each, in number order, under
// the user's query and access conditions.
std::string EmployeeQuerySql(const app::Session& session);

class SubmissionData {
 public:
  // Reads the employee query's rows that pass the filter (the generators' submission rule) and the
  // amounts of the user's IR8AR rows once, for every file's walk, and opens the sources; IRDX8A rows and
  // the others are read as they are when a file reaches the employee.
  SubmissionData(data::Database& db, const app::Session& session, const RowSet::Filter& employeeFilter = {});

  int employeeCount() const { return static_cast<int>(employees_.size()); }
  // Walks the employees in number order until visit returns false; the row is valid during its visit.
  void ForEachEmployee(const std::function<bool(const Row&)>& visit) const;
  Row paypara1() const { return paypara1_.size() ? paypara1_.row(0) : Row(); }
  Row ir8apara() const { return ir8apara_.size() ? ir8apara_.row(0) : Row(); }

  // The employee's IR8AR row of that type (the first when trailing blanks make several), valid for the run.
  Ir8arFigures Ir8ar(const std::string& empNo, const std::string& type) const;
  // The rows below belong to the employee asked, valid until another employee is asked of the same source.
  bool AnyValueInKind() const;  // an IR8AR row of the user, of any type, with a benefit in kind
  Row Appendix(const std::string& empNo) const;  // IRDX8A of the pay year
  // IR8ACODE: the IRAS code of a payroll nationality code; nullptr when it has no row.
  const std::string* NationalityCode(const std::string& nationalCode) const;
  std::string OccupationDescription(const std::string& code) const;  // CODE, category "OCU"
  // The hire date kept for a linked (re-employed) employee in EMPMERGE; nullptr when not linked.
  const Date* MergedHireDate(const std::string& empNo) const;

  // IR8S rows of the employee by period; nullptr when none were entered.
  const std::map<std::string, Row>* Ir8sMonths(const std::string& empNo) const;
  Row YearToDate(const std::string& empNo, const std::string& period) const;            // summed YTDEMPL
  std::vector<Row> Bonuses(const std::string& empNo, const std::string& period) const;  // EMPBONUS
  std::vector<Row> Refunds(const std::string& empNo) const;  // IRREFUND of the pay year
  bool HasPayHistory(const std::string& empNo) const;        // P_HTRX rows in the pay year

  // IR8AREC lines of the pay year with record id "O", by code.
  const std::map<std::string, Row>* Furniture(const std::string& empNo) const;

  // APPD8B rows of the pay year whose NUM_SHARE_ACQ is not 0, of one kind, in group and entry order.
  std::vector<Row> ShareOptions(const std::string& empNo, const std::string& type) const;
  bool HasShareOptions(const std::string& empNo) const;
  double SharesAcquiredInYear() const { return sharesInYear_; }  // over every employee

 private:
  void ReadIr8ar(data::Database& db, const app::Session& session);

  // The rows of one employee by a second key (period, code), the first row of each; kept while the same
  // employee is asked again.
  class EmployeeMap {
   public:
    const std::map<std::string, Row>* Of(const EmployeeRows& source, const std::string& empNo,
                                         std::string_view field);

   private:
    std::uint64_t built_ = 0;
    std::map<std::string, Row> rows_;
  };

  RowSet employees_, paypara1_, ir8apara_;
  // Several files read every employee's IR8AR row: its amounts are held for the run (about 330 bytes a
  // row, where a row of 41 values takes 1.7 KB), in employee and type order.
  std::vector<Ir8arFigures::Held> ir8ar_;
  EmployeeRows irdx8a_, ytd_, bonuses_, refunds_, shares_, ir8s_, furniture_;
  std::unordered_set<std::string> paidInYear_;  // P_HTRX's employees of the pay year, without trailing blanks
  mutable EmployeeMap ir8sMonths_, furnitureLines_;
  std::unordered_map<std::string, std::string> nationality_, occupation_;
  std::unordered_map<std::string, Date> mergedHire_;
  bool anyValueInKind_ = false;
  double sharesInYear_ = 0;
};

// ---- Employee rules shared by the files.

enum class IdKind { Nric, Fin, WorkPermit, Passport, None };

struct Identification {
  IdKind kind = IdKind::None;
  std::string type;                // "1", "2", "4", "6" or blank
  std::string number;              // without "/"
  bool invalidFin = false;         // a FIN that begins with neither F nor G
  bool invalidWorkPermit = false;  // a work permit whose second character is not a blank
};
// NRIC beginning with S or T, else income tax number (FIN), else work permit, else passport.
Identification IdentifyEmployee(const Row& employee);

// The address word-wrapped into three lines of 30; a missing line is missing (blank or "NA" by the file).
std::array<std::string, 3> AddressLines(std::string_view address, const std::string& missingLine);

// The service dates the files test: H (the linked hire date, else the hire date) and T.
using ir8a::ServiceDates;
// His dates, the hire date of the record he is linked into when he is.
ServiceDates ServiceDatesOf(const Row& employee, const SubmissionData& data, const app::Session& session);


// Employee's income tax borne by employer: the appendix code "F", "P", "H" (others "N"), else the
// parameters' "T" gives "F".
std::string TaxBorneCode(const Row& appendix, const Row& ir8apara);
// "7171" or "9812" give "1", "7375" "2", "7339" "3", anything else "4".
std::string BankCode(const std::string& bank);
// "YYYYMM" followed by the number of days of that month; throws EsubmissionError when it is no period.
std::string CommissionPeriodEnd(const std::string& period);
// Who gets an IR8S detail: a refund, else (with pay history) an amount in lieu, an excess or a voluntary
// contribution, else an overseas posting. Both formats and the checks before them select so.
bool SelectedForIr8s(const SubmissionData& data, const std::string& empNo, const Ir8arFigures& figures,
                     const Row& appendix, const std::vector<Row>& refunds);
// The employee's IR8A says "Form IR8S: Y" exactly when the run's IR8S file holds him (which reads his
// appendix even in a zero submission).
bool HasIr8s(const SubmissionData& data, const std::string& empNo, const Ir8arFigures& figures);

// The IRAS nationality code the IR8A writes: "300" for a permanent resident without a category, else the
// code of NATIONAL_CODE; empty when it has none.
std::string Ir8aNationality(const SubmissionData& data, const Row& employee);

// PR full contribution status: "Y", "N" or blank.
std::string PrFullContribution(const Row& appendix, const Row& employee);

}  // namespace yearend::esubmission
