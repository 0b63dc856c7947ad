// Master records of the demo staff and their year-end records.
#include <algorithm>

#include "app/ServiceRecords.h"
#include "app/Session.h"
#include "common/TextUtils.h"
#include "demo/DemoStaff.h"
#include "demo/RowWriter.h"

namespace yearend::demo {

namespace {

using data::Value;

using app::kPayYear;
// A null Date becomes a default Value instead of a Date.
Value Optional(const Date& d) { return d.isNull() ? Value() : Value(d); }
// Flags are written as "T" or "F".
Value Text(bool flag) { return flag ? "T" : "F"; }

// Only these three fund codes count as paying CPF. Foreign() is true for every other code,
// including an empty one.
bool PaysCpf(const Employee& e) {
  return e.fundLevy == "CLASS1" || e.fundLevy == "PR" || e.fundLevy == "PR_ER";
}
bool Foreign(const Employee& e) { return !PaysCpf(e); }

// The NRIC is used when present, otherwise the FIN.
std::string TaxReference(const Employee& e) { return !e.nric.empty() ? e.nric : e.fin; }

// Passes are renewed every two years; the current one runs past the pay year.
Date PassIssued(const Employee& e) {
  // The issue date steps forward from the hire date by 730 days while the next renewal would still
  // fall before 31 December. Someone hired 1,095 days before year end gets an issue date 365 days
  // before it.
  Date issue = e.hired;
  while (issue.addDays(730) < Ymd(kPayYear, 12, 31)) issue = issue.addDays(730);
  return issue;
}

void WriteEmployees(data::Database& db, const std::vector<Employee>& staff, const CompanyProfile& company,
                    std::vector<std::pair<std::string, long>>& counts) {
  RowWriter employees(db, "EMPLOYEE",
                      {"EMP_NO",
                       "EMP_NAME",
                       "EMP_ALIAS",
                       "LAST_PAYMENT_DATE",
                       "MID_MTH_PERCENT",
                       "IS_SEMI_MTH",
                       "PAY_TYPE",
                       "HIDE_WAGE",
                       "EE_VOLNTRY_FUND",
                       "ER_VOLNTRY_FUND",
                       "SOCSO_CLASS",
                       "DAY_WORK_PERWEEK",
                       "HRS_WORK_PERYEAR",
                       "DOB",
                       "AGE",
                       "SEX",
                       "MARITAL_STATUS",
                       "SEX_TITLE",
                       "DEPENDENT_CHILD",
                       "RACE_CODE",
                       "RFUND_CODE1",
                       "RFUND_CODE2",
                       "NATIONAL_CODE",
                       "RELIGION_CODE",
                       "SUPERVISOR_CODE",
                       "LOCATION_CODE",
                       "BRANCH_CODE",
                       "DIVISION_CODE",
                       "DEPARTMENT_CODE",
                       "CATEGORY_CODE",
                       "COST_CENTRE_CODE",
                       "SECTION_CODE",
                       "CLASSIFICATION_CODE",
                       "OCCUPATION_CODE",
                       "EDUCATION_C0DE",
                       "BANK_ID",
                       "HIRED_DATE",
                       "LEN_OF_SVS_MTH",
                       "LEN_OF_SVS_YRS",
                       "TERMINATION_DATE",
                       "TERMINATION_STATUS",
                       "REASON_TERMINATE_CODE",
                       "CONFIRM_DUE_DATE",
                       "CONFIRM_ON_DATE",
                       "NEW_IC",
                       "PASSPORT_NO",
                       "FUND_AC_NO",
                       "INCOME_TAX_AC_NO",
                       "EMP_PASS_AC_NO",
                       "EMP_PASS_ISSUE_DATE",
                       "EMP_PASS_EXPIRY",
                       "PR_APPROVE_DATE",
                       "EMAIL_AC_NO",
                       "JOB_GRADE_CODE",
                       "PAY_GROUP",
                       "CATEGORY",
                       "FUND_LEVY",
                       "DAYRATE_FMLR_CODE",
                       "NPLRATE_FMLR_CODE",
                       "ADDR1",
                       "ADDR2",
                       "ADDR3",
                       "POSTAL_CODE",
                       "E_PASS",
                       "LEAVE_SCHEME",
                       "BENEFIT_SCHEME",
                       "USERID",
                       "COMPANY_CODE"});
  // The first staff entry is treated as the director. Every other MGT employee gets that employee
  // number as supervisor.
  const std::string& director = staff.front().empNo;
  for (const Employee& e : staff) {
    // Confirmation falls due 91 days after hire. CONFIRM_ON_DATE is filled only when that day is
    // before 31 December of the pay year.
    Date confirmDue = e.hired.addDays(91);
    Date issued = Foreign(e) ? PassIssued(e) : Date();
    int months = app::ServiceMonths(e.hired, e.terminated, kPayYear);
    // Values follow the column order above. LEN_OF_SVS_YRS is the months over 12 to two decimals,
    // so 30 months gives 2.5. FUND_AC_NO is filled only for CPF payers, and the pass expiry is 729
    // days after issue.
    employees.insert({e.empNo,
                      e.name,
                      e.alias,
                      Optional(e.lastPayment()),
                      static_cast<double>(e.midMonthPercent),
                      Text(e.midMonthPercent > 0),
                      e.partTime ? "HOURLY" : "MONTHLY",
                      Text(e.hideWage),
                      e.employeeVoluntary,
                      e.employerVoluntary,
                      e.partTime ? 1.0 : 0.0,
                      e.midMonthPercent > 0 ? 5.5 : 5.0,
                      2288.0,
                      e.dob,
                      app::ServiceAge(e.dob, kPayYear),
                      e.sex,
                      e.marital,
                      e.title,
                      e.children,
                      e.race,
                      e.selfHelpFund,
                      e.communityChest.isZero() ? "" : "COMC",
                      e.nationality,
                      e.religion,
                      (e.staffCategory == "MGT" && e.empNo != director) ? director : "",
                      e.location,
                      "SG",
                      e.division,
                      e.department,
                      e.staffCategory,
                      e.costCentre,
                      e.section,
                      e.classification,
                      e.occupation,
                      e.education,
                      e.bankId,
                      e.hired,
                      months,
                      RoundDigits(months / 12.0, 2),
                      Optional(e.terminated),
                      e.terminationStatus,
                      e.terminationReason,
                      confirmDue,
                      confirmDue < Ymd(kPayYear, 12, 31) ? Value(confirmDue) : Value(),
                      e.nric,
                      e.passport,
                      PaysCpf(e) ? e.nric : "",
                      TaxReference(e),
                      e.workPermit,
                      Optional(issued),
                      issued.isNull() ? Value() : Value(issued.addDays(729)),
                      Optional(e.prApproved),
                      e.email,
                      e.jobGrade,
                      e.payGroup,
                      "",
                      e.fundLevy,
                      "1",
                      "1",
                      e.address.line1,
                      e.address.line2,
                      e.address.line3,
                      e.address.postal,
                      e.mailPassword,
                      e.leaveScheme,
                      e.benefitScheme,
                      "PAYROLL",
                      company.code});
  }
  counts.emplace_back(employees.table(), employees.rows());
}

// The latest salary review before the pay year and, for some, the increment of April.
void WriteProgressions(data::Database& db, const std::vector<Employee>& staff, const CompanyProfile& company,
                       std::vector<std::pair<std::string, long>>& counts) {
  RowWriter progression(db, "EMP_PROS",
                        {"EMP_CODE", "PAY_EFFECTIVE_DATE", "CODE", "PROGRESSION_DATE", "COST_CENTRE",
                         "DEPARTMENT", "CATEGORY", "OCCUPATION", "SECTION", "OLD_SALARY", "INCREMENT_AMT",
                         "NEW_SALARY", "COMPANY", "GROSS_WAGE", "PERCENT"});
  // The gross wage is the new salary plus the four fixed allowances. A zero old salary gives
  // percent 0, which avoids dividing by zero.
  auto write = [&](const Employee& e, const Date& effective, const char* code, Money oldSalary,
                   Money newSalary) {
    Money gross = newSalary + e.transport + e.entertainment + e.meal + e.phone;
    double percent = oldSalary.isZero()
                         ? 0
                         : RoundDigits((newSalary - oldSalary).toDouble() * 100 / oldSalary.toDouble(), 2);
    progression.insert({e.empNo, effective, code, effective, e.costCentre, e.department, e.staffCategory,
                        e.occupation, e.section, oldSalary, newSalary - oldSalary, newSalary, company.code,
                        gross, Money::FromDouble(percent)});
  };
  const Date lastReview = Ymd(kPayYear - 1, 4, 1);
  for (const Employee& e : staff) {
    // For staff hired before the last review, the old salary is 97% of the current one, rounded to
    // dollars: 3,000 gives 2,910, an increment of 90 and 90 * 100 / 2,910 = 3.09%. Later hires get
    // a NEW row with no old salary instead.
    if (e.hired < lastReview) {
      Money before = e.salary.times(0.97).rounded(0, RoundType::HalfAwayFromZero);
      write(e, lastReview, "INCR", before, e.salary);
    } else {
      write(e, e.hired, "NEW", Money(), e.salary);
    }
    // A second row is written only when an increment date is set. It takes the salary from the
    // current value to the current value plus the increment.
    if (!e.incrementDate.isNull()) write(e, e.incrementDate, "INCR", e.salary, e.salary + e.increment);
  }
  counts.emplace_back(progression.table(), progression.rows());

  RowWriter banks(db, "EMP_BNK", {"EMP_CODE", "BANK_ID", "BANK_BRANCH", "AMOUNT", "PERCENT"});
  // Each employee gets one bank row, with 100 percent paid to the bank on record.
  for (const Employee& e : staff) banks.insert({e.empNo, e.bankId, e.bankBranch, 0.0, 100.0});
  counts.emplace_back(banks.table(), banks.rows());
}

void WriteVoluntaryAndLinks(data::Database& db, const std::vector<Employee>& staff,
                            std::vector<std::pair<std::string, long>>& counts) {
  // The voluntary screen keeps a row per month of the pay year and the next.
  RowWriter voluntary(db, "EMPVOL", {"EMP_NO", "PERIOD", "EE_VOL", "ER_VOL"});
  for (const Employee& e : staff) {
    // Employees with no voluntary rate on either side get no rows. Everyone else gets 24, and year
    // * 100 + month gives the YYYYMM period text.
    if (e.employeeVoluntary == 0 && e.employerVoluntary == 0) continue;
    for (int year : {kPayYear, kPayYear + 1})
      for (int month = 1; month <= 12; ++month)
        voluntary.insert({e.empNo, std::to_string(year * 100 + month), Money::FromDouble(e.employeeVoluntary),
                          Money::FromDouble(e.employerVoluntary)});
  }
  counts.emplace_back(voluntary.table(), voluntary.rows());

  RowWriter links(db, "EMPMERGE", {"EMP_NO1", "EMP_NO2", "HIRED_DATE"});
  // A single link row joins the former record to the rehired one, with the rehire date.
  const Employee& rehired = FindRole(staff, Role::LinkedRehired);
  links.insert({FindRole(staff, Role::LinkedFormer).empNo, rehired.empNo, rehired.hired});
  counts.emplace_back(links.table(), links.rows());
}

// The additional year-end record, with the defaults the entry form gives a new one.
struct Appendix {
  // Fields not set stay empty or null, which Optional writes as empty values. The four text
  // remarks default to "NA".
  std::string empNo;
  std::string address1, address2, address3, postal;
  Date occupiedFrom, occupiedTo;
  Money days, annualValue, utilities, telephone, upkeep;
  Date overseasFrom, overseasTo;
  std::string overseasContribute, capping, cessation, retrenchApproved;
  Date retrenchApprovalDate;
  std::string gratuityRemark = "NA", shareDetail = "NA", lumpSumReason = "NA", lumpSumBasis = "NA";
};

void WriteYearEndRecords(data::Database& db, const std::vector<Employee>& staff,
                         const CompanyProfile& company, std::vector<std::pair<std::string, long>>& counts) {
  // One record is built for each of five roles, in a fixed order.
  std::vector<Appendix> records;
  const Employee& expatriate = FindRole(staff, Role::BenefitsInKind);
  Appendix residence;
  residence.empNo = expatriate.empNo;
  residence.address1 = "18 NASSIM ROAD";
  residence.address2 = "#05-02 NASSIM PARK RESIDENCES";
  residence.address3 = "SINGAPORE";
  residence.postal = "258412";
  residence.occupiedFrom = Ymd(kPayYear, 1, 1);
  residence.occupiedTo = Ymd(kPayYear, 12, 31);
  // The day count is stored as a Money amount, matching the Money column it fills.
  residence.days = Money::Whole(365);
  residence.annualValue = Money::Whole(60000);
  residence.utilities = Money::Whole(2400);
  residence.telephone = Money::Whole(600);
  residence.upkeep = Money::Whole(1800);
  records.push_back(residence);

  Appendix overseas;
  overseas.empNo = FindRole(staff, Role::OverseasPosting).empNo;
  overseas.overseasFrom = Ymd(kPayYear, 4, 1);
  overseas.overseasTo = Ymd(kPayYear, 9, 30);
  overseas.overseasContribute = "T";
  overseas.capping = "F";
  records.push_back(overseas);

  Appendix retiree;
  retiree.empNo = FindRole(staff, Role::HiredBefore1969).empNo;
  retiree.cessation = "Y";
  retiree.gratuityRemark = "RETIREMENT GRATUITY FOR 41 YEARS OF SERVICE";
  records.push_back(retiree);

  Appendix retrenched;
  retrenched.empNo = FindRole(staff, Role::Retrenched).empNo;
  retrenched.retrenchApproved = "Y";
  retrenched.retrenchApprovalDate = Ymd(kPayYear, 5, 20);
  retrenched.lumpSumReason = "RETRENCHMENT ON RESTRUCTURING OF PRODUCTION";
  retrenched.lumpSumBasis = "TWO WEEKS OF SALARY FOR EACH YEAR OF SERVICE";
  records.push_back(retrenched);

  Appendix options;
  options.empNo = FindRole(staff, Role::StockOptions).empNo;
  options.shareDetail = "ESOP 2006 GRANT EXERCISED ON 20/08/2009";
  records.push_back(options);

  RowWriter appendix(db, "IRDX8A",
                     {"EMPCODE",
                      "YEAR",
                      "REC_ID",
                      "ADDR1",
                      "ADDR2",
                      "ADDR3",
                      "POSTAL",
                      "OCCP_FROM",
                      "OCCP_TO",
                      "NO_OF_DAY",
                      "AV/RENT_EMPLOYER",
                      "PUBLICUTILITIES",
                      "TEL",
                      "UPKEEP",
                      "NO_OF_EMP_SHARE",
                      "OVERSEA_FROM",
                      "OVERSEA_TO",
                      "OVERSEA_CONTRIBUTE",
                      "IS_CAPPING",
                      "CESSATION_PROVISIONS",
                      "RETRENCH_APPROVED",
                      "RETRENCH_APPR_DATE",
                      "OTHER_CONTRIBUTE",
                      "INCOME_TAX",
                      "GRATUITY_REMARK",
                      "DETAIL_SHARE",
                      "REMARK",
                      "RETIRE_NAME",
                      "BENEFIT_REMARK",
                      "LUMPSUM_DESC1",
                      "LUMPSUM_DESC2",
                      "TAX_REMARK"});
  // Every record is written with REC_ID "O" and NO_OF_EMP_SHARE 1, whatever its role.
  for (const Appendix& a : records)
    appendix.insert({a.empNo,
                     std::to_string(kPayYear),
                     "O",
                     a.address1,
                     a.address2,
                     a.address3,
                     a.postal,
                     Optional(a.occupiedFrom),
                     Optional(a.occupiedTo),
                     a.days,
                     a.annualValue,
                     a.utilities,
                     a.telephone,
                     a.upkeep,
                     1,
                     Optional(a.overseasFrom),
                     Optional(a.overseasTo),
                     a.overseasContribute,
                     a.capping,
                     a.cessation,
                     a.retrenchApproved,
                     Optional(a.retrenchApprovalDate),
                     "F",
                     "N",
                     a.gratuityRemark,
                     a.shareDetail,
                     "NA",
                     "NA",
                     "NA",
                     a.lumpSumReason,
                     a.lumpSumBasis,
                     "NA"});
  counts.emplace_back(appendix.table(), appendix.rows());

  // Every furniture item gets a line, as the entry form creates them; the flat is furnished with some.
  RowWriter furniture(db, "IR8AREC", {"EMPCODE", "YEAR", "REC_ID", "CODE", "DESC", "UNIT", "DAY", "TOTAL"});
  // The yearly total is rescaled by 365 over the days in the year. In a 365-day year, rate 10 with
  // 4 units gives 10 * 4 * 12 = 480.
  const int daysInYear = YearIsLeap(kPayYear) ? 366 : 365;
  int position = 0;
  for (const FurnitureItem& item : FurnitureItems()) {
    // Every third item, at positions 2, 5, 8 and so on, gets 0 units. The item with a code
    // starting 'D' and id 1 gets 4, and all others get 1.
    int units = (position++ % 3 == 2) ? 0 : (item.code[0] == 'D' && item.id == 1 ? 4 : 1);
    double total = RoundDigits(item.rate * units * 12 * 365 / daysInYear, 2);
    furniture.insert({expatriate.empNo, std::to_string(kPayYear), "O", item.code, item.description,
                      Money::Whole(units), Money::Whole(365), Money::FromDouble(total)});
  }
  counts.emplace_back(furniture.table(), furniture.rows());

  RowWriter shares(db, "APPD8B",
                   {"EMP_NO", "YEAR", "GRPID", "TYPE", "RCB_NO", "COMPY_NAME", "SHARE_TYPE", "DATE_SOG", "DATE_ESO",
                    "PRICE_SO", "MKT_VAL_SOG", "MKT_VAL_ESO", "NUM_SHARE_ACQ", "GROSS_NQTE", "GROSS_SOG", "REMARK1",
                    "REMARK2"});
  struct Exercise {
    int group;
    Date granted, exercised;
    double price, grantValue, exerciseValue, shares;
    const char* remark;
  };
  // Two grants, each in its own group item laid out as the entry form lays one out: 10,000 shares granted at
  // $1.20 in 2006 exercised at $2.05, and 4,000 granted at $1.60 in 2007 exercised at $2.10.
  const Exercise exercises[] = {
      {1, Ymd(2006, 3, 1), Ymd(kPayYear, 8, 20), 1.20, 1.25, 2.05, 10000, "ESOP 2006 GRANT"},
      {2, Ymd(2007, 4, 2), Ymd(kPayYear, 11, 16), 1.60, 1.70, 2.10, 4000, "ESOP 2007 GRANT"}};
  for (const Exercise& x : exercises) {
    // Each grant gets three rows for each of the four scheme types and one REM row, so 13 rows per
    // grant and 26 in all.
    for (const char* type : {"A_ESOP", "B_EESOP", "C_CSOP", "D_ERIS", "REM"}) {
      const bool remark = std::string(type) == "REM";
      for (int row = 0; row < (remark ? 1 : 3); ++row) {
        if (remark) {
          shares.insert({options.empNo, std::to_string(kPayYear), x.group, type, company.registration, company.name,
                         "", Date(), Date(), 0.0, 0.0, 0.0, 0.0, Money(), Money(), x.remark, "EXERCISED IN 2009"});
        } else if (std::string(type) == "A_ESOP" && row == 0) {
          const Money gain = Money::FromDouble(RoundDigits((x.exerciseValue - x.price) * x.shares, 2));
          shares.insert({options.empNo, std::to_string(kPayYear), x.group, type, company.registration, company.name,
                         "ESOP", x.granted, x.exercised, x.price, x.grantValue, x.exerciseValue, x.shares, gain, gain,
                         "", ""});
        } else {
          shares.insert({options.empNo, std::to_string(kPayYear), x.group, type, company.registration, company.name,
                         "", Date(), Date(), 0.0, 0.0, 0.0, 0.0, Money(), Money(), "", ""});
        }
      }
    }
  }
  counts.emplace_back(shares.table(), shares.rows());
}

}  // namespace

std::vector<std::pair<std::string, long>> WriteStaff(data::Database& db, const std::vector<Employee>& staff,
                                                     const CompanyProfile& company) {
  std::vector<std::pair<std::string, long>> counts;
  // All four writers share one transaction, and their counts are appended in the order they are
  // called.
  data::Transaction transaction(db);
  WriteEmployees(db, staff, company, counts);
  WriteProgressions(db, staff, company, counts);
  WriteVoluntaryAndLinks(db, staff, counts);
  WriteYearEndRecords(db, staff, company, counts);
  transaction.commit();
  return counts;
}

}  // namespace yearend::demo
