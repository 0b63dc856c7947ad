// A company for the additional employee record: employees of user MASTER with addresses, the benefit
// item codes, and the record opened on them.
#pragma once

#include <memory>
#include <string>

#include "records/AdditionalEmployeeRecord.h"
#include "support/CompanyBuilder.h"

namespace yearend::records::testing {

using yearend::testing::Fields;
using yearend::testing::IsoDate;

struct RecordsCompany : yearend::testing::UserCompany {
  std::unique_ptr<AdditionalEmployeeRecord> record;

  explicit RecordsCompany(int payYear = 2009) {
    session.PayYearNumber = payYear;
    session.PayYear = std::to_string(payYear);
    company.insert("IR8ATBL", {{"CODE", "A-1"}, {"ID", 1}, {"DESC", "Sofa"}, {"RATE", 10.0}});
    company.insert("IR8ATBL", {{"CODE", "B-1"}, {"ID", 2}, {"DESC", "Refrigerator"}, {"RATE", 20.0}});
    company.insert("IR8ATBL", {{"CODE", "E-3"}, {"ID", 3}, {"DESC", "Alarm"}, {"RATE", 5.0}});
    employee("E1", "2005-01-01",
             {{"ADDR1", "10 Anson Road"}, {"ADDR2", "#10-01"}, {"POSTAL_CODE", "079903"}});
    employee("E2", "2009-03-01",
             {{"ADDR1", "2 Bishan Street"},
              {"POSTAL_CODE", "570002"},
              {"TERMINATION_DATE", IsoDate("2009-10-20")}});
    employee("E3", "2006-06-01");
    employee("E4", "2006-06-01");
  }

  RecordsCompany& employee(const std::string& empNo, const std::string& hired, const Fields& more = {}) {
    company.servedEmployee(session.UserId, empNo, hired, more);
    return *this;
  }

  // Opens the record as the form does at show time: the list by code, the first employee loaded.
  AdditionalEmployeeRecord& open() {
    record = std::make_unique<AdditionalEmployeeRecord>(company.db(), session, ui);
    record->RebuildEmployeeList(false);
    record->First();
    return *record;
  }

  data::Value appendix(const std::string& empNo, const std::string& field) {
    return company.db().scalar("SELECT " + data::QuoteIdentifier(field) +
                                   " FROM IRDX8A WHERE EMPCODE = :E AND YEAR = :Y AND REC_ID = 'O'",
                               {{"E", empNo}, {"Y", session.PayYear}});
  }
  data::Value line(const std::string& empNo, const std::string& code, const std::string& field) {
    return company.db().scalar(
        "SELECT " + data::QuoteIdentifier(field) +
            " FROM IR8AREC WHERE EMPCODE = :E AND YEAR = :Y AND REC_ID = 'O' AND CODE = :C",
        {{"E", empNo}, {"Y", session.PayYear}, {"C", code}});
  }
  long long count(const std::string& sql) { return company.db().scalar(sql).asInteger(); }
};

using yearend::testing::M;

}  // namespace yearend::records::testing
