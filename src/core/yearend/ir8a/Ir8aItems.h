// Where each pay class of the suite goes on Form IR8A, and how IR8AR's fields make up the form's
// combined items. The preparation run, the e-Submission files, the forms and the validator all read
// the figures through this one table, so a class or a field is added here once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/Money.h"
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

// The lump sum's parts, each in its own IR8AR field.
struct LumpSumPart {
  Ir8aItem item;
  const char* field;
  Money Ir8arRow::*member;
  bool inLumpSum;  // false for compensation for loss of office, which the form reports on its own line
};
inline const LumpSumPart kLumpSumParts[] = {
    {Ir8aItem::Gratuity, "GRATUITY1", &Ir8arRow::GRATUITY1, true},
    {Ir8aItem::Compensation, "GRATUITY2", &Ir8arRow::GRATUITY2, false},
    {Ir8aItem::NoticePay, "GRATUITY3", &Ir8arRow::GRATUITY3, true},
    {Ir8aItem::ExGratia, "GRATUITY4", &Ir8arRow::GRATUITY4, true},
    {Ir8aItem::OtherLumpSum, "GRATUITY5", &Ir8arRow::GRATUITY5, true},
};
// The part of an item, or nullptr when the item is not a part of the lump sum.
const LumpSumPart* LumpSumPartOf(Ir8aItem item);

// One addend of IR8AR.TOTAL (the form's "others"), labelled as the diagnostic log names it.
struct OthersPart {
  const char* label;
  Money amount;
};
// The addends of TOTAL, each already dropped to whole dollars where the run reports them so; fundPaid and
// accrued are the appendix's FUND_PAID_EMPLOYER and ACCRUED_2, likewise dropped.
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

// Read access to a stored IR8AR row (anything with money(field)) for the items written from several fields.
template <class Figures>
class Ir8aFiguresView {
 public:
  explicit Ir8aFiguresView(const Figures& figures) : figures_(figures) {}

  // Gratuity, notice pay, ex-gratia and other lump sums, from their fields (compensation apart).
  Money LumpSumParts() const {
    Money sum;
    for (const LumpSumPart& part : kLumpSumParts)
      if (part.inLumpSum) sum += figures_.money(part.field);
    return sum;
  }
  Money Compensation() const { return figures_.money("GRATUITY2"); }
  // The deduction "life insurance premiums deducted from salaries". The payroll keeps no premium deducted
  // from an employee's pay (no pay class carries one), so it is 0. A premium the employer pays is a
  // benefit in kind (Appendix 8A, inside VALUEINKIND) and never this deduction: it would be taxed and
  // relieved at once.
  Money InsuranceDeducted() const { return Money(); }
  // The income of the form's total: salary, bonus, director's fees and others, each in whole dollars
  // toward zero.
  std::int64_t IncomeDollars() const {
    std::int64_t sum = 0;
    for (const char* field : {"GROSSWAGE", "BONUS", "TOTAL", "DIRECTORFEE"})
      sum += figures_.money(field).wholeDollars();
    return sum;
  }

 private:
  const Figures& figures_;
};

}  // namespace yearend::ir8a
