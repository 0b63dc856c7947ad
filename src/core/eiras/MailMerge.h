// The merge of the mail templates: each placeholder is replaced by the employee's value in memory, in a
// single pass, so a value is never read as SQL or as another placeholder.
#pragma once

#include <string>

#include "common/Date.h"

namespace yearend::eiras {

struct MergeValues {
  std::string name, empNo, mailPassword, alias, department, genderTitle, nric, address1, address2, address3,
      postalCode;
  Date today = Date::Today();
};

// "13 December 2009"
std::string LongDate(const Date& date);

// Every occurrence of every placeholder of the table is replaced; line breaks are kept as they are.
std::string MergeTemplate(const std::string& text, const MergeValues& values);

}  // namespace yearend::eiras
