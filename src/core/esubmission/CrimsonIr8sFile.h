// The Crimson Logic IR8S and Appendix 8A files: eleven header lines each; per IR8S employee the flags, the
// "NAD" line, twelve months of wages and CPF with their totals, the overseas posting, payment in lieu,
// voluntary CPF and three refund groups; per Appendix 8A employee the benefits in kind.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "esubmission/CrimsonCommon.h"

namespace yearend::esubmission {

struct Ir8sDetailSource;

// The header of both files: "IR8S" with "IRCPPF", "IRA8A" with "IRVBIK".
SegmentLayout<CrimsonHeaderSource> CrimsonIr8sHeaderLayout(const std::string& fileName,
                                                           const std::string& messageCode);

struct CrimsonIr8sSource {
  RunContext& run;
  Row employee;
  Ir8arFigures figures;  // IR8AR, type "C"
  Row appendix;  // always the real IRDX8A row
  std::string empNo;
  int count;
  Ir8sDetailSource& monthly;  // the monthly values and their totals, as the Income Tax Format reads them
  int month = 1;              // the month being written
  Row refund;                 // the refund of the group being written
};

SegmentLayout<CrimsonIr8sSource> CrimsonIr8sEmployeeLayout();  // up to the "NAD" line
SegmentLayout<CrimsonIr8sSource> CrimsonIr8sMonthLayout();     // one month's seven lines
SegmentLayout<CrimsonIr8sSource> CrimsonIr8sTotalsLayout();    // "TTL" to "AWJ3"
SegmentLayout<CrimsonIr8sSource> CrimsonIr8sRefundLayout();    // one refund group's ten lines

class CrimsonIr8sFile : public SegmentFile {
 public:
  using SegmentFile::SegmentFile;
  void Header(std::vector<std::string>& lines) override;
  bool Detail(const Row& employee, std::vector<std::string>& lines) override;
  void Trailer(std::vector<std::string>& lines) override;
};

struct CrimsonAppendix8aSource {
  RunContext& run;
  Row employee;
  Row appendix;
  std::string empNo;
  int count;
  const std::map<std::string, Row>* furniture;  // the employee's IR8AREC lines by code

  // Sum of the whole dollars of TOTAL from the line of code first while the code is not after last.
  std::int64_t RangeSum(const std::string& first, const std::string& last) const;
  std::string Unit(const std::string& code) const;
  std::int64_t Whole(const char* field) const;  // the field's whole dollars
  std::int64_t FurnitureTotal() const;
  std::int64_t HotelValue() const;
  std::int64_t TotalBenefits() const;
};

SegmentLayout<CrimsonAppendix8aSource> CrimsonAppendix8aDetailLayout();

class CrimsonAppendix8aFile : public SegmentFile {
 public:
  using SegmentFile::SegmentFile;
  void Header(std::vector<std::string>& lines) override;
  bool Detail(const Row& employee, std::vector<std::string>& lines) override;
  void Trailer(std::vector<std::string>& lines) override;
};

}  // namespace yearend::esubmission
