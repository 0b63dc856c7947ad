// The Appendix 8B file: gains from share options and share plans, one detail per employee with four
// sections (ESOP, EESOP, CSOP, ERIS) of 15 option slots and their totals; records of 9300.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

inline constexpr int kAppendix8bRecordLength = 9300;
inline constexpr int kOptionSlots = 15;

enum Section { Esop, Eesop, Csop, Eris, SectionCount };
enum Group { From2003, Before2003 };  // by the grant date of an ESOP option

// The sums of one section, per group.
struct SectionSums {
  std::array<Money, 2> plan{}, grossNotQualifying{}, grossGain{};
};

// An ESOP share granted before 1 January 2003 (an empty grant date counts as before) belongs to the group
// before 2003; every other row to the group 2003 and later.
bool GrantedBefore2003(const Row& row);

// The totals a section writes, in order (ESOP: the last four of these), before clamping.
std::vector<Money> SectionTotals(Section section, const SectionSums& sums);

struct Appendix8bHeaderSource {
  RunContext& run;
  Row ir8apara;
  Row paypara1;
};

struct Appendix8bFileTotals {
  std::array<std::vector<Money>, SectionCount> sections;  // sum of each non-negative section total
  std::array<Money, 4> grand{};
};

struct Appendix8bDetailSource {
  RunContext& run;
  Row employee;
  std::string empNo;
  Identification id;
  std::array<std::vector<Row>, SectionCount> rows;  // at most 15 each
  std::array<SectionSums, SectionCount> sums{};
  Appendix8bFileTotals& fileTotals;

  Row Slot(Section section, int slot) const;
  void AddToGroups(Section section, int slot);
  void AddToFile(Section section);
  void CheckErisDate();
};

struct Appendix8bTrailerSource {
  int count;
  const Appendix8bFileTotals& totals;
};

Layout<Appendix8bHeaderSource> Appendix8bHeaderLayout();
Layout<Appendix8bDetailSource> Appendix8bDetailLayout();
Layout<Appendix8bTrailerSource> Appendix8bTrailerLayout();
std::vector<FieldPosition> Appendix8bPositions(RecordKind kind);
// The detail field a trailer field totals; empty when none.
std::string Appendix8bTotalledBy(std::string_view trailerField);

// Prices, market values and numbers of shares describe an exercise; the other numbers of a detail record
// are amounts.
bool Appendix8bAmount(std::string_view field);

class Appendix8bFile : public SubmissionFile {
 public:
  explicit Appendix8bFile(RunContext& run);
  std::string tag() const override { return "A8B"; }
  void Header(RecordBuilder& record) override;
  bool Detail(const Row& employee, RecordBuilder& record) override;
  void Trailer(RecordBuilder& record) override;
  bool IsAmount(std::string_view field) const override { return Appendix8bAmount(field); }
  std::string TotalledBy(std::string_view trailerField) const override;

 private:
  Layout<Appendix8bHeaderSource> header_ = Appendix8bHeaderLayout();
  Layout<Appendix8bDetailSource> detail_ = Appendix8bDetailLayout();
  Layout<Appendix8bTrailerSource> trailer_ = Appendix8bTrailerLayout();
  Appendix8bFileTotals totals_;
};

}  // namespace yearend::esubmission
