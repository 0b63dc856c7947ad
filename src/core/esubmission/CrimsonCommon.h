// What the five Crimson Logic files share: the header lines that describe the employer, the employee's
// identification (the ID type line and the payee ID of the "NAD" line) and the fund name.
#pragma once

#include <string>
#include <vector>

#include "esubmission/SegmentWriter.h"
#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

struct CrimsonHeaderSource {
  RunContext& run;
  Row ir8apara;
  Row paypara1;
  int year;  // the year of the "441" line
};
using CrimsonHeaderLine = SegmentLine<CrimsonHeaderSource>;

// "UNB": the tag padded to five, 151 blanks and the file name in six; "UNH": the tag padded to five, 14
// blanks, the message code and "011".
CrimsonHeaderLine CrimsonUnb(const std::string& fileName);
CrimsonHeaderLine CrimsonUnh(const std::string& messageCode);
CrimsonHeaderLine CrimsonLine(const std::string& tag, const std::string& content);
// "RFF AWZO " for an original batch, "RFF AWZA " for an amendment.
CrimsonHeaderLine CrimsonBatchLine();
// "DTM 441<year>    602" and "DTM 416<today>102".
CrimsonHeaderLine CrimsonYearLine();
CrimsonHeaderLine CrimsonTodayLine();
// "NAD SE ": registration number, company name and e-mail; "COM": the telephone.
CrimsonHeaderLine CrimsonEmployerLine();
CrimsonHeaderLine CrimsonTelephoneLine();
// The PAYPARA1 row of the pay year, logged as "Company not found !" when there is none.
Row CompanyOfYear(RunContext& run);

// The ID of the "NAD" employee line: NRIC, FIN or work permit through the payee-ID rule, else the passport.
std::string CrimsonPayeeId(RunContext& run, const Row& employee, const std::string& empNo);
// The ID type of the "RFF AWM" (or "AWN") line in three characters, or nothing, logged, without any ID.
std::string CrimsonIdType(RunContext& run, const Row& employee, const std::string& empNo);
// The fund name of the "FTX AEW" line for an employee with CPF.
std::string CrimsonFundName(const RunContext& run);

}  // namespace yearend::esubmission
