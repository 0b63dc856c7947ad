// Query Listing.
#include "reports/QueryListing.h"

namespace yearend::reports {

// Builds one landscape listing row per selected employee, in the order given. The column widths
// add up to 202 mm, which fits inside a landscape A4 page with the default 12 mm margins (297 − 24
// = 273 mm).
Listing QueryListing(const app::Session& session, const std::string& description,
                     const std::vector<app::SelectedEmployee>& employees) {
  Listing listing;
  listing.companyName = session.CompanyName;
  listing.title = "Query Listing : " + description;
  listing.subtitles = {"User ID : " + session.UserId};
  listing.printDate = session.PrintDate;
  listing.columns = {{"Emp No", 22},   {"Name", 60},  {"Pay Group", 18}, {"Department", 22},
                     {"Category", 20}, {"Hired", 20}, {"Last Paid", 20}, {"Terminated", 20}};
  listing.page.orientation = Orientation::Landscape;
  // A null date gives an empty cell rather than a formatted null date.
  for (const app::SelectedEmployee& e : employees)
    listing.detail({e.empNo, e.name, e.payGroup, e.department, e.category,
                    e.hired.isNull() ? "" : e.hired.dmy(), e.lastPayment.isNull() ? "" : e.lastPayment.dmy(),
                    e.terminated.isNull() ? "" : e.terminated.dmy()});
  // Counts the rows, so an employee passed twice is counted twice.
  listing.closingLines = {"Employees : " + std::to_string(employees.size())};
  return listing;
}

}  // namespace yearend::reports
