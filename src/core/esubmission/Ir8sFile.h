// The IR8S file: for the employees with excess or voluntary CPF, refunds or an overseas posting, the
// month-by-month wages and CPF of the pay year and up to three refunds; header and details of 1200.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

inline constexpr int kIr8sRecordLength = 1200;

// The six monthly values, in the order of each month's group.
inline constexpr std::array<const char*, 6> kIr8sMonthlyFields = {"CPFOWWAGE", "OWCPFEMPER", "OWCPFEMPEE",
                                                                  "CPFAWWAGE", "AWCPFEMPER", "AWCPFEMPEE"};

struct Ir8sHeaderSource {
  RunContext& run;
  Row ir8apara;
  Row paypara1;
};

struct Ir8sDetailSource {
  RunContext& run;
  Row employee;
  Ir8arFigures figures;  // IR8AR, type "C"
  Row appendix;  // always the real IRDX8A row
  std::string empNo;
  Identification id;
  std::vector<Row> refunds;
  std::array<std::int64_t, 6> totals{};

  // The whole-dollar value of one monthly field (month 1 to 12), added to its total.
  std::int64_t Month(int month, std::size_t field);
};

Layout<Ir8sHeaderSource> Ir8sHeaderLayout();
Layout<Ir8sDetailSource> Ir8sDetailLayout();
std::vector<FieldPosition> Ir8sPositions(RecordKind kind);

class Ir8sFile : public SubmissionFile {
 public:
  using SubmissionFile::SubmissionFile;
  std::string tag() const override { return "IR8S"; }
  bool hasTrailer() const override { return false; }
  void Header(RecordBuilder& record) override;
  bool Detail(const Row& employee, RecordBuilder& record) override;

 private:
  Layout<Ir8sHeaderSource> header_ = Ir8sHeaderLayout();
  Layout<Ir8sDetailSource> detail_ = Ir8sDetailLayout();
};

}  // namespace yearend::esubmission
