// Form IR8A page layout: the header, the employee's particulars, income items a) to e), deductions and the
// employer's declaration, in the official form's order; amounts right-aligned in the $ column.
#include "reports/Ir8aForm.h"

#include <algorithm>

#include "common/TextUtils.h"
#include "reports/FormBuilder.h"
#include "reports/ReportRenderer.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::reports {

using ir8a::Ir8aAmount;

namespace {

// Geometry of the page, in millimetres.
constexpr double kLeft = 10, kRight = 200, kWidth = kRight - kLeft;
// The $ column runs from 168 to 200 mm, so amount boxes are 32 mm wide.
constexpr double kAmountX = 168, kAmountWidth = kRight - kAmountX;  // the $ column
constexpr double kCaptionX = 16;                                    // item captions after "a)"
constexpr double kSubX = 20;                                        // numbered items of d)
constexpr double kRow = 4.6;                                        // one item line
constexpr double kBoxHeight = 4.0;
constexpr double kCaptionPt = 7, kValuePt = 8, kSmallPt = 6.5;
constexpr double kTextDrop = 0.7;  // a caption's top below its line's top

// Printed on the IR8E header in place of the IR8A's two instruction paragraphs.
const char* const kIr8eStatement =
    "The income and deductions printed on this statement are NOT REQUIRED to be reported in your tax form.  "
    "It will be automatically included in your Income Tax Notice of Assessment.  This statement is for your "
    "retention.";

std::string DateText(const Date& date) { return date.isNull() ? std::string() : date.dmy(); }

// Builds one employee's page. Build must run its sections in order, because y_ carries the bottom
// of Income into Deductions and of Deductions into Declaration. The references it keeps must
// outlive Build.
class Ir8aPage {
 public:
  // TYPE "L" marks a supplementary row. Both presealed kinds share the presealed layout, and only
  // the DOS kind drops the "Supplementary" mark.
  Ir8aPage(const ReportRows::Row& row, const Ir8aReportData& data, const Ir8aFormOptions& options,
           Ir8aFormKind kind, const Ir8sCpfComparison* comparison)
      : row_(row),
        data_(data),
        options_(options),
        comparison_(comparison),
        form_(kCaptionPt),
        empNo_(row.text("EMP_NO")),
        supplementary_(row.text("TYPE") == "L"),
        checking_(kind == Ir8aFormKind::Checking),
        presealed_(kind == Ir8aFormKind::Presealed || kind == Ir8aFormKind::PresealedDos),
        supplementaryMark_(kind != Ir8aFormKind::PresealedDos) {
    form_.SetValuesOnly(presealed_);
  }

  FormPage Build() {
    Header();
    Particulars();
    Income();
    Deductions();
    // The checking print leaves out the employer's declaration.
    if (!checking_) Declaration();
    return form_.Take();
  }

 private:
  const app::Session& session() const { return data_.session(); }
  Money M(const char* field) const { return row_.money(field); }
  Money M(ir8a::Ir8aAmount amount) const { return row_.money(amount); }
  // Rule 1 for the items that a supplementary form leaves out.
  std::string CurrentOnly(Money value, const char* picture = "#,##0.00") const {
    // A supplementary form shows "NA" whatever the value; otherwise rule 1 applies.
    return supplementary_ ? std::string("NA") : AmountOrNa(value, picture);
  }
  std::string AppendixText(const char* field) const { return data_.appendixText(empNo_, field); }
  // A remark that a supplementary form and the value "NA" leave blank.
  std::string Remark(const char* field) const {
    const std::string text = AppendixText(field);
    // Blanks the remark on supplementary forms and when the trimmed text is "NA"; otherwise the
    // text goes out untrimmed.
    return supplementary_ || TrimSpaces(text) == "NA" ? std::string() : text;
  }

  void Amount(double y, const std::string& text, bool bold = false) {
    form_.Box(kAmountX, y, kAmountWidth, kBoxHeight, text, Align::Right, bold, kValuePt);
  }
  void SmallAmount(double x, double y, double width, const std::string& text) {
    form_.Box(x, y, width, kBoxHeight, text, Align::Right, false, kValuePt);
  }
  void Caption(double x, double y, const std::string& text, bool bold = false) {
    form_.Text(x, y + kTextDrop, text, bold);
  }
  // Sets a caption on the item's line, smaller when it would run into the $ column; returns where a value
  // may follow it. The presealed prints keep their values where the envelope form has its fields.
  double Flow(double x, double y, const std::vector<CaptionPiece>& pieces) {
    // The limit is 167 mm, one millimetre before the $ column; presealed prints pass 0 instead.
    // The 0.8 mm added is the gap before a following value.
    return form_.Flow(x, y + kTextDrop, pieces, 0, presealed_ ? 0 : kAmountX - 1) + 0.8;
  }
  void Value(double x, double y, double width, const std::string& text) {
    form_.Field(x, y, width, kBoxHeight, text, Align::Left, false, kValuePt);
  }
  // A titled box of the particulars: caption on top, value below.
  void Particular(double x, double y, double width, double height, const std::string& caption,
                  const std::string& value) {
    // The value sits 4.2 mm below the top and is inset 1.5 mm on each side, hence width - 3 and
    // height - 4.6.
    form_.Box(x, y, width, height);
    form_.Text(x + 1, y + 0.6, caption, false, Align::Left, kSmallPt);
    form_.Field(x + 1.5, y + 4.2, width - 3, height - 4.6, value, Align::Left, false, kValuePt);
  }
  void SectionBar(double y, const std::string& title, bool withDollar) {
    form_.HorizontalRule(kLeft, y, kWidth, true);
    form_.Text(kLeft + 1, y + 0.8, title, true, Align::Left, 8);
    if (withDollar) form_.Text(kAmountX + kAmountWidth / 2, y + 0.8, "$", true, Align::Center, 8);
  }

  void Header() {
    // With pay year 2023, a current form shows the assessment year in the box and "year ended 31
    // Dec 2023". A supplementary one shows 2023 in the box and "year ended 31 Dec 2022".
    const std::string year = supplementary_ ? session().PayYear : session().AssessmentYear;
    const int endedYear = session().PayYearNumber - (supplementary_ ? 1 : 0);
    form_.Box(kLeft, 8, 24, 10, year, Align::Center, true, 15);
    form_.Text(105, 8.5, options_.ir8e ? "FORM IR8E" : "FORM IR8A", true, Align::Center, 14);
    // The marks of this copy sit beside the year box and at the right, clear of the title and heading.
    if (supplementary_ && supplementaryMark_) form_.Value(kLeft + 27, 10, "Supplementary", true, Align::Left, 10);
    // The checking print always shows the employee number; the others show it only when the option
    // asks.
    const bool employeeNumber = checking_ || options_.employeeNumber;
    if (employeeNumber) form_.Value(kRight, 10.5, "Employee No : " + empNo_, false, Align::Right, kValuePt);
    form_.Text(105, 15, "Return of Employee's Remuneration for the year ended 31 Dec " + std::to_string(endedYear),
               true, Align::Center, 10);
    if (checking_) return;
    if (options_.ir8e) {
      form_.TextIn(kLeft + 10, 19.5, kWidth - 20, 0, kIr8eStatement, true, Align::Center, 7.5);
      return;
    }
    form_.TextIn(kLeft + 20, 19.5, kWidth - 40, 0,
                 "Fill in this form and give it to your employee/pensioner by 1 Mar " + session().AssessmentYear +
                     " for his submission together with his Income Tax Return",
                 true, Align::Center, 7);
    form_.TextIn(kLeft, 26.2, kWidth, 0,
                 "This Form will take about 10 minutes to complete. Please get ready the employee's personal "
                 "particulars and details of his/her employment income. Please read the explanatory notes when "
                 "completing this form.",
                 false, Align::Center, 6);
  }

  void Particulars() {
    const EmployerParticulars employer = data_.Employer(options_.postalCode);
    // The four rows are 9, 9, 13 and 9 mm tall. They run from 32.5 to 72.5 mm, 2 mm above the
    // Income bar.
    double y = 32.5;
    Particular(kLeft, y, 95, 9, "Employer's Tax Ref. No. / UEN / RCB No.", employer.taxReference);
    form_.Box(105, y, 95, 9);
    const bool nric = IsNric(row_.text("NEW_IC"));
    // The flag of each piece strikes it out. For an NRIC holder the FIN caption is struck, and for
    // anyone else "*NRIC" is.
    form_.Flow(106, y + 0.6,
               {{"Employee's Tax Ref. No. : "}, {"*NRIC", !nric}, {" / "}, {"FIN(Foreign Identification No.)", nric}},
               kSmallPt);
    form_.Field(106.5, y + 4.2, 92, 4.4, IdentificationNumber(row_), Align::Left, true, kValuePt);
    y += 9;
    Particular(kLeft, y, 100, 9, "Full Name of Employee as per NRIC / FIN", row_.text("EMP_NAME"));
    Particular(110, y, 30, 9, "Date of Birth", DateText(row_.date("DOB")));
    // The DOS print gives the sex a column of eight characters.
    std::string sex = SexText(row_.text("SEX"), presealed_);
    // Pads to at least eight characters, "MALE" becomes "MALE    "; longer words are left as they
    // are.
    if (!supplementaryMark_) sex.resize(std::max<std::size_t>(sex.size(), 8), ' ');
    Particular(140, y, 25, 9, "Sex", sex);
    Particular(165, y, 35, 9, "Marital Status", MaritalStatusText(row_.text("MARITAL_STATUS"), presealed_));
    y += 9;
    form_.Box(kLeft, y, 100, 13);
    form_.Text(kLeft + 1, y + 0.6, "Residential Address", false, Align::Left, kSmallPt);
    const std::vector<std::string> address =
        EmployeeAddress(row_, options_.postalCode, presealed_ ? "POSTAL CODE" : "Postal Code");
    // Lines sit 3.2 mm apart from 3.2 mm below the top; the third ends at 3.2 + 6.4 + 3.4 = 13 mm,
    // the box's height.
    for (std::size_t i = 0; i < address.size(); ++i)
      form_.Field(kLeft + 1.5, y + 3.2 + static_cast<double>(i) * 3.2, 97, 3.4, address[i], Align::Left, false,
                  7.5);
    Particular(110, y, 90, 13, "Designation", data_.Designation(row_));
    y += 13;
    form_.Box(kLeft, y, 100, 9);
    form_.TextIn(kLeft + 1, y + 0.6, 98, 0,
                 "If employment commenced and/or ceased during the year, state:",
                 false, Align::Left, kSmallPt);
    Particular(110, y, 45, 9, "Date of Commencement", data_.CommencementDate(row_));
    Particular(155, y, 45, 9, "Date of Cessation", CessationDate(row_, session().PayYearNumber));
  }

  void Income() {
    double y = 74.5;
    SectionBar(y, "INCOME", true);
    y += 5.5;
    // The top of the items, where the $ column's vertical rule starts (5.5 mm higher, at the bar).
    const double top = y;

    // a) Gross salary, with the NSP pay taken out noted beside it.
    Caption(kLeft + 1, y, "a)");
    double x = Flow(kCaptionX, y, {{"Gross Salary, Fees, Leave Pay, Wages and Overtime Pay"}});
    const Money nsp = M(Ir8aAmount::NationalService);
    if (!nsp.isZero() && !supplementary_)
      form_.Value(x + 2, y + kTextDrop, "(Less NSP " + FormatPicture(nsp < Money() ? -nsp : nsp, "####0.00") + ")");
    Amount(y, AmountOrNa(M(Ir8aAmount::Salary)));
    y += kRow;

    // b) Bonus and the date it was declared.
    const Money bonus = M(Ir8aAmount::Bonus);
    std::string declared;
    // A declaration date appears only beside a bonus. A supplementary form takes the parameter
    // date. A current form prefers the employee's own IRDX8A approval date and falls back to the
    // parameter.
    if (!bonus.isZero()) {
      if (supplementary_) {
        declared = DateText(data_.parameterDate("1997_BONUS_DECLARED"));
      } else {
        const Date own = data_.appendixDate(empNo_, "DIRECTOR_APPROVAL");
        declared = DateText(!own.isNull() ? own : data_.parameterDate("1998_BONUS_DECLARED"));
      }
    }
    Caption(kLeft + 1, y, "b)");
    x = Flow(kCaptionX, y, {{"Bonus (non-contractual bonus declared on "}});
    DateBox(x, y, declared);
    std::string after;
    // Checking and current forms name the pay year; the supplementary form names the year before.
    if (checking_)
      after = " and/or contractual bonus for service rendered in  " + session().PayYear + ")";
    else if (supplementary_)
      after = " and/or contractual bonus for servises rendered in  " + std::to_string(session().PayYearNumber - 1) + ")";
    else
      after = " and/or contractual bonus for services rendered in  " + session().PayYear + ")";
    // Skips past the date box: 20 mm wide plus a 0.5 mm gap on printed forms, and 17.5 mm on
    // presealed ones, which have day and month boxes.
    Flow(x + (presealed_ ? 17.5 : 20.5), y, {{after}});
    Amount(y, AmountOrNa(bonus, "##,##0.00"));
    y += kRow;

    // c) Director's fees and their approval.
    const Money fees = M(Ir8aAmount::DirectorFees);
    Caption(kLeft + 1, y, "c)");
    x = Flow(kCaptionX, y, {{"Director's fees approved at the company's AGM/EGM on "}});
    DateBox(x, y,
            supplementary_ || fees.isZero() ? std::string() : DateText(data_.parameterDate("DIRECTOR_APPROVAL")));
    Amount(y, AmountOrNa(fees));
    y += kRow;

    Caption(kLeft + 1, y, "d)");
    Caption(kCaptionX, y, "Others:");
    y += kRow;

    // 1. Allowances, with their three kinds stacked on the right; 2. Commission beside them.
    const Money transport = M(Ir8aAmount::Transport), entertainment = M(Ir8aAmount::Entertainment), others = M(Ir8aAmount::OtherAllowances);
    // The kind boxes run from 136 to 164 mm, clear of the $ column at 168.
    constexpr double kKindX = 104, kKindBoxX = 136, kKindBoxWidth = 28;
    Caption(kSubX, y, "1. Allowances:");
    Caption(kKindX, y, "(i) Transport $");
    SmallAmount(kKindBoxX, y, kKindBoxWidth, CurrentOnly(transport));
    // The $ column holds the sum of the three kinds, while the boxes beside them hold each kind.
    Amount(y, AmountOrNa(transport + entertainment + others, "##,##0.00"));
    y += kRow;
    const Money commission = M(Ir8aAmount::Commission);
    const bool commissionPaid = !commission.isZero();
    Caption(kSubX, y, "2. Gross Commission for the period");
    Caption(kKindX, y, "(ii) Entertainment $");
    SmallAmount(kKindBoxX, y, kKindBoxWidth, CurrentOnly(entertainment));
    Amount(y, AmountOrNa(commission));
    y += kRow;
    // The commission period boxes stay empty when no commission was paid.
    form_.Box(kSubX + 4, y, 18, kBoxHeight, commissionPaid ? data_.parameterText("COMM_PERIOD1") : "",
              Align::Center, false, kValuePt);
    Caption(kSubX + 24, y, "to");
    form_.Box(kSubX + 28, y, 18, kBoxHeight, commissionPaid ? data_.parameterText("COMM_PERIOD2") : "",
              Align::Center, false, kValuePt);
    Caption(kKindX, y, "(iii) Others $");
    SmallAmount(kKindBoxX, y, kKindBoxWidth, CurrentOnly(others));
    y += kRow;
    const std::string payment = data_.parameterText("COMM_PAYMENT");
    // With no commission or on a supplementary form, neither payment basis is struck. Otherwise
    // the one COMM_PAYMENT does not name ("M" or "O") is struck, and any other code strikes both.
    const bool strikeNone = !commissionPaid || supplementary_;
    Flow(kSubX + 4, y,
         {{"*"}, {"Monthly", !strikeNone && payment != "M"}, {"/"},
          {" other than monthly payment ", !strikeNone && payment != "O"}});
    y += kRow;

    Caption(kSubX, y, "3. Pension");
    Amount(y, AmountOrNa(M(Ir8aAmount::Pension)));
    y += kRow;

    LumpSum(y);

    // 5. Retirement benefits.
    const double retirement = TextLines(
        kSubX, y,
        "5. Retirement benefits including gratuities/pension/commutation of pension/lump sum payments, etc "
        "from Pension/Provident Fund:");
    // The amount sits on the caption's first line, and y then moves down by however many lines the
    // caption took.
    Amount(y, AmountOrNa(M(Ir8aAmount::Retirement)));
    y += retirement;
    x = Flow(kSubX + 4, y, {{"Name of Fund: "}});
    Value(x, y, kAmountX - x - 2, supplementary_ ? std::string() : AppendixText("FUND_DESC"));
    y += kRow;
    x = Flow(kSubX + 4, y, {{"(Amount accrued up to 31 Dec 1992 $ "}});
    SmallAmount(x, y, 24, CurrentOnly(data_.appendixMoney(empNo_, "ACCRUED_1")));
    x = Flow(x + 25, y, {{")   Amount accrued from 1993: $ "}});
    SmallAmount(x, y, 24, CurrentOnly(data_.appendixMoney(empNo_, "ACCRUED_2")));
    y += kRow;

    // 6. to 9.
    const double overseasFund = TextLines(
        kSubX, y, "6. Contributions made by employer to any Pension/Provident Fund constituted outside Singapore");
    Amount(y, CurrentOnly(data_.appendixMoney(empNo_, "FUND_PAID_EMPLOYER")));
    y += overseasFund;
    x = Flow(kSubX + 4, y, {{"Remarks: "}});
    Value(x, y, kAmountX - x - 2, Remark("REMARK"));
    y += kRow;
    const double excess = TextLines(kSubX, y,
                                    "7. Excess/Voluntary contribution to CPF by employer (less amount "
                                    "refunded/to be refunded) [Complete Form IR8S]");
    Amount(y, AmountOrNa(M(Ir8aAmount::CpfExcess)));
    y += excess;
    const double gains = TextLines(kSubX, y,
                                   "8. Gains or profits from Employee Stock Option (ESOP)/other forms of Employee "
                                   "Share Ownership (ESOW) Plans [Complete Appendix 8B]");
    Amount(y, CurrentOnly(M(Ir8aAmount::ShareGains)));
    y += gains;
    Caption(kSubX, y, "9. Value of Benefits-in-kind [See Appendix 8A]");
    Amount(y, AmountOrNa(M(Ir8aAmount::BenefitsInKind)));
    y += kRow;
    form_.Text(kAmountX - 2, y + kTextDrop, "TOTAL (items d1 to d9)", true, Align::Right);
    // Printed bold as the total; the value is the row's own Others amount.
    Amount(y, AmountOrNa(M(Ir8aAmount::Others)), true);
    y += kRow + 0.5;

    ExemptIncome(y);

    // f) Income tax borne by the employer.
    std::string borne = data_.parameterText("INCOME_TAX") == "T" ? "YES" : "NO";
    Caption(kLeft + 1, y, "f)");
    if (checking_) {
      x = Flow(kCaptionX, y, {{"Employee's income tax borne by employer? "}});
      Value(x, y, 60, borne + " (Indicate YES or NO)");
    } else {
      const std::string own = data_.appendixText(empNo_, "INCOME_TAX");
      if (own == "F") borne = "YES";
      if (own == "P") borne = "Tax Partially borne by Employer";
      if (own == "H") borne = "A fixed amount of income Tax borne by Employer";
      if (own == "N") borne = "NO";
      x = Flow(kCaptionX, y, {{"Employee's income tax borne by employer? (*YES/NO) "}});
      Value(x, y, 62, borne);
      // Presealed prints put the raw TAX_REMARK in the envelope's field, even "NA" and on
      // supplementary forms.
      if (presealed_) {
        Value(x + 63, y, kAmountX - x - 65, AppendixText("TAX_REMARK"));
      } else if (const std::string remark = Remark("TAX_REMARK"); !remark.empty()) {
        // A remark needs its caption; "NA" is the entry form's empty remark, as for the items above.
        const double after = Flow(x + 63 - 0.8, y, {{"Remarks: "}});
        Value(after, y, kAmountX - after - 2, remark);
      }
    }
    y += kRow;
    Caption(kLeft + 1, y, "g)");
    const double before2003 = TextLines(kCaptionX, y,
                                        "10. Gains or profits from Employee Stock Option (ESOP) granted before 1 Jan "
                                        "2003 exempt under S10(1)(g) [See Appendix 8B]");
    Amount(y, CurrentOnly(M(Ir8aAmount::ShareGainsBefore2003)));
    y += before2003;
    // The rule runs from the INCOME bar down to the end of item g).
    form_.VerticalRule(kAmountX, top - 5.5, y - top + 5.5);
    y_ = y;
  }

  // e) Exempt income or income subject to tax remission, with the kind the year-end record gives it: the
  // files carry it, so the employee's form does too.
  void ExemptIncome(double& y) {
    // Codes "1" to "4"; any other code, a blank one and any supplementary form leave the kind
    // empty.
    static const std::pair<const char*, const char*> kKinds[] = {
        {"1", "Tax Remission on Overseas Cost of Living Allowance (OCLA)"},
        {"2", "Tax Remission on Operation Headquarters (OHQ)"},
        {"3", "Seaman"},
        {"4", "Exemption"}};
    const std::string indicator = supplementary_ ? std::string() : TrimSpaces(AppendixText("EXEMPT_IND"));
    std::string kind;
    for (const auto& [code, text] : kKinds)
      if (indicator == code) kind = text;
    Caption(kLeft + 1, y, "e)");
    const double x = Flow(kCaptionX, y, {{"Exempt income / income subject to tax remission: "}});
    Value(x, y, kAmountX - x - 2, kind);
    Amount(y, CurrentOnly(data_.appendixMoney(empNo_, "EXEMPT_INCOME")));
    y += kRow;
  }

  void LumpSum(double& y) {
    const Money gratuityTotal = ir8a::Ir8aFiguresView(row_).LumpSum();
    // The checking print uses the longer caption listing the kinds of payment.
    const double caption =
        checking_ ? TextLines(kSubX, y,
                              "4. Gratuity or compensation including retrenchment benefits/payment in lieu of "
                              "notice/ex-gratia payment , etc. ")
                  : TextLines(kSubX, y, "4. Lump sum payment");
    Amount(y, AmountOrNa(gratuityTotal));
    y += caption;
    double x = Flow(kSubX + 4, y, {{"(i) Gratuity $ "}});
    SmallAmount(x, y, 24, AmountOrNa(M(Ir8aAmount::Gratuity)));
    x = Flow(x + 26, y, {{"(ii) Notice Pay $ "}});
    SmallAmount(x, y, 24, AmountOrNa(M(Ir8aAmount::NoticePay)));
    x = Flow(x + 26, y, {{"(iii) Ex-gratia payment $ "}});
    // The ex-gratia box is narrowed when it would reach past 166 mm.
    SmallAmount(x, y, std::min(24.0, kAmountX - x - 2), AmountOrNa(M(Ir8aAmount::ExGratia)));
    y += kRow;
    x = Flow(kSubX + 4, y, {{"(iv) Others (please state nature) $ "}});
    SmallAmount(x, y, 24, AmountOrNa(M(Ir8aAmount::OtherLumpSum)));
    Value(x + 26, y, kAmountX - x - 28, Remark("GRATUITY_REMARK"));
    y += kRow;
    x = Flow(kSubX + 4, y, {{"(v) Compensation for loss of office $ "}});
    const Money compensation = M(Ir8aAmount::Compensation);
    SmallAmount(x, y, 24, AmountOrNa(compensation));
    y += kRow;
    // The approval line appears only on printed forms.
    if (!presealed_) {
      CompensationApproval(kSubX + 8, y, compensation);
      y += kRow;
    }
    x = Flow(kSubX + 4, y, {{"Reason for payment: "}});
    // The printed forms give the reason the whole line; the presealed envelope form has its field beside
    // the length of service.
    Value(x, y, (presealed_ ? 88 : kAmountX - 2) - x, AppendixText("LUMPSUM_DESC1"));
    if (!presealed_) y += kRow;
    // Length of service: only beside a lump sum, and never when the dialog says not to print it.
    x = Flow(presealed_ ? 90 : kSubX + 4, y, {{"Length of service: "}});
    const double years = row_.number("LEN_OF_SVS_YRS");
    // The checking print always shows the years. The other prints show them only when not hidden,
    // and then "NA " unless some lump-sum part is nonzero. For example 12.5 prints "12.5 YR(S) "
    // and 3 prints "3 YR(S) ".
    if (checking_) {
      Value(x, y, kAmountX - x - 2, FormatPicture(years, "0.##"));
    } else if (!options_.hideServiceYears) {
      bool anyGratuity = false;
      for (Ir8aAmount part : {Ir8aAmount::Gratuity, Ir8aAmount::Compensation, Ir8aAmount::NoticePay,
                              Ir8aAmount::ExGratia, Ir8aAmount::OtherLumpSum})
        anyGratuity = anyGratuity || !M(part).isZero();
      Value(x, y, kAmountX - x - 2, anyGratuity ? FormatPicture(years, "0.##") + " YR(S) " : "NA ");
    }
    y += kRow;
    x = Flow(kSubX + 4, y, {{"Basis of arriving at the payment: "}});
    Value(x, y, kAmountX - x - 2, AppendixText("LUMPSUM_DESC2"));
    // Two steps of kRow - 1 leave room for the small-print note between the basis and the next
    // item.
    y += kRow - 1;
    form_.Text(kSubX + 4, y + kTextDrop, "(Give details separately if space is insufficient)", false, Align::Left,
               kSmallPt);
    y += kRow - 1;
  }

  // The official form asks beside the compensation for loss of office whether IRAS approved it, and when:
  // "*Yes/No" with the answer that does not apply struck out.
  void CompensationApproval(double x, double y, Money compensation) {
    // The answer is read only beside a compensation, trimmed and in capitals.
    const std::string approved =
        compensation.isZero() ? std::string() : UpperCase(TrimSpaces(AppendixText("RETRENCH_APPROVED")));
    const bool yes = approved == "Y", no = approved == "N";
    // "Y" strikes "No" and "N" strikes "Yes"; any other answer leaves both.
    x = Flow(x, y, {{"Approval obtained from IRAS: *"}, {"Yes", no}, {"/"}, {"No", yes}});
    x = Flow(x + 2, y, {{"Date of approval: "}});
    const Date date = data_.appendixDate(empNo_, "RETRENCH_APPR_DATE");
    // The date shows for any nonblank answer, not only "Y".
    form_.Box(x, y, 20, kBoxHeight, approved.empty() ? std::string() : DateText(date), Align::Center, false,
              kValuePt);
  }

  // A date of the income items; the presealed form has a box for the day and one for the month.
  void DateBox(double x, double y, const std::string& date) {
    if (!presealed_) {
      form_.Box(x, y, 20, kBoxHeight, date, Align::Center, false, kValuePt);
      return;
    }
    // Expects "dd/mm/yyyy": the day comes from characters 0-1 and the month from 3-4, and the year
    // is not printed. Shorter text, such as an empty date, prints nothing.
    if (date.size() < 5) return;
    form_.Value(x + 1, y + kTextDrop, date.substr(0, 2), false, Align::Left, kValuePt);
    form_.Value(x + 9, y + kTextDrop, date.substr(3, 2), false, Align::Left, kValuePt);
  }

  // A caption that may take two lines, set in the width left of the $ column; returns the height it takes.
  double TextLines(double x, double y, const std::string& text) {
    const double width = kAmountX - x - 2;
    form_.TextIn(x, y + kTextDrop, width, 0, text);
    // Allows at most two lines. Text wider than the space less 1 mm takes 2 × 4.6 - 1 = 8.2 mm,
    // and other text takes 4.6 mm.
    return TextWidthMm(text, kCaptionPt) > width - 1 ? 2 * kRow - 1 : kRow;
  }

  void Deductions() {
    // Starts 1 mm below where Income ended.
    double y = y_ + 1;
    SectionBar(y, "DEDUCTIONS", true);
    y += 5.5;
    const double top = y;
    const Money cpf = M(Ir8aAmount::EmployeeCpf);
    const bool designated = options_.designatedFund;
    // "CPF" is struck for a designated fund or when there is no CPF deduction. The designated fund
    // is struck unless designated, so both are struck when neither applies.
    double x = Flow(kCaptionX, y,
                    {{"EMPLOYEE'S COMPULSORY contribution to *"}, {"CPF", designated || cpf.isZero()}, {"/"},
                     {"Designated Pension/Provident Fund", !designated},
                     {" (less amount refunded/to be refunded)"}});
    (void)x;
    Amount(y, AmountOrNa(cpf));
    y += kRow;
    x = Flow(kCaptionX + 4, y, {{"Name of Fund : "}});
    Value(x, y, 90, designated ? "Designated Pension/Provident Fund" : "CENTRAL PROVIDENT FUND");
    y += kRow;
    // The CPF comparison note appears only on the checking print of a current form, and only when
    // a comparison was given.
    if (checking_ && comparison_ && !supplementary_) {
      const std::string note = comparison_->Note(empNo_, cpf, M(Ir8aAmount::VoluntaryEmployee));
      if (!note.empty()) {
        const double width = kAmountX - kCaptionX - 6;
        form_.TextIn(kCaptionX + 4, y + kTextDrop, width, 0, note, false, Align::Left, kSmallPt);
        y += TextWidthMm(note, kSmallPt) > width - 1 ? 2 * kRow - 1.5 : kRow;
      }
    }
    if (checking_) {
      form_.TextIn(kCaptionX, y + kTextDrop, kAmountX - kCaptionX - 2, 0,
                   "EMPLOYEE'S VOLUNTARY  contribution to  CPF  obligatory by contract of employment in respect of "
                   "NRIC holders who are\nposted overseas ");
      // Without an appendix row or that column the amount is 0, which AmountOrNa shows as "NA".
      const double overseas = data_.appendix(empNo_) && data_.appendix(empNo_)->has("OVERSEA_CONT_EE")
                                  ? data_.appendix(empNo_)->number("OVERSEA_CONT_EE")
                                  : 0.0;
      Amount(y, supplementary_ ? std::string() : AmountOrNa(Money::FromDouble(overseas)));
      y += 2 * kRow - 1;
    }
    // A donation's name stays unstruck only when its flag field is "X".
    auto flag = [&](const char* field) { return row_.text(field) != "X"; };
    Flow(kCaptionX, y,
         {{"Donations deducted through salaries for: *"}, {" Yayasan Mendaki Fund ", flag("ISMOSQ")}, {"/"},
          {"Community Chest of Singapore", flag("ISCOMC")}, {"/"}});
    Flow(kCaptionX + 4, y + kRow - 1,
         {{"SINDA", flag("ISSINDA")}, {"/"}, {"CDAC", flag("ISCDAC")}, {"/"}, {"ECF", flag("ISEUCF")},
          {"/Other tax exempt donations", M(Ir8aAmount::OtherFunds).isZero()}});
    const Money fund = M(Ir8aAmount::Donations), mosque = M(Ir8aAmount::MosqueFund);
    // The checking print shows a zero fund as "0.00", not "NA", and leaves it blank on
    // supplementary forms.
    if (checking_)
      Amount(y, supplementary_ ? std::string() : FormatPicture(fund, "##,##0.00"));
    else
      Amount(y, CurrentOnly(fund, "##,##0.00"));
    y += 2 * kRow - 1;
    if (checking_) {
      Caption(kCaptionX, y, "Mosque Building Fund");
      Amount(y, supplementary_ ? std::string() : FormatPicture(mosque, "0.00"));
    } else {
      Caption(kCaptionX, y, "Contributions deducted through salaries for Mosque Building Fund");
      // Unlike the checking print, a supplementary form still shows the mosque fund here.
      Amount(y, AmountOrNa(mosque, "0.00"));
    }
    y += kRow;
    // The same deduction the files carry; a premium the employer pays is a benefit in d9, never this.
    Caption(kCaptionX, y, "LIFE INSURANCE PREMIUMS deducted from salaries");
    Amount(y, CurrentOnly(ir8a::Ir8aFiguresView(row_).InsuranceDeducted()));
    y += kRow;
    form_.VerticalRule(kAmountX, top - 5.5, y - top + 5.5);
    form_.HorizontalRule(kLeft, y + 0.5, kWidth, true);
    // The closing rule is at y + 0.5, and the declaration starts from 1 mm below y.
    y_ = y + 1;
  }

  void Declaration() {
    const EmployerParticulars employer = data_.Employer(options_.postalCode);
    double y = y_ + 1;
    form_.Text(kLeft + 1, y, "DECLARATION", true, Align::Left, 8);
    y += 4.5;
    // The address takes three lines under its caption; the presealed form has them where they always were.
    const double height = presealed_ ? 9 : 11.5, spacing = presealed_ ? 2.0 : 2.6;
    Particular(kLeft, y, 95, height, "Name of Employer", employer.name);
    form_.Box(105, y, 95, height);
    form_.Text(106, y + 0.6, "Address of Employer", false, Align::Left, kSmallPt);
    for (std::size_t i = 0; i < employer.address.size(); ++i)
      form_.Field(106.5, y + 3.0 + static_cast<double>(i) * spacing, 92, spacing + 0.2, employer.address[i],
                  Align::Left, false, 6);
    y += height;
    Particular(kLeft, y, 70, 9, "Name of authorised person making the declaration", employer.authorisedPerson);
    Particular(80, y, 45, 9, "Designation", employer.designation);
    Particular(125, y, 25, 9, "Tel. No.", employer.telephone);
    // The IR8E has no signature box, so its date takes 50 mm. Otherwise signature and date share
    // the same 50 mm.
    if (options_.ir8e) {
      Particular(150, y, 50, 9, "Date", employer.date);
    } else {
      Particular(150, y, 28, 9, "Signature", "");
      Particular(178, y, 22, 9, "Date", employer.date);
    }
    y += 10;
    // Presealed prints end with only the computer-generated notice, and the IR8E has no footer at
    // all.
    if (presealed_) {
      form_.Value(105, y + 3, "This is a computer generated document. No Signature is required.", false,
                  Align::Center, kSmallPt);
      return;
    }
    if (options_.ir8e) return;
    form_.Text(kLeft, y, "There are penalties for failing to give a return or furnishing an incorrect or late return.",
               true, Align::Left, kSmallPt);
    form_.Text(kLeft, y + 3, "*Delete if not applicable", false, Align::Left, kSmallPt);
    form_.Text(105, y + 3, "This is a computer generated document. No Signature is required.", false,
               Align::Center, kSmallPt);
    form_.Text(kRight, y + 3, "IR8A(1/" + session().AssessmentYear + ")", true, Align::Right, kSmallPt);
  }

  const ReportRows::Row& row_;
  const Ir8aReportData& data_;
  const Ir8aFormOptions& options_;
  const Ir8sCpfComparison* comparison_;
  FormBuilder form_;
  std::string empNo_;
  bool supplementary_;
  bool checking_;
  bool presealed_;
  bool supplementaryMark_;
  double y_ = 0;
};

}  // namespace

FormPage Ir8aFormPage(const ReportRows::Row& row, const Ir8aReportData& data, const Ir8aFormOptions& options,
                      Ir8aFormKind kind, const Ir8sCpfComparison* comparison) {
  // The page object lives only for Build, so the references it keeps only need to outlive this
  // call.
  return Ir8aPage(row, data, options, kind, comparison).Build();
}

Report Ir8aFormReport(std::shared_ptr<const ReportRows> rows, std::shared_ptr<const Ir8aReportData> data,
                      const Ir8aFormOptions& options, Ir8aFormKind kind,
                      std::shared_ptr<const Ir8sCpfComparison> comparison) {
  FormDocument document;
  document.title = "IR8A Report";
  auto source = std::make_shared<FormPageSource>();
  source->count = static_cast<int>(rows->size());
  // Pages are built one at a time when asked for. The lambda's copies of the shared pointers keep
  // the rows, data and comparison alive, and its copy of options is what each page refers to. A
  // null comparison means no CPF note.
  source->build = [rows, data, options, kind, comparison](int index) {
    return Ir8aFormPage(rows->row(static_cast<std::size_t>(index)), *data, options, kind, comparison.get());
  };
  document.source = std::move(source);
  return Report{std::move(document)};
}

}  // namespace yearend::reports
