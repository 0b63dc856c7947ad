// The Crimson Logic Appendix 8B file: thirteen header lines; per employee the identification lines and
// four plan sections (ESOP, EESOP, CSOP, ERIS), each with one group of lines per share row and its totals;
// a trailer with the count and 23 file totals, the exact sums of the section totals written.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/Decimal.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/CrimsonCommon.h"

namespace yearend::esubmission {

// File totals by the qualifier of the employee line they add up ("304", "601", ...).
using CrimsonAppendix8bTotals = std::map<std::string, Money>;

struct CrimsonAppendix8bSource {
  RunContext& run;
  Row employee;
  std::string empNo;
  int count;
  CrimsonAppendix8bTotals& fileTotals;
  std::array<SectionSums, SectionCount> sums{};
  Money erisGain, erisNotQualifying;  // over every ERIS row, whatever its group
  Row row;                            // the share row being written
  int number = 0;                     // its number in its section, from 1
};

// The text of a section total: two decimals, or a whole number when negative ("353": two decimals only
// for exactly 0).
std::string SectionTotalText(const std::string& qualifier, Money total);
// The shortest decimal text of an amount: 1234.5, 100, -0.25.
std::string GeneralDecimal(Money amount);

struct CrimsonAppendix8bTrailerSource {
  int count;
  const CrimsonAppendix8bTotals& totals;
};

SegmentLayout<CrimsonHeaderSource> CrimsonAppendix8bHeaderLayout();
SegmentLayout<CrimsonAppendix8bTrailerSource> CrimsonAppendix8bTrailerLayout();
// The employee's lines before the plan sections: "LIN" to "DTM 329".
SegmentLayout<CrimsonAppendix8bSource> CrimsonAppendix8bEmployeeLayout();
SegmentLayout<CrimsonAppendix8bSource> CrimsonAppendix8bRowLayout(Section section);

class CrimsonAppendix8bFile : public SegmentFile {
 public:
  using SegmentFile::SegmentFile;
  void Header(std::vector<std::string>& lines) override;
  bool Detail(const Row& employee, std::vector<std::string>& lines) override;
  void Trailer(std::vector<std::string>& lines) override;
  // Only the section totals are amounts an amendment takes the difference of; the share rows go as they
  // are. They are written in cents.
  bool IsAmount(std::string_view line) const override;
  LedgerStyle Style() const override;
  void Amended(int count, const std::function<std::int64_t(std::string_view field)>& total) override;
  const CrimsonAppendix8bTotals& totals() const { return totals_; }

 private:
  CrimsonAppendix8bTotals totals_;
};

}  // namespace yearend::esubmission
