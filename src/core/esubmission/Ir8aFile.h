// The IR8A file and the IR8A supplement file: one 1200-character record layout (header, detail per
// employee, trailer with count and totals) filled from the user's IR8AR rows of type "C" or "L".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

inline constexpr int kIr8aRecordLength = 1200;

// Whole-dollar sums of the detail fields the trailer carries.
struct Ir8aTotals {
  std::int64_t amount = 0, salary = 0, bonus = 0, directorFee = 0, others = 0, exempt = 0,
               borneByEmployer = 0, borneByEmployee = 0, donation = 0, cpf = 0, insurance = 0, mbf = 0;
};

struct Ir8aHeaderSource {
  RunContext& run;
  Row ir8apara;
  Row paypara1;
};

struct Ir8aDetailSource {
  RunContext& run;
  Row employee;
  Ir8arFigures figures;  // the IR8AR row
  Row appendix;  // the IRDX8A row of the pay year
  std::string empNo;
  Identification id;
  ServiceDates dates;
  Ir8aTotals& totals;
};

struct Ir8aTrailerSource {
  int count;
  const Ir8aTotals& totals;
};

Layout<Ir8aHeaderSource> Ir8aHeaderLayout();
Layout<Ir8aDetailSource> Ir8aDetailLayout();
Layout<Ir8aTrailerSource> Ir8aTrailerLayout();
// The same positions, widths and writers with the supplement's contents.
Layout<Ir8aHeaderSource> SupplementHeaderLayout();
Layout<Ir8aDetailSource> SupplementDetailLayout();

std::vector<FieldPosition> Ir8aPositions(RecordKind kind);
// The detail field a trailer field of the IR8A (and its supplement) totals; empty when none.
std::string Ir8aTotalledBy(std::string_view trailerField);

class Ir8aFile : public SubmissionFile {
 public:
  // The current year's file: rows of type "C".
  explicit Ir8aFile(RunContext& run) : SubmissionFile(run) {}
  std::string tag() const override { return "IR8A"; }
  void Header(RecordBuilder& record) override;
  bool Detail(const Row& employee, RecordBuilder& record) override;
  void Trailer(RecordBuilder& record) override;
  std::string TotalledBy(std::string_view trailerField) const override;
  const Ir8aTotals& totals() const { return totals_; }

 protected:
  // The supplement's records: its own header and detail contents at the same positions, the same trailer.
  Ir8aFile(RunContext& run, std::string rowType, Layout<Ir8aHeaderSource> header,
           Layout<Ir8aDetailSource> detail)
      : SubmissionFile(run), rowType_(std::move(rowType)), header_(std::move(header)), detail_(std::move(detail)) {}

 private:
  std::string rowType_ = "C";
  Layout<Ir8aHeaderSource> header_ = Ir8aHeaderLayout();
  Layout<Ir8aDetailSource> detail_ = Ir8aDetailLayout();
  Layout<Ir8aTrailerSource> trailer_ = Ir8aTrailerLayout();
  Ir8aTotals totals_;
};

// The prior-year bonus paid in the pay year: rows of type "L", the header of the year before.
class Ir8aSupplementFile : public Ir8aFile {
 public:
  explicit Ir8aSupplementFile(RunContext& run)
      : Ir8aFile(run, "L", SupplementHeaderLayout(), SupplementDetailLayout()) {}
};

}  // namespace yearend::esubmission
