// The query generator without widgets: header rules, lines checked against the field catalogue, line
// numbers, the test and its clean-up, the preview with the user bound, deletion and the value chooser.
#include <gtest/gtest.h>

#include "app/QueryGenerator.h"
#include "app/ServiceRecords.h"
#include "support/ScriptedUi.h"
#include "support/CompanyBuilder.h"

namespace yearend::app {
namespace {

using testing::CompanyBuilder;
using testing::IsoDate;

// The company with its field catalogue, made before the generator opens on it.
struct CatalogueCompany {
  // The quoted user ID is the owner of all three EMPSERV rows. E3 was last paid before the year.
  // LIST supplies the SEX choices, and CODE supplies one department.
  CatalogueCompany() {
    session.UserId = "O'BRIEN";  // a quote in the user ID must not reach the SQL
    company.employee("E1", "2009-02-01", {{"SEX", "F"}, {"EMP_NAME", "ALICE"}});
    company.employee("E2", "2001-05-20", {{"SEX", "M"}, {"EMP_NAME", "BOB"}});
    company.employee("E3", "2001-05-20", {{"SEX", "F"}, {"LAST_PAYMENT_DATE", IsoDate("2008-12-31")}});
    for (const char* e : {"E1", "E2", "E3"})
      company.insert("EMPSERV", {{"EMP_NO", e}, {"USERID", "O'BRIEN"}});
    catalogue(1, "Employee No", "EMPLOYEE", "EMP_NO", "A");
    catalogue(2, "Hired Date", "EMPLOYEE", "HIRED_DATE", "D");
    catalogue(3, "Sex", "EMPLOYEE", "SEX", "A");
    catalogue(4, "Age", "EMPSERV", "AGE", "N");
    catalogue(5, "Transport", "ALLW", "TRANSPORT", "N");  // another catalogue shares the table
    company.insert("LIST", {{"TYPE", "SEX"}, {"ID", 1}, {"DESC", "Female"}, {"VALUE", "F"}});
    company.insert("LIST", {{"TYPE", "SEX"}, {"ID", 2}, {"DESC", "Male"}, {"VALUE", "M"}});
    company.insert("CODE", {{"CODE", "SALES"}, {"CATEGORY", "DEP"}, {"DESC", "Sales"}});
  }
  // Stores one catalogue row under the same NO and NO2. AddLine's field numbers refer to these.
  void catalogue(int number, const char* heading, const char* table, const char* field, const char* type) {
    company.insert("RTABLE", {{"NO", number},
                              {"NO2", number},
                              {"HEADING", heading},
                              {"DATABASE1", table},
                              {"FIELD", field},
                              {"TYPE1", type}});
  }
  CompanyBuilder company;
  Session session;
  ScriptedUi ui;
};

// CatalogueCompany is a base class, so the company, session and ui are built before the generator
// member that takes them.
class QueryGeneratorTest : public ::testing::Test, protected CatalogueCompany {
 protected:
  long long count(const std::string& sql) { return company.db().scalar(sql).asInteger(); }
  // Builds a line from a catalogue number. The relation defaults to empty, meaning the line joins
  // nothing after it.
  QueryLine line(int field, const std::string& op, const std::string& value,
                 const std::string& relation = "") {
    QueryLine l;
    l.fieldNumber = field;
    l.op = op;
    l.value = value;
    l.relation = relation;
    return l;
  }
  QueryGenerator generator{company.db(), session, ui};
};

// "women" is stored upper-cased, so "WOMEN" is then a duplicate. "ALL" and "term" are reserved in
// any case, a blank code counts as an empty heading, and nine characters is one too many.
TEST_F(QueryGeneratorTest, NewQueryNamesAreChecked) {
  generator.NewQuery("women", "Female staff");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ALL", "reserved code!"},
      {"term", "reserved code!"},
      {"WOMEN", "Duplicated Query!"},
      {"  ", "Invalid empty Heading!"},
      {"ABCDEFGHI", "A query name has at most 8 characters."}};
  for (const auto& [code, message] : cases) {
    SCOPED_TRACE(code);
    // The try/catch compares the exact message. ADD_FAILURE marks a code that was wrongly
    // accepted.
    try {
      generator.NewQuery(code, "");
      ADD_FAILURE() << "made";
    } catch (const QueryGeneratorError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  EXPECT_EQ(generator.Find("WOMEN")->description, "Female staff");
  // An empty code is refused. Renaming WOMEN's description keeps a single query.
  EXPECT_THROW(generator.SetDescription("", "x"), QueryGeneratorError);
  generator.SetDescription("WOMEN", "Ladies");
  EXPECT_EQ(generator.Queries().size(), 1u);
  EXPECT_EQ(generator.Queries()[0].description, "Ladies");
}

TEST_F(QueryGeneratorTest, LinesTakeCatalogueFieldsAndTheNextNumber) {
  generator.NewQuery("Q", "");
  // Lines take the numbers 1, 2 and 3 in the order added.
  EXPECT_EQ(generator.AddLine("Q", line(3, "=", "F", "AND")), 1);
  EXPECT_EQ(generator.AddLine("Q", line(1, "Like", "E%")), 2);
  EXPECT_EQ(generator.AddLine("Q", line(4, ">", "30")), 3);
  // Field 5 and field 99 are refused, as are the "==" operator and the XOR relation. None of the
  // refusals stores a row, so QUERY still holds 3.
  for (int field : {5, 99}) {
    SCOPED_TRACE(field);
    EXPECT_THROW(generator.AddLine("Q", line(field, "=", "1")), QueryGeneratorError);
  }
  EXPECT_THROW(generator.AddLine("Q", line(3, "==", "F")), QueryGeneratorError);
  EXPECT_THROW(generator.AddLine("Q", line(3, "=", "F", "XOR")), QueryGeneratorError);
  EXPECT_EQ(count("SELECT COUNT(*) FROM QUERY"), 3);

  ui.answers = {Answer::No, Answer::Yes};
  EXPECT_FALSE(generator.DeleteLine("Q", 2));
  EXPECT_TRUE(generator.DeleteLine("Q", 2));
  // A line added after a deletion never takes the number of one that stands.
  EXPECT_EQ(generator.AddLine("Q", line(2, "=", "")), 4);
  // Lines come back filled from the catalogue: field name, heading as description, type, and the
  // relation that was given.
  const std::vector<QueryLine> lines = generator.Lines("Q");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].field, "SEX");
  EXPECT_EQ(lines[0].description, "Sex");
  EXPECT_EQ(lines[0].type, "A");
  EXPECT_EQ(lines[0].relation, "AND");
  EXPECT_EQ(lines[1].field, "AGE");
  // The "Like" shown to the user is stored as the "%" that the condition builder reads.
  EXPECT_EQ(QueryGenerator::StoredOperator("Like"), "%");
}

TEST_F(QueryGeneratorTest, TestDropsEmptyLinesAndRefusesABrokenQuery) {
  generator.NewQuery("Q", "");
  // A line with field 0 and no operator or value is kept until Test removes it. Test returns true
  // and leaves the one real line.
  generator.AddLine("Q", line(3, "=", "F"));
  generator.AddLine("Q", line(0, "", ""));
  EXPECT_TRUE(generator.Test("Q"));
  EXPECT_EQ(generator.Lines("Q").size(), 1u);

  generator.NewQuery("BAD", "");
  // A value the field cannot take is refused as it is entered, naming the field and the value.
  try {
    generator.AddLine("BAD", line(2, "=", "31/02/2009"));
    ADD_FAILURE() << "added";
  } catch (const QueryGeneratorError& e) {
    EXPECT_NE(std::string(e.what()).find("Hired Date"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("31/02/2009"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(generator.Lines("BAD").empty());
  // One stored before is found by the test, which names it without the statement.
  company.queryLine("QUERY", "BAD", 1, "HIRED_DATE", "=", "31/02/2009", "D", {{"DESCRIPTION", "Hired Date"}});
  EXPECT_FALSE(generator.Test("BAD"));
  ASSERT_EQ(ui.texts("error").size(), 1u);
  // rfind at position 0 checks the prefix. The message holds the bad value but not the built
  // statement, which would name EMPSERV.
  EXPECT_EQ(ui.texts("error")[0].rfind("Invalid Query String Found ! ", 0), 0u);
  EXPECT_NE(ui.texts("error")[0].find("31/02/2009"), std::string::npos);
  EXPECT_EQ(ui.texts("error")[0].find("EMPSERV"), std::string::npos);
  // Preview refuses the broken query too, instead of running it.
  EXPECT_THROW(generator.Preview("BAD"), QueryGeneratorError);
}

TEST_F(QueryGeneratorTest, PreviewListsTheUsersEmployeesOfTheYear) {
  generator.NewQuery("WOMEN", "Female staff");
  generator.AddLine("WOMEN", line(3, "=", "F"));
  const std::vector<SelectedEmployee> women = generator.Preview("WOMEN");
  ASSERT_EQ(women.size(), 1u);  // E3 was last paid before the year
  EXPECT_EQ(women[0].empNo, "E1");

  generator.NewQuery("HIRED", "");
  generator.AddLine("HIRED", line(2, ">=", "01/01/2009"));
  // Only E1 was hired on or after 2009-01-01. E2 and E3 were hired in 2001.
  EXPECT_EQ(generator.Preview("HIRED").size(), 1u);

  // Use copies the name, description and built condition into the session for the rest of the
  // program.
  generator.Use("WOMEN");
  EXPECT_EQ(session.QueryName, "WOMEN");
  EXPECT_EQ(session.QueryDescription, "Female staff");
  EXPECT_NE(session.QueryCondition.find("SEX"), std::string::npos);
}

TEST_F(QueryGeneratorTest, DeleteAsksAndTakesLinesAndHeaderTogether) {
  generator.NewQuery("Q", "");
  generator.AddLine("Q", line(3, "=", "F"));
  // Answered No, DeleteQuery returns false and the line stays.
  ui.answers = {Answer::No};
  EXPECT_FALSE(generator.DeleteQuery("Q"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM QUERY"), 1);
  // A header that cannot go keeps its lines: a header without lines would select everybody.
  company.db().execute(
      "CREATE TRIGGER keep BEFORE DELETE ON QUERYHD BEGIN SELECT RAISE(ABORT, 'locked'); END");
  EXPECT_ANY_THROW(generator.DeleteQuery("Q"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM QUERY"), 1);
  company.db().execute("DROP TRIGGER keep");
  EXPECT_TRUE(generator.DeleteQuery("Q"));
  // After the trigger is dropped, one call clears both tables.
  EXPECT_EQ(count("SELECT COUNT(*) FROM QUERY") + count("SELECT COUNT(*) FROM QUERYHD"), 0);
}

TEST_F(QueryGeneratorTest, ValueChooserByField) {
  // A date field gets a calendar. SEX takes its choices from LIST in ID order, each with its
  // description as the first column and its stored value.
  EXPECT_EQ(generator.ValueChoices("HIRED_DATE", "D").kind, ValueChooser::Kind::Calendar);
  const ValueChooser sex = generator.ValueChoices("SEX", "A");
  ASSERT_EQ(sex.choices.size(), 2u);
  EXPECT_EQ(sex.choices[1].columns[0], "Male");
  EXPECT_EQ(sex.choices[1].value, "M");
  // DEPARTMENT_CODE lists the one CODE row, with DESCRIPTION as its second heading.
  const ValueChooser department = generator.ValueChoices("DEPARTMENT_CODE", "A");
  ASSERT_EQ(department.choices.size(), 1u);
  EXPECT_EQ(department.headings[1], "DESCRIPTION");
  // EMP_NO lists the employees of the year. A field with no source, such as ADDR1, gets no
  // chooser.
  const ValueChooser employees = generator.ValueChoices("EMP_NO", "A");
  EXPECT_EQ(employees.choices.size(), 2u);  // E3 is not of the year
  EXPECT_EQ(generator.ValueChoices("ADDR1", "A").kind, ValueChooser::Kind::None);
}

}  // namespace
}  // namespace yearend::app
