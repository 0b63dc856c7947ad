// Appendix 8B report, laid out like the IRAS Appendix 8B of the year of assessment 2010 (A4 landscape).
#include "reports/Appendix8bReport.h"

#include <algorithm>
#include <array>
#include <map>

#include "app/EmployeeScope.h"
#include "app/ReportSelection.h"
#include "common/TextUtils.h"
#include "data/Query.h"
#include "reports/FormBuilder.h"
#include "reports/Formats.h"

namespace yearend::reports {

namespace {

enum SectionIndex { SectionA, SectionB, SectionC, SectionD };

struct SectionText {
  const char* heading;
  const char* totalCaption;
};
constexpr SectionText kSections[] = {
    {"SECTION A: EMPLOYEE EQUITY-BASED REMUNERATION (EEBR) SCHEME",
     "(I) TOTAL OF GROSS ESOP/ESOW GAINS IN SECTION A "},
    {"SECTION B: EQUITY REMUNERATION INCENTVE SCHEME (ERIS) SMEs",
     "(II) TOTAL OF GROSS ESOP/ESOW GAINS IN SECTION B "},
    {"SECTION C: EQUITY REMUNERATION INCENTVE SCHEME (ERIS) ALL CORPPORATIONS",
     "(III) TOTAL OF GROSS ESOP/ESOW GAINS IN SECTION C "},
    {"SECTION D: EQUITY REMUNERATION INCENTIVE SCHEME (ERIS) START-UPs",
     "(IV) TOTAL OF GROSS ESOP/ESOW GAINS IN SECTION D "},
};

// Any type that is not one of the four prints under section C.
int SectionOf(const std::string& type) {
  if (type == "A_ESOP") return SectionA;
  if (type == "B_EESOP") return SectionB;
  if (type == "D_ERIS") return SectionD;
  return SectionC;
}
// The exempt-gain column of a section (EESOP, CSOP, ERIS); none in section A.
int ExemptColumnOf(int section) { return section - 1; }

struct Option {
  int section = SectionC;
  std::string registration, company, shareType, granted, exercised;
  Decimal price, marketAtGrant, marketAtExercise, shares;
  std::array<Money, 3> exempt{};  // EESOP, CSOP, ERIS
  Money notQualifying, gross;
};

struct EmployeeBlock {
  std::string empNo, taxReference, name, nationality, birth, sex;
  // Group items in order, each with its options in section order.
  std::vector<std::pair<long long, std::vector<Option>>> groups;
  Money sectionE;
};

// A line of the table: a section heading, an option, a section total or the employee's Section E.
struct TableLine {
  enum class Kind { Heading, Detail, Total, SectionE } kind = Kind::Detail;
  int section = SectionC;
  const Option* option = nullptr;
  std::array<Money, 3> exempt{};
  Money notQualifying{}, gross{};
};

std::string Trim(const data::Value& v) { return RightTrimSpaces(v.asText()); }

std::string ReportSql(const app::Session& session, bool byName) {
  std::string sql =
      "select APPD8B.*,INCOME_TAX_AC_NO,employee.new_ic,employee.emp_name,employee.dob,employee.national_code,"
      "employee.sex from APPD8B,employee,empserv "
      "where APPD8B.emp_no = employee.emp_no and employee.emp_no >= :emp_no1 "
      "and employee.emp_no <= :emp_no2 and  APPD8B.\"year\" =:year "
      "and employee.emp_no = empserv.emp_no and  EMPSERV.USERID=:USERID "
      "and  APPD8B.\"TYPE\" <> 'REM' ";
  // Employees whose wages the user may not see are left out, as in every other report.
  sql += app::EmployeeScope(session).Condition() + app::WageVisibilityCondition(session);
  // The number after the name keeps two employees of one name apart.
  sql += byName ? " order by employee.emp_name,employee.emp_no,APPD8B.GRPID,APPD8B.type,APPD8B.inc_no "
                : " order by APPD8B.emp_no,APPD8B.GRPID,APPD8B.type,APPD8B.inc_no ";
  return sql;
}

std::vector<EmployeeBlock> ReadEmployees(data::Database& db, const app::Session& session,
                                         const Appendix8bOptions& options) {
  if (options.fromEmployee > options.toEmployee) throw ReportError("Invalid Employee code Range !");
  std::map<std::string, std::string> nationalities;
  {
    data::Statement s = db.prepare("SELECT CODE, \"DESC\" FROM CODE WHERE CATEGORY = 'NAT'");
    while (s.step()) nationalities[Trim(s.column(0))] = Trim(s.column(1));
  }
  data::Query rows(db, ReportSql(session, options.byName));
  rows.param("emp_no1", options.fromEmployee).param("emp_no2", options.toEmployee);
  rows.param("year", session.PayYear).param("USERID", session.UserId);
  rows.open();

  std::vector<EmployeeBlock> employees;
  for (rows.first(); !rows.eof(); rows.next()) {
    const std::string empNo = Trim(rows.field("EMP_NO"));
    if (employees.empty() || employees.back().empNo != empNo) {
      EmployeeBlock block;
      block.empNo = empNo;
      const std::string newIc = Trim(rows.field("NEW_IC"));
      block.taxReference = newIc.empty() ? Trim(rows.field("INCOME_TAX_AC_NO")) : newIc;
      block.name = Trim(rows.field("EMP_NAME"));
      const std::string nationality = Trim(rows.field("NATIONAL_CODE"));
      auto it = nationalities.find(nationality);
      block.nationality = it == nationalities.end() ? nationality : it->second;
      block.birth = FormatDate(rows.field("DOB").asDate());
      block.sex = Trim(rows.field("SEX")) == "M" ? "MALE" : "FEMALE";
      employees.push_back(std::move(block));
    }
    EmployeeBlock& block = employees.back();
    const long long group = rows.field("GRPID").asInteger();
    if (block.groups.empty() || block.groups.back().first != group) block.groups.push_back({group, {}});
    Option option;
    option.section = SectionOf(Trim(rows.field("TYPE")));
    option.shares = rows.field("NUM_SHARE_ACQ").asDecimal();
    if (!option.shares.isZero()) {
      option.registration = Trim(rows.field("RCB_NO"));
      option.company = Trim(rows.field("COMPY_NAME"));
    }
    option.shareType = Trim(rows.field("SHARE_TYPE"));
    option.granted = FormatDate(rows.field("DATE_SOG").asDate());
    option.exercised = FormatDate(rows.field("DATE_ESO").asDate());
    option.price = rows.field("PRICE_SO").asDecimal();
    option.marketAtGrant = rows.field("MKT_VAL_SOG").asDecimal();
    option.marketAtExercise = rows.field("MKT_VAL_ESO").asDecimal();
    option.exempt = {rows.field("EESOP").asMoney(), rows.field("CSOP").asMoney(), rows.field("ERIS").asMoney()};
    option.notQualifying = rows.field("GROSS_NQTE").asMoney();
    option.gross = rows.field("GROSS_SOG").asMoney();
    block.sectionE += option.gross;
    block.groups.back().second.push_back(std::move(option));
  }
  // Within a group the sections print in their order, whatever the type's spelling sorts as.
  for (EmployeeBlock& block : employees)
    for (auto& group : block.groups)
      std::stable_sort(group.second.begin(), group.second.end(),
                       [](const Option& a, const Option& b) { return a.section < b.section; });
  return employees;
}

std::vector<TableLine> TableOf(const std::vector<Option>& options, bool lastGroup, const EmployeeBlock& block) {
  std::vector<TableLine> lines;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& option = options[i];
    if (i == 0 || options[i - 1].section != option.section)
      lines.push_back({TableLine::Kind::Heading, option.section});
    lines.push_back({TableLine::Kind::Detail, option.section, &option});
    if (i + 1 == options.size() || options[i + 1].section != option.section)
      lines.push_back({TableLine::Kind::Total, option.section});
  }
  // Section totals: the sums of the section's options just listed.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != TableLine::Kind::Total) continue;
    for (std::size_t j = i; j-- > 0 && lines[j].kind != TableLine::Kind::Heading;) {
      const Option& option = *lines[j].option;
      for (std::size_t k = 0; k < 3; ++k) lines[i].exempt[k] += option.exempt[k];
      lines[i].notQualifying += option.notQualifying;
      lines[i].gross += option.gross;
    }
  }
  if (lastGroup) {
    TableLine sectionE{TableLine::Kind::SectionE};
    sectionE.gross = block.sectionE;
    lines.push_back(sectionE);
  }
  return lines;
}

// Columns of the table: left edges and widths in millimetres.
struct TableColumn {
  const char* caption;
  double width;
};
constexpr TableColumn kColumns[] = {
    {"Company\nRegistration No.", 20}, {"Name of Company", 41},         {"Class of\nShare", 11},
    {"Date of\nGrant", 16},            {"Date of\nExercise", 16},       {"Exercise Price\nof ESOP/Price\nPaid (ESOW)", 20},
    {"Open Market\nValue at Grant", 20}, {"Open Market\nValue at Exercise", 20}, {"No. of Shares\nAcquired", 21},
    {"Exempt Gains\nEESOP", 18},       {"Exempt Gains\nCSOP", 18},       {"Exempt Gains\nERIS", 18},
    {"Gross Amount\nnot qualifying\nfor Exemption", 19}, {"Gross Amount\nof Gains", 19},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
constexpr double kLeftMargin = 10, kTableTop = 66, kHeaderHeight = 11, kRowHeight = 4.6, kTableBottom = 160;
constexpr double kCellFont = 6.5;

struct Particulars {
  std::string registration, company, telephone, person, designation, incorporation;
};

void PageFrame(FormBuilder& page, const app::Session& session, const Appendix8bOptions& options,
               const EmployeeBlock& block, const Particulars& employer) {
  const std::string formYear = std::to_string(session.PayYearNumber + 1);
  page.Text(kLeftMargin, 8, options.form8e ? "Appendix 8E" : "Appendix 8B", true, Align::Left, 16);
  page.Box(232, 7, 55, 6, "YEAR OF ASSESSMENT", Align::Center, true, 7);
  page.Box(232, 13, 55, 7, formYear, Align::Center, true, 12);
  if (options.revised) page.Text(148.5, 9, "REVISED COPY", true, Align::Center, 12);
  page.TextIn(45, 16, 180, 9,
              "DETAILS OF GAIN AND PROFITS FROM STOCK OPTIONS(ESOP)/OTHER FORMSOF EMPLOYEE SHARE OWNERSHIP(ESOW) "
              "PLANS FOR THE YEAR ENDED 31 DEC " + session.PayYear,
              true, Align::Center, 9);
  page.TextIn(kLeftMargin, 26, 277, 8,
              options.form8e
                  ? "The Information printed on this statement is NOT REQUIRED to be reported in your tax form.It "
                    "will be automatically included in your Income Tax notice of Assesment. This statement is for "
                    "your retention."
                  : "(Fill in this form and give it to your employee / submit to IRAS ( if required) by 1 Mar " +
                        session.AssessmentYear +
                        ". Kindly read the explanatory notes when completing this form.)",
              false, Align::Center, 7.5);

  // The employee's particulars.
  page.Box(kLeftMargin, 36, 277, 26);
  page.Text(kLeftMargin + 2, 38, "Tax Ref.(NRIC/FIN) :", true, Align::Left, 8);
  page.Field(kLeftMargin + 38, 37.5, 60, 4.5, block.taxReference, Align::Left, false, 8);
  page.Text(kLeftMargin + 2, 44, "Name of employee  :  ", true, Align::Left, 8);
  page.Field(kLeftMargin + 38, 43.5, 150, 4.5, block.name, Align::Left, false, 8);
  page.Text(kLeftMargin + 2, 50, "Nationality :  ", true, Align::Left, 8);
  page.Field(kLeftMargin + 38, 49.5, 70, 4.5, block.nationality, Align::Left, false, 8);
  page.Text(kLeftMargin + 110, 50, "Date of Birth :  ", true, Align::Left, 8);
  page.Field(kLeftMargin + 135, 49.5, 30, 4.5, block.birth, Align::Left, false, 8);
  page.Text(kLeftMargin + 180, 50, "Sex :  ", true, Align::Left, 8);
  page.Field(kLeftMargin + 190, 49.5, 30, 4.5, block.sex, Align::Left, false, 8);
  page.Text(kLeftMargin + 2, 56, "Employee No. : " + block.empNo, false, Align::Left, 7);

  // The table's column captions.
  double x = kLeftMargin;
  for (const TableColumn& column : kColumns) {
    page.Box(x, kTableTop, column.width, kHeaderHeight, column.caption, Align::Center, true, 5.8);
    x += column.width;
  }

  // Declaration.
  const double y = 166;
  page.Box(kLeftMargin, y, 277, 34);
  page.Text(kLeftMargin + 2, y + 2, "DECLARATION", true, Align::Left, 8);
  page.Text(kLeftMargin + 2, y + 8, "Tax Ref. (Company Registration No.) : " + employer.registration, false, Align::Left, 8);
  page.Text(kLeftMargin + 140, y + 8, "Name of Employer : " + employer.company, false, Align::Left, 8);
  page.Text(kLeftMargin + 2, y + 14,
            "Date of Incorporation ( For ERIS (Start-ups only): " + employer.incorporation, false, Align::Left, 8);
  page.Text(kLeftMargin + 2, y + 20, "Name of Authorised Person : " + employer.person, false, Align::Left, 8);
  page.Text(kLeftMargin + 140, y + 20, "Designation : " + employer.designation, false, Align::Left, 8);
  page.Text(kLeftMargin + 2, y + 26, "Tel : " + employer.telephone, false, Align::Left, 8);
  page.Text(kLeftMargin + 140, y + 26, "Date : " + session.PrintDate.dmy(), false, Align::Left, 8);
  page.Text(148.5, 203, "This is a computer generated document, no signature is required.", false, Align::Center, 7);
}

void PaintLine(FormBuilder& page, const TableLine& line, double y) {
  auto cell = [&](int column, const std::string& text, Align align = Align::Right, bool bold = false) {
    double x = kLeftMargin;
    for (int c = 0; c < column; ++c) x += kColumns[c].width;
    page.Box(x, y, kColumns[column].width, kRowHeight, text, align, bold, kCellFont);
  };
  auto span = [&](int from, int to, const std::string& text, bool bold) {
    double x = kLeftMargin, width = 0;
    for (int c = 0; c < from; ++c) x += kColumns[c].width;
    for (int c = from; c <= to; ++c) width += kColumns[c].width;
    page.Box(x, y, width, kRowHeight, text, Align::Left, bold, kCellFont);
  };
  // The exempt-gain columns that do not belong to the section stay blank.
  auto exempt = [&](const std::array<Money, 3>& amounts, int section, bool bold) {
    for (int k = 0; k < 3; ++k)
      cell(9 + k, ExemptColumnOf(section) == k ? FormatAmount(amounts[static_cast<std::size_t>(k)]) : "",
           Align::Right, bold);
  };
  switch (line.kind) {
    case TableLine::Kind::Heading:
      span(0, kColumnCount - 1, kSections[line.section].heading, true);
      break;
    case TableLine::Kind::Detail: {
      const Option& o = *line.option;
      cell(0, o.registration, Align::Left);
      cell(1, o.company, Align::Left);
      cell(2, o.shareType, Align::Center);
      cell(3, o.granted, Align::Center);
      cell(4, o.exercised, Align::Center);
      cell(5, FormatDecimal(o.price, 5));
      cell(6, line.section == SectionA ? "" : FormatDecimal(o.marketAtGrant, 5));
      cell(7, FormatDecimal(o.marketAtExercise, 5));
      cell(8, FormatDecimal(o.shares, 5));
      exempt(o.exempt, line.section, false);
      cell(12, FormatAmount(o.notQualifying));
      cell(13, FormatAmount(o.gross));
      break;
    }
    case TableLine::Kind::Total:
      span(0, 8, kSections[line.section].totalCaption, true);
      exempt(line.exempt, line.section, true);
      cell(12, FormatAmount(line.notQualifying), Align::Right, true);
      cell(13, FormatAmount(line.gross), Align::Right, true);
      break;
    case TableLine::Kind::SectionE:
      span(0, 12,
           "Section E : Total Gross Amount of ESOP/SOW Gains (I+ II + III + IV) :    (THIS AMOUNT TO BE REFLECTED "
           "IN ITEM D(8) OF FORM IR8A)",
           true);
      cell(13, FormatAmount(line.gross), Align::Right, true);
      break;
  }
}

Particulars ReadEmployer(data::Database& db, const app::Session& session) {
  Particulars employer;
  data::Statement company = db.prepare("select co_reg,company,ctel_no from paypara1 where paypara1.\"year\" = :year");
  company.bind("year", session.PayYear);
  if (company.step()) {
    employer.registration = Trim(company.column("CO_REG"));
    employer.company = Trim(company.column("COMPANY"));
    employer.telephone = Trim(company.column("CTEL_NO"));
  }
  data::Statement parameters =
      db.prepare("select AUTHORISED_PERSON, DESIGNATION, ERIS_DATE from IR8APARA where \"YEAR\" = :year");
  parameters.bind("year", session.PayYear);
  if (parameters.step()) {
    employer.person = Trim(parameters.column("AUTHORISED_PERSON"));
    employer.designation = Trim(parameters.column("DESIGNATION"));
    employer.incorporation = FormatDate(parameters.column("ERIS_DATE").asDate());
  }
  return employer;
}

}  // namespace

FormDocument Appendix8bReport(data::Database& db, const app::Session& session, const Appendix8bOptions& options) {
  return ReadAppendix8bForms(db, session, options).Forms();
}

EmployeeForms ReadAppendix8bForms(data::Database& db, const app::Session& session,
                                  const Appendix8bOptions& options) {
  struct Read {
    Read(data::Database& db, const app::Session& caller, const Appendix8bOptions& chosen)
        : session(caller),
          options(chosen),
          employees(ReadEmployees(db, session, options)),
          employer(ReadEmployer(db, session)) {}
    // A page: its employee, his group item and the line of the item's table it starts at.
    struct Place {
      std::size_t employee, group, firstLine;
    };
    app::Session session;  // copies: pages may be built after the caller's are gone
    Appendix8bOptions options;
    std::vector<EmployeeBlock> employees;
    Particulars employer;
    std::vector<Place> pages;
  };
  auto read = std::make_shared<Read>(db, session, options);
  const std::size_t perPage =
      static_cast<std::size_t>((kTableBottom - kTableTop - kHeaderHeight) / kRowHeight);
  FormDocument shape;
  shape.title = options.form8e ? "Appendix 8E" : "Appendix 8B";
  shape.page.orientation = Orientation::Landscape;
  EmployeeForms forms(shape, [read, perPage](int index) {
    const Read::Place& place = read->pages[static_cast<std::size_t>(index)];
    const EmployeeBlock& block = read->employees[place.employee];
    const std::vector<TableLine> lines =
        TableOf(block.groups[place.group].second, place.group + 1 == block.groups.size(), block);
    FormBuilder page(8);
    PageFrame(page, read->session, read->options, block, read->employer);
    double y = kTableTop + kHeaderHeight;
    for (std::size_t i = place.firstLine; i < lines.size() && i < place.firstLine + perPage; ++i) {
      PaintLine(page, lines[i], y);
      y += kRowHeight;
    }
    return page.Take();
  });
  for (std::size_t e = 0; e < read->employees.size(); ++e) {
    // A new page for every employee and every group item of his, and more when the lines do not fit.
    const EmployeeBlock& block = read->employees[e];
    const std::size_t before = read->pages.size();
    for (std::size_t g = 0; g < block.groups.size(); ++g) {
      const std::size_t lines = TableOf(block.groups[g].second, g + 1 == block.groups.size(), block).size();
      for (std::size_t first = 0; first < lines; first += perPage) read->pages.push_back({e, g, first});
    }
    forms.Add(block.empNo, static_cast<int>(read->pages.size() - before));
  }
  return forms;
}

}  // namespace yearend::reports
