// Pay history report by employee.
#include "reports/PayHistoryReport.h"

#include <map>

#include "app/EmployeeScope.h"
#include "app/ReportSelection.h"
#include "common/TextUtils.h"
#include "data/Query.h"
#include "reports/Formats.h"

namespace yearend::reports {

namespace {

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::map<std::string, std::string> Codes(data::Database& db, const char* category) {
  std::map<std::string, std::string> codes;
  data::Statement s = db.prepare("SELECT CODE, \"DESC\" FROM CODE WHERE CATEGORY = :CATEGORY");
  s.bind("CATEGORY", category);
  while (s.step()) codes[RightTrimSpaces(s.column(0).asText())] = RightTrimSpaces(s.column(1).asText());
  return codes;
}

std::string Described(const std::map<std::string, std::string>& codes, const std::string& code) {
  auto it = codes.find(code);
  return code + " ( " + (it == codes.end() ? std::string() : it->second) + " ) ";
}

std::string Number(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

Listing PayHistoryReport(data::Database& db, const app::Session& session, Ui& ui, const PayHistoryOptions& options) {
  reports::CheckPayHistoryRequest(options.request);
  BuildPayHistory(db, session, ui, options.request);
  return PayHistoryListing(db, session, options);
}

Listing PayHistoryListing(data::Database& db, const app::Session& session, const PayHistoryOptions& options) {
  const reports::PayHistoryRequest& request = options.request;
  const bool landscape = request.format == reports::PayHistoryFormat::Landscape;
  const auto periods = reports::PeriodList(request.fromPeriod);
  const int monthCount = reports::MonthsBetween(request.fromPeriod, request.toPeriod);

  Listing listing;
  listing.companyName = session.CompanyName;
  listing.title = "PAY HISTORY BY EMPLOYEE FROM PERIOD " + request.fromPeriod + " To " + request.toPeriod;
  std::string query = "Query : " + session.QueryName +
                      (session.QueryDescription.empty() ? " " : " ( " + session.QueryDescription + " ) ");
  query += " plus (Emp :" + request.fromEmployee + " To Emp :" + request.toEmployee + " )";
  if (session.HideWage != app::WageHiding::None) query += " (Exclude Hide Wage Employee)";
  listing.subtitles = {query, "Userid : " + session.UserId};
  listing.printDate = session.PrintDate;
  listing.page.orientation = landscape ? Orientation::Landscape : Orientation::Portrait;
  listing.page.fontPt = 7;
  listing.closingLines = {
      "Items marked $, NPL or ABS are deductions or allowances that affect the gross wage; allowances marked "
      "@$ do not affect it.",
      " Gross Wage = (Basic - Total NPL$ - $Deduction - ABS - NPL) + Allowance"};

  // Columns are labelled by the calendar months of the range; months beyond it are left blank.
  auto monthCaption = [&](int column) {
    return column < monthCount ? reports::MonthLabel(periods[static_cast<std::size_t>(column)]) : std::string();
  };
  listing.columns = {{"Description", landscape ? 40.0 : 44.0}, {"CPF", 7, Align::Center}, {"TAX", 8, Align::Center}};
  if (landscape) {
    for (int m = 0; m < 12; ++m) listing.columns.push_back({monthCaption(m), 16.5, Align::Right});
    listing.columns.push_back({"TOTAL", 20, Align::Right});
  } else {
    for (int m = 0; m < 6; ++m) listing.columns.push_back({"", 17, Align::Right});
    listing.columns.push_back({"", 22, Align::Right});
  }

  std::string sql =
      "SELECT EMPLOYEE.\"EMP_NO\", P_hist1.\"ID\", P_hist1.\"ALW_CODE\", P_hist1.\"EMPCODE\", "
      "EMPLOYEE.\"EMP_NAME\", EMPLOYEE.\"DOB\", EMPLOYEE.\"TERMINATION_DATE\", EMPLOYEE.\"FUND_LEVY\", "
      "EMPSERV.\"DEPARTMENT\" AS \"DEPARTMENT_CODE\", EMPSERV.\"COST_CENTRE\" AS \"COST_CENTRE_CODE\", "
      "EMPLOYEE.\"OCCUPATION_CODE\", EMPLOYEE.\"HIRED_DATE\", P_hist1.\"ALW_DESC\"";
  for (int i = 1; i <= 12; ++i) sql += ", P_hist1.\"YTD" + TwoDigits(i) + "\"";
  for (int i = 1; i <= 7; ++i) sql += ", P_hist1.\"DESC" + TwoDigits(i) + "\"";
  sql +=
      ", P_hist1.\"DEC\" as TOTAL FROM \"P_HIST1.ADT\" P_HIST1, \"EMPSERV.ADT\" EMPSERV, \"EMPLOYEE.ADT\" EMPLOYEE "
      "WHERE ( P_hist1.EMPCODE = EMPLOYEE.EMP_NO ) AND ( P_hist1.EMPCODE = EMPSERV.EMP_NO ) AND "
      "( P_HIST1.EMPCODE >= :EMPCODE1 ) AND ( P_HIST1.EMPCODE <= :EMPCODE2 ) AND "
      "( EMPSERV.\"USERID\" = :USERID ) AND ( P_HIST1.\"USERID\" = :USERID1 ) ";
  sql += app::EmployeeScope(session).Condition() + app::WageVisibilityCondition(session);
  sql += std::string(" ORDER BY ") + (options.sortByName ? "EMPLOYEE.\"EMP_NAME\", " : "") +
         "EMPLOYEE.\"EMP_NO\", P_HIST1.\"ID\", P_HIST1.\"ALW_CODE\"";
  data::Query rows(db, sql);
  rows.param("EMPCODE1", request.fromEmployee).param("EMPCODE2", request.toEmployee);
  rows.param("USERID", session.UserId).param("USERID1", session.UserId);
  rows.open();

  const auto departments = Codes(db, "DEP"), occupations = Codes(db, "OCU");
  std::map<std::string, std::pair<std::string, std::string>> classes;  // allowance code -> is_fund, is_tax
  {
    data::Statement s = db.prepare("SELECT ALLOW_CODE, IS_FUND, IS_TAX FROM ALLOWNCE WHERE YEAR = :YEAR");
    s.bind("YEAR", session.PayYear);
    while (s.step())
      classes[RightTrimSpaces(s.column(0).asText())] = {RightTrimSpaces(s.column(1).asText()),
                                                         Number(s.column(2).asDouble())};
  }

  std::string employee;
  std::string block;
  for (rows.first(); !rows.eof(); rows.next()) {
    const std::string empNo = RightTrimSpaces(rows.field("EMP_NO").asText());
    const std::string id = RightTrimSpaces(rows.field("ID").asText());
    if (empNo != employee) {
      if (!employee.empty()) listing.lines.push_back({ListingLine::Kind::Blank, {}, false});
      employee = empNo;
      block.clear();
      const std::string name = options.hideEmployeeHeader ? "" : "  ( " + RightTrimSpaces(rows.field("EMP_NAME").asText()) + " ) ";
      listing.groupHeader("Employee's code : " + empNo + name);
      std::string details = "Hired Date : " + FormatDate(rows.field("HIRED_DATE").asDate());
      if (!options.hideEmployeeHeader) {
        details += "    Department : " + Described(departments, RightTrimSpaces(rows.field("DEPARTMENT_CODE").asText()));
        details += "   Occupation : " + Described(occupations, RightTrimSpaces(rows.field("OCCUPATION_CODE").asText()));
      }
      listing.text(details);
      listing.text("DOB: " + FormatDate(rows.field("DOB").asDate()) +
                   "    Fund Class: " + RightTrimSpaces(rows.field("FUND_LEVY").asText()) +
                   "    Date of Cessation : " + FormatDate(rows.field("TERMINATION_DATE").asDate()));
    }
    if (!landscape && id != block) {
      // Each half of the range has its own month heading; the second may start a new page.
      if (id == "2" && !block.empty() && options.newPageForSecondHalf)
        listing.lines.push_back({ListingLine::Kind::PageBreak, {}, false});
      block = id;
      const int first = id == "2" ? 6 : 0;
      ListingLine heading{ListingLine::Kind::Detail, {"", "CPF", "TAX"}, true};
      for (int m = 0; m < 6; ++m) heading.cells.push_back(monthCaption(first + m));
      heading.cells.push_back(id == "2" ? "YTD TOTAL" : "Y-T-D");
      listing.lines.push_back(std::move(heading));
    }

    const std::string code = RightTrimSpaces(rows.field("ALW_CODE").asText());
    std::string lookup = code;
    if (!lookup.empty() && lookup[0] == '_') lookup[0] = '-';
    ListingLine line{code == "zzz" ? ListingLine::Kind::GroupFooter : ListingLine::Kind::Detail, {}, false};
    line.cells.push_back(RightTrimSpaces(rows.field("ALW_DESC").asText()));
    auto cls = classes.find(lookup);
    if (cls == classes.end() && lookup != code) cls = classes.find(code);
    line.cells.push_back(cls == classes.end() ? "" : cls->second.first);
    line.cells.push_back(cls == classes.end() ? "" : cls->second.second);
    const int shown = landscape ? 12 : 6, first = (!landscape && id == "2") ? 6 : 0;
    for (int m = 0; m < shown; ++m)
      line.cells.push_back(first + m < monthCount ? FormatAmount(rows.field("YTD" + TwoDigits(m + 1)).asMoney()) : "");
    line.cells.push_back(FormatAmount(rows.field(landscape ? "TOTAL" : "YTD07").asMoney()));
    listing.lines.push_back(std::move(line));
  }
  return listing;
}

}  // namespace yearend::reports
