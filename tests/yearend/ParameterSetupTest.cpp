// IRAS parameter setup: a new year from the defaults, the allowance types, the edit rules and every close
// check with its message, in order.
#include <gtest/gtest.h>

#include <functional>

#include "support/ScriptedUi.h"
#include "data/Query.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"
#include "yearend/ParameterSetup.h"

namespace yearend::testing {
namespace {

// Reads one IR8APARA field for a year, with the year bound as a parameter. The field name goes
// through QuoteIdentifier because names such as 1997_BONUS_DECLARED start with a digit, and YEAR
// is quoted in the SQL text.
data::Value Para(data::Database& db, const std::string& year, const std::string& field) {
  return db.scalar("SELECT " + data::QuoteIdentifier(field) + " FROM IR8APARA WHERE \"YEAR\" = :Y",
                   {{"Y", year}});
}

// Members are built in declaration order, so setup is constructed after the company, session and
// ui it takes references to. Declaring it earlier would hand it objects that are not yet
// constructed.
struct OpenParameters {
  CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;
  ParameterSetup setup{company.db(), session, ui};
};

TEST(ParameterSetupTest, NewYearStartsFromDefaultsAndCopiesTheOrganisationFromTheYearBefore) {
  OpenParameters s;
  // The 2008 row's COMPANY_TYPE 5 and PAYER_ID U are copied into 2009. Its NSP1 "OLD" is not
  // copied: 2009 starts from "NSP".
  s.company.insert("IR8APARA", {{"YEAR", "2008"}, {"COMPANY_TYPE", "5"}, {"PAYER_ID", "U"}, {"NSP1", "OLD"}});
  s.setup.Show();

  data::Database& db = s.company.db();
  struct Expected {
    const char* field;
    const char* value;
  } expected[] = {
      {"COMPANY_TYPE", "5"},
      {"PAYER_ID", "U"},
      {"NSP1", "NSP"},
      {"COMM_PAYMENT", "M"},
      {"COMM_PERIOD1", "200901"},
      {"COMM_PERIOD2", "200912"},
      {"BONUS_FROM", "200901"},
      {"BONUS_TO", "200912"},
      {"PAID_1997_1998", "F"},
      {"BONUS_PAID_1999", "F"},
      {"INCOME_TAX", "F"},
      {"CONVERTPERIOD", "200912"},
      {"1997_BONUS_DECLARED", "2008-12-31"},
      {"1998_BONUS_DECLARED", "2009-12-31"},
      {"DIRECTOR_APPROVAL", "2009-12-31"},
  };
  // 1997_BONUS_DECLARED defaults to the last day of the year before (2008-12-31); the other two
  // dates default to the end of 2009.
  for (const auto& e : expected) EXPECT_EQ(Para(db, "2009", e.field).asText(), e.value) << e.field;
  // The reference row is created with the bonus-provision option left for the user to choose.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM IR8APARA WHERE \"YEAR\" = '9999'").asInteger(), 1);
  // The reference row's INCLUDE2 starts blank.
  EXPECT_EQ(s.setup.referenceInclude2(), "");
  // Creating the year shows no message.
  EXPECT_TRUE(s.ui.messages.empty());

  // With no earlier year to copy from, the organisation fields take the defaults 6 and 8.
  OpenParameters fresh;
  fresh.setup.Show();
  EXPECT_EQ(Para(fresh.company.db(), "2009", "COMPANY_TYPE").asText(), "6");
  EXPECT_EQ(Para(fresh.company.db(), "2009", "PAYER_ID").asText(), "8");
}

TEST(ParameterSetupTest, ShowingKeepsTheUsersValuesButResetsTheConversionPeriod) {
  OpenParameters s;
  s.company.insert("IR8APARA", {{"YEAR", "2009"},
                                {"COMPANY_TYPE", "4"},
                                {"NSP1", "NS2"},
                                {"DIRECTOR_APPROVAL", IsoDate("2009-03-31")},
                                {"CONVERTPERIOD", "200905"},
                                {"INCOME_TAX", "T"}});
  s.setup.Show();
  EXPECT_EQ(s.setup.value("COMPANY_TYPE").asText(), "4");
  EXPECT_EQ(s.setup.value("NSP1").asText(), "NS2");
  EXPECT_EQ(s.setup.value("DIRECTOR_APPROVAL").asText(), "2009-03-31");
  EXPECT_EQ(s.setup.value("INCOME_TAX").asText(), "T");
  // CONVERTPERIOD is reset to 200912 on Show even though the row stored 200905, while every other
  // stored value is kept.
  EXPECT_EQ(s.setup.value("CONVERTPERIOD").asText(), "200912");
  // Show leaves the form out of edit mode.
  EXPECT_FALSE(s.setup.editing());
}

TEST(ParameterSetupTest, AllowanceTypesAreNormalisedForClassSixCodesOnly) {
  OpenParameters s;
  struct Code {
    const char* code;
    double isTax;
    const char* isVol;
    const char* expected;
  } codes[] = {
      {"tran", 6, "F", "T"}, {"ENTE", 6, "F", "E"}, {"MEAL", 6, "F", "O"},  {"CAR", 6, "", "O"},
      {"PARK", 6, "X", "O"}, {"TAXI", 6, "E", "E"}, {"BASIC", 1, "F", "F"},  // not an allowance of the IR8A:
                                                                             // the payroll's flag stays
  };
  for (const auto& c : codes)
    s.company.insert("ALLOWNCE",
                     {{"ALLOW_CODE", c.code}, {"YEAR", "2009"}, {"IS_TAX", c.isTax}, {"IS_VOL", c.isVol}});
  // The 2008 row must keep F: only rows of the open year are changed.
  s.company.insert("ALLOWNCE", {{"ALLOW_CODE", "tran"}, {"YEAR", "2008"}, {"IS_TAX", 6.0}, {"IS_VOL", "F"}});
  s.setup.Show();

  for (const auto& c : codes) {
    EXPECT_EQ(s.company.db()
                  .scalar("SELECT IS_VOL FROM ALLOWNCE WHERE ALLOW_CODE = :C AND \"YEAR\" = '2009'",
                          {{"C", c.code}})
                  .asText(),
              c.expected)
        << c.code;
  }
  EXPECT_EQ(s.company.db().scalar("SELECT IS_VOL FROM ALLOWNCE WHERE \"YEAR\" = '2008'").asText(), "F");
  // allowances() holds the six IS_TAX 6 rows of 2009; BASIC and the 2008 row are left out.
  EXPECT_EQ(s.setup.allowances().size(), 6u);
  EXPECT_EQ(s.setup.NspCodes().size(), 6u);
}

TEST(ParameterSetupTest, CaptionsCarryThePayAndAssessmentYears) {
  app::Session session;
  // A default session gives captions that name 2008, 2009 and 2010: the year before the pay year,
  // the pay year and the year after it.
  const ParameterSetup::Captions c = ParameterSetup::CaptionsFor(session);
  EXPECT_EQ(c.previousBonusPaid,
            "3.  Do you have 2008  Bonus that are paid in 2009 ( Y/N) ? (Exclude BONUSP)");
  EXPECT_EQ(c.previousBonusUpTo, "For 2008 Bonus  paid in 2009 up to");
  EXPECT_EQ(c.includePreviousBonusCpf,
            "Do you wish to include 2008 bonus's CPF contribution  in  the supplementary form ?");
  EXPECT_EQ(c.payYearBonusPaidLater,
            "4.  Do you have 2009 Bonus that are paid in 2010 ( Y/N) ? (For BONUSP Only)");
  EXPECT_EQ(c.includeAssessmentBonusCpf,
            "Do you wish to include 2010 Bonus's CPF contribution in Current Year Tax assessment?");
  EXPECT_EQ(c.includePayYearBonusCpf,
            "Do you wish to include 2009 Bonus's CPF contribution in Current Year Tax assessment?");
  EXPECT_EQ(c.converted, "Is your Database converted from other payroll software  in 2009 ?");
  EXPECT_EQ(c.bonusDeclaredDate, "2009 Bonus declared date");
}

TEST(ParameterSetupTest, EditRulesOfTheBonusControls) {
  OpenParameters s;
  s.setup.Show();
  s.setup.BonusPeriodChosen("200905");  // the previous year's bonus box is clear: BONUS_FROM stays
  EXPECT_EQ(s.setup.value("BONUS_FROM").asText(), "200901");

  // Ticking the previous-year box sets PAID_1997_1998 and INCLUDE1 to T.
  s.setup.PreviousYearBonusClicked(true);
  EXPECT_EQ(s.setup.value("PAID_1997_1998").asText(), "T");
  EXPECT_EQ(s.setup.value("INCLUDE1").asText(), "T");
  // With the box ticked, BONUS_FROM becomes the month after the chosen period: 200905 gives
  // 200906.
  s.setup.BonusPeriodChosen("200905");
  EXPECT_EQ(s.setup.value("BONUS_PERIOD").asText(), "200905");
  EXPECT_EQ(s.setup.value("BONUS_FROM").asText(), "200906");
  s.setup.BonusPeriodChosen("200912");  // the twelfth month has no month after it
  EXPECT_EQ(s.setup.value("BONUS_FROM").asText(), "200906");

  // Ticking the pay-year box resets INCLUDE2 to F even after it was set to T.
  s.setup.set("INCLUDE2", "T");
  s.setup.PayYearBonusClicked(true);
  EXPECT_EQ(s.setup.value("BONUS_PAID_1999").asText(), "T");
  EXPECT_EQ(s.setup.value("INCLUDE2").asText(), "F");
  s.setup.PreviousYearBonusClicked(false);
  EXPECT_EQ(s.setup.value("INCLUDE1").asText(), "F");
}

// Each case changes the form, queues answers and closes. A non-empty refusal must throw a
// YearEndError and leave the form in edit mode. The warnings must match in order, and exactly as
// many questions must be asked as answers were queued. One field is then read back from the
// database.
TEST(ParameterSetupTest, CloseChecksInTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(ParameterSetup&)> change;
    std::vector<Answer> answers;
    const char* refusal;                // empty: the close goes through
    std::vector<std::string> warnings;  // in order
    const char* field;                  // stored afterwards
    const char* stored;
  } cases[] = {
      {"organisation type 2",
       [](ParameterSetup& p) { p.set("COMPANY_TYPE", "2"); },
       {},
       "Invalid Type of Organisation!",
       {},
       "COMPANY_TYPE",
       "6"},
      {"organisation before payer",
       [](ParameterSetup& p) {
         // Both fields are invalid, and the organisation message comes first; PAYER_ID keeps its
         // stored 8.
         p.set("COMPANY_TYPE", "0");
         p.set("PAYER_ID", "X");
       },
       {},
       "Invalid Type of Organisation!",
       {},
       "PAYER_ID",
       "8"},
      {"payer id",
       [](ParameterSetup& p) { p.set("PAYER_ID", "X"); },
       {},
       "Invalid Payer ID!",
       {},
       "PAYER_ID",
       "8"},
      {"converted without cut-off",
       [](ParameterSetup& p) {
         // Converted with no cut-off is refused, so IS_CONVERTED is never stored and reads back
         // blank.
         p.set("IS_CONVERTED", "T");
         p.set("CONVERTPERIOD", "");
       },
       {},
       "Please enter cut off period for converted database !",
       {},
       "IS_CONVERTED",
       ""},
      {"not converted clears the period", [](ParameterSetup&) {}, {Answer::Yes}, "", {}, "CONVERTPERIOD", ""},
      {"converted keeps the period",
       [](ParameterSetup& p) { p.set("IS_CONVERTED", "T"); },
       {Answer::Yes},
       "",
       {},
       "CONVERTPERIOD",
       "200912"},
      {"director approval outside the year",
       [](ParameterSetup& p) { p.set("DIRECTOR_APPROVAL", *Date::ParseIso("2008-06-30")); },
       {Answer::Yes},
       "",
       {"DIRECTOR APPROVAL date must within basis year !"},
       "DIRECTOR_APPROVAL",
       "2008-06-30"},
      {"bonus declared outside the year",
       [](ParameterSetup& p) { p.set("1998_BONUS_DECLARED", *Date::ParseIso("2010-01-15")); },
       {Answer::Yes},
       "",
       {"Bonus Date must be within year 2009"},
       "1998_BONUS_DECLARED",
       "2010-01-15"},
      {"both dates warn in order",
       [](ParameterSetup& p) {
         // A null DIRECTOR_APPROVAL draws the same warning as a date outside the year. Warnings do
         // not stop the save.
         p.set("DIRECTOR_APPROVAL", data::Value());
         p.set("1998_BONUS_DECLARED", *Date::ParseIso("2008-01-15"));
       },
       {Answer::Yes},
       "",
       {"DIRECTOR APPROVAL date must within basis year !", "Bonus Date must be within year 2009"},
       "DIRECTOR_APPROVAL",
       ""},
      {"income tax borne: no",
       [](ParameterSetup& p) { p.set("INCOME_TAX", "T"); },
       {Answer::No},
       "",
       {},
       "INCOME_TAX",
       "F"},
      {"income tax borne: yes",
       [](ParameterSetup& p) { p.set("INCOME_TAX", "T"); },
       {Answer::Yes, Answer::Yes},
       "",
       {},
       "INCOME_TAX",
       "T"},
      {"save record: no",
       [](ParameterSetup& p) { p.set("AUTHORISED_PERSON", "TAN AH KOW"); },
       {Answer::No},
       "",
       {},
       "AUTHORISED_PERSON",
       ""},
      {"save record: yes",
       [](ParameterSetup& p) { p.set("AUTHORISED_PERSON", "TAN AH KOW"); },
       {Answer::Yes},
       "",
       {},
       "AUTHORISED_PERSON",
       "TAN AH KOW"},
      {"bonus CPF included",
       [](ParameterSetup& p) { p.set("INCLUDE2", "T"); },
       {Answer::Yes},
       "",
       {"IRAS recommended to exclude the BONUS'CPF for Bonus paid in year 2010!"},
       "INCLUDE2",
       "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenParameters s;
    s.setup.Show();
    s.setup.set("AUTHORISED_PERSON", "TAN AH KOW");  // its own warning is the next test's
    c.change(s.setup);
    s.ui.answers.assign(c.answers.begin(), c.answers.end());
    // An empty refusal string means the close must go through.
    if (*c.refusal) {
      try {
        s.setup.Close();
        ADD_FAILURE() << "the close went through";
      } catch (const YearEndError& e) {
        EXPECT_EQ(std::string(e.what()), c.refusal);
      }
      EXPECT_TRUE(s.setup.editing());  // the form stays open with the row in edit
    } else {
      s.setup.Close();
      EXPECT_FALSE(s.setup.editing());
    }
    EXPECT_EQ(s.ui.texts("warning"), c.warnings);
    // In the income-tax cases, the first answer replies to the income-tax question. With Yes, a
    // second answer replies to "Save Record ?"; with No, INCOME_TAX is stored as F.
    EXPECT_EQ(s.ui.texts("question").size(), c.answers.size());
    EXPECT_EQ(Para(s.company.db(), "2009", c.field).asText(), c.stored);
  }
}

// Closing asks only after a change (a value set to what it was is none), and saving without an
// authorised person says that the e-Submission files need one.
TEST(ParameterSetupTest, CloseAsksOnlyAfterAChangeAndWarnsOfABlankAuthorisedPerson) {
  OpenParameters s;
  s.setup.Show();
  // This first close saves the row that Show created, so the later checks start from stored
  // values; the messages it produced are then cleared.
  s.ui.answers = {Answer::Yes};
  s.setup.Close();
  s.ui.messages.clear();
  // Setting a field to its stored value counts as no change, so the close asks nothing and warns
  // of nothing.
  s.setup.set("COMPANY_TYPE", Para(s.company.db(), "2009", "COMPANY_TYPE"));
  s.setup.Close();
  EXPECT_TRUE(s.ui.texts("question").empty());
  EXPECT_TRUE(s.ui.texts("warning").empty());
  // INCOME_TAX F raises no income-tax question, and a director date inside 2009 raises no date
  // warning. This leaves only "Save Record ?" and the blank authorised-person warning.
  s.setup.set("INCOME_TAX", "F");
  s.setup.set("DIRECTOR_APPROVAL", *Date::ParseIso("2009-06-30"));
  s.ui.answers = {Answer::Yes};
  s.setup.Close();
  EXPECT_EQ(s.ui.texts("question"), std::vector<std::string>{"Save Record ? "});
  EXPECT_EQ(s.ui.texts("warning"),
            std::vector<std::string>{
                "Authorised person cannot be blank ! Please specify authorised person in Parameter Setup. "});
}

TEST(ParameterSetupTest, TheReferenceRowAndAllowanceTypesAreSavedOnClose) {
  OpenParameters s;
  s.company.insert("ALLOWNCE", {{"ALLOW_CODE", "MEAL"}, {"YEAR", "2009"}, {"IS_TAX", 6.0}, {"IS_VOL", "O"}});
  s.company.insert("ALLOWNCE", {{"ALLOW_CODE", "CAR"}, {"YEAR", "2009"}, {"IS_TAX", 6.0}, {"IS_VOL", "O"}});
  s.setup.Show();
  // The reference row's INCLUDE2 is held until Close.
  s.setup.setReferenceInclude2(false);
  s.setup.setAllowanceType("MEAL", "E");
  s.setup.setAllowanceType("CAR", "T");  // moving to another row saves MEAL
  data::Database& db = s.company.db();
  auto type = [&](const char* code) {
    return db.scalar("SELECT IS_VOL FROM ALLOWNCE WHERE ALLOW_CODE = :C", {{"C", code}}).asText();
  };
  EXPECT_EQ(type("MEAL"), "E");
  // CAR's new type is still pending, so the database keeps O.
  EXPECT_EQ(type("CAR"), "O");
  // An allowance type outside the allowed set throws at once.
  EXPECT_THROW(s.setup.setAllowanceType("CAR", "X"), YearEndError);

  s.ui.answers = {Answer::Yes};
  s.setup.Close();
  EXPECT_EQ(s.ui.texts("question"), std::vector<std::string>{"Save Record ? "});
  EXPECT_EQ(type("CAR"), "T");
  EXPECT_EQ(Para(db, "9999", "INCLUDE2").asText(), "F");
}

TEST(ParameterSetupTest, ParamsCommandShowsAndChecksChanges) {
  CompanyBuilder company;
  const std::string base = company.base().string();
  // Builds the arguments for the params command; "--yes" goes before the command name and answers
  // its questions.
  auto params = [&](std::vector<std::string> more, bool yes = false) {
    std::vector<std::string> args{"--base", base, "--company", "ABC"};
    if (yes) args.push_back("--yes");
    args.push_back("params");
    args.insert(args.end(), more.begin(), more.end());
    return RunYearend(args, {"YEAREND_PASSWORD=master"});
  };
  auto stored = [&](const char* field) { return Para(company.db(), "2009", field).asText(); };

  CommandResult shown = params({});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // Dates print as day/month/year, and the reference row's field prints with a REFERENCE. prefix,
  // blank here.
  for (const char* line :
       {"YEAR: 2009\n", "COMPANY_TYPE: 6\n", "PAYER_ID: 8\n", "DIRECTOR_APPROVAL: 31/12/2009\n",
        "1997_BONUS_DECLARED: 31/12/2008\n", "CONVERTPERIOD: 200912\n", "REFERENCE.INCLUDE2: \n"})
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;

  // A refused close exits with 1 and prints the message on stderr. Nothing is stored, not even the
  // valid AUTHORISED_PERSON.
  CommandResult refused = params({"--set", "AUTHORISED_PERSON=TAN", "--set", "COMPANY_TYPE=2"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Invalid Type of Organisation!"), std::string::npos) << refused.err;
  EXPECT_EQ(stored("AUTHORISED_PERSON"), "");

  // The lowercase field name is accepted. Setting it with BONUS_PERIOD 200903 applies the form's
  // edit rules: INCLUDE1 becomes T and BONUS_FROM becomes 200904. The director date outside the
  // year only warns on stderr, and the save still exits with 0.
  CommandResult saved =
      params({"--set", "AUTHORISED_PERSON=TAN AH KOW", "--set", "DIRECTOR_APPROVAL=30/06/2008", "--set",
              "paid_1997_1998=T", "--set", "BONUS_PERIOD=200903", "--set", "INCOME_TAX=T", "--set",
              "REFERENCE.INCLUDE2=F"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_NE(saved.err.find("DIRECTOR APPROVAL date must within basis year !"), std::string::npos)
      << saved.err;
  EXPECT_NE(saved.out.find("AUTHORISED_PERSON: TAN AH KOW\n"), std::string::npos) << saved.out;
  EXPECT_EQ(stored("DIRECTOR_APPROVAL"), "2008-06-30");
  EXPECT_EQ(stored("INCLUDE1"), "T");
  EXPECT_EQ(stored("BONUS_FROM"), "200904");
  EXPECT_EQ(stored("INCOME_TAX"), "F");  // the question was not answered: no terminal, no --yes
  EXPECT_EQ(Para(company.db(), "9999", "INCLUDE2").asText(), "F");

  // With --yes, the income-tax question is answered Yes and T is stored.
  EXPECT_EQ(params({"--set", "INCOME_TAX=T"}, true).status, 0);
  EXPECT_EQ(stored("INCOME_TAX"), "T");

  // Each of these is a usage error with status 2: an unknown field, the value Y for INCOME_TAX,
  // ERIS_DATE, BONUS_TO 201001, and a --set without "=".
  for (const char* wrong :
       {"NOPE=1", "INCOME_TAX=Y", "ERIS_DATE=2009-01-01", "BONUS_TO=201001", "COMPANY_TYPE"}) {
    CommandResult usage = params({"--set", wrong});
    EXPECT_EQ(usage.status, 2) << wrong << usage.err;
  }
}

}  // namespace
}  // namespace yearend::testing
