// The amendment listing: per employee each amount of an amendment batch, the figure submitted, the figure
// now and the difference, with totals per file and field; the officer's check before he uploads.
#pragma once

#include <string>
#include <vector>

#include "common/Date.h"
#include "esubmission/SubmissionRecorder.h"
#include "reports/Report.h"

namespace yearend::esubmission {

// particulars: what changed in the employees' personal particulars, listed apart with what to do, since
// no file corrects them.
reports::Listing AmendmentListing(const std::vector<AmendmentLine>& lines, const std::string& companyName,
                                  const Date& today, const std::vector<ParticularChange>& particulars = {});

}  // namespace yearend::esubmission
