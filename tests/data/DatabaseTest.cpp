// The database layer: names without regard to case or extension, dialect translation, typed values,
// key lookups, walking, ranges, filters and edits.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "data/Database.h"
#include "data/Query.h"
#include "data/SqlDialect.h"
#include "data/Table.h"
#include "support/CompanyBuilder.h"

namespace yearend::data {
namespace {

using testing::CompanyBuilder;
using testing::IsoDate;

TEST(SqlDialectTest, TranslatesTheSuitesDialectAndLeavesLiteralsAlone) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(SELECT * FROM "EMPLOYEE.ADT" EMPLOYEE)", R"(SELECT * FROM "EMPLOYEE" EMPLOYEE)"},
      {"select sum(CPFOWWAGE) from ytdempl.ADT where x=1", "select sum(CPFOWWAGE) from ytdempl where x=1"},
      {"SELECT * FROM IR8AR.db, CODE.DB", "SELECT * FROM IR8AR, CODE"},
      {"SELECT EMPLOYEE.DOB FROM EMPLOYEE", "SELECT EMPLOYEE.DOB FROM EMPLOYEE"},
      {"where NAME = 'A.ADT' and X = 'it''s.DB'", "where NAME = 'A.ADT' and X = 'it''s.DB'"},
      {" extract (year from   EMPLOYEE.DOB) = 1970",
       " CAST(strftime('%Y', EMPLOYEE.DOB) AS INTEGER) = 1970"},
      {"EXTRACT(MONTH FROM (HIRED_DATE)) > 6", "CAST(strftime('%m', (HIRED_DATE)) AS INTEGER) > 6"},
      {"extract (day from EMPSERV.PAYMENT_DATE)", "CAST(strftime('%d', EMPSERV.PAYMENT_DATE) AS INTEGER)"},
      {"extracted = 1", "extracted = 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateSql(c.in), c.out) << c.in;
}

TEST(DatabaseTest, TablesAreNamedInAnyCaseWithOrWithoutExtension) {
  CompanyBuilder company;
  for (const char* name : {"PAYPARA1", "paypara1.adt", "Paypara1.DB", "PAYPARA1.ADT"}) {
    Table t(company.db(), name);
    EXPECT_EQ(t.name(), "PAYPARA1") << name;
    EXPECT_EQ(t.field("company").asText(), "ABC PTE LTD") << name;
  }
  EXPECT_TRUE(company.db().hasField("irdx8a", "av/rent_employer"));
  EXPECT_FALSE(company.db().hasField("EMPMISC", "NO_SUCH_FIELD"));
  EXPECT_THROW(Table(company.db(), "NO_SUCH_TABLE"), DatabaseError);
  // SQL written with file names runs unchanged.
  Query q(company.db(), R"(SELECT COMPANY FROM "PAYPARA1.ADT" PAYPARA1 WHERE YEAR = :year AND YEAR = :YEAR)");
  q.param("YEAR", "2009");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.field("PAYPARA1.COMPANY").asText(), "ABC PTE LTD");
}

TEST(DatabaseTest, FieldValuesKeepTheirTypes) {
  CompanyBuilder company;
  company.insert("IR8AR", {{"USERID", "MASTER"},
                           {"EMPCODE", "E0001   "},
                           {"TYPE", "C"},
                           {"BONUS", Money::FromText("1234.5678")},
                           {"GROSSWAGE", 0.1 + 0.2}});
  company.insert("IRDX8A", {{"EMPCODE", "A-VERY-LONG-EMPLOYEE-CODE"},
                            {"YEAR", "2009"},
                            {"AV/RENT_EMPLOYER", 100.0},
                            {"2%BASE_SALARY", 2.5},
                            {"OCCP_FROM", IsoDate("2009-02-28")}});
  Table ir8ar(company.db(), "IR8AR");
  EXPECT_EQ(ir8ar.field("EMPCODE").asText(), "E0001");  // read without trailing blanks
  EXPECT_EQ(ir8ar.field("BONUS").asMoney(), Money::FromText("1234.5678"));
  EXPECT_EQ(ir8ar.field("GROSSWAGE").asMoney(), Money::FromText("0.3"));
  EXPECT_TRUE(ir8ar.field("DIRECTORFEE").asMoney().isZero());
  Table irdx8a(company.db(), "IRDX8A");
  EXPECT_EQ(irdx8a.field("EMPCODE").asText(), "A-VERY-LONG-");  // cut to its 12 characters
  EXPECT_EQ(irdx8a.field("av/rent_employer").asMoney(), Money::Whole(100));
  EXPECT_EQ(irdx8a.field("OCCP_FROM").asDate(), Date::FromYmd(2009, 2, 28));
  EXPECT_TRUE(irdx8a.field("OCCP_TO").asDate().isNull());
}

class TableWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Inserted out of order, with a duplicate key part, so index order is visible.
    for (auto [emp, period, cycle] : {std::tuple{"E2", "200902", "E"}, {"E1", "200903", "E"}, {"E1", "200901", "E"},
                                      {"E3", "200901", "E"}, {"E1", "200901", "M"}})
      company.insert("YTDEMPL", {{"EMPCODE", emp}, {"PERIOD", period}, {"CYCLE", cycle}, {"CPFOWWAGE", 1000}});
  }
  static std::vector<std::string> Walk(Table& t) {
    std::vector<std::string> seen;
    for (t.first(); !t.eof(); t.next())
      seen.push_back(t.field("EMPCODE").asText() + "/" + t.field("PERIOD").asText() + t.field("CYCLE").asText());
    return seen;
  }
  CompanyBuilder company;
};

TEST_F(TableWalkTest, WalksInIndexOrderWithRangesAndFilters) {
  Table t(company.db(), "YTDEMPL");
  t.setIndex("EMPCODE;PERIOD;CYCLE");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"E1/200901E", "E1/200901M", "E1/200903E", "E2/200902E", "E3/200901E"}));
  t.setRange({"E1"}, {"E1"});
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_EQ(Walk(t).back(), "E1/200903E");
  t.cancelRange();
  t.setFilter([](const Table& row) { return row.field("CYCLE").asText() == "E"; });
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"E1/200901E", "E1/200903E", "E2/200902E", "E3/200901E"}));
  t.last();
  EXPECT_EQ(t.field("EMPCODE").asText(), "E3");
  t.prior();
  EXPECT_EQ(t.field("EMPCODE").asText(), "E2");
}

TEST_F(TableWalkTest, FindsExactAndNearestKeys) {
  Table t(company.db(), "YTDEMPL");
  t.setIndex("EMPCODE;PERIOD;CYCLE");
  EXPECT_TRUE(t.findKey({"E1", "200903"}));
  EXPECT_EQ(t.field("CYCLE").asText(), "E");
  EXPECT_FALSE(t.findKey({"E1", "200902"}));
  EXPECT_EQ(t.field("PERIOD").asText(), "200903");  // a failed lookup stays put
  t.findNearest({"E1", "200902"});
  EXPECT_EQ(t.field("PERIOD").asText(), "200903");
  t.findNearest({"E2", "209912"});
  EXPECT_EQ(t.field("EMPCODE").asText(), "E3");
  t.findNearest({"E9"});
  EXPECT_TRUE(t.eof());
}

TEST_F(TableWalkTest, EditsAppendsAndDeletesKeepIndexOrder) {
  Table t(company.db(), "YTDEMPL");
  t.setIndex("EMPCODE;PERIOD;CYCLE");
  ASSERT_TRUE(t.findKey({"E3"}));
  t.edit();
  t.set("EMPCODE", "E0");  // moves to the front
  t.post();
  EXPECT_EQ(Walk(t).front(), "E0/200901E");
  t.append();
  t.set("EMPCODE", "E2");
  t.set("PERIOD", "200901");
  t.set("CYCLE", "E");
  t.post();
  EXPECT_EQ(t.field("EMPCODE").asText(), "E2");  // positioned on the new row
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"E0/200901E", "E1/200901E", "E1/200901M", "E1/200903E", "E2/200901E",
                                               "E2/200902E"}));
  ASSERT_TRUE(t.findKey({"E1", "200901", "M"}));
  t.remove();
  EXPECT_EQ(t.field("PERIOD").asText(), "200903");  // the next row becomes current
  EXPECT_EQ(t.recordCount(), 5);
  EXPECT_THROW(t.set("CYCLE", "X"), DatabaseError);  // not in edit mode
}

TEST(DatabaseTest, UniqueKeysAndAutoincrement) {
  CompanyBuilder company;
  company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "1"}, {"CODE", "SOFA"}});
  company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "1"}, {"CODE", "BED"}});
  Table t(company.db(), "IR8AREC");
  t.setIndex("PRIMARY");
  EXPECT_EQ(t.field("CODE").asText(), "BED");
  EXPECT_EQ(t.field("ID").asInteger(), 2);
  EXPECT_THROW(company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "1"}, {"CODE", "BED"}}),
               DatabaseError);
}

TEST(DatabaseTest, TransactionsRollBackUnlessCommitted) {
  CompanyBuilder company;
  {
    Transaction t(company.db());
    company.db().execute("INSERT INTO ERRORLOG (USERID, MSG) VALUES ('MASTER', 'lost')");
  }
  {
    Transaction t(company.db());
    company.db().execute("INSERT INTO ERRORLOG (USERID, MSG) VALUES (:USERID, :MSG)",
                         {{"userid", "MASTER"}, {"MSG", "kept"}});
    t.commit();
  }
  Query q(company.db(), "SELECT MSG FROM ERRORLOG");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.field("MSG").asText(), "kept");
}

TEST(DatabaseTest, OpeningSomethingThatIsNotADatabaseSaysSo) {
  testing::TempFolder folder;
  std::filesystem::path bogus = folder.path() / "company.db";
  { std::ofstream(bogus) << "this is not a database at all, just some text that is long enough"; }
  EXPECT_THROW(Database::Open(bogus), DatabaseError);
  EXPECT_THROW(Database::Open(folder.path() / "missing.db"), DatabaseError);
}

}  // namespace
}  // namespace yearend::data
