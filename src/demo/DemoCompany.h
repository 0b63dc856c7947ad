// The demo company's own tables: particulars and parameters, users and saved queries, code tables,
// pay groups and periods, allowance codes, overtime and shift types, and the CPF rate table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Date.h"
#include "common/Money.h"
#include "data/Database.h"

namespace yearend::demo {

inline Date Ymd(int y, int m, int d) { return Date::FromYmd(y, m, d); }

struct CompanyProfile {
  std::string code, name, registration;
  std::string address1, address2, address3, postal, phone;
  std::string masterPassword;
  std::string authorisedPerson, designation;  // who signs the returns
};

CompanyProfile MakeCompanyProfile(const std::string& code);

// How the payroll treats an allowance or deduction code for CPF: "O" ordinary wages, "A" additional
// wages, "N" not subject to CPF.
struct AllowanceCode {
  const char* code;
  const char* description;
  char cpf;
  int taxClass;               // IR8A class (IS_TAX); 0 leaves the code out of the IR8A
  const char* allowanceType;  // IS_VOL: "T", "E", "O" for class 6 codes, else "F"
  const char* benefitField;   // BFIELD of class 12 codes
  bool recurring;             // paid or deducted every month
};
const std::vector<AllowanceCode>& AllowanceCodes();
// The code's CPF treatment; 'N' for codes the list does not hold.
char CpfTreatment(std::string_view code);

// A fund or levy class of FW_LEVY, as EMPLOYEE.FUND_LEVY names it.
struct FundClass {
  const char* code;
  const char* kind;  // "CPF", "FWL" (foreign worker levy) or "NIL"
  const char* description;
  Money dailyLevy, monthlyLevy;
};
const std::vector<FundClass>& FundClasses();
const FundClass* FindFundClass(std::string_view code);

// An Appendix 8A furniture and fittings item (IR8ATBL) with its monthly value per unit.
struct FurnitureItem {
  const char* code;
  int id;
  const char* description;
  double rate;
};
const std::vector<FurnitureItem>& FurnitureItems();

// The working days (Monday to Friday) of a period: first half (to the 15th), second half.
struct PeriodDays {
  Date start, middle, end;
  int firstHalf = 0, secondHalf = 0;
};
PeriodDays DaysOfPeriod(int year, int month);
// Monday to Friday from one date to another, both included.
int WorkingDaysBetween(const Date& first, const Date& last);

struct SetupUsers {
  std::string payrollId = "PAYROLL", payrollPassword = "payroll1";
  std::string clerkId = "CLERK", clerkPassword = "clerk1";
  std::string salesId = "SALESHR", salesPassword = "sales1";
  std::string salesDepartment = "SAL";
};

// Writes every company-level table. Returns the tables and rows written.
std::vector<std::pair<std::string, long>> WriteCompanyTables(data::Database& db,
                                                             const CompanyProfile& company,
                                                             const SetupUsers& users);

}  // namespace yearend::demo
