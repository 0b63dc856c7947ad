// Ir8aFiguresRun: the IR8A preparation, the single producer of the user's IR8AR rows (current year, prior-year bonus, FORM E summaries) from the year's pay history.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "common/TextUtils.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "data/KeyedCursor.h"
#include "data/Table.h"
#include "yearend/YearEndError.h"
#include "yearend/ir8a/DiagnosticLog.h"
#include "yearend/ir8a/Ir8aHooks.h"
#include "yearend/ir8a/Ir8aAmountTable.h"
#include "yearend/ir8a/Ir8aItems.h"
#include "yearend/ir8a/Ir8arRow.h"

namespace yearend::ir8a {

// How a preparation runs; the dialog's, the generators' and the command line's choices alike.
struct Ir8aRunOptions {
  bool residenceAutoCompute = true;
  bool keepFundCents = false;
  bool zeroSubmission = false;
  bool wholeDollars = true;  // cents dropped per item before the totals are summed
  bool medisaveMode = false;
  bool formEMode = false;
  // The dialog's "Employee" and "To" lookups; a run without them takes every employee of the user.
  std::optional<std::string> employeeFrom;
  std::optional<std::string> employeeTo;
};

class Ir8aFiguresRun {
 public:
  // Regenerates the MOSQ split, reads the "9999" parameter row and warns about missing year rows.
  Ir8aFiguresRun(data::Database& db, const app::Session& session, Ui& ui, Ir8aRunOptions options = {},
                 Ir8aHooks hooks = {});
  ~Ir8aFiguresRun();

  // Throws YearEndError on a stop (class 8 item, class 12 item without its benefit field, bonus
  // provision without its CPF option) and RunStopped on a confirmed stop; either leaves the rows as they were.
  void Run();

  int daysInYear() const { return daysInYear_; }

 private:
  struct Allowance {
    std::string taxClass;  // IS_TAX as text: "1", "71", ...
    Ir8aItem item = Ir8aItem::None;
    std::string isVol;
    std::string bfield;
  };
  struct PayTotals {
    Money basic, cpfEmployee, totalNpl, restDay, mso;
  };
  struct Employee {
    std::string empNo, newIc, socsoClass;
    Date hired, terminated, lastPayment;
  };
  // One employee's pay history of the year, summed from the rows the cursors read for him.
  struct EmployeeHistory {
    std::optional<PayTotals> pay;                              // when he has pay records
    std::vector<std::pair<std::string, Money>> overtime, shifts;  // by type, in type order
    std::optional<std::pair<Money, Money>> voluntary;          // NSPDAILY, NSPRATE, when he has CPF rows
    struct AllowanceSum {
      std::string period, code;
      Money amount;
    };
    std::vector<AllowanceSum> allowances;  // by period and code, in that order
  };
  struct Provision {
    std::string period;
    Money bonus, employee, employer;
  };
  // What an employee's pay items add to each amount before they reach his row.
  struct Accumulators {
    std::array<Money, kIr8aAmountCount> sums;
    Money& operator[](Ir8aAmount amount) { return sums[static_cast<std::size_t>(amount)]; }
  };
  // An overtime or shift type, or the rest day, with the IR8A class of its pay.
  struct PayType {
    const char* kind = "";
    long long number = 0;
    long long taxClass = 0;
    Ir8aItem item = Ir8aItem::None;
  };

  void LoadParameters();
  void LoadConvertedMonths();
  void OpenEmployeeCursors(const std::vector<Employee>& employees);
  std::vector<Employee> EmployeeQuery();
  EmployeeHistory HistoryOf(const std::string& empNo);
  std::vector<Provision> ProvisionsOf(const std::string& empNo);
  bool SkippedByIr21(const std::string& empNo) const;

  // The employee's figures of the pay year: bonus, pay items, shares, CPF.
  void YearFigures(const Employee& employee);
  void AddBonusAndCpf(const std::string& empNo, const std::string& type, Money cpf, Money bonus);
  void EmployeeFigures(const Employee& employee, const EmployeeHistory& history, Ir8arRow& row);
  void AllowanceItem(const Employee& employee, Ir8arRow& row, Accumulators& acc, const std::string& code,
                     Money amount, bool& nspSeen);
  void AddTypePay(const PayType& type, Money amount, const std::string& empNo, Accumulators& acc);
  void AddTypePays(const std::string& emp, const EmployeeHistory& history, Accumulators& acc);
  void ClearBenefitFields(const std::string& emp);
  void AddShareGains(const std::string& emp, Ir8arRow& row);
  Money AddPayItems(const Employee& employee, const std::optional<PayTotals>& pay, Accumulators& acc,
                    Ir8arRow& row);
  struct AppendixFigures {
    bool found = false;
    bool adjustVoluntary = false;  // the appendix's "Adjust Voluntary Contribution?": its voluntary CPF rules
    Money fundPaid, accrued;       // FUND_PAID_EMPLOYER and ACCRUED_2, in whole dollars where the run says
  };
  AppendixFigures AppendixFiguresOf(const std::string& emp, Ir8arRow& row, Money& employeeVoluntary);
  // After every employee's year figures: the bonus provisions of the years around it and the residence value.
  void ProvisionsAndResidence(const Employee& employee);
  void MergeLinkedEmployees();
  void CleanUp();
  void ZeroAmounts();
  void FormERows(const std::vector<Employee>& employees);
  void ManualAdjustments();

  // The employee's IRDX8A row of the pay year, positioned on irdx8a_; false when missing.
  bool FindAppendix(const std::string& empNo);
  void LoadEmployeeMarks();
  void FindOrAppendAppendix(const std::string& empNo);
  // Sets one amount of the employee's IRDX8A row, appending the row when there is none.
  void StoreAppendixAmount(const std::string& empNo, const std::string& field, Money amount);
  Money FurnitureValue(const std::string& empNo);
  Money Drop(Money m) const;
  Money Fund(Money m) const;

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  Ir8aRunOptions options_;
  std::string periodFrom_, periodTo_;  // the whole pay year
  Ir8aHooks hooks_;
  Ir8arStore ir8ar_;
  DiagnosticLog log_;
  int daysInYear_ = 365;
  std::string payYear_, nextYear_;
  std::string provisionCpfOption_;  // INCLUDE2 of the parameters' year 9999: how BONUSP's CPF is taken
  std::vector<std::string> benefitFields_;

  // The pay-year parameters.
  std::unordered_map<std::string, data::Value, CaseBlindHash, CaseBlindEqual> ir8apara_;  // by field name
  std::string Parameter(const char* field) const;
  Money ParameterAmount(const char* field) const;
  PayType restDayType_;
  std::map<std::string, Allowance> allowances_;
  std::map<long long, PayType> overtimeTypes_, shiftTypes_;  // by type
  std::optional<PayType> firstOvertimeType_, firstShiftType_;

  // Overtime and shift detail starts after the months converted from an older payroll, which have
  // their totals only.
  std::string detailFrom_;
  std::map<std::string, std::pair<Money, Money>> convertedSums_;  // OTAMT, SHIFTAMT per employee

  // The employee CPF excess each employee's compulsory CPF was lowered by in pass 1. The excess lies in
  // the additional wages of the CPF year, the next year's bonus for this year included; pass 2 keeps out
  // only the part of that bonus's CPF that was not already taken off as excess.
  std::map<std::string, Money> excessTaken_;

  std::optional<data::Table> irdx8a_;
  std::set<std::string> withAppendix_;   // employees with an IRDX8A row of the pay year
  std::set<std::string> skippedByIr21_;  // employees whose EMPMISC row marks them IR21
  std::set<std::string> mergedFrom_;     // EMPMERGE's EMP_NO1, whose hire dates the run sets
  struct EmployeeCursors;
  std::unique_ptr<EmployeeCursors> cursors_;
};

}  // namespace yearend::ir8a
