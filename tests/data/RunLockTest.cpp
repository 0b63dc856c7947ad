// The company's run lock (shared runs beside each other, a run that rewrites the figures alone, the holder
// named to whoever meets it) and what a requested stop does to a commit, a file and a part of a run.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "common/AtomicFile.h"
#include "common/RunStop.h"
#include "data/Database.h"
#include "support/CompanyBuilder.h"
#include "support/EngineTest.h"

namespace yearend::data {
namespace {

using testing::BothEngines;
using testing::CompanyBuilder;
using testing::Engine;
using testing::EngineLabel;
using testing::EngineTest;

Database OtherConnection(CompanyBuilder& company, const std::string& user, int waitSeconds = 0) {
  ConnectionSettings impatient;
  impatient.runLockWaitSeconds = waitSeconds;
  Database db = company.engine() == Engine::Postgres
                    ? Database::Connect(company.serverAddress(), impatient)
                    : Database::Open(company.db().path(), Database::Mode::ReadWrite, impatient);
  db.setUser(user);
  return db;
}

// The text of the refusal, or "" when the lock was had.
std::string Refusal(Database& db, RunLock::Mode mode, const std::string& run) {
  try {
    RunLock lock(db, RunLock::kYearFigures, mode, run);
    return "";
  } catch (const RunLockBusy& busy) {
    return busy.what();
  }
}

using RunLockTest = EngineTest;

TEST_P(RunLockTest, SharedRunsGoTogetherAndARunAloneIsNamedToWhoeverMeetsIt) {
  CompanyBuilder company(GetParam());
  company.db().setUser("PAYROLL");
  Database other = OtherConnection(company, "MASTER");
  Database third = OtherConnection(company, "CLERK");
  {
    RunLock recomputation(company.db(), RunLock::kYearFigures, RunLock::Mode::Exclusive, "CPF recomputation");
    const std::string refused = Refusal(other, RunLock::Mode::Shared, "IR8A preparation");
    EXPECT_NE(refused.find("CPF recomputation by PAYROLL since "), std::string::npos) << refused;
    EXPECT_NE(refused.find("IR8A preparation waits"), std::string::npos) << refused;
    // Inside its own run a connection takes it again; the mail lock is another lock.
    RunLock nested(company.db(), RunLock::kYearFigures, RunLock::Mode::Shared, "IR8A preparation");
    RunLock mail(other, RunLock::kMail, RunLock::Mode::Exclusive, "E-IRAS mail");
  }
  {
    RunLock first(company.db(), RunLock::kYearFigures, RunLock::Mode::Shared, "IR8A preparation");
    EXPECT_EQ(Refusal(other, RunLock::Mode::Shared, "e-Submission generation"), "");
    RunLock second(other, RunLock::kYearFigures, RunLock::Mode::Shared, "e-Submission generation");
    const std::string refused = Refusal(third, RunLock::Mode::Exclusive, "CPF recomputation");
    EXPECT_NE(refused.find("IR8A preparation by PAYROLL since "), std::string::npos) << refused;
    EXPECT_NE(refused.find("e-Submission generation by MASTER since "), std::string::npos) << refused;
  }
  EXPECT_EQ(Refusal(third, RunLock::Mode::Exclusive, "CPF recomputation"), "");
  // A connection that ends holding it lets it go.
  {
    Database gone = OtherConnection(company, "GONE");
    gone.lockRuns(RunLock::kYearFigures, true, "Import");
    EXPECT_NE(Refusal(third, RunLock::Mode::Shared, "Validation"), "");
  }
  // The server lets the lock go as the ended connection's process ends: a moment to wait for it.
  Database patient = OtherConnection(company, "CLERK", 5);
  EXPECT_EQ(Refusal(patient, RunLock::Mode::Shared, "Validation"), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, RunLockTest, BothEngines(), EngineLabel);

// A second writer meeting a run's open transaction on SQLite is told whose run holds the company, not that
// "the database is locked".
TEST(RunLockTest, AWriterThatWaitedInVainForARunIsToldWhoseItIs) {
  CompanyBuilder company;
  company.db().setUser("PAYROLL");
  RunLock preparation(company.db(), RunLock::kYearFigures, RunLock::Mode::Shared, "IR8A preparation");
  Transaction writing(company.db());
  Database other = OtherConnection(company, "MASTER");
  try {
    Transaction second(other);
    ADD_FAILURE() << "the second writer got in";
  } catch (const DatabaseError& busy) {
    EXPECT_NE(std::string(busy.what()).find("The company is busy: IR8A preparation by PAYROLL since "),
              std::string::npos)
        << busy.what();
  }
}

TEST(RunStopTest, APendingStopRefusesTheCommitAndTheFileAndAPartIsUndoneAlone) {
  CompanyBuilder company;
  Database& db = company.db();
  const std::filesystem::path file = company.base() / "out.txt";
  WriteFileAtomically(file, "previous");
  {
    Transaction run(db);
    db.execute("INSERT INTO ERRORLOG (USERID, MSG) VALUES ('MASTER', 'kept')");
    {
      Savepoint line(db);
      db.execute("INSERT INTO ERRORLOG (USERID, MSG) VALUES ('MASTER', 'refused line')");
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ERRORLOG").asInteger(), 1);
    AtomicFile out(file);
    out.Write("new");
    RequestStop(SIGTERM);
    EXPECT_THROW(run.commit(), RunStopped);
    EXPECT_THROW(out.Commit(), RunStopped);
    ClearStopRequest();
  }
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ERRORLOG").asInteger(), 0);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "previous");
  for (const auto& entry : std::filesystem::directory_iterator(company.base()))
    EXPECT_FALSE(IsTemporaryName(entry.path().filename().string())) << entry.path();
}

}  // namespace
}  // namespace yearend::data
