// The Crimson Logic IR8A and IR8A supplement files.
#include "esubmission/CrimsonIr8aFile.h"

#include <algorithm>

#include "common/Error.h"
#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::esubmission {

using ir8a::Ir8aAmount;

namespace {

using H = CrimsonHeaderSource;
using S = CrimsonIr8aSource;
using T = CrimsonIr8aTrailerSource;
using Line = SegmentLine<S>;

// These are the keys of the trailer totals, each filled by the Amount lines that name it as their
// total.
const char* const kTrailerQualifiers[] = {"353", "354", "355", "356", "357", "358",
                                          "359", "360", "361", "362", "363", "364"};


// The line's name is the flag itself, such as "AWQ", which is what Replace matches.
Line Flag(const std::string& name, std::function<std::string(S&)> content) {
  return {"RFF", {Computed<S>(name, std::move(content))}, name};
}

Line Fixed(const std::string& tag, const std::string& content, const std::string& name) {
  return {tag, {Literal<S>(content)}, name};
}

// An amount line: the qualifier and the whole dollars in 13; a trailer total adds what was written.
Line Amount(const std::string& qualifier, const std::string& total, std::function<Money(S&)> amount) {
  return {"MOA",
          {Literal<S>(qualifier), Dollars<S>(13, "MOA " + qualifier,
                                             [total, amount = std::move(amount)](S& s) {
                                               const Money value = amount(s);
                                               if (!total.empty()) s.totals[total] += TruncDollars(value);
                                               return value;
                                             })},
          "MOA " + qualifier};
}

Line DateLine(const std::string& qualifier, SegmentField<S> date) {
  return {"DTM", {Literal<S>(qualifier), std::move(date)}, "DTM " + qualifier};
}

std::function<Money(S&)> Figure(ir8a::Ir8aAmount amount) {
  return [amount](S& s) { return s.figures.money(amount); };
}
// The amount's line under its qualifier in the table of IR8A amounts; total names its trailer line.
Line Amount(Ir8aAmount amount, const std::string& total = "") {
  return Amount(ir8a::EntryOf(amount).crimsonQualifier, total, Figure(amount));
}
std::function<Money(S&)> Appendix(const char* field) {
  return [field](S& s) { return s.appendix.money(field); };
}
// Used by the supplement for amount lines that must read 0 and add to no total.
Money Zero(S&) { return Money(); }

std::string PayYear(const S& s) { return s.run.session.PayYear; }
// This is the year before the pay year, as a number turned into text.
std::string PriorYear(const S& s) { return std::to_string(s.run.session.PayYearNumber - 1); }

// line is 0, 1 or 2. With all three address fields blank the result is empty. Otherwise the three
// fields and the postal code are joined with commas, split by AddressLines, and the given line is
// taken.
std::string AddressLine(S& s, std::size_t line) {
  const Row& e = s.employee;
  if (TrimSpaces(e.text("ADDR1") + e.text("ADDR2") + e.text("ADDR3")).empty()) return "";
  return AddressLines(TrimSpaces(e.text("ADDR1") + "," + e.text("ADDR2") + "," + e.text("ADDR3") + "," +
                                 e.text("POSTAL_CODE")),
                      "")[line];
}

// This is the same blank-address test as AddressLine. It decides the "AWB" flag and the postal
// code field.
bool HasAddress(const S& s) {
  const Row& e = s.employee;
  return !TrimSpaces(e.text("ADDR1") + e.text("ADDR2") + e.text("ADDR3")).empty();
}

// A parameter date every such employee needs: an empty one is a fault of the parameters, logged once.
SegmentValue ParameterDate(S& s, const char* field, const std::string& what) {
  const Date date = s.run.data.ir8apara().date(field);
  if (!date.isNull()) return date;
  s.run.LogOncePerFile(what + " cannot be blank ! Please specify it in Parameter Setup. ");
  s.run.errorListing = true;
  return std::string();
}

SegmentField<S> Blank8() { return Blanks<S>(8); }

// Each field's width fixes where the next begins. Changing any width before the postal code moves
// it away from the positions the comment below names.
Line EmployeeLine() {
  std::vector<SegmentField<S>> fields{
      Literal<S>("PE "), Text<S>(12, "ID", [](S& s) { return CrimsonPayeeId(s.run, s.employee, s.empNo); }),
      Blanks<S>(29),
      Text<S>(30, "Designation",
              [](S& s) {
                const std::string description =
                    s.run.data.OccupationDescription(s.employee.text("OCCUPATION"));
                // An occupation with no description is written as "NONE".
                return description.empty() ? std::string("NONE") : description;
              }),
      Blanks<S>(40)};
  for (std::size_t line = 0; line < 3; ++line) {
    fields.push_back(Text<S>(30, "Address line " + std::to_string(line + 1),
                             [line](S& s) { return AddressLine(s, line); }));
    fields.push_back(Blanks<S>(5));
  }
  fields.push_back(Text<S>(80, "Name", [](S& s) { return s.employee.text("EMP_NAME"); }));
  for (int width : {98, 10, 25, 32, 38, 3, 32, 5, 39}) fields.push_back(Blanks<S>(width));
  // Where the upload reads a local address's postal code (positions 587 to 592 of the segment).
  fields.push_back(Text<S>(6, "Postal code", [](S& s) {
    // Without an address, " 00000" fills all six characters.
    return HasAddress(s) ? TrimSpaces(s.employee.text("POSTAL_CODE")) : std::string(" 00000");
  }));
  fields.push_back(Literal<S>("999"));
  return {"NAD", std::move(fields), "NAD PE"};
}

void Replace(SegmentLayout<S>& layout, Line line) {
  // Only the first line with the same name is replaced. An absent name throws InternalFault, so
  // every supplement Replace must use a name the base layout has.
  const auto it =
      std::find_if(layout.begin(), layout.end(), [&](const Line& l) { return l.name == line.name; });
  if (it == layout.end()) throw InternalFault("No line " + line.name + " to replace");
  *it = std::move(line);
}

}  // namespace

SegmentLayout<CrimsonHeaderSource> CrimsonIr8aHeaderLayout() {
  return {
      CrimsonUnb("IR8A"),
      CrimsonUnh("IREERN"),
      CrimsonLine("BGM", "938"),
      CrimsonLine("RFF", "AWJ0 "),
      {"RFF",
       {Computed<H>("AWK", [](H& h) { return "AWK" + h.ir8apara.text("COMPANY_TYPE") + " "; })},
       "RFF AWK"},
      CrimsonLine("RFF", "AWL08"),
      {"RFF",
       {Computed<H>("AWM", [](H& h) { return "AWM" + h.ir8apara.text("PAYER_ID") + " "; })},
       "RFF AWM"},
      CrimsonBatchLine(),
      CrimsonYearLine(),
      CrimsonTodayLine(),
      CrimsonEmployerLine(),
      CrimsonTelephoneLine(),
  };
}

SegmentLayout<CrimsonIr8aSource> CrimsonIr8aDetailLayout() {
  // The layout's order is the order the lines are written. Amount lines that name a trailer
  // qualifier add to s.totals as they are written.
  SegmentLayout<S> layout{
      {"LIN", {Text<S>(4, "Count", [](S& s) { return std::to_string(s.count); })}, "LIN"},
      Fixed("RFF", "AWJ1  ", "AWJ1"),
      Flag("AWM", [](S& s) { return "AWM" + CrimsonIdType(s.run, s.employee, s.empNo); }),
      Flag("AWO",
           [](S& s) {
             const std::string* code = s.run.data.NationalityCode(s.employee.text("NATIONAL_CODE"));
             // Unlike the Appendix 8B line, an empty code found in the table is written without
             // any log.
             return "AWO" + (code ? *code : std::string("999"));
           }),
      Flag("AWP", [](S& s) { return "AWP" + SexOf(s.run, s.employee, s.empNo) + "  "; }),
      Flag("AWQ", [](S& s) { return s.figures.money(Ir8aAmount::BenefitsInKind).isZero() ? "AWQN  " : "AWQY  "; }),
      Flag("AWR",
           [](S& s) {
             const std::string s45 = s.appendix.text("S45");
             // An empty S45 value gives "AWRN  "; any other value is written after "AWR".
             return s45.empty() ? std::string("AWRN  ") : "AWR" + s45 + "  ";
           }),
      {"RFF",
       {Literal<S>("AWS"),
        Text<S>(3, "Tax borne", [](S& s) { return TaxBorneCode(s.appendix, s.run.data.ir8apara()); })},
       "AWS"},
      {"RFF",
       {Literal<S>("AWT"), Text<S>(3, "Gratuity",
                                   [](S& s) {
                                     const bool any =
                                         !ir8a::Ir8aFiguresView(s.figures).LumpSum().isZero();
                                     // "Y" when there is any lump sum; this is the 3-wide field
                                     // after "AWT".
                                     return any ? "Y" : "N";
                                   })},
       "AWT"},
      Flag("AWU",
           [](S& s) {
             return ir8a::Ir8aFiguresView(s.figures).Compensation().isZero() ? "AWUN  " : "AWUY  ";
           }),
      Flag("AWV",
           [](S& s) {
             // This format's cut-off: hired before 1 January 1969.
             return s.dates.longServiceLeaver ? "AWVY  " : "AWVN  ";
           }),
      Flag("AWW",
           [](S& s) {
             return HasIr8s(s.run.data, s.empNo, s.figures) ? "AWWY  " : "AWWN  ";
           }),
      Flag("AWX",
           [](S& s) {
             // With no positive commission the flag carries no payment code.
             if (s.figures.money(Ir8aAmount::Commission) <= Money()) return std::string("AWX   ");
             return "AWX" + s.run.data.ir8apara().text("COMM_PAYMENT") + "  ";
           }),
      Flag("AWB", [](S& s) { return HasAddress(s) ? "AWBF  " : "AWBN  "; }),
      {"RFF",
       {Literal<S>("AWC"), Text<S>(3, "Exempt indicator",
                                   [](S& s) {
                                     const std::string indicator = s.appendix.text("EXEMPT_IND");
                                     return indicator.empty() ? std::string("N") : indicator;
                                   })},
       "AWC"},
      Flag("AWD",
           [](S& s) {
             const std::string approved = s.appendix.text("RETRENCH_APPROVED");
             return approved.empty() ? std::string("AWD   ") : "AWD" + approved + "  ";
           }),
      Flag("AWE", [](S& s) { return "AWE" + BankCode(s.employee.text("BANK_ID")) + "  "; }),
      EmployeeLine(),
      Amount("128", "353",
             [](S& s) { return Money::Whole(ir8a::Ir8aFiguresView(s.figures).IncomeDollars()); }),
      Amount(Ir8aAmount::Donations, "358"),
      Amount(Ir8aAmount::EmployeeCpf, "359"),
      Amount("67 ", "360", [](S& s) { return ir8a::Ir8aFiguresView(s.figures).InsuranceDeducted(); }),
      Amount(Ir8aAmount::Salary, "354"),
      Amount(Ir8aAmount::Bonus, "355"),
      Amount("340", "356",
             [](S& s) {
               const Money fee = s.figures.money(Ir8aAmount::DirectorFees);
               // A non-zero director fee with no approval date is logged and flagged, but the fee
               // is still written.
               if (s.run.data.ir8apara().date("DIRECTOR_APPROVAL").isNull() && !fee.isZero()) {
                 s.run.errorListing = true;
                 s.run.LogError(
                     "Director Fee is not zero, Director approval date cannot be blank !  Empcode : " +
                     s.empNo);
               }
               return fee;
             }),
      Amount(Ir8aAmount::Others, "357"),
      Amount(Ir8aAmount::Commission),
      Amount(Ir8aAmount::Pension),
      Amount(Ir8aAmount::Transport),
      Amount(Ir8aAmount::Entertainment),
      Amount(Ir8aAmount::OtherAllowances),
      Amount("345", "", [](S& s) { return ir8a::Ir8aFiguresView(s.figures).LumpSum(); }),
      Amount("346", "", Appendix("ACCRUED_1")),
      Amount("347", "", Appendix("ACCRUED_2")),
      Amount("348", "", Appendix("FUND_PAID_EMPLOYER")),
      Amount(Ir8aAmount::CpfExcess),
      Amount(Ir8aAmount::ShareGains),
      Amount(Ir8aAmount::BenefitsInKind),
      Amount("352", "", Appendix("OVERSEA_CONT_EE")),
      Amount(Ir8aAmount::MosqueFund, "361"),
      Amount("370", "362", Appendix("EXEMPT_INCOME")),
      Amount("371", "363", Appendix("INC_BORNE_ER")),
      Amount("372", "364", Appendix("INC_BORNE_EE")),
      Amount("373", "",
             [](S& s) { return std::max(ir8a::Ir8aFiguresView(s.figures).Compensation(), Money()); }),
      Amount(Ir8aAmount::ShareGainsBefore2003),
      DateLine("329", DateOrBlanks<S>("Date of birth", [](S& s) { return s.employee.date("DOB"); })),
      DateLine("155", DateField<S>("Period of payment from",
                                   [](S& s) -> SegmentValue {
                                     // The period starts on the hire date when the employee was
                                     // hired in the pay year, otherwise on 1 January of the pay
                                     // year.
                                     if (s.dates.hiredInYear) return s.dates.hired;
                                     return PayYear(s) + "0101";
                                   })),
      DateLine("156", DateField<S>("Period of payment to",
                                   [](S& s) -> SegmentValue {
                                     // The period ends on the termination date when it falls in
                                     // the pay year, otherwise on 31 December.
                                     if (s.dates.terminatedInYear) return s.dates.terminated;
                                     return PayYear(s) + "1231";
                                   })),
      DateLine("157",
               DateField<S>("Date of commencement", [](S& s) -> SegmentValue { return s.dates.hired; })),
      DateLine("158",
               DateOrBlanks<S>("Date of cessation",
                               [](S& s) { return s.dates.terminatedInYear ? s.dates.terminated : Date(); })),
      DateLine("159", Text<S>(8, "Period of Gross Commission payment",
                              [](S& s) {
                                // "159" and "160" stay blank unless the commission is positive.
                                if (s.figures.money(Ir8aAmount::Commission) <= Money()) return std::string();
                                return s.run.data.ir8apara().text("COMM_PERIOD1") + "01";
                              })),
      DateLine("160", Text<S>(8, "(SPECIAL) Period of Gross Commission payment",
                              [](S& s) {
                                if (s.figures.money(Ir8aAmount::Commission) <= Money()) return std::string();
                                return CommissionPeriodEnd(s.run.data.ir8apara().text("COMM_PERIOD2"));
                              })),
      DateLine("161", DateField<S>("Date of declaration of bonus",
                                   [](S& s) -> SegmentValue {
                                     // A zero bonus leaves the date blank. Otherwise the
                                     // appendix's approval date is used, falling back to the
                                     // parameter date.
                                     if (s.figures.money(Ir8aAmount::Bonus).isZero()) return std::string();
                                     const Date declared = s.appendix.date("DIRECTOR_APPROVAL");
                                     if (!declared.isNull()) return declared;
                                     return ParameterDate(s, "1998_BONUS_DECLARED",
                                                          "Date of declaration of bonus");
                                   })),
      DateLine("162", DateOrBlanks<S>("Date of approval of director fee",
                                      [](S& s) {
                                        const Date approved = s.run.data.ir8apara().date("DIRECTOR_APPROVAL");
                                        // The approval date is written only when there are
                                        // director fees.
                                        return s.figures.money(Ir8aAmount::DirectorFees).isZero() ? Date() : approved;
                                      })),
      DateLine("163", DateField<S>("Date of Approval",
                                   [](S& s) -> SegmentValue {
                                     // Written only when RETRENCH_APPROVED is "Y" in either case.
                                     if (UpperCase(s.appendix.text("RETRENCH_APPROVED")) != "Y")
                                       return std::string();
                                     return s.appendix.date("RETRENCH_APPR_DATE");
                                   })),
      DateLine("164", Blank8()),
      {"FTX",
       {Literal<S>("AEV"), Blanks<S>(26),
        Text<S>(60, "Name of fund",
                [](S& s) {
                  // The fund name is written only when either accrued amount is non-zero.
                  if (s.appendix.money("ACCRUED_1").isZero() && s.appendix.money("ACCRUED_2").isZero())
                    return std::string();
                  return s.appendix.text("FUND_DESC");
                })},
       "FTX AEV"},
      {"FTX",
       {Literal<S>("AEW"), Blanks<S>(26),
        Text<S>(
            60, "Name of CPF Fund",
            [](S& s) { return s.figures.money(Ir8aAmount::EmployeeCpf).isZero() ? std::string() : CrimsonFundName(s.run); })},
       "FTX AEW"},
  };
  return layout;
}

SegmentLayout<CrimsonIr8aSource> CrimsonSupplementDetailLayout() {
  // The supplement starts from the full IR8A layout and overrides lines by name, so line order and
  // any line not replaced stay as in the base layout.
  SegmentLayout<S> layout = CrimsonIr8aDetailLayout();
  Replace(layout, Flag("AWO", [](S& s) {
            // A PR fund levy with no category forces "AWO300"; everyone else follows the base
            // rule.
            if (s.employee.text("FUND_LEVY") == "PR" && s.employee.text("CATEGORY").empty())
              return std::string("AWO300");
            const std::string* code = s.run.data.NationalityCode(s.employee.text("NATIONAL_CODE"));
            return "AWO" + (code ? *code : std::string("999"));
          }));
  Replace(layout, Fixed("RFF", "AWQN  ", "AWQ"));
  Replace(layout, Fixed("RFF", "AWRN  ", "AWR"));
  Replace(layout,
          {"RFF",
           {Literal<S>("AWS"),
            Text<S>(3, "Tax borne",
                    [](S& s) { return s.run.data.ir8apara().text("INCOME_TAX") == "T" ? "F" : "N"; })},
           "AWS"});
  Replace(layout, Fixed("RFF", "AWTN  ", "AWT"));
  Replace(layout, Fixed("RFF", "AWUN  ", "AWU"));
  Replace(layout, Fixed("RFF", "AWWN", "AWW"));
  Replace(layout, Fixed("RFF", "AWX   ", "AWX"));
  Replace(layout, Fixed("RFF", "AWCN  ", "AWC"));
  Replace(layout, Fixed("RFF", "AWD   ", "AWD"));
  // The prior-year bonus and its CPF; every other amount is 0.
  Replace(layout,
          Amount("128", "353", [](S& s) { return Money::Whole(TruncDollars(s.figures.money(Ir8aAmount::Bonus))); }));
  Replace(layout, Amount(Ir8aAmount::EmployeeCpf, "359"));
  Replace(layout, Amount(Ir8aAmount::Bonus, "355"));
  // Each of these lines keeps its qualifier but writes 0 and no longer adds to any trailer total.
  // Replace throws if any name is missing from the base layout.
  for (const char* qualifier :
       {"367", "67 ", "776", "340", "275", "265", "341", "342", "343", "344", "345", "346",
        "347", "348", "349", "350", "351", "352", "366", "370", "371", "372", "373", "374"})
    Replace(layout, Amount(qualifier, "", Zero));
  // The payment period is fixed to the whole prior year.
  Replace(layout,
          DateLine("155", Computed<S>("Period of payment from", [](S& s) { return PriorYear(s) + "0101"; })));
  Replace(layout,
          DateLine("156", Computed<S>("Period of payment to", [](S& s) { return PriorYear(s) + "1231"; })));
  // A hire within the prior year is written as 1 January of that year; any other hire date is
  // written as it is.
  Replace(layout, DateLine("157", DateField<S>("Date of commencement", [](S& s) -> SegmentValue {
                             if (s.dates.hired.isInYear(s.run.session.PayYearNumber - 1))
                               return PriorYear(s) + "0101";
                             return s.dates.hired;
                           })));
  // A cessation date is written only when the termination falls in the prior year.
  Replace(layout, DateLine("158", DateOrBlanks<S>("Date of cessation", [](S& s) {
                             return s.dates.terminated.isInYear(s.run.session.PayYearNumber - 1)
                                        ? s.dates.terminated
                                        : Date();
                           })));
  Replace(layout, DateLine("161", Computed<S>("Date of declaration of bonus",
                                              [](S& s) { return PriorYear(s) + "1231"; })));
  // These date lines are blanked for the supplement.
  for (const char* qualifier : {"159", "160", "162", "163", "164"})
    Replace(layout, DateLine(qualifier, Blank8()));
  Replace(layout, {"FTX", {Literal<S>("AEV"), Blanks<S>(60)}, "FTX AEV"});
  return layout;
}

// Each pair is a trailer qualifier and the employee line it adds up. Amended uses it to rebuild
// the totals from the ledger, for example "353" from "MOA 128".
const std::vector<std::pair<const char*, const char*>>& CrimsonIr8aTrailerTotals() {
  static const std::vector<std::pair<const char*, const char*>> totals{
      {"353", "128"}, {"354", "776"}, {"355", "369"}, {"356", "340"}, {"357", "275"}, {"358", "367"},
      {"359", "368"}, {"360", "67 "}, {"361", "366"}, {"362", "370"}, {"363", "371"}, {"364", "372"}};
  return totals;
}

SegmentLayout<CrimsonIr8aTrailerSource> CrimsonIr8aTrailerLayout() {
  SegmentLayout<T> layout{
      {"RFF", {Literal<T>("AWJ2     ")}, "AWJ2"},
      {"RFF", {Literal<T>("AWY"), Text<T>(6, "Count", [](T& t) { return std::to_string(t.count); })}, "AWY"},
  };
  // Totals are whole numbers, each in a 13-wide field. A qualifier with nothing added is written
  // as 0.
  for (const char* qualifier : kTrailerQualifiers) {
    layout.push_back({"MOA",
                      {Literal<T>(qualifier), Text<T>(13, std::string("Total ") + qualifier,
                                                      [qualifier](T& t) {
                                                        const auto it = t.totals.find(qualifier);
                                                        return std::to_string(
                                                            it == t.totals.end() ? 0 : it->second);
                                                      })},
                      std::string("MOA ") + qualifier});
  }
  layout.push_back({"RES", {Literal<T>("ZZ")}, "RES"});
  return layout;
}

// The detail layout is built once here and reused for every employee.
CrimsonIr8aFile::CrimsonIr8aFile(RunContext& run, bool supplement)
    : SegmentFile(run),
      supplement_(supplement),
      detail_(supplement ? CrimsonSupplementDetailLayout() : CrimsonIr8aDetailLayout()) {}

void CrimsonIr8aFile::Header(std::vector<std::string>& lines) {
  // The supplement's year line shows the prior year.
  H source{run_, run_.data.ir8apara(), Row(), run_.session.PayYearNumber - (supplement_ ? 1 : 0)};
  const SegmentLayout<H> layout = CrimsonIr8aHeaderLayout();
  const std::string where = supplement_ ? "IR8A supplement header" : "IR8A header";
  for (const auto& line : layout) {
    // The employer's line reads the company of the year, which must exist.
    if (line.name == "NAD SE") source.paypara1 = CompanyOfYear(run_);
    Write(line, source, lines, where);
  }
}

bool CrimsonIr8aFile::Detail(const Row& employee, std::vector<std::string>& lines) {
  const std::string empNo = employee.text("EMP_NO");
  // The supplement reads the "L" figures record, and the main file reads the "C" record.
  const Ir8arFigures figures = run_.data.Ir8ar(empNo, supplement_ ? "L" : "C");
  if (!figures.exists()) return false;
  // A supplement employee with no bonus is skipped and not counted.
  if (supplement_ && figures.money(Ir8aAmount::Bonus).isZero()) return false;
  // A zero submission reads an appendix that does not exist: every appendix field is 0 or empty.
  const Row appendix = run_.settings.zeroSubmission || supplement_ ? Row() : run_.data.Appendix(empNo);
  // Only written employees are counted, so the trailer count matches the "LIN" numbers.
  ++count_;
  S source{run_,   employee, figures, appendix, empNo, ServiceDatesOf(employee, run_.data, run_.session),
           count_, totals_};
  Write(detail_, source, lines, "Employee " + empNo);
  return true;
}

void CrimsonIr8aFile::Amended(int count, const std::function<std::int64_t(std::string_view field)>& total) {
  count_ = count;
  // Unlike Appendix 8B, the ledger values are stored as they are, whole dollars, under the trailer
  // qualifier.
  for (const auto& [qualifier, line] : CrimsonIr8aTrailerTotals())
    totals_[qualifier] = total(std::string("MOA ") + line);
}

void CrimsonIr8aFile::Trailer(std::vector<std::string>& lines) {
  // The trailer writes what Detail accumulated or Amended set last.
  T source{count_, totals_};
  Write(CrimsonIr8aTrailerLayout(), source, lines, supplement_ ? "IR8A supplement trailer" : "IR8A trailer");
}

}  // namespace yearend::esubmission
