// IR8S form.
#include "reports/Ir8sForm.h"

#include <map>
#include <set>

#include "app/ReportSelection.h"
#include "common/TextUtils.h"
#include "reports/FormBuilder.h"
#include "reports/Formats.h"
#include "reports/Ir8aDisplay.h"
#include "reports/Ir8sFigures.h"
#include "yearend/cpf/StatutoryFigures.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::reports {

namespace {

std::string EmployeeSql(const app::Session& session, const SelectionClauses& clauses) {
  const std::string columns =
      "employee.cost_centre_code,employee.hired_date,employee.termination_date,employee.INCOME_TAX_AC_NO,"
      "employee.EMP_NO,employee.EMP_NAME, employee.NEW_IC,employee.EMP_PASS_AC_NO,employee.PASSPORT_NO ,"
      "employee.FUND_AC_NO, DOB, EMPLOYEE.\"PR_APPROVE_DATE\",EMPLOYEE.\"SEX\",employee.\"category_code\","
      "employee.\"department_code\"";
  // Employees whose wages the user may not see are left out, as in every other report.
  return "select " + columns +
         ", sum(YTDEMPL.\"CPFOWWAGE\") as CPFOWWAGE ,sum(YTDEMPL.\"CPFAWWAGE\") as CPFAWWAGE "
         "from \"employee.adt\" EMPLOYEE,\"empserv.adt\" EMPSERV ,\"YTDEMPL.adt\" YTDEMPL "
         "where empserv.userid = :userid and employee.emp_no = empserv.emp_no and "
         "employee.emp_no = YTDEMPL.EMPCODE and YTDEMPL.period >= :period1 and YTDEMPL.period <= :period2 " +
         clauses.where + " " + app::WageVisibilityCondition(session) + " group by " + columns + clauses.orderBy;
}

struct Ir8arFigures {
  Money variance, paymentInLieu, voluntaryEmployee;
};

// Everything the pages read besides the employee query, loaded once.
class Ir8sData {
 public:
  Ir8sData(data::Database& db, const app::Session& session)
      : appendix(db, session),
        figures(db, session),
        yearlyWageCeiling(cpf::FiguresFor(session.PayYear + "12").YearlyWageCeiling()) {
    data::Statement ir8ar =
        db.prepare("SELECT EMPCODE, VARIANCE, PAYMENT_IN_LIEU, VOLEMPEE FROM IR8AR WHERE USERID = :USERID AND TYPE = 'C'");
    ir8ar.bind("USERID", session.UserId);
    while (ir8ar.step())
      current[RightTrimSpaces(ir8ar.column(0).asText())] = {
          ir8ar.column(1).asMoney(), ir8ar.column(2).asMoney(), ir8ar.column(3).asMoney()};
    refunds = ReportRows(db, "SELECT * FROM IRREFUND WHERE YEAR1 = :YEAR1 ORDER BY EMPCODE, YEAR1, RECNO",
                         {{"YEAR1", session.PayYear}});
    for (std::size_t i = 0; i < refunds.size(); ++i) refundIndex[refunds.row(i).text("EMPCODE")].push_back(i);
    data::Statement merged =
        db.prepare("SELECT EMP_NO1, EMP_NO2, HIRED_DATE FROM EMPMERGE ORDER BY EMP_NO2, rowid");
    while (merged.step()) {
      const std::string from = RightTrimSpaces(merged.column(0).asText());
      const std::string to = RightTrimSpaces(merged.column(1).asText());
      mergedHire.emplace(to, merged.column(2).asDate());
      if (from != to && linkedTo.emplace(from, to).second) linkedFrom[to].push_back(from);
    }
  }

  // The records whose months one form prints: the employee's, then those linked into it (the IR8A run
  // adds a linked record's figures into the later one's, so both forms are one), also when the form is
  // printed for the later record alone.
  std::vector<std::string> Records(const std::string& empNo) const {
    std::vector<std::string> records{empNo};
    if (auto sources = linkedFrom.find(empNo); sources != linkedFrom.end())
      records.insert(records.end(), sources->second.begin(), sources->second.end());
    return records;
  }
  // A record printed on the form of the record it is linked into.
  bool PrintedWithAnother(const std::string& empNo, const std::set<std::string>& printed) const {
    auto target = linkedTo.find(empNo);
    return target != linkedTo.end() && printed.count(target->second) > 0;
  }

  // The check box "Print CPF wages  exceed 76,500 or Voluntary Contribution ?".
  bool ExceedsOrVoluntary(const ReportRows::Row& employee) const {
    const std::string empNo = employee.text("EMP_NO");
    if (appendix.appendixMoney(empNo, "OVERSEA_CONT_EE") > Money()) return true;
    if (employee.money("CPFOWWAGE") + employee.money("CPFAWWAGE") >= yearlyWageCeiling) return true;
    auto it = current.find(empNo);
    return it != current.end() && it->second.variance + it->second.paymentInLieu > Money();
  }
  // Every employee of the query has pay history in the year.
  bool NeedsForm(const std::string& empNo) const {
    ir8a::Ir8sNeed need;
    if (auto at = refundIndex.find(empNo); at != refundIndex.end())
      for (std::size_t i : at->second)
        need.refundClaimed = need.refundClaimed || !refunds.row(i).money("ER_REFUND").isZero() ||
                             !refunds.row(i).money("EE_REFUND").isZero();
    need.payHistory = true;
    if (auto it = current.find(empNo); it != current.end()) {
      need.paymentInLieu = it->second.paymentInLieu;
      need.variance = it->second.variance;
      need.voluntaryEmployee = it->second.voluntaryEmployee;
    }
    return ir8a::NeedsIr8s(need);
  }

  Ir8aReportData appendix;
  Ir8sSources figures;
  Money yearlyWageCeiling;  // the box's CPF wages of the year
  std::map<std::string, Ir8arFigures> current;
  ReportRows refunds;
  std::map<std::string, std::vector<std::size_t>> refundIndex;
  std::map<std::string, Date> mergedHire;
  std::map<std::string, std::string> linkedTo;                 // EMP_NO1 -> EMP_NO2
  std::map<std::string, std::vector<std::string>> linkedFrom;  // EMP_NO2 -> its EMP_NO1s
};

std::string Identification(const ReportRows::Row& employee) {
  std::string id = employee.text("INCOME_TAX_AC_NO");
  if (IsNric(employee.text("NEW_IC"))) id = employee.text("NEW_IC");
  for (const char* fallback : {"EMP_PASS_AC_NO", "INCOME_TAX_AC_NO", "PASSPORT_NO"})
    if (id.empty()) id = employee.text(fallback);
  return id;
}

std::string DateIf(const Date& date, bool shown) { return shown && !date.isNull() ? date.dmy() : std::string(); }

constexpr double kLeft = 12, kWidth = 186;

void Heading(FormBuilder& page, const app::Session& session) {
  page.Text(kLeft, 8, "IR8S", true, Align::Left, 20);
  page.Box(150, 8, 48, 6, "YEAR OF ASSESSMENT", Align::Center, true, 7);
  page.Box(150, 14, 48, 8, session.AssessmentYear, Align::Center, true, 13);
  page.TextIn(kLeft, 24, kWidth, 9,
              "DETAILS OF EMPLOYER'S / EMPLOYEE'S CONTRIBUTION TO CPF FOR THE YEAR ENDED 31 DEC " + session.PayYear,
              true, Align::Center, 9.5);
  page.TextIn(kLeft, 32, kWidth, 8,
              "Fill in this form, if applicable and give it to your employee by 1 Mar " + session.AssessmentYear +
                  " for his submission together with his Income Tax Return",
              false, Align::Center, 7.5);
}

void Particulars(FormBuilder& page, const app::Session& session, const Ir8sData& data,
                 const ReportRows::Row& employee) {
  const std::string empNo = employee.text("EMP_NO");
  const double top = 41;
  page.Box(kLeft, top, kWidth, 50);
  page.Text(kLeft + 2, top + 2, "Employer's Tax Ref. No. / UEN", false, Align::Left, 7.5);
  page.Field(kLeft + 58, top + 1.5, 60, 4.5, data.appendix.companyText("CO_REG"), Align::Left, true);
  const bool nric = IsNric(employee.text("NEW_IC"));
  const double after = page.Flow(
      kLeft + 2, top + 8,
      {{"Employee's Tax Ref. No. : "}, {"*NRIC", !nric}, {" / "}, {"FIN(Foreign Identification No.)", nric}},
      7.5);
  page.Field(after + 3, top + 7.5, 60, 4.5, Identification(employee), Align::Left, true);
  page.Text(kLeft + 2, top + 14, "Full Name of Employee :", false, Align::Left, 7.5);
  page.Field(kLeft + 58, top + 13.5, 125, 4.5, employee.text("EMP_NAME"), Align::Left, true);
  page.Text(kLeft + 2, top + 20, "Date of Birth :", false, Align::Left, 7.5);
  page.Field(kLeft + 58, top + 19.5, 30, 4.5, DateIf(employee.date("DOB"), true), Align::Left, true);
  page.Text(kLeft + 95, top + 20, "Name of Employer :", false, Align::Left, 7.5);
  page.Field(kLeft + 124, top + 19.5, 61, 4.5, data.appendix.companyText("COMPANY"), Align::Left, true, 7);
  // A linked employee's first hire always prints; otherwise only a hire in the pay year.
  std::string commenced;
  if (auto merged = data.mergedHire.find(empNo); merged != data.mergedHire.end())
    commenced = DateIf(merged->second, true);
  else
    commenced = DateIf(employee.date("HIRED_DATE"), employee.date("HIRED_DATE").isInYear(session.PayYearNumber));
  const Date terminated = employee.date("TERMINATION_DATE");
  page.Text(kLeft + 2, top + 26, "Date of Commencement :", false, Align::Left, 7.5);
  page.Field(kLeft + 58, top + 25.5, 30, 4.5, commenced, Align::Left, true);
  page.Text(kLeft + 95, top + 26, "Date of Cessation :", false, Align::Left, 7.5);
  page.Field(kLeft + 124, top + 25.5, 30, 4.5, DateIf(terminated, terminated.isInYear(session.PayYearNumber)),
             Align::Left, true);
  const Date granted = employee.date("PR_APPROVE_DATE");
  const double grantedAt = page.Flow(kLeft + 2, top + 32,
                                     {{"Date Singapore Permanent Resident (SPR) status was granted (if "
                                       "granted on or after 1 Jan 2006) :"}},
                                     7.5) +
                           2;
  page.Field(grantedAt, top + 31.5, 30, 4.5,
             DateIf(granted, !granted.isNull() && !(granted < Date::FromYmd(2002, 12, 31))), Align::Left,
             true);
  page.Text(kLeft + 2, top + 38, "Date of renouncement of SPR status :", false, Align::Left, 7.5);
  page.Field(kLeft + 58, top + 37.5, 30, 4.5, DateIf(data.appendix.appendixDate(empNo, "RENOUNCEMENT_SPR"), true),
             Align::Left, true);
  const std::string capping = data.appendix.appendixText(empNo, "IS_CAPPING");
  const std::string status = data.appendix.appendixText(empNo, "PR_CONT_STATUS");
  page.Text(kLeft + 2, top + 44,
            "Has approval been obtained from CPF Board for full employer and employee contributions?", false,
            Align::Left, 7.5);
  page.Box(kLeft + 128, top + 43.5, 4, 4, capping == "T" && status == "T" ? "X" : "", Align::Center, true, 7);
  page.Text(kLeft + 134, top + 44, "Yes", false, Align::Left, 7.5);
  page.Box(kLeft + 146, top + 43.5, 4, 4, status == "F" ? "X" : "", Align::Center, true, 7);
  page.Text(kLeft + 152, top + 44, "No", false, Align::Left, 7.5);
}

// Section A: the monthly table; returns where the lines below it start.
double MonthlyContributions(FormBuilder& page, const Ir8sData& data, const std::vector<std::string>& records) {
  const double table = 95;
  page.Text(kLeft, table, "SECTION A :       Details of Employer's and Employee's Contribution to CPF", true,
            Align::Left, 8.5);
  const double head = table + 5, month = 18, column = 28, row = 5.2;
  page.Box(kLeft, head, month, 12, "MONTH", Align::Center, true, 7);
  const char* wages[] = {"ORDINARY WAGES", "#ADDITIONAL WAGES"};
  for (int half = 0; half < 2; ++half) {
    const double x = kLeft + month + half * 3 * column;
    page.Box(x, head, column, 12, wages[half], Align::Center, true, 7);
    page.Box(x + column, head, 2 * column, 6, "CPF CONTRIBUTION", Align::Center, true, 7);
    page.Box(x + column, head + 6, column, 6, "EMPLOYER", Align::Center, true, 7);
    page.Box(x + 2 * column, head + 6, column, 6, "EMPLOYEE", Align::Center, true, 7);
  }
  const Ir8sTable figures = data.figures.Table(records);
  static const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 0; m <= 12; ++m) {
    const double y = head + 12 + m * row;
    const Ir8sLine& line = m < 12 ? figures.months[static_cast<std::size_t>(m)] : figures.total;
    page.Box(kLeft, y, month, row, m < 12 ? kMonths[m] : "TOTAL", Align::Center, m == 12, 7.5);
    for (int c = 0; c < Ir8sColumnCount; ++c)
      page.Box(kLeft + month + c * column, y, column, row, FormatAmount(line[static_cast<std::size_t>(c)]),
               Align::Right, m == 12, 7.5);
  }
  return head + 12 + 13 * row + 3;
}

// Excess or voluntary contributions: the IR8A run's figures.
void ExcessContributions(FormBuilder& page, const Ir8sData& data, const std::string& empNo, double y) {
  auto c = data.current.find(empNo);
  page.Text(kLeft, y, "Excess/voluntary contribution to CPF :", true, Align::Left, 7.5);
  page.Text(kLeft + 62, y, "Employer's Contribution :", false, Align::Left, 7.5);
  page.Field(kLeft + 92, y - 0.5, 28, 4.5, c == data.current.end() ? "" : FormatAmount(c->second.paymentInLieu),
             Align::Right, true);
  page.Text(kLeft + 126, y, "Employee's Contribution :", false, Align::Left, 7.5);
  page.Field(kLeft + 158, y - 0.5, 28, 4.5, c == data.current.end() ? "" : FormatAmount(c->second.voluntaryEmployee),
             Align::Right, true);
}

// Section B: refunds claimed, three lines; returns where the remarks start.
double Refunds(FormBuilder& page, const app::Session& session, const Ir8sData& data,
               const std::vector<std::string>& records, double y) {
  page.Text(kLeft - 3, y,
            "   SECTION B :       Details of Refund claimed/to be claimed on excess CPF contributions made in " +
                session.PayYear,
            true, Align::Left, 8);
  y += 5;
  const double widths[] = {19, 36, 17, 22, 16, 17, 22, 16, 17};
  const char* captions[] = {"AMOUNT", "PERIOD", "DATE PAID", "CONTRIBUTION", "INTEREST", "DATE",
                            "CONTRIBUTION", "INTEREST", "DATE"};
  const char* groups[] = {"ADDITIONAL WAGES", "REFUND CLAIMED BY EMPLOYER", "REFUND CLAIMED BY EMPLOYEE"};
  double x = kLeft;
  for (int g = 0; g < 3; ++g) {
    const double width = widths[3 * g] + widths[3 * g + 1] + widths[3 * g + 2];
    page.Box(x, y, width, 5, groups[g], Align::Center, true, 6.5);
    double cx = x;
    for (int k = 0; k < 3; ++k) {
      page.Box(cx, y + 5, widths[3 * g + k], 5, captions[3 * g + k], Align::Center, true, 6);
      cx += widths[3 * g + k];
    }
    x += width;
  }
  std::vector<std::size_t> refunds;
  for (const std::string& record : records)
    if (auto it = data.refundIndex.find(record); it != data.refundIndex.end())
      refunds.insert(refunds.end(), it->second.begin(), it->second.end());
  for (int slot = 0; slot < 3; ++slot) {
    std::vector<std::string> cells(9);
    cells[0] = cells[3] = cells[4] = cells[6] = cells[7] = "0.00";
    if (static_cast<std::size_t>(slot) < refunds.size()) {
      const ReportRows::Row r = data.refunds.row(refunds[static_cast<std::size_t>(slot)]);
      cells[0] = FormatAmount(r.money("ADD_WAGES"));
      const Date from = r.date("ADD_FROM_DATE"), to = r.date("ADD_TO_DATE");
      if (!from.isNull()) cells[1] = from.dmy() + (to.isNull() ? "" : " to " + to.dmy());
      cells[2] = FormatDate(r.date("ADD_PAY_DATE"));
      cells[3] = FormatAmount(r.money("ER_REFUND"));
      cells[4] = FormatAmount(r.money("ER_INT"));
      cells[5] = FormatDate(r.date("REFUND_ER_DATE"));
      cells[6] = FormatAmount(r.money("EE_REFUND"));
      cells[7] = FormatAmount(r.money("EE_INT"));
      cells[8] = FormatDate(r.date("REFUND_EE_DATE"));
    }
    double cx = kLeft;
    for (int k = 0; k < 9; ++k) {
      page.Box(cx, y + 10 + slot * 5, widths[k], 5, cells[static_cast<std::size_t>(k)],
               k == 1 ? Align::Center : Align::Right, false, 6.5);
      cx += widths[k];
    }
  }
  y += 10 + 15 + 2;
  page.TextIn(kLeft, y, kWidth, 7,
              "# Indicate the year for which payment is made if it is other than for " + session.PayYear +
                  ". Where payment in respect of more than one year was made in any month in " + session.PayYear + ".",
              false, Align::Left, 6.5);
  return y + 9;
}

void RemarksAndDeclaration(FormBuilder& page, const app::Session& session, const Ir8sData& data,
                           const std::string& empNo, double y) {
  page.Text(kLeft, y, "Remarks :", true, Align::Left, 7.5);
  page.Field(kLeft + 16, y, kWidth - 16, 9, data.appendix.appendixText(empNo, "REMARK"), Align::Left, false, 7.5);
  y += 12;
  // The declaration names who makes it, as the IR8A and the Appendix 8A do.
  const EmployerParticulars employer = data.appendix.Employer(false);
  page.Box(kLeft, y, kWidth, 24);
  page.Text(kLeft + 2, y + 2, "DECLARATION", true, Align::Left, 7.5);
  page.TextIn(kLeft + 2, y + 7.5, 124, 4, "Name of Employer : " + employer.name, false, Align::Left, 7.5);
  page.Text(kLeft + 130, y + 7.5, "Date : " + session.PrintDate.dmy(), false, Align::Left, 7.5);
  page.TextIn(kLeft + 2, y + 12.5, 80, 4, "Name of Authorised Person : " + employer.authorisedPerson, false,
              Align::Left, 7.5);
  page.TextIn(kLeft + 84, y + 12.5, 60, 4, "Designation : " + employer.designation, false, Align::Left, 7.5);
  page.TextIn(kLeft + 146, y + 12.5, 38, 4, "Tel : " + employer.telephone, false, Align::Left, 7.5);
  page.Text(kLeft + 2, y + 18.5, "This is a computer generated document, no signature is required.", false,
            Align::Left, 7);
  page.Text(kLeft, 287, "IR8S(1/" + session.AssessmentYear + ")", true, Align::Left, 7);
}

FormPage Page(const app::Session& session, const Ir8sData& data, const ReportRows::Row& employee,
              const std::vector<std::string>& records) {
  const std::string empNo = employee.text("EMP_NO");
  FormBuilder page(8);
  Heading(page, session);
  Particulars(page, session, data, employee);
  const double y = MonthlyContributions(page, data, records);
  ExcessContributions(page, data, empNo, y);
  RemarksAndDeclaration(page, session, data, empNo, Refunds(page, session, data, records, y + 7));
  return page.Take();
}

ReportRows EmployeeRows(data::Database& db, const app::Session& session, const Ir8sFormOptions& options) {
  SelectionOptions selectionOptions;
  selectionOptions.useRowTypes = false;
  SelectionClauses clauses = BuildSelectionClauses(session, options.selection, selectionOptions);
  clauses.params.emplace_back("period1", session.PayYear + "01");
  clauses.params.emplace_back("period2", session.PayYear + "12");
  return ReportRows(db, EmployeeSql(session, clauses), clauses.params);
}

// The employees of the query that the check box lets through.
std::set<std::string> Printed(const ReportRows& employees, const Ir8sData& data,
                              const Ir8sFormOptions& options) {
  std::set<std::string> printed;
  for (std::size_t i = 0; i < employees.size(); ++i)
    if ((options.everyEmployee || data.NeedsForm(employees.row(i).text("EMP_NO"))) &&
        (!options.cpfWagesOrVoluntaryOnly || data.ExceedsOrVoluntary(employees.row(i))))
      printed.insert(employees.row(i).text("EMP_NO"));
  return printed;
}

}  // namespace

FormDocument Ir8sForms(data::Database& db, const app::Session& session, Ui& ui, const Ir8sFormOptions& options) {
  const EmployeeForms forms = ReadIr8sForms(db, session, options);
  forms.Tell(ui);
  ProgressScope progress(ui, static_cast<int>(forms.Employees().size()), "Preparing Report....");
  return forms.Forms();
}

EmployeeForms ReadIr8sForms(data::Database& db, const app::Session& session, const Ir8sFormOptions& options) {
  struct Read {
    Read(data::Database& db, const app::Session& caller, const Ir8sFormOptions& options)
        : session(caller), employees(EmployeeRows(db, session, options)), figures(db, session) {}
    app::Session session;  // a copy: pages may be built after the caller's session is gone
    ReportRows employees;
    Ir8sData figures;
    std::vector<std::size_t> printed;  // the rows of the employees printed
  };
  auto read = std::make_shared<Read>(db, session, options);
  const std::set<std::string> printed = Printed(read->employees, read->figures, options);
  for (std::size_t i = 0; i < read->employees.size(); ++i) {
    const std::string empNo = read->employees.row(i).text("EMP_NO");
    if (printed.count(empNo) && !read->figures.PrintedWithAnother(empNo, printed)) read->printed.push_back(i);
  }
  FormDocument shape;
  shape.title = "IR8S Report";
  EmployeeForms forms(shape, [read](int index) {
    const ReportRows::Row employee = read->employees.row(read->printed[static_cast<std::size_t>(index)]);
    return Page(read->session, read->figures, employee, read->figures.Records(employee.text("EMP_NO")));
  });
  for (std::size_t row : read->printed) forms.Add(read->employees.row(row).text("EMP_NO"));
  if (!read->figures.appendix.hasCompanyYear()) forms.Notice("Unable to locate Company Year Database!");
  if (!read->figures.appendix.hasParameterYear()) forms.Notice("Unable to locate IR8Apara Year Database!");
  return forms;
}

}  // namespace yearend::reports
