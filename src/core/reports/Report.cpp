// Listing builder conveniences.
#include "reports/Report.h"

namespace yearend::reports {

Listing& Listing::detail(std::vector<std::string> cells) {
  lines.push_back({ListingLine::Kind::Detail, std::move(cells), false});
  return *this;
}

Listing& Listing::text(std::string line, bool bold) {
  lines.push_back({ListingLine::Kind::Text, {std::move(line)}, bold});
  return *this;
}

Listing& Listing::groupHeader(std::string line) {
  lines.push_back({ListingLine::Kind::GroupHeader, {std::move(line)}, true});
  return *this;
}

Listing& Listing::total(std::vector<std::string> cells) {
  lines.push_back({ListingLine::Kind::Total, std::move(cells), true});
  return *this;
}

FormPage FormDocument::pageAt(int index) const {
  if (index < 0 || index >= pageCount()) throw ReportError("The report has no page " + std::to_string(index + 1) + ".");
  if (source) return source->build(index);
  return pages[static_cast<std::size_t>(index)];
}

}  // namespace yearend::reports
