// The Crimson Logic Appendix 8B file.
#include "esubmission/CrimsonAppendix8bFile.h"

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"

namespace yearend::esubmission {

namespace {

using H = CrimsonHeaderSource;
using B = CrimsonAppendix8bSource;
using Line = SegmentLine<B>;

// These arrays and kRows are indexed by a Section value in the order ESOP, EESOP, CSOP, ERIS.
// kSectionTypes selects the share rows read for each section, and kSectionNames is written on each
// section's "GIS" line. Reordering any one of them misaligns it with the others.
const char* const kSectionTypes[] = {"A_ESOP", "B_EESOP", "C_CSOP", "D_ERIS"};
const char* const kSectionNames[] = {"ESOP", "EESOP", "CSOP", "NSOP"};
// This is the row column summed into the plan totals and written on the plan line. The ESOP entry
// is empty because ESOP has no plan line (kRows[0].plan is "") and Detail never sums a plan amount
// for ESOP.
const char* const kPlanColumns[] = {"", "EESOP", "CSOP", "ERIS"};

// What tags each plan's row lines; "" where a plan has no such line.
struct RowSpec {
  const char* suffix;
  const char* firstReference;
  const char* secondReference;
  const char* shareType;
  const char* party;
  const char* price;
  const char* grantValue;
  const char* exerciseValue;
  const char* plan;
  const char* notQualifying;
  const char* gain;
  // Only the ESOP spec has this line ("350"). It writes the market value at grant to two decimals
  // in a width of 9.
  const char* grantValueCents;
  const char* firstDate;
  // This names the row's date column for the first "DTM" line. ESOP reads its exercise date first,
  // while the other plans read their grant date first.
  const char* firstDateField;
  const char* secondDate;
  const char* secondDateField;
  const char* shares;
  // priceWidth sizes the price, grant-value and exercise-value lines, and amountWidth sizes the
  // plan, not-qualifying and gain lines. Only the ERIS spec widens them to 12 and writes its
  // shares to two decimals.
  int priceWidth;
  int amountWidth;
  int sharesWidth;
  int sharesDecimals;
};

// For example, kRows[Eris] gives the "LIN" suffix "   LN5", a price width of 12, and shares
// written as a 12-wide field with two decimals.
const RowSpec kRows[] = {
    {"   LN2", "AWQESOP ", "AWR8    ", "AWA", "R1 ",      "300", "", "301", "", "302", "303",
     "350",    "400",      "DATE_ESO", "401", "DATE_SOG", "500", 9,  10,    7,  0},
    {"   LN3", "AWSEESOP", "AWT     ", "AWF", "R2 ",      "311", "312", "313", "314", "315", "316",
     "",       "410",      "DATE_SOG", "411", "DATE_ESO", "510", 9,     10,    7,     0},
    {"   LN4", "AWUCSOP ", "AWV8    ", "AWG", "R3 ",      "331", "332", "333", "334", "335", "336",
     "",       "420",      "DATE_SOG", "421", "DATE_ESO", "520", 9,     10,    7,     0},
    {"   LN5", "AWYNSOP ", "AWZ     ", "AWB", "R4 ",      "340", "341", "342", "343", "344", "345",
     "",       "430",      "DATE_SOG", "431", "DATE_ESO", "530", 12,    12,    12,    2},
};

// The line's name, such as "MOA 304", is what IsAmount and the amendment ledger match. Renaming it
// breaks that link.
Line Moa(const std::string& qualifier, int width, std::function<std::string(B&)> text) {
  return {"MOA",
          {Literal<B>(qualifier), Text<B>(width, "MOA " + qualifier, std::move(text))},
          "MOA " + qualifier};
}

// The date is read from the row column named by field, and field also labels the value. The line
// ends with 27 blanks and "102".
Line Dtm(const std::string& qualifier, const char* field) {
  return {"DTM",
          {Literal<B>(qualifier), DateOrBlanks<B>(field, [field](B& b) { return b.row.date(field); }),
           Blanks<B>(27), Literal<B>("102")},
          "DTM " + qualifier};
}

// Prices and market values reach their lines exactly, to five decimals.
std::function<std::string(B&)> FiveDecimals(const char* field) {
  return [field](B& b) { return b.row.decimal(field).toText(5); };
}
// Money columns go through GeneralDecimal, so trailing zeros are dropped: a gain of 100.00 is
// written as "100".
std::function<std::string(B&)> General(const char* field) {
  return [field](B& b) { return GeneralDecimal(b.row.money(field)); };
}

// This pairs a section-total qualifier with how to compute its value from the employee's sums at
// write time.
struct TotalSpec {
  std::string qualifier;
  std::function<Money(const B&)> value;
};

// kind selects one two-element array of SectionSums, indexed by Group. The sum covers ESOP, EESOP
// and CSOP but never ERIS, which callers add from erisGain or erisNotQualifying.
Money Sum3(const B& b, std::array<Money, 2> SectionSums::*kind, Group group) {
  return (b.sums[Esop].*kind)[group] + (b.sums[Eesop].*kind)[group] + (b.sums[Csop].*kind)[group];
}

// The specs are returned in the order their lines are written. The CSOP section also carries the
// cross-plan totals "601" to "604". Because sections are written ESOP, EESOP, CSOP, ERIS, the
// first three sections' sums are complete at that point, but the ERIS sums are not yet filled.
std::vector<TotalSpec> SectionTotalSpecs(Section section) {
  // The returned lambda reads the section's sum only when the line is written, not when the layout
  // is built, so it sees every row already summed.
  auto of = [section](std::array<Money, 2> SectionSums::*kind, Group group) {
    return [section, kind, group](const B& b) { return (b.sums[section].*kind)[group]; };
  };
  using SS = SectionSums;
  switch (section) {
    case Esop:
      return {{"304", of(&SS::grossNotQualifying, Before2003)},
              {"305", of(&SS::grossGain, Before2003)},
              {"351", of(&SS::grossNotQualifying, From2003)},
              {"352", of(&SS::grossGain, From2003)}};
    case Eesop:
      return {{"317", of(&SS::plan, Before2003)},
              {"318", of(&SS::grossNotQualifying, Before2003)},
              {"319", of(&SS::grossGain, Before2003)},
              {"353", of(&SS::plan, From2003)},
              {"354", of(&SS::grossNotQualifying, From2003)},
              {"355", of(&SS::grossGain, From2003)}};
    case Csop:
      return {{"337", of(&SS::plan, Before2003)},
              {"338", of(&SS::grossNotQualifying, Before2003)},
              {"339", of(&SS::grossGain, Before2003)},
              {"601", [](const B& b) { return Sum3(b, &SS::grossGain, Before2003); }},
              {"356", of(&SS::plan, From2003)},
              {"357", of(&SS::grossNotQualifying, From2003)},
              {"358", of(&SS::grossGain, From2003)},
              {"602", [](const B& b) { return Sum3(b, &SS::grossGain, From2003) + b.erisGain; }},
              {"603", [](const B& b) { return Sum3(b, &SS::grossNotQualifying, Before2003); }},
              {"604",
               [](const B& b) { return Sum3(b, &SS::grossNotQualifying, From2003) + b.erisNotQualifying; }}};
    // This is the ERIS case, which has only From2003 totals, since Detail keeps before-2003 ERIS
    // rows out of the sums.
    default:
      return {{"346", of(&SS::plan, From2003)},
              {"347", of(&SS::grossNotQualifying, From2003)},
              {"348", of(&SS::grossGain, From2003)}};
  }
}

SegmentLayout<B> SectionTotalLayout(Section section) {
  SegmentLayout<B> layout;
  for (TotalSpec spec : SectionTotalSpecs(section)) {
    // Each total is 11 wide. Writing the line also adds to fileTotals, so writing this layout
    // twice for one employee would count that employee twice in the trailer.
    layout.push_back(Moa(spec.qualifier, 11, [spec](B& b) {
      const Money total = spec.value(b);
      // The file total is the exact sum of the values; a negative "304" is left out of it.
      if (spec.qualifier != "304" || total >= Money()) b.fileTotals[spec.qualifier] += total;
      return SectionTotalText(spec.qualifier, total);
    }));
  }
  return layout;
}

// The trailer's qualifiers and the employee lines whose values they add up.
const std::pair<const char*, const char*> kTrailerTotals[] = {
    {"710", "304"}, {"711", "305"}, {"712", "317"}, {"713", "318"}, {"714", "319"}, {"715", "337"},
    {"716", "338"}, {"717", "339"}, {"718", "601"}, {"719", "351"}, {"720", "352"}, {"721", "353"},
    {"722", "354"}, {"723", "355"}, {"724", "356"}, {"725", "357"}, {"726", "358"}, {"727", "602"},
    {"728", "603"}, {"729", "604"}, {"730", "346"}, {"731", "347"}, {"732", "348"}};

}  // namespace

// Example: 1234.5 gives "1234.5000", which strips to "1234.5". The stripping relies on the text
// having a decimal point. A value whose text strips to "-0" is written as "0".
std::string GeneralDecimal(Money amount) {
  std::string text = amount.toText(4);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

std::string SectionTotalText(const std::string& qualifier, Money total) {
  // The usual rule is two decimals for zero or positive totals and a whole number for negative
  // ones. "353" instead gets two decimals only when it is exactly zero, so 12.34 under "304" gives
  // "12.34", while under "353" it is written as a whole number.
  const bool cents = qualifier == "353" ? total.isZero() : total >= Money();
  return total.toText(cents ? 2 : 0);
}

// The "NAD SE" and "COM" lines read paypara1, which Header fills only just before "NAD SE" is
// written.
SegmentLayout<CrimsonHeaderSource> CrimsonAppendix8bHeaderLayout() {
  return {
      CrimsonUnb("IRA8B"),
      CrimsonUnh("IRESOP"),
      CrimsonLine("BGM", "938"),
      CrimsonLine("RFF", "AWH0 "),
      {"RFF", {Computed<H>("AWI", [](H& h) { return "AWI" + h.ir8apara.text("COMPANY_TYPE"); })}, "RFF AWI"},
      CrimsonLine("RFF", "AWJ13"),
      {"RFF",
       {Computed<H>("AWK",
                    [](H& h) {
                      const std::string payer = h.ir8apara.text("PAYER_ID");
                      // With no payer ID the line still carries a value: "AWK0 ".
                      return payer.empty() ? std::string("AWK0 ") : "AWK" + payer + " ";
                    })},
       "RFF AWK"},
      {"RFF",
       {Computed<H>("AWL", [](H& h) { return "AWL" + BatchIndicator(h.run); })},
       "RFF AWL"},
      CrimsonYearLine(),
      CrimsonTodayLine(),
      {"DTM",
       {Literal<H>("417"),
        DateOrBlanks<H>("ERIS incorporation date", [](H& h) { return h.ir8apara.date("ERIS_DATE"); }),
        Literal<H>("102")},
       "DTM 417"},
      CrimsonEmployerLine(),
      CrimsonTelephoneLine(),
  };
}

// Optional lines are skipped where the plan's spec field is "": ESOP gets no grant-value or plan
// line, and only ESOP gets the cents line "350".
SegmentLayout<CrimsonAppendix8bSource> CrimsonAppendix8bRowLayout(Section section) {
  const RowSpec& r = kRows[section];
  const std::string suffix = r.suffix;
  // decimals is copied so the shares lambda captures a plain int.
  const int decimals = r.sharesDecimals;
  SegmentLayout<B> layout{
      {"LIN",
       {Text<B>(3, "Row number", [](B& b) { return std::to_string(b.number); }), Literal<B>(suffix)},
       "LIN"},
      {"RFF", {Literal<B>(r.firstReference)}, "RFF first"},
      {"RFF", {Literal<B>(r.secondReference)}, "RFF second"},
      {"RFF",
       {Literal<B>(r.shareType),
        Computed<B>("Share type", [](B& b) { return b.row.text("SHARE_TYPE") + " "; })},
       "RFF share type"},
      {"NAD",
       {Literal<B>(r.party), Text<B>(12, "RCB No", [](B& b) { return StripRegDot(b.row.text("RCB_NO")); }),
        Blanks<B>(29),
        Text<B>(20, "Company name", [](B& b) { return MidText(b.row.text("COMPY_NAME"), 1, 20); }),
        Blanks<B>(15),
        Text<B>(20, "Company name 2", [](B& b) { return MidText(b.row.text("COMPY_NAME"), 21, 20); })},
       "NAD"},
      Moa(r.price, r.priceWidth, FiveDecimals("PRICE_SO")),
  };
  // This tests the first character, so the line is added only for a non-empty qualifier.
  if (*r.grantValue) layout.push_back(Moa(r.grantValue, r.priceWidth, FiveDecimals("MKT_VAL_SOG")));
  layout.push_back(Moa(r.exerciseValue, r.priceWidth, FiveDecimals("MKT_VAL_ESO")));
  if (*r.plan) layout.push_back(Moa(r.plan, r.amountWidth, General(kPlanColumns[section])));
  layout.push_back(Moa(r.notQualifying, r.amountWidth, General("GROSS_NQTE")));
  layout.push_back(Moa(r.gain, r.amountWidth, General("GROSS_SOG")));
  if (*r.grantValueCents)
    layout.push_back(Moa(r.grantValueCents, 9, [](B& b) { return b.row.decimal("MKT_VAL_SOG").toText(2); }));
  layout.push_back(Dtm(r.firstDate, r.firstDateField));
  layout.push_back(Dtm(r.secondDate, r.secondDateField));
  layout.push_back({"QTY",
                    {Literal<B>(r.shares),
                     Text<B>(r.sharesWidth, "Shares acquired",
                             [decimals](B& b) { return b.row.decimal("NUM_SHARE_ACQ").toText(decimals); })},
                    std::string("QTY ") + r.shares});
  return layout;
}

SegmentLayout<CrimsonAppendix8bSource> CrimsonAppendix8bEmployeeLayout() {
  return {
      {"LIN",
       {Text<B>(4, "Count", [](B& b) { return std::to_string(b.count); }), Literal<B>("  LN1")},
       "LIN"},
      {"RFF", {Literal<B>("AWM1  ")}, "AWM1"},
      {"RFF",
       {Computed<B>("AWN", [](B& b) { return "AWN" + CrimsonIdType(b.run, b.employee, b.empNo); })},
       "AWN"},
      {"RFF",
       {Computed<B>("AWO",
                    [](B& b) {
                      // There are three outcomes. An unknown nationality gives "AWO999". A known
                      // but empty code is logged and still written as "AWO" alone. Any other code
                      // is written after "AWO".
                      const std::string* code = b.run.data.NationalityCode(b.employee.text("NATIONAL_CODE"));
                      if (!code) return std::string("AWO999");
                      if (code->empty())
                        b.run.LogError("Employee No : " + b.empNo + " Nationlity code cannot be blank !");
                      return "AWO" + *code;
                    })},
       "AWO"},
      {"RFF",
       {Computed<B>("AWP", [](B& b) { return "AWP" + SexOf(b.run, b.employee, b.empNo) + "  "; })},
       "AWP"},
      {"NAD",
       {Literal<B>("PE "), Text<B>(12, "ID", [](B& b) { return CrimsonPayeeId(b.run, b.employee, b.empNo); }),
        Blanks<B>(204), Text<B>(80, "Name", [](B& b) { return b.employee.text("EMP_NAME"); })},
       "NAD PE"},
      {"DTM",
       {Literal<B>("329"),
        DateField<B>("Date of birth", [](B& b) -> SegmentValue { return b.employee.date("DOB"); }),
        Blanks<B>(27), Literal<B>("102")},
       "DTM 329"},
  };
}

void CrimsonAppendix8bFile::Header(std::vector<std::string>& lines) {
  // paypara1 starts empty and is set only when the "NAD SE" line comes up.
  H source{run_, run_.data.ir8apara(), Row(), run_.session.PayYearNumber};
  for (const auto& line : CrimsonAppendix8bHeaderLayout()) {
    if (line.name == "NAD SE") source.paypara1 = CompanyOfYear(run_);
    Write(line, source, lines, "Appendix 8B header");
  }
}

bool CrimsonAppendix8bFile::Detail(const Row& employee, std::vector<std::string>& lines) {
  const std::string empNo = employee.text("EMP_NO");
  // An employee without share options or without a "C" IR8AR record is skipped, returns false and
  // is not counted.
  if (!run_.data.HasShareOptions(empNo) || !run_.data.Ir8ar(empNo, "C").exists()) return false;
  // count_ is raised before the source is built, so the first employee written is numbered 1 on
  // its "LIN" line.
  ++count_;
  // fileTotals is bound to totals_, so every section-total line written adds into this file's
  // trailer totals. The per-section sums start at zero for each employee.
  B source{run_, employee, empNo, count_, totals_, {}, Money(), Money(), Row(), 0};
  std::array<std::vector<Row>, SectionCount> rows;
  for (int section = Esop; section < SectionCount; ++section)
    rows[static_cast<std::size_t>(section)] = run_.data.ShareOptions(empNo, kSectionTypes[section]);
  // "602" and "604" take every ERIS row, whatever its group, and are written before the ERIS section.
  for (const Row& row : rows[Eris]) {
    source.erisGain += row.money("GROSS_SOG");
    source.erisNotQualifying += row.money("GROSS_NQTE");
  }

  const std::string where = "Employee " + empNo;
  Write(CrimsonAppendix8bEmployeeLayout(), source, lines, where);

  // Each section writes its "GIS" line, one group of lines per share row, then its totals. A
  // section with no rows still writes its "GIS" line and totals.
  for (int s = Esop; s < SectionCount; ++s) {
    const auto section = static_cast<Section>(s);
    const SegmentLine<B> gis{
        "GIS", {Text<B>(5, "Plan", [s](B&) { return std::string(kSectionNames[s]); })}, "GIS"};
    Write(gis, source, lines, where);
    const SegmentLayout<B> rowLines = CrimsonAppendix8bRowLayout(section);
    // Row numbers restart at 1 in each section.
    source.number = 0;
    for (const Row& row : rows[static_cast<std::size_t>(s)]) {
      source.row = row;
      ++source.number;
      // The row's group selects which half of each two-element sum array receives its amounts.
      const Group group = GrantedBefore2003(row) ? Before2003 : From2003;
      // A before-2003 ERIS row is logged and left out of the sums, but its lines are still written
      // below.
      if (section == Eris && group == Before2003) {
        // A share plan row cannot date from before the plan: it stays out of the ERIS totals.
        for (int amount = 0; amount < 3; ++amount)
          run_.LogError("Employee#" + empNo + " Invalid date in ERIS record");
      } else {
        SectionSums& sum = source.sums[section];
        // ESOP has no plan column, which is why its kPlanColumns entry is empty.
        if (section != Esop) sum.plan[group] += row.money(kPlanColumns[section]);
        sum.grossNotQualifying[group] += row.money("GROSS_NQTE");
        sum.grossGain[group] += row.money("GROSS_SOG");
      }
      Write(rowLines, source, lines, where);
    }
    // The totals follow every row of the section, so each "of" lambda reads the finished sum.
    Write(SectionTotalLayout(section), source, lines, where);
  }
  return true;
}

SegmentLayout<CrimsonAppendix8bTrailerSource> CrimsonAppendix8bTrailerLayout() {
  using T = CrimsonAppendix8bTrailerSource;
  // The trailer writes "AWW2", the employee count, one 15-wide two-decimal "MOA" line per
  // kTrailerTotals entry, then "RES".
  SegmentLayout<T> layout{
      {"RFF", {Literal<T>("AWW2     ")}, "AWW2"},
      {"RFF", {Literal<T>("AWX"), Text<T>(6, "Count", [](T& t) { return std::to_string(t.count); })}, "AWX"},
  };
  // The pair is the trailer qualifier and the employee total line it adds up. For example, "710"
  // writes fileTotals["304"].
  for (const auto& [qualifier, line] : kTrailerTotals) {
    const std::string of = line;
    layout.push_back(
        {"MOA",
         {Literal<T>(qualifier), Text<T>(15, std::string("Total ") + qualifier,
                                         [of](T& t) {
                                           const auto it = t.totals.find(of);
                                           // An employee qualifier that was never written, such as
                                           // a "346" for a file with no ERIS rows, yields 0.00.
                                           return (it == t.totals.end() ? Money() : it->second).toText(2);
                                         })},
         std::string("MOA ") + qualifier});
  }
  layout.push_back({"RES", {Literal<T>("ZZ")}, "RES"});
  return layout;
}

bool CrimsonAppendix8bFile::IsAmount(std::string_view line) const {
  // This matches the names of section-total lines only. "MOA 304" counts as an amount, while a
  // share row line such as "MOA 300" does not.
  for (const auto& [qualifier, of] : kTrailerTotals)
    if (line == "MOA " + std::string(of)) return true;
  return false;
}

LedgerStyle CrimsonAppendix8bFile::Style() const {
  LedgerStyle style = SegmentFile::Style();
  // Empty text reads as 0. Otherwise units()/100 turns the parsed Money into the ledger's cents,
  // the inverse of FromUnits(cents * 100) below.
  style.read = [](std::string_view text) {
    const std::string trimmed = TrimSpaces(std::string(text));
    return trimmed.empty() ? std::int64_t{0} : Money::FromText(trimmed).units() / 100;
  };
  // As the section totals are written: a negative one in whole dollars.
  style.write = [](std::string_view field, std::int64_t cents, int width) {
    // The qualifier is the last three characters of the field name: "MOA 304" gives "304". A name
    // shorter than three characters is used whole.
    const std::string qualifier(field.substr(field.size() < 3 ? 0 : field.size() - 3));
    return PadRight(SectionTotalText(qualifier, Money::FromUnits(cents * 100)), width, ' ');
  };
  return style;
}

// After an amendment, the count and every trailer total come from the ledger. Each total is set,
// even to zero, and is converted from cents back to Money.
void CrimsonAppendix8bFile::Amended(int count,
                                    const std::function<std::int64_t(std::string_view field)>& total) {
  count_ = count;
  for (const auto& [qualifier, of] : kTrailerTotals)
    totals_[of] = Money::FromUnits(total("MOA " + std::string(of)) * 100);
}

void CrimsonAppendix8bFile::Trailer(std::vector<std::string>& lines) {
  // The trailer writes whatever Detail accumulated or Amended set last.
  CrimsonAppendix8bTrailerSource source{count_, totals_};
  Write(CrimsonAppendix8bTrailerLayout(), source, lines, "Appendix 8B trailer");
}

}  // namespace yearend::esubmission
