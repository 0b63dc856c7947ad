// The database layer: names without regard to case or extension, dialect translation, typed values,
// key lookups, walking, ranges, filters and edits.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>
#include <tuple>

#include "data/Database.h"
#include "data/Query.h"
#include "data/PostgresEngine.h"
#include "data/SqlDialect.h"
#include "data/Table.h"
#include "support/CompanyBuilder.h"
#include "support/EngineTest.h"

namespace yearend::data {
namespace {

using testing::BothEngines;
using testing::CompanyBuilder;
using testing::Engine;
using testing::EngineLabel;
using testing::EngineTest;
using testing::IsoDate;

// TranslateSql drops a .ADT or .DB extension in any case from table names, quoted or not, and
// rewrites EXTRACT of year, month or day into strftime cast to an integer; text in single quotes,
// with a doubled quote inside, is left alone, and "extracted" is not taken for the keyword.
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

using DatabaseTest = EngineTest;

// The table name is matched case blind with or without an extension, and name() reports the bare
// upper-case form.
TEST_P(DatabaseTest, TablesAreNamedInAnyCaseWithOrWithoutExtension) {
  CompanyBuilder company(GetParam());
  for (const char* name : {"PAYPARA1", "paypara1.adt", "Paypara1.DB", "PAYPARA1.ADT"}) {
    Table t(company.db(), name);
    EXPECT_EQ(t.name(), "PAYPARA1") << name;
    EXPECT_EQ(t.field("company").asText(), "ABC PTE LTD") << name;
  }
  // hasField is case blind too, and accepts field names that hold a slash.
  EXPECT_TRUE(company.db().hasField("irdx8a", "av/rent_employer"));
  EXPECT_FALSE(company.db().hasField("EMPMISC", "NO_SUCH_FIELD"));
  // An unknown table fails at construction rather than at first use.
  EXPECT_THROW(Table(company.db(), "NO_SUCH_TABLE"), DatabaseError);
  // SQL written with file names runs unchanged.
  Query q(company.db(), R"(SELECT COMPANY FROM "PAYPARA1.ADT" PAYPARA1 WHERE YEAR = :year AND YEAR = :YEAR)");
  // Parameter names are case blind: the one binding serves both :year and :YEAR.
  q.param("YEAR", "2009");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  // Query fields can be asked for qualified by the table alias.
  EXPECT_EQ(q.field("PAYPARA1.COMPANY").asText(), "ABC PTE LTD");
}

// Values read back keep their column's type: text loses trailing blanks, money stays exact to four
// decimals, and the double 0.1 + 0.2 is stored as money and reads back as exactly 0.3.
TEST_P(DatabaseTest, FieldValuesKeepTheirTypes) {
  CompanyBuilder company(GetParam());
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
  // A money column left unset reads as zero.
  EXPECT_TRUE(ir8ar.field("DIRECTORFEE").asMoney().isZero());
  Table irdx8a(company.db(), "IRDX8A");
  EXPECT_EQ(irdx8a.field("EMPCODE").asText(), "A-VERY-LONG-");  // cut to its 12 characters
  EXPECT_EQ(irdx8a.field("av/rent_employer").asMoney(), Money::Whole(100));
  EXPECT_EQ(irdx8a.field("OCCP_FROM").asDate(), Date::FromYmd(2009, 2, 28));
  // A date column left unset reads as the empty date.
  EXPECT_TRUE(irdx8a.field("OCCP_TO").asDate().isNull());
}

// The company is optional so it is built only after the skip check: an engine that isn't there is
// never opened.
class TableWalkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    // Five rows, two of them sharing E1/200901 and told apart only by CYCLE, so the third key part
    // decides their order.
    company.emplace(GetParam());
    // Inserted out of order, with a duplicate key part, so index order is visible.
    for (auto [emp, period, cycle] : {std::tuple{"E2", "200902", "E"}, {"E1", "200903", "E"}, {"E1", "200901", "E"},
                                      {"E3", "200901", "E"}, {"E1", "200901", "M"}})
      company->insert("YTDEMPL", {{"EMPCODE", emp}, {"PERIOD", period}, {"CYCLE", cycle}, {"CPFOWWAGE", 1000}});
  }
  // Walks from the first row to the end, leaving the cursor at end of file; each row is recorded
  // as EMPCODE/PERIOD followed by CYCLE.
  static std::vector<std::string> Walk(Table& t) {
    std::vector<std::string> seen;
    for (t.first(); !t.eof(); t.next())
      seen.push_back(t.field("EMPCODE").asText() + "/" + t.field("PERIOD").asText() + t.field("CYCLE").asText());
    return seen;
  }
  std::optional<CompanyBuilder> company;
};

TEST_P(TableWalkTest, WalksInIndexOrderWithRangesAndFilters) {
  Table t(company->db(), "YTDEMPL");
  // The index is given as key fields joined by semicolons, and walks then follow that order.
  t.setIndex("EMPCODE;PERIOD;CYCLE");
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"E1/200901E", "E1/200901M", "E1/200903E", "E2/200902E", "E3/200901E"}));
  // The range bounds apply to leading key parts and include both ends: all three E1 rows, and
  // recordCount counts only those.
  t.setRange({"E1"}, {"E1"});
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_EQ(Walk(t).back(), "E1/200903E");
  t.cancelRange();
  // The filter hides the M row from walks, and last and prior then move among the rows it passes.
  t.setFilter([](const Table& row) { return row.field("CYCLE").asText() == "E"; });
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"E1/200901E", "E1/200903E", "E2/200902E", "E3/200901E"}));
  t.last();
  EXPECT_EQ(t.field("EMPCODE").asText(), "E3");
  t.prior();
  EXPECT_EQ(t.field("EMPCODE").asText(), "E2");
}

TEST_P(TableWalkTest, FindsExactAndNearestKeys) {
  Table t(company->db(), "YTDEMPL");
  t.setIndex("EMPCODE;PERIOD;CYCLE");
  // A partial key matches the first row with those leading parts.
  EXPECT_TRUE(t.findKey({"E1", "200903"}));
  EXPECT_EQ(t.field("CYCLE").asText(), "E");
  EXPECT_FALSE(t.findKey({"E1", "200902"}));
  EXPECT_EQ(t.field("PERIOD").asText(), "200903");  // a failed lookup stays put
  // findNearest lands on the first row at or after the key: E1/200902 gives E1/200903, E2/209912
  // gives E3's row, and a key past every row leaves the cursor at end of file.
  t.findNearest({"E1", "200902"});
  EXPECT_EQ(t.field("PERIOD").asText(), "200903");
  t.findNearest({"E2", "209912"});
  EXPECT_EQ(t.field("EMPCODE").asText(), "E3");
  t.findNearest({"E9"});
  EXPECT_TRUE(t.eof());
}

TEST_P(TableWalkTest, EditsAppendsAndDeletesKeepIndexOrder) {
  Table t(company->db(), "YTDEMPL");
  t.setIndex("EMPCODE;PERIOD;CYCLE");
  ASSERT_TRUE(t.findKey({"E3"}));
  t.edit();
  // A changed key field re-sorts the row on post, so E0 now comes first.
  t.set("EMPCODE", "E0");  // moves to the front
  t.post();
  EXPECT_EQ(Walk(t).front(), "E0/200901E");
  t.append();
  t.set("EMPCODE", "E2");
  t.set("PERIOD", "200901");
  t.set("CYCLE", "E");
  t.post();
  // post leaves the cursor on the appended row.
  EXPECT_EQ(t.field("EMPCODE").asText(), "E2");  // positioned on the new row
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"E0/200901E", "E1/200901E", "E1/200901M", "E1/200903E", "E2/200901E",
                                               "E2/200902E"}));
  ASSERT_TRUE(t.findKey({"E1", "200901", "M"}));
  t.remove();
  // remove makes the following row current, here E1/200903E.
  EXPECT_EQ(t.field("PERIOD").asText(), "200903");  // the next row becomes current
  EXPECT_EQ(t.recordCount(), 5);
  // After post and remove the table is out of edit mode, so set throws.
  EXPECT_THROW(t.set("CYCLE", "X"), DatabaseError);  // not in edit mode
}

// As a login prepares its service rows: each key found or appended in turn, its key fields set again.
TEST_P(TableWalkTest, AWalkInKeyOrderEditsAndAppendsWhereASearchWould) {
  Table t(company->db(), "YTDEMPL");
  t.setIndex("EMPCODE;PERIOD;CYCLE");
  // On the fresh company E1 and E3 are found and edited, while E0, E15, E2/200901 and E4 are
  // appended, E15 sorting between E1 and E2 as text.
  for (const char* emp : {"E0", "E1", "E15", "E2", "E3", "E4"}) {
    SCOPED_TRACE(emp);
    // findKey leaves the cursor where it was on a miss, so that path must append rather than edit
    // the row last visited.
    if (t.findKey({emp, "200901", "E"})) {
      t.edit();
    } else {
      t.append();
    }
    t.set("EMPCODE", emp);
    t.set("PERIOD", "200901");
    t.set("CYCLE", "E");
    t.set("CPFOWWAGE", 7);
    t.post();
    EXPECT_EQ(t.field("EMPCODE").asText(), emp);
    EXPECT_EQ(t.field("PERIOD").asText(), "200901");
  }
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"E0/200901E", "E1/200901E", "E1/200901M", "E1/200903E", "E15/200901E",
                                               "E2/200901E", "E2/200902E", "E3/200901E", "E4/200901E"}));
  // Two edited rows and four appended ones carry the new wage.
  EXPECT_EQ(company->db().scalar("SELECT COUNT(*) FROM YTDEMPL WHERE CPFOWWAGE = 7").asInteger(), 6);
}

// The first two rows differ only in CODE and both go in, so the unique key spans CODE; ID follows
// insert order, making the BED row 2, and repeating all four key fields is refused.
TEST_P(DatabaseTest, UniqueKeysAndAutoincrement) {
  CompanyBuilder company(GetParam());
  company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "1"}, {"CODE", "SOFA"}});
  company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "1"}, {"CODE", "BED"}});
  Table t(company.db(), "IR8AREC");
  t.setIndex("PRIMARY");
  EXPECT_EQ(t.field("CODE").asText(), "BED");
  EXPECT_EQ(t.field("ID").asInteger(), 2);
  EXPECT_THROW(company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "1"}, {"CODE", "BED"}}),
               DatabaseError);
}

// A Transaction destroyed without commit rolls back its statements; the second one binds parameter
// names given in another case.
TEST_P(DatabaseTest, TransactionsRollBackUnlessCommitted) {
  CompanyBuilder company(GetParam());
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

// The server ends a transaction in which a statement failed by a rollback it answers COMMIT with: the
// commit must say so rather than report rows saved that are not.
TEST_P(DatabaseTest, ACommitThatTheServerRollsBackFails) {
  CompanyBuilder company(GetParam());
  company.insert("ERRORLOG", {{"USERID", "MASTER"}, {"MSG", "before"}});
  Transaction t(company.db());
  company.db().execute("INSERT INTO ERRORLOG (USERID, MSG) VALUES ('MASTER', 'in the run')");
  // The key of the row already there: refused by the engine itself.
  const data::Value taken = company.db().scalar("SELECT ID FROM ERRORLOG WHERE MSG = 'before'");
  EXPECT_THROW(company.db().execute("INSERT INTO ERRORLOG (ID, USERID, MSG) VALUES (:ID, 'MASTER', 'twice')",
                                    {{"ID", taken}}),
               DatabaseError);
  // On the file engine the commit may succeed; only the server is required to refuse it, and
  // either way the counts afterwards must agree with what commit reported.
  bool committed = true;
  try {
    t.commit();
  } catch (const DatabaseError&) {
    committed = false;
  }
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM ERRORLOG WHERE MSG = 'in the run'").asInteger(),
            committed ? 1 : 0);
  if (GetParam() == Engine::Postgres) {
    EXPECT_FALSE(committed);
  }
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM ERRORLOG").asInteger(), committed ? 2 : 1);
}

// Empty hire dates are stored as NULL and sort first when ascending; descending they go last, so
// E3 leads.
TEST_P(DatabaseTest, MoneyIsExactDatesAreDatesAndNullsSortFirst) {
  CompanyBuilder company(GetParam());
  company.employee("E3", "2009-03-01", {{"MID_MTH_AMT", Money::FromText("123456789012.3456")}});
  company.employee("E1", "", {{"MID_MTH_AMT", Money::FromText("0.0001")}});
  company.employee("E2", "2008-12-31", {{"MID_MTH_AMT", Money::FromText("-2500.5")}});
  Query q(company.db(), "SELECT EMP_NO, HIRED_DATE, MID_MTH_AMT FROM EMPLOYEE ORDER BY HIRED_DATE");
  q.open();
  std::vector<std::string> order;
  for (; !q.eof(); q.next()) order.push_back(q.field("EMP_NO").asText());
  EXPECT_EQ(order, (std::vector<std::string>{"E1", "E2", "E3"}));  // the empty date first, as on SQLite
  Query descending(company.db(), "select EMP_NO from EMPLOYEE order by HIRED_DATE desc, EMP_NO");
  descending.open();
  descending.first();
  EXPECT_EQ(descending.field("EMP_NO").asText(), "E3");
  Table t(company.db(), "EMPLOYEE");
  t.setIndex("EMP_NO");
  ASSERT_TRUE(t.findKey({"E3"}));
  EXPECT_EQ(t.field("MID_MTH_AMT").asMoney(), Money::FromText("123456789012.3456"));
  EXPECT_EQ(t.field("HIRED_DATE").asDate(), Date::FromYmd(2009, 3, 1));
  ASSERT_TRUE(t.findKey({"E1"}));
  EXPECT_EQ(t.field("MID_MTH_AMT").asMoney(), Money::FromText("0.0001"));
  EXPECT_TRUE(t.field("HIRED_DATE").isNull());  // an empty date is stored as NULL
  // The sum stays exact: 123456789012.3456 + 0.0001 - 2500.5 = 123456786511.8457.
  EXPECT_EQ(company.db().scalar("SELECT SUM(MID_MTH_AMT) FROM EMPLOYEE").asMoney(),
            Money::FromText("123456786511.8457"));
  // Dates compare with bound dates, the year comes out whole, LIKE ignores case as the suite's engine did.
  EXPECT_EQ(company.db()
                .scalar("SELECT COUNT(*) FROM EMPLOYEE WHERE HIRED_DATE <= :D AND extract(year from HIRED_DATE) = "
                        ":Y AND EMP_NAME LIKE 'employee%'",
                        {{"D", IsoDate("2009-12-31")}, {"Y", 2009}})
                .asInteger(),
            1);
  // With nothing bound to the two placeholders the statement still runs and matches no row.
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM EMPLOYEE WHERE EMP_NO = ? OR EMP_NO = ?",
                                {}).asInteger(), 0);
}

// A reader of many rows fills one row's values in place, row after row: each value must be what the
// column gives alone, whatever the same slot held before (a text, a number, a null).
TEST_P(DatabaseTest, ARowReadInPlaceGivesWhatEachColumnGives) {
  CompanyBuilder company(GetParam());
  company.employee("E1", "2009-03-01", {{"MID_MTH_AMT", Money::FromText("12.5")}, {"EMP_NAME", "Tan Ah Kow"}});
  company.employee("E2", "", {{"MID_MTH_AMT", Money::FromText("-3")}, {"EMP_NAME", ""}});
  company.employee("E3", "2008-12-31", {{"MID_MTH_AMT", Money::FromText("0.0001")}, {"EMP_NAME", "Siti"}});
  Statement s = company.db().prepare(
      "SELECT EMP_NO, HIRED_DATE, MID_MTH_AMT, EMP_NAME, NULL AS LEFT_EMPTY FROM EMPLOYEE ORDER BY EMP_NO");
  // The row starts with an integer and a long text, so a value left from a slot's earlier contents
  // would show.
  std::vector<Value> row{Value(7), Value("a text longer than any small-string buffer holds")};
  int rows = 0;
  while (s.step()) {
    s.readRow(row);
    ASSERT_EQ(row.size(), 5u);
    for (int c = 0; c < 5; ++c) {
      const Value alone = s.column(c);
      // Compares the stored kind as well as the value, so a column read as the wrong kind fails
      // even if the values match.
      EXPECT_EQ(row[static_cast<std::size_t>(c)].storage().index(), alone.storage().index()) << rows << ":" << c;
      EXPECT_EQ(row[static_cast<std::size_t>(c)], alone) << rows << ":" << c;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 3);
  // After the loop the row still holds the last row read, E3's.
  EXPECT_EQ(row[2].asMoney(), Money::FromText("0.0001"));
  EXPECT_TRUE(row[4].isNull());
}

// The server sorts nulls first, as the program's ORDER BY asks: its indexes must hold that order, or every
// employee-ordered read of the pay history sorts the whole year's rows instead of walking the index.
TEST_P(DatabaseTest, AnOrderedReadWalksTheIndexOnTheServer) {
  // Only the server has query plans to inspect.
  if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the server's plans only";
  CompanyBuilder company(GetParam());
  // A table this small would be read whole and sorted whatever its indexes: the costs are set aside.
  for (const char* setting : {"enable_seqscan", "enable_bitmapscan", "enable_sort"})
    company.db().execute(std::string("SET ") + setting + " = off");
  Statement plan = company.db().prepare(
      "EXPLAIN SELECT EMPCODE, PERIOD, AMOUNT FROM P_DTRXAW WHERE EMPCODE >= :FIRST AND PERIOD >= :PERIOD "
      "ORDER BY EMPCODE, PERIOD");
  // bind returns the statement, so calls chain.
  plan.bind("FIRST", "E").bind("PERIOD", "200901");
  std::string text;
  while (plan.step()) text += plan.column(0).asText() + "\n";
  // The rows come from an index scan, and no Sort step appears in the plan.
  EXPECT_NE(text.find("Index Scan"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sort"), std::string::npos) << text;
}

// The appender takes the table name in any case and holds rows to send in batches; tabs, newlines,
// quotes and backslashes must arrive unchanged, and Value() arrives as NULL.
TEST_P(DatabaseTest, BulkAppendsArriveWholeBeforeTheTableIsRead) {
  CompanyBuilder company(GetParam());
  Database& db = company.db();
  Transaction transaction(db);
  db.emptyTable("IRASTXT");
  {
    Appender log = db.appender("irastxt", {"ITEM", "TYPE", "FILE", "EMPCODE", "VALUE", "FORMAT_RESULT", "TOTAL_LEN"});
    for (int i = 1; i <= 2500; ++i)
      log.add({i, "D", "IR8A", "E" + std::to_string(i), "tab\there\nand 'quote' \\ back", "  padded  ",
               Value()});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(), 2500);  // reading sends what is held
    log.add({2501, "T", "IR8A", "", Value(), "", 10});
    // finish sends what is still held, and the commit after makes all 2501 rows permanent.
    log.finish();
  }
  transaction.commit();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(), 2501);
  EXPECT_EQ(db.scalar("SELECT VALUE FROM IRASTXT WHERE ITEM = 7").asText(), "tab\there\nand 'quote' \\ back");
  EXPECT_EQ(db.scalar("SELECT FORMAT_RESULT FROM IRASTXT WHERE ITEM = 7").asText(), "  padded  ");
  EXPECT_TRUE(db.scalar("SELECT VALUE FROM IRASTXT WHERE ITEM = 2501").isNull());
}

// The appender outlives the transaction: the rollback drops both the batch already sent and the
// rows still held, and the one row added afterwards lands alone through finish.
TEST_P(DatabaseTest, BulkAppendsHeldAtARollbackAreDropped) {
  CompanyBuilder company(GetParam());
  Database& db = company.db();
  db.emptyTable("IRASTXT");
  Appender log = db.appender("irastxt", {"ITEM", "TYPE"});
  {
    Transaction transaction(db);
    for (int i = 1; i <= 140; ++i) log.add({i, "D"});  // a full batch sent, the rest held
  }  // rolled back
  log.add({141, "T"});
  log.finish();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(), 1);
  EXPECT_EQ(db.scalar("SELECT ITEM FROM IRASTXT").asInteger(), 141);
}

// A server stores a large batch while the run goes on; a batch it refuses stops the run before the
// commit all the same, with the server's reason, and nothing of the transaction lands.
TEST_P(DatabaseTest, ARefusedBulkAppendStopsTheTransactionBeforeItsCommit) {
  CompanyBuilder company(GetParam());
  company.employee("E1", "2009-01-01");
  Database& db = company.db();
  try {
    Transaction transaction(db);
    Appender rows = db.appender("EMPLOYEE", {"EMP_NO", "EMP_NAME"});
    const std::string name(40, 'x');
    rows.add({"E1", name});  // the key of an employee already there
    // So many rows pass beyond one batch, so the refusal may surface at an add, at the unrelated
    // query, at finish or at commit, and the catch takes any of them.
    for (int i = 2; i <= 30000; ++i) rows.add({"N" + std::to_string(i), name});  // over a megabyte
    db.scalar("SELECT COUNT(*) FROM PAYPARA1");  // a statement on another table
    rows.finish();
    transaction.commit();
    ADD_FAILURE() << "the duplicate key was taken";
  } catch (const DatabaseError& e) {
    const std::string message = e.what();
    // The wording differs by engine, hence either phrase.
    EXPECT_TRUE(message.find("duplicate key") != std::string::npos || message.find("UNIQUE") != std::string::npos)
        << message;
  }
  // Only the employee inserted before the transaction remains.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM EMPLOYEE").asInteger(), 1);
  // The connection serves the next transaction.
  Transaction transaction(db);
  // A new appender in a new transaction succeeds, so the failure left no open transaction or held
  // rows behind.
  Appender log = db.appender("IRASTXT", {"ITEM"});
  log.add({1});
  log.finish();
  transaction.commit();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(), 1);
}

// Updaters rewrite the named columns of rows picked by rowid; the table may be named in any case
// or with an extension.
TEST_P(DatabaseTest, BulkUpdatesLandByRowIdInTheOrderGiven) {
  CompanyBuilder company(GetParam());
  for (const char* code : {"E1", "E2", "E3"}) company.employee(code, "2009-01-01");
  Database& db = company.db();
  auto rowOf = [&](const char* code) {
    return db.scalar("SELECT rowid FROM EMPLOYEE WHERE EMP_NO = :E", {{"E", code}}).asInteger();
  };
  auto fieldOf = [&](const char* code, const char* field) {
    return db.scalar(std::string("SELECT ") + field + " FROM EMPLOYEE WHERE EMP_NO = :E", {{"E", code}});
  };
  const std::int64_t e1 = rowOf("E1"), e2 = rowOf("E2"), e3 = rowOf("E3");
  const std::string e3Name = fieldOf("E3", "EMP_NAME").asText();
  Updater amounts = db.updater("employee", {"EMP_NAME", "MID_MTH_AMT"});
  Updater names = db.updater("EMPLOYEE.ADT", {"EMP_NAME"});
  {
    Transaction transaction(db);
    amounts.set(e1, {"tab\there \\ 'quote'", Money::FromText("1234.5678")});
    amounts.set(e2, {"first", Money::FromText("-0.01")});
    names.set(e1, {"renamed"});             // after that row's earlier values, whichever updater holds them
    amounts.set(e2, {"second", Value()});  // a row given twice keeps its later values
    EXPECT_EQ(fieldOf("E1", "EMP_NAME").asText(), "renamed");  // reading sends what is held
    // The last values given for E1 win over "renamed": updates land in call order across both
    // updaters.
    amounts.set(e1, {"again", Money::FromText("0.0001")});
    transaction.commit();
  }
  EXPECT_EQ(fieldOf("E1", "EMP_NAME").asText(), "again");
  EXPECT_EQ(fieldOf("E1", "MID_MTH_AMT").asMoney(), Money::FromText("0.0001"));
  EXPECT_EQ(fieldOf("E2", "EMP_NAME").asText(), "second");
  // A Value() sets the column to NULL.
  EXPECT_TRUE(fieldOf("E2", "MID_MTH_AMT").isNull());
  {
    Transaction transaction(db);
    amounts.set(e3, {"dropped", 1});
  }  // rolled back with the values it held
  names.set(e1, {"tab\there \\ 'quote'"});  // outside a transaction, in one of its own
  names.finish();
  // E3's rolled-back update never lands.
  EXPECT_EQ(fieldOf("E3", "EMP_NAME").asText(), e3Name);
  EXPECT_EQ(fieldOf("E1", "EMP_NAME").asText(), "tab\there \\ 'quote'");
  EXPECT_EQ(fieldOf("E1", "MID_MTH_AMT").asMoney(), Money::FromText("0.0001"));
}

// Each parameterised suite runs once per engine, labelled by EngineLabel.
INSTANTIATE_TEST_SUITE_P(BothEngines, DatabaseTest, BothEngines(), EngineLabel);
INSTANTIATE_TEST_SUITE_P(BothEngines, TableWalkTest, BothEngines(), EngineLabel);

// For the server, double-quoted identifiers are lowercased and lose their extension; each distinct
// named parameter, matched case blind, becomes one $n in order of first use and its name goes into
// parameters, while each positional ? or ?n adds an empty name.
TEST(SqlDialectTest, TranslatesForTheServer) {
  struct Case {
    const char* in;
    const char* out;
    std::vector<std::string> parameters;
  } cases[] = {
      {R"(SELECT "AV/RENT_EMPLOYER", "DESC" FROM "IRDX8A.ADT" IRDX8A WHERE YEAR = :YEAR AND X = :year)",
       R"(SELECT "av/rent_employer", "desc" FROM "irdx8a" IRDX8A WHERE YEAR = $1 AND X = $1)",
       {"YEAR"}},
      {"UPDATE IR8AR SET A = ?1, B = ?2 WHERE rowid = ?3", "UPDATE IR8AR SET A = $1, B = $2 WHERE rowid = $3",
       {"", "", ""}},
      {"INSERT INTO T (A, B) VALUES (?, ?)", "INSERT INTO T (A, B) VALUES ($1, $2)", {"", ""}},
      {"WHERE X = ':NOT' AND Y::text = 'it''s :Y'", "WHERE X = ':NOT' AND Y::text = 'it''s :Y'", {}},
      {"SELECT extract (year from DOB) FROM ytdempl.ADT", "SELECT CAST(extract(year from DOB) AS INTEGER) FROM ytdempl",
       {}},
      {"SELECT IFNULL(A, 0) FROM T WHERE N LIKE 'a%'", "SELECT COALESCE(A, 0) FROM T WHERE N ILIKE 'a%'", {}},
      {"SELECT A FROM T ORDER BY A, B DESC", "SELECT A FROM T ORDER BY A NULLS FIRST , B DESC NULLS LAST ", {}},
      {"SELECT A FROM T ORDER BY D DESC, CASE WHEN D = :E THEN ID ELSE -ID END LIMIT 1",
       "SELECT A FROM T ORDER BY D DESC NULLS LAST , CASE WHEN D = $1 THEN ID ELSE -ID END NULLS FIRST LIMIT 1",
       {"E"}},
      {"SELECT (SELECT MAX(B) FROM U ORDER BY B) FROM T ORDER BY 1",
       "SELECT (SELECT MAX(B) FROM U ORDER BY B NULLS FIRST ) FROM T ORDER BY 1 NULLS FIRST ", {}},
  };
  // Single-quoted text and :: casts stay as they are; IFNULL becomes COALESCE, LIKE becomes ILIKE,
  // EXTRACT is cast to an integer, and every ORDER BY item, in subqueries too, gains NULLS FIRST,
  // or NULLS LAST when descending.
  for (const auto& c : cases) {
    ServerSql sql = TranslateSqlForServer(c.in);
    EXPECT_EQ(sql.text, c.out) << c.in;
    EXPECT_EQ(sql.parameters, c.parameters) << c.in;
  }
}

// The address is a postgresql URL; host and port may also come as query parameters, as for a
// socket folder.
TEST(ServerAddressTest, ReadsUrlsAndRefusesPasswords) {
  ServerAddress a = ParseServerAddress("postgresql://officer@db.example.com:5433/acme");
  EXPECT_EQ(a.host, "db.example.com");
  EXPECT_EQ(a.port, 5433);
  EXPECT_EQ(a.database, "acme");
  EXPECT_EQ(a.user, "officer");
  ServerAddress socket = ParseServerAddress("postgresql:///acme?host=/run/pg&port=6000");
  EXPECT_EQ(socket.host, "/run/pg");
  EXPECT_EQ(socket.port, 6000);
  try {
    // A password in the address is refused, and the error text never repeats it.
    ParseServerAddress("postgresql://officer:secret@db/acme");
    FAIL() << "a password in the address was taken";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);  // never echoed
  }
  // An address without a database name is refused.
  EXPECT_THROW(ParseServerAddress("postgresql://db.example.com/"), DatabaseError);  // no database
  // The version arrives as one number, major times 10000 plus minor, so 110005 reads as PostgreSQL
  // 11.5 and yields a problem text, while 150018 yields none.
  EXPECT_NE(ServerVersionProblem(110005, "server db:5432 database acme").find("PostgreSQL 11.5"), std::string::npos);
  EXPECT_EQ(ServerVersionProblem(150018, "x"), "");
}

// Open refuses both a file that is not a database and a missing file, rather than creating one.
TEST(SqliteTest, OpeningSomethingThatIsNotADatabaseSaysSo) {
  testing::TempFolder folder;
  std::filesystem::path bogus = folder.path() / "company.db";
  { std::ofstream(bogus) << "this is not a database at all, just some text that is long enough"; }
  EXPECT_THROW(Database::Open(bogus), DatabaseError);
  EXPECT_THROW(Database::Open(folder.path() / "missing.db"), DatabaseError);
}

}  // namespace
}  // namespace yearend::data
