// Allowance code maintenance: adding with its report column, editing with the ledger line, the deletion
// rules, view-only users and closing with unsaved changes.
#include <gtest/gtest.h>

#include <functional>

#include "support/ScriptedUi.h"
#include "support/CompanyBuilder.h"
#include "yearend/AllowanceCodeMaintenance.h"

namespace yearend::testing {
namespace {

struct OpenCodes {
  CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;
  AllowanceCodeMaintenance codes{company.db(), session, ui};

  // A code of the year with its report column (the column is shared with the code's other years).
  OpenCodes& code(const std::string& code, const std::string& year, int trnno, const Fields& more = {}) {
    Fields fields{{"ALLOW_CODE", code}, {"YEAR", year}, {"DESC", code + " DESC"}, {"TRNNO", trnno}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.insert("ALLOWNCE", fields);
    if (year == "2009")
      company.insert("RTABLE",
                     {{"NO", trnno}, {"HEADING", code + " DESC"}, {"DATABASE1", "ALLW"}, {"FIELD", code}});
    return *this;
  }
  int row(const std::string& code) const {
    for (int r = 0; r < codes.rowCount(); ++r)
      if (codes.value(r, "ALLOW_CODE").asText() == code) return r;
    return -1;
  }
  std::int64_t count(const std::string& sql, const data::Params& params = {}) {
    return company.db().scalar(sql, params).asInteger();
  }
};

TEST(AllowanceCodeMaintenanceTest, AddingACodeGivesItANumberAndAReportColumn) {
  OpenCodes s;
  s.company.insert("TRNNO", {{"TRNNO", 41}});
  s.code("BASIC", "2009", 7);
  s.codes.Open();
  s.codes.Insert();
  s.codes.set("ALLOW_CODE", "MEAL");
  s.codes.set("DESC", "MEAL ALLOWANCE");
  s.codes.Post();

  const int meal = s.row("MEAL");
  ASSERT_GE(meal, 0);
  EXPECT_EQ(s.codes.value(meal, "TRNNO").asInteger(), 42);
  EXPECT_EQ(s.codes.value(meal, "YEAR").asText(), "2009");
  EXPECT_EQ(s.codes.value(meal, "IS_FUND").asText(), "N");
  EXPECT_EQ(s.count("SELECT TRNNO FROM TRNNO"), 42);
  EXPECT_EQ(
      s.count("SELECT COUNT(*) FROM RTABLE WHERE NO = 42 AND NO2 = 0 AND HEADING = 'MEAL ALLOWANCE' AND "
              "CODE = 'AMOUNT' AND DATABASE1 = 'ALLW' AND FIELD = 'MEAL' AND WIDTH = 12 AND TYPE1 = 'N' AND "
              "HIDE_WAGE = 'T'"),
      1);
  EXPECT_TRUE(s.codes.isLocked(meal, "ALLOW_CODE"));

  // The same code again is refused and leaves the counter alone.
  s.codes.Insert();
  s.codes.set("ALLOW_CODE", "MEAL");
  try {
    s.codes.Post();
    ADD_FAILURE() << "duplicate accepted";
  } catch (const YearEndError& e) {
    EXPECT_STREQ(e.what(), "Duplicate Allowance Code found !");
  }
  EXPECT_TRUE(s.codes.inserting());
  s.codes.Cancel();
  EXPECT_EQ(s.count("SELECT TRNNO FROM TRNNO"), 42);

  // A TAX class the IR8A has no item for is refused where it is set, naming the class.
  for (double refused : {13.0, 6.5, 100.0}) {
    s.codes.Insert();
    s.codes.set("ALLOW_CODE", "ODD");
    s.codes.set("IS_TAX", refused);
    try {
      s.codes.Post();
      ADD_FAILURE() << refused << " accepted";
    } catch (const YearEndError& e) {
      EXPECT_NE(std::string(e.what()).find("TAX class " + data::Value(refused).asText() + " of allowance code ODD"),
                std::string::npos)
          << e.what();
    }
    s.codes.Cancel();
  }
  EXPECT_EQ(s.count("SELECT COUNT(*) FROM ALLOWNCE WHERE ALLOW_CODE = 'ODD'"), 0);
  EXPECT_EQ(s.count("SELECT COUNT(*) FROM ALLOWNCE WHERE ALLOW_CODE = 'MEAL'"), 1);

  // Opened for one code: the code is appended and saved at once.
  s.codes.AddCode("BONUS");
  EXPECT_EQ(s.codes.value(s.row("BONUS"), "TRNNO").asInteger(), 43);
}

TEST(AllowanceCodeMaintenanceTest, EditingRenamesTheReportColumnAndKeepsTheLedgerLine) {
  OpenCodes s;
  s.code("MEAL", "2009", 5);
  s.company.insert("RTABLE", {{"NO", 5}, {"NO2", 3}, {"HEADING", "Department"}, {"DATABASE1", "EMPLOYEE"}});
  s.company.insert("GLCODE", {{"GLCODE", "6000"}, {"DESC", "STAFF COSTS"}});
  s.company.insert("GLCODE", {{"GLCODE", "6100"}, {"DESC", "NO HEADER"}});
  s.company.insert("GLHEADER",
                   {{"CATEGORY", "CST"}, {"DEBIT_CREDIT", "D"}, {"GLCODE", "6000"}, {"LINE", "02"}});
  s.company.insert("GLHEADER",
                   {{"CATEGORY", "CST"}, {"DEBIT_CREDIT", "C"}, {"GLCODE", "6000"}, {"LINE", "07"}});
  s.codes.Open();

  struct Case {
    const char* name;
    Fields changes;
    const char* refusal;
  } cases[] = {
      {"unknown account", {{"GLCODE", "9999"}}, "GL Account# not defined !"},
      {"account without header", {{"GLCODE", "6100"}}, "GL Header not defined yet !"},
      {"GRP on a payroll code", {{"IS_GRP", "T"}}, ""},
      {"account with header", {{"GLCODE", "6000"}, {"DESC", "MEALS"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.codes.Edit(s.row("MEAL"));
    for (const auto& [field, value] : c.changes) s.codes.set(field, value);
    if (*c.refusal) {
      EXPECT_THROW(
          try { s.codes.Post(); } catch (const YearEndError& e) {
            EXPECT_STREQ(e.what(), c.refusal);
            throw;
          },
          YearEndError);
      s.codes.Cancel();
    } else {
      s.codes.Post();
    }
  }
  EXPECT_EQ(s.count("SELECT COUNT(*) FROM RTABLE WHERE NO = 5 AND HEADING = 'MEALS' AND DATABASE1 = 'ALLW'"),
            1);
  // The query generator's catalogue row with the same number is not a report column.
  EXPECT_EQ(s.count("SELECT COUNT(*) FROM RTABLE WHERE NO = 5 AND HEADING = 'Department'"), 1);
  EXPECT_EQ(s.count("SELECT COUNT(*) FROM GLBODY WHERE ALLOW_DED_CODE = 'MEAL' AND DEBIT_CREDIT = 'C' AND "
                    "LINE = '07'"),
            1);

  s.codes.Edit(s.row("MEAL"));
  s.codes.set("GLCODE", "");
  s.codes.Post();
  EXPECT_EQ(s.count("SELECT COUNT(*) FROM GLBODY WHERE ALLOW_DED_CODE = 'MEAL'"), 0);

  // A code of the payroll's own ("&...") may not be subject to the GRP rate; its formula is fixed.
  s.code("&OT", "2009", 6);
  s.codes.Open();
  const int ot = s.row("&OT");
  EXPECT_TRUE(s.codes.isLocked(ot, "IS_GROSS_RATEPAY"));
  EXPECT_FALSE(s.codes.isLocked(s.row("MEAL"), "IS_GROSS_RATEPAY"));
  s.codes.Edit(ot);
  s.codes.set("IS_GRP", "T");
  EXPECT_THROW(s.codes.Post(), YearEndError);
  EXPECT_TRUE(s.ui.messages.empty());
}

TEST(AllowanceCodeMaintenanceTest, DeletionRules) {
  struct Case {
    const char* name;
    const char* code;
    std::vector<Answer> answers;
    const char* refusal;
    const char* information;
    bool deleted;
    bool reportColumnKept;
  } cases[] = {
      {"declined", "FREE", {Answer::No}, "", "", false, true},
      {"reserved fund code",
       "MOSQ",
       {Answer::Yes},
       "Sorry,delete reserved code not allowed !",
       "",
       false,
       true},
      {"payroll code declined",
       "&ABC",
       {Answer::Yes, Answer::No},
       "",
       "Press any key to continue !",
       false,
       true},
      {"payroll code confirmed", "%ABC", {Answer::Yes, Answer::Yes}, "", "", true, false},
      {"used this year",
       "USED",
       {Answer::Yes},
       "Sorry !,Allowance code existed in Transaction",
       "",
       false,
       true},
      {"used only in an earlier year", "OLD", {Answer::Yes}, "", "", true, true},
      {"never used", "FREE", {Answer::Yes}, "", "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCodes s;
    s.code(c.code, "2009", 9).code(c.code, "2008", 9);
    s.company.insert("P_DTRXAW",
                     {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"ALLW_DED_CODE", "USED"}});
    s.company.insert("P_DTRXAW",
                     {{"PERIOD", "200805"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"ALLW_DED_CODE", "OLD"}});
    s.codes.Open();
    s.ui.answers.assign(c.answers.begin(), c.answers.end());
    if (*c.refusal) {
      try {
        s.codes.Delete(s.row(c.code));
        ADD_FAILURE() << "deleted";
      } catch (const YearEndError& e) {
        EXPECT_STREQ(e.what(), c.refusal);
      }
    } else {
      EXPECT_EQ(s.codes.Delete(s.row(c.code)), c.deleted);
    }
    EXPECT_EQ(s.ui.texts("information"),
              *c.information ? std::vector<std::string>{c.information} : std::vector<std::string>{});
    EXPECT_EQ(s.row(c.code) < 0, c.deleted);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM ALLOWNCE WHERE \"YEAR\" = '2009'"), c.deleted ? 0 : 1);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM ALLOWNCE WHERE \"YEAR\" = '2008'"), 1);
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM RTABLE WHERE NO = 9") > 0, c.reportColumnKept);
  }
}

TEST(AllowanceCodeMaintenanceTest, ViewOnlyUsersAndClosing) {
  OpenCodes viewer;
  viewer.session.ViewOnly = true;
  viewer.code("MEAL", "2009", 1);
  viewer.codes.Open();
  EXPECT_TRUE(viewer.codes.readOnly());
  for (const auto& column : AllowanceCodeMaintenance::GridColumns())
    EXPECT_TRUE(viewer.codes.isLocked(0, column.field)) << column.field;
  EXPECT_THROW(viewer.codes.Insert(), std::logic_error);

  for (Answer answer : {Answer::Yes, Answer::No}) {
    OpenCodes s;
    s.code("MEAL", "2009", 1);
    s.codes.Open();
    s.codes.Edit(0);
    s.codes.set("DESC", "CHANGED");
    s.ui.answers = {answer};
    s.codes.Close();
    EXPECT_EQ(s.ui.texts("question"), std::vector<std::string>{"Code Table Changed, Save ?"});
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM ALLOWNCE WHERE \"DESC\" = 'CHANGED'"),
              answer == Answer::Yes ? 1 : 0);
  }

  // A company without its year row still opens, after the message.
  OpenCodes noYear;
  noYear.company.db().execute("DELETE FROM PAYPARA1");
  noYear.codes.Open();
  EXPECT_EQ(noYear.ui.texts("error"), std::vector<std::string>{"Company Setup undefined !"});
}

TEST(AllowanceCodeMaintenanceTest, OrderAndSearch) {
  OpenCodes s;
  s.code("B1", "2009", 1, {{"DESC", "ZULU"}}).code("A1", "2009", 2, {{"DESC", "YANKEE"}});
  s.code("C1", "2009", 3, {{"DESC", "ALPHA"}});
  s.codes.Open();
  EXPECT_EQ(s.codes.searchCaption(), "Search Code :");
  EXPECT_EQ(s.codes.value(0, "ALLOW_CODE").asText(), "A1");
  EXPECT_EQ(s.codes.find("b"), 1);
  s.codes.setOrder(AllowanceCodeMaintenance::Order::Description);
  EXPECT_EQ(s.codes.searchCaption(), "Search Desc :");
  EXPECT_EQ(s.codes.value(0, "ALLOW_CODE").asText(), "C1");
  EXPECT_EQ(s.codes.find("Y"), 1);
  EXPECT_EQ(s.codes.find("ZZ"), -1);
}

}  // namespace
}  // namespace yearend::testing
