// CPF Adjustment Listing: columns, one line per employee and the totals.
#include "reports/CpfAdjustmentListing.h"

#include "reports/Formats.h"

namespace yearend::reports {

Listing CpfAdjustmentListing(const CpfExcess& module, const app::Session& session) {
  using reports::Align;
  reports::Listing listing;
  listing.companyName = session.CompanyName;
  listing.title = "CPF Adjustment Listing";
  listing.subtitles = {"Query : " + session.QueryName};
  listing.printDate = session.PrintDate;
  listing.page.orientation = reports::Orientation::Landscape;
  listing.columns = {
      {"Employee#", 22, Align::Left},           {"Name", 48, Align::Left},
      {"CPF Account No", 28, Align::Left},      {"Ordinary\nWages", 24, Align::Right},
      {"Additional\nWages", 24, Align::Right},  {"Actual Additional\nWages", 33, Align::Right},
      {"CPF Fund\nEmployer", 22, Align::Right}, {"\nVariance", 22, Align::Right},
      {"Employer", 20, Align::Right},           {"Employee", 20, Align::Right},
  };

  Money ordinary, additional, paid, employerCpf, variance, employer, employee;
  for (const CpfExcess::Row& row : module.rows()) {
    listing.detail({row.EMP_NO, row.EMP_NAME, row.FUND_AC_NO, FormatAmount(row.CPFOWWAGE),
                    FormatAmount(row.CPFAWWAGE), FormatAmount(row.PAID), FormatAmount(row.SUMOFEMPLOYERCPF),
                    FormatAmount(row.variance), FormatAmount(row.employerVariance),
                    FormatAmount(row.employeeVariance)});
    ordinary += row.CPFOWWAGE;
    additional += row.CPFAWWAGE;
    paid += row.PAID;
    employerCpf += row.SUMOFEMPLOYERCPF;
    variance += row.variance;
    employer += row.employerVariance;
    employee += row.employeeVariance;
  }
  listing.total({"Total", "", "", FormatAmount(ordinary), FormatAmount(additional), FormatAmount(paid),
                 FormatAmount(employerCpf), FormatAmount(variance), FormatAmount(employer),
                 FormatAmount(employee)});
  return listing;
}

}  // namespace yearend::reports
