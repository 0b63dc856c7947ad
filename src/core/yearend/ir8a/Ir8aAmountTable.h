// The IR8A amounts in one table: for each amount its IR8AR column (and IR8A_ADJ's), its member of Ir8arRow,
// where the files and the form carry it, whether it counts in the form's "others" (TOTAL) or the lump sum,
// whether the officer may adjust it and how the preparation rounds it. The preparation, its adjustments,
// the report query, the files, the listings, the adjustment tab and the validator all read the amounts
// through it, so a new amount is a row here plus its positions in each file's layout.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "common/Money.h"
#include "yearend/ir8a/Ir8arRow.h"

namespace yearend::ir8a {

enum class Ir8aAmount {
  Salary,
  Bonus,
  DirectorFees,
  Others,  // TOTAL: the form's item d), the sum of the amounts marked inOthers
  Commission,
  Pension,
  LumpSum,  // GRATUITYAMT: the sum of the parts marked inLumpSum
  Retirement,
  Entertainment,
  Transport,
  OtherAllowances,
  BenefitsInKind,
  ShareGains,  // S10(1)(b), options exercised on or after 2003 and ESOW plans
  CpfExcess,   // employer's excess or voluntary CPF
  EmployeeCpf,
  MosqueFund,
  Donations,
  OtherFunds,
  NationalService,
  Gratuity,
  Compensation,  // for loss of office: beside the lump sum, never in it
  NoticePay,
  ExGratia,
  OtherLumpSum,
  ShareGainsBefore2003,  // S10(1)(g)
  ShareGainsAfter2003,
  Food,
  PaymentInLieu,
  LeavePay,
  VoluntaryEmployee,
  VoluntaryEmployer,
};
inline constexpr std::size_t kIr8aAmountCount = static_cast<std::size_t>(Ir8aAmount::VoluntaryEmployer) + 1;

// How the preparation rounds an amount when it reports whole dollars.
enum class Rounding {
  WholeDollars,  // cents dropped (toward zero) before any total is summed
  FundDollars,   // a fund deduction: up to the next dollar unless the run keeps fund cents
  AsComputed,    // kept as the pay history sums it; the files and the form take its dollars
};

struct Ir8aAmountEntry {
  Ir8aAmount amount;
  const char* column;  // in IR8AR and IR8A_ADJ
  Money Ir8arRow::*member;
  const char* label;              // the addend's name in the diagnostic log's TOTAL
  const char* adjustCaption;      // the adjustment tab's caption; nullptr when the officer may not adjust it
  const char* incomeTaxField;     // the Income Tax Format's field; nullptr when the format has none of it
  const char* crimsonQualifier;   // the Crimson Logic "MOA" qualifier; nullptr likewise
  const char* xmlElement;         // the XML format's element; nullptr likewise
  bool inOthers;                  // an addend of TOTAL
  bool inLumpSum;                 // a part of GRATUITYAMT
  bool keepsRow;                  // a row with none of these amounts is no IR8A and is removed
  Rounding rounding;
  int formPlace;  // the order of the printed form's lines, which the adjustment tab follows; 0 off the tab
};

const std::array<Ir8aAmountEntry, kIr8aAmountCount>& Ir8aAmounts();
const Ir8aAmountEntry& EntryOf(Ir8aAmount amount);
inline const char* ColumnOf(Ir8aAmount amount) { return EntryOf(amount).column; }
// Every amount's column, "P.A, P.B, ...", each after the prefix.
std::string ColumnList(const std::string& prefix = "");

}  // namespace yearend::ir8a
