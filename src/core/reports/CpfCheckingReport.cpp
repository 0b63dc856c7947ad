// The CPF checking report.
#include "reports/CpfCheckingReport.h"

namespace yearend::reports {

Listing CpfCheckingReport(const std::vector<cpf::MemoLine>& memo, const app::Session& session) {
  Listing listing;
  listing.companyName = session.CompanyName;
  listing.title = "Checking report";
  listing.printDate = session.PrintDate;
  // Printed across the line: a warning is never cut to a column.
  for (const cpf::MemoLine& line : memo) listing.text(line.text);
  return listing;
}

}  // namespace yearend::reports
