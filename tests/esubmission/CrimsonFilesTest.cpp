// The Crimson Logic Format: the segment writers, each of the five files on a small company (line counts,
// whole lines, trailer totals against the detail lines), the run, and the faults it logs.
#include <gtest/gtest.h>

#include <numeric>

#include "esubmission/CrimsonAppendix8bFile.h"
#include "esubmission/EsubmissionCompany.h"
#include "esubmission/FileChecker.h"
#include "esubmission/SegmentWriter.h"

namespace yearend::esubmission {
namespace {

using testing::EsubmissionCompany;
using testing::Lines;
using testing::Padded;
using testing::Segments;
using testing::WithFields;
using yearend::testing::Fields;
using yearend::testing::IsoDate;

// Builds a run of n blanks. Pad depends on it: when s is longer than n, the count goes negative
// and the cast to size_t turns it into a huge size, so callers only pad text that fits its width.
std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Left-aligns s in a field n wide, the way Text fields are written. For example, Pad("ENGINEER",
// 30) gives "ENGINEER" followed by 22 blanks.
std::string Pad(const std::string& s, int n) { return s + B(n - static_cast<int>(s.size())); }

// The lines that begin with the prefix.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  // Lines are kept in file order, so First's front() is the earliest matching segment.
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.starts_with(prefix)) out.push_back(l);
  return out;
}
std::string First(const std::vector<std::string>& lines, const std::string& prefix) {
  // Throwing here makes a missing segment fail the test with its prefix named, instead of reading
  // an empty vector.
  const auto found = Starting(lines, prefix);
  if (found.empty()) throw std::logic_error("no line " + prefix);
  return found.front();
}
// The number behind a prefix, blanks trimmed.
double NumberAfter(const std::string& line, std::size_t prefix) { return std::stod(line.substr(prefix)); }
// The length of the prefix is the offset of the amount. "MOA  776" is 8 characters, so "MOA
// 77635000        " adds 35000. std::stod skips the leading blanks and stops at the trailing ones.
double SumOf(const std::vector<std::string>& lines, const std::string& prefix) {
  double sum = 0;
  for (const std::string& l : Starting(lines, prefix)) sum += NumberAfter(l, prefix.size());
  return sum;
}
bool Logged(const std::vector<std::string>& errors, const std::string& message) {
  // Only a whole message that matches exactly counts, so a reworded message fails the check.
  return std::find(errors.begin(), errors.end(), message) != errors.end();
}

// Each writer kind is checked for its output text and for which fault handlers it calls.
TEST(SegmentWriters, PadCutAndReportAsTheirKindSays) {
  struct Case {
    SegmentWriter writer;
    int width;
    SegmentValue value;
    std::string expected;
    std::string reported;  // "cut", "date", "break" or ""
  };
  // The Dollars rows show truncation toward zero: 35000.99 gives 35000, -200.50 gives -200, and
  // -0.99 gives 0 rather than "-0". An empty Date() gives blanks and reports "date", while
  // DateOrBlanks gives the same blanks without reporting. Literal ignores its width of 0.
  const Case cases[] = {
      {SegmentWriter::Text, 5, std::string("AB"), "AB   ", ""},
      {SegmentWriter::Text, 3, std::string("ABCDE"), "ABC", "cut"},
      {SegmentWriter::Text, 6, std::string(" a b"), " a b  ", ""},  // values are not trimmed
      {SegmentWriter::Text, 10, std::string("TOH\r\nPAYOH"), "TOH  PAYOH", "break"},
      {SegmentWriter::RightText, 3, std::string("2"), "  2", ""},
      {SegmentWriter::RightText, 3, std::string("1234"), "123", "cut"},
      {SegmentWriter::Blanks, 4, std::string(), "    ", ""},
      {SegmentWriter::Literal, 0, std::string("AWJ1  "), "AWJ1  ", ""},
      {SegmentWriter::Dollars, 13, Money::FromText("35000.99"), "35000        ", ""},
      {SegmentWriter::Dollars, 13, Money::FromText("-200.50"), "-200         ", ""},
      {SegmentWriter::Dollars, 13, Money::FromText("-0.99"), "0            ", ""},
      {SegmentWriter::Dollars, 7, Money::FromText("12345678"), "1234567", "cut"},
      {SegmentWriter::Date, 8, Date::FromYmd(2009, 3, 5), "20090305", ""},
      {SegmentWriter::Date, 8, Date(), B(8), "date"},
      {SegmentWriter::Date, 8, std::string("20091231"), "20091231", ""},
      {SegmentWriter::DateOrBlanks, 8, Date(), B(8), ""},
  };
  // Each case gets fresh handlers and a fresh string. A handler called twice would show as
  // "cutcut", so a duplicate report fails the case.
  for (const Case& c : cases) {
    std::string reported;
    SegmentFaults faults;
    faults.cut = [&](const std::string&, std::string_view, const std::string&) { reported += "cut"; };
    faults.emptyDate = [&](const std::string&) { reported += "date"; };
    faults.lineBreak = [&](const std::string&) { reported += "break"; };
    // "F" is the field name handed to the fault handlers. Streaming the expected text names the
    // failing case.
    EXPECT_EQ(WriteSegmentField(c.writer, c.width, "F", c.value, faults), c.expected) << c.expected;
    EXPECT_EQ(reported, c.reported) << c.expected;
  }
  // The tag is padded to five; the line is put in capitals when the file is written.
  int source = 0;
  const SegmentLine<int> line{"RFF", {Literal<int>("AWZO ")}, "RFF AWZ"};
  // Padding the tag "RFF" to five gives "RFF  ", and the literal follows at once, 10 characters in
  // all. No capitals are applied at this stage.
  EXPECT_EQ(WriteSegmentLine(line, source, {}), "RFF  AWZO ");
  // The physical lines of a segment: 255 characters each, the last piece padded, no tag repeated.
  const std::pair<std::size_t, std::size_t> pieces[] = {{0, 1},   {162, 1}, {255, 1},
                                                        {256, 2}, {510, 2}, {595, 3}};
  // For example, 256 characters take 2 lines: 255 on the first, then 1 on the second padded with
  // 254 blanks. 595 characters take 3 lines, 765 in all. An empty segment still takes one line of
  // blanks.
  for (const auto& [length, count] : pieces) {
    const std::vector<std::string> physical = SegmentPhysicalLines(std::string(length, 'X'));
    ASSERT_EQ(physical.size(), count) << length;
    std::string joined;
    for (const std::string& piece : physical) {
      EXPECT_EQ(piece.size(), 255u) << length;
      joined += piece;
    }
    // The joined pieces equal the padded input, so nothing is lost or repeated where a line
    // breaks.
    EXPECT_EQ(joined, Padded(std::string(length, 'X'))) << length;
  }
  // Trailing zeros are dropped: 1234.5 stays "1234.5", not "1234.50", and 100 has no decimal
  // point.
  EXPECT_EQ(GeneralDecimal(Money::FromText("1234.5")), "1234.5");
  EXPECT_EQ(GeneralDecimal(Money::FromText("100")), "100");
  // The result depends on the code. "354" truncates -150.25 to "-150", while "353" rounds 2500.75
  // up to "2501" but writes zero as "0.00". "304" always keeps two decimals, giving "12.50".
  EXPECT_EQ(SectionTotalText("354", Money::FromText("-150.25")), "-150");
  EXPECT_EQ(SectionTotalText("353", Money::FromText("2500.75")), "2501");
  EXPECT_EQ(SectionTotalText("353", Money()), "0.00");
  EXPECT_EQ(SectionTotalText("304", Money::FromText("12.5")), "12.50");
}

using CrimsonCompany = EsubmissionCompany;

TEST(CrimsonIr8aFile, HeaderDetailAndTrailerLines) {
  CrimsonCompany c;
  // E1 carries a full address and a negative bonus, so signed whole-dollar amounts are exercised.
  c.employee(
      "E1",
      {{"ADDR1", "10 Ang Mo Kio Ave 3"}, {"ADDR2", "#05-12"}, {"POSTAL_CODE", "560010"}, {"BANK_ID", "7375"}},
      {{"GROSSWAGE", 35000.99},
       {"BONUS", -200.5},
       {"DIRECTORFEE", 1000.0},
       {"CPFEE", 3000.4},
       {"MOSQ", 2.5},
       {"FUNDAMT", 1.0},
       {"VALUEINKIND", 10.0}});
  // Stripping the punctuation from "S1234.56/7" leaves "S1234567", eight characters. The checks at
  // the end of the test follow from this.
  c.employee("E2", {{"NEW_IC", "S1234.56/7"}}, {{"GROSSWAGE", 1200.0}, {"CPFEE", 240.0}});
  c.options.batchIndicator = "A";
  c.submittedBefore("CRIMSON");
  c.options.cpfFund = "1";
  c.options.cpfFundText = "Designated Pension/Provident Fund";
  const RunResult result = c.RunCrimson();
  ASSERT_TRUE(result.completed);
  const std::vector<std::string> lines = Segments(c.crimsonPaths().ir8a);
  // The count is 12 header segments (UNB, UNH, eight header segments, the employer's NAD and COM),
  // then 58 for each employee, then 15 trailer segments.
  ASSERT_EQ(lines.size(), 12u + 2 * 58 + 15);
  // Segments returns one entry per segment with its physical lines joined, so Padded fills each
  // entry out to whole lines of 255.
  EXPECT_EQ(lines[0], Padded("UNB" + B(153) + "IR8A  "));
  EXPECT_EQ(lines[1], Padded("UNH" + B(16) + "IREERN011"));
  const std::vector<std::string> header(lines.begin() + 2, lines.begin() + 10);
  std::vector<std::string> expectedHeader{
      "BGM  938",   "RFF  AWJ0 ", "RFF  AWK6 ",          "RFF  AWL08",
      "RFF  AWM7 ", "RFF  AWZA ", "DTM  4412009    602", "DTM  41620100215102"};
  for (std::string& segment : expectedHeader) segment = Padded(segment);
  EXPECT_EQ(header, expectedHeader);
  // The widths add up to 8+12+239+60+10+60+30 = 419, so the e-mail occupies characters 330 to 389.
  // The RCB number is written without its punctuation.
  EXPECT_EQ(lines[10], Padded("NAD  SE " + Pad("19871234K", 12) + B(239) + Pad("ABC PTE LTD", 60) + B(10) +
                              Pad("PAYROLL@ABC.COM.SG", 60) + B(30)));
  EXPECT_EQ(lines[11], Padded("COM  " + Pad("6123 4567", 20)));

  // E1's 58 segments, lying between the 12-segment header and E2's block.
  const std::vector<std::string> e1(lines.begin() + 12, lines.begin() + 70);
  EXPECT_EQ(e1[0], Padded("LIN  1   "));
  EXPECT_EQ(e1[2], Padded("RFF  AWM1  "));
  EXPECT_EQ(e1[3], Padded("RFF  AWO301"));
  EXPECT_EQ(e1[5], Padded("RFF  AWQY  "));
  EXPECT_EQ(e1[16], Padded("RFF  AWE2  "));
  // The widths add up to 595. The designation sits at 50 to 79, the name at 225 to 304 and the
  // postal code at 587 to 592. The 34-character upper-cased address is split at a blank into 17
  // and 16 characters.
  const std::string nad = "NAD  PE " + Pad("S1234567D", 12) + B(29) + Pad("ENGINEER", 30) + B(40) +
                          Pad("10 ANG MO KIO AVE", 30) + B(5) + Pad("3,#05-12,,560010", 30) + B(5) + B(35) +
                          Pad("EMPLOYEE E1", 80) + B(282) + "560010999";  // the postal code where it is read
  // Checking the length of the hand-built line first means a wrong width shows up here rather than
  // as a vague mismatch.
  EXPECT_EQ(nad.size(), 595u);
  EXPECT_EQ(e1[17], Padded(nad));
  // Amounts are written in whole dollars, truncated: 35000.99 becomes 35000 and -200.50 becomes
  // -200.
  EXPECT_EQ(First(e1, "MOA  776"), Padded("MOA  77635000        "));
  EXPECT_EQ(First(e1, "MOA  369"), Padded("MOA  369-200         "));
  EXPECT_EQ(First(e1, "MOA  128"), Padded("MOA  128" + Pad("35800", 13)));
  EXPECT_EQ(First(e1, "DTM  155"), Padded("DTM  15520090101"));
  EXPECT_EQ(First(e1, "DTM  158"), Padded("DTM  158" + B(8)));
  EXPECT_EQ(First(e1, "DTM  162"), Padded("DTM  16220090430"));
  // The CPF fund text is upper-cased and follows 26 blanks.
  EXPECT_EQ(e1[57], Padded("FTX  AEW" + B(26) + Pad("DESIGNATED PENSION/PROVIDENT FUND", 60)));

  // Every trailer total is the sum of the amounts written in its detail lines.
  const std::pair<const char*, const char*> totals[] = {
      {"128", "353"}, {"776", "354"}, {"369", "355"}, {"340", "356"}, {"275", "357"}, {"367", "358"},
      {"368", "359"}, {"67 ", "360"}, {"366", "361"}, {"370", "362"}, {"371", "363"}, {"372", "364"}};
  // Only the employee segments are included: the 12-segment header and the 15-segment trailer are
  // cut off.
  const std::vector<std::string> details(lines.begin() + 12, lines.end() - 15);
  // The code "67 " keeps its trailing blank so that the prefix stays 8 characters long, matching
  // the offset NumberAfter is given.
  for (const auto& [line, total] : totals)
    EXPECT_EQ(SumOf(details, std::string("MOA  ") + line),
              NumberAfter(First(lines, std::string("MOA  ") + total), 8))
        << total;
  // 3240 is E1's 3000.40 CPFEE, written as 3000, plus E2's 240.
  EXPECT_EQ(First(lines, "MOA  359"), Padded("MOA  359" + Pad("3240", 13)));
  // The trailer's first segment carries the number of employees written, here 2. With no employees
  // it is AWY0.
  EXPECT_EQ(lines[lines.size() - 14], Padded("RFF  AWY2     "));
  EXPECT_EQ(lines.back(), Padded("RES  ZZ"));

  // An NRIC that leaves eight characters is written as it is and makes the run end with the listing.
  EXPECT_EQ(First(std::vector<std::string>(lines.begin() + 70, lines.end()), "NAD  PE ").substr(8, 12),
            Pad("S1234567", 12));
  // The listing is raised by E2's payee ID, even though the file is still written and the run
  // completes.
  EXPECT_TRUE(result.errorListing);
  const std::vector<std::string> errors = c.Errors();
  EXPECT_TRUE(Logged(errors, "Employee # E2 Invalid payee ID : S1234567"));
  EXPECT_EQ(c.monitor.counts[OutputFile::Ir8a], "Total IR8A Employee Count : 2");
}

// The upload reads lines of 255 characters: the employee's "NAD" line of 595 takes three, with no tag
// repeated, and its postal-code field (587 to 592 of the segment) sits at 77 to 82 of the third.
TEST(CrimsonIr8aFile, LongSegmentsGoOnOverLinesOf255) {
  CrimsonCompany c;
  const std::string name = "ABDUL RAHMAN BIN MOHAMED ISKANDAR SHAH";
  // The name is 38 characters long, so it continues past the first 255-character line.
  c.employee("E1", {{"EMP_NAME", name}, {"ADDR1", "10 Ang Mo Kio Ave 3"}, {"POSTAL_CODE", "560010"}});
  c.RunCrimson();
  const std::vector<std::string> lines = Lines(c.crimsonPaths().ir8a);
  // Lines returns the physical lines, as opposed to Segments, and each one is exactly 255
  // characters.
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 255u) << line;
  // The employer's "NAD" (419) takes lines 11 and 12, so the employee's 18th line begins on line 31.
  ASSERT_EQ(lines.size(), 13u + 57 + 3 + 15);
  EXPECT_EQ(lines[10].substr(0, 8), "NAD  SE ");
  EXPECT_EQ(lines[11].substr(74, 18), "PAYROLL@ABC.COM.SG");  // the e-mail at 330 to 389
  // Joining the three physical lines gives back the 765-character padded segment.
  const std::string nad = lines[30] + lines[31] + lines[32];
  EXPECT_EQ(lines[30].substr(0, 8), "NAD  PE ");
  EXPECT_EQ(lines[30].substr(49, 30), Pad("ENGINEER", 30));  // the designation at 50 to 79
  // The second line starts at character 256 of the segment. The name starts at 225, so the second
  // line begins with the name's 32nd character.
  EXPECT_EQ(lines[31].substr(0, 8), "AR SHAH ");             // the name goes on from its 32nd character
  // Position 587 of the segment minus the two full lines (510) is 77, which is index 76 of the
  // third line.
  EXPECT_EQ(lines[32].substr(76, 6), "560010");
  EXPECT_EQ(lines[32].substr(82, 3), "999");
  // The 595-character segment uses 85 characters of its third line, leaving 170 blanks of padding.
  EXPECT_EQ(lines[32].substr(85), B(170));
  EXPECT_EQ(nad.substr(224, 80), Pad(name, 80));
  EXPECT_EQ(lines[33].substr(0, 8), "MOA  128");

  // The file checker counts segments and positions as the upload does.
  const LineSlice postal = CheckLine(c.crimsonPaths().ir8a, "30", "587", "592");
  EXPECT_EQ(postal.text, "560010");
  // The record length is the segment's three physical lines, 3 × 255.
  EXPECT_EQ(postal.recordLength, 765);
  EXPECT_EQ(SegmentPlace(postal), "Segment NAD PE: file lines 31 to 33");
  const LineSlice employer = CheckLine(c.crimsonPaths().ir8a, "11", "330", "347");
  EXPECT_EQ(employer.text, "PAYROLL@ABC.COM.SG");
  EXPECT_EQ(SegmentPlace(employer), "Segment NAD SE: file lines 11 to 12");
  const LineSlice salary = CheckLine(c.crimsonPaths().ir8a, "31", "1", "8");
  EXPECT_EQ(salary.text, "MOA  128");
  EXPECT_EQ(SegmentPlace(salary), "Segment MOA: file line 34");
}

TEST(CrimsonIr8aFile, WithoutEmployeesHeaderAndTrailerOnly) {
  CrimsonCompany c;
  c.RunCrimson();
  const std::vector<std::string> lines = Segments(c.crimsonPaths().ir8a);
  // Without employees only the 12 header and 15 trailer segments are written.
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[13], Padded("RFF  AWY0     "));
  // A zero total here is written as "0", not as "0.00".
  EXPECT_EQ(lines[14], Padded("MOA  353" + Pad("0", 13)));
  // No IR8S file is written when there are no employees to put in it.
  EXPECT_FALSE(std::filesystem::exists(c.crimsonPaths().ir8s));
}

TEST(CrimsonIr8aFile, SupplementWritesThePriorYearBonus) {
  CrimsonCompany c;
  c.options.supplement = true;
  // Only E1 has an IR8AR record, so E2 is left out of the supplement and the count is 1.
  c.employee("E1").ir8ar("E1", "L", {{"BONUS", 5000.8}, {"CPFEE", 600.0}});
  c.employee("E2");
  c.RunCrimson();
  const std::vector<std::string> lines = Segments(c.crimsonPaths().supplement);
  // The supplement keeps the same layout as the IR8A: 12 header segments, 58 for the one employee
  // and 15 for the trailer.
  ASSERT_EQ(lines.size(), 12u + 58 + 15);
  // The year in the header is the prior year, 2008.
  EXPECT_EQ(lines[8], Padded("DTM  4412008    602"));
  EXPECT_EQ(First(lines, "DTM  155"), Padded("DTM  15520080101"));
  EXPECT_EQ(First(lines, "DTM  156"), Padded("DTM  15620081231"));
  EXPECT_EQ(First(lines, "DTM  161"), Padded("DTM  16120081231"));
  EXPECT_EQ(First(lines, "RFF  AWW"), Padded("RFF  AWWN"));
  EXPECT_EQ(First(lines, "FTX  AEV"), Padded("FTX  AEV" + B(60)));
  // The 5000.80 bonus is written as 5000 under 128, 353 and 355. The 600 CPFEE appears under 359.
  EXPECT_EQ(First(lines, "MOA  128"), Padded("MOA  128" + Pad("5000", 13)));
  EXPECT_EQ(First(lines, "MOA  776"), Padded("MOA  776" + Pad("0", 13)));
  EXPECT_EQ(First(lines, "MOA  353"), Padded("MOA  353" + Pad("5000", 13)));
  EXPECT_EQ(First(lines, "MOA  355"), Padded("MOA  355" + Pad("5000", 13)));
  EXPECT_EQ(First(lines, "MOA  359"), Padded("MOA  359" + Pad("600", 13)));
  EXPECT_EQ(c.monitor.counts[OutputFile::Supplement], "Total IR8A Supplement Employee Count : 1");
}

// Inserts one IR8S month row. The period is written as year and month, for example "200901".
void Month(EsubmissionCompany& c, const std::string& emp, const std::string& period, double ow, double ee) {
  c.company.insert("IR8S", {{"EMPCODE", emp}, {"PERIOD", period}, {"CPFOWWAGE", ow}, {"OWCPFEMPEE", ee}});
}

TEST(CrimsonIr8sFile, MonthsTotalsAndRefundGroups) {
  CrimsonCompany c;
  // The refunds are 10.5, 21, 31.5 and 42, one per month. Only the first three fit in the file.
  c.employee("E1", {{"PR_APPROVE_DATE", IsoDate("2010-03-15")}}, {{"VOLEMPEE", 120.9}});
  Month(c, "E1", "200901", 2000.5, -350.75);
  Month(c, "E1", "200902", 2100.0, 420.0);
  for (int i = 1; i <= 4; ++i)
    c.company.insert("IRREFUND", {{"EMPCODE", "E1"},
                                  {"YEAR1", "2009"},
                                  {"ER_REFUND", 10.5 * i},
                                  {"REFUND_ER_DATE", IsoDate("2009-0" + std::to_string(i) + "-10")}});
  // E2's ordinary wage of 12345678 is too wide for its 7-character field. It is cut to "1234567"
  // and logged.
  c.employee("E2", {}, {{"VARIANCE", 5.0}});
  c.company.insert("IRREFUND", {{"EMPCODE", "E2"}, {"YEAR1", "2009"}, {"EE_REFUND", 1.0}});
  Month(c, "E2", "200901", 12345678.0, 0.0);
  const RunResult result = c.RunCrimson();
  const std::vector<std::string> lines = Segments(c.crimsonPaths().ir8s);
  // 11 header segments, 134 for each of the two employees, and the closing RES ZZ.
  ASSERT_EQ(lines.size(), 11u + 2 * 134 + 1);
  EXPECT_EQ(lines[0], Padded("UNB" + B(153) + "IR8S  "));
  EXPECT_EQ(lines[1], Padded("UNH" + B(16) + "IRCPPF011"));
  EXPECT_EQ(lines[3], Padded("RFF  AWJ0"));
  EXPECT_EQ(lines[4], Padded("RFF  AWK6"));
  const std::vector<std::string> e1(lines.begin() + 11, lines.begin() + 145);
  EXPECT_EQ(e1[5], Padded("RFF  AYDN  "));
  // The NAD line is 304 characters, so it takes two physical lines and the joined segment is 510.
  EXPECT_EQ(e1[7].size(), 2 * 255u);  // the "NAD" line of 304 on two lines
  EXPECT_EQ(e1[8], Padded("LIN  JAN"));
  // The 2000.50 wage is truncated to 2000 and left-aligned.
  EXPECT_EQ(e1[9], Padded("MOA  4002000   "));
  EXPECT_EQ(e1[11], Padded("MOA  402350    "));
  // The "TTL" totals are the sums of the months written.
  const std::vector<std::string> months(e1.begin() + 8, e1.begin() + 92);
  const std::vector<std::string> ttl(e1.begin() + 92, e1.begin() + 99);
  EXPECT_EQ(ttl[0], Padded("LIN  TTL"));
  // Each TTL amount must equal the sum of the same code over the twelve months.
  for (const char* q : {"400", "401", "402", "404", "405", "406"})
    EXPECT_EQ(SumOf(months, std::string("MOA  ") + q), NumberAfter(First(ttl, std::string("MOA  ") + q), 8))
        << q;
  EXPECT_EQ(e1[99], Padded("DTM  500" + B(8) + "102"));
  EXPECT_EQ(e1[102], Padded("MOA  409120    "));
  EXPECT_EQ(e1[103], Padded("RFF  AWJ3"));
  // Three refund groups of ten lines: the fourth refund is not written, but logged.
  EXPECT_EQ(e1[104], Padded("MOA  4100      "));
  EXPECT_EQ(e1[105], Padded("MOA  41111     "));
  EXPECT_EQ(e1[112], Padded("DTM  50520090110102"));
  EXPECT_EQ(e1[125], Padded("MOA  41132     "));
  EXPECT_EQ(lines.back(), Padded("RES  ZZ"));
  const std::vector<std::string> e2(lines.begin() + 145, lines.end() - 1);
  // The cut value "1234567" fills the seven characters after the code.
  EXPECT_EQ(e2[9], Padded("MOA  4001234567"));
  EXPECT_EQ(e2[114], Padded("MOA  4100000000"));  // the second group without a refund row
  EXPECT_EQ(e2[119], Padded("DTM  502" + B(8) + "102"));
  const std::vector<std::string> errors = c.Errors();
  EXPECT_TRUE(Logged(errors, "Employee E1 has 4 CPF refund records, only the first 3 are written !"));
  EXPECT_TRUE(
      Logged(errors, "Employee E2 CPFOWWAGE 12345678 is too long for its field, written as 1234567 !"));
  EXPECT_TRUE(result.errorListing);
}

// Only E1 has an appendix row, so the file holds 11 header segments, E1's 77 and one trailer
// segment.
TEST(CrimsonAppendix8aFile, BenefitLinesUnitsAndTotals) {
  CrimsonCompany c;
  c.employee("E1", {}, {{"VALUEINKIND", 100.0}});
  c.employee("E2");
  c.appendix("E1", {{"RESIDENCE_VALUE", 1000.5},
                    {"SUITCASE", 10.6},
                    {"NO_OF_EMP_SHARE", 2},
                    {"ADDR1", "1 Orchard Rd"},
                    {"POSTAL", "238800"},
                    {"PERSONSELF", 12},
                    {"OCCP_FROM", IsoDate("2009-01-01")}});
  // Each furniture row gives a code, a quantity and an amount.
  c.furniture("E1", "B-1", 10, 20.4);
  c.furniture("E1", "D-1", 2, 100.9);
  c.furniture("E1", "D-5", 1, 50.9);
  c.RunCrimson();
  const std::vector<std::string> lines = Segments(c.crimsonPaths().appendix8a);
  ASSERT_EQ(lines.size(), 11u + 77 + 1);
  EXPECT_EQ(lines[0], Padded("UNB" + B(153) + "IRA8A "));
  EXPECT_EQ(lines[1], Padded("UNH" + B(16) + "IRVBIK011"));
  const std::vector<std::string> e1(lines.begin() + 11, lines.end() - 1);
  EXPECT_EQ(e1[4], Padded("NAD  PE " + Pad("S1234567D", 12) + B(29) + Pad("1 ORCHARD RD,,,238800", 30) +
                          B(145) + Pad("EMPLOYEE E1", 35) + B(45)));
  // 1000.50 is truncated to 1000 in an 11-character field.
  EXPECT_EQ(First(e1, "MOA  500"), Padded("MOA  500" + Pad("1000", 11)));
  EXPECT_EQ(First(e1, "MOA  521"), Padded("MOA  521" + Pad("150", 9)));
  // The total is added from the unrounded amounts and only then truncated: 1181.10 becomes 1181.
  EXPECT_EQ(First(e1, "MOA  515"), Padded("MOA  515" + Pad("1181", 11)));  // 1000.50 + 10.60 + 20 + 150
  EXPECT_EQ(First(e1, "MOA  526"), Padded("MOA  526" + Pad("0", 9)));
  EXPECT_EQ(First(e1, "QTY  309"), Padded("QTY  3093"));
  EXPECT_EQ(First(e1, "QTY  304"), Padded("QTY  3041"));  // "10" cut to its first character, logged
  // NO_OF_EMP_SHARE is right-aligned in three characters, giving "  2".
  EXPECT_EQ(First(e1, "QTY  329"), Padded("QTY  329  2"));
  // PERSONSELF 12 does not fit one character, so only "1" is written and the cut is logged.
  EXPECT_EQ(First(e1, "QTY  321"), Padded("QTY  3211"));
  EXPECT_EQ(First(e1, "DTM  600"), Padded("DTM  60020090101102"));
  // The furniture total is the sum of its range and item lines.
  double parts = 0;
  // Codes 525 to 534 may be written as nine blanks. std::stod throws on a string of blanks, so
  // those lines are added only when they hold a number.
  for (int q = 517; q <= 534; ++q) {
    const std::string line = First(e1, "MOA  " + std::to_string(q));
    if (q == 525 || (q >= 526 && q <= 534)) {
      if (line.substr(8) != B(9)) parts += NumberAfter(line, 8);
    } else {
      parts += NumberAfter(line, 8);
    }
  }
  // All the parts are whole dollars, so the double sum is exact and plain equality can be used.
  EXPECT_EQ(NumberAfter(First(e1, "MOA  503"), 8), parts);
  const std::vector<std::string> errors = c.Errors();
  EXPECT_TRUE(Logged(errors, "Employee E1 QTY 304 10 is too long for its field, written as 1 !"));
  EXPECT_TRUE(Logged(errors, "Employee E1 QTY 321 12 is too long for its field, written as 1 !"));
}

// RCB_NO "19871234.K" appears in the R1 NAD as "19871234K", with the dot dropped.
void Share(EsubmissionCompany& c, const std::string& emp, const std::string& type, const Fields& more) {
  c.shareOption(
      emp, type,
      WithFields(
          {{"RCB_NO", "19871234.K"}, {"COMPY_NAME", "ABC Pte Ltd"}, {"DATE_ESO", IsoDate("2009-03-02")}},
          more));
}

TEST(CrimsonAppendix8bFile, SectionsRowsAndFileTotals) {
  CrimsonCompany c;
  c.employee("E1");
  c.employee("E2");
  // With E2's date of birth cleared, the birth date segment is written as blanks and logged.
  c.company.db().execute("UPDATE EMPLOYEE SET DOB = NULL WHERE EMP_NO = 'E2'");
  // Two grants fall before 2003 and one after, so amounts land in both 304 and 351.
  for (const char* granted : {"2002-06-15", "2003-01-01", "2005-05-05"})
    Share(c, "E1", "A_ESOP",
          {{"SHARE_TYPE", "ESOP"},
           {"DATE_SOG", IsoDate(granted)},
           {"PRICE_SO", 1.23456},
           {"MKT_VAL_ESO", 2.5},
           {"MKT_VAL_SOG", 1.125},
           {"GROSS_NQTE", 100.25},
           {"GROSS_SOG", 200.5}});
  Share(c, "E1", "C_CSOP",
        {{"SHARE_TYPE", "CSOP"}, {"DATE_SOG", IsoDate("2006-01-01")}, {"CSOP", 300.0}, {"GROSS_SOG", 50.0}});
  Share(c, "E1", "D_ERIS",
        {{"SHARE_TYPE", "ESOP"},
         {"DATE_SOG", IsoDate("2002-01-01")},
         {"ERIS", 70.0},
         {"GROSS_SOG", 40.0},
         {"NUM_SHARE_ACQ", 12.5}});
  Share(c, "E2", "B_EESOP",
        {{"SHARE_TYPE", "EESP"}, {"DATE_SOG", IsoDate("2007-01-01")}, {"EESOP", 80.0}, {"GROSS_NQTE", 10.0}});
  const RunResult result = c.RunCrimson();
  const std::vector<std::string> lines = Segments(c.crimsonPaths().appendix8b);
  EXPECT_EQ(lines[0], Padded("UNB" + B(153) + "IRA8B "));
  EXPECT_EQ(lines[1], Padded("UNH" + B(16) + "IRESOP011"));
  EXPECT_EQ(lines[7], Padded("RFF  AWLO"));
  EXPECT_EQ(lines[10], Padded("DTM  417" + B(8) + "102"));
  // E1: 7 lines, four sections with their GIS line, 13 lines per ESOP row, 14 per CSOP and ERIS row, and
  // 4 + 6 + 10 + 3 totals; E2 the same with one EESOP row; then 26 trailer lines.
  const std::size_t e1 = 7 + 4 + 3 * 13 + 14 + 14 + 23;
  const std::size_t e2 = 7 + 4 + 14 + 23;
  // 13 header segments, E1's and E2's blocks, and 26 trailer segments.
  ASSERT_EQ(lines.size(), 13 + e1 + e2 + 26);
  // The cast gives the iterator offset a signed type.
  const std::vector<std::string> first(lines.begin() + 13, lines.begin() + 13 + static_cast<long>(e1));
  EXPECT_EQ(first[0], Padded("LIN  1     LN1"));
  EXPECT_EQ(first[6], Padded("DTM  32919700506" + B(27) + "102"));
  EXPECT_EQ(first[7], Padded("GIS  ESOP "));
  EXPECT_EQ(first[8], Padded("LIN  1     LN2"));
  EXPECT_EQ(first[34], Padded("LIN  3     LN2"));
  EXPECT_EQ(first[12],
            Padded("NAD  R1 " + Pad("19871234K", 12) + B(29) + Pad("ABC PTE LTD", 20) + B(15) + B(20)));
  // The price keeps five decimals (1.23456), so 2.5 is written as "2.50000". Gains keep two
  // decimals, and 1.125 is rounded to "1.13".
  EXPECT_EQ(first[13], Padded("MOA  300" + Pad("1.23456", 9)));
  EXPECT_EQ(first[14], Padded("MOA  301" + Pad("2.50000", 9)));
  EXPECT_EQ(first[15], Padded("MOA  302" + Pad("100.25", 10)));
  EXPECT_EQ(first[17], Padded("MOA  350" + Pad("1.13", 9)));
  EXPECT_EQ(first[20], Padded("QTY  500" + Pad("1000", 7)));
  EXPECT_EQ(First(first, "MOA  304"), Padded("MOA  304" + Pad("100.25", 11)));  // granted 15 June 2002
  EXPECT_EQ(First(first, "MOA  351"), Padded("MOA  351" + Pad("200.50", 11)));  // from 1 January 2003
  EXPECT_EQ(First(first, "MOA  602"), Padded("MOA  602" + Pad("491.00", 11)));  // 401 + 50 + every ERIS row
  EXPECT_EQ(First(first, "MOA  346"), Padded("MOA  346" + Pad("0.00", 11)));  // the ERIS row dates from 2002
  EXPECT_EQ(First(first, "QTY  530"), Padded("QTY  530" + Pad("12.50", 12)));
  EXPECT_EQ(First(first, "MOA  353"), Padded("MOA  353" + Pad("0.00", 11)));
  // The second MOA 353 line is E2's, showing the 80 EESOP. A nonzero total is written without
  // decimals, while E1's zero is written as "0.00".
  EXPECT_EQ(Starting(lines, "MOA  353")[1], Padded("MOA  353" + Pad("80", 11)));

  // Each file total is the sum of its section total lines over the employees.
  const std::pair<const char*, const char*> totals[] = {
      {"710", "304"}, {"711", "305"}, {"712", "317"}, {"713", "318"}, {"714", "319"}, {"715", "337"},
      {"716", "338"}, {"717", "339"}, {"718", "601"}, {"719", "351"}, {"720", "352"}, {"721", "353"},
      {"722", "354"}, {"723", "355"}, {"724", "356"}, {"725", "357"}, {"726", "358"}, {"727", "602"},
      {"728", "603"}, {"729", "604"}, {"730", "346"}, {"731", "347"}, {"732", "348"}};
  const std::vector<std::string> details(lines.begin() + 13, lines.end() - 26);
  // The amounts carry cents, so the double sums may differ from the trailer in the last bits. A
  // small tolerance absorbs that.
  for (const auto& [total, line] : totals)
    EXPECT_NEAR(SumOf(details, std::string("MOA  ") + line),
                NumberAfter(First(lines, std::string("MOA  ") + total), 8), 1e-9)
        << total;
  EXPECT_EQ(First(lines, "MOA  721"), Padded("MOA  721" + Pad("80.00", 15)));
  // The trailer's first segment carries the employee count, 2.
  EXPECT_EQ(lines[lines.size() - 25], Padded("RFF  AWX2     "));

  const std::vector<std::string> errors = c.Errors();
  // The count must be exact, so a message logged a fourth time fails the test.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "Employee#E1 Invalid date in ERIS record"), 3);
  // An empty birth date is written as blanks and logged, never as 18991230.
  EXPECT_TRUE(Logged(errors, "Employee E2 Date of birth cannot be blank !"));
  EXPECT_TRUE(result.errorListing);
  EXPECT_EQ(c.monitor.counts[OutputFile::Appendix8b], "Total IR8AB Employee Count : 2");
}

// Both runs are given a preparation callback that only records its options, so only the options
// are checked and no preparation takes place.
TEST(CrimsonRun, BothFormatsPrepareInWholeDollarsAndCrimsonWritesNoFormatLog) {
  CrimsonCompany c;
  c.employee("E1");
  std::vector<PreparationOptions> prepared;
  CrimsonRun run(
      c.company.db(), c.session, c.ui, c.monitor,
      [&](data::Database&, const app::Session&, Ui&, const PreparationOptions& o) { prepared.push_back(o); });
  GenerationOptions options = c.options;
  options.paths = c.crimsonPaths();
  run.Run(options);
  ASSERT_EQ(prepared.size(), 1u);
  EXPECT_TRUE(prepared[0].wholeDollars);
  // Nothing is written to IRASTXT by the Crimson run.
  EXPECT_EQ(c.company.db().scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(), 0);

  std::vector<PreparationOptions> incomeTax;
  IncomeTaxRun other(c.company.db(), c.session, c.ui, c.monitor,
                     [&](data::Database&, const app::Session&, Ui&, const PreparationOptions& o) {
                       incomeTax.push_back(o);
                     });
  other.Run(c.options);
  ASSERT_EQ(incomeTax.size(), 1u);
  // The dollars the employee's form shows, in every file.
  EXPECT_TRUE(incomeTax[0].wholeDollars);
}

TEST(CrimsonRun, MoreEmployeesThanAFileHoldsAreRefusedBeforeAnyFile) {
  CrimsonCompany c;
  // 10000 employees is one more than the 9999 the message allows.
  c.staff(10000);
  const RunResult result = c.RunCrimson();
  EXPECT_FALSE(result.completed);
  EXPECT_EQ(c.ui.texts("error"),
            std::vector<std::string>{"The maximun number of employee is 9999. Program exit !"});
  // The refusal comes before any output file is created.
  EXPECT_FALSE(std::filesystem::exists(c.crimsonPaths().ir8a));
}

TEST(CrimsonRun, AFailureMidFileLeavesThePreviousFileWhole) {
  CrimsonCompany c;
  // An unparsable COMM_PERIOD2 makes writing the commission data throw partway through the file.
  c.company.db().execute("UPDATE IR8APARA SET COMM_PERIOD2 = '2009X'");
  c.employee("E1", {}, {{"COMMISSIONAMT", 10.0}});
  // The file written here stands in as the previous run's output. It must survive the failed run
  // unchanged.
  std::ofstream(c.crimsonPaths().ir8a) << "previous";
  EXPECT_THROW(c.RunCrimson(), EsubmissionError);
  std::ifstream in(c.crimsonPaths().ir8a);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "previous");
}

// A line break inside a name or an address would split the line (or the fixed-width record) in two.
TEST(LineBreaks, AreWrittenAsBlanksAndLoggedInBothFormats) {
  CrimsonCompany c;
  // "\r\n" becomes two blanks and "\n" becomes one, so the rest of the field shifts but no line is
  // split.
  c.employee("E1", {{"EMP_NAME", "TAN\r\nAH KOW"}, {"ADDR1", "1 JALAN\nBESAR"}});
  c.RunCrimson();
  const std::vector<std::string> crimson = Segments(c.crimsonPaths().ir8a);
  // The segment count is unchanged, showing the line breaks added no lines.
  ASSERT_EQ(crimson.size(), 12u + 58 + 15);
  EXPECT_NE(First(crimson, "NAD  PE ").find("TAN  AH KOW"), std::string::npos);
  EXPECT_NE(First(crimson, "NAD  PE ").find("1 JALAN BESAR"), std::string::npos);
  std::vector<std::string> errors = c.Errors();
  EXPECT_TRUE(Logged(errors, "Employee E1 Name holds a line break, written as a blank !"));
  EXPECT_TRUE(Logged(errors, "Employee E1 Address line 1 holds a line break, written as a blank !"));

  // The same company is then written in the Income Tax Format.
  c.Run();
  const std::vector<std::string> incomeTax = Lines(c.options.paths.ir8a);
  ASSERT_EQ(incomeTax.size(), 3u);
  // The name occupies characters 15 to 54, 40 wide, with each of its two break characters written
  // as a blank.
  EXPECT_EQ(incomeTax[1].substr(14, 40), Pad("TAN  AH KOW", 40));
  errors = c.Errors();
  EXPECT_TRUE(Logged(errors, "Employee E1 Name holds a line break, written as a blank !"));
}

// A file has room for three refunds; the Income Tax Format dropped a fourth without a word.
TEST(Refunds, BeyondTheThirdAreLoggedInTheIncomeTaxFormatToo) {
  EsubmissionCompany c;
  c.employee("E1");
  for (int i = 1; i <= 4; ++i)
    c.company.insert("IRREFUND", {{"EMPCODE", "E1"}, {"YEAR1", "2009"}, {"EE_REFUND", 1.0 * i}});
  const RunResult result = c.Run();
  // The IR8S text still has only its 2 lines; the fourth refund shows up only in the log.
  EXPECT_EQ(Lines(c.options.paths.ir8s).size(), 2u);
  EXPECT_TRUE(Logged(c.Errors(), "Employee E1 has 4 CPF refund records, only the first 3 are written !"));
  EXPECT_TRUE(result.errorListing);
}

}  // namespace
}  // namespace yearend::esubmission
