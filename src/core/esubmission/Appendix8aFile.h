// The Appendix 8A file: the benefits in kind of the employees who have any (residence, furniture and
// fittings by item group with their units, hotel, home leave, other benefits); header and details of 800.
#pragma once

#include <string>
#include <vector>

#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

inline constexpr int kAppendix8aRecordLength = 800;

struct Appendix8aHeaderSource {
  RunContext& run;
  Row ir8apara;
  Row paypara1;
};

struct Appendix8aDetailSource {
  RunContext& run;
  Row employee;
  Row appendix;
  std::string empNo;
  Identification id;
  const std::map<std::string, Row>* furniture;  // the employee's IR8AREC lines by code

  // Sum of TOTAL from the line of code first while the code is not after last; 0 without a first line.
  Money RangeSum(const std::string& first, const std::string& last) const;
  std::string Unit(const std::string& code) const;  // the UNIT text, empty when the line is missing
  Money FurnitureTotal() const;
  Money HotelValue() const;
  Money TotalBenefits() const;
};

Layout<Appendix8aHeaderSource> Appendix8aHeaderLayout();
Layout<Appendix8aDetailSource> Appendix8aDetailLayout();
std::vector<FieldPosition> Appendix8aPositions(RecordKind kind);

// Units, persons, days and passages are counts; the other numbers of a detail record are amounts.
bool Appendix8aAmount(std::string_view field);

class Appendix8aFile : public SubmissionFile {
 public:
  using SubmissionFile::SubmissionFile;
  std::string tag() const override { return "A8A"; }
  bool hasTrailer() const override { return false; }
  void Header(RecordBuilder& record) override;
  bool Detail(const Row& employee, RecordBuilder& record) override;
  bool IsAmount(std::string_view field) const override { return Appendix8aAmount(field); }

 private:
  Layout<Appendix8aHeaderSource> header_ = Appendix8aHeaderLayout();
  Layout<Appendix8aDetailSource> detail_ = Appendix8aDetailLayout();
};

}  // namespace yearend::esubmission
