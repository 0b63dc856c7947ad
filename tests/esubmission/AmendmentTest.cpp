// The submission ledger and amendment batches: an original run marked submitted, then the figures
// change, and the amendment batch holds exactly the differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/RunStop.h"
#include "esubmission/Appendix8aFile.h"
#include "esubmission/CrimsonRun.h"
#include "esubmission/EsubmissionCompany.h"
#include "esubmission/FieldWriter.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionLedger.h"

namespace yearend::esubmission {
namespace {

using testing::EsubmissionCompany;
using testing::ExpectedRecord;
using testing::Lines;
using testing::Padded;
using testing::Segments;
using yearend::testing::IsoDate;

// A record as written, to be changed field by field into the one expected.
ExpectedRecord From(const std::vector<FieldPosition>& positions, int length, const std::string& line) {
  ExpectedRecord record(positions, length);
  for (const FieldPosition& f : positions)
    record.set(f.name,
               line.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width)));
  return record;
}

// An IR8A detail as written, every amount zero.
ExpectedRecord Ir8aWithoutAmounts(const std::string& line) {
  ExpectedRecord record = From(Ir8aPositions(RecordKind::Detail), kIr8aRecordLength, line);
  for (const char* name : testing::kIr8aAmountFields) record.number(name);
  return record;
}

struct LedgerCompany : EsubmissionCompany {
  // format: "INCOMETAX" or "CRIMSON", the generator each run uses.
  explicit LedgerCompany(yearend::testing::Engine engine, std::string format = "INCOMETAX")
      : EsubmissionCompany({}, engine), format(std::move(format)) {}

  // Each run into a folder of its own, so that what one run wrote is seen alone.
  RunResult RunInto(const std::string& folder, const std::string& batch) {
    const std::filesystem::path out = company.base() / folder;
    std::filesystem::create_directories(out);
    options.paths = ChosenFolderPaths(format, out, "ABC");
    options.batchIndicator = batch;
    if (format == "INCOMETAX") return Run();
    // Into the paths given, as the command does.
    CrimsonRun run(company.db(), session, ui, monitor, Preparation());
    monitor.run = &run;
    RunResult result = run.Run(options);
    monitor.run = nullptr;
    return result;
  }
  void Execute(const std::string& sql) { company.db().execute(sql); }
  void MarkSubmitted(int id) {
    esubmission::MarkSubmitted(company.db(), ui, id, "ACK " + std::to_string(id), "MASTER");
  }
  // The five employees of an original run, marked submitted, then a bonus raised, a benefit removed, an
  // NRIC corrected, an employee added and one removed.
  void SubmitThenChange() {
    employee("E00001", {{"NEW_IC", "S0000001A"}}, {{"GROSSWAGE", 30000.0}, {"BONUS", 5000.0}});
    employee("E00002", {{"NEW_IC", "S0000002B"}}, {{"GROSSWAGE", 40000.0}, {"VALUEINKIND", 1200.0}});
    appendix("E00002", {{"RESIDENCE_VALUE", 1200.0}});
    employee("E00003", {{"NEW_IC", "S0000003C"}}, {{"GROSSWAGE", 50000.0}});
    employee("E00004", {{"NEW_IC", "S0000004D"}}, {{"GROSSWAGE", 20000.0}});
    employee("E00005", {{"NEW_IC", "S0000005E"}}, {{"GROSSWAGE", 25000.0}});
    original = RunInto("original", "O");
    ASSERT_TRUE(original.completed);
    ASSERT_EQ(original.submission, 1);
    originalPaths = options.paths;
    MarkSubmitted(1);
    Execute("UPDATE IR8AR SET BONUS = 6000 WHERE EMPCODE = 'E00001'");
    Execute("UPDATE IR8AR SET VALUEINKIND = 0 WHERE EMPCODE = 'E00002'");
    Execute("UPDATE EMPLOYEE SET NEW_IC = 'S0000033C' WHERE EMP_NO = 'E00003'");
    employee("E00006", {{"NEW_IC", "S0000006F"}}, {{"GROSSWAGE", 10000.0}});
    Execute("DELETE FROM IR8AR WHERE EMPCODE = 'E00004'");
    Execute("DELETE FROM EMPSERV WHERE EMP_NO = 'E00004'");
  }

  std::string format;
  RunResult original;
  OutputPaths originalPaths;
};

class AmendmentOnEngine : public yearend::testing::EngineTest {};

TEST_P(AmendmentOnEngine, HoldsExactlyTheDifferencesFromWhatWasSubmitted) {
  LedgerCompany c(GetParam());
  ASSERT_NO_FATAL_FAILURE(c.SubmitThenChange());
  const std::vector<std::string> before = Lines(c.originalPaths.ir8a);
  ASSERT_EQ(before.size(), 7u);
  const std::vector<std::string> appendixBefore = Lines(c.originalPaths.appendix8a);
  ASSERT_EQ(appendixBefore.size(), 2u);
  c.ui.answers = {Answer::Yes};
  const RunResult amendment = c.RunInto("amendment", "A");
  ASSERT_TRUE(amendment.completed);
  EXPECT_EQ(amendment.submission, 2);
  EXPECT_EQ(c.ui.texts("question"),
            std::vector<std::string>{
                "Employee E00004 was submitted but is not in this run: withdraw his figures?"});

  const std::vector<std::string> lines = Lines(c.options.paths.ir8a);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].substr(221, 1), "A");
  const std::vector<std::pair<ExpectedRecord, std::string>> expected = {
      {Ir8aWithoutAmounts(before[1]).number("Amount", "1000").number("Bonus", "1000"), "bonus raised"},
      {Ir8aWithoutAmounts(before[2])
           .number("Value of benefits in kind", "12000}")
           .text("Benefit in kind", "N"),
       "benefit removed"},
      {Ir8aWithoutAmounts(before[3]).number("Amount", "5000}").number("Salary", "5000}"),
       "taken back under the old NRIC"},
      {From(Ir8aPositions(RecordKind::Detail), kIr8aRecordLength, before[3]).text("ID Nos.", "S0000033C"),
       "whole under the new NRIC"},
      {From(Ir8aPositions(RecordKind::Detail), kIr8aRecordLength, before[5])
           .text("ID Nos.", "S0000006F")
           .text("Name", "Employee E00006")
           .number("Amount", "10000")
           .number("Salary", "10000"),
       "added"},
      {Ir8aWithoutAmounts(before[4]).number("Amount", "2000}").number("Salary", "2000}"), "removed"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(expected[i].first.Differences(lines[i + 1]), std::vector<std::string>{}) << expected[i].second;

  ExpectedRecord trailer(Ir8aPositions(RecordKind::Trailer), kIr8aRecordLength);
  for (const FieldPosition& f : Ir8aPositions(RecordKind::Trailer))
    if (f.name.starts_with("Total")) trailer.number(f.name);
  trailer.text("Record type", "2")
      .text("Number of detail records", "6")
      .number("Total amount of payment", "900}")  // 1000 - 50000 + 50000 + 10000 - 20000
      .number("Total amount of Salary", "1000}")
      .number("Total amount of Bonus", "1000");
  EXPECT_EQ(trailer.Differences(lines[7]), std::vector<std::string>{});
  EXPECT_EQ(c.monitor.counts[OutputFile::Ir8a], "Total IR8A Employee Count : 6");

  // The appendix the benefit came from is taken back too, though nobody has a benefit in kind now.
  const std::vector<std::string> appendix = Lines(c.options.paths.appendix8a);
  ASSERT_EQ(appendix.size(), 2u);
  ExpectedRecord appendixRecord =
      From(Appendix8aPositions(RecordKind::Detail), kAppendix8aRecordLength, appendixBefore[1]);
  appendixRecord.number("Value of place of residence", "12000}")
      .number("Total value of benefits in kind", "12000}");
  EXPECT_EQ(appendixRecord.Differences(appendix[1]), std::vector<std::string>{});

  // A second amendment, once the first is submitted, carries only what changed since.
  c.MarkSubmitted(2);
  c.Execute("UPDATE IR8AR SET GROSSWAGE = 26000 WHERE EMPCODE = 'E00005'");
  c.ui.messages.clear();
  const RunResult second = c.RunInto("second", "A");
  ASSERT_TRUE(second.completed);
  EXPECT_TRUE(c.ui.texts("question").empty());
  const std::vector<std::string> secondLines = Lines(c.options.paths.ir8a);
  ASSERT_EQ(secondLines.size(), 3u);
  EXPECT_EQ(Ir8aWithoutAmounts(before[5])
                .number("Amount", "1000")
                .number("Salary", "1000")
                .Differences(secondLines[1]),
            std::vector<std::string>{});
  EXPECT_EQ(secondLines[2].substr(0, 31), "21     000000001000000000001000");
  EXPECT_FALSE(std::filesystem::exists(c.options.paths.appendix8a));

  // Nothing changed since: it says so and writes no file.
  c.MarkSubmitted(second.submission);
  const RunResult none = c.RunInto("none", "A");
  EXPECT_TRUE(none.completed);
  EXPECT_EQ(none.submission, 0);
  EXPECT_TRUE(none.files.empty());
  EXPECT_TRUE(std::filesystem::is_empty(c.company.base() / "none"));
  EXPECT_TRUE(c.ui.saw("No figure differs from the submitted ones: no amendment file was written."));
  EXPECT_EQ(ListSubmissions(c.company.db()).size(), 3u);
}

// The Crimson Logic files: an employee's segments stand for his record, amounts in whole dollars with "-".
constexpr std::size_t kCrimsonHeader = 12, kCrimsonEmployee = 58, kCrimsonTrailer = 15;

std::string Pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// The segments of the IR8A file's employee number i (from 0) of a file.
std::vector<std::string> CrimsonEmployee(const std::vector<std::string>& segments, std::size_t i) {
  const auto first = segments.begin() + static_cast<std::ptrdiff_t>(kCrimsonHeader + i * kCrimsonEmployee);
  return {first, first + static_cast<std::ptrdiff_t>(kCrimsonEmployee)};
}

std::string& Segment(std::vector<std::string>& segments, const std::string& prefix) {
  for (std::string& segment : segments)
    if (segment.starts_with(prefix)) return segment;
  throw std::logic_error("no segment " + prefix);
}

// An employee's IR8A segments as submitted, numbered as the amendment writes him, with the amounts given
// and every other amount that was not zero made 0.
std::vector<std::string> Amended(std::vector<std::string> segments, int number,
                                 const std::map<std::string, std::string>& amounts) {
  Segment(segments, "LIN  ") = Padded("LIN  " + Pad(std::to_string(number), 4));
  for (std::string& segment : segments) {
    if (!segment.starts_with("MOA  ")) continue;
    const std::string qualifier = segment.substr(5, 3);
    if (const auto given = amounts.find(qualifier); given != amounts.end())
      segment = Padded("MOA  " + qualifier + Pad(given->second, 13));
    else if (segment.substr(8, 13) != Pad("0", 13))
      segment = Padded("MOA  " + qualifier + Pad("0", 13));
  }
  return segments;
}

TEST_P(AmendmentOnEngine, CrimsonLogicHoldsExactlyTheDifferencesFromWhatWasSubmitted) {
  LedgerCompany c(GetParam(), "CRIMSON");
  ASSERT_NO_FATAL_FAILURE(c.SubmitThenChange());
  const std::vector<std::string> before = Segments(c.originalPaths.ir8a);
  ASSERT_EQ(before.size(), kCrimsonHeader + 5 * kCrimsonEmployee + kCrimsonTrailer);
  const std::vector<std::string> appendixBefore = Segments(c.originalPaths.appendix8a);

  // The listing alone first: no file, no submission, the same differences.
  c.options.listingOnly = true;
  c.ui.answers = {Answer::Yes};
  const RunResult listed = c.RunInto("listed", "A");
  ASSERT_TRUE(listed.completed);
  EXPECT_EQ(listed.submission, 0);
  EXPECT_TRUE(std::filesystem::is_empty(c.company.base() / "listed"));
  EXPECT_EQ(ListSubmissions(c.company.db()).size(), 1u);
  c.options.listingOnly = false;

  c.ui.answers = {Answer::Yes};
  const RunResult amendment = c.RunInto("amendment", "A");
  ASSERT_TRUE(amendment.completed);
  EXPECT_NE(amendment.submission, 0);
  EXPECT_EQ(c.ui.texts("question"),
            std::vector<std::string>(
                2, "Employee E00004 was submitted but is not in this run: withdraw his figures?"));
  ASSERT_EQ(listed.differences.size(), amendment.differences.size());
  EXPECT_EQ(amendment.differences.front().field, "MOA 128");
  EXPECT_EQ(amendment.differences.front().submitted, 35000);
  EXPECT_EQ(amendment.differences.front().now, 36000);

  const std::vector<std::string> lines = Segments(c.options.paths.ir8a);
  ASSERT_EQ(lines.size(), kCrimsonHeader + 6 * kCrimsonEmployee + kCrimsonTrailer);
  EXPECT_EQ(lines[7], Padded("RFF  AWZA "));
  std::vector<std::string> benefitRemoved = Amended(CrimsonEmployee(before, 1), 2, {{"351", "-1200"}});
  Segment(benefitRemoved, "RFF  AWQ") = Padded("RFF  AWQN  ");
  std::vector<std::string> corrected = CrimsonEmployee(before, 2);
  Segment(corrected, "LIN  ") = Padded("LIN  4   ");
  Segment(corrected, "NAD  PE ").replace(8, 9, "S0000033C");
  std::vector<std::string> added =
      Amended(CrimsonEmployee(before, 4), 5, {{"128", "10000"}, {"776", "10000"}});
  Segment(added, "NAD  PE ").replace(8, 9, "S0000006F");
  Segment(added, "NAD  PE ").replace(224, 15, "EMPLOYEE E00006");
  const std::vector<std::pair<std::vector<std::string>, std::string>> expected = {
      {Amended(CrimsonEmployee(before, 0), 1, {{"128", "1000"}, {"369", "1000"}}), "bonus raised"},
      {benefitRemoved, "benefit removed"},
      {Amended(CrimsonEmployee(before, 2), 3, {{"128", "-50000"}, {"776", "-50000"}}),
       "taken back under the old NRIC"},
      {corrected, "whole under the new NRIC"},
      {added, "added"},
      {Amended(CrimsonEmployee(before, 3), 6, {{"128", "-20000"}, {"776", "-20000"}}), "removed"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(CrimsonEmployee(lines, i), expected[i].first) << expected[i].second;

  std::vector<std::string> trailer{Padded("RFF  AWJ2     "), Padded("RFF  AWY6     ")};
  for (int qualifier = 353; qualifier <= 364; ++qualifier) {
    const std::string total = qualifier == 353   ? "-9000"  // 1000 - 50000 + 50000 + 10000 - 20000
                              : qualifier == 354 ? "-10000"
                              : qualifier == 355 ? "1000"
                                                 : "0";
    trailer.push_back(Padded("MOA  " + std::to_string(qualifier) + Pad(total, 13)));
  }
  trailer.push_back(Padded("RES  ZZ"));
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(kCrimsonTrailer), lines.end()),
            trailer);
  EXPECT_EQ(c.monitor.counts[OutputFile::Ir8a], "Total IR8A Employee Count : 6");

  // The appendix the benefit came from is taken back too.
  std::vector<std::string> appendix = appendixBefore;
  Segment(appendix, "MOA  500") = Padded("MOA  500" + Pad("-1200", 11));
  Segment(appendix, "MOA  515") = Padded("MOA  515" + Pad("-1200", 11));
  std::replace(appendix.begin(), appendix.end(), Padded("RFF  AWZO "), Padded("RFF  AWZA "));
  EXPECT_EQ(Segments(c.options.paths.appendix8a), appendix);

  // A second amendment, once the first is submitted, carries only what changed since.
  c.MarkSubmitted(amendment.submission);
  c.Execute("UPDATE IR8AR SET GROSSWAGE = 26000 WHERE EMPCODE = 'E00005'");
  c.ui.messages.clear();
  const RunResult second = c.RunInto("second", "A");
  ASSERT_TRUE(second.completed);
  EXPECT_TRUE(c.ui.texts("question").empty());
  const std::vector<std::string> secondLines = Segments(c.options.paths.ir8a);
  ASSERT_EQ(secondLines.size(), kCrimsonHeader + kCrimsonEmployee + kCrimsonTrailer);
  EXPECT_EQ(CrimsonEmployee(secondLines, 0),
            Amended(CrimsonEmployee(before, 4), 1, {{"128", "1000"}, {"776", "1000"}}));
  EXPECT_EQ(secondLines[kCrimsonHeader + kCrimsonEmployee + 1], Padded("RFF  AWY1     "));
  EXPECT_EQ(secondLines[kCrimsonHeader + kCrimsonEmployee + 2], Padded("MOA  353" + Pad("1000", 13)));
  EXPECT_FALSE(std::filesystem::exists(c.options.paths.appendix8a));

  // Nothing changed since: it says so and writes no file.
  c.MarkSubmitted(second.submission);
  const RunResult none = c.RunInto("none", "A");
  EXPECT_TRUE(none.completed);
  EXPECT_EQ(none.submission, 0);
  EXPECT_TRUE(std::filesystem::is_empty(c.company.base() / "none"));
  EXPECT_TRUE(c.ui.saw("No figure differs from the submitted ones: no amendment file was written."));
  EXPECT_EQ(ListSubmissions(c.company.db()).size(), 3u);
}

// The segments with the one beginning with prefix made whole.
std::vector<std::string> With(std::vector<std::string> segments, const std::string& prefix,
                              const std::string& whole) {
  Segment(segments, prefix) = Padded(whole);
  return segments;
}

// The other Crimson Logic files by the same rules: the IR8S months, a line each employee has twelve
// times, and the Appendix 8B section totals in cents, a negative one in whole dollars as the layout
// writes it, the share rows as they are now.
TEST_P(AmendmentOnEngine, CrimsonLogicIr8sAndAppendix8bTakeTheirDifferencesPerLine) {
  LedgerCompany c(GetParam(), "CRIMSON");
  c.employee("E1");
  c.company.insert("IRREFUND", {{"EMPCODE", "E1"}, {"YEAR1", "2009"}, {"ER_REFUND", 10.0}});
  c.company.insert("IR8S",
                   {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CPFOWWAGE", 2100.0}, {"OWCPFEMPEE", 420.0}});
  c.shareOption("E1", "A_ESOP",
                {{"SHARE_TYPE", "ESOP"},
                 {"NUM_SHARE_ACQ", 1000.0},
                 {"RCB_NO", "19871234.K"},
                 {"COMPY_NAME", "ABC Pte Ltd"},
                 {"DATE_SOG", IsoDate("2005-05-05")},
                 {"DATE_ESO", IsoDate("2009-03-02")},
                 {"GROSS_SOG", 200.5}});
  ASSERT_EQ(c.RunInto("original", "O").submission, 1);
  const std::vector<std::string> ir8s = Segments(c.options.paths.ir8s);
  const std::vector<std::string> appendix8b = Segments(c.options.paths.appendix8b);
  c.MarkSubmitted(1);
  c.Execute("UPDATE IR8S SET CPFOWWAGE = 2400 WHERE EMPCODE = 'E1'");
  c.Execute("UPDATE APPD8B SET GROSS_SOG = 100.25 WHERE EMP_NO = 'E1'");
  ASSERT_TRUE(c.RunInto("amendment", "A").completed);

  // January's wage and its total went up by 300; every other amount that was not zero is now 0.
  std::vector<std::string> expected = ir8s;
  Segment(expected, "RFF  AWZO") = Padded("RFF  AWZA ");
  for (std::string& segment : expected)
    if (segment.starts_with("MOA  ") && segment.substr(8, 7) != Pad("0", 7) &&
        segment.substr(8, 7) != "0000000")
      segment = Padded(segment.substr(0, 8) + Pad("0", 7));
  const auto january = std::find(expected.begin(), expected.end(), Padded("LIN  JAN"));
  ASSERT_NE(january, expected.end());
  *(january + 1) = Padded("MOA  400" + Pad("300", 7));
  *(std::find(expected.begin(), expected.end(), Padded("LIN  TTL")) + 1) = Padded("MOA  400" + Pad("300", 7));
  EXPECT_EQ(Segments(c.options.paths.ir8s), expected);

  expected = With(appendix8b, "RFF  AWLO", "RFF  AWLA");
  expected = With(expected, "MOA  303", "MOA  303" + Pad("100.25", 10));  // the share row as it is now
  expected = With(expected, "MOA  352", "MOA  352" + Pad("-100", 11));
  expected = With(expected, "MOA  602", "MOA  602" + Pad("-100", 11));
  expected = With(expected, "MOA  720", "MOA  720" + Pad("-100.00", 15));
  expected = With(expected, "MOA  727", "MOA  727" + Pad("-100.00", 15));
  EXPECT_EQ(Segments(c.options.paths.appendix8b), expected);
}

// An officer kept to some employees amends his own: what other employees were submitted is neither
// listed nor taken back by his batch.
TEST_P(AmendmentOnEngine, ARestrictedOfficerAmendsHisOwnEmployeesOnly) {
  LedgerCompany c(GetParam());
  c.employee("E00001", {{"NEW_IC", "S0000001A"}}, {{"GROSSWAGE", 30000.0}, {"BONUS", 5000.0}});
  c.employee("E00002", {{"NEW_IC", "S0000002B"}}, {{"GROSSWAGE", 40000.0}});
  ASSERT_TRUE(c.RunInto("original", "O").completed);
  c.MarkSubmitted(1);
  c.Execute("UPDATE IR8AR SET BONUS = 6000 WHERE EMPCODE = 'E00001'");
  c.session.ProfileCondition = "AND EMPLOYEE.EMP_NO = 'E00001'";
  const RunResult amendment = c.RunInto("amendment", "A");
  ASSERT_TRUE(amendment.completed);
  EXPECT_EQ(c.ui.texts("question"), std::vector<std::string>{});
  ASSERT_FALSE(amendment.differences.empty());
  for (const AmendmentLine& line : amendment.differences) EXPECT_EQ(line.empCode, "E00001") << line.field;
  EXPECT_EQ(Lines(c.options.paths.ir8a).size(), 3u);  // header, E00001, trailer
}

TEST_P(AmendmentOnEngine, WithoutASubmittedBatchIsRefused) {
  for (const char* format : {"INCOMETAX", "CRIMSON"}) {
    SCOPED_TRACE(format);
    LedgerCompany c(GetParam(), format);
    c.employee("E00001", {}, {{"GROSSWAGE", 30000.0}});
    ASSERT_TRUE(c.RunInto("original", "O").completed);
    try {
      c.RunInto("amendment", "A");
      ADD_FAILURE() << "an amendment without a submitted batch ran";
    } catch (const EsubmissionError& e) {
      EXPECT_STREQ(e.what(),
                   "No submission of 2009 is marked as submitted; an amendment is worked out against one.");
    }
    EXPECT_TRUE(std::filesystem::is_empty(c.company.base() / "amendment"));
    // A withdrawn batch is no more submitted than a generated one.
    Withdraw(c.company.db(), 1, "MASTER");
    EXPECT_EQ(FindSubmission(c.company.db(), 1).status, "withdrawn");
    EXPECT_THROW(c.MarkSubmitted(1), EsubmissionError);
    EXPECT_THROW(c.RunInto("amendment", "A"), EsubmissionError);
  }
}

// A file the ledger holds as submitted is never written over nor removed: an amendment or a new original
// aimed at the submitted files is refused before anything is written, naming the file.
TEST_P(AmendmentOnEngine, NoRunWritesOverOrRemovesASubmittedFile) {
  LedgerCompany c(GetParam());
  ASSERT_NO_FATAL_FAILURE(c.SubmitThenChange());
  const std::vector<std::string> ir8a = Lines(c.originalPaths.ir8a);
  const std::vector<std::string> appendix = Lines(c.originalPaths.appendix8a);
  const auto submissions = ListSubmissions(c.company.db()).size();
  for (const char* batch : {"A", "O"}) {
    SCOPED_TRACE(batch);
    try {
      c.RunInto("original", batch);
      ADD_FAILURE() << "a run wrote into the submitted files";
    } catch (const EsubmissionError& e) {
      EXPECT_EQ(std::string(e.what()), c.originalPaths.ir8a.string() +
                                           " was submitted (submission 1); the run would write over it, so "
                                           "nothing was written. Choose other file names or another folder.");
    }
    EXPECT_EQ(Lines(c.originalPaths.ir8a), ir8a);
    EXPECT_EQ(Lines(c.originalPaths.appendix8a), appendix);
    EXPECT_EQ(ListSubmissions(c.company.db()).size(), submissions);
  }
  // The same file named another way is the same file.
  const std::filesystem::path roundabout =
      c.originalPaths.ir8a.parent_path() / ".." / "original" / c.originalPaths.ir8a.filename();
  EXPECT_THROW(RefuseSubmittedFiles(c.company.db(), {roundabout}), EsubmissionError);

  // By default an amendment goes into a folder of its own beside the original's files.
  const OutputPaths amendment = AmendmentPaths(c.originalPaths);
  EXPECT_EQ(amendment.ir8a,
            c.originalPaths.ir8a.parent_path() / "amendment" / c.originalPaths.ir8a.filename());
  EXPECT_EQ(AmendmentPaths(amendment).appendix8b, amendment.appendix8b);
  c.ui.answers = {Answer::Yes};
  const RunResult amended = c.RunInto("original/amendment", "A");
  ASSERT_TRUE(amended.completed);
  EXPECT_EQ(Lines(c.originalPaths.ir8a), ir8a);
  EXPECT_EQ(Lines(c.originalPaths.appendix8a), appendix);
}

TEST_P(AmendmentOnEngine, LedgerHoldsTheRunsFilesFiguresAndNothingOfAStoppedRun) {
  LedgerCompany c(GetParam());
  c.employee("E00001", {}, {{"GROSSWAGE", 30000.0}, {"BONUS", 1234.0}});
  c.employee("E00002", {}, {{"GROSSWAGE", 20000.0}});
  // Stopped at the second employee: as if it was killed, the ledger records nothing.
  c.monitor.cancelAtSteps = {2};
  c.ui.answers = {Answer::Yes};
  EXPECT_THROW(c.RunInto("stopped", "O"), RunStopped);
  EXPECT_TRUE(ListSubmissions(c.company.db()).empty());
  EXPECT_EQ(c.company.db().scalar("SELECT COUNT(*) FROM SUBMISSIONRECORD").asInteger(), 0);

  c.monitor.cancelAtSteps.clear();
  c.monitor.steps = 0;
  const RunResult result = c.RunInto("original", "O");
  // Numbered by the engine: a server may have spent a number on the stopped run.
  const int id = result.submission;
  ASSERT_NE(id, 0);
  const Submission submission = FindSubmission(c.company.db(), id);
  EXPECT_EQ(submission.year, "2009");
  EXPECT_EQ(submission.format, "INCOMETAX");
  EXPECT_EQ(submission.batch, "O");
  EXPECT_EQ(submission.status, "generated");
  EXPECT_EQ(submission.userId, "MASTER");
  const std::vector<SubmissionFileEntry> files = SubmissionFiles(c.company.db(), id);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].path, c.options.paths.ir8a);
  EXPECT_EQ(files[0].sha256, FileSha256(c.options.paths.ir8a));
  EXPECT_EQ(files[0].sha256.size(), 64u);
  EXPECT_EQ(files[0].records, 2);

  const std::vector<LedgerRecord> records = SubmissionRecords(c.company.db(), c.session, id, "E00001");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].file, "IR8A");
  EXPECT_EQ(records[0].idNumber, "S1234567D");
  EXPECT_EQ(records[0].record, Lines(c.options.paths.ir8a)[1]);
  std::vector<std::pair<std::string, std::int64_t>> figures;
  for (const LedgerFigure& f : records[0].figures) figures.emplace_back(f.field, f.value);
  EXPECT_EQ(figures, (std::vector<std::pair<std::string, std::int64_t>>{
                         {"Amount", 31234}, {"Salary", 30000}, {"Bonus", 1234}}));

  // A file changed on disk since is named when the submission is marked.
  { std::ofstream(c.options.paths.ir8a, std::ios::app) << "X"; }
  c.MarkSubmitted(id);
  ASSERT_EQ(c.ui.texts("warning").size(), 1u);
  EXPECT_NE(c.ui.texts("warning")[0].find(c.options.paths.ir8a.string()), std::string::npos);
  EXPECT_EQ(FindSubmission(c.company.db(), id).status, "submitted");
  EXPECT_EQ(FindSubmission(c.company.db(), id).reference, "ACK " + std::to_string(id));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, AmendmentOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

TEST(ZonedUnits, ReadBackWhatTheFieldsHold) {
  struct Case {
    const char* field;
    std::int64_t units;
  } cases[] = {
      {"000012345", 12345}, {"00001234N", -12345}, {"0000012000}", -120000}, {"       ", 0}, {"}", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZonedUnits(c.field), c.units) << c.field;
    if (c.units != 0) {
      EXPECT_EQ(ZonedField(c.units, static_cast<int>(std::string(c.field).size())), c.field);
    }
  }
}

}  // namespace
}  // namespace yearend::esubmission
