// The IR8A preparation run: where each IR8A class lands, funds, share options, bonus provisions, the
// CPF steps, linked employees, clean-up, the whole-dollar rule, the stops and the manual adjustments.
#include <gtest/gtest.h>

#include "support/EngineTest.h"
#include "yearend/ir8a/Ir8aCompany.h"

namespace yearend::ir8a::testing {
namespace {

using Expectation = std::pair<Money Ir8arRow::*, double>;

// One IR8A class under test: a pay code of that class with its extra ALLOWNCE fields, the amount
// paid in March, and the row items the run must produce; when appendixField is set, that IRDX8A
// column must end up holding appendixValue.
struct ClassCase {
  const char* name;
  const char* code;
  double taxClass;
  Fields codeFields;
  double amount;
  std::vector<Expectation> expected;
  const char* appendixField = nullptr;  // IRDX8A field the code feeds
  double appendixValue = 0;
};

// E1 earns 3000 basic in March; one pay code of the class adds its amount the same month. The lump sum is
// always the sum of its parts, each in whole dollars.
TEST(Ir8aFiguresRunTest, EachClassFeedsItsItem) {
  // Worked figures: salary 3000 + 500 = 3500; a -200 other allowance leaves the allowance at 0 and
  // the salary at 2800; deductions of classes 12 and 99 (-450, -25) come back positive; 99.90 of
  // class 75 becomes 99; the BONUSP1 provision code adds nothing to the bonus.
  const std::vector<ClassCase> cases = {
      {"salary", "SAL", 1, {}, 500, {{&Ir8arRow::salary, 3500}, {&Ir8arRow::others, 0}}},
      {"bonus", "BON", 2, {}, 900, {{&Ir8arRow::bonus, 900}, {&Ir8arRow::salary, 3000}}},
      {"bonus provision code", "BONUSP1", 2, {}, 900, {{&Ir8arRow::bonus, 0}}},
      {"director's fee", "DIR", 3, {}, 800, {{&Ir8arRow::directorFees, 800}, {&Ir8arRow::others, 0}}},
      {"commission", "COM", 4, {}, 700, {{&Ir8arRow::commission, 700}, {&Ir8arRow::others, 700}}},
      {"pension", "PEN", 5, {}, 650, {{&Ir8arRow::pension, 650}, {&Ir8arRow::others, 650}}},
      {"transport", "TPT", 6, {{"IS_VOL", "T"}}, 120, {{&Ir8arRow::transport, 120}, {&Ir8arRow::others, 120}}},
      {"entertainment", "ENT", 6, {{"IS_VOL", "E"}}, 130, {{&Ir8arRow::entertainment, 130}}},
      {"other allowance", "OTH", 6, {}, 140, {{&Ir8arRow::otherAllowances, 140}, {&Ir8arRow::salary, 3000}}},
      {"negative other allowance lowers the salary",
       "OTH",
       6,
       {},
       -200,
       {{&Ir8arRow::otherAllowances, 0}, {&Ir8arRow::salary, 2800}}},
      {"gratuity", "GRA", 71, {}, 1000, {{&Ir8arRow::gratuity, 1000}, {&Ir8arRow::lumpSum, 1000}}},
      {"loss of office stays out of the lump sum",
       "LOSS",
       72,
       {},
       1000,
       {{&Ir8arRow::compensation, 1000}, {&Ir8arRow::lumpSum, 0}, {&Ir8arRow::others, 0}}},
      {"ex-gratia", "EXG", 74, {}, 300, {{&Ir8arRow::exGratia, 300}, {&Ir8arRow::lumpSum, 300}}},
      {"overseas fund", "OFUND", 9, {}, 600, {{&Ir8arRow::others, 600}}, "FUND_PAID_EMPLOYER", 600},
      {"leave pay",
       "LVP",
       10,
       {},
       300,
       {{&Ir8arRow::voluntaryEmployer, 300}, {&Ir8arRow::cpfExcess, 300}, {&Ir8arRow::paymentInLieu, 0}}},
      {"share gains", "SHR", 11, {}, 400, {{&Ir8arRow::shareGains, 400}, {&Ir8arRow::others, 400}}},
      {"benefit in kind",
       "CAR",
       12,
       {{"BFIELD", "CAR_BENEFIT"}},
       -450,
       {{&Ir8arRow::benefitsInKind, 450}, {&Ir8arRow::others, 450}},
       "CAR_BENEFIT",
       450},
      {"other donation", "DON", 99, {}, -25, {{&Ir8arRow::donations, 25}, {&Ir8arRow::otherFunds, 25}}},
      {"transport by class", "TPT", 61, {}, 110, {{&Ir8arRow::transport, 110}, {&Ir8arRow::others, 110}}},
      {"entertainment by class", "ENT", 62, {}, 120, {{&Ir8arRow::entertainment, 120}, {&Ir8arRow::others, 120}}},
      {"others by class", "OTH", 63, {}, 130, {{&Ir8arRow::otherAllowances, 130}, {&Ir8arRow::others, 130}}},
      {"a lump sum of no kind is the lump sum's others",
       "LUMP",
       7,
       {},
       500,
       {{&Ir8arRow::otherLumpSum, 500}, {&Ir8arRow::lumpSum, 500}, {&Ir8arRow::others, 500}}},
      {"notice pay", "NTC", 73, {}, 250, {{&Ir8arRow::noticePay, 250}, {&Ir8arRow::lumpSum, 250}}},
      {"other lump sum in whole dollars",
       "OLS",
       75,
       {},
       99.90,
       {{&Ir8arRow::otherLumpSum, 99}, {&Ir8arRow::lumpSum, 99}, {&Ir8arRow::others, 99}}},
      {"no class is no income", "DED", 0, {}, -999, {{&Ir8arRow::salary, 3000}, {&Ir8arRow::others, 0}}},
  };
  // Each case uses a fresh company, so no case's rows or warnings reach the next.
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ir8aCompany company;
    company.employee("E1").pay("E1", "200903", 3000).code(c.code, c.taxClass, c.codeFields);
    company.item("E1", "200903", c.code, c.amount);
    company.run();
    // The row must exist, because amount() would otherwise return -999999 and hide the real
    // failure.
    ASSERT_TRUE(company.row("E1"));
    for (const auto& [field, value] : c.expected) EXPECT_EQ(company.amount("E1", field), M(value));
    if (c.appendixField) {
      EXPECT_EQ(company.appendixField("E1", c.appendixField).asMoney(), M(c.appendixValue));
    }
    // None of these classes may raise a warning, not even the negative amounts.
    EXPECT_TRUE(company.ui.texts("warning").empty());
  }
}

// Worked: rest day pay of 75 with class 4 goes to commission, overtime type 1 (class 62) gives
// entertainment 210, shift class 1 gives salary 2000 + 90 = 2090, and others is 210 + 75 + 50 =
// 335.
TEST(Ir8aFiguresRunTest, OvertimeShiftAndRestDayFollowTheirTypeClasses) {
  Ir8aCompany company;
  // The rest-day pay's class comes from PAYPARA1, not from an overtime or shift table.
  company.company.db().execute("UPDATE PAYPARA1 SET RESTDAY_TAX = 4");
  company.company.insert("PPARA_OT", {{"YEAR", "2009"}, {"OTTYPE", 1}, {"IS_TAX", 62}});
  company.company.insert("PPARA_OT", {{"YEAR", "2009"}, {"OTTYPE", 2}, {"IS_TAX", 73}});
  company.company.insert("PPARA_SF", {{"YEAR", "2009"}, {"SHIFT_STATUS", 1}, {"IS_TAX", 1}});
  company.employee("E1").pay("E1", "200905", 2000, 0, {{"RESTAMT", 75.0}});
  company.company.insert(
      "P_DTRXOT",
      {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"OTTYPE", "1"}, {"OTAMT", 210.0}});
  // Notice pay by overtime type is a part of the lump sum.
  company.company.insert(
      "P_DTRXOT",
      {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"OTTYPE", "2"}, {"OTAMT", 50.0}});
  company.company.insert(
      "P_DTRXSF",
      {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"SHIFT_STATUS", 1}, {"SHIFTAMT", 90.0}});
  company.run();
  EXPECT_EQ(company.amount("E1", &Ir8arRow::entertainment), M(210));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::salary), M(2090));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::commission), M(75));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::noticePay), M(50));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::lumpSum), M(50));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::others), M(335));
}

// Every class an overtime or shift type may take, where its pay lands; the classes that cannot take such pay
// stop the run naming the type and its class, and leave the previous figures.
TEST(Ir8aFiguresRunTest, EachTypeClassLandsOrIsRefused) {
  struct TypeCase {
    double taxClass;
    Money Ir8arRow::*lands;  // nullptr: refused
  };
  // Classes 8, 9, 11, 12, 99 and 13 have no item an overtime or shift amount may fill, so they are
  // refused.
  const TypeCase cases[] = {
      {1, &Ir8arRow::salary},          {2, &Ir8arRow::bonus},          {3, &Ir8arRow::directorFees},
      {4, &Ir8arRow::commission},      {5, &Ir8arRow::pension},        {6, &Ir8arRow::transport},
      {61, &Ir8arRow::transport},      {62, &Ir8arRow::entertainment}, {63, &Ir8arRow::otherAllowances},
      {7, &Ir8arRow::otherLumpSum},    {71, &Ir8arRow::gratuity},      {72, &Ir8arRow::compensation},
      {73, &Ir8arRow::noticePay},      {74, &Ir8arRow::exGratia},      {75, &Ir8arRow::otherLumpSum},
      {10, &Ir8arRow::voluntaryEmployer},
      {8, nullptr},  {9, nullptr},  {11, nullptr},  {12, nullptr},  {99, nullptr},  {13, nullptr}};
  // Both tables run the same cases with type number 3 and 40 of pay for that type.
  for (const char* table : {"PPARA_OT", "PPARA_SF"}) {
    const bool overtime = std::string(table) == "PPARA_OT";
    for (const TypeCase& c : cases) {
      SCOPED_TRACE(std::string(table) + " class " + std::to_string(static_cast<int>(c.taxClass)));
      Ir8aCompany company;
      company.company.insert(table, {{"YEAR", "2009"}, {overtime ? "OTTYPE" : "SHIFT_STATUS", 3}, {"IS_TAX", c.taxClass}});
      company.employee("E1").pay("E1", "200905", 2000);
      if (overtime) {
        company.company.insert(
            "P_DTRXOT", {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"OTTYPE", "3"}, {"OTAMT", 40.0}});
      } else {
        company.company.insert("P_DTRXSF", {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", "E1"},
                                            {"SHIFT_STATUS", 3}, {"SHIFTAMT", 40.0}});
      }
      // A row left by an earlier run, which a refused run must keep.
      company.company.insert("IR8AR", {{"USERID", "MASTER"}, {"EMPCODE", "OLD"}, {"TYPE", "C"}, {"GROSSWAGE", 5.0}});
      if (!c.lands) {
        try {
          company.run();
          ADD_FAILURE() << "the run took the pay";
        } catch (const YearEndError& e) {
          // The message must name the table's kind, the type and the class, for example "Overtime
          // type 3 has IR8A class 8".
          const std::string type = std::string(overtime ? "Overtime" : "Shift") + " type 3 has IR8A class " +
                                   std::to_string(static_cast<int>(c.taxClass));
          EXPECT_NE(std::string(e.what()).find(type), std::string::npos) << e.what();
        }
        EXPECT_TRUE(company.row("OLD"));
        continue;
      }
      company.run();
      // Only the salary already holds the 2000 basic, so salary expects 2040 and every other item
      // 40.
      const Money base = c.lands == &Ir8arRow::salary ? M(2000) : M(0);
      EXPECT_EQ(company.amount("E1", c.lands), base + M(40));
      // These four items make up the lump sum; compensation is not among them.
      const bool inLumpSum = c.lands == &Ir8arRow::gratuity || c.lands == &Ir8arRow::noticePay ||
                             c.lands == &Ir8arRow::exGratia || c.lands == &Ir8arRow::otherLumpSum;
      EXPECT_EQ(company.amount("E1", &Ir8arRow::lumpSum), inLumpSum ? M(40) : M(0));
    }
  }
}

// Months already converted into P_HTRX take the class of the first overtime type; detail starts after them.
TEST(Ir8aFiguresRunTest, ConvertedMonthsComeFromThePayTotals) {
  // Worked: commission is the February total of 40 plus the April detail of 60, which gives 100;
  // the March detail (the convert period itself) and the June total of 999 are both left out.
  Ir8aCompany company({{"IS_CONVERTED", "T"}, {"CONVERTPERIOD", "200903"}});
  company.company.insert("PPARA_OT", {{"YEAR", "2009"}, {"OTTYPE", 1}, {"IS_TAX", 4}});
  company.employee("E1")
      .pay("E1", "200902", 1000, 0, {{"OTAMT", 40.0}})
      .pay("E1", "200906", 1000, 0, {{"OTAMT", 999.0}});
  company.company.insert(
      "P_DTRXOT",
      {{"PERIOD", "200903"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"OTTYPE", "1"}, {"OTAMT", 500.0}});
  company.company.insert(
      "P_DTRXOT",
      {{"PERIOD", "200904"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}, {"OTTYPE", "1"}, {"OTAMT", 60.0}});
  company.run();
  EXPECT_EQ(company.amount("E1", &Ir8arRow::commission), M(100));
}

TEST(Ir8aFiguresRunTest, FundsAreRoundedUpUnlessKeptInCents) {
  for (bool keepCents : {false, true}) {
    SCOPED_TRACE(keepCents ? "KeepFundCents" : "rounded");
    Ir8aCompany company;
    // The three fund codes have class 0, so they reach only the funds and never an income item.
    company.employee("E1").pay("E1", "200901", 2000).code("CDAC", 0).code("MOSQ", 0).code("SINDA", 0);
    company.item("E1", "200901", "CDAC", -1.50)
        .item("E1", "200902", "CDAC", -0.75)
        .item("E1", "200901", "MOSQ", -4.5);
    // A zero SINDA line is still a line, but it must leave the SINDA mark empty.
    company.item("E1", "200901", "SINDA", 0);
    // The MOSQ split: CODE1_AMT feeds the mosque fund and CODE2_AMT the donations; TOTAL_AMT
    // equals the 4.50 deducted.
    company.company.insert("CONTR_FUND", {{"YEAR", "2009"},
                                          {"EMP_NO", "E1"},
                                          {"CATEGORY", "MOSQ"},
                                          {"CODE1_AMT", 1.25},
                                          {"CODE2_AMT", 3.25},
                                          {"TOTAL_AMT", 4.5}});
    company.run([&](Ir8aRunOptions& m) { m.keepFundCents = keepCents; });
    auto row = *company.row("E1");
    EXPECT_EQ(row.donations, keepCents ? M(2.25 + 3.25) : M(3 + 4));
    EXPECT_EQ(row.mosqueFund, keepCents ? M(1.25) : M(2));
    EXPECT_EQ(row.cdacMark, "X");
    EXPECT_EQ(row.mosqMark, "X");
    EXPECT_EQ(row.sindaMark, "");  // a zero deduction raises no flag
  }
}

TEST(Ir8aFiguresRunTest, MissingMosqSplitIsReportedAndTheRunGoesOn) {
  Ir8aCompany company;
  // Without a CONTR_FUND split the MOSQ deduction is reported, adds nothing to donations, and
  // still sets the mark.
  company.employee("E1").pay("E1", "200901", 2000).code("MOSQ", 0).item("E1", "200901", "MOSQ", -5);
  company.run();
  EXPECT_TRUE(company.ui.saw(
      "Employee # E1 Unable to locate MENDAKI/MOSQ Fund. Please generate MENDAKI/MOSQ Fund in MOSQ Setup."));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::donations), M(0));
  EXPECT_EQ(company.row("E1")->mosqMark, "X");
}

TEST(Ir8aFiguresRunTest, EachMosqEmployeeTakesHisOwnFirstSplitRow) {
  Ir8aCompany company;
  company.code("MOSQ", 0);
  auto fund = [&](const std::string& empNo, const std::string& category, double mosque, double mendaki) {
    company.company.insert("CONTR_FUND", {{"YEAR", "2009"},
                                          {"EMP_NO", empNo},
                                          {"CATEGORY", category},
                                          {"CODE1_AMT", mosque},
                                          {"CODE2_AMT", mendaki}});
  };
  // E0 has a split but no deduction, E2 a deduction but no split, E3 two rows (the first category's
  // counts), and last year's row of E1 is not his.
  fund("E0", "MOSQ", 9, 9);
  fund("E1", "MOSQ", 3, 2);
  // E1's 2008 row would come first by category, but it is of the wrong year and must not be used.
  company.company.insert("CONTR_FUND",
                         {{"YEAR", "2008"}, {"EMP_NO", "E1"}, {"CATEGORY", "AAAA"}, {"CODE1_AMT", 7.0}});
  // E3's expected figures (1, 4) are those of the CDAC row inserted after the MOSQ one, so the row
  // chosen is not the first inserted.
  fund("E3", "MOSQ", 5, 6);
  fund("E3", "CDAC", 1, 4);
  for (const char* empNo : {"E0", "E1", "E2", "E3"}) company.employee(empNo).pay(empNo, "200901", 1000);
  for (const char* empNo : {"E1", "E2", "E3"}) company.item(empNo, "200901", "MOSQ", -5);
  company.run();
  struct Case {
    const char* empNo;
    double mosque, fund;
  } cases[] = {{"E0", 0, 0}, {"E1", 3, 2}, {"E2", 0, 0}, {"E3", 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.empNo);
    EXPECT_EQ(company.amount(c.empNo, &Ir8arRow::mosqueFund), M(c.mosque));
    EXPECT_EQ(company.amount(c.empNo, &Ir8arRow::donations), M(c.fund));
  }
  EXPECT_TRUE(company.ui.saw(
      "Employee # E2 Unable to locate MENDAKI/MOSQ Fund. Please generate MENDAKI/MOSQ Fund in MOSQ Setup."));
  EXPECT_FALSE(company.ui.saw(
      "Employee # E1 Unable to locate MENDAKI/MOSQ Fund. Please generate MENDAKI/MOSQ Fund in MOSQ Setup."));
}

using Ir8arStoreOnEngine = yearend::testing::EngineTest;

// The store keeps new rows in memory until Send; only then are they written to IR8AR.
TEST_P(Ir8arStoreOnEngine, NewRowsAreHeldUntilSentThenStoredInTheOrderFirstPosted) {
  yearend::testing::UserCompany user(GetParam());
  data::Database& db = user.company.db();
  // The whole test runs in one transaction, committed before the table is read in rowid order.
  data::Transaction transaction(db);
  Ir8arStore store(db, "MASTER");
  // Starts from an empty set of MASTER rows, whatever the builder left.
  store.DeleteAll();
  for (const char* empNo : {"B", "A", "Z"}) {
    Ir8arRow row = store.NewRow(empNo, "C");
    row.bonus = M(1);
    store.Post(row);
  }
  // Found, rewritten, moved to another key and removed where they are held: none doubled, none sent.
  std::optional<Ir8arRow> b = store.Find("B", "C");
  ASSERT_TRUE(b);
  b->bonus += M(10);
  store.Post(*b);
  std::optional<Ir8arRow> a = store.Find("A", "C");
  // Changing the key field and posting moves the held row from key A to A2 and leaves no copy
  // under A.
  a->empCode = "A2";
  store.Post(*a);
  store.Remove(*store.Find("Z", "C"));
  EXPECT_FALSE(store.Find("A", "C"));
  EXPECT_FALSE(store.Find("Z", "C"));
  EXPECT_EQ(store.Find("A2", "C")->bonus, M(1));
  // Nothing has reached the table yet: posts, moves and removals all changed only the held rows.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM IR8AR").asInteger(), 0);

  store.Send();
  std::optional<Ir8arRow> stored = store.Find("A2", "C");
  ASSERT_TRUE(stored);
  // After Send a stored row has a positive rowId, and that is what makes the next Post update the
  // row in place.
  EXPECT_GT(stored->rowId, 0);
  stored->bonus = M(5);
  store.Post(*stored);  // rewritten in the table, not appended again
  transaction.commit();
  data::Statement rows = db.prepare("SELECT EMPCODE, BONUS FROM IR8AR ORDER BY rowid");
  std::vector<std::pair<std::string, Money>> seen;
  while (rows.step()) seen.emplace_back(rows.column(0).asText(), rows.column(1).asMoney());
  // B first and A2 second follow the order of first posting (B, A, Z), with B at 1 + 10 = 11 and Z
  // gone.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, Money>>{{"B", M(11)}, {"A2", M(5)}}));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, Ir8arStoreOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

using Ir8aPreparationOnEngine = yearend::testing::EngineTest;

// The standard run takes each employee's voluntary CPF (NSPDAILY, NSPRATE of the year) from the CPF
// check's read of his CPF rows; a run without the check reads them itself. Both give the same rows.
TEST_P(Ir8aPreparationOnEngine, TheVoluntaryCpfIsTheSameFromTheCpfChecksReadAsFromTheRunsOwn) {
  // Worked: E1's NSPDAILY -100.25 and -20.5 give a voluntary employee CPF of 120.75, and NSPRATE
  // -40.5 and -9.75 give a voluntary employer CPF of 50.25; E4's rows fall outside 2009 and E3 has
  // none, so both take 0.
  Ir8aCompany company({}, GetParam());
  company.employee("E1").pay("E1", "200903", 4000, -800).pay("E1", "200907", 4000, -800);
  company.employee("E2").pay("E2", "200903", 3000, -600);
  company.employee("E3").pay("E3", "200903", 3000, -600);
  company.employee("E4").pay("E4", "200903", 3000, -600);
  auto cpfRow = [&](const char* empNo, const char* period, double daily, double rate) {
    company.company.insert("YTDEMPL",
                           {{"EMPCODE", empNo}, {"PERIOD", period}, {"CYCLE", "E"}, {"NSPDAILY", daily},
                            {"NSPRATE", rate}, {"CPFOWWAGE", 3000.0}, {"EMPLOYEECPF", -600.0}});
  };
  cpfRow("E1", "200903", -100.25, -40.5);
  cpfRow("E1", "200907", -20.5, -9.75);
  cpfRow("E2", "200903", 0, 0);          // CPF rows without voluntary CPF
  cpfRow("E4", "201001", -500, -500);    // the next year's months are not the year's
  cpfRow("E4", "200812", -700, -700);    // nor the last year's
  // E3 has no CPF rows at all.

  auto amounts = [&] {
    std::vector<std::string> seen;
    for (const Ir8arRow& row : Ir8arStore(company.company.db(), company.session.UserId).All()) {
      std::string line = row.empCode + " " + row.type;
      // Every amount the row holds is rendered with two decimals, so the two runs are compared on
      // all amounts, not only on those checked above.
      for (const Ir8aAmountEntry& amount : Ir8aAmounts()) line += " " + (row.*amount.member).toText(2);
      seen.push_back(line);
    }
    return seen;
  };
  // The first run uses the standard hooks; the second clears them, so the run does its own read.
  company.hooks = StandardIr8aHooks(company.company.db(), company.session, company.ui);
  company.run();
  const std::vector<std::string> fromTheCheck = amounts();
  EXPECT_EQ(company.amount("E1", &Ir8arRow::voluntaryEmployee), M(120.75));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::voluntaryEmployer), M(50.25));
  EXPECT_EQ(company.amount("E4", &Ir8arRow::voluntaryEmployee), M(0));

  company.hooks = Ir8aHooks{};
  company.run();
  EXPECT_EQ(amounts(), fromTheCheck);
  // One C row per employee, including E3 with no CPF rows.
  EXPECT_EQ(fromTheCheck.size(), 4u);

  // The diagnostic log's heading, appended in bulk, keeps its lines' order (and is written once).
  const std::vector<std::string> log = DiagnosticLog::Lines(company.company.db());
  // After both runs the log holds 37 lines, with the heading at index 1, "Variables :" at index 5
  // and a rule of 120 '=' at the end.
  ASSERT_EQ(log.size(), 37u);
  EXPECT_EQ(log[1], "RESIDENCE VALUE DIAGNOSTIC");
  EXPECT_EQ(log[5], "Variables :");
  EXPECT_EQ(log.back(), std::string(120, '='));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, Ir8aPreparationOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

TEST(Ir8aFiguresRunTest, WholeDollarsDropCentsOnlyWhenOn) {
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole dollars" : "cents kept");
    Ir8aCompany company;
    company.employee("E1").pay("E1", "200901", 2000.55).code("BON", 2).code("COM", 4).code("OTH", 6);
    company.item("E1", "200912", "BON", 1234.56)
        .item("E1", "200901", "COM", 99.99)
        .item("E1", "200901", "OTH", 0.40);
    company.run([&](Ir8aRunOptions& m) { m.wholeDollars = whole; });
    auto row = *company.row("E1");
    EXPECT_EQ(row.bonus, whole ? M(1234) : M(1234.56));
    EXPECT_EQ(row.commission, whole ? M(99) : M(99.99));
    EXPECT_EQ(row.otherAllowances, whole ? M(0) : M(0.40));
    EXPECT_EQ(row.others, whole ? M(99) : M(100.39));
    EXPECT_EQ(row.salary, M(2000.55));  // salary is never truncated
  }
}

// Worked for E1: the CPF is 800 + 800 = 1600, less the voluntary 100 from NSPDAILY, which gives
// 1500; the NSPRATE 40 appears as voluntary employer CPF, payment in lieu, CPF excess and others.
TEST(Ir8aFiguresRunTest, CpfVoluntaryRefundsAndExcess) {
  Ir8aCompany company;
  company.employee("E1").pay("E1", "200901", 4000, -800).pay("E1", "200902", 4000, -800);
  company.employee("E2").pay("E2", "200901", 4000, -800);
  company.employee("E3").pay("E3", "200901", 4000, -800);
  company.company.insert(
      "YTDEMPL",
      {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CYCLE", "E"}, {"NSPDAILY", -100.0}, {"NSPRATE", -40.0}});
  company.company.insert("IRREFUND",
                         {{"EMPCODE", "E2"}, {"YEAR1", "2009"}, {"EE_REFUND", 50.75}, {"ER_REFUND", 30.0}});
  // The hook stands in for the run's own excess check: E3 gets 120.5 for the employee and 210.9
  // for the employer, and every other employee gets an empty variance.
  company.hooks.CpfExcessOf = [](const std::string& emp) {
    return emp == "E3" ? CpfVariance{M(120.5), M(210.9)} : CpfVariance{};
  };
  company.run();
  auto e1 = *company.row("E1");
  EXPECT_EQ(e1.employeeCpf, M(1500));
  EXPECT_EQ(e1.voluntaryEmployee, M(100));
  EXPECT_EQ(e1.voluntaryEmployer, M(40));
  EXPECT_EQ(e1.paymentInLieu, M(40));
  EXPECT_EQ(e1.cpfExcess, M(40));
  EXPECT_EQ(e1.others, M(40));
  EXPECT_EQ(e1.paidCpf, "T");
  auto e2 = *company.row("E2");
  EXPECT_EQ(e2.employeeCpf, M(750));
  EXPECT_EQ(e2.cpfExcess, M(0));  // the refund would make it negative
  auto e3 = *company.row("E3");
  // E3's figures drop their cents, 210 and 120, and the employee CPF is 800 - 120 = 680.
  EXPECT_EQ(e3.cpfExcess, M(210));
  EXPECT_EQ(e3.voluntaryEmployer, M(210));
  EXPECT_EQ(e3.voluntaryEmployee, M(120));
  EXPECT_EQ(e3.employeeCpf, M(680));
}

TEST(Ir8aFiguresRunTest, AppendixValuesFurnitureAndAdjustedVoluntaryCpf) {
  Ir8aCompany company;
  company.employee("E1").pay("E1", "200901", 5000, -1000);
  company.appendix("E1", {{"VALUESELF", 300.60},
                          {"COST_OF_HOME", 200.0},
                          {"CLUD_FEE", 100.0},
                          {"CLUD_FEE1", 50.0},
                          {"TEL", 20.9},
                          {"FUND_PAID_EMPLOYER", 70.0},
                          {"ACCRUED_2", 30.0},
                          {"DIRECTOR_FEE", 1000.0},
                          {"ID_TYPE", "T"},
                          {"OTHER_CPFEE", 150.0},
                          {"OTHER_CPFER", 60.0}});
  company.company.insert(
      "IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "O"}, {"CODE", "A-1"}, {"TOTAL", 45.5}});
  // The hook's 99 / 99 excess applies to every employee, yet the OTHER_CPFEE and OTHER_CPFER
  // adjustments must prevail.
  company.hooks.CpfExcessOf = [](const std::string&) { return CpfVariance{M(99), M(99)}; };
  company.run();
  auto row = *company.row("E1");
  // 300 + 200 + 100 + 50 from the record, furniture 20 + 45.50.
  EXPECT_EQ(row.benefitsInKind, M(715.5));
  EXPECT_EQ(row.directorFees, M(1000));
  EXPECT_EQ(row.voluntaryEmployee, M(150));
  EXPECT_EQ(row.voluntaryEmployer, M(60));  // the adjusted contributions win over the CPF excess
  // 1000 of CPF less the adjusted 150 voluntary CPF.
  EXPECT_EQ(row.employeeCpf, M(850));
  // Worked: fund 70, accrual 30, benefits in kind 715 (715.50 without cents) and voluntary
  // employer CPF 60, which gives 875.
  EXPECT_EQ(row.others, M(70 + 30 + 715 + 60));
}

TEST(Ir8aFiguresRunTest, ShareOptionGainsByGrantDate) {
  Ir8aCompany company;
  // Only E1's appendix carries ID_NOS "E", and that is what separates the gains of E1 from those
  // of E2.
  company.employee("E1").pay("E1", "200901", 1000).appendix("E1", {{"ID_NOS", "E"}});
  company.employee("E2").pay("E2", "200901", 1000);
  auto grant = [&](const std::string& emp, const std::string& date, double gross, const std::string& type) {
    company.company.insert("APPD8B", {{"EMP_NO", emp},
                                      {"YEAR", "2009"},
                                      {"GRPID", 1},
                                      {"TYPE", "A_ESOP"},
                                      {"DATE_SOG", IsoDate(date)},
                                      {"GROSS_SOG", gross},
                                      {"SHARE_TYPE", type}});
  };
  grant("E1", "2002-06-01", 1000.70, "");
  grant("E1", "2004-06-01", 500, "");
  grant("E1", "2001-06-01", 300, "ESOW");
  grant("E2", "2002-06-01", 800, "");  // not exercising in Singapore: no S10(1)(g) gain
  company.run();
  auto e1 = *company.row("E1");
  // Worked: the 2002 grant of 1000.70 counts as 1000 before 2003; the 2004 grant of 500 and the
  // 2001 ESOW grant of 300 together give the 800 after.
  EXPECT_EQ(e1.shareGainsBefore2003, M(1000));
  EXPECT_EQ(e1.shareGains, M(800));
  EXPECT_EQ(e1.shareGainsAfter2003, M(800));
  auto e2 = *company.row("E2");
  EXPECT_EQ(e2.shareGainsBefore2003, M(0));
  EXPECT_EQ(e2.shareGains, M(0));
}

TEST(Ir8aFiguresRunTest, BonusProvisionsOfLastAndNextYear) {
  Ir8aCompany company({{"PAID_1997_1998", "T"},
                       {"BONUS_PERIOD", "200903"},
                       {"BONUS_PAID_1999", "T"},
                       {"INCLUDE1", "T"},
                       {"INCLUDE2", "T"}});
  // The 9999 row switches INCLUDE2 back to "F", while the 2009 row keeps "T".
  company.company.db().execute("UPDATE IR8APARA SET INCLUDE2 = 'F' WHERE YEAR = '9999'");
  company.employee("E1").pay("E1", "200901", 3000, -600).code("BON", 2);
  // Ordinary bonus codes before the bonus period belong to last year's supplementary form.
  company.item("E1", "200902", "BON", 111).item("E1", "200906", "BON", 222);
  auto provision = [&](const std::string& period, double bonus, double ee, double er) {
    company.company.insert("YTDEMPL", {{"EMPCODE", "E1"},
                                       {"PERIOD", period},
                                       {"CYCLE", "E"},
                                       {"BONUSP", bonus},
                                       {"BONUSPEE", ee},
                                       {"BONUSPER", er}});
  };
  // Provision dated within 2009 makes the L row: bonus 2000, employee CPF 400.
  provision("200902", 2000, -400, -340);
  // Next year's provision of 1500 with 300 of employee CPF is added to this year's C row.
  provision("201003", 1500, -300, 0);
  company.run();
  auto last = *company.row("E1", "L");
  EXPECT_EQ(last.bonus, M(2000));
  EXPECT_EQ(last.employeeCpf, M(400));
  auto current = *company.row("E1", "C");
  EXPECT_EQ(current.bonus, M(222 + 1500));
  // The current row's CPF is 600 - 340 - 400 + 300 = 160.
  EXPECT_EQ(current.employeeCpf, M(600 - 340 - 400 + 300));
}

// The CPF excess lies in the CPF of the next year's bonus for this year: left out of the assessment by
// INCLUDE2 "F", that CPF must not lower the year's compulsory CPF a second time.
TEST(Ir8aFiguresRunTest, ExcessInTheNextYearsBonusIsTakenOffOnce) {
  struct Case {
    const char* include2;
    double excess;
    double cpf;
  };
  // Paid in the year 1,500; the bonus of the next year carries 300 of employee CPF.
  for (const Case& c : {Case{"F", 300, 1500}, Case{"F", 120, 1500}, Case{"F", 500, 1300}, Case{"F", 0, 1500},
                        Case{"T", 300, 1500}, Case{"T", 0, 1800}}) {
    SCOPED_TRACE(std::string(c.include2) + " excess " + std::to_string(c.excess));
    Ir8aCompany company({{"BONUS_PAID_1999", "T"}, {"INCLUDE2", c.include2}});
    company.employee("E1").pay("E1", "200901", 7500, -1500);
    company.company.insert(
        "YTDEMPL",
        {{"EMPCODE", "E1"}, {"PERIOD", "201001"}, {"CYCLE", "E"}, {"BONUSP", 1500.0}, {"BONUSPEE", -300.0}});
    company.hooks.CpfExcessOf = [&c](const std::string&) { return CpfVariance{M(c.excess), M(0)}; };
    company.run();
    const auto row = *company.row("E1", "C");
    EXPECT_EQ(row.employeeCpf, M(c.cpf));
    // The voluntary employee CPF is the whole excess in every case.
    EXPECT_EQ(row.voluntaryEmployee, M(c.excess));
    EXPECT_EQ(row.bonus, M(1500));
  }
}

TEST(Ir8aFiguresRunTest, AnItemTheRunRefusesLeavesThePreviousRows) {
  struct StopCase {
    const char* name;
    std::function<void(Ir8aCompany&)> arrange;
    const char* message;
  };
  const std::vector<StopCase> cases = {
      {"retirement class", [](Ir8aCompany& c) { c.code("RET", 8).item("E2", "200901", "RET", 10); },
       "Invalid Retirement amount!. Employee#E2"},
      {"benefit code without its field",
       [](Ir8aCompany& c) { c.code("BIK", 12).item("E2", "200901", "BIK", 10); },
       "Undefined Benefit Code for allw/ded BIK"},
      {"a class the form does not have", [](Ir8aCompany& c) { c.code("XYZ", 13).item("E2", "200901", "XYZ", 999); },
       "Allw/ded XYZ has IR8A class 13, which is no class of Form IR8A (Employee# E2). Correct its TAX class "
       "in the allowance codes."},
      {"bonus provision without its CPF option",
       [](Ir8aCompany& c) {
         // An empty INCLUDE2 on the 9999 row with a 2009 provision leaves the provision's CPF
         // without its option.
         c.company.db().execute("UPDATE IR8APARA SET INCLUDE2 = '' WHERE YEAR = '9999'");
         c.company.insert("YTDEMPL", {{"EMPCODE", "E2"},
                                      {"PERIOD", "200912"},
                                      {"CYCLE", "E"},
                                      {"BONUSP", 100.0},
                                      {"BONUSPER", 17.0}});
       },
       "Please define the BONUSP's CPF Contribution option in the IRAS Parameter!"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ir8aCompany company;
    company.employee("E1").pay("E1", "200901", 1000).employee("E2").pay("E2", "200901", 2000);
    company.employee("E3").pay("E3", "200901", 3000);
    // An earlier MASTER row, which a stopped run must keep.
    company.company.insert("IR8AR", {{"USERID", "MASTER"}, {"EMPCODE", "OLD"}, {"TYPE", "C"}});
    c.arrange(company);
    try {
      company.run();
      ADD_FAILURE() << "the run went through";
    } catch (const YearEndError& e) {
      // The whole message must match exactly, not only a part of it.
      EXPECT_STREQ(e.what(), c.message);
    }
    // Neither the employees before the refused item nor, in the second pass, those after it are kept.
    EXPECT_TRUE(company.row("OLD"));
    EXPECT_FALSE(company.row("E1"));
    EXPECT_FALSE(company.row("E3"));
  }
}

TEST(Ir8aFiguresRunTest, NegativeGratuityIsWarnedAndStillUsed) {
  Ir8aCompany company;
  // GRA is given class 73, so its amount lands in notice pay, not in gratuity.
  company.employee("E1").pay("E1", "200901", 1000).code("GRA", 73).item("E1", "200901", "GRA", -80);
  company.run();
  EXPECT_TRUE(company.ui.saw("Employee#E1 PAYITEM GRA Invalid negative amount!"));
  // A negative amount only raises a warning, and -80 is kept as it is.
  EXPECT_EQ(company.amount("E1", &Ir8arRow::noticePay), M(-80));
}

TEST(Ir8aFiguresRunTest, LinkedEmployeesAreMergedIntoTheirTarget) {
  Ir8aCompany company;
  // Worked: B1 takes A1's 1000 and A2's 2000 on top of its own 4000, which gives 7000, CPF 100 +
  // 200 + 400 = 700, and A1's commission of 50.
  company.employee("A1").pay("A1", "200901", 1000, -100).code("COM", 4).item("A1", "200901", "COM", 50);
  company.employee("A2").pay("A2", "200902", 2000, -200);
  company.employee("B1").pay("B1", "200903", 4000, -400);
  company.employee("C1").pay("C1", "200903", 700);
  company.employee("D1").pay("D1", "200903", 900);
  company.company.insert("EMPMERGE", {{"EMP_NO1", "A1"}, {"EMP_NO2", "B1"}});
  company.company.insert("EMPMERGE", {{"EMP_NO1", "A2"}, {"EMP_NO2", "B1"}});
  // The link to GONE finds no target row, so C1 keeps its own form and a message names GONE.
  company.company.insert("EMPMERGE", {{"EMP_NO1", "C1"}, {"EMP_NO2", "GONE"}});
  company.company.insert("EMPMERGE", {{"EMP_NO1", "D1"}, {"EMP_NO2", "D1"}});
  company.run();
  auto target = *company.row("B1");
  EXPECT_EQ(target.salary, M(7000));
  EXPECT_EQ(target.employeeCpf, M(700));
  EXPECT_EQ(target.commission, M(50));
  EXPECT_EQ(target.paidCpf, "T");
  EXPECT_FALSE(company.row("A1"));
  EXPECT_FALSE(company.row("A2"));
  // Without a target row the source keeps its own form; a link to oneself changes nothing.
  EXPECT_TRUE(company.ui.saw("Unable to locate Empcode GONE"));
  EXPECT_EQ(company.amount("C1", &Ir8arRow::salary), M(700));
  EXPECT_EQ(company.amount("D1", &Ir8arRow::salary), M(900));
  // What remains is B1, C1 and D1.
  EXPECT_EQ(company.rows(), 3);
  // The run writes the source employee's hire date into its link row.
  EXPECT_EQ(company.company.db().scalar("SELECT HIRED_DATE FROM EMPMERGE WHERE EMP_NO1 = 'A1'").asDate(),
            Date::FromYmd(2005, 1, 1));
}

TEST(Ir8aFiguresRunTest, RowsWithNothingToReportAreRemoved) {
  Ir8aCompany company;
  // No pay at all, so no row is kept.
  company.employee("NOPAY");
  // No pay history either, but the appendix director's fee of 5000 keeps the row.
  company.employee("FEE").appendix("FEE", {{"DIRECTOR_FEE", 5000.0}});
  // Paid in 2009 yet last paid in 2008, so the row is removed.
  company.employee("LEFT", {{"LAST_PAYMENT_DATE", IsoDate("2008-12-31")}}).pay("LEFT", "200901", 100);
  company.employee("IR21").pay("IR21", "200901", 100);
  // The EMPMISC IR21 flag removes the row despite its pay.
  company.company.insert("EMPMISC", {{"EMP_NO", "IR21"}, {"IR21", "T"}});
  company.employee("ZERO").pay("ZERO", "200901", 0);
  company.run();
  EXPECT_FALSE(company.row("NOPAY"));
  EXPECT_FALSE(company.row("LEFT"));
  EXPECT_FALSE(company.row("IR21"));
  EXPECT_FALSE(company.row("ZERO"));
  auto fee = *company.row("FEE");
  EXPECT_EQ(fee.directorFees, M(5000));
  EXPECT_EQ(fee.paidCpf, "");  // no pay history: left as it was
  EXPECT_EQ(company.rows(), 1);
}

TEST(Ir8aFiguresRunTest, RangeZeroSubmissionFormEAndMedisave) {
  Ir8aCompany company;
  company.employee("E1", {{"NEW_IC", "S1234567A"}})
      .pay("E1", "200901", 1000, -200)
      .code("TPT", 6, {{"IS_VOL", "T"}});
  company.item("E1", "200901", "TPT", 30);
  company.employee("E2", {{"NEW_IC", "G1234567A"}}).pay("E2", "200901", 2000, -400, {{"ANLV_BAL", 12.5}});
  company.employee("E3").pay("E3", "200901", 3000);

  // The range excludes E3; in form E mode E1 (NEW_IC starting with S) is found under type "1" and
  // E2 (starting with G) under type "2".
  company.run([](Ir8aRunOptions& m) {
    m.employeeFrom = "E1";
    m.employeeTo = "E2";
    m.formEMode = true;
  });
  EXPECT_FALSE(company.row("E3"));
  // Worked: the 1000 basic plus the 30 transport allowance gives 1030.
  EXPECT_EQ(company.amount("E1", &Ir8arRow::salary, "1"), M(1030));
  EXPECT_EQ(company.amount("E1", &Ir8arRow::employeeCpf, "1"), M(200));
  EXPECT_EQ(company.amount("E2", &Ir8arRow::salary, "2"), M(2000));

  // This run has no range, so all three employees get rows, with their amounts at zero and paid
  // CPF "T".
  company.run([](Ir8aRunOptions& m) { m.zeroSubmission = true; });
  EXPECT_EQ(company.rows(), 3);
  auto zeroed = *company.row("E1");
  EXPECT_EQ(zeroed.salary, M(0));
  EXPECT_EQ(zeroed.employeeCpf, M(0));
  EXPECT_EQ(zeroed.paidCpf, "T");

  company.run([](Ir8aRunOptions& m) { m.medisaveMode = true; });
  // In medisave mode E2's ANLV_BAL of 12.5 becomes 12 of CPF excess and of voluntary employer CPF.
  EXPECT_EQ(company.amount("E2", &Ir8arRow::cpfExcess), M(12));
  EXPECT_EQ(company.amount("E2", &Ir8arRow::voluntaryEmployer), M(12));
}

TEST(Ir8aFiguresRunTest, ManualAdjustmentsOverrideTheFigures) {
  Ir8aCompany company;
  company.employee("E1").pay("E1", "200901", 1000, -100).appendix("E1", {{"FUND_PAID_EMPLOYER", 25.0}});
  company.employee("E2");
  auto adjust = [&](const std::string& emp, const std::string& type, const Fields& more) {
    // Each adjustment row is keyed by employee, year and row type, and carries the batch mark "A".
    Fields fields{{"EMPCODE", emp}, {"IRYEAR", "2009"}, {"TYPE", type}, {"BATCH_IND", "A"}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.company.insert("IR8A_ADJ", fields);
  };
  adjust("E1", "C",
         {{"GROSSWAGE", 1500.75},
          {"DIRECTORFEE", 400.0},
          {"RETIREAMT", 300.0},
          {"GRATUITY1", 100.0},
          {"GRATUITY2", 50.0},
          {"PROFIT", 20.0},
          {"CPFEE", 90.0},
          {"MOSQ", 2.5}});
  // The L adjustment creates E2's last-year row with a bonus of 700.
  adjust("E2", "L", {{"BONUS", 700.0}});
  // E2 has no pay, so this adjustment finds no current row, and none is created.
  adjust("E2", "C", {{"BONUS", 900.0}});  // no current row to adjust
  company.run();
  auto e1 = *company.row("E1");
  EXPECT_EQ(e1.batch, "A");
  // The adjusted 1500.75 is kept without its cents.
  EXPECT_EQ(e1.salary, M(1500));
  // GRATUITY1 alone makes the lump sum; GRATUITY2 is compensation and stays out of it.
  EXPECT_EQ(e1.lumpSum, M(100));
  EXPECT_EQ(e1.shareGainsAfter2003, M(20));
  EXPECT_EQ(e1.mosqueFund, M(2.5));
  EXPECT_EQ(e1.directorFees, M(400));
  // TOTAL by the preparation's one rule: the retirement benefits count as every other item of d).
  EXPECT_EQ(e1.others, M(100 + 20 + 25 + 300));
  // The same total must follow from OthersParts and OthersTotal, with the 25 fund and the
  // retirement amount included.
  EXPECT_EQ(e1.others, OthersTotal(OthersParts(e1, M(25), M(0), true)));
  EXPECT_EQ(company.amount("E2", &Ir8arRow::bonus, "L"), M(700));
  EXPECT_FALSE(company.row("E2", "C"));
}

TEST(Ir8aFiguresRunTest, EachRunReplacesOnlyTheUsersRows) {
  Ir8aCompany company;
  company.employee("E1").pay("E1", "200901", 1000);
  // Another user's row for the same employee must survive MASTER's run.
  company.company.insert("IR8AR",
                         {{"USERID", "OTHER"}, {"EMPCODE", "E1"}, {"TYPE", "C"}, {"GROSSWAGE", 5.0}});
  company.company.insert("IR8AR",
                         {{"USERID", "MASTER"}, {"EMPCODE", "OLD"}, {"TYPE", "C"}, {"GROSSWAGE", 5.0}});
  company.run();
  EXPECT_FALSE(company.row("OLD"));
  EXPECT_EQ(company.company.db().scalar("SELECT COUNT(*) FROM IR8AR WHERE USERID = 'OTHER'").asInteger(), 1);
}

TEST(Ir8aFiguresRunTest, AStopLeavesThePreviousRowsAsTheyWere) {
  // At the first and at the last step: a part of the employees' figures never passes for the company's.
  for (int stopAt : {1, 4}) {
    Ir8aCompany company;
    company.employee("E1").pay("E1", "200901", 1000).employee("E2").pay("E2", "200901", 1000);
    company.company.insert("IR8AR",
                           {{"USERID", "MASTER"}, {"EMPCODE", "OLD"}, {"TYPE", "C"}, {"GROSSWAGE", 5.0}});
    // The scripted UI cancels after the given number of steps, once at the first and once at the
    // last.
    company.ui.cancelAfterSteps = stopAt;
    EXPECT_THROW(company.run(), RunStopped) << stopAt;
    EXPECT_TRUE(company.row("OLD")) << stopAt;
    EXPECT_FALSE(company.row("E1")) << stopAt;
    EXPECT_FALSE(company.row("E2")) << stopAt;
    // A stop must also hide the progress display.
    EXPECT_FALSE(company.ui.progressVisible);
  }
}

// The items the files, the forms and the validator combine from several fields of a stored row.
TEST(Ir8aFiguresView, LumpSumLeavesCompensationApartAndIncomeTakesWholeDollars) {
  struct Stored {
    std::map<std::string, Money> fields;
    // Looks up the amount's column in the map and returns a default Money when the column is
    // absent.
    Money money(Ir8aAmount amount) const {
      auto it = fields.find(ColumnOf(amount));
      return it == fields.end() ? Money() : it->second;
    }
  };
  const Stored row{{{"GRATUITY1", Money::FromText("100.50")},
                    {"GRATUITY2", Money::FromText("2000")},
                    {"GRATUITY3", Money::FromText("30")},
                    {"GRATUITY4", Money::FromText("4")},
                    {"GRATUITY5", Money::FromText("0.25")},
                    {"GROSSWAGE", Money::FromText("1000.99")},
                    {"BONUS", Money::FromText("500.50")},
                    {"TOTAL", Money::FromText("-10.75")},
                    {"DIRECTORFEE", Money::FromText("0.99")}}};
  const Ir8aFiguresView view(row);
  // Worked: 100.50 + 30 + 4 + 0.25 = 134.75, while GRATUITY2's 2000 is reported as compensation
  // instead.
  EXPECT_EQ(view.LumpSum(), Money::FromText("134.75"));
  EXPECT_EQ(view.Compensation(), Money::FromText("2000"));
  // Worked: 1000.99, 500.50, -10.75 and 0.99 are truncated to 1000, 500, -10 and 0, which sum to
  // 1490.
  EXPECT_EQ(view.IncomeDollars(), 1000 + 500 - 10 + 0);  // each toward zero
  // Surrounding spaces in a class text do not stop it from matching; "76" maps to no item.
  EXPECT_EQ(ItemOfClass(" 72 "), Ir8aItem::Compensation);
  EXPECT_FALSE(EntryOf(Ir8aAmount::Compensation).inLumpSum);
  EXPECT_EQ(ItemOfClass("76"), Ir8aItem::None);
}

}  // namespace
}  // namespace yearend::ir8a::testing
