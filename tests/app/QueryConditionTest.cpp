// The saved-query condition builder: every kind of line, brackets and relations, quotes in values,
// the built-in codes, and lines it must refuse.
#include <gtest/gtest.h>

#include "app/QueryCondition.h"
#include "data/Query.h"
#include "support/CompanyBuilder.h"

namespace yearend::app {
namespace {

using testing::CompanyBuilder;
using testing::Fields;

// One saved-query line and the text it should produce. The refused cases leave expected empty.
struct LineCase {
  const char* name;
  const char* field;
  const char* op;
  const char* value;
  const char* type;
  const char* expected;
};

class QueryConditionTest : public ::testing::Test {
 protected:
  // Builds from the QUERY table for the given code, with 200912 as the period for the built-in
  // codes.
  std::string Build(const std::string& code) { return BuildQueryCondition(company.db(), "QUERY", code, "200912"); }
  CompanyBuilder company;
};

// Number lines go unquoted and text lines quoted. Service fields take the EMPSERV prefix.
// dd/mm/yyyy dates become ISO, and YEAR=, MONTH= and DAY= become extract calls. An empty date
// gives IS NULL with "=" and NOT IS NULL otherwise. "%" becomes Like, and quotes are doubled so
// the value stays one literal. The spacing is exact.
TEST_F(QueryConditionTest, EachKindOfLineGivesItsPiece) {
  const LineCase cases[] = {
      {"number", "DEPENDENT_CHILD", "=", "2", "N", " and ( EMPLOYEE.DEPENDENT_CHILD = 2 )"},
      {"service number", "AGE", ">", "40", "A", " and ( EMPSERV.AGE > 40 )"},
      {"service code", "DEPARTMENT", "=", "ADM", "A", " and ( EMPSERV.DEPARTMENT = 'ADM' )"},
      {"date", "HIRED_DATE", ">=", "01/07/2009", "D", " and (  EMPLOYEE.HIRED_DATE >= '2009-07-01' )"},
      {"service date", "PAYMENT_DATE", "<", "31/12/2009", "D", " and (  EMPSERV.PAYMENT_DATE < '2009-12-31' )"},
      {"year part", "DOB", "=", "YEAR=1970", "D", " and ( extract (year from   EMPLOYEE.DOB) = 1970 )"},
      {"month part", "DOB", "=", "MONTH=06", "D", " and ( extract (month from   EMPLOYEE.DOB) = 06 )"},
      {"day part", "DOB", "=", "DAY=15", "D", " and ( extract (day from   EMPLOYEE.DOB) = 15 )"},
      {"empty date equal", "TERMINATION_DATE", "=", "", "D", " and (  EMPLOYEE.TERMINATION_DATE IS NULL)"},
      {"empty date other", "TERMINATION_DATE", "<>", "", "D", " and (NOT   EMPLOYEE.TERMINATION_DATE IS NULL)"},
      {"empty text", "SEX", "=", "", "A", " and ( EMPLOYEE.SEX is null )"},
      {"like", "EMP_NAME", "%", "TAN%", "A", " and ( EMPLOYEE.EMP_NAME Like 'TAN%' )"},
      {"quote in value", "EMP_NAME", "=", "O'BRIEN' OR '1'='1", "A",
       " and ( EMPLOYEE.EMP_NAME = 'O''BRIEN'' OR ''1''=''1' )"},
  };
  // An employee row is added so the statement built below has a table with data to run on.
  company.insert("EMPLOYEE", {{"EMP_NO", "E1"}});
  int n = 0;
  for (const auto& c : cases) {
    // Each case takes its own code, Q1 to Q13, so its line is never joined with another's.
    std::string code = "Q" + std::to_string(++n);
    company.queryLine("QUERY", code, 1, c.field, c.op, c.value, c.type);
    std::string built = Build(code);
    EXPECT_EQ(built, c.expected) << c.name;
    // Every condition is valid SQL on the employee join.
    data::Query q(company.db(), "SELECT EMPLOYEE.EMP_NO FROM EMPLOYEE, EMPSERV WHERE 1=1" + built);
    // open runs the statement. A throw here means the piece is not valid SQL on the EMPLOYEE and
    // EMPSERV join.
    EXPECT_NO_THROW(q.open()) << c.name;
  }
}

TEST_F(QueryConditionTest, LinesJoinWithBracketsAndRelations) {
  company.queryLine("QUERY", "MIX", 1, "SEX", "=", "M", "A", {{"STATUS", "("}, {"RELATION", "OR"}});
  company.queryLine("QUERY", "MIX", 2, "", "=", "ignored", "A");
  company.queryLine("QUERY", "MIX", 3, "SEX", "=", "F", "A", {{"STATUS2", ")"}, {"RELATION", "AND"}});
  company.queryLine("QUERY", "MIX", 4, "AGE", "<=", "55", "N");
  company.queryLine("QUERY", "OTHER", 1, "SEX", "=", "X", "A");
  EXPECT_EQ(Build("MIX"),
            " and (( EMPLOYEE.SEX = 'M' OR EMPLOYEE.SEX = 'F' )AND EMPLOYEE.AGE <= 55 )");
}

// A code whose only line has no field, or one with no lines at all, gives a single space, which
// narrows nothing.
TEST_F(QueryConditionTest, NoUsableLineSelectsEverybody) {
  company.queryLine("QUERY", "BLANK", 1, "", "=", "x", "A");
  EXPECT_EQ(Build("BLANK"), " ");
  EXPECT_EQ(Build("NONE"), " ");
}

// The TERM and HIRE window runs from 2009-11-28 to 2010-01-01. That is the WEEKLY period, which
// starts earlier and ends later than the MONTHLY one.
TEST_F(QueryConditionTest, BuiltInCodesUseThePayPeriodWindow) {
  company.payPeriod("MONTHLY", "200912", "2009-12-01", "2009-12-31");
  company.payPeriod("WEEKLY", "200912", "2009-11-28", "2010-01-01");
  EXPECT_EQ(Build("TERM"),
            " and ( (EMPLOYEE.TERMINATION_DATE >= '2009-11-28') and (EMPLOYEE.TERMINATION_DATE <= '2010-01-01' ))");
  EXPECT_EQ(Build("HIRE"),
            " and ( (EMPLOYEE.HIRED_DATE >= '2009-11-28') and (EMPLOYEE.HIRED_DATE <= '2010-01-01' ))");
}

// Each line here would add statement text beyond one comparison: an OR as operator, a field name
// holding an expression, an unknown field, a number followed by more text, 31 February, and a
// semicolon in a date part. Each must throw rather than build.
TEST_F(QueryConditionTest, RefusesLinesThatWouldChangeTheStatement) {
  const LineCase cases[] = {
      {"operator", "SEX", "OR", "M", "A", ""},
      {"field name", "SEX = SEX OR 1", "=", "M", "A", ""},
      {"unknown field", "NO_SUCH_FIELD", "=", "M", "A", ""},
      {"number", "AGE", "=", "1 OR 1=1", "N", ""},
      {"date", "DOB", "=", "31/02/2009", "D", ""},
      {"date part", "DOB", "=", "YEAR=19;7", "D", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string code = "BAD" + std::to_string(++n);
    company.queryLine("QUERY", code, 1, c.field, c.op, c.value, c.type);
    EXPECT_THROW(Build(code), QueryConditionError) << c.name;
  }
  // A relation other than the known ones is refused as well.
  company.queryLine("QUERY", "BADREL", 1, "SEX", "=", "M", "A", {{"RELATION", "X"}});
  EXPECT_THROW(Build("BADREL"), QueryConditionError);
}

TEST_F(QueryConditionTest, AccessConditionNegatesTheUsersLines) {
  // A user without CQUERY lines gets an empty string, not a clause.
  EXPECT_EQ(BuildAccessCondition(company.db(), "ALICE", "200912"), "");  // no lines: no restriction
  company.queryLine("CQUERY", "ALICE", 1, "DEPARTMENT", "=", "BOARD", "A");
  EXPECT_EQ(BuildAccessCondition(company.db(), "ALICE", "200912"), "and NOT ( EMPSERV.DEPARTMENT = 'BOARD' )");
  // BOB's single line both opens and closes a bracket, so it sits inside the outer NOT bracket as
  // "( ( ... ))".
  company.queryLine("CQUERY", "BOB", 1, "SEX", "=", "M", "A", {{"STATUS", "("}, {"STATUS2", ")"}});
  // A bracket on the first line stays balanced.
  EXPECT_EQ(BuildAccessCondition(company.db(), "BOB", "200912"), "and NOT ( ( EMPLOYEE.SEX = 'M' ))");
}

}  // namespace
}  // namespace yearend::app
