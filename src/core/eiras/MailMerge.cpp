// Mail merge in memory.
#include "eiras/MailMerge.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace yearend::eiras {

std::string LongDate(const Date& date) {
  static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
  if (date.isNull()) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%02d %s %04d", date.day(), months[date.month() - 1], date.year());
  return text;
}

std::string MergeTemplate(const std::string& text, const MergeValues& v) {
  const std::vector<std::pair<std::string, std::string>> placeholders{
      {"$EMPLOYEE_NAME$", v.name},       {"$EMPLOYEE_NO$", v.empNo},     {"$MAIL_PASSWORD$", v.mailPassword},
      {"$ALIAS$", v.alias},              {"$DEPARTMENT$", v.department}, {"$GENDER_TITLE$", v.genderTitle},
      {"$NRIC$", v.nric},                {"$ADDRESS1$", v.address1},     {"$ADDRESS2$", v.address2},
      {"$ADDRESS3$", v.address3},        {"$POSTAL_CODE$", v.postalCode}, {"$DATEFORMAT$", LongDate(v.today)},
  };
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == '$') {
      for (const auto& [placeholder, value] : placeholders) {
        if (text.compare(i, placeholder.size(), placeholder) == 0) {
          out += value;
          i += placeholder.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace yearend::eiras
