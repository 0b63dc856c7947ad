// The table of IR8A amounts.
#include "yearend/ir8a/Ir8aAmountTable.h"

namespace yearend::ir8a {

namespace {

using A = Ir8aAmount;
using R = Rounding;
using Row = Ir8arRow;
// T and F fill each row's three flag columns, in the order inOthers, inLumpSum, keepsRow.
// Commission's T, F, F makes it an addend of TOTAL that alone keeps no row, Gratuity's F, T, F
// makes it a part of the lump sum, and Salary's F, F, T lets a salary keep its row. A nullptr
// caption leaves the amount off the adjustment tab with place 0, and a nullptr field, qualifier or
// element leaves it out of that format.
constexpr bool T = true, F = false;

// In this order the diagnostic log adds up TOTAL and the validator compares the formats.
// amount, column, member, log label, adjustment caption, Income Tax field, Crimson Logic, XML element,
// in others, in lump sum, keeps the row, rounding, place on the form.
constexpr std::array<Ir8aAmountEntry, kIr8aAmountCount> kTable{{
    {A::Salary, "GROSSWAGE", &Row::salary, "", "a) Gross Salary", "Salary", "776", "Salary", F, F, T,
     R::AsComputed, 1},
    {A::Bonus, "BONUS", &Row::bonus, "", "b) Bonus", "Bonus", "369", "Bonus", F, F, T, R::WholeDollars, 2},
    {A::DirectorFees, "DIRECTORFEE", &Row::directorFees, "", "c) Director's fees", "Director Fee", "340",
     "DirectorsFees", F, F, T, R::AsComputed, 3},
    {A::Others, "TOTAL", &Row::others, "", nullptr, "Others", "275", "Others", F, F, T, R::AsComputed, 0},
    {A::Commission, "COMMISSIONAMT", &Row::commission, "Commission", "d1) Gross Commission", "Gross Commission",
     "265", "GrossCommissionAmount", T, F, F, R::WholeDollars, 7},
    {A::Pension, "PENSIONAMT", &Row::pension, "Pension", "2) Pension :", "Pension", "341", "Pension", T, F, F,
     R::WholeDollars, 8},
    {A::LumpSum, "GRATUITYAMT", &Row::lumpSum, "Gratuity", nullptr, "Gratuity/Notice In Lieu/Ex-gratia", "345",
     "GratuityNoticePymExGratia", T, F, T, R::WholeDollars, 0},
    {A::Retirement, "RETIREAMT", &Row::retirement, "Retirement", "Retirement benefits", nullptr, nullptr, nullptr,
     T, F, F, R::WholeDollars, 14},
    {A::Entertainment, "ENTERAMT", &Row::entertainment, "Entertainment", "Entertainment",
     "Entertainment Allowance", "343", "EntertainmentAllowance", T, F, F, R::WholeDollars, 5},
    {A::Transport, "TRANSAMT", &Row::transport, "Transport", "d) Allowances  : Transport", "Transport Allowance",
     "342", "TransportAllowance", T, F, F, R::WholeDollars, 4},
    {A::OtherAllowances, "OTHERAMT", &Row::otherAllowances, "Others", "Others", "Others Allowance", "344",
     "OtherAllowance", T, F, F, R::WholeDollars, 6},
    {A::BenefitsInKind, "VALUEINKIND", &Row::benefitsInKind, "ValueInKind", "i) Value of Benefits-in-kind ",
     "Value of benefits in kind", "351", "BenefitsInKindValue", T, F, F, R::WholeDollars, 19},
    {A::ShareGains, "PROFIT", &Row::shareGains, "Profit", "Gains/Profits from share options",
     "Gains and profits from share options for S10(1)(b)", "350", "ShareOptionGainsS101b", T, F, F,
     R::WholeDollars, 16},
    {A::CpfExcess, "VARIANCE", &Row::cpfExcess, "Variance", "Excess/Voluntary contribution to CPF by employer",
     "Excess/Voluntary contribution to CPF by employer", "349", "ExcessEmployerContributionToCPF", T, F, F,
     R::WholeDollars, 15},
    {A::EmployeeCpf, "CPFEE", &Row::employeeCpf, "", "Employee's compulsory CPF", "CPF", "368", "CPF", F, F, T,
     R::AsComputed, 20},
    {A::MosqueFund, "MOSQ", &Row::mosqueFund, "", "Mosque Building Fund", "MBF", "366", "MBF", F, F, F,
     R::FundDollars, 22},
    {A::Donations, "FUNDAMT", &Row::donations, "", "Donations", "Donation", "367", "Donation", F, F, F,
     R::FundDollars, 21},
    {A::OtherFunds, "OTHER_FUND", &Row::otherFunds, "", nullptr, nullptr, nullptr, nullptr, F, F, F,
     R::AsComputed, 0},
    {A::NationalService, "NSPAMT", &Row::nationalService, "", nullptr, nullptr, nullptr, nullptr, F, F, F,
     R::AsComputed, 0},
    {A::Gratuity, "GRATUITY1", &Row::gratuity, "", "Gratuity", nullptr, nullptr, nullptr, F, T, F,
     R::WholeDollars, 9},
    {A::Compensation, "GRATUITY2", &Row::compensation, "", "Compensation for loss of office ",
     "Compensation/Retrenchment Benefits", "373", "RetrenchmentBenefits", F, F, F, R::WholeDollars, 10},
    {A::NoticePay, "GRATUITY3", &Row::noticePay, "", "Notice Pay ", nullptr, nullptr, nullptr, F, T, F,
     R::WholeDollars, 11},
    {A::ExGratia, "GRATUITY4", &Row::exGratia, "", "Ex-gratia payment ", nullptr, nullptr, nullptr, F, T, F,
     R::WholeDollars, 12},
    {A::OtherLumpSum, "GRATUITY5", &Row::otherLumpSum, "", "Others (please state nature) ", nullptr, nullptr,
     nullptr, F, T, F, R::WholeDollars, 13},
    {A::ShareGainsBefore2003, "PROFIT_BEFORE_2003", &Row::shareGainsBefore2003, "",
     "Share option profit for S(10)G ", "Gains & Profit from share options for S10(1)(g)", "374",
     "ShareOptionGainsS101g", F, F, T, R::WholeDollars, 17},
    {A::ShareGainsAfter2003, "PROFIT_AFTER_2003", &Row::shareGainsAfter2003, "",
     "Share option profit for S(10)B ", nullptr, nullptr, nullptr, F, F, T, R::WholeDollars, 18},
    {A::Food, "FOOD", &Row::food, "", nullptr, nullptr, nullptr, nullptr, F, F, F, R::AsComputed, 0},
    {A::PaymentInLieu, "PAYMENT_IN_LIEU", &Row::paymentInLieu, "", nullptr, nullptr, nullptr, nullptr, F, F, F,
     R::AsComputed, 0},
    {A::LeavePay, "LEAVEPAY", &Row::leavePay, "", nullptr, nullptr, nullptr, nullptr, F, F, F, R::AsComputed, 0},
    {A::VoluntaryEmployee, "VOLEMPEE", &Row::voluntaryEmployee, "", nullptr, nullptr, nullptr, nullptr, F, F, F,
     R::AsComputed, 0},
    {A::VoluntaryEmployer, "VOLEMPER", &Row::voluntaryEmployer, "", nullptr, nullptr, nullptr, nullptr, F, F, F,
     R::AsComputed, 0},
}};

// The table's rows stand in the enumeration's order, so an amount finds its row by its value.
constexpr bool InEnumerationOrder() {
  // Row i must carry the amount whose value is i: kTable[4] is Commission, the fifth enumerator.
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<std::size_t>(kTable[i].amount) != i) return false;
  // True only when every index has matched its amount, so a row out of place fails the check.
  return true;
}

}  // namespace

// Callers walk the amounts in this order, the enumeration's.
const std::array<Ir8aAmountEntry, kIr8aAmountCount>& Ir8aAmounts() {
  // The check runs while compiling: a row moved or left out stops the build instead of making
  // EntryOf return another amount's row.
  static_assert(InEnumerationOrder(), "the table of IR8A amounts must follow Ir8aAmount's order");
  return kTable;
}

// A direct index with no search, correct only because of the order asserted in Ir8aAmounts.
const Ir8aAmountEntry& EntryOf(Ir8aAmount amount) { return kTable[static_cast<std::size_t>(amount)]; }

// With prefix "P." the list is "P.GROSSWAGE, P.BONUS, P.DIRECTORFEE, ...", ending with
// "P.VOLEMPER"; an empty prefix gives the bare column names.
std::string ColumnList(const std::string& prefix) {
  std::string list;
  // The separator goes only before the second and later columns, since every column name is
  // non-empty text.
  for (const Ir8aAmountEntry& entry : kTable) list += (list.empty() ? "" : ", ") + prefix + entry.column;
  return list;
}

}  // namespace yearend::ir8a
