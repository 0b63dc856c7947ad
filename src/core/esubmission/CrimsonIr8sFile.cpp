// The Crimson Logic IR8S and Appendix 8A files.
#include "esubmission/CrimsonIr8sFile.h"

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"
#include "esubmission/Ir8sFile.h"

namespace yearend::esubmission {

namespace {

using H = CrimsonHeaderSource;
using S = CrimsonIr8sSource;
using A = CrimsonAppendix8aSource;

// Indexed by month minus one; Detail steps source.month from 1 to 12, so the index runs from 0 to
// 11.
const char* const kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Paired by position with kIr8sMonthlyFields in the month and totals layouts, which both index
// this array by the field's position. The field list must therefore not hold more than six
// entries.
const char* const kMonthlyQualifiers[] = {"400", "401", "402", "404", "405", "406"};

// "102" closes the overseas, occupation and refund date lines.
template <class Source>
SegmentLine<Source> DatedLine(const std::string& qualifier, const std::string& name,
                              std::function<Date(Source&)> date) {
  // A DTM line has three parts: the qualifier, the date (or blanks when there is none) and the
  // fixed "102". The third member of the returned line is the line's name, the same kind of name
  // that CrimsonIr8sFile::Header compares against.
  return {"DTM",
          {Literal<Source>(qualifier), DateOrBlanks<Source>(name, std::move(date)), Literal<Source>("102")},
          "DTM " + qualifier};
}

// The whole dollars of an amount field as plain digits; an empty field gives empty text.
std::string WholeOrEmpty(const Row& row, const char* field) {
  // Null and zero are kept apart: a zero amount still goes through DollarDigits, while a null
  // field writes nothing.
  return row.value(field).isNull() ? std::string() : DollarDigits(row.money(field));
}
// The same null test as the Row overload, applied to one amount of the IR8AR figures.
std::string WholeOrEmpty(const Ir8arFigures& figures, ir8a::Ir8aAmount amount) {
  return figures.isNull(amount) ? std::string() : DollarDigits(figures.money(amount));
}

// The amount as text with no decimal places. Unlike WholeOrEmpty there is no null check, so an
// empty field still goes through money(). Only the refund amounts use it.
std::string Rounded(const Row& row, const char* field) { return row.money(field).toText(0); }

}  // namespace

// Shared by the IR8S and Appendix 8A files, which differ only in the file name given to UNB and
// the message code given to UNH. The lines come out in the order listed.
SegmentLayout<CrimsonHeaderSource> CrimsonIr8sHeaderLayout(const std::string& fileName,
                                                           const std::string& messageCode) {
  return {
      CrimsonUnb(fileName),
      CrimsonUnh(messageCode),
      CrimsonLine("BGM", "938"),
      CrimsonLine("RFF", "AWJ0"),
      {"RFF", {Computed<H>("AWK", [](H& h) { return "AWK" + h.ir8apara.text("COMPANY_TYPE"); })}, "RFF AWK"},
      {"RFF",
       {Computed<H>("AWM",
                    [](H& h) {
                      // An empty payer ID is written as "0", so the line reads "AWM0" rather than
                      // a bare "AWM".
                      const std::string payer = h.ir8apara.text("PAYER_ID");
                      return "AWM" + (payer.empty() ? std::string("0") : payer);
                    })},
       "RFF AWM"},
      CrimsonBatchLine(),
      CrimsonYearLine(),
      CrimsonTodayLine(),
      CrimsonEmployerLine(),
      CrimsonTelephoneLine(),
  };
}

// ---- IR8S.

SegmentLayout<CrimsonIr8sSource> CrimsonIr8sEmployeeLayout() {
  // Written once per employee, ahead of the twelve month groups. The LIN count comes from the
  // source's count, which Detail raises before writing.
  return {
      {"LIN", {Text<S>(4, "Count", [](S& s) { return std::to_string(s.count); })}, "LIN"},
      {"RFF", {Literal<S>("AWJ1  ")}, "AWJ1"},
      {"RFF",
       {Computed<S>("AWM", [](S& s) { return "AWM" + CrimsonIdType(s.run, s.employee, s.empNo); })},
       "AWM"},
      {"RFF",
       {Computed<S>("AYA",
                    [](S& s) {
                      // "T" gives "AYAY  " and "F" gives "AYAN  ". Any other value, including
                      // empty, gives "AYA   ". All three are six characters, so the line keeps one
                      // width.
                      const std::string flag = s.appendix.text("OVERSEA_CONTRIBUTE");
                      return flag == "T" ? "AYAY  " : flag == "F" ? "AYAN  " : "AYA   ";
                    })},
       "AYA"},
      {"RFF",
       {Computed<S>("AYB", [](S& s) { return s.appendix.text("IS_CAPPING") == "T" ? "AYBY  " : "AYBN  "; })},
       "AYB"},
      {"RFF",
       {Literal<S>("AYD"), Text<S>(3, "PR approval indicator",
                                   [](S& s) {
                                     // With no approval date the three-character field stays
                                     // blank. Otherwise the compact date is compared as text with
                                     // the pay year followed by "1231". A date on or before the
                                     // end of the pay year gives "Y", and a later one gives "N".
                                     const Date approved = s.employee.date("PR_APPROVE_DATE");
                                     if (approved.isNull()) return std::string();
                                     return std::string(
                                         approved.compact() <= s.run.session.PayYear + "1231" ? "Y" : "N");
                                   })},
       "AYD"},
      {"RFF",
       {Literal<S>("AYE"), Text<S>(3, "PR full contribution status",
                                   [](S& s) { return PrFullContribution(s.appendix, s.employee); })},
       "AYE"},
      {"NAD",
       {Literal<S>("PE "), Text<S>(12, "ID", [](S& s) { return CrimsonPayeeId(s.run, s.employee, s.empNo); }),
        Blanks<S>(204), Text<S>(80, "Name", [](S& s) { return s.employee.text("EMP_NAME"); })},
       "NAD PE"},
  };
}

// One LIN line with the month's name, then one MOA line per monthly field. Detail builds this once
// and writes it twelve times, changing source.month in between; each value is read through
// s.monthly.Month for that month and field.
SegmentLayout<CrimsonIr8sSource> CrimsonIr8sMonthLayout() {
  SegmentLayout<S> layout{
      {"LIN", {Computed<S>("Month", [](S& s) { return kMonthNames[s.month - 1]; })}, "LIN month"}};
  // The field's position is captured by each lambda, so it selects both the qualifier and the
  // monthly value.
  for (std::size_t field = 0; field < kIr8sMonthlyFields.size(); ++field) {
    const std::string qualifier = kMonthlyQualifiers[field];
    layout.push_back({"MOA",
                      {Literal<S>(qualifier),
                       Text<S>(7, std::string(kIr8sMonthlyFields[field]),
                               [field](S& s) { return std::to_string(s.monthly.Month(s.month, field)); })},
                      "MOA " + qualifier});
  }
  return layout;
}

// The TTL group repeats the six monthly qualifiers with the yearly totals. It then adds the
// overseas posting dates, MOA 408 and 409, and closes with RFF AWJ3.
SegmentLayout<CrimsonIr8sSource> CrimsonIr8sTotalsLayout() {
  SegmentLayout<S> layout{{"LIN", {Literal<S>("TTL")}, "LIN TTL"}};
  for (std::size_t field = 0; field < kIr8sMonthlyFields.size(); ++field) {
    const std::string qualifier = kMonthlyQualifiers[field];
    layout.push_back(
        {"MOA",
         {Literal<S>(qualifier), Text<S>(7, "Total " + std::string(kIr8sMonthlyFields[field]),
                                         [field](S& s) { return std::to_string(s.monthly.totals[field]); })},
         "MOA TTL " + qualifier});
  }
  layout.push_back(
      DatedLine<S>("500", "Overseas posting from", [](S& s) { return s.appendix.date("OVERSEA_FROM"); }));
  layout.push_back(
      DatedLine<S>("501", "Overseas posting to", [](S& s) { return s.appendix.date("OVERSEA_TO"); }));
  layout.push_back({"MOA",
                    {Literal<S>("408"), Text<S>(7, "Payment in lieu",
                                                [](S& s) {
                                                  // When CPF excess and payment in lieu both read as
                                                  // zero, the field is "0". Otherwise the payment in
                                                  // lieu is written through WholeOrEmpty, so it is
                                                  // empty when that amount is null.
                                                  if (s.figures.money(ir8a::Ir8aAmount::CpfExcess).isZero() &&
                                                      s.figures.money(ir8a::Ir8aAmount::PaymentInLieu).isZero())
                                                    return std::string("0");
                                                  return WholeOrEmpty(s.figures, ir8a::Ir8aAmount::PaymentInLieu);
                                                })},
                    "MOA 408"});
  layout.push_back({"MOA",
                    {Literal<S>("409"), Text<S>(7, "Voluntary employee CPF",
                                                [](S& s) { return WholeOrEmpty(s.figures, ir8a::Ir8aAmount::VoluntaryEmployee); })},
                    "MOA 409"});
  layout.push_back({"RFF", {Literal<S>("AWJ3")}, "AWJ3"});
  return layout;
}

// One refund group: five seven-wide amounts, 410 to 414, then five DTM lines, 502 to 506, all read
// from source.refund.
SegmentLayout<CrimsonIr8sSource> CrimsonIr8sRefundLayout() {
  const std::pair<const char*, const char*> amounts[] = {
      {"410", "ADD_WAGES"}, {"411", "ER_REFUND"}, {"412", "ER_INT"}, {"413", "EE_REFUND"}, {"414", "EE_INT"}};
  SegmentLayout<S> layout;
  for (const auto& [qualifier, field] : amounts) {
    layout.push_back(
        {"MOA",
         {Literal<S>(qualifier),
          Text<S>(7, std::string("Refund ") + field,
                  [field = field](S& s) {
                    // The test covers all five amounts, not just this line's field. If every one
                    // is zero, each line gets "0000000". Once any one is non-zero, all five are
                    // written by Rounded, the zero ones included.
                    bool allZero = true;
                    for (const char* f : {"ADD_WAGES", "ER_REFUND", "ER_INT", "EE_REFUND", "EE_INT"})
                      allZero = allZero && s.refund.money(f).isZero();
                    return allZero ? std::string("0000000") : Rounded(s.refund, field);
                  })},
         std::string("MOA ") + qualifier});
  }
  // Each date line falls back to blanks through DateOrBlanks, so an empty refund Row gives five
  // blank dates.
  const std::pair<const char*, const char*> dates[] = {{"502", "ADD_FROM_DATE"},
                                                       {"503", "ADD_TO_DATE"},
                                                       {"504", "ADD_PAY_DATE"},
                                                       {"505", "REFUND_ER_DATE"},
                                                       {"506", "REFUND_EE_DATE"}};
  for (const auto& [qualifier, field] : dates)
    layout.push_back(DatedLine<S>(qualifier, field, [field = field](S& s) { return s.refund.date(field); }));
  return layout;
}

// paypara1 starts as an empty Row and is filled with the year's company just before the line named
// "NAD SE" is written. Because the source is never reset, every later header line also sees it.
void CrimsonIr8sFile::Header(std::vector<std::string>& lines) {
  H source{run_, run_.data.ir8apara(), Row(), run_.session.PayYearNumber};
  for (const auto& line : CrimsonIr8sHeaderLayout("IR8S", "IRCPPF")) {
    if (line.name == "NAD SE") source.paypara1 = CompanyOfYear(run_);
    Write(line, source, lines, "IR8S header");
  }
}

// Returns false without counting when the employee has no type "C" IR8AR figures or
// SelectedForIr8s rejects them. A counted employee writes the employee block, twelve month groups,
// the totals group and kRefundSlots refund groups.
bool CrimsonIr8sFile::Detail(const Row& employee, std::vector<std::string>& lines) {
  const std::string empNo = employee.text("EMP_NO");
  const Ir8arFigures figures = run_.data.Ir8ar(empNo, "C");
  if (!figures.exists()) return false;
  const Row appendix = run_.data.Appendix(empNo);
  std::vector<Row> refunds = run_.data.Refunds(empNo);
  if (!SelectedForIr8s(run_.data, empNo, figures, appendix, refunds)) return false;
  // Raised before any line is written, so the LIN line carries this employee's position in the
  // file.
  ++count_;
  CheckRefundCount(run_, empNo, refunds.size());
  // The monthly figures are built from the same figures, appendix and refund rows that the Crimson
  // source carries.
  Ir8sDetailSource monthly{run_, employee, figures, appendix, empNo, IdentifyEmployee(employee), refunds};
  // The month starts at 1 and the refund at an empty Row. The loops below overwrite both before
  // the layouts that read them.
  S source{run_, employee, figures, appendix, empNo, count_, monthly, 1, Row()};
  const std::string where = "Employee " + empNo;
  Write(CrimsonIr8sEmployeeLayout(), source, lines, where);
  const SegmentLayout<S> month = CrimsonIr8sMonthLayout();
  // The same layout object is reused; only source.month changes between the twelve writes.
  for (source.month = 1; source.month <= 12; ++source.month) Write(month, source, lines, where);
  Write(CrimsonIr8sTotalsLayout(), source, lines, where);
  const SegmentLayout<S> group = CrimsonIr8sRefundLayout();
  // Exactly kRefundSlots groups are always written. Refund rows past that count are not written.
  for (std::size_t slot = 0; slot < kRefundSlots; ++slot) {
    // A group without a refund row is written as one whose amounts are 0 and dates empty.
    source.refund = slot < refunds.size() ? refunds[slot] : Row();
    Write(group, source, lines, where);
  }
  return true;
}

void CrimsonIr8sFile::Trailer(std::vector<std::string>& lines) {
  // The file ends without the IR8A file's count and totals.
  H source{run_, Row(), Row(), run_.session.PayYearNumber};
  // The trailer is the single "RES ZZ" line.
  Write(CrimsonLine("RES", "ZZ"), source, lines, "IR8S trailer");
}

// ---- Appendix 8A.

namespace {

// Furniture code ranges, first to last inclusive. RangeSum walks them in the map's text order, so
// "C-1" to "C-3" covers C-1, C-2 and C-3.
const char* const kRanges[][2] = {{"A-1", "A-1"}, {"B-1", "B-1"}, {"B-2", "B-2"}, {"C-1", "C-3"},
                                  {"D-1", "D-5"}, {"E-1", "E-5"}, {"F-1", "F-2"}, {"G-1", "G-1"}};
// Added after the ranges to give the furniture total written as MOA 503.
const char* const kServices[] = {"PUBLICUTILITIES", "SUITCASE", "TEL",    "PAGER",  "GOLFBAG",
                                 "CAMERA",          "SERVANT",  "DRIVER", "UPKEEP", "TOTAL_BENEFIT"};
// Summed into MOA 504. "2%BASE_SALARY" is part of this sum and is also written on its own as MOA
// 539.
const char* const kHotel[] = {"VALUESELF", "VALUE8TO20YEAROLD", "VALUE3TO7YEAROLD", "VALUEL3YEAROLD",
                              "2%BASE_SALARY"};
// Seventeen codes, numbered from 304 upward by the loop in the detail layout. B-1 gets 304 and D-1
// lands on 309, which is written as D-1 plus D-5. G-1 ends at 320, so the hotel quantities
// continue from 321.
const char* const kUnitCodes[] = {"B-1", "B-2", "C-1", "C-2", "C-3", "D-1", "D-2", "D-3", "D-4",
                                  "E-1", "E-2", "E-3", "E-4", "E-5", "F-1", "F-2", "G-1"};

// Eleven-wide dollars: the whole-dollar count is turned back into Money before being written.
SegmentLine<A> Amount11(const std::string& qualifier, std::function<std::int64_t(A&)> amount) {
  return {"MOA",
          {Literal<A>(qualifier),
           Dollars<A>(11, "MOA " + qualifier,
                      [amount = std::move(amount)](A& a) { return Money::Whole(amount(a)); })},
          "MOA " + qualifier};
}

// A pair of fields added before the cents are dropped.
std::function<std::int64_t(A&)> Pair(const char* field, const char* companion) {
  // The cents are dropped only after the sum. For example, 10.60 plus 20.50 gives 31, where
  // dropping them first would give 30.
  return [field, companion](A& a) {
    return TruncDollars(a.appendix.money(field) + a.appendix.money(companion));
  };
}

// Nine-wide text; the caller decides the digits, so an empty string leaves the field blank.
SegmentLine<A> Amount9(const std::string& qualifier, std::function<std::string(A&)> digits) {
  return {
      "MOA", {Literal<A>(qualifier), Text<A>(9, "MOA " + qualifier, std::move(digits))}, "MOA " + qualifier};
}

// Width varies by caller: 1 for unit codes and persons, 3 for day and passage counts.
SegmentLine<A> Quantity(const std::string& qualifier, int width, std::function<std::string(A&)> text) {
  return {"QTY",
          {Literal<A>(qualifier), Text<A>(width, "QTY " + qualifier, std::move(text))},
          "QTY " + qualifier};
}

// The three address fields are joined with commas and trimmed, then the postal code is appended
// after a comma. AddressLines splits the result, and line (0 to 2 from the layout loop) picks one
// part.
std::string AddressLine(A& a, std::size_t line) {
  const Row& x = a.appendix;
  const std::string text = TrimSpaces(x.text("ADDR1") + "," + x.text("ADDR2") + "," + x.text("ADDR3")) + "," +
                           TrimSpaces(x.text("POSTAL"));
  return AddressLines(text, "")[line];
}

}  // namespace

// Returns 0 when there are no furniture rows, or when the first code is not an exact key. It then
// sums keys in order while they compare as text at or below last. Each row's TOTAL has its cents
// dropped before it is added.
std::int64_t CrimsonAppendix8aSource::RangeSum(const std::string& first, const std::string& last) const {
  if (!furniture) return 0;
  auto it = furniture->find(first);
  std::int64_t sum = 0;
  if (it == furniture->end()) return sum;
  for (; it != furniture->end() && it->first <= last; ++it) sum += TruncDollars(it->second.money("TOTAL"));
  return sum;
}

// Empty when there are no furniture rows or the code is absent, so its QTY field stays blank.
std::string CrimsonAppendix8aSource::Unit(const std::string& code) const {
  if (!furniture) return "";
  const auto it = furniture->find(code);
  return it == furniture->end() ? std::string() : it->second.text("UNIT");
}

// One appendix amount with its cents dropped.
std::int64_t CrimsonAppendix8aSource::Whole(const char* field) const {
  return TruncDollars(appendix.money(field));
}

// The total of all eight ranges plus the ten service fields, each truncated separately.
std::int64_t CrimsonAppendix8aSource::FurnitureTotal() const {
  std::int64_t total = 0;
  for (const auto& range : kRanges) total += RangeSum(range[0], range[1]);
  for (const char* field : kServices) total += Whole(field);
  return total;
}

// Sums the five kHotel fields, each with its cents dropped first.
std::int64_t CrimsonAppendix8aSource::HotelValue() const {
  std::int64_t total = 0;
  for (const char* field : kHotel) total += Whole(field);
  return total;
}

// Used for MOA 515. The first loop's fields, including companions such as "INTEREST_PAYMENT1", are
// truncated one by one. The second loop adds each field to its "1" companion before truncating.
std::int64_t CrimsonAppendix8aSource::TotalBenefits() const {
  // The residence value and the suitcase keep their cents until the sum is taken.
  Money total = appendix.money("RESIDENCE_VALUE") + appendix.money("SUITCASE");
  std::int64_t whole = HotelValue() + Whole("PUBLICUTILITIES");
  for (const auto& range : kRanges) whole += RangeSum(range[0], range[1]);
  for (const char* field : {"TEL", "PAGER", "GOLFBAG", "CAMERA", "SERVANT", "DRIVER", "UPKEEP",
                            "TOTAL_BENEFIT", "COST_OF_HOME", "INTEREST_PAYMENT", "LIFE_INSURANCE",
                            "FREE_HOLIDAY", "INTEREST_PAYMENT1", "LIFE_INSURANCE1", "FREE_HOLIDAY1"})
    whole += Whole(field);
  // These names must match the appendix columns exactly, since each also forms its companion by
  // appending "1".
  for (const char* field : {"EDUCATIOANL_EXPENSE", "NON_MONETORY_AWARD", "CLUD_FEE", "ASSET_GAIN",
                            "VEHICLE_COST", "CAR_BENEFIT", "OTHER_BENEFIT"})
    whole += TruncDollars(appendix.money(field) + appendix.money(std::string(field) + "1"));
  // The whole dollars go back into Money, so the residence value and suitcase cents are dropped
  // only once, here.
  return TruncDollars(total + Money::Whole(whole));
}

// Written lines follow the list order: LIN, RFF, NAD, MOA 500 to 516, 539, QTY 300 to 303, 329 and
// DTM 600 and 601. After them come the appended MOA 517 to 538 and QTY 304 to 328. The NAD fields
// after "PE " have widths that add up to 296.
SegmentLayout<CrimsonAppendix8aSource> CrimsonAppendix8aDetailLayout() {
  std::vector<SegmentField<A>> employee{
      Literal<A>("PE "), Text<A>(12, "ID", [](A& a) { return CrimsonPayeeId(a.run, a.employee, a.empNo); }),
      Blanks<A>(29)};
  // Each of the three 30-wide address fields is followed by 5 blanks.
  for (std::size_t line = 0; line < 3; ++line) {
    // Without the appendix's first address line the address part is all blank.
    employee.push_back(Text<A>(30, "Address line " + std::to_string(line + 1), [line](A& a) {
      // Even with ADDR1 empty, ADDR2, ADDR3 and the postal code are not written.
      return a.appendix.text("ADDR1").empty() ? std::string() : AddressLine(a, line);
    }));
    employee.push_back(Blanks<A>(5));
  }
  employee.push_back(Blanks<A>(70));
  employee.push_back(Text<A>(35, "Name", [](A& a) { return a.employee.text("EMP_NAME"); }));
  employee.push_back(Blanks<A>(35));
  employee.push_back(Blanks<A>(10));

  SegmentLayout<A> layout{
      {"LIN", {Text<A>(4, "Count", [](A& a) { return std::to_string(a.count); })}, "LIN"},
      {"RFF", {Literal<A>("AWJ1  ")}, "AWJ1"},
      {"RFF",
       {Computed<A>("AWM", [](A& a) { return "AWM" + CrimsonIdType(a.run, a.employee, a.empNo); })},
       "AWM"},
      {"RFF", {Computed<A>("AYA", [](A& a) { return "AYA" + a.appendix.text("QHQ_STATUS") + "  "; })}, "AYA"},
      {"NAD", std::move(employee), "NAD PE"},
      Amount11("500", [](A& a) { return a.Whole("RESIDENCE_VALUE"); }),
      Amount11("501", [](A& a) { return a.Whole("AV/RENT_EMPLOYER"); }),
      Amount11("502", Pair("AV/RENT_EMPLOYEE", "AVRENT_EMPLOYEE1")),
      Amount11("503", [](A& a) { return a.FurnitureTotal(); }),
      Amount11("504", [](A& a) { return a.HotelValue(); }),
      Amount11("505", [](A& a) { return a.Whole("COST_OF_HOME"); }),
      Amount11("506", Pair("INTEREST_PAYMENT", "INTEREST_PAYMENT1")),
      Amount11("507", Pair("LIFE_INSURANCE", "LIFE_INSURANCE1")),
      Amount11("508", Pair("FREE_HOLIDAY", "FREE_HOLIDAY1")),
      Amount11("509", Pair("EDUCATIOANL_EXPENSE", "EDUCATIOANL_EXPENSE1")),
      Amount11("510", Pair("NON_MONETORY_AWARD", "NON_MONETORY_AWARD1")),
      Amount11("511", Pair("CLUD_FEE", "CLUD_FEE1")),
      Amount11("512", Pair("ASSET_GAIN", "ASSET_GAIN1")),
      Amount11("513", Pair("VEHICLE_COST", "VEHICLE_COST1")),
      Amount11("514", Pair("CAR_BENEFIT", "CAR_BENEFIT1")),
      Amount11("515", [](A& a) { return a.TotalBenefits(); }),
      Amount11("516", Pair("OTHER_BENEFIT", "OTHER_BENEFIT1")),
      Amount11("539", [](A& a) { return a.Whole("2%BASE_SALARY"); }),
      Quantity("300", 3, [](A& a) { return std::to_string(a.Whole("NO_OF_DAY")); }),
      Quantity("301", 3, [](A& a) { return std::to_string(a.Whole("HOME_PASSAGE_SELF")); }),
      Quantity("302", 3, [](A& a) { return std::to_string(a.Whole("HOME_PASSAGE_WIFE")); }),
      Quantity("303", 3, [](A& a) { return std::to_string(a.Whole("HOME_PASSAGE_CHILD")); }),
      {"QTY",
       {Literal<A>("329"),
        RightText<A>(3, "Number of employees sharing",
                     [](A& a) { return std::to_string(a.appendix.value("NO_OF_EMP_SHARE").asInteger()); })},
       "QTY 329"},
      DatedLine<A>("600", "Period of occupation from", [](A& a) { return a.appendix.date("OCCP_FROM"); }),
      DatedLine<A>("601", "Period of occupation to", [](A& a) { return a.appendix.date("OCCP_TO"); }),
  };
  // Matched to kRanges by position; both hold eight entries.
  const char* const ranges[] = {"517", "518", "519", "520", "521", "522", "523", "524"};
  for (std::size_t i = 0; i < 8; ++i) {
    const char* first = kRanges[i][0];
    const char* last = kRanges[i][1];
    layout.push_back(
        Amount9(ranges[i], [first, last](A& a) { return std::to_string(a.RangeSum(first, last)); }));
  }
  // Written through WholeOrEmpty, so a null field leaves a blank, unlike the eleven-wide amounts.
  const std::pair<const char*, const char*> fields[] = {
      {"525", "PUBLICUTILITIES"},  {"526", "TEL"},           {"527", "PAGER"},
      {"528", "SUITCASE"},         {"529", "GOLFBAG"},       {"530", "CAMERA"},
      {"531", "SERVANT"},          {"532", "DRIVER"},        {"533", "UPKEEP"},
      {"534", "TOTAL_BENEFIT"},    {"535", "VALUESELF"},     {"536", "VALUE8TO20YEAROLD"},
      {"537", "VALUE3TO7YEAROLD"}, {"538", "VALUEL3YEAROLD"}};
  for (const auto& [qualifier, field] : fields)
    layout.push_back(Amount9(qualifier, [field = field](A& a) { return WholeOrEmpty(a.appendix, field); }));
  // Starts at 304 and is shared by the unit loop and the hotel loop; after the seventeen unit
  // codes it reaches 321.
  int qualifier = 304;
  for (const char* code : kUnitCodes) {
    // At 309 the code D-1 is not written alone: the line carries the units of D-1 and D-5 added
    // together.
    if (qualifier == 309) {
      layout.push_back(Quantity("309", 1, [](A& a) {
        auto units = [&a](const char* c) {
          const std::string unit = a.Unit(c);
          // strtod turns non-numeric text into 0, and an empty unit counts as zero. So "1" and "2"
          // give "3".
          return unit.empty() ? Money() : Money::FromDouble(std::strtod(unit.c_str(), nullptr));
        };
        return (units("D-1") + units("D-5")).toText(0);
      }));
    } else {
      layout.push_back(Quantity(std::to_string(qualifier), 1, [code](A& a) { return a.Unit(code); }));
    }
    ++qualifier;
  }
  // Field names with their QTY widths. They become qualifiers 321 to 328, alternating a one-wide
  // person count and a three-wide day count.
  const std::pair<const char*, int> hotel[] = {
      {"PERSONSELF", 1},        {"DAYSELF", 3},        {"PERSON8TO20YEAROLD", 1}, {"DAY8TO20YEAROLD", 3},
      {"PERSON3TO7YEAROLD", 1}, {"DAY3TO7YEAROLD", 3}, {"PERSONL3YEAROLD", 1},    {"DAYL3YEAROLD", 3}};
  for (const auto& [field, width] : hotel) {
    layout.push_back(
        Quantity(std::to_string(qualifier), width, [field = field](A& a) { return a.appendix.text(field); }));
    ++qualifier;
  }
  return layout;
}

void CrimsonAppendix8aFile::Header(std::vector<std::string>& lines) {
  // Unlike the IR8S header, paypara1 is supplied from the start, so every header line sees it.
  H source{run_, run_.data.ir8apara(), run_.data.paypara1(), run_.session.PayYearNumber};
  Write(CrimsonIr8sHeaderLayout("IRA8A", "IRVBIK"), source, lines, "Appendix 8A header");
}

// Skipped, with no count, when there are no type "C" figures or the benefits-in-kind amount is
// zero.
bool CrimsonAppendix8aFile::Detail(const Row& employee, std::vector<std::string>& lines) {
  const std::string empNo = employee.text("EMP_NO");
  const Ir8arFigures figures = run_.data.Ir8ar(empNo, "C");
  if (!figures.exists() || figures.money(ir8a::Ir8aAmount::BenefitsInKind).isZero()) return false;
  ++count_;
  // When there are no furniture rows for the employee, range sums are 0 and units are empty.
  A source{run_, employee, run_.data.Appendix(empNo), empNo, count_, run_.data.Furniture(empNo)};
  Write(CrimsonAppendix8aDetailLayout(), source, lines, "Employee " + empNo);
  return true;
}

void CrimsonAppendix8aFile::Trailer(std::vector<std::string>& lines) {
  H source{run_, Row(), Row(), run_.session.PayYearNumber};
  // As with IR8S, the trailer is one "RES ZZ" line with no count or totals.
  Write(CrimsonLine("RES", "ZZ"), source, lines, "Appendix 8A trailer");
}

}  // namespace yearend::esubmission
