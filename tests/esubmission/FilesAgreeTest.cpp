// What is filed agrees with itself and with the employee's form: every header carries the run's batch,
// an employer-paid premium is no deduction, a leaver's period ends on his last day, the IR8S indicator
// follows the IR8S file, and the amendment listing names the particulars an amendment file cannot carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "esubmission/AmendmentListing.h"
#include "esubmission/Appendix8aFile.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/EsubmissionCompany.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/Ir8sFile.h"
#include "esubmission/SubmissionLedger.h"
#include "reports/ReportRenderer.h"

namespace yearend::esubmission {
namespace {

using testing::EsubmissionCompany;
using testing::Lines;
using testing::Segments;
using yearend::testing::IsoDate;

std::string Field(const std::string& record, const std::vector<FieldPosition>& positions, const std::string& name) {
  for (const FieldPosition& f : positions)
    if (f.name == name)
      return record.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width));
  ADD_FAILURE() << "no field " << name;
  return "";
}

// The segment of an employee's Crimson Logic lines that begins with prefix, whole.
std::string SegmentOf(const std::vector<std::string>& segments, const std::string& prefix) {
  for (const std::string& segment : segments)
    if (segment.starts_with(prefix)) return segment;
  return "";
}

// One employee in every file of a run: a bonus, a refund (IR8S), a benefit in kind (Appendix 8A), a share
// option (Appendix 8B) and a prior-year bonus (the supplement).
void EveryFile(EsubmissionCompany& c) {
  c.employee("E1", {}, {{"GROSSWAGE", 30000.0}, {"BONUS", 2000.0}, {"VALUEINKIND", 1200.0}})
      .appendix("E1", {{"RESIDENCE_VALUE", 1200.0}})
      .ir8ar("E1", "L", {{"BONUS", 500.0}})
      .shareOption("E1", "A_ESOP",
                   {{"SHARE_TYPE", "ESOP"},
                    {"RCB_NO", "19871234.K"},
                    {"COMPY_NAME", "ABC Pte Ltd"},
                    {"DATE_SOG", IsoDate("2005-05-05")},
                    {"DATE_ESO", IsoDate("2009-03-02")},
                    {"GROSS_SOG", 200.5}});
  c.company.insert("IRREFUND", {{"EMPCODE", "E1"}, {"YEAR1", "2009"}, {"ER_REFUND", 10.0}});
  c.options.supplement = true;
}

// Every header of a run says the run's batch, in each file of both formats: an amendment's IR8S and
// Appendix 8B read as an original would replace the employee's figures with the differences.
TEST(FilesAgree, EveryHeaderCarriesTheRunsBatch) {
  for (const char* batch : {"O", "A"}) {
    for (const bool crimson : {false, true}) {
      SCOPED_TRACE(std::string(crimson ? "Crimson Logic " : "Income Tax ") + batch);
      EsubmissionCompany c;
      EveryFile(c);
      // Against a submitted batch with nobody in it, an amendment writes every employee whole.
      if (std::string(batch) == "A") c.submittedBefore(crimson ? "CRIMSON" : "INCOMETAX");
      c.options.batchIndicator = batch;
      const RunResult result = crimson ? c.RunCrimson() : c.Run();
      ASSERT_TRUE(result.completed) << result.status;
      if (!crimson) {
        const OutputPaths& p = c.options.paths;
        const std::pair<std::filesystem::path, std::vector<FieldPosition>> files[] = {
            {p.ir8a, Ir8aPositions(RecordKind::Header)},
            {p.ir8s, Ir8sPositions(RecordKind::Header)},
            {p.appendix8a, Appendix8aPositions(RecordKind::Header)},
            {p.appendix8b, Appendix8bPositions(RecordKind::Header)},
            {p.supplement, Ir8aPositions(RecordKind::Header)}};
        for (const auto& [path, positions] : files) {
          ASSERT_TRUE(std::filesystem::exists(path)) << path;
          EXPECT_EQ(Field(Lines(path).front(), positions, "Batch Indicator"), batch) << path;
        }
      } else {
        const OutputPaths p = c.crimsonPaths();
        // The Appendix 8B says it on its "AWL" line, the others on "AWZ".
        for (const std::filesystem::path& path : {p.ir8a, p.ir8s, p.appendix8a, p.appendix8b, p.supplement}) {
          ASSERT_TRUE(std::filesystem::exists(path)) << path;
          const std::string line = SegmentOf(Segments(path), path == p.appendix8b ? "RFF  AWL" : "RFF  AWZ");
          ASSERT_GT(line.size(), 8u) << path;
          EXPECT_EQ(line.substr(8, 1), batch) << path;
        }
      }
    }
  }
}

// A premium the employer pays is a benefit (Appendix 8A, d9), never the employee's insurance deduction;
// a leaver's period of payment ends on his last day, with his date of cessation, in both formats; the
// IR8S indicator says whether the IR8S file holds him.
TEST(FilesAgree, TheIr8aRecordAsTheFormHasIt) {
  EsubmissionCompany c;
  c.employee("E1", {{"NEW_IC", "S0000001I"}}, {{"GROSSWAGE", 30000.0}, {"VALUEINKIND", 2400.0}})
      .appendix("E1", {{"LIFE_INSURANCE", 2400.0}})
      .employee("E2", {{"NEW_IC", "S0000002G"}, {"TERMINATION_DATE", IsoDate("2009-06-30")}},
                {{"GROSSWAGE", 15000.0}})
      .employee("E3", {{"NEW_IC", "S0000003E"}, {"TERMINATION_DATE", IsoDate("2009-03-31")}},
                {{"GROSSWAGE", 9000.0}}, "1965-01-01")
      .appendix("E3", {{"CESSATION_PROVISIONS", "Y"}})
      // A refund alone, no excess: the IR8S file holds him.
      .employee("E4", {{"NEW_IC", "S0000004C"}}, {{"GROSSWAGE", 20000.0}});
  c.company.insert("IRREFUND", {{"EMPCODE", "E4"}, {"YEAR1", "2009"}, {"EE_REFUND", 80.0}});
  ASSERT_TRUE(c.Run().completed);
  ASSERT_TRUE(c.RunCrimson().completed);

  const std::vector<std::string> ir8a = Lines(c.options.paths.ir8a);
  ASSERT_EQ(ir8a.size(), 6u);
  const std::vector<FieldPosition> detail = Ir8aPositions(RecordKind::Detail);
  struct Expected {
    const char* insurance;
    const char* periodTo;
    const char* cessation;
    const char* ir8s;
  } const expected[] = {
      {"00000", "20091231", "        ", "N"},
      {"00000", "20090630", "20090630", "N"},
      {"00000", "20090331", "20090331", "N"},
      {"00000", "20091231", "        ", "Y"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("E" + std::to_string(i + 1));
    const std::string& record = ir8a[i + 1];
    EXPECT_EQ(Field(record, detail, "Insurance"), expected[i].insurance);
    EXPECT_EQ(Field(record, detail, "Period of payment to"), expected[i].periodTo);
    EXPECT_EQ(Field(record, detail, "Date of cessation"), expected[i].cessation);
    EXPECT_EQ(Field(record, detail, "Form IR8S"), expected[i].ir8s);
  }
  EXPECT_EQ(Field(ir8a[1], detail, "Value of benefits in kind"), "00000240000");
  EXPECT_EQ(Field(ir8a.back(), Ir8aPositions(RecordKind::Trailer), "Total amount of Insurance"), "000000000000");
  // The premium stays a benefit of his Appendix 8A.
  EXPECT_EQ(Field(Lines(c.options.paths.appendix8a)[1], Appendix8aPositions(RecordKind::Detail),
                  "Life Insurance"),
            "000240000");

  const std::vector<std::string> segments = Segments(c.crimsonPaths().ir8a);
  std::vector<std::vector<std::string>> employees;
  for (const std::string& segment : segments) {
    if (segment.starts_with("LIN  ")) employees.emplace_back();
    if (segment.starts_with("RFF  AWJ2")) break;
    if (!employees.empty()) employees.back().push_back(segment);
  }
  ASSERT_EQ(employees.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("Crimson Logic E" + std::to_string(i + 1));
    EXPECT_EQ(SegmentOf(employees[i], "MOA  67 ").substr(8, 13), "0            ");
    EXPECT_EQ(SegmentOf(employees[i], "DTM  156").substr(8, 8), expected[i].periodTo);
    EXPECT_EQ(SegmentOf(employees[i], "DTM  158").substr(8, 8), expected[i].cessation);
    EXPECT_EQ(SegmentOf(employees[i], "RFF  AWW").substr(8, 1), expected[i].ir8s);
  }
  EXPECT_EQ(Lines(c.options.paths.ir8s).size(), 2u);  // E4 alone
}

// A changed name or address is no amendment record: IRAS takes particulars by e-mail. The listing names
// each such employee, what changed, and what to do.
TEST(FilesAgree, AmendmentListingNamesChangedParticulars) {
  for (const bool crimson : {false, true}) {
    SCOPED_TRACE(crimson ? "Crimson Logic" : "Income Tax");
    EsubmissionCompany c;
    c.employee("E1", {{"NEW_IC", "S0000001I"}, {"ADDR1", "1 Main Road"}, {"POSTAL_CODE", "123456"}},
               {{"GROSSWAGE", 30000.0}})
        .employee("E2", {{"NEW_IC", "S0000002G"}}, {{"GROSSWAGE", 20000.0}});
    const RunResult original = crimson ? c.RunCrimson() : c.Run();
    ASSERT_EQ(original.submission, 1);
    MarkSubmitted(c.company.db(), c.ui, 1, "ACK 1", "MASTER");
    c.company.db().execute(
        "UPDATE EMPLOYEE SET EMP_NAME = 'Tan Ah Kow', ADDR1 = '9 Side Road' WHERE EMP_NO = 'E1'");
    c.company.db().execute("UPDATE IR8AR SET BONUS = 100 WHERE EMPCODE = 'E2'");
    c.options.batchIndicator = "A";
    c.options.listingOnly = true;
    const RunResult amendment = crimson ? c.RunCrimson() : c.Run();
    std::set<std::string> changed;
    for (const ParticularChange& change : amendment.particularChanges) {
      EXPECT_EQ(change.empCode, "E1");
      changed.insert(change.field);
      if (change.field == "Name") {
        EXPECT_EQ(change.submitted + " -> " + change.now, "EMPLOYEE E1 -> TAN AH KOW");
      }
      if (change.field == "Address line 1") {
        EXPECT_TRUE(change.now.starts_with("9 SIDE ROAD")) << change.now;
      }
    }
    EXPECT_EQ(changed, (std::set<std::string>{"Address line 1", "Name"}));
    // Only the bonus goes in the file.
    for (const AmendmentLine& line : amendment.differences) EXPECT_EQ(line.empCode, "E2");
    const std::string listing = reports::RenderText(reports::Report{
        AmendmentListing(amendment.differences, "ABC", Date::FromYmd(2010, 2, 15), amendment.particularChanges)});
    EXPECT_NE(listing.find("e-mail each change below to IRAS"), std::string::npos) << listing;
    EXPECT_NE(listing.find("TAN AH KOW"), std::string::npos) << listing;
  }
}

}  // namespace
}  // namespace yearend::esubmission
