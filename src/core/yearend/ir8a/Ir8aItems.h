// Where each pay class of the suite goes on Form IR8A, and how IR8AR's fields make up the form's
// combined items. The preparation run, the e-Submission files, the forms and the validator all read
// the figures through this one table, so a class or a field is added here once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Money.h"
#include "yearend/ir8a/Ir8aAmountTable.h"
#include "yearend/ir8a/Ir8arRow.h"

namespace yearend::ir8a {

// The IR8A item a pay class (allowance, overtime, shift or rest-day type's IS_TAX) is reported under.
enum class Ir8aItem {
  None,                  // no class, or one the form has no item for
  Salary,                // "1"
  Bonus,                 // "2"
  DirectorFee,           // "3"
  Commission,            // "4"
  Pension,               // "5"
  Allowance,             // "6": transport, entertainment or others by the allowance's IS_VOL
  Transport,             // "61"
  Entertainment,         // "62"
  OtherAllowance,        // "63"
  LumpSum,               // "7": the lump sum as a whole
  Gratuity,              // "71"
  Compensation,          // "72": compensation for loss of office, reported apart from the lump sum
  NoticePay,             // "73"
  ExGratia,              // "74"
  OtherLumpSum,          // "75"
  Retirement,            // "8"
  FundOutsideSingapore,  // "9": employer's contribution to a fund outside Singapore (IRDX8A)
  LeavePay,              // "10"
  ShareGains,            // "11"
  Benefit,               // "12": a benefit in kind, into the IRDX8A field the allowance names
  FundDeduction,         // "99": a donation deducted through the payroll
};

// The item of a class as the suite writes it ("1", "71"); blanks around it do not count.
Ir8aItem ItemOfClass(std::string_view taxClass);
Ir8aItem ItemOfClass(long long taxClass);

// The IR8AR amount an item's pay lands in, for the items that land in one: none for class 6 (its allowance
// says which), 8, 9, 12, 99 and no class. Class 7, a lump sum of no stated kind, lands in "others" of the
// lump sum, so the lump sum is always the sum of its parts.
std::optional<Ir8aAmount> AmountOfItem(Ir8aItem item);

// Where overtime, shift or rest-day pay of a type classed so lands; none when that pay cannot be reported
// under the class (retirement benefits, a fund, share gains, a benefit in kind, a donation) and the type's
// class must be corrected. Class 6 lands in transport: a type has no allowance kind.
std::optional<Ir8aAmount> AmountOfTypePay(Ir8aItem item);

// The classes overtime, shift and rest-day pay may take, and those of the allowances, as the messages list them.
const char* TypePayClasses();
const char* AllowanceClasses();

// One addend of TOTAL (the form's "others"), labelled as the diagnostic log names it.
struct OthersPart {
  const char* label;
  Money amount;
};
// The addends of TOTAL: the appendix's fund paid by the employer and accrued retirement benefits, then the
// amounts the table counts in others, each dropped to whole dollars where the run reports them so.
std::vector<OthersPart> OthersParts(const Ir8arRow& row, Money fundPaid, Money accrued, bool wholeDollars);
Money OthersTotal(const std::vector<OthersPart>& parts);

// Who needs Form IR8S: a refund claimed, else (with pay history in the year) a payment in lieu, an excess
// or a voluntary contribution, else an overseas posting. The IR8S file, the IR8A's "Form IR8S" indicator
// and the printed IR8S all select by this one rule.
struct Ir8sNeed {
  bool refundClaimed = false;  // an employer or employee refund of the pay year
  bool payHistory = false;     // pay history in the pay year
  Money paymentInLieu, variance, voluntaryEmployee;
  bool overseasPosting = false;  // the year-end record's overseas posting has a start date
};
bool NeedsIr8s(const Ir8sNeed& need);

// Read access to an IR8AR row (anything with money(Ir8aAmount): a stored row or one being prepared) for the
// items written from several fields.
template <class Figures>
class Ir8aFiguresView {
 public:
  explicit Ir8aFiguresView(const Figures& figures) : figures_(figures) {}

  Money Amount(Ir8aAmount amount) const { return figures_.money(amount); }
  // Gratuity, notice pay, ex-gratia and other lump sums (compensation apart): what every output reports as
  // the lump sum. The preparation keeps GRATUITYAMT equal to it.
  Money LumpSum() const {
    Money sum;
    for (const Ir8aAmountEntry& part : Ir8aAmounts())
      if (part.inLumpSum) sum += figures_.money(part.amount);
    return sum;
  }
  Money Compensation() const { return Amount(Ir8aAmount::Compensation); }
  // The deduction "life insurance premiums deducted from salaries". The payroll keeps no premium deducted
  // from an employee's pay (no pay class carries one), so it is 0. A premium the employer pays is a
  // benefit in kind (Appendix 8A, inside the benefits in kind) and never this deduction: it would be taxed and
  // relieved at once.
  Money InsuranceDeducted() const { return Money(); }
  // The income of the form's total: salary, bonus, director's fees and others, each in whole dollars
  // toward zero.
  std::int64_t IncomeDollars() const {
    std::int64_t sum = 0;
    for (Ir8aAmount amount : {Ir8aAmount::Salary, Ir8aAmount::Bonus, Ir8aAmount::Others, Ir8aAmount::DirectorFees})
      sum += Amount(amount).wholeDollars();
    return sum;
  }

 private:
  const Figures& figures_;
};

}  // namespace yearend::ir8a
