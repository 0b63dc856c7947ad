// The class-to-item table and the combined items of Form IR8A.
#include "yearend/ir8a/Ir8aItems.h"

#include <string>
#include <utility>

#include "common/TextUtils.h"
#include "yearend/ir8a/Ir8aAmounts.h"

namespace yearend::ir8a {

namespace {

const std::pair<std::string_view, Ir8aItem> kItemOfClass[] = {
    {"1", Ir8aItem::Salary},
    {"2", Ir8aItem::Bonus},
    {"3", Ir8aItem::DirectorFee},
    {"4", Ir8aItem::Commission},
    {"5", Ir8aItem::Pension},
    {"6", Ir8aItem::Allowance},
    {"61", Ir8aItem::Transport},
    {"62", Ir8aItem::Entertainment},
    {"63", Ir8aItem::OtherAllowance},
    {"7", Ir8aItem::LumpSum},
    {"71", Ir8aItem::Gratuity},
    {"72", Ir8aItem::Compensation},
    {"73", Ir8aItem::NoticePay},
    {"74", Ir8aItem::ExGratia},
    {"75", Ir8aItem::OtherLumpSum},
    {"8", Ir8aItem::Retirement},
    {"9", Ir8aItem::FundOutsideSingapore},
    {"10", Ir8aItem::LeavePay},
    {"11", Ir8aItem::ShareGains},
    {"12", Ir8aItem::Benefit},
    {"99", Ir8aItem::FundDeduction},
};

}  // namespace

Ir8aItem ItemOfClass(std::string_view taxClass) {
  const std::string trimmed = TrimSpaces(taxClass);
  for (const auto& [text, item] : kItemOfClass)
    if (text == trimmed) return item;
  return Ir8aItem::None;
}

Ir8aItem ItemOfClass(long long taxClass) { return ItemOfClass(std::to_string(taxClass)); }

std::optional<Ir8aAmount> AmountOfItem(Ir8aItem item) {
  switch (item) {
    case Ir8aItem::Salary:
      return Ir8aAmount::Salary;
    case Ir8aItem::Bonus:
      return Ir8aAmount::Bonus;
    case Ir8aItem::DirectorFee:
      return Ir8aAmount::DirectorFees;
    case Ir8aItem::Commission:
      return Ir8aAmount::Commission;
    case Ir8aItem::Pension:
      return Ir8aAmount::Pension;
    case Ir8aItem::Transport:
      return Ir8aAmount::Transport;
    case Ir8aItem::Entertainment:
      return Ir8aAmount::Entertainment;
    case Ir8aItem::OtherAllowance:
      return Ir8aAmount::OtherAllowances;
    case Ir8aItem::Gratuity:
      return Ir8aAmount::Gratuity;
    case Ir8aItem::Compensation:
      return Ir8aAmount::Compensation;
    case Ir8aItem::NoticePay:
      return Ir8aAmount::NoticePay;
    case Ir8aItem::ExGratia:
      return Ir8aAmount::ExGratia;
    case Ir8aItem::LumpSum:
    case Ir8aItem::OtherLumpSum:
      return Ir8aAmount::OtherLumpSum;
    case Ir8aItem::LeavePay:
      return Ir8aAmount::LeavePay;
    case Ir8aItem::ShareGains:
      return Ir8aAmount::ShareGains;
    case Ir8aItem::None:
    case Ir8aItem::Allowance:
    case Ir8aItem::Retirement:
    case Ir8aItem::FundOutsideSingapore:
    case Ir8aItem::Benefit:
    case Ir8aItem::FundDeduction:
      break;
  }
  return std::nullopt;
}

std::optional<Ir8aAmount> AmountOfTypePay(Ir8aItem item) {
  switch (item) {
    case Ir8aItem::Allowance:
      return Ir8aAmount::Transport;
    case Ir8aItem::ShareGains:
      return std::nullopt;
    default:
      return AmountOfItem(item);
  }
}

const char* TypePayClasses() { return "1 to 7, 10, 61 to 63 or 71 to 75"; }
const char* AllowanceClasses() { return "1 to 12, 61 to 63, 71 to 75 or 99"; }

std::vector<OthersPart> OthersParts(const Ir8arRow& row, Money fundPaid, Money accrued, bool wholeDollars) {
  std::vector<OthersPart> parts{{"FundPaidEmployer", fundPaid}, {"Accrued", accrued}};
  for (const Ir8aAmountEntry& amount : Ir8aAmounts())
    if (amount.inOthers) parts.push_back({amount.label, DropCents(row.*amount.member, wholeDollars)});
  return parts;
}

bool NeedsIr8s(const Ir8sNeed& need) {
  if (need.refundClaimed) return true;
  if (need.payHistory)
    return !need.paymentInLieu.isZero() || !need.variance.isZero() || !need.voluntaryEmployee.isZero();
  return need.overseasPosting;
}

Money OthersTotal(const std::vector<OthersPart>& parts) {
  Money total;
  for (const OthersPart& part : parts) total += part.amount;
  return total;
}

}  // namespace yearend::ir8a
