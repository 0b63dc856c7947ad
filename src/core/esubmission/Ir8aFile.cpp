// The IR8A file.
#include "esubmission/Ir8aFile.h"

#include <charconv>

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::esubmission {

using ir8a::Ir8aAmount;

namespace {

using H = Ir8aHeaderSource;
using S = Ir8aDetailSource;
using T = Ir8aTrailerSource;

// Adds the whole dollars of an amount to a trailer total and gives the field text.
std::string Summed(std::int64_t& total, Money amount) {
  // Both the field and the trailer total take the whole dollars from TruncDollars. So each trailer
  // total is the sum of the detail fields as they are written, not of the unrounded amounts.
  const std::int64_t whole = TruncDollars(amount);
  total += whole;
  return ZonedAmount("0", Dollars(whole));
}

// Only the codes 1, 4, 5, 6 and 9 are accepted. Any other value, blank included, is logged and
// written as "9": a stored "2" logs "Undefined Company Type!" and the field holds "9".
std::string CompanyType(H& h) {
  const std::string type = h.ir8apara.text("COMPANY_TYPE");
  if (type == "1" || type == "4" || type == "5" || type == "6" || type == "9") return type;
  h.run.LogError("Undefined Company Type!");
  return "9";
}

// A payer ID type of spaces only is logged, yet it is still written exactly as read.
std::string PayerIdType(H& h) {
  const std::string payer = h.ir8apara.text("PAYER_ID");
  if (TrimSpaces(payer).empty())
    h.run.LogError("Payer ID Type cannot be blank ! Please select Payer ID Type in Parameter Setup. ");
  return payer;
}

// As with the payer ID, a blank company name is logged and then written as read, so the record
// still carries the blank.
std::string CompanyName(H& h) {
  const std::string company = h.paypara1.text("COMPANY");
  if (TrimSpaces(company).empty())
    h.run.LogError("Company name cannot be blank!. Please specify company in Parameter Setup. ");
  return company;
}

// Each fault of the identification is logged on its own line. The number is returned whatever was
// found, so an employee without an ID still gets a detail record.
std::string IdNumber(S& s) {
  if (s.id.invalidFin) s.run.LogError("Invalid Fin Number# Employee ID: " + s.empNo);
  if (s.id.invalidWorkPermit) s.run.LogError("Invalid WP Number# Employee ID: " + s.empNo);
  if (s.id.kind == IdKind::None) s.run.LogError("Employee " + s.empNo + " ID NOS cannot be blank !");
  return s.id.number;
}

// The name is trimmed before the check, so a name made only of spaces counts as blank and is
// written empty.
std::string Name(S& s) {
  std::string name = TrimSpaces(s.employee.text("EMP_NAME"));
  if (name.empty()) s.run.LogError("Employee " + s.empNo + " Name cannot be blank !");
  return name;
}

// Only ADDR1 decides the "N" indicator and the blank country code. AddressLine instead tests all
// three address lines together.
bool NoAddress(const Row& employee) { return TrimSpaces(employee.text("ADDR1")).empty(); }

// The three lines and the postal code are joined with single spaces and split by AddressLines;
// line picks one of its first three lines. When all three address lines are blank, every line is
// written empty without calling AddressLines.
std::string AddressLine(S& s, std::size_t line) {
  const Row& e = s.employee;
  if (TrimSpaces(e.text("ADDR1") + e.text("ADDR2") + e.text("ADDR3")).empty()) return "";
  return AddressLines(
      e.text("ADDR1") + " " + e.text("ADDR2") + " " + e.text("ADDR3") + " " + e.text("POSTAL_CODE"),
      "NA")[line];
}

// An empty code from Ir8aNationality is logged and then written as blanks.
std::string Nationality(S& s) {
  const std::string code = Ir8aNationality(s.run.data, s.employee);
  if (code.empty()) s.run.LogError("Employee No " + s.empNo + "  Invalid Nationality Code!");
  return code;
}

std::string TaxBorne(S& s) { return TaxBorneCode(s.appendix, s.run.data.ir8apara()); }

// The approval fields are checked whenever the compensation is not zero. The indicator, though, is
// "Y" only for a positive amount: a negative compensation can log both approval errors and still
// write "N".
std::string Compensation(S& s) {
  const Money compensation = ir8a::Ir8aFiguresView(s.figures).Compensation();
  if (!compensation.isZero()) {
    if (s.appendix.text("RETRENCH_APPROVED").empty())
      s.run.LogError(
          "Employee # " + s.empNo +
          " Approval obtained from IRAS, must not be blank if compensation/retrenchment is not blank");
    if (s.appendix.date("RETRENCH_APPR_DATE").isNull())
      s.run.LogError("Employee # " + s.empNo +
                     " Approval date from IRAS, must not be blank if compensation/retrenchment is not blank");
  }
  return compensation > Money() ? "Y" : "N";
}

// Only a long-service leaver carries provisions. For one with no stored value, the default is
// logged and "N" is written.
std::string CessationProvisions(S& s) {
  if (!s.dates.longServiceLeaver) return "N";
  std::string provisions = s.appendix.text("CESSATION_PROVISIONS");
  if (!provisions.empty()) return provisions;
  s.run.LogError("Employee " + s.empNo + " CESSATION PROVISION is default to N !");
  return "N";
}

// The indicator is read only for a positive commission. A zero or negative commission leaves it
// blank and is never checked against the parameter.
std::string CommissionIndicator(S& s) {
  if (s.figures.money(Ir8aAmount::Commission) <= Money()) return "";
  std::string indicator = s.run.data.ir8apara().text("COMM_PAYMENT");
  if (indicator.empty()) s.run.LogError("Invalid blank commission indicator!");
  return indicator;
}

// A parameter date written whenever the amount calls for it: an empty one is a fault of the parameters,
// written as blanks rather than as the date system's day 0.
std::string ParameterDate(S& s, const char* field, const std::string& what) {
  const Date date = s.run.data.ir8apara().date(field);
  if (date.isNull()) {
    // The fault is logged once per file, so many employees needing the same missing date give one
    // line. Setting errorListing makes the run end with the error listing.
    s.run.LogOncePerFile(what + " cannot be blank ! Please specify it in Parameter Setup. ");
    s.run.errorListing = true;
  }
  return CompactDate(date);
}

// The date is written only for long-service leavers and for those hired in the pay year. A blank
// hired date is logged and forces the error listing, but the field is still written from it.
std::string CommencementDate(S& s) {
  if (!s.dates.longServiceLeaver && !s.dates.hiredInYear) return "";
  if (s.dates.hired.isNull()) {
    s.run.LogError("Employee " + s.empNo + " Date of commencement cannot be blank !");
    s.run.errorListing = true;
  }
  return CompactDate(s.dates.hired);
}

// For a PayYearNumber of N, this gives N − 1 as text; the supplement uses it in place of the pay
// year.
std::string PriorYear(const RunContext& run) { return std::to_string(run.session.PayYearNumber - 1); }

}  // namespace

Layout<Ir8aHeaderSource> Ir8aHeaderLayout() {
  // Each field is given as position, width, alignment, name and source. Each position is the one
  // before plus that field's width (1+1=2, 3+4=7, 271+930=1201), so the header fills 1,200
  // characters. Override and the position lists find fields by these names.
  return {
      {1, 1, kLeft, "Record type", Constant<H>("0")},
      {2, 1, kLeft, "Company type", CompanyType},
      {3, 4, kLeft, "Pay year", [](H& h) { return h.run.session.PayYear; }},
      {7, 2, kLeft, "Fixed code", Constant<H>("08")},
      {9, 1, kLeft, "Payer ID type", PayerIdType},
      {10, 12, kDirect, "Company registration number",
       [](H& h) { return PadRight(StripRegDot(h.paypara1.text("CO_REG")), 12, ' '); }},
      {22, 30, kLeft, "Authorised person", [](H& h) { return AuthorisedPerson(h.run, h.ir8apara); }},
      {52, 30, kLeft, "Designation", [](H& h) { return h.ir8apara.text("DESIGNATION"); }},
      {82, 60, kLeft, "Company name", CompanyName},
      {142, 20, kLeft, "Telephone", [](H& h) { return h.paypara1.text("CTEL_NO"); }},
      {162, 60, kLeft, "E-mail", [](H& h) { return h.ir8apara.text("EMAIL_ADDR"); }},
      {222, 1, kLeft, "Batch Indicator", [](H& h) { return BatchIndicator(h.run); }},
      {223, 8, kLeft, "Date of file", [](H& h) { return CompactDate(h.run.settings.today); }},
      {231, 30, kLeft, "Blank", Constant<H>("")},
      {261, 10, kLeft, "File tag", Constant<H>("IR8A")},
      {271, 930, kLeft, "Filler", Constant<H>("")},
  };
}

Layout<Ir8aDetailSource> Ir8aDetailLayout() {
  // Each builder captures its amount by value, so every field it makes reads only its own item.
  // figure drops the cents; cents keeps them.
  auto figure = [](ir8a::Ir8aAmount amount) {
    return [amount](S& s) { return WholeDollars(s.figures.money(amount)); };
  };
  auto cents = [](ir8a::Ir8aAmount amount) {
    return [amount](S& s) { return DollarsAndCents(s.figures.money(amount)); };
  };
  // An amount in dollars and cents under its field in the table of IR8A amounts.
  auto centsField = [&cents](int position, Ir8aAmount amount) {
    // The field's name comes from the income tax name that EntryOf gives the amount. The
    // supplement overrides fields by name, so it must use that same text.
    return Field<S>{position, 11, kRightZero, ir8a::EntryOf(amount).incomeTaxField, cents(amount)};
  };
  auto appendixCents = [](const char* field) {
    return [field](S& s) { return DollarsAndCents(s.appendix.money(field)); };
  };
  // The detail record also ends at 1151+50−1 = 1,200 characters. Fields 96 to 151 are blanks
  // between the address indicator and the address lines.
  return {
      {1, 1, kLeft, "Record type", Constant<S>("1")},
      {2, 1, kLeft, "ID Type", [](S& s) { return s.id.type; }},
      {3, 12, kLeft, "ID Nos.", IdNumber},
      {15, 40, kLeft, "Name", Name},
      {55, 40, kLeft, "Name Line 2", Constant<S>("")},
      {95, 1, kLeft, "Address indicator", [](S& s) { return NoAddress(s.employee) ? "N" : "F"; }},
      {96, 10, kLeft, "Blank 96", Constant<S>("")},
      {106, 32, kLeft, "Blank 106", Constant<S>("")},
      {138, 3, kLeft, "Blank 138", Constant<S>("")},
      {141, 5, kLeft, "Blank 141", Constant<S>("")},
      {146, 6, kLeft, "Blank 146", Constant<S>("")},
      {152, 30, kLeft, "Address line 1", [](S& s) { return AddressLine(s, 0); }},
      {182, 30, kLeft, "Address line 2", [](S& s) { return AddressLine(s, 1); }},
      {212, 30, kLeft, "Address line 3", [](S& s) { return AddressLine(s, 2); }},
      {242, 6, kLeft, "Blank 242", Constant<S>("")},
      {248, 3, kLeft, "Country code", [](S& s) { return NoAddress(s.employee) ? "" : "999"; }},
      {251, 3, kLeft, "Nationality code", Nationality},
      {254, 1, kLeft, "Sex", [](S& s) { return SexOf(s.run, s.employee, s.empNo); }},
      {255, 8, kLeft, "Date of birth", [](S& s) { return CompactDate(s.employee.date("DOB")); }},
      {263, 9, kRightZero, "Amount",
       [](S& s) {
         // Unlike the other summed fields, this total is fed by IncomeDollars directly and not
         // through Summed.
         const std::int64_t amount = ir8a::Ir8aFiguresView(s.figures).IncomeDollars();
         s.totals.amount += amount;
         return ZonedAmount("0", Dollars(amount));
       }},
      {272, 8, kLeft, "Period of payment from",
       [](S& s) {
         // A hire within the pay year starts the period on the hire date. Anyone else starts on
         // PayYear followed by "0101".
         return s.dates.hiredInYear ? CompactDate(s.dates.hired) : s.run.session.PayYear + "0101";
       }},
      {280, 8, kLeft, "Period of payment to",
       [](S& s) { return s.dates.terminatedInYear ? CompactDate(s.dates.terminated) : s.run.session.PayYear + "1231"; }},
      {288, 5, kRightZero, "MBF", [](S& s) { return Summed(s.totals.mbf, s.figures.money(Ir8aAmount::MosqueFund)); }},
      {293, 5, kRightZero, "Donation",
       [](S& s) { return Summed(s.totals.donation, s.figures.money(Ir8aAmount::Donations)); }},
      {298, 7, kRightZero, "CPF", [](S& s) { return Summed(s.totals.cpf, s.figures.money(Ir8aAmount::EmployeeCpf)); }},
      {305, 5, kRightZero, "Insurance",
       [](S& s) { return Summed(s.totals.insurance, ir8a::Ir8aFiguresView(s.figures).InsuranceDeducted()); }},
      {310, 9, kRightZero, "Salary",
       [](S& s) { return Summed(s.totals.salary, s.figures.money(Ir8aAmount::Salary)); }},
      {319, 9, kRightZero, "Bonus", [](S& s) { return Summed(s.totals.bonus, s.figures.money(Ir8aAmount::Bonus)); }},
      {328, 9, kRightZero, "Director Fee",
       [](S& s) { return Summed(s.totals.directorFee, s.figures.money(Ir8aAmount::DirectorFees)); }},
      {337, 9, kRightZero, "Others", [](S& s) { return Summed(s.totals.others, s.figures.money(Ir8aAmount::Others)); }},
      {346, 9, kRightZero, "Gains & Profit from share options for S10(1)(g)", figure(Ir8aAmount::ShareGainsBefore2003)},
      {355, 9, kRightZero, "Exempt Income/ Income subject to Tax Remission",
       [](S& s) { return Summed(s.totals.exempt, s.appendix.money("EXEMPT_INCOME")); }},
      {364, 9, kRightZero, "Amount of employment income for which tax is borne by employer",
       [](S& s) { return Summed(s.totals.borneByEmployer, s.appendix.money("INC_BORNE_ER")); }},
      {373, 9, kRightZero, "Fixed Amount of income tax liability for which tax borne by employee",
       [](S& s) { return Summed(s.totals.borneByEmployee, s.appendix.money("INC_BORNE_EE")); }},
      {382, 1, kLeft, "Benefit in kind",
       [](S& s) { return s.figures.money(Ir8aAmount::BenefitsInKind).isZero() ? "N" : "Y"; }},
      {383, 1, kLeft, "Section 45 Applicable", [](S& s) { return s.appendix.text("S45"); }},
      {384, 1, kLeft, "Employee's Income Tax Borne by Employer", TaxBorne},
      {385, 1, kLeft, "Gratuity/payment in lieu of notice/ex-gratia",
       [](S& s) { return ir8a::Ir8aFiguresView(s.figures).LumpSum().isZero() ? "N" : "Y"; }},
      {386, 1, kLeft, "Compensation/Retrenchment benefits", Compensation},
      {387, 1, kLeft, "Approval obtained from IRAS",
       [](S& s) { return s.appendix.text("RETRENCH_APPROVED"); }},
      {388, 8, kLeft, "Date of Approval YYYYMMDD",
       [](S& s) { return CompactDate(s.appendix.date("RETRENCH_APPR_DATE")); }},
      {396, 1, kLeft, "Cessation provisions", CessationProvisions},
      {397, 1, kLeft, "Form IR8S", [](S& s) { return HasIr8s(s.run.data, s.empNo, s.figures) ? "Y" : "N"; }},
      {398, 1, kLeft, "Exempt/Remission income indicator",
       [](S& s) { return s.appendix.text("EXEMPT_IND"); }},
      {399, 1, kRight, "Compensation & Gratuity", Constant<S>("")},
      centsField(400, Ir8aAmount::Commission),
      {411, 8, kLeft, "Period of Gross Commission payment",
       [](S& s) {
         // Both commission periods are left blank only for a zero commission. A negative
         // commission still writes them, though the indicator needs a positive amount.
         if (s.figures.money(Ir8aAmount::Commission).isZero()) return std::string();
         return s.run.data.ir8apara().text("COMM_PERIOD1") + "01";
       }},
      {419, 8, kDirect, "(SPECIAL) Period of Gross Commission payment",
       [](S& s) {
         if (s.figures.money(Ir8aAmount::Commission).isZero()) return std::string();
         return CommissionPeriodEnd(s.run.data.ir8apara().text("COMM_PERIOD2"));
       }},
      {427, 1, kLeft, "Gross Commission Indicator", CommissionIndicator},
      centsField(428, Ir8aAmount::Pension),
      centsField(439, Ir8aAmount::Transport),
      centsField(450, Ir8aAmount::Entertainment),
      centsField(461, Ir8aAmount::OtherAllowances),
      {472, 11, kRightZero, "Gratuity/Notice In Lieu/Ex-gratia",
       [](S& s) { return DollarsAndCents(ir8a::Ir8aFiguresView(s.figures).LumpSum()); }},
      centsField(483, Ir8aAmount::Compensation),
      {494, 11, kRightZero, "Retirement benefits accrued up to 31.12.92", appendixCents("ACCRUED_1")},
      {505, 11, kRightZero, "Retirement benefits accrued from 1993", appendixCents("ACCRUED_2")},
      {516, 11, kRightZero,
       "Contributions made by employer to any pension / provident fund constituted outside singapore",
       appendixCents("FUND_PAID_EMPLOYER")},
      centsField(527, Ir8aAmount::CpfExcess),
      {538, 11, kRightZero, "Gains and profits from share options for S10(1)(b)",
       [](S& s) { return WholeDollarsZeroCents(s.figures.money(Ir8aAmount::ShareGains)); }},
      centsField(549, Ir8aAmount::BenefitsInKind),
      {560, 7, kRightZero,
       "Employee voluntary contribution to CPF obligatory by contract of employment (overseas posting)",
       [](S& s) { return WholeDollars(s.appendix.money("OVERSEA_CONT_EE")); }},
      {567, 30, kLeft, "Designation",
       [](S& s) { return s.run.data.OccupationDescription(s.employee.text("OCCUPATION")); }},
      {597, 8, kLeft, "Date of commencement", CommencementDate},
      // Every leaver of the pay year: the period of payment ends on it, as on his form.
      {605, 8, kLeft, "Date of cessation",
       [](S& s) { return s.dates.terminatedInYear ? CompactDate(s.dates.terminated) : std::string(); }},
      {613, 8, kLeft, "Date of declaration of bonus",
       [](S& s) {
         // The declaration date is needed only for a positive bonus. A blank parameter is logged
         // once for the file and forces the error listing.
         if (s.figures.money(Ir8aAmount::Bonus) <= Money()) return std::string();
         return ParameterDate(s, "1998_BONUS_DECLARED", "Date of declaration of bonus");
       }},
      {621, 8, kLeft, "Date of approval of director fee",
       [](S& s) {
         // The approval date is needed only for positive director fees; it goes through
         // ParameterDate like the bonus date.
         if (s.figures.money(Ir8aAmount::DirectorFees) <= Money()) return std::string();
         return ParameterDate(s, "DIRECTOR_APPROVAL", "Date of approval of director fee");
       }},
      {629, 60, kLeft, "Name of fund for retirement benefits",
       [](S& s) { return s.appendix.text("RETIRE_NAME"); }},
      {689, 60, kLeft,
       "Name of Designated Pension or Provident Fund for which employee made compulsory contribution",
       Constant<S>("CENTRAL PROVIDENT FUND")},
      {749, 1, kLeft, "Name of Bank", [](S& s) { return BankCode(s.employee.text("BANK_ID")); }},
      {750, 8, kLeft, "Date of Payroll", Constant<S>("")},
      {758, 393, kLeft, "Fillers - 393", Constant<S>("")},
      {1151, 50, kLeft, "Fillers - 50", Constant<S>("")},
  };
}

Layout<Ir8aTrailerSource> Ir8aTrailerLayout() {
  // The member pointer picks one of the file's running totals, which the detail fields added to as
  // they were written.
  auto total = [](std::int64_t Ir8aTotals::*member) {
    return [member](T& t) { return ZonedAmount("0", Dollars(t.totals.*member)); };
  };
  // The trailer's filler starts at 152 and is 1,049 wide, so it also ends at character 1,200; the
  // count is the number of detail records written.
  return {
      {1, 1, kLeft, "Record type", Constant<T>("2")},
      {2, 6, kLeft, "Number of detail records", [](T& t) { return std::to_string(t.count); }},
      {8, 12, kRightZero, "Total amount of payment", total(&Ir8aTotals::amount)},
      {20, 12, kRightZero, "Total amount of Salary", total(&Ir8aTotals::salary)},
      {32, 12, kRightZero, "Total amount of Bonus", total(&Ir8aTotals::bonus)},
      {44, 12, kRightZero, "Total amount of Directors Fee", total(&Ir8aTotals::directorFee)},
      {56, 12, kRightZero, "Total amount of Others", total(&Ir8aTotals::others)},
      {68, 12, kRightZero, "Total amount of exempt income", total(&Ir8aTotals::exempt)},
      {80, 12, kRightZero, "Total amount of employment income for which tax is borne by employer",
       total(&Ir8aTotals::borneByEmployer)},
      {92, 12, kRightZero, "Total amount of income tax liability for which tax is borne by employee",
       total(&Ir8aTotals::borneByEmployee)},
      {104, 12, kRightZero, "Total amount of donation", total(&Ir8aTotals::donation)},
      {116, 12, kRightZero, "Total amount of CPF", total(&Ir8aTotals::cpf)},
      {128, 12, kRightZero, "Total amount of Insurance", total(&Ir8aTotals::insurance)},
      {140, 12, kRightZero, "Total amount of MBF", total(&Ir8aTotals::mbf)},
      {152, 1049, kRight, "Filler", Constant<T>("")},
  };
}

// The positions are read from the same layouts that write the records, so a layout change shows up
// here too. The Trailer case breaks out to the final return.
std::vector<FieldPosition> Ir8aPositions(RecordKind kind) {
  switch (kind) {
    case RecordKind::Header:
      return PositionsOf(Ir8aHeaderLayout());
    case RecordKind::Detail:
      return PositionsOf(Ir8aDetailLayout());
    case RecordKind::Trailer:
      break;
  }
  return PositionsOf(Ir8aTrailerLayout());
}

// The supplement reports the prior year's bonus: the fields it writes differently from the year's record,
// by name. Every field not named here is written as in the year's record.
Layout<Ir8aHeaderSource> SupplementHeaderLayout() {
  // Fields are replaced by exact name, so each name here must match the year's layout. Company
  // type and payer ID are written as stored, without the checks and logs of the year's record.
  Layout<H> layout = Ir8aHeaderLayout();
  Override<H>(layout, "Company type", [](H& h) { return h.ir8apara.text("COMPANY_TYPE"); });
  Override<H>(layout, "Pay year", [](H& h) { return PriorYear(h.run); });
  Override<H>(layout, "Payer ID type", [](H& h) { return h.ir8apara.text("PAYER_ID"); });
  Override<H>(layout, "E-mail", Constant<H>(""));
  return layout;
}

Layout<Ir8aDetailSource> SupplementDetailLayout() {
  Layout<S> layout = Ir8aDetailLayout();
  // content replaces the text of one named field and leaves its position, width and alignment as
  // they are.
  auto content = [&layout](std::string_view name, std::function<std::string(S&)> text) {
    Override<S>(layout, name, std::move(text));
  };
  // Fields the supplement always writes as this text.
  auto constant = [&content](std::initializer_list<std::string_view> names, const std::string& text) {
    for (std::string_view name : names) content(name, Constant<S>(text));
  };
  // Only a missing ID is logged here. Invalid FIN and work permit numbers are not checked in the
  // supplement.
  content("ID Nos.", [](S& s) {
    if (s.id.kind == IdKind::None)
      s.run.LogError("NRIC, FIN/Income Tax No, Employment Pass & Passport Number is empty. Employee ID: " +
                     s.empNo);
    return s.id.number;
  });
  content("Name", [](S& s) {
    std::string name = TrimSpaces(s.employee.text("EMP_NAME"));
    if (name.empty()) s.run.LogError("Employee Name# empty. Employee ID: " + s.empNo);
    return name;
  });
  content("Address indicator", Constant<S>("F"));
  content("Country code", Constant<S>("999"));
  // A code NationalityCode does not find is written as "999", without a log.
  content("Nationality code", [](S& s) {
    const std::string* code = s.run.data.NationalityCode(s.employee.text("NATIONAL_CODE"));
    return code ? *code : std::string("999");
  });
  // The amount is the bonus alone; the bonus and the CPF are written as in the year's record.
  content("Amount", [](S& s) { return Summed(s.totals.amount, s.figures.money(Ir8aAmount::Bonus)); });
  // The whole period covers the prior year, from "0101" to "1231", whatever the employee's hire or
  // leaving dates.
  content("Period of payment from", [](S& s) { return PriorYear(s.run) + "0101"; });
  content("Period of payment to", [](S& s) { return PriorYear(s.run) + "1231"; });
  // These fields are written as fixed zeros and never pass through Summed. So in the supplement's
  // trailer, every total stays zero except payment, bonus and CPF.
  constant(
      {"MBF", "Donation", "Insurance", "Salary", "Director Fee", "Others",
       "Gains & Profit from share options for S10(1)(g)", "Exempt Income/ Income subject to Tax Remission",
       "Amount of employment income for which tax is borne by employer",
       "Fixed Amount of income tax liability for which tax borne by employee",
       "Employee voluntary contribution to CPF obligatory by contract of employment (overseas posting)"},
      WholeDollars(Money()));
  // A parameter of "T" writes "F"; every other value writes "N". TaxBorneCode and the appendix are
  // not consulted.
  content("Employee's Income Tax Borne by Employer",
          [](S& s) { return s.run.data.ir8apara().text("INCOME_TAX") == "T" ? "F" : "N"; });
  constant({"Gratuity/payment in lieu of notice/ex-gratia", "Compensation/Retrenchment benefits", "Form IR8S",
            "Exempt/Remission income indicator"},
           "N");
  // Long-service leavers get "Y" without the stored provisions being read or any default being
  // logged.
  content("Cessation provisions", [](S& s) { return s.dates.longServiceLeaver ? "Y" : "N"; });
  // These names replace the cents fields of the year's record, including those built by centsField
  // and appendixCents, with zero in dollars and cents.
  constant({"Gross Commission", "Pension", "Transport Allowance", "Entertainment Allowance",
            "Others Allowance", "Gratuity/Notice In Lieu/Ex-gratia", "Compensation/Retrenchment Benefits",
            "Retirement benefits accrued up to 31.12.92", "Retirement benefits accrued from 1993",
            "Contributions made by employer to any pension / provident fund constituted outside singapore",
            "Excess/Voluntary contribution to CPF by employer", "Value of benefits in kind"},
           DollarsAndCents(Money()));
  constant({"Gains and profits from share options for S10(1)(b)"}, WholeDollarsZeroCents(Money()));
  constant({"Period of Gross Commission payment", "(SPECIAL) Period of Gross Commission payment",
            "Gross Commission Indicator", "Designation", "Name of Bank"},
           "");
  // Only long-service leavers get a commencement date. Hires of the year, which the year's record
  // includes, are left blank here.
  content("Date of commencement", [](S& s) {
    if (!s.dates.longServiceLeaver) return std::string();
    return CommencementDate(s);
  });
  // The cessation date is written only for long-service leavers, not for every leaver of the year
  // as in the year's record.
  content("Date of cessation",
          [](S& s) { return s.dates.longServiceLeaver ? CompactDate(s.dates.terminated) : std::string(); });
  // This date is always written from the 1997 parameter, whatever the bonus, and is never checked
  // or logged.
  content("Date of declaration of bonus",
          [](S& s) { return CompactDate(s.run.data.ir8apara().date("1997_BONUS_DECLARED")); });
  // The test here is isZero rather than at most zero, so negative director fees still ask for the
  // approval date.
  content("Date of approval of director fee", [](S& s) {
    if (s.figures.money(Ir8aAmount::DirectorFees).isZero()) return std::string();
    return ParameterDate(s, "DIRECTOR_APPROVAL", "Date of approval of director fee");
  });
  return layout;
}

// The header source holds the run and the two parameter rows; every header field reads from these
// three alone.
void Ir8aFile::Header(RecordBuilder& record) {
  record.Start("H", "");
  H source{run_, run_.data.ir8apara(), run_.data.paypara1()};
  Write(header_, source, record);
}

bool Ir8aFile::Detail(const Row& employee, RecordBuilder& record) {
  const std::string empNo = employee.text("EMP_NO");
  // An employee with no figures of this file's row type gets no record and no count, and Detail
  // returns false.
  const Ir8arFigures figures = run_.data.Ir8ar(empNo, rowType_);
  if (!figures.exists()) return false;
  // A zero submission of the current year reads an appendix that does not exist: every appendix field is
  // 0 or empty. The supplement keeps the appendix.
  const bool noAppendix = run_.settings.zeroSubmission && rowType_ == "C";
  const Row appendix = noAppendix ? Row() : run_.data.Appendix(empNo);
  record.Start("D", empNo);
  // The count rises before the fields are written, so it matches the number of Detail calls that
  // return true and becomes the trailer's record count.
  ++count_;
  // totals_ is handed to the source, and the summed fields add into the file's own running totals
  // as they write.
  S source{run_,
           employee,
           figures,
           appendix,
           empNo,
           IdentifyEmployee(employee),
           ServiceDatesOf(employee, run_.data, run_.session),
           totals_};
  Write(detail_, source, record);
  return true;
}

std::string Ir8aFile::TotalledBy(std::string_view trailerField) const { return Ir8aTotalledBy(trailerField); }

// Gives the detail field whose written values add up to the given trailer total; an unknown
// trailer name gives an empty string.
std::string Ir8aTotalledBy(std::string_view trailerField) {
  static const std::pair<std::string_view, const char*> kTotals[] = {
      {"Total amount of payment", "Amount"},
      {"Total amount of Salary", "Salary"},
      {"Total amount of Bonus", "Bonus"},
      {"Total amount of Directors Fee", "Director Fee"},
      {"Total amount of Others", "Others"},
      {"Total amount of exempt income", "Exempt Income/ Income subject to Tax Remission"},
      {"Total amount of employment income for which tax is borne by employer",
       "Amount of employment income for which tax is borne by employer"},
      {"Total amount of income tax liability for which tax is borne by employee",
       "Fixed Amount of income tax liability for which tax borne by employee"},
      {"Total amount of donation", "Donation"},
      {"Total amount of CPF", "CPF"},
      {"Total amount of Insurance", "Insurance"},
      {"Total amount of MBF", "MBF"},
  };
  // A linear search through the twelve pairs; the first exact match wins.
  for (const auto& [trailer, detail] : kTotals)
    if (trailer == trailerField) return detail;
  return "";
}

void Ir8aFile::Trailer(RecordBuilder& record) {
  record.Start("T", "");
  // The count and totals build up across every Detail call, so the trailer must come after the
  // last employee.
  T source{count_, totals_};
  Write(trailer_, source, record);
}

}  // namespace yearend::esubmission
