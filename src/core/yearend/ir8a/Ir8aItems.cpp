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

const LumpSumPart* LumpSumPartOf(Ir8aItem item) {
  for (const LumpSumPart& part : kLumpSumParts)
    if (part.item == item) return &part;
  return nullptr;
}

std::vector<OthersPart> OthersParts(const Ir8arRow& row, Money fundPaid, Money accrued, bool wholeDollars) {
  auto drop = [wholeDollars](Money m) { return DropCents(m, wholeDollars); };
  return {{"FundPaidEmployer", fundPaid},
          {"Accrued", accrued},
          {"Commission", drop(row.COMMISSIONAMT)},
          {"Pension", drop(row.PENSIONAMT)},
          {"Gratuity", drop(row.GRATUITYAMT)},
          {"Retirement", drop(row.RETIREAMT)},
          {"Entertainment", drop(row.ENTERAMT)},
          {"Transport", drop(row.TRANSAMT)},
          {"Others", drop(row.OTHERAMT)},
          {"ValueInKind", drop(row.VALUEINKIND)},
          {"Profit", drop(row.PROFIT)},
          {"Variance", drop(row.VARIANCE)}};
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
