// The demo company's staff: a fixed cast with every kind of employee the year-end forms tell apart,
// then a believable mix drawn at random; and their master records and year-end records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Date.h"
#include "common/Money.h"
#include "data/Database.h"
#include "demo/DemoCompany.h"
#include "demo/SingaporePeople.h"

namespace yearend::demo {

// The roles of the cast, one employee each (the linked pair is two records of one person).
enum class Role {
  Staff,  // drawn at random
  Director,
  HiredBefore1969,
  PermanentResidentFirstYear,
  PermanentResidentSecondYear,
  PermanentResidentThirdYear,
  PermanentResidentFullEmployer,
  EmploymentPass,
  WorkPermitOnly,
  PassportOnly,
  BenefitsInKind,
  OverseasPosting,
  StockOptions,
  BonusPaidNextYear,
  VoluntaryEmployer,
  VoluntaryEmployee,
  IdentityMissing,
  LinkedFormer,
  LinkedRehired,
  MosqueFund,
  EurasianFund,
  IndianFund,
  ChineseFund,
  NewHire,
  LeaverWithNoticePay,
  Retrenched,
  MidMonthLeaver,
  PartTimeEmployerOnly,
  PartTimePhasedIn,
  Reservist,
  SPass,
  LeftBeforeYear,
};

const char* RoleName(Role role);

// A payment outside the monthly routine, made in the end-of-month run of its period.
struct OneOffPayment {
  std::string period;
  std::string code;
  Money amount;
};

struct Employee {
  int index = 0;  // position in the staff list; also the random stream of the employee
  Role role = Role::Staff;
  std::string empNo, name, alias, sex, title, marital;
  int children = 0;
  std::string race, religion, nationality;
  Date dob, hired, terminated, prApproved;
  std::string terminationStatus, terminationReason;
  std::string nric, fin, workPermit, passport;
  std::string fundLevy;      // CPF or levy class the payroll pays under
  std::string selfHelpFund;  // CDAC, SINDA, MOSQ, EUCF or empty
  Money communityChest;      // monthly donation, 0 when none
  std::string payGroup = "MTH";
  int midMonthPercent = 0;  // advance paid in the mid-month run
  std::string department, staffCategory, occupation, costCentre, section, division, location, jobGrade;
  std::string education, classification, bankId, bankBranch, leaveScheme, benefitScheme;
  HomeAddress address;
  std::string email, mailPassword;
  bool partTime = false, hideWage = false;

  Money salary;  // monthly basic at the start of the year, or at hire
  Money increment;
  Date incrementDate;  // empty when no increment this year
  Money transport, entertainment, meal, phone, loanRepayment;
  bool overtime = false, shifts = false, restDays = false, unionMember = false, sales = false;
  bool annualWageSupplement = true;  // thirteenth month in December
  std::string reservistPeriod;       // month of in-camp training, empty when none
  double bonusMonths = 0;            // performance bonus paid in March
  double provisionMonths = 0;        // the year's bonus paid in January of the next year (BONUSP)
  double employeeVoluntary = 0, employerVoluntary = 0;  // percent
  std::vector<OneOffPayment> payments;

  Date lastPayment() const { return terminated; }
  bool ofPayYear() const;  // the main window's year filter
  bool employedOn(const Date& day) const;
  Money salaryOn(const Date& day) const;
};

// The cast followed by employees drawn at random, employees.size() being options.employees plus the two
// who left before the pay year.
std::vector<Employee> MakeStaff(int employeesOfYear, std::uint64_t seed);

const Employee& FindRole(const std::vector<Employee>& staff, Role role);

// EMPLOYEE, EMP_PROS, EMP_BNK, EMPVOL, EMPMERGE and the year-end records (IRDX8A, IR8AREC, APPD8B).
std::vector<std::pair<std::string, long>> WriteStaff(data::Database& db, const std::vector<Employee>& staff,
                                                     const CompanyProfile& company);

}  // namespace yearend::demo
