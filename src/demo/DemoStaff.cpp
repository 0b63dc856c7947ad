// The demo staff and their records.
#include "demo/DemoStaff.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "app/Session.h"
#include "common/TextUtils.h"
#include "demo/DemoRandom.h"

namespace yearend::demo {

namespace {

using app::kPayYear;
// Builds a demo workforce for one pay year: first a fixed cast of hand-written records, each set
// up to exercise one role, then randomly drafted employees until the requested number of pay-year
// employees is reached. Every record follows the same path: a Draft holding residency, origin,
// occupation, dates and an optional department and salary goes to Build, which fills the Employee
// from the Draft, the kJobs table and the lookup helpers. The cast code or MaybeLeave then adjusts
// the result. One IdentityBook is shared by all records, and each record gets its own DemoRandom
// seeded only by the seed and its index.
const Date kYearStart = Date::FromYmd(kPayYear, 1, 1);
const Date kYearEnd = Date::FromYmd(kPayYear, 12, 31);

// Residency decides the identity document Build issues (NRIC for citizens and residents, FIN and
// passport for the three pass types), the fund levy code and which origin and job tables
// RandomDraft draws from.
enum class Residency { Citizen, PermanentResident, EmploymentPass, SPass, WorkPermit };

// An occupation with the departments it serves in and its pay.
struct Job {
  // Looked up by JobOf through a string comparison, so each entry's occupation code must be unique
  // and must match the codes in the weighted job tables below.
  const char* occupation;
  // Build picks one of these at random when the Draft leaves its department empty.
  std::vector<const char*> departments;
  // Inclusive bounds for the random monthly salary, which Build then rounds to the nearest 10
  // dollars.
  int salaryLow, salaryHigh;
  const char* category;
  const char* grade;
  // Only jobs with overtime can get rest days in Build, and shifts are granted to 60% of the
  // holders of a shift job.
  bool overtime, shifts;
  // Flat monthly allowances in whole dollars, copied unchanged into every holder of the job.
  int transport, entertainment, meal, phone;
  // RandomDraft draws an age in this inclusive range and places the birth date one year further
  // back, so Build's age (pay year minus birth year) comes out one higher: ageLow 19 gives a Build
  // age of 20.
  int ageLow, ageHigh;
};

// clang-format off
const std::vector<Job> kJobs = {
    // occupation, departments, salary range, category, grade, overtime, shifts,
    // transport, entertainment, meal and phone allowances, age range
    {"MGR", {"ADM", "FIN", "HR", "SAL", "MKT", "OPS", "IT", "ENG"}, 6500, 12000, "MGT", "M1", false, false,
     600, 300, 0, 80, 35, 58},
    {"ENGR", {"ENG", "IT", "PRD"}, 3600, 6500, "PRO", "P2", false, false, 0, 0, 0, 50, 24, 55},
    {"ACCT", {"FIN"}, 3400, 5800, "PRO", "P2", false, false, 0, 0, 0, 0, 25, 55},
    {"EXEC", {"ADM", "HR", "MKT", "LOG", "OPS"}, 2600, 4200, "EXE", "E1", false, false, 0, 0, 0, 0, 23, 55},
    {"SALES", {"SAL"}, 2300, 3800, "EXE", "E1", false, false, 300, 150, 0, 60, 22, 50},
    {"CLERK", {"ADM", "FIN", "HR", "LOG"}, 1600, 2500, "NEX", "N2", true, false, 0, 0, 0, 0, 19, 60},
    {"TECH", {"ENG", "PRD"}, 1900, 3200, "NEX", "N1", true, true, 0, 0, 80, 0, 20, 58},
    {"SUPV", {"PRD", "LOG"}, 2500, 3600, "NEX", "N1", true, true, 0, 0, 80, 0, 30, 62},
    {"OPR", {"PRD"}, 1100, 1800, "NEX", "N3", true, true, 0, 0, 80, 0, 19, 60},
    {"DRV", {"LOG"}, 1500, 2200, "NEX", "N3", true, false, 0, 0, 80, 0, 25, 62},
    {"STORE", {"LOG"}, 1400, 2000, "NEX", "N3", true, false, 0, 0, 80, 0, 22, 62},
    {"CLN", {"ADM"}, 750, 1000, "NEX", "N4", false, false, 0, 0, 0, 0, 40, 70},
};
// clang-format on

const Job& JobOf(std::string_view occupation) {
  // Linear search over the twelve jobs. Codes set on a record after Build, such as the director's
  // "DIR", are not in the table and would throw here.
  for (const Job& job : kJobs)
    if (occupation == job.occupation) return job;
  // Any unknown code is a logic error in the tables or the cast, not bad input, so it stops
  // generation.
  throw std::logic_error("unknown occupation " + std::string(occupation));
}

// A value paired with an integer weight; the chance of picking it is its weight divided by the sum
// of the weights in its list.
template <class T>
struct Weighted {
  T value;
  int weight;
};

// Returns a reference into items, so callers that pass a temporary list must copy the result
// before the full expression ends, as ReligionOf does by converting it to std::string.
template <class T>
const T& PickWeighted(DemoRandom& random, const std::vector<Weighted<T>>& items) {
  // The total is recomputed on every call; the lists are small, and no list has to sum to any
  // fixed figure.
  int total = 0;
  for (const auto& item : items) total += item.weight;
  // Draws between 1 and the total, then walks the list subtracting weights until the draw is used
  // up. With weights 6 and 10 and a draw of 7, the first step leaves 1 and the second leaves -9,
  // so the second item is chosen.
  long draw = random.between(1, total);
  for (const auto& item : items) {
    draw -= item.weight;
    if (draw <= 0) return item.value;
  }
  // Reached only if the draw is larger than the sum of the weights; the last item is returned
  // instead of falling off the end.
  return items.back().value;
}

// Jobs for citizens and permanent residents. The weights in this list and in each pass list below
// add up to 100, so each weight reads as a percentage.
const std::vector<Weighted<const char*>> kLocalJobs = {
    {"MGR", 6},   {"ENGR", 10}, {"ACCT", 6}, {"EXEC", 14}, {"SALES", 12}, {"CLERK", 14},
    {"TECH", 12}, {"SUPV", 6},  {"OPR", 8},  {"DRV", 5},   {"STORE", 4},  {"CLN", 3}};
// Each pass type reaches only a subset of the jobs; employment pass holders, for example, are only
// managers, engineers or accountants.
const std::vector<Weighted<const char*>> kEmploymentPassJobs = {{"MGR", 35}, {"ENGR", 45}, {"ACCT", 20}};
const std::vector<Weighted<const char*>> kSPassJobs = {
    {"ENGR", 20}, {"TECH", 40}, {"SUPV", 20}, {"EXEC", 20}};
const std::vector<Weighted<const char*>> kWorkPermitJobs = {
    {"OPR", 70}, {"CLN", 10}, {"STORE", 10}, {"DRV", 10}};

// Pairs the Origin that drives name, race and religion with the nationality code written to the
// record. The two are chosen together so they stay consistent.
struct ForeignOrigin {
  Origin origin;
  const char* nationality;
};
// Each origin table also sums to 100. RandomDraft uses it for pass holders of the matching kind.
const std::vector<Weighted<ForeignOrigin>> kEmploymentPassOrigins = {
    {{Origin::India, "INDIA"}, 30},      {{Origin::China, "CHINESE"}, 20}, {{Origin::Britain, "UK"}, 15},
    {{Origin::Philippines, "PHIL"}, 10}, {{Origin::Chinese, "MALA"}, 15},  {{Origin::Japan, "JAPAN"}, 5},
    {{Origin::Australia, "AUST"}, 5}};
const std::vector<Weighted<ForeignOrigin>> kSPassOrigins = {{{Origin::Philippines, "PHIL"}, 35},
                                                            {{Origin::Chinese, "MALA"}, 25},
                                                            {{Origin::China, "CHINESE"}, 20},
                                                            {{Origin::India, "INDIA"}, 15},
                                                            {{Origin::Myanmar, "MYANMAR"}, 5}};
const std::vector<Weighted<ForeignOrigin>> kWorkPermitOrigins = {
    {{Origin::Bangladesh, "BANGLA"}, 40}, {{Origin::China, "CHINESE"}, 25},
    {{Origin::Myanmar, "MYANMAR"}, 15},   {{Origin::India, "INDIA"}, 10},
    {{Origin::Chinese, "MALA"}, 5},       {{Origin::Indonesia, "INDO"}, 5}};
// Permanent residents came mostly from Malaysia, China and India.
const std::vector<Weighted<ForeignOrigin>> kResidentOrigins = {{{Origin::Chinese, "MALA"}, 40},
                                                               {{Origin::China, "CHINESE"}, 25},
                                                               {{Origin::India, "INDIA"}, 20},
                                                               {{Origin::Philippines, "PHIL"}, 10},
                                                               {{Origin::Indonesia, "INDO"}, 5}};

// Several origins map to one race: for example, both Chinese and China give "CHINESE". Any origin
// without a case, such as Britain, Japan or Bangladesh, falls to "OTHERS".
std::string RaceOf(Origin origin) {
  switch (origin) {
    case Origin::Chinese:
    case Origin::China:
      return "CHINESE";
    case Origin::Malay:
    case Origin::Indonesia:
      return "MALAY";
    case Origin::Indian:
    case Origin::India:
      return "INDIAN";
    case Origin::Eurasian:
      return "EURASIAN";
    default:
      return "OTHERS";
  }
}

// Malays are always Muslim. Every other race draws from its own weighted list, each summing to
// 100, and Eurasians choose between two answers.
std::string ReligionOf(DemoRandom& random, const std::string& race) {
  if (race == "MALAY") return "ISLAM";
  if (race == "CHINESE")
    return PickWeighted<const char*>(
        random, {{"BUDDHIST", 40}, {"TAOIST", 15}, {"CHRISTN", 25}, {"CATHOLIC", 5}, {"NONE", 15}});
  if (race == "INDIAN")
    return PickWeighted<const char*>(random, {{"HINDU", 60}, {"ISLAM", 20}, {"CHRISTN", 15}, {"SIKH", 5}});
  if (race == "EURASIAN") return random.chance(0.6) ? "CATHOLIC" : "CHRISTN";
  return PickWeighted<const char*>(random, {{"CATHOLIC", 30}, {"ISLAM", 30}, {"BUDDHIST", 25}, {"NONE", 15}});
}

// Self-help group of citizens and residents: Muslims give to the mosque fund whatever their race.
std::string SelfHelpFundOf(const std::string& race, const std::string& religion) {
  // Religion is checked before race, so an Indian Muslim gets "MOSQ" rather than "SINDA".
  if (religion == "ISLAM") return "MOSQ";
  if (race == "CHINESE") return "CDAC";
  if (race == "INDIAN") return "SINDA";
  if (race == "EURASIAN") return "EUCF";
  // Races without a fund of their own get an empty code.
  return {};
}

// Sales and marketing share one centre, as do engineering and IT. Every other department,
// including ones added later, falls into "CC100".
std::string CostCentreOf(const std::string& department) {
  if (department == "SAL" || department == "MKT") return "CC200";
  if (department == "PRD") return "CC300";
  if (department == "LOG") return "CC400";
  if (department == "ENG" || department == "IT") return "CC500";
  return "CC100";
}

// Production is split by occupation: TECH goes to "QC", OPR to "MACH" and any other occupation to
// "ASSY". Logistics sends drivers to "DESP" and everyone else to "WHSE".
std::string SectionOf(const std::string& department, const std::string& occupation) {
  if (department == "FIN") return "ACCTS";
  if (department == "HR") return "PAYROLL";
  if (department == "PRD") return occupation == "TECH" ? "QC" : (occupation == "OPR" ? "MACH" : "ASSY");
  if (department == "LOG") return occupation == "DRV" ? "DESP" : "WHSE";
  return "GEN";
}

// Departments not listed, such as ADM, FIN, HR and IT, fall into "COR".
std::string DivisionOf(const std::string& department) {
  if (department == "SAL" || department == "MKT") return "COM";
  if (department == "PRD" || department == "LOG" || department == "ENG" || department == "OPS") return "MFG";
  return "COR";
}

// Executives draw in two steps: 50% "DIP", then half of the remainder "DEG" and the rest "ALV", so
// 25% each. Non-executives draw from a weighted list summing to 100.
std::string EducationOf(DemoRandom& random, const std::string& category) {
  if (category == "MGT" || category == "PRO" || category == "DIR") return random.chance(0.8) ? "DEG" : "DIP";
  if (category == "EXE") return random.chance(0.5) ? "DIP" : (random.chance(0.5) ? "DEG" : "ALV");
  return PickWeighted<const char*>(random, {{"NTC", 35}, {"OLV", 35}, {"PRI", 20}, {"DIP", 10}});
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for characters with the high bit set.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string EmailOf(const std::string& alias, const std::string& empNo) {
  std::string local;
  for (char c : Lower(alias)) local += std::isalnum(static_cast<unsigned char>(c)) ? c : '.';
  return local + "." + Lower(empNo) + "@example.com";
}

// First rounds to whole dollars (half away from zero), then to the nearest multiple of step, with
// halves going up. With step 10, 3455 gives (3455 + 5) / 10 * 10 = 3460 and 3454 gives 3450.
Money RoundTo(Money m, int step) {
  std::int64_t dollars = m.rounded(0, RoundType::HalfAwayFromZero).wholeDollars();
  return Money::Whole((dollars + step / 2) / step * step);
}

// Identity numbers never repeat within the company: the year-end links records by them.
class IdentityBook {
 public:
  // Keeps drawing until insert reports a number that is new to the book, so it returns only a
  // number not yet handed out or reserved. The loop ends only once a free number is drawn.
  std::string nric(DemoRandom& random, const Date& birth, bool resident) {
    for (;;) {
      std::string digits;
      if (resident) {
        // When resident is true, the digits are "7" or "2" followed by six random digits. Build
        // passes true only for permanent residents.
        digits = std::string(1, random.chance(0.5) ? '7' : '2') + random.digits(6);
      } else if (birth.year() >= 1968) {
        char yy[4];
        // year % 100 is between 0 and 99, so the two digits and the terminator fit the four-byte
        // buffer, and %02d pads single digits, for example 2005 gives "05".
        std::snprintf(yy, sizeof yy, "%02d", birth.year() % 100);
        digits = yy + random.digits(5);
      } else {
        digits = std::string(1, random.chance(0.5) ? '0' : '1') + random.digits(6);
      }
      std::string number = IdentityNumber('S', digits);
      if (used_.insert(number).second) return number;
    }
  }
  // Shares the used_ set with nric, so a FIN can never equal an NRIC already issued. The prefix
  // letter depends only on whether the arrival (hire) year is 2000 or later.
  std::string fin(DemoRandom& random, const Date& arrived) {
    for (;;) {
      std::string number = IdentityNumber(arrived.year() >= 2000 ? 'G' : 'F', random.digits(7));
      if (used_.insert(number).second) return number;
    }
  }
  // Marks a number as taken without drawing one, so later nric and fin calls will skip it.
  void reserve(const std::string& number) { used_.insert(number); }

 private:
  // Holds every number ever issued, including ones a cast record clears afterwards, so a cleared
  // number is still never reused.
  std::set<std::string> used_;
};

// The inputs to Build. The cast fills all of them through Cast; RandomDraft leaves department
// empty and salary at 0 so that Build draws both.
struct Draft {
  Residency residency;
  Origin origin;
  std::string nationality;
  bool male;
  std::string occupation;
  std::string department;  // empty: drawn from the job
  Date dob, hired;
  int salary = 0;  // 0: drawn from the job
};

// Everything about an employee that follows from the draft; the roles adjust it afterwards.
Employee Build(int index, const Draft& d, DemoRandom& random, IdentityBook& ids) {
  Employee e;
  e.index = index;
  char number[16];
  // Employee numbers are one-based and zero-padded to five digits: index 0 becomes E00001.
  std::snprintf(number, sizeof number, "E%05d", index + 1);
  e.empNo = number;
  PersonName name = MakeName(random, d.origin, d.male);
  e.name = name.name;
  e.alias = name.alias;
  e.sex = d.male ? "M" : "F";
  e.dob = d.dob;
  e.hired = d.hired;
  // Counts by calendar year only, ignoring the birthday. It drives the marital rule and the
  // reservist age check.
  int age = kPayYear - d.dob.year();
  // Anyone under 27 is single. Others are married with probability 0.75, single with 0.25 × 0.7 =
  // 0.175, and divorced with the remaining 0.075.
  e.marital = age < 27 ? "S" : (random.chance(0.75) ? "M" : (random.chance(0.7) ? "S" : "D"));
  e.title = d.male ? "MR" : (e.marital == "M" ? "MDM" : "MS");
  // Only married employees have children, between 0 and 3.
  e.children = e.marital == "M" ? static_cast<int>(random.between(0, 3)) : 0;
  e.race = RaceOf(d.origin);
  e.religion = ReligionOf(random, e.race);
  e.nationality = d.nationality;

  const Job& job = JobOf(d.occupation);
  e.occupation = job.occupation;
  // Copies the job's C strings into std::string because pick is called on a vector of strings.
  e.department = d.department.empty()
                     ? random.pick(std::vector<std::string>(job.departments.begin(), job.departments.end()))
                     : d.department;
  e.staffCategory = job.category;
  e.jobGrade = job.grade;
  e.costCentre = CostCentreOf(e.department);
  e.section = SectionOf(e.department, e.occupation);
  e.division = DivisionOf(e.department);
  // Only production and logistics staff work at the second site.
  e.location = (e.department == "PRD" || e.department == "LOG") ? "TUAS" : "UBI";
  e.education = EducationOf(random, e.staffCategory);
  e.classification = "PERM";
  e.leaveScheme = e.staffCategory == "MGT" ? "L21" : (e.staffCategory == "NEX" ? "L14" : "L18");
  e.benefitScheme = "STD";
  // A nonzero Draft salary is used exactly as given and is not rounded, which lets the cast pin
  // exact amounts such as 480.
  e.salary = d.salary ? Money::Whole(d.salary)
                      : RoundTo(Money::Whole(random.between(job.salaryLow, job.salaryHigh)), 10);
  e.transport = Money::Whole(job.transport);
  e.entertainment = Money::Whole(job.entertainment);
  e.meal = Money::Whole(job.meal);
  e.phone = Money::Whole(job.phone);
  e.overtime = job.overtime;
  e.shifts = job.shifts && random.chance(0.6);
  // Rest days are offered only to jobs that pay overtime, and to 30% of them.
  e.restDays = job.overtime && random.chance(0.3);
  // Sales managers count as sales staff alongside the SALES occupation.
  e.sales = e.occupation == "SALES" || (e.occupation == "MGR" && e.department == "SAL");
  e.unionMember = e.staffCategory == "NEX" && random.chance(0.4);

  switch (d.residency) {
    case Residency::Citizen:
      e.fundLevy = "CLASS1";
      // Citizens get NRICs in the birth-year form (or the 0/1 form for older people); permanent
      // residents get the 7/2 form.
      e.nric = ids.nric(random, d.dob, false);
      break;
    case Residency::PermanentResident:
      e.fundLevy = "PR";
      e.nric = ids.nric(random, d.dob, true);
      // Random permanent residents are approved at some date inside a fixed window. Cast records
      // that need a particular year of residency overwrite this.
      e.prApproved = random.dateBetween(Ymd(1995, 1, 1), Ymd(2006, 6, 30));
      break;
    case Residency::EmploymentPass:
    case Residency::SPass:
    case Residency::WorkPermit:
      // Employment pass holders pay no levy. For work permits, 60% are classed as skilled and the
      // rest as unskilled.
      e.fundLevy = d.residency == Residency::EmploymentPass ? "NONE"
                   : d.residency == Residency::SPass        ? "SPASS"
                   : random.chance(0.6)                     ? "WPSKL"
                                                            : "WPUNSK";
      // The FIN's prefix letter is chosen from the hire date, which stands in for the arrival
      // date.
      e.fin = ids.fin(random, d.hired);
      // One capital letter (offset 0 to 25 from 'A') followed by seven digits.
      e.passport = std::string(1, static_cast<char>('A' + random.between(0, 25))) + random.digits(7);
      if (d.residency == Residency::WorkPermit) e.workPermit = "0 " + random.digits(8);
      break;
  }
  bool resident = d.residency == Residency::Citizen || d.residency == Residency::PermanentResident;
  // Overwrites the nationality drawn with the origin, so permanent residents always carry "SPR"
  // whatever their origin table said.
  if (d.residency == Residency::PermanentResident) e.nationality = "SPR";
  // Only citizens and permanent residents get a self-help fund. Pass holders keep an empty one.
  if (resident) e.selfHelpFund = SelfHelpFundOf(e.race, e.religion);
  if (random.chance(0.1)) e.communityChest = Money::Whole(random.pick(std::vector<int>{2, 5, 10}));
  if (random.chance(0.03)) e.loanRepayment = Money::Whole(random.pick(std::vector<int>{100, 150, 200, 300}));

  // Work permit holders all share the dormitory address; everyone else gets a random home address.
  e.address = d.residency == Residency::WorkPermit ? DormitoryAddress() : MakeHomeAddress(random);
  e.email = EmailOf(e.alias, e.empNo);
  static const char kMailAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  // Eight draws, each indexing 0 to 31, which are the 32 characters of the alphabet before its
  // terminator.
  for (int i = 0; i < 8; ++i) e.mailPassword += kMailAlphabet[random.between(0, 31)];
  const std::vector<Weighted<std::pair<const char*, const char*>>> banks = {{{"7171", "001"}, 55},
                                                                            {{"7339", "501"}, 20},
                                                                            {{"7375", "001"}, 15},
                                                                            {{"7214", "001"}, 5},
                                                                            {{"7232", "146"}, 5}};
  // Each bank and branch pair is picked with the weight beside it; the weights sum to 100.
  auto bank = PickWeighted(random, banks);
  e.bankId = bank.first;
  e.bankBranch = bank.second;

  // The check uses the Draft's occupation, so it also covers cast members drafted as OPR.
  if (d.occupation == "OPR") {
    // Production operators are paid twice a month: an advance in the mid-month run.
    e.payGroup = "WKR";
    e.midMonthPercent = 40;
  }
  // Only staff hired before the cutoff date get a bonus and a chance at an increment. Later hires
  // keep whatever Employee defaults to for both.
  bool confirmedLastYear = e.hired < Ymd(2008, 10, 1);
  if (confirmedLastYear) {
    bool senior = e.staffCategory == "MGT" || e.staffCategory == "PRO";
    e.bonusMonths = senior ? random.pick(std::vector<double>{0.5, 1.0, 1.5, 2.0})
                           : random.pick(std::vector<double>{0, 0.5, 1.0});
    // 2009 was a lean year: few increments, small ones.
    if (random.chance(0.3)) {
      e.incrementDate = Ymd(kPayYear, 4, 1);
      // The increment is 2 to 5 percent of the salary, rounded to 10 dollars. For a salary of 3460
      // at 3%, 103.80 rounds to 104 and then to 100.
      e.increment = RoundTo(e.salary.times(random.between(2, 5) / 100.0), 10);
    }
  }
  // Every manager gets a provision of months, including cast managers; AddCast clears it at its
  // end for all roles except two.
  if (e.staffCategory == "MGT") e.provisionMonths = random.pick(std::vector<double>{1.0, 1.5, 2.0});
  // Both ends are included, using the calendar-year age computed above.
  bool reservistAge = age >= 20 && age <= 40;
  if (d.male && d.residency == Residency::Citizen && reservistAge && random.chance(0.3)) {
    char period[8];
    // The period reads as year then month, for example the pay year followed by "06". Months run
    // from 02 to 11.
    std::snprintf(period, sizeof period, "%04d%02ld", kPayYear, random.between(2, 11));
    e.reservistPeriod = period;
  }
  return e;
}

Draft RandomDraft(DemoRandom& random) {
  Draft d;
  // The weights sum to 100, so 55% of random staff are citizens.
  d.residency = PickWeighted<Residency>(random, {{Residency::Citizen, 55},
                                                 {Residency::PermanentResident, 14},
                                                 {Residency::EmploymentPass, 8},
                                                 {Residency::SPass, 10},
                                                 {Residency::WorkPermit, 13}});
  d.male = random.chance(0.55);
  // Citizens keep the "SING" nationality and only replace the origin. Every other branch replaces
  // both the origin and the nationality.
  ForeignOrigin origin{Origin::Chinese, "SING"};
  switch (d.residency) {
    case Residency::Citizen:
      origin.origin = PickWeighted<Origin>(
          random, {{Origin::Chinese, 74}, {Origin::Malay, 14}, {Origin::Indian, 9}, {Origin::Eurasian, 3}});
      d.occupation = PickWeighted(random, kLocalJobs);
      break;
    case Residency::PermanentResident:
      origin = PickWeighted(random, kResidentOrigins);
      d.occupation = PickWeighted(random, kLocalJobs);
      break;
    case Residency::EmploymentPass:
      origin = PickWeighted(random, kEmploymentPassOrigins);
      d.occupation = PickWeighted(random, kEmploymentPassJobs);
      break;
    case Residency::SPass:
      origin = PickWeighted(random, kSPassOrigins);
      d.occupation = PickWeighted(random, kSPassJobs);
      break;
    case Residency::WorkPermit:
      origin = PickWeighted(random, kWorkPermitOrigins);
      d.occupation = PickWeighted(random, kWorkPermitJobs);
      // Work permit holders are men unless they are cleaners, and only 30% of cleaners are men.
      // This overrides the 55% draw above.
      d.male = d.occupation != "CLN" || random.chance(0.3);
      break;
  }
  d.origin = origin.origin;
  d.nationality = origin.nationality;
  const Job& job = JobOf(d.occupation);
  // The age range comes from the occupation drawn above, so the job must be chosen before the
  // birth date.
  int age = static_cast<int>(random.between(job.ageLow, job.ageHigh));
  d.dob = random.dateBetween(Ymd(kPayYear - age - 1, 1, 1), Ymd(kPayYear - age - 1, 12, 31));
  // One in twelve joined during the pay year; the others over the years before.
  Date earliest = std::max(d.dob.addDays(365L * 18 + 5), Ymd(1985, 1, 2));
  // Hires in the pay year fall between early January and the end of November, which leaves
  // MaybeLeave room. All other hires fall before mid-December of the previous year.
  d.hired = random.chance(1.0 / 12) ? random.dateBetween(Ymd(kPayYear, 1, 5), Ymd(kPayYear, 11, 30))
                                    : random.dateBetween(earliest, Ymd(kPayYear - 1, 12, 15));
  return d;
}

// Leavers of the pay year resign effective at a month end or mid-month.
void MaybeLeave(Employee& e, DemoRandom& random) {
  // 93% of random employees stay the whole year.
  if (!random.chance(0.07)) return;
  // A leaver stays at least 60 days and cannot leave before mid-January. Anyone whose earliest
  // date falls after 30 November does not leave at all.
  Date from = std::max(e.hired.addDays(60), Ymd(kPayYear, 1, 15));
  if (from > Ymd(kPayYear, 11, 30)) return;
  Date day = random.dateBetween(from, Ymd(kPayYear, 11, 30));
  // 70% of leavers have their date moved to the last day of the drawn month, using MonthDays for
  // its length. The rest keep the drawn day.
  e.terminated = random.chance(0.7) ? Ymd(day.year(), day.month(), MonthDays(day.year(), day.month())) : day;
  e.terminationStatus = "R";
  e.terminationReason = "RESIGN";
  // Leavers get no bonus provision.
  e.provisionMonths = 0;
}

// Argument order follows the Draft fields, so every cast record passes a fixed department and
// salary and Build draws neither.
Draft Cast(Residency residency, Origin origin, const char* nationality, bool male, const char* occupation,
           const char* department, Date dob, Date hired, int salary) {
  return {residency, origin, nationality, male, occupation, department, dob, hired, salary};
}

void AddCast(std::vector<Employee>& staff, std::uint64_t seed, IdentityBook& ids) {
  using R = Residency;
  using O = Origin;
  // Room for the whole cast, so the references below stay valid while it grows.
  staff.reserve(64);
  auto add = [&](Role role, const Draft& draft) -> Employee& {
    int index = static_cast<int>(staff.size());
    // Stream index × 2 + 1 ties each record's draws to its position. Inserting or reordering a
    // cast member changes the random fields of every record after it.
    DemoRandom random(seed, static_cast<std::uint64_t>(index) * 2 + 1);
    staff.push_back(Build(index, draft, random, ids));
    // Role is set after Build, so Build itself never depends on the role.
    staff.back().role = role;
    return staff.back();
  };

  Employee& director = add(Role::Director, Cast(R::Citizen, O::Chinese, "SING", true, "MGR", "ADM",
                                                Ymd(1956, 3, 14), Ymd(1995, 1, 2), 15000));
  // Build already ran with "MGR", so the category-dependent fields it derived (leave scheme,
  // education, bonus, provision) come from the manager path. The fields that matter are
  // overwritten here.
  director.occupation = "DIR";
  director.staffCategory = "DIR";
  director.jobGrade = "D1";
  director.transport = Money::Whole(1000);
  director.entertainment = Money::Whole(800);
  director.phone = Money::Whole(150);
  director.hideWage = true;
  director.sales = false;
  director.bonusMonths = 2;
  director.provisionMonths = 0;
  director.payments = {{"200905", "DIRFEE", Money::Whole(30000)}, {"200907", "INSURAN", Money::Whole(2400)}};

  Employee& veteran = add(Role::HiredBefore1969, Cast(R::Citizen, O::Chinese, "SING", true, "SUPV", "PRD",
                                                      Ymd(1946, 7, 20), Ymd(1968, 5, 2), 3200));
  // Termination, retirement and gratuity payments are set on a record that keeps its pre-1969 hire
  // date.
  veteran.terminated = Ymd(kPayYear, 9, 30);
  veteran.terminationStatus = "T";
  veteran.terminationReason = "RETIRE";
  veteran.payments = {{"200909", "GRAT71", Money::Whole(20000)}, {"200909", "GRAT74", Money::Whole(3000)}};

  Employee& pr1 =
      add(Role::PermanentResidentFirstYear, Cast(R::PermanentResident, O::Chinese, "MALA", true, "ENGR",
                                                 "ENG", Ymd(1978, 5, 11), Ymd(2006, 8, 1), 4200));
  // Each permanent resident's approval date sets their year of residency relative to the pay year,
  // overriding the random date Build drew.
  pr1.prApproved = Ymd(kPayYear, 1, 5);
  Employee& pr2 =
      add(Role::PermanentResidentSecondYear, Cast(R::PermanentResident, O::China, "CHINESE", false, "ACCT",
                                                  "FIN", Ymd(1982, 9, 23), Ymd(2007, 3, 1), 3500));
  pr2.prApproved = Ymd(2007, 12, 10);
  Employee& pr3 =
      add(Role::PermanentResidentThirdYear, Cast(R::PermanentResident, O::India, "INDIA", true, "ENGR", "IT",
                                                 Ymd(1975, 1, 30), Ymd(2003, 4, 1), 5200));
  pr3.prApproved = Ymd(2004, 6, 1);
  // Fixed so the record does not depend on the random religion draw; the fund must match the
  // religion.
  pr3.religion = "HINDU";
  pr3.selfHelpFund = "SINDA";
  // First year as a permanent resident until March, second year after, with the full employer rate.
  Employee& prFull =
      add(Role::PermanentResidentFullEmployer, Cast(R::PermanentResident, O::Philippines, "PHIL", false,
                                                    "EXEC", "HR", Ymd(1980, 11, 2), Ymd(2005, 6, 1), 3300));
  prFull.prApproved = Ymd(2008, 3, 15);
  // The code overrides the "PR" levy that Build gave every permanent resident.
  prFull.fundLevy = "PR_ER";

  add(Role::EmploymentPass,
      Cast(R::EmploymentPass, O::India, "INDIA", true, "MGR", "IT", Ymd(1972, 6, 18), Ymd(2007, 9, 1), 9500));

  // Identified by the work permit alone: no FIN was keyed.
  Employee& permit = add(Role::WorkPermitOnly, Cast(R::WorkPermit, O::Bangladesh, "BANGLA", true, "OPR",
                                                    "PRD", Ymd(1984, 2, 10), Ymd(2007, 5, 14), 1250));
  // Build issued and registered a FIN, and clearing it here leaves only the work permit number as
  // identity. The cleared FIN stays reserved in the book.
  permit.fin.clear();
  permit.fundLevy = "WPSKL";

  Employee& visitor = add(Role::PassportOnly, Cast(R::EmploymentPass, O::Japan, "JAPAN", true, "ENGR", "ENG",
                                                   Ymd(1965, 10, 5), Ymd(kPayYear, 6, 15), 8000));
  visitor.fin.clear();
  // Replaces the first letter of the random passport with "TK" and keeps the seven digits.
  visitor.passport = "TK" + visitor.passport.substr(1);

  Employee& expatriate = add(Role::BenefitsInKind, Cast(R::EmploymentPass, O::Britain, "UK", true, "MGR",
                                                        "OPS", Ymd(1968, 12, 1), Ymd(2006, 1, 3), 14000));
  expatriate.benefitScheme = "EXP";
  expatriate.payments = {{"200902", "CLUBFEE", Money::Whole(3500)},
                         {"200908", "EDUAST", Money::Whole(6000)},
                         {"200911", "HOLIDAY", Money::Whole(4200)}};

  add(Role::OverseasPosting,
      Cast(R::Citizen, O::Chinese, "SING", false, "ENGR", "ENG", Ymd(1979, 4, 17), Ymd(2004, 2, 2), 5600));
  add(Role::StockOptions,
      Cast(R::Citizen, O::Chinese, "SING", true, "MGR", "FIN", Ymd(1970, 8, 8), Ymd(2001, 5, 2), 11000));
  Employee& provision = add(Role::BonusPaidNextYear, Cast(R::Citizen, O::Malay, "SING", true, "MGR", "SAL",
                                                          Ymd(1974, 3, 3), Ymd(2002, 10, 1), 9000));
  // This record and the director are the only ones whose provision survives the reset at the end
  // of AddCast.
  provision.provisionMonths = 2;
  Employee& voluntaryEr = add(Role::VoluntaryEmployer, Cast(R::Citizen, O::Indian, "SING", false, "EXEC",
                                                            "MKT", Ymd(1985, 7, 7), Ymd(2008, 1, 2), 3000));
  voluntaryEr.employerVoluntary = 3;
  Employee& voluntaryEe = add(Role::VoluntaryEmployee, Cast(R::Citizen, O::Chinese, "SING", true, "ACCT",
                                                            "FIN", Ymd(1969, 9, 9), Ymd(1999, 3, 1), 4000));
  voluntaryEe.employeeVoluntary = 5;

  // Sex and identity were never keyed, so the e-Submission error listing has something to show.
  Employee& unknown = add(Role::IdentityMissing, Cast(R::Citizen, O::Chinese, "SING", false, "CLERK", "ADM",
                                                      Ymd(1981, 2, 14), Ymd(2008, 6, 2), 1900));
  // The IdentityBook still holds the NRIC that was issued and then cleared here.
  unknown.sex.clear();
  unknown.title.clear();
  unknown.nric.clear();

  // One person, two records: resigned in April, re-employed in July under a new number.
  Employee& former = add(Role::LinkedFormer, Cast(R::Citizen, O::Indian, "SING", true, "TECH", "ENG",
                                                  Ymd(1983, 12, 12), Ymd(2006, 2, 1), 2300));
  former.terminated = Ymd(kPayYear, 4, 30);
  former.terminationStatus = "R";
  former.terminationReason = "RESIGN";
  former.bonusMonths = 0;
  // A value copy taken before the next add, so rehired's fields below are copied from a snapshot
  // rather than through the former reference.
  Employee formerCopy = former;
  Employee& rehired = add(Role::LinkedRehired, Cast(R::Citizen, O::Indian, "SING", true, "TECH", "ENG",
                                                    Ymd(1983, 12, 12), Ymd(kPayYear, 7, 1), 2450));
  rehired.name = formerCopy.name;
  rehired.alias = formerCopy.alias;
  // Both records carry the same NRIC, which is what links the former record to the new one.
  rehired.nric = formerCopy.nric;
  rehired.religion = formerCopy.religion;
  rehired.selfHelpFund = formerCopy.selfHelpFund;
  rehired.address = formerCopy.address;
  // Rebuilt because the alias changed, while the employee number stays the rehired record's own.
  rehired.email = EmailOf(rehired.alias, rehired.empNo);

  Employee& muslim = add(Role::MosqueFund, Cast(R::Citizen, O::Malay, "SING", false, "EXEC", "ADM",
                                                Ymd(1977, 5, 5), Ymd(2000, 7, 3), 3500));
  // Set explicitly because the random religion draw for a Malay is already ISLAM, and the fixed
  // fund must stay consistent with it.
  muslim.religion = "ISLAM";
  muslim.selfHelpFund = "MOSQ";
  Employee& eurasian = add(Role::EurasianFund, Cast(R::Citizen, O::Eurasian, "SING", true, "MGR", "HR",
                                                    Ymd(1966, 10, 10), Ymd(1998, 11, 2), 7200));
  eurasian.selfHelpFund = "EUCF";
  Employee& indian = add(Role::IndianFund, Cast(R::Citizen, O::Indian, "SING", true, "SALES", "SAL",
                                                Ymd(1988, 3, 21), Ymd(2008, 9, 1), 2600));
  indian.religion = "HINDU";
  indian.selfHelpFund = "SINDA";
  // A junior clerk without overtime: her wages stay in the band between $750 and $1,500.
  Employee& chinese = add(Role::ChineseFund, Cast(R::Citizen, O::Chinese, "SING", false, "CLERK", "FIN",
                                                  Ymd(1990, 6, 30), Ymd(2008, 7, 1), 1300));
  chinese.selfHelpFund = "CDAC";
  // Clearing overtime also clears rest days, matching Build's rule that rest days come only with
  // overtime.
  chinese.overtime = false;
  chinese.restDays = false;

  add(Role::NewHire, Cast(R::Citizen, O::Chinese, "SING", true, "ENGR", "ENG", Ymd(1986, 1, 19),
                          Ymd(kPayYear, 3, 16), 3400));
  Employee& leaver = add(Role::LeaverWithNoticePay, Cast(R::Citizen, O::Chinese, "SING", false, "SALES",
                                                         "SAL", Ymd(1980, 2, 28), Ymd(2005, 5, 3), 3100));
  leaver.terminated = Ymd(kPayYear, 7, 15);
  leaver.terminationStatus = "R";
  leaver.terminationReason = "RESIGN";
  leaver.payments = {{"200907", "GRAT73", Money::Whole(3100)}};
  Employee& retrenched = add(Role::Retrenched, Cast(R::Citizen, O::Malay, "SING", true, "SUPV", "PRD",
                                                    Ymd(1960, 8, 15), Ymd(1990, 4, 2), 3400));
  retrenched.terminated = Ymd(kPayYear, 5, 31);
  retrenched.terminationStatus = "T";
  retrenched.terminationReason = "RETRENCH";
  retrenched.payments = {{"200905", "GRAT72", Money::Whole(15000)}, {"200905", "GRAT75", Money::Whole(1000)}};
  // Leaves on the 12th: the final pay goes out in the mid-month run, CPF and all.
  Employee& midMonth = add(Role::MidMonthLeaver, Cast(R::Citizen, O::Chinese, "SING", true, "OPR", "PRD",
                                                      Ymd(1987, 4, 4), Ymd(2007, 10, 1), 1500));
  midMonth.terminated = Ymd(kPayYear, 8, 12);
  midMonth.terminationStatus = "R";
  midMonth.terminationReason = "RESIGN";

  Employee& cleaner = add(Role::PartTimeEmployerOnly, Cast(R::Citizen, O::Chinese, "SING", false, "CLN",
                                                           "ADM", Ymd(1942, 5, 20), Ymd(2004, 3, 1), 480));
  Employee& cleaner2 = add(Role::PartTimePhasedIn, Cast(R::Citizen, O::Malay, "SING", false, "CLN", "ADM",
                                                        Ymd(1964, 11, 11), Ymd(2006, 9, 1), 680));
  // Part-timers get no bonus, no wage supplement and no increment. Clearing incrementDate makes
  // salaryOn return the base salary all year.
  for (Employee* e : {&cleaner, &cleaner2}) {
    e->partTime = true;
    e->annualWageSupplement = false;
    e->classification = "PT";
    e->bonusMonths = 0;
    e->incrementDate = Date();
    e->increment = Money();
  }
  Employee& reservist = add(Role::Reservist, Cast(R::Citizen, O::Chinese, "SING", true, "ENGR", "IT",
                                                  Ymd(1983, 7, 20), Ymd(2007, 1, 2), 4100));
  reservist.reservistPeriod = "200906";
  add(Role::SPass,
      Cast(R::SPass, O::Philippines, "PHIL", false, "TECH", "ENG", Ymd(1983, 8, 8), Ymd(2008, 2, 4), 2400));

  // Two records that ended before the pay year. Only the June leaver is male, which gives the pair
  // one record of each sex.
  for (Date left : {Ymd(2008, 11, 30), Ymd(2008, 6, 30)}) {
    Employee& gone = add(Role::LeftBeforeYear, Cast(R::Citizen, O::Chinese, "SING", left.month() == 6,
                                                    "CLERK", "ADM", Ymd(1979, 1, 8), Ymd(2003, 3, 3), 2000));
    gone.terminated = left;
    gone.terminationStatus = "R";
    gone.terminationReason = "RESIGN";
  }
  // The cast's one-off roles pay what their records say, not random extras.
  for (Employee& e : staff) {
    // Clears the provision that Build gives every manager. The director's provision is already 0,
    // so only the BonusPaidNextYear record keeps one.
    if (e.role != Role::Director && e.role != Role::BonusPaidNextYear) e.provisionMonths = 0;
  }
}

}  // namespace

// Returns a static C string for every enumerator. The final empty string is reached only for
// values outside the enumerators.
const char* RoleName(Role role) {
  switch (role) {
    case Role::Staff:
      return "staff";
    case Role::Director:
      return "director";
    case Role::HiredBefore1969:
      return "hired before 1969, retired in the year";
    case Role::PermanentResidentFirstYear:
      return "permanent resident, first year";
    case Role::PermanentResidentSecondYear:
      return "permanent resident, second year";
    case Role::PermanentResidentThirdYear:
      return "permanent resident, third year";
    case Role::PermanentResidentFullEmployer:
      return "permanent resident, full employer rate";
    case Role::EmploymentPass:
      return "employment pass (FIN)";
    case Role::WorkPermitOnly:
      return "work permit only";
    case Role::PassportOnly:
      return "passport only";
    case Role::BenefitsInKind:
      return "benefits in kind and residence";
    case Role::OverseasPosting:
      return "overseas posting";
    case Role::StockOptions:
      return "stock options";
    case Role::BonusPaidNextYear:
      return "bonus paid in the next year";
    case Role::VoluntaryEmployer:
      return "voluntary CPF by the employer";
    case Role::VoluntaryEmployee:
      return "voluntary CPF by the employee";
    case Role::IdentityMissing:
      return "sex and identity missing";
    case Role::LinkedFormer:
      return "linked employee, former record";
    case Role::LinkedRehired:
      return "linked employee, new record";
    case Role::MosqueFund:
      return "MBMF contributor";
    case Role::EurasianFund:
      return "ECF contributor";
    case Role::IndianFund:
      return "SINDA contributor";
    case Role::ChineseFund:
      return "CDAC contributor";
    case Role::NewHire:
      return "new hire";
    case Role::LeaverWithNoticePay:
      return "leaver with notice pay";
    case Role::Retrenched:
      return "retrenched";
    case Role::MidMonthLeaver:
      return "left in the first half of a month";
    case Role::PartTimeEmployerOnly:
      return "part-timer, employer CPF only";
    case Role::PartTimePhasedIn:
      return "part-timer, employee CPF phased in";
    case Role::Reservist:
      return "national service reservist";
    case Role::SPass:
      return "S pass";
    case Role::LeftBeforeYear:
      return "left before the pay year";
  }
  return "";
}

// A record belongs to the pay year unless its last payment came before the year started or it was
// hired after the year ended. A null last payment skips the first test.
bool Employee::ofPayYear() const {
  if (!lastPayment().isNull() && lastPayment() < kYearStart) return false;
  return !(hired > kYearEnd);
}

bool Employee::employedOn(const Date& day) const {
  // Both ends count: someone hired on the day or terminated on the day is employed on it. A null
  // termination date means still employed.
  return !(hired > day) && (terminated.isNull() || !(terminated < day));
}

Money Employee::salaryOn(const Date& day) const {
  // The raise applies from its date onward, inclusive. With no increment date, the base salary
  // applies throughout.
  return (!incrementDate.isNull() && !(day < incrementDate)) ? salary + increment : salary;
}

// employeesOfYear is the total of pay-year employees, cast included. With 200 requested and 30
// cast members in the pay year, 170 random employees are added; if the cast alone meets the
// figure, none are added.
std::vector<Employee> MakeStaff(int employeesOfYear, std::uint64_t seed) {
  std::vector<Employee> staff;
  IdentityBook ids;
  AddCast(staff, seed, ids);
  int cast = static_cast<int>(staff.size());
  int castOfYear = static_cast<int>(
      std::count_if(staff.begin(), staff.end(), [](const Employee& e) { return e.ofPayYear(); }));
  // Sizes the vector for the cast plus the random staff to come, so it grows at most once more.
  staff.reserve(static_cast<size_t>(cast + employeesOfYear - castOfYear));
  for (int i = castOfYear; i < employeesOfYear; ++i) {
    int index = static_cast<int>(staff.size());
    // Indexes continue after the cast and use the same stream formula, so random staff never share
    // a stream with a cast record.
    DemoRandom random(seed, static_cast<std::uint64_t>(index) * 2 + 1);
    Draft draft = RandomDraft(random);
    staff.push_back(Build(index, draft, random, ids));
    // Random leavers stay at least until mid-January of the pay year, so they still count toward
    // the requested number.
    MaybeLeave(staff.back(), random);
  }
  return staff;
}

const Employee& FindRole(const std::vector<Employee>& staff, Role role) {
  // Returns the first record with the role. The cast has two LeftBeforeYear records, and this
  // finds the earlier one.
  for (const Employee& e : staff)
    if (e.role == role) return e;
  // A missing role means the cast no longer covers it, so lookups fail loudly instead of returning
  // a random employee.
  throw std::logic_error(std::string("the demo staff has no ") + RoleName(role));
}

}  // namespace yearend::demo
