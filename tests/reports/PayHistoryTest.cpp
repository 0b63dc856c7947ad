// The pay-history build into P_HIST1 and the pay history report by employee.
#include <gtest/gtest.h>

#include <map>

#include "support/ScriptedUi.h"
#include "data/Query.h"
#include "reports/PayHistoryReport.h"
#include "support/CompanyBuilder.h"

namespace yearend::testing {
namespace {

struct PayHistory {
  CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;

  PayHistory() {
    session.UserId = "MASTER";
    session.CompanyName = "ABC PTE LTD";
    session.PrintDate = Date::FromYmd(2010, 2, 1);
    company.insert("ALLOWNCE", {{"ALLOW_CODE", "TRANS"}, {"YEAR", "2009"}, {"DESC", "Transport"}, {"IS_FUND", "Y"}, {"IS_TAX", 11.0}});
    company.insert("ALLOWNCE", {{"ALLOW_CODE", "-LOAN"}, {"YEAR", "2009"}, {"DESC", "Loan repayment"}});
  }
  void employee(const std::string& empNo, const std::string& name, const Fields& more = {}) {
    Fields fields{{"EMP_NAME", name}, {"HIDE_WAGE", "N"}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.servedEmployee("MASTER", empNo, "2005-01-01", fields);
  }
  void pay(const std::string& empNo, const std::string& period, double basic, const std::string& cycle = "E") {
    company.insert("P_HTRX", {{"EMPCODE", empNo}, {"PERIOD", period}, {"CYCLE", cycle}, {"BASIC", basic},
                              {"NETT_WAGE", basic}, {"GROSS_WAGE", basic}});
  }
  int build(const std::string& from, const std::string& to, reports::PayHistoryFormat format,
            const std::string& fromEmp = "E1", const std::string& toEmp = "E9") {
    return reports::BuildPayHistory(company.db(), session, ui, {from, to, fromEmp, toEmp, format});
  }
  // P_HIST1 rows of the user by employee, ID and code.
  std::map<std::string, std::map<std::string, data::Value>> rows(const std::string& user = "MASTER") {
    std::map<std::string, std::map<std::string, data::Value>> out;
    data::Query q(company.db(), "SELECT * FROM P_HIST1 WHERE USERID = :U");
    q.param("U", user).open();
    for (q.first(); !q.eof(); q.next()) {
      auto& row = out[q.field("EMPCODE").asText() + "|" + q.field("ID").asText() + "|" + q.field("ALW_CODE").asText()];
      for (const auto& column : q.columns()) row[column] = q.field(column);
    }
    return out;
  }
};

TEST(PayHistoryTest, PortraitColumnsFollowTheCalendarAndCarryTheRangeTotal) {
  PayHistory h;
  h.employee("E1", "ALICE");
  h.pay("E1", "200911", 1000);
  h.pay("E1", "201001", 2000);
  h.pay("E1", "201001", 500, "M");  // a second pay run of the month adds into the same column
  h.pay("E1", "201005", 300);       // the seventh month: second half
  EXPECT_EQ(h.build("200911", "201010", reports::PayHistoryFormat::Portrait), 1);
  auto rows = h.rows();
  const auto& first = rows.at("E1|1| 1");
  const auto& second = rows.at("E1|2| 1");
  EXPECT_EQ(first.at("ALW_DESC").asText(), "Total Basic Salary");
  // Each column is labelled by its own month, not by its position.
  EXPECT_EQ(first.at("DESC01").asText(), "NOV");
  EXPECT_EQ(first.at("DESC03").asText(), "JAN");
  EXPECT_EQ(second.at("DESC01").asText(), "MAY");
  EXPECT_EQ(second.at("DESC06").asText(), "OCT");
  EXPECT_EQ(first.at("DESC07").asText(), "Y-T-D");
  EXPECT_EQ(first.at("YTD01").asMoney(), Money::Whole(1000));
  EXPECT_EQ(first.at("YTD03").asMoney(), Money::Whole(2500));
  EXPECT_EQ(first.at("YTD07").asMoney(), Money::Whole(3500));
  EXPECT_EQ(second.at("YTD01").asMoney(), Money::Whole(300));
  EXPECT_EQ(second.at("YTD07").asMoney(), Money::Whole(3800));

  // Six months or fewer: rows "1" only; labels beyond the range stay blank.
  h.build("200911", "201002", reports::PayHistoryFormat::Portrait);
  rows = h.rows();
  EXPECT_EQ(rows.count("E1|2| 1"), 0u);
  EXPECT_EQ(rows.at("E1|1| 1").at("DESC04").asText(), "FEB");
  EXPECT_EQ(rows.at("E1|1| 1").at("DESC05").asText(), "");
}

TEST(PayHistoryTest, LandscapeTotalsAndBonusesLimitedToTheRange) {
  PayHistory h;
  h.employee("E1", "ALICE");
  h.pay("E1", "200902", 1000);
  h.pay("E1", "200912", 1000);
  h.company.insert("EMPBONUS", {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CYCLE", "B"}, {"BONUS", 700.0}});
  h.company.insert("EMPBONUS", {{"EMPCODE", "E1"}, {"PERIOD", "201001"}, {"CYCLE", "B"}, {"BONUS", 900.0},
                                {"EMPLOYEECPF", 180.0}});
  h.build("200902", "201001", reports::PayHistoryFormat::Landscape);
  auto rows = h.rows();
  const auto& basic = rows.at("E1|1| 1");
  EXPECT_EQ(basic.at("YTD01").asMoney(), Money::Whole(1000));
  EXPECT_EQ(basic.at("YTD11").asMoney(), Money::Whole(1000));
  EXPECT_EQ(basic.at("DEC").asMoney(), Money::Whole(2000));
  EXPECT_EQ(basic.at("DESC12").asText(), "JAN");
  // January 2009 lies before the range: no pay-year bonus line; January 2010 is its last column.
  EXPECT_EQ(rows.count("E1|1|zzz25"), 0u);
  EXPECT_EQ(rows.at("E1|1|zzzz25").at("ALW_DESC").asText(), "BONUSP 2010");
  EXPECT_EQ(rows.at("E1|1|zzzz25").at("YTD12").asMoney(), Money::Whole(900));
  EXPECT_EQ(rows.at("E1|1|zzzz26").at("DEC").asMoney(), Money::Whole(180));

  // The calendar year leaves the 2010 bonus out.
  h.build("200901", "200912", reports::PayHistoryFormat::Landscape);
  rows = h.rows();
  EXPECT_EQ(rows.at("E1|1|zzz25").at("YTD01").asMoney(), Money::Whole(700));
  EXPECT_EQ(rows.count("E1|1|zzzz25"), 0u);
}

TEST(PayHistoryTest, EachDetailTypeAndAllowanceHasItsOwnLine) {
  PayHistory h;
  h.employee("E1", "ALICE");
  h.pay("E1", "200901", 1000);
  h.pay("E1", "200902", 1000);
  // January: weekday then Sunday overtime; February: Sunday only. Numbered by position, February's
  // Sunday hours would land on the weekday line.
  h.company.insert("P_DTRXOT", {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CYCLE", "E"}, {"OTTYPE", "1"}, {"OT_DESC", "OT 1.5"}, {"OTHRS", 10.0}});
  h.company.insert("P_DTRXOT", {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CYCLE", "E"}, {"OTTYPE", "2"}, {"OT_DESC", "OT 2.0"}, {"OTHRS", 4.0}});
  h.company.insert("P_DTRXOT", {{"EMPCODE", "E1"}, {"PERIOD", "200902"}, {"CYCLE", "E"}, {"OTTYPE", "2"}, {"OT_DESC", "OT 2.0"}, {"OTHRS", 6.0}});
  for (const char* code : {"TRANS", "-LOAN", "XYZ"})
    h.company.insert("P_DTRXAW", {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CYCLE", "E"}, {"ALLW_DED_CODE", code}, {"AMOUNT", 50.0}});
  h.build("200901", "200912", reports::PayHistoryFormat::Landscape);
  auto rows = h.rows();
  EXPECT_EQ(rows.at("E1|1|~OT1").at("ALW_DESC").asText(), "OT 1.5");
  EXPECT_EQ(rows.at("E1|1|~OT1").at("DEC").asMoney(), Money::Whole(10));
  EXPECT_EQ(rows.at("E1|1|~OT2").at("ALW_DESC").asText(), "OT 2.0");
  EXPECT_EQ(rows.at("E1|1|~OT2").at("YTD02").asMoney(), Money::Whole(6));
  EXPECT_EQ(rows.at("E1|1|~OT2").at("DEC").asMoney(), Money::Whole(10));
  EXPECT_EQ(rows.at("E1|1|TRANS").at("ALW_DESC").asText(), "Transport");
  EXPECT_EQ(rows.at("E1|1|_LOAN").at("ALW_DESC").asText(), "Loan repayment");
  EXPECT_EQ(rows.at("E1|1|XYZ").at("ALW_DESC").asText(), "XYZ Code Not found");
}

TEST(PayHistoryTest, RebuildReplacesOnlyTheUsersRowsEvenWhenStopped) {
  PayHistory h;
  h.employee("E1", "ALICE");
  h.employee("E2", "BOB");
  h.pay("E1", "200901", 1000);
  h.pay("E2", "200901", 2000);
  h.company.insert("P_HIST1", {{"USERID", "OTHER"}, {"EMPCODE", "E1"}, {"ID", "1"}, {"ALW_CODE", " 1"}});
  h.company.insert("P_HIST1", {{"USERID", "MASTER"}, {"EMPCODE", "E9"}, {"ID", "1"}, {"ALW_CODE", "OLD"}});
  // Stopped at the first or after the first employee: the last build's rows stay as they were.
  for (int stopAt : {1, 2}) {
    h.ui.stepsTaken = 0;
    h.ui.cancelAfterSteps = stopAt;
    EXPECT_THROW(h.build("200901", "200912", reports::PayHistoryFormat::Landscape), RunStopped);
    auto rows = h.rows();
    EXPECT_EQ(rows.size(), 1u) << stopAt;
    EXPECT_EQ(rows.count("E9|1|OLD"), 1u) << stopAt;
    EXPECT_EQ(h.rows("OTHER").size(), 1u);
  }
}

TEST(PayHistoryTest, RefusedRequestsAndConditions) {
  struct Case {
    const char* from;
    const char* to;
    const char* fromEmp;
    const char* toEmp;
    const char* message;
  };
  const Case cases[] = {
      {"200807", "200906", "E1", "E9", nullptr},  // twelve months across the year end
      {"200806", "200906", "E1", "E9", "Sorry,Period Selected cannot greater than 12 month !"},
      {"200901", "200912", "E9", "E1", "Invalid Employee code Range !"},
      {"200905", "200904", "E1", "E9", "Invalid Period Range ! "},
  };
  for (const Case& c : cases) {
    reports::PayHistoryRequest request{c.from, c.to, c.fromEmp, c.toEmp};
    if (!c.message) {
      EXPECT_NO_THROW(reports::CheckPayHistoryRequest(request)) << c.from;
      continue;
    }
    try {
      reports::CheckPayHistoryRequest(request);
      ADD_FAILURE() << c.from << " accepted";
    } catch (const reports::PayHistoryError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  PayHistory h;
  h.employee("E1", "ALICE");
  h.session.QueryCondition = " AND NO_SUCH_FIELD = 1";
  try {
    h.build("200901", "200912", reports::PayHistoryFormat::Landscape);
    ADD_FAILURE() << "built";
  } catch (const reports::PayHistoryError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Invalid Query String Found ! SELECT", 0), 0u) << e.what();
  }
}

std::vector<std::string> Cells(const reports::Listing& listing, const std::string& first) {
  for (const auto& line : listing.lines)
    if (!line.cells.empty() && line.cells[0] == first) return line.cells;
  return {};
}

TEST(PayHistoryTest, ReportHeadingsByCalendarMonthAndHiddenWages) {
  PayHistory h;
  h.employee("E1", "ZED");
  h.employee("E2", "ANN");
  h.employee("E3", "SECRET");
  h.company.db().execute("UPDATE EMPLOYEE SET HIDE_WAGE = 'T' WHERE EMP_NO = 'E3'");
  for (const char* e : {"E1", "E2", "E3"}) h.pay(e, "200911", 1000);
  reports::PayHistoryOptions options;
  options.request = {"200911", "201010", "E1", "E9", reports::PayHistoryFormat::Landscape};
  reports::Listing listing = reports::PayHistoryReport(h.company.db(), h.session, h.ui, options);
  EXPECT_EQ(listing.title, "PAY HISTORY BY EMPLOYEE FROM PERIOD 200911 To 201010");
  EXPECT_EQ(listing.columns[3].caption, "NOV");
  EXPECT_EQ(listing.columns[5].caption, "JAN");
  EXPECT_EQ(listing.columns[14].caption, "OCT");
  std::vector<std::string> headers;
  for (const auto& line : listing.lines)
    if (line.kind == reports::ListingLine::Kind::GroupHeader) headers.push_back(line.cells[0]);
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0], "Employee's code : E2  ( ANN ) ");  // sorted by name

  h.session.HideWage = app::WageHiding::HiddenEmployees;
  listing = reports::PayHistoryListing(h.company.db(), h.session, options);
  EXPECT_NE(listing.subtitles[0].find(" (Exclude Hide Wage Employee)"), std::string::npos);
  int employees = 0;
  for (const auto& line : listing.lines) employees += line.kind == reports::ListingLine::Kind::GroupHeader;
  EXPECT_EQ(employees, 2);
  const auto basic = Cells(listing, "Total Basic Salary");
  ASSERT_EQ(basic.size(), 16u);
  EXPECT_EQ(basic[3], "1,000.00");
  EXPECT_EQ(basic[4], "0.00");
  EXPECT_EQ(basic[15], "1,000.00");

  // Portrait: each half has its own month heading.
  options.request.format = reports::PayHistoryFormat::Portrait;
  listing = reports::PayHistoryReport(h.company.db(), h.session, h.ui, options);
  std::vector<std::vector<std::string>> headings;
  for (const auto& line : listing.lines)
    if (line.bold && line.kind == reports::ListingLine::Kind::Detail) headings.push_back(line.cells);
  ASSERT_GE(headings.size(), 2u);
  EXPECT_EQ(headings[0][3], "NOV");
  EXPECT_EQ(headings[0][9], "Y-T-D");
  EXPECT_EQ(headings[1][3], "MAY");
  EXPECT_EQ(headings[1][9], "YTD TOTAL");
}

}  // namespace
}  // namespace yearend::testing
