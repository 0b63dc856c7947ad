// The residence diagnostic listing.
#include "reports/DiagnosticListing.h"

#include "yearend/ir8a/DiagnosticLog.h"

namespace yearend::reports {

Listing DiagnosticListing(data::Database& db, const std::string& companyName, const Date& printDate) {
  Listing listing;
  listing.companyName = companyName;
  listing.title = "Residence Value Diagnostic";
  listing.printDate = printDate;
  listing.page.orientation = Orientation::Landscape;
  for (const std::string& line : ir8a::DiagnosticLog::Lines(db)) {
    if (line.empty()) {
      listing.lines.push_back({ListingLine::Kind::Blank, {}, false});
    } else {
      listing.text(line);
    }
  }
  return listing;
}

}  // namespace yearend::reports
