// The amendment listing.
#include "esubmission/AmendmentListing.h"

#include <algorithm>
#include <map>

namespace yearend::esubmission {

// Lines are grouped under one header per employee code; differences are summed per (file, field),
// then particulars come in a section of their own.
reports::Listing AmendmentListing(const std::vector<AmendmentLine>& lines, const std::string& companyName,
                                  const Date& today, const std::vector<ParticularChange>& particulars) {
  reports::Listing listing;
  listing.companyName = companyName;
  listing.title = "Amendment Listing";
  listing.subtitles = {"Amounts in the units each field is written in (cents where the file has cents)"};
  listing.printDate = today;
  listing.page.paper = reports::PaperSize::A4;
  listing.page.orientation = reports::Orientation::Landscape;
  listing.columns = {{"File", 16, reports::Align::Left},   {"ID No.", 26, reports::Align::Left},
                     {"Field", 120, reports::Align::Left}, {"Submitted", 32, reports::Align::Right},
                     {"Now", 32, reports::Align::Right},   {"Difference", 32, reports::Align::Right}};
  std::map<std::pair<std::string, std::string>, std::int64_t> totals;
  // Sorted on a copy so the caller's vector is untouched; the stable sort keeps each employee's
  // lines in their given order.
  std::vector<AmendmentLine> sorted = lines;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const AmendmentLine& a, const AmendmentLine& b) { return a.empCode < b.empCode; });
  std::string employee;
  for (const AmendmentLine& line : sorted) {
    if (line.empCode != employee) {
      employee = line.empCode;
      listing.groupHeader("Employee " + employee);
    }
    // Positive when the figure grew since submission: submitted 1000, now 1250 gives 250.
    const std::int64_t difference = line.now - line.submitted;
    totals[{line.file, line.field}] += difference;
    listing.detail({line.file, line.idNumber, line.field, std::to_string(line.submitted),
                    std::to_string(line.now), std::to_string(difference)});
  }
  // With no lines, totals stays empty as well, so only this sentence and any particulars are
  // printed.
  if (lines.empty()) listing.text("No figure differs from the submitted ones.");
  if (!totals.empty()) {
    listing.groupHeader("Totals of the differences");
    // The map orders totals by file, then by field name.
    for (const auto& [key, total] : totals)
      listing.detail({key.first, "", key.second, "", "", std::to_string(total)});
  }
  if (!particulars.empty()) {
    listing.groupHeader("Personal particulars changed since submitted (not in the amendment file)");
    listing.text("IRAS does not take changes of name, date of birth or address in an amendment file: e-mail "
                 "each change below to IRAS with the employee's identification number.");
    for (const ParticularChange& change : particulars)
      listing.detail({"Employee " + change.empCode, change.idNumber, change.field, change.submitted, change.now, ""});
  }
  return listing;
}

}  // namespace yearend::esubmission
