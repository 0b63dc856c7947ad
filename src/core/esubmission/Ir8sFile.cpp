// The IR8S file.
#include "esubmission/Ir8sFile.h"

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"

namespace yearend::esubmission {

namespace {

using H = Ir8sHeaderSource;
using S = Ir8sDetailSource;

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthlyCaptions[] = {
    "Ordinary wages",   "Employer CPF on ordinary wages",   "Employee CPF on ordinary wages",
    "Additional wages", "Employer CPF on additional wages", "Employee CPF on additional wages"};

// Maps the flag "T" to "Y" and "F" to "N"; any other value, including blank, gives an empty field.
std::string TrueFalse(const std::string& flag) { return flag == "T" ? "Y" : flag == "F" ? "N" : ""; }


// The refund slots hold the first three refunds; an empty slot has zero amounts and blank dates.
Row Refund(const S& s, std::size_t slot) { return slot < s.refunds.size() ? s.refunds[slot] : Row(); }

// Each refund slot spans 75 characters (7+8+8+8+7+7+8+7+7+8). The three slots at 819, 894 and 969
// therefore end at 1043, just before the filler at 1044.
void AddRefundSlot(Layout<S>& layout, int start, std::size_t slot) {
  const std::string prefix = "Refund " + std::to_string(slot + 1) + " ";
  // The writers capture the slot index, not a row, so the refund is looked up each time a record
  // is written. A slot past the employee's refund count reads an empty Row.
  auto amount = [slot](const char* field) {
    return [slot, field](S& s) { return ZonedAmount("0", Refund(s, slot).money(field)); };
  };
  auto date = [slot](const char* field) {
    return [slot, field](S& s) { return CompactDate(Refund(s, slot).date(field)); };
  };
  layout.push_back({start, 7, kRightZero, prefix + "Additional wages", amount("ADD_WAGES")});
  layout.push_back({start + 7, 8, kLeft, prefix + "Additional wages from", date("ADD_FROM_DATE")});
  layout.push_back({start + 15, 8, kLeft, prefix + "Additional wages to", date("ADD_TO_DATE")});
  layout.push_back({start + 23, 8, kLeft, prefix + "Additional wages paid on", date("ADD_PAY_DATE")});
  layout.push_back({start + 31, 7, kRightZero, prefix + "Employer refund", amount("ER_REFUND")});
  layout.push_back({start + 38, 7, kRightZero, prefix + "Employer refund interest", amount("ER_INT")});
  layout.push_back({start + 45, 8, kLeft, prefix + "Employer refund date", date("REFUND_ER_DATE")});
  layout.push_back({start + 53, 7, kRightZero, prefix + "Employee refund", amount("EE_REFUND")});
  layout.push_back({start + 60, 7, kRightZero, prefix + "Employee refund interest", amount("EE_INT")});
  layout.push_back({start + 67, 8, kLeft, prefix + "Employee refund date", date("REFUND_EE_DATE")});
}

}  // namespace

// Builds the period as the pay year plus a two-digit month: month 3 gives PayYear + "03", month 11
// gives PayYear + "11".
std::int64_t Ir8sDetailSource::Month(int month, std::size_t field) {
  const std::string& year = run.session.PayYear;
  const std::string period = year + (month < 10 ? "0" : "") + std::to_string(month);
  const char* name = kIr8sMonthlyFields[field];
  std::int64_t value = 0;
  const auto* entered = run.data.Ir8sMonths(empNo);
  // A keyed-in entry for January makes the keyed-in figures the only source for all twelve months.
  // A month with no entry then yields 0, even when pay history exists for it.
  if (entered && entered->count(year + "01")) {
    // Figures keyed in for the employee replace the pay history for the whole year.
    if (const auto it = entered->find(period); it != entered->end())
      value = TruncDollars(it->second.money(name));
  } else if (const Row ytd = run.data.YearToDate(empNo, period); ytd.exists()) {
    value = TruncDollars(ytd.money(name));
    const std::string n = name;
    // Only the three additional-wage fields are adjusted by bonuses. For the wage field the bonus
    // column is BONUS; for the two CPF fields it is the column of the same name.
    if (n == "CPFAWWAGE" || n == "AWCPFEMPER" || n == "AWCPFEMPEE") {
      const Row parameters = run.data.ir8apara();
      for (const Row& bonus : run.data.Bonuses(empNo, period)) {
        const std::int64_t amount = TruncDollars(bonus.money(n == "CPFAWWAGE" ? "BONUS" : name));
        // The checks are tried in order and at most one applies per bonus. BONUSP "T" subtracts;
        // otherwise the 1997/1998 parameter subtracts for periods up to BONUS_PERIOD; otherwise
        // the 1999 parameter adds. With none of them set, the bonus leaves the value unchanged.
        if (bonus.text("BONUSP") == "T") {
          value -= amount;
        } else if (parameters.text("PAID_1997_1998") == "T" && period <= parameters.text("BONUS_PERIOD")) {
          value -= amount;
        } else if (parameters.text("BONUS_PAID_1999") == "T") {
          value += amount;
        }
      }
    }
  }
  // Stored and totalled values are never negative: a month at -120 is written as 120 and adds 120
  // to the total.
  if (value < 0) value = -value;
  // The Total fields at 743 onward read these sums. They are complete only because all 72 monthly
  // writers come earlier in the layout and run first. The source is built fresh for each employee,
  // so the sums start at zero.
  totals[field] += value;
  return value;
}

// Positions are 1-based and the last field ends at 269+932-1 = 1200, the full record length.
Layout<Ir8sHeaderSource> Ir8sHeaderLayout() {
  return {
      {1, 1, kLeft, "Record type", Constant<H>("0")},
      {2, 1, kLeft, "Company type", [](H& h) { return h.ir8apara.text("COMPANY_TYPE"); }},
      {3, 4, kLeft, "Pay year", [](H& h) { return h.run.session.PayYear; }},
      {7, 1, kLeft, "Payer ID type",
       [](H& h) {
         std::string payer = h.ir8apara.text("PAYER_ID");
         // The blank payer ID is logged but still written, so the header record is produced either
         // way.
         if (TrimSpaces(payer).empty()) h.run.LogError("Organization ID TYPE cannot be blank !");
         return payer;
       }},
      {8, 12, kDirect, "Company registration number",
       [](H& h) { return PadRight(StripRegDot(h.paypara1.text("CO_REG")), 12, ' '); }},
      {20, 30, kLeft, "Authorised person", [](H& h) { return AuthorisedPerson(h.run, h.ir8apara); }},
      {50, 30, kLeft, "Designation", [](H& h) { return h.ir8apara.text("DESIGNATION"); }},
      {80, 60, kLeft, "Company name", [](H& h) { return h.paypara1.text("COMPANY"); }},
      {140, 20, kLeft, "Telephone", [](H& h) { return h.paypara1.text("CTEL_NO"); }},
      {160, 60, kLeft, "E-mail", [](H& h) { return h.ir8apara.text("EMAIL_ADDR"); }},
      {220, 1, kLeft, "Batch Indicator", [](H& h) { return BatchIndicator(h.run); }},
      {221, 8, kLeft, "Date of file", [](H& h) { return CompactDate(h.run.settings.today); }},
      {229, 30, kLeft, "Blank", Constant<H>("")},
      {259, 10, kLeft, "File tag", Constant<H>("IR8S")},
      {269, 932, kLeft, "Filler", Constant<H>("")},
  };
}

Layout<Ir8sDetailSource> Ir8sDetailLayout() {
  Layout<S> layout = {
      {1, 1, kLeft, "Record type", Constant<S>("1")},
      {2, 1, kLeft, "ID Type", [](S& s) { return s.id.type; }},
      {3, 12, kLeft, "ID Nos.",
       [](S& s) {
         // A missing ID is logged and the empty number is written; the employee is not skipped.
         if (s.id.kind == IdKind::None) s.run.LogError("Employee " + s.empNo + " ID NOS cannot be blank !");
         return s.id.number;
       }},
      {15, 40, kLeft, "Name", [](S& s) { return s.employee.text("EMP_NAME"); }},
      {55, 40, kLeft, "Name Line 2", Constant<S>("")},
  };
  // Twelve months of six 9-character fields take 648 characters, so the grid runs from 95 to 742
  // and the totals begin at 743.
  int position = 95;
  for (int month = 1; month <= 12; ++month) {
    for (std::size_t field = 0; field < kIr8sMonthlyFields.size(); ++field) {
      layout.push_back(
          {position, 9, kRightZero, std::string(kMonthNames[month - 1]) + " " + kMonthlyCaptions[field],
           [month, field](S& s) { return ZonedAmount("0.00", Dollars(s.Month(month, field))); }});
      position += 9;
    }
  }
  // The totals use the whole-dollar format in 7 characters, unlike the monthly "0.00" format in 9.
  auto total = [](std::size_t field) {
    return [field](S& s) { return ZonedAmount("0", Dollars(s.totals[field])); };
  };
  auto overseasDate = [](const char* field) {
    return [field](S& s) { return CompactDate(s.appendix.date(field)); };
  };
  const Layout<S> rest = {
      {743, 7, kRightZero, "Total ordinary wages", total(0)},
      {750, 7, kRightZero, "Total employer CPF on ordinary wages", total(1)},
      {757, 7, kRightZero, "Total employee CPF on ordinary wages", total(2)},
      {764, 7, kRightZero, "Total additional wages", total(3)},
      {771, 7, kRightZero, "Total employer CPF on additional wages", total(4)},
      {778, 7, kRightZero, "Total employee CPF on additional wages", total(5)},
      {785, 8, kLeft, "Overseas posting from", overseasDate("OVERSEA_FROM")},
      {793, 8, kLeft, "Overseas posting to", overseasDate("OVERSEA_TO")},
      {801, 1, kLeft, "Overseas contribution obligatory",
       [](S& s) { return TrueFalse(s.appendix.text("OVERSEA_CONTRIBUTE")); }},
      {802, 1, kLeft, "CPF capping applied", [](S& s) { return TrueFalse(s.appendix.text("IS_CAPPING")); }},
      {803, 1, kLeft, "PR approval indicator",
       [](S& s) {
         const Date approved = s.employee.date("PR_APPROVE_DATE");
         // Approval counts from January 1 of two years before the pay year: an approval in
         // PayYearNumber-2 gives "Y", one in PayYearNumber-3 gives "N". A null date gives "N".
         const Date since = Date::FromYmd(s.run.session.PayYearNumber - 2, 1, 1);
         return !approved.isNull() && approved >= since ? "Y" : "N";
       }},
      {804, 1, kLeft, "PR full contribution status",
       [](S& s) { return PrFullContribution(s.appendix, s.employee); }},
  };
  // The fixed fields are appended after the monthly grid so that positions stay in ascending
  // order.
  layout.insert(layout.end(), rest.begin(), rest.end());
  layout.push_back({805, 7, kRightZeroOrBlank, "Payment in lieu", [](S& s) {
                      const Money inLieu = s.figures.money(ir8a::Ir8aAmount::PaymentInLieu);
                      // The field is left blank only when both the CPF excess and the payment in
                      // lieu are zero. If either is nonzero, the payment in lieu is written, even
                      // when it is zero.
                      if (s.figures.money(ir8a::Ir8aAmount::CpfExcess).isZero() && inLieu.isZero()) return std::string();
                      return WholeDollars(inLieu);
                    }});
  layout.push_back({812, 7, kRightZero, "Voluntary employee CPF",
                    [](S& s) { return WholeDollars(s.figures.money(ir8a::Ir8aAmount::VoluntaryEmployee)); }});
  AddRefundSlot(layout, 819, 0);
  AddRefundSlot(layout, 894, 1);
  AddRefundSlot(layout, 969, 2);
  // The two fillers cover 1044 to 1200 (107 + 50 characters), completing the 1200-character
  // record.
  layout.push_back({1044, 107, kLeft, "Filler 1044", Constant<S>("")});
  layout.push_back({1151, 50, kLeft, "Filler 1151", Constant<S>("")});
  return layout;
}

std::vector<FieldPosition> Ir8sPositions(RecordKind kind) {
  return kind == RecordKind::Header ? PositionsOf(Ir8sHeaderLayout()) : PositionsOf(Ir8sDetailLayout());
}

void Ir8sFile::Header(RecordBuilder& record) {
  record.Start("H", "");
  H source{run_, run_.data.ir8apara(), run_.data.paypara1()};
  Write(header_, source, record);
}

bool Ir8sFile::Detail(const Row& employee, RecordBuilder& record) {
  const std::string empNo = employee.text("EMP_NO");
  // Only employees with a type "C" IR8AR row can appear. A false return writes no record and
  // leaves count_ unchanged.
  const Ir8arFigures figures = run_.data.Ir8ar(empNo, "C");
  if (!figures.exists()) return false;
  const Row appendix = run_.data.Appendix(empNo);
  std::vector<Row> refunds = run_.data.Refunds(empNo);
  if (!SelectedForIr8s(run_.data, empNo, figures, appendix, refunds)) return false;
  record.Start("D", empNo);
  ++count_;
  // The refund count is checked before the refunds are moved into the source, which empties this
  // vector.
  CheckRefundCount(run_, empNo, refunds.size());
  S source{run_, employee, figures, appendix, empNo, IdentifyEmployee(employee), std::move(refunds)};
  Write(detail_, source, record);
  return true;
}

}  // namespace yearend::esubmission
