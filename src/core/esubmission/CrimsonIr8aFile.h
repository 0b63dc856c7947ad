// The Crimson Logic IR8A file and IR8A supplement file: twelve header lines, 58 lines per employee (ID and
// flags, the "NAD" name and address line, 27 amount lines, 11 date lines, the fund names) and a trailer
// with the count and twelve whole-dollar totals.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "esubmission/CrimsonCommon.h"

namespace yearend::esubmission {

// The trailer totals by their qualifier ("353" to "364"): sums of the whole dollars written.
using CrimsonIr8aTotals = std::map<std::string, std::int64_t>;

struct CrimsonIr8aSource {
  RunContext& run;
  Row employee;
  Ir8arFigures figures;  // the IR8AR row, type "C" or "L"
  Row appendix;  // the IRDX8A row of the pay year
  std::string empNo;
  ServiceDates dates;
  int count;
  CrimsonIr8aTotals& totals;
};

struct CrimsonIr8aTrailerSource {
  int count;
  const CrimsonIr8aTotals& totals;
};

SegmentLayout<CrimsonHeaderSource> CrimsonIr8aHeaderLayout();
SegmentLayout<CrimsonIr8aSource> CrimsonIr8aDetailLayout();
SegmentLayout<CrimsonIr8aSource> CrimsonSupplementDetailLayout();
SegmentLayout<CrimsonIr8aTrailerSource> CrimsonIr8aTrailerLayout();
// The trailer's totals ("MOA 353" to "364") and the amount line of the details each adds up.
const std::vector<std::pair<const char*, const char*>>& CrimsonIr8aTrailerTotals();

class CrimsonIr8aFile : public SegmentFile {
 public:
  // supplement: the prior-year bonus rows of type "L" with the header of the year before.
  CrimsonIr8aFile(RunContext& run, bool supplement);
  void Header(std::vector<std::string>& lines) override;
  bool Detail(const Row& employee, std::vector<std::string>& lines) override;
  void Trailer(std::vector<std::string>& lines) override;
  void Amended(int count, const std::function<std::int64_t(std::string_view field)>& total) override;
  const CrimsonIr8aTotals& totals() const { return totals_; }

 private:
  bool supplement_;
  SegmentLayout<CrimsonIr8aSource> detail_;
  CrimsonIr8aTotals totals_;
};

}  // namespace yearend::esubmission
