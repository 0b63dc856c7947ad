// Company-level tables of the demo.
#include "demo/DemoCompany.h"

#include <cstdio>
#include <utility>

#include "app/Session.h"
#include "common/TextUtils.h"
#include "demo/CpfRates.h"
#include "demo/RowWriter.h"

namespace yearend::demo {

namespace {

using data::Value;

using app::kPayYear;
// Every year-keyed table (PAYPARA1, FW_LEVY, ALLOWNCE, overtime, shifts, rest days, CPFNEW) gets
// rows for each of these years; the first year also decides when report columns are written.
const std::vector<std::string> kYears = {"2009", "2010"};
// Turns a double into Money, for the fixed amounts written below.
Money Dollars(double amount) { return Money::FromDouble(amount); }

// ---- Code tables (CODE): the categories the query generator and the reports look up.
struct Code {
  // A grouping such as DEP or OCU; the same code may appear under two categories, as DIR does
  // under CAT and OCU.
  const char* category;
  const char* code;
  const char* description;
};

// Written to CODE in this order; the nationalities are added under NAT and the company under COM
// after these.
const std::vector<Code> kCodes = {
    {"DEP", "ADM", "ADMINISTRATION"},
    {"DEP", "FIN", "FINANCE"},
    {"DEP", "HR", "HUMAN RESOURCE"},
    {"DEP", "SAL", "SALES"},
    {"DEP", "MKT", "MARKETING"},
    {"DEP", "OPS", "OPERATIONS"},
    {"DEP", "PRD", "PRODUCTION"},
    {"DEP", "LOG", "LOGISTICS"},
    {"DEP", "IT", "INFORMATION TECHNOLOGY"},
    {"DEP", "ENG", "ENGINEERING"},
    {"CAT", "DIR", "DIRECTOR"},
    {"CAT", "MGT", "MANAGEMENT"},
    {"CAT", "PRO", "PROFESSIONAL"},
    {"CAT", "EXE", "EXECUTIVE"},
    {"CAT", "NEX", "NON-EXECUTIVE"},
    {"OCU", "DIR", "MANAGING DIRECTOR"},
    {"OCU", "MGR", "MANAGER"},
    {"OCU", "ENGR", "ENGINEER"},
    {"OCU", "ACCT", "ACCOUNTANT"},
    {"OCU", "EXEC", "EXECUTIVE"},
    {"OCU", "SALES", "SALES EXECUTIVE"},
    {"OCU", "CLERK", "CLERK"},
    {"OCU", "TECH", "TECHNICIAN"},
    {"OCU", "SUPV", "SUPERVISOR"},
    {"OCU", "OPR", "MACHINE OPERATOR"},
    {"OCU", "DRV", "DRIVER"},
    {"OCU", "STORE", "STOREKEEPER"},
    {"OCU", "CLN", "CLEANER"},
    {"CST", "CC100", "HEAD OFFICE"},
    {"CST", "CC200", "SALES AND MARKETING"},
    {"CST", "CC300", "FACTORY"},
    {"CST", "CC400", "WAREHOUSE"},
    {"CST", "CC500", "ENGINEERING AND IT"},
    {"RAC", "CHINESE", "CHINESE"},
    {"RAC", "MALAY", "MALAY"},
    {"RAC", "INDIAN", "INDIAN"},
    {"RAC", "EURASIAN", "EURASIAN"},
    {"RAC", "OTHERS", "OTHERS"},
    {"REL", "BUDDHIST", "BUDDHISM"},
    {"REL", "TAOIST", "TAOISM"},
    {"REL", "CHRISTN", "CHRISTIANITY"},
    {"REL", "CATHOLIC", "CATHOLICISM"},
    {"REL", "ISLAM", "ISLAM"},
    {"REL", "HINDU", "HINDUISM"},
    {"REL", "SIKH", "SIKHISM"},
    {"REL", "NONE", "FREE THINKER"},
    {"SEC", "ACCTS", "ACCOUNTS"},
    {"SEC", "PAYROLL", "PAYROLL"},
    {"SEC", "ASSY", "ASSEMBLY"},
    {"SEC", "MACH", "MACHINING"},
    {"SEC", "QC", "QUALITY CONTROL"},
    {"SEC", "WHSE", "WAREHOUSE"},
    {"SEC", "DESP", "DESPATCH"},
    {"SEC", "GEN", "GENERAL"},
    {"DIV", "COR", "CORPORATE"},
    {"DIV", "COM", "COMMERCIAL"},
    {"DIV", "MFG", "MANUFACTURING"},
    {"LOC", "UBI", "UBI HEAD OFFICE"},
    {"LOC", "TUAS", "TUAS FACTORY"},
    {"BRH", "SG", "SINGAPORE"},
    {"JOB", "D1", "DIRECTOR"},
    {"JOB", "M1", "MANAGER"},
    {"JOB", "P2", "PROFESSIONAL"},
    {"JOB", "E1", "EXECUTIVE"},
    {"JOB", "N1", "SENIOR NON-EXECUTIVE"},
    {"JOB", "N2", "NON-EXECUTIVE"},
    {"JOB", "N3", "OPERATIVE"},
    {"JOB", "N4", "GENERAL WORKER"},
    {"EDU", "DEG", "DEGREE"},
    {"EDU", "DIP", "DIPLOMA"},
    {"EDU", "ALV", "A LEVEL"},
    {"EDU", "NTC", "NITEC"},
    {"EDU", "OLV", "O LEVEL"},
    {"EDU", "PRI", "PRIMARY"},
    {"CLS", "PERM", "PERMANENT"},
    {"CLS", "CONT", "CONTRACT"},
    {"CLS", "PT", "PART-TIME"},
    {"BEN", "STD", "STANDARD BENEFITS"},
    {"BEN", "EXP", "EXPATRIATE PACKAGE"},
    {"LSC", "L14", "14 DAYS ANNUAL LEAVE"},
    {"LSC", "L18", "18 DAYS ANNUAL LEAVE"},
    {"LSC", "L21", "21 DAYS ANNUAL LEAVE"},
    {"TER", "RESIGN", "RESIGNATION"},
    {"TER", "RETIRE", "RETIREMENT"},
    {"TER", "RETRENCH", "RETRENCHMENT"},
};

// Payroll nationality codes and the IRAS codes the files carry. 300, 301, 303, 304 and 336 are the
// codes the nationality screen gives by default; the others stand in for IRAS's list.
struct Nationality {
  // One entry feeds three tables: CODE under NAT, IR8ACODE mapping the payroll code to irasCode,
  // and IRAS_NAT_2007 keyed by irasCode.
  const char* code;
  const char* description;
  const char* irasCode;
  const char* irasNationality;
  const char* country;
};

// Both IRAS tables are written from this one list, so each payroll nationality has a mapping and
// its IRAS row.
const std::vector<Nationality> kNationalities = {
    {"SING", "SINGAPOREAN", "301", "SINGAPORE CITIZEN", "SINGAPORE"},
    {"SPR", "SINGAPORE PR", "300", "SINGAPORE PERMANENT RESIDENT", "SINGAPORE PR"},
    {"MALA", "MALAYSIAN", "304", "MALAYSIAN", "MALAYSIA"},
    {"INDO", "INDONESIAN", "303", "INDONESIAN", "REP OF INDONESIA"},
    {"CHINESE", "CHINESE (PRC)", "336", "CHINESE", "PEOPLES REPUBLIC OF CHINA"},
    {"INDIA", "INDIAN", "332", "INDIAN", "INDIA"},
    {"PHIL", "FILIPINO", "305", "FILIPINO", "PHILIPPINES"},
    {"BANGLA", "BANGLADESHI", "334", "BANGLADESHI", "BANGLADESH"},
    {"MYANMAR", "MYANMAR", "313", "MYANMAR", "MYANMAR"},
    {"JAPAN", "JAPANESE", "331", "JAPANESE", "JAPAN"},
    {"UK", "BRITISH", "110", "BRITISH", "UNITED KINGDOM"},
    {"AUST", "AUSTRALIAN", "701", "AUSTRALIAN", "AUSTRALIA"},
};

// The item codes of the official Appendix 8A, so that every item lands on its printed line of item 2.
const std::vector<FurnitureItem> kFurniture = {
    {"A-1", 1, "Furniture: hard and soft", 10},
    {"B-1", 1, "Refrigerator", 10},
    {"B-2", 2, "Video recorder/DVD/VCD player", 10},
    {"C-1", 1, "Washing machine", 15},
    {"C-2", 2, "Dryer", 15},
    {"C-3", 3, "Dish washer", 15},
    {"D-1", 1, "Air-conditioner unit", 15},
    {"D-2", 2, "Central air-con: dining", 10},
    {"D-3", 3, "Central air-con: sitting", 10},
    {"D-4", 4, "Central air-con: additional", 10},
    {"D-5", 5, "Air Purifier", 10},
    {"E-1", 1, "TV/home entertainment", 10},
    {"E-2", 2, "Radio", 10},
    {"E-3", 3, "surveillance system", 15},
    {"E-4", 4, "Hi-fi stereo", 15},
    {"E-5", 5, "Electric guitar", 15},
    {"F-1", 1, "Computer", 30},
    {"F-2", 2, "Organ", 40},
    {"G-1", 1, "Swimming pool", 100},
};

// A PAY_BANK row; the company account in PAYPARA2 uses bank 7171, branch 001, the first entry
// here.
struct Bank {
  const char* id;
  const char* branch;
  const char* name;
};

const std::vector<Bank> kBanks = {
    {"7171", "001", "DBS BANK LTD"},
    {"7339", "501", "OVERSEA-CHINESE BANKING CORP"},
    {"7375", "001", "UNITED OVERSEAS BANK"},
    {"7214", "001", "CITIBANK NA"},
    {"7232", "146", "HSBC BANK"},
    {"9496", "001", "STANDARD CHARTERED BANK"},
};

// Field catalogue of the query generator. EMPSERV numbers are typed "F" so that the condition builder
// reads them from the service record rather than from the employee master.
struct CatalogueField {
  // Its 1-based place in kCatalogue is the field number stored in RTABLE, QUERY and PQUERY.
  const char* heading;
  const char* table;
  const char* field;
  const char* type;
  int width;
};

// Moving an entry renumbers every field after it in all the tables that store catalogue numbers,
// since those numbers are all taken from this order at write time.
const std::vector<CatalogueField> kCatalogue = {
    {"Employee No", "EMPLOYEE", "EMP_NO", "A", 12},
    {"Employee Name", "EMPLOYEE", "EMP_NAME", "A", 40},
    {"Sex", "EMPLOYEE", "SEX", "A", 1},
    {"Date of Birth", "EMPLOYEE", "DOB", "D", 10},
    {"Date Hired", "EMPLOYEE", "HIRED_DATE", "D", 10},
    {"Date Terminated", "EMPLOYEE", "TERMINATION_DATE", "D", 10},
    {"Last Payment Date", "EMPLOYEE", "LAST_PAYMENT_DATE", "D", 10},
    {"Confirmation Due", "EMPLOYEE", "CONFIRM_DUE_DATE", "D", 10},
    {"Department", "EMPLOYEE", "DEPARTMENT_CODE", "A", 8},
    {"Category", "EMPLOYEE", "CATEGORY_CODE", "A", 8},
    {"Cost Centre", "EMPLOYEE", "COST_CENTRE_CODE", "A", 8},
    {"Occupation", "EMPLOYEE", "OCCUPATION_CODE", "A", 8},
    {"Section", "EMPLOYEE", "SECTION_CODE", "A", 8},
    {"Division", "EMPLOYEE", "DIVISION_CODE", "A", 8},
    {"Location", "EMPLOYEE", "LOCATION_CODE", "A", 8},
    {"Job Grade", "EMPLOYEE", "JOB_GRADE_CODE", "A", 8},
    {"Nationality", "EMPLOYEE", "NATIONAL_CODE", "A", 8},
    {"Race", "EMPLOYEE", "RACE_CODE", "A", 8},
    {"Religion", "EMPLOYEE", "RELIGION_CODE", "A", 8},
    {"Marital Status", "EMPLOYEE", "MARITAL_STATUS", "A", 1},
    {"Pay Group", "EMPLOYEE", "PAY_GROUP", "A", 8},
    {"CPF/Levy Class Paid", "EMPLOYEE", "FUND_LEVY", "A", 8},
    {"CPF/Levy Class Actual", "EMPLOYEE", "CATEGORY", "A", 8},
    {"Self-help Fund", "EMPLOYEE", "RFUND_CODE1", "A", 8},
    {"Other Fund", "EMPLOYEE", "RFUND_CODE2", "A", 8},
    {"Bank", "EMPLOYEE", "BANK_ID", "A", 4},
    {"NRIC No", "EMPLOYEE", "NEW_IC", "A", 18},
    {"PR Approval Date", "EMPLOYEE", "PR_APPROVE_DATE", "D", 10},
    {"Age", "EMPSERV", "AGE", "F", 6},
    {"Service Months", "EMPSERV", "LEN_OF_SVS_MTH", "F", 6},
    {"Service Years", "EMPSERV", "LEN_OF_SVS_YRS", "F", 6},
    {"Current Salary", "EMPSERV", "NEW_SALARY", "F", 12},
    {"Previous Salary", "EMPSERV", "OLD_SALARY", "F", 12},
    {"Increment", "EMPSERV", "INCREMENT_SALARY", "F", 12},
    {"Increment Date", "EMPSERV", "EFFECTIVE_DATE", "D", 10},
};

// Linear search by field name, 1-based, so DEPARTMENT_CODE gives 9 and an unknown field gives 0.
int CatalogueNumber(std::string_view field) {
  for (size_t i = 0; i < kCatalogue.size(); ++i)
    if (field == kCatalogue[i].field) return static_cast<int>(i) + 1;
  return 0;
}

// An unknown field gets an empty heading instead of an index before the start of the catalogue.
const char* CatalogueHeading(std::string_view field) {
  int number = CatalogueNumber(field);
  return number ? kCatalogue[static_cast<size_t>(number - 1)].heading : "";
}

// relation joins a line to the next one with AND or OR; the last line of a query leaves it empty.
struct QueryLine {
  const char* field;
  const char* op;
  const char* value;
  const char* type;
  const char* relation;
};

struct SavedQuery {
  const char* code;
  const char* description;
  std::vector<QueryLine> lines;
};

// Date values are text as dd/mm/yyyy; AGE and NEW_SALARY are typed F, matching their catalogue
// entries.
const std::vector<SavedQuery> kSavedQueries = {
    {"NEWHIRE", "NEW HIRES IN 2009", {{"HIRED_DATE", ">=", "01/01/2009", "D", ""}}},
    {"LEAVERS",
     "LEAVERS IN 2009",
     {{"TERMINATION_DATE", ">=", "01/01/2009", "D", "AND"},
      {"TERMINATION_DATE", "<=", "31/12/2009", "D", ""}}},
    {"FOREIGN",
     "FOREIGN STAFF",
     {{"FUND_LEVY", "<>", "CLASS1", "A", "AND"},
      {"FUND_LEVY", "<>", "PR", "A", "AND"},
      {"FUND_LEVY", "<>", "PR_ER", "A", ""}}},
    {"PR",
     "PERMANENT RESIDENTS",
     {{"FUND_LEVY", "=", "PR", "A", "OR"}, {"FUND_LEVY", "=", "PR_ER", "A", ""}}},
    {"MBMF", "MBMF CONTRIBUTORS", {{"RFUND_CODE1", "=", "MOSQ", "A", ""}}},
    {"SALES", "SALES DEPARTMENT", {{"DEPARTMENT_CODE", "=", "SAL", "A", ""}}},
    {"OVER50", "AGED 50 AND ABOVE", {{"AGE", ">=", "50", "F", ""}}},
    {"HIGHPAY", "SALARY ABOVE $6,000", {{"NEW_SALARY", ">", "6000", "F", ""}}},
    {"WORKERS", "SEMI-MONTHLY WORKERS", {{"PAY_GROUP", "=", "WKR", "A", ""}}},
};

struct ListValue {
  const char* type;
  const char* description;
  const char* value;
};

// Entries of one type must stay together: the ids restart at 1 whenever the type changes, so a
// type split into two runs would get duplicate ids.
const std::vector<ListValue> kLists = {
    {"SEX", "MALE", "M"},
    {"SEX", "FEMALE", "F"},
    {"TITLE", "MR", "MR"},
    {"TITLE", "MS", "MS"},
    {"TITLE", "MRS", "MRS"},
    {"TITLE", "MDM", "MDM"},
    {"TITLE", "DR", "DR"},
    {"MARITAL", "SINGLE", "S"},
    {"MARITAL", "MARRIED", "M"},
    {"MARITAL", "DIVORCED", "D"},
    {"MARITAL", "WIDOWED", "W"},
    {"PAYTYPE", "MONTHLY RATED", "MONTHLY"},
    {"PAYTYPE", "DAILY RATED", "DAILY"},
    {"PAYTYPE", "HOURLY RATED", "HOURLY"},
    {"FUND", "CDAC", "CDAC"},
    {"FUND", "SINDA", "SINDA"},
    {"FUND", "MBMF", "MOSQ"},
    {"FUND", "ECF", "EUCF"},
    {"FUND", "COMMUNITY CHEST", "COMC"},
    {"CASUAL", "NORMAL STAFF", "0"},
    {"CASUAL", "CASUAL WORKER", "1"},
    {"REP", "WORKING DAYS/MTH", "1"},
    {"REP", "WORKING DAYS/WEEK", "2"},
    {"REP", "BASE PAY/26", "3"},
    {"REP", "BASE PAY/22", "4"},
    {"REP", "BASE PAY/CALENDAR DAY", "5"},
    {"REP", "WORKING HRS PERYEAR", "6"},
    {"REP", "BASE PAY/14", "7"},
    {"REP", "BASE PAY/30", "8"},
};

// Tallies (table, rows written) pairs in the order the tables are added, for WriteCompanyTables to
// return.
class TableCounter {
 public:
  // Reads the writer's row count at the time of the call, so it goes after that writer's last
  // insert.
  void add(const RowWriter& writer) { rows_.emplace_back(writer.table(), writer.rows()); }
  void add(std::pair<std::string, long> written) { rows_.push_back(std::move(written)); }
  // Hands the tally over by move.
  std::vector<std::pair<std::string, long>> take() { return std::move(rows_); }

 private:
  std::vector<std::pair<std::string, long>> rows_;
};

// PAYPARA1 gets one row per year, PAYPARA2 one row for the company code, and PAYPARA, PASSDEF and
// IR8APARA their fixed rows.
void WriteParameters(data::Database& db, const CompanyProfile& c, TableCounter& counter) {
  RowWriter paypara1(db, "PAYPARA1",
                     {"YEAR", "CO_REG", "COMPANY", "CADDR1", "CADDR2", "CADDR3", "CPOSTAL_CODE", "CTEL_NO",
                      "NO_MTH_SALARY", "DAYRATE_FMLR_CODE", "NPLRATE_FMLR_CODE", "SDF", "SDF_MIN", "SDF_MAX",
                      "RESTDAY_FUND", "RESTDAY_TAX", "DEDUCT_MID_CPF", "AUDIT", "MASTER"});
  // The same values for both years: NO_MTH_SALARY 12, SDF 0.25 with SDF_MIN 2 and SDF_MAX 11.25.
  for (const std::string& year : kYears)
    paypara1.insert({year, c.registration, c.name, c.address1, c.address2, c.address3, c.postal, c.phone, 12,
                     "1", "1", 0.25, Dollars(2), Dollars(11.25), "O", 1, "F", "F", c.masterPassword});
  counter.add(paypara1);

  RowWriter paypara2(
      db, "PAYPARA2",
      {"CODE", "CO_REG", "COMPANY", "CADDR1", "CADDR2", "CADDR3", "CPOSTAL_CODE", "CFUND_NO",
       "CINCOME_TAX_NO", "CBANK_CODE", "CBANK_BRANCH", "CBANK_ACCOUNT_NO", "LOCK", "LOCKPERIOD", "TYPE"});
  // CFUND_NO is the registration number with -PTE-01 appended; CINCOME_TAX_NO is the registration
  // number as it is.
  paypara2.insert({c.code, c.registration, c.name, c.address1, c.address2, c.address3, c.postal,
                   c.registration + "-PTE-01", c.registration, "7171", "001", "001-234567-8", "F", "201001",
                   "PTE"});
  counter.add(paypara2);

  RowWriter paypara(db, "PAYPARA", {"COMPUTE_RESIDENCE"});
  paypara.insert({"T"});
  counter.add(paypara);

  // The mail merge only needs one row to run its replacements over.
  RowWriter passdef(db, "PASSDEF", {"CODE", "DESC"});
  passdef.insert({"DEFAULT", "DEFAULT"});
  counter.add(passdef);

  // 25 columns, matched by position to each insert below; both rows must list 25 values.
  RowWriter ir8apara(db, "IR8APARA",
                     {"YEAR",
                      "COMM_PERIOD1",
                      "COMM_PERIOD2",
                      "COMM_PAYMENT",
                      "PAID_1997_1998",
                      "BONUS_PAID_1999",
                      "1997_BONUS_DECLARED",
                      "1998_BONUS_DECLARED",
                      "INCOME_TAX",
                      "AUTHORISED_PERSON",
                      "DESIGNATION",
                      "COMPANY_TYPE",
                      "BONUS_FROM",
                      "BONUS_TO",
                      "PAYER_ID",
                      "ALLW",
                      "NSP1",
                      "NSP2",
                      "IS_CONVERTED",
                      "DIRECTOR_APPROVAL",
                      "INCLUDE1",
                      "INCLUDE2",
                      "METHOD",
                      "GROUPID",
                      "EMAIL_ADDR"});
  // The 2009 bonus of the managers is paid in January 2010 (BONUSP), so that option is on; IRAS asks
  // to leave its CPF out of the year's assessment.
  ir8apara.insert({"2009",
                   "200901",
                   "200912",
                   "M",
                   "F",
                   "T",
                   Ymd(2008, 12, 31),
                   Ymd(2009, 12, 15),
                   "F",
                   c.authorisedPerson,
                   c.designation,
                   "6",
                   "200901",
                   "200912",
                   "8",
                   Money(),
                   "NSP",
                   "",
                   "F",
                   Ymd(2009, 4, 28),
                   "F",
                   "F",
                   "",
                   "",
                   "payroll@example.com"});
  // The reference row carries the year-independent option for the CPF of bonus provisions.
  ir8apara.insert({"9999", "", "",      "", "", "", Date(), Date(), "",  "", "", "", "",
                   "",     "", Money(), "", "", "", Date(), "",     "F", "", "", ""});
  counter.add(ir8apara);
}

// CODE, the two nationality tables, IR8ATBL furniture, PAY_BANK, FW_LEVY and LIST, each from the
// constant lists above.
void WriteCodeTables(data::Database& db, const CompanyProfile& c, TableCounter& counter) {
  RowWriter code(db, "CODE", {"CODE", "CATEGORY", "DESC"});
  for (const Code& entry : kCodes) code.insert({entry.code, entry.category, entry.description});
  // Nationality codes share CODE with the other categories under NAT, using the payroll
  // description.
  for (const Nationality& n : kNationalities) code.insert({n.code, "NAT", n.description});
  // The company's own code is listed under COM with its name.
  code.insert({c.code, "COM", c.name});
  counter.add(code);

  // IR8ACODE keeps the country as DESC; IRAS_NAT_2007 keeps the IRAS nationality and the country.
  RowWriter map(db, "IR8ACODE", {"NATIONAL_CODE", "CODE", "DESC"});
  RowWriter iras(db, "IRAS_NAT_2007", {"IRAS_NAT_CODE", "NATIONALITY", "COUNTRY"});
  for (const Nationality& n : kNationalities) {
    map.insert({n.code, n.irasCode, n.country});
    iras.insert({n.irasCode, n.irasNationality, n.country});
  }
  counter.add(map);
  counter.add(iras);

  RowWriter furniture(db, "IR8ATBL", {"CODE", "ID", "DESC", "RATE"});
  // The rate goes in as Money, converted from the item's number.
  for (const FurnitureItem& item : kFurniture)
    furniture.insert({item.code, item.id, item.description, Dollars(item.rate)});
  counter.add(furniture);

  RowWriter banks(db, "PAY_BANK", {"BANK_ID", "BANK_BRANCH", "BANK_NAME"});
  for (const Bank& bank : kBanks) banks.insert({bank.id, bank.branch, bank.name});
  counter.add(banks);

  RowWriter levy(db, "FW_LEVY", {"YEAR", "CLASS", "CATEGORY", "DESC", "DAILY_RATE", "MAX_PER_MTH"});
  // Each fund class for each year; the CPF classes and NONE go in with their empty levy amounts.
  for (const std::string& year : kYears)
    for (const FundClass& f : FundClasses())
      levy.insert({year, f.code, f.kind, f.description, f.dailyLevy, f.monthlyLevy});
  counter.add(levy);

  RowWriter lists(db, "LIST", {"TYPE", "ID", "DESC", "VALUE"});
  // id counts within a run of one type: SEX gives 1 and 2, then TITLE restarts at 1.
  int id = 0;
  std::string type;
  for (const ListValue& v : kLists) {
    id = type == v.type ? id + 1 : 1;
    type = v.type;
    lists.insert({v.type, id, v.description, v.value});
  }
  counter.add(lists);
}

// A header and 12 periods for MTH and WKR in 2009 and 2010 make 4 header rows and 48 period rows;
// CYCLE gets the closed runs.
void WritePayGroups(data::Database& db, TableCounter& counter) {
  RowWriter header(db, "PGRP_HDR", {"PAY_GROUP", "YEAR", "START_DATE", "END_DATE"});
  RowWriter periods(db, "PGRP_TRX",
                    {"PAY_GROUP", "YEAR", "PERIOD", "START_DATE", "MID_DATE", "END_DATE", "WORK_DAY1",
                     "WORK_DAY2", "TOTAL"});
  RowWriter cycles(db, "CYCLE", {"Period", "Cycle", "FLAG", "DEDUCT_FUND"});
  for (int year : {kPayYear, kPayYear + 1}) {
    for (const char* group : {"MTH", "WKR"}) {
      header.insert({group, year, Ymd(year, 1, 1), Ymd(year, 12, 31)});
      for (int month = 1; month <= 12; ++month) {
        // Working days split at the 15th; TOTAL is the sum of the two halves.
        PeriodDays days = DaysOfPeriod(year, month);
        char period[8];
        // YYYYMM; the 8-byte buffer holds the six digits and the terminator for any four-digit
        // year.
        std::snprintf(period, sizeof period, "%04d%02d", year, month);
        periods.insert({group, year, period, days.start, days.middle, days.end, days.firstHalf,
                        days.secondHalf, days.firstHalf + days.secondHalf});
      }
    }
  }
  // The runs the payroll closed: mid-month and end-of-month of every month up to January 2010.
  for (int year : {kPayYear, kPayYear + 1}) {
    // Every month of 2009 and January of 2010: 13 periods of two rows each, 26 in all.
    for (int month = 1; month <= (year == kPayYear ? 12 : 1); ++month) {
      char period[8];
      std::snprintf(period, sizeof period, "%04d%02d", year, month);
      // The mid-month run M has DEDUCT_FUND F, the end-of-month run E has it T.
      cycles.insert({period, "M", "T", "F"});
      cycles.insert({period, "E", "T", "T"});
    }
  }
  counter.add(header);
  counter.add(periods);
  counter.add(cycles);
}

// ALLOWNCE rows per year and one RTABLE column per allowance code, then the catalogue columns,
// TRNNO, and the overtime, shift and rest-day tables.
void WritePayItems(data::Database& db, TableCounter& counter) {
  RowWriter allowances(db, "ALLOWNCE",
                       {"ALLOW_CODE", "YEAR", "DESC", "EA_IRA", "IS_FUND", "IS_VOL", "IS_SOCSO", "IS_OT",
                        "IS_TAX", "IS_RECURRING", "IS_PCB", "IS_NSP", "IS_SHIFT", "IS_NPL", "IS_PRORATE",
                        "IS_GRP", "TRNNO", "BFIELD", "IS_GROSS"});
  RowWriter columns(db, "RTABLE",
                    {"NO", "NO2", "HEADING", "DATABASE1", "FIELD", "CODE", "WIDTH", "TYPE1", "HIDE_WAGE",
                     "QUERYNO", "CAT"});
  // A code's 1-based place in AllowanceCodes is its TRNNO and its RTABLE NO; the count restarts
  // each year so both years number alike.
  const auto& codes = AllowanceCodes();
  for (const std::string& year : kYears) {
    int number = 0;
    for (const AllowanceCode& a : codes) {
      ++number;
      const char* recurring = a.recurring ? "T" : "F";
      // Positional: the CPF mark goes to IS_FUND, the allowance type to IS_VOL, the tax class to
      // IS_TAX as a number, recurring to both IS_RECURRING and IS_PRORATE, and only NSP is marked
      // IS_NSP.
      allowances.insert({a.code, year, a.description, 0, std::string(1, a.cpf), a.allowanceType, "F", "F",
                         static_cast<double>(a.taxClass), recurring, "F",
                         std::string_view(a.code) == "NSP" ? "T" : "F", "F", "F", recurring, "F", number,
                         a.benefitField, "F"});
      // One report column per code, numbered as the code's TRNNO.
      if (year == kYears.front())
        columns.insert({number, 0, a.description, "ALLW", a.code, "AMOUNT", 12, "N", "T", 0, ""});
    }
  }
  // Catalogue columns take NO 0 and NO2 the 1-based catalogue number, the same numbers
  // CatalogueNumber gives.
  int number = 0;
  for (const CatalogueField& f : kCatalogue)
    columns.insert({0, ++number, f.heading, f.table, f.field, "", f.width, f.type, "F", 0, ""});
  counter.add(allowances);
  counter.add(columns);

  // TRNNO holds the last number given out, which is the count of codes: 26 with the list
  // AllowanceCodes returns.
  RowWriter lastNumber(db, "TRNNO", {"TRNNO"});
  lastNumber.insert({static_cast<int>(codes.size())});
  counter.add(lastNumber);

  RowWriter overtime(db, "PPARA_OT", {"YEAR", "OTTYPE", "OT_DESC", "IS_FUND", "IS_NPL", "IS_TAX", "IS_GRP"});
  RowWriter shifts(
      db, "PPARA_SF",
      {"YEAR", "SHIFT_STATUS", "SHIFT_DESC", "RATE", "IS_FUND", "IS_OT", "IS_NPL", "IS_TAX", "IS_GRP"});
  RowWriter restDays(
      db, "PPARA_DR",
      {"YEAR", "DR_TYPE", "DR_DESC", "RATE", "IS_FUND", "IS_OT", "IS_NPL", "IS_TAX", "IS_GRP"});
  // Three overtime types, two shifts and one rest-day type per year, numbered from 1 within each
  // table.
  for (const std::string& year : kYears) {
    overtime.insert({year, 1, "OT 1.5X", "O", "F", 1, "F"});
    overtime.insert({year, 2, "OT 2.0X", "O", "F", 1, "F"});
    overtime.insert({year, 3, "OT 3.0X", "O", "F", 1, "F"});
    shifts.insert({year, 1, "NIGHT", 8.0, "O", "F", "F", 1, "F"});
    shifts.insert({year, 2, "AFTERNOON", 5.0, "O", "F", "F", 1, "F"});
    restDays.insert({year, 1, "REST DAY", 1.0, "O", "F", "F", 1, "F"});
  }
  counter.add(overtime);
  counter.add(shifts);
  counter.add(restDays);
}

// The CPF rate rows of both years, tallied under the name and count the writer returns.
void WriteCpfRates(data::Database& db, TableCounter& counter) { counter.add(WriteCpfRateTable(db, kYears)); }

// PASS and PASSTBL for the three users, the sales user's query profile in PQUERY, and the saved
// queries in QUERYHD and QUERY.
void WriteUsers(data::Database& db, const SetupUsers& u, TableCounter& counter) {
  // The hidewage, viewdata, audit, query and printer flags per user; only the payroll user has
  // audit T.
  RowWriter pass(db, "PASS", {"ID", "PASSWORD", "hidewage", "viewdata", "audit", "query", "printer"});
  pass.insert({u.payrollId, u.payrollPassword, "N", "N", "T", "F", ""});
  pass.insert({u.clerkId, u.clerkPassword, "N", "T", "F", "F", ""});
  // The sales HR officer sees only the sales staff, not the wages hidden from reports, and may not
  // change the allowance codes.
  pass.insert({u.salesId, u.salesPassword, "T", "T", "F", "T", ""});
  counter.add(pass);

  RowWriter rights(db, "PASSTBL", {"ID", "MENU", "ACCESS"});
  // Per-menu access: the clerk is denied PayHistory1, the other two users are allowed it.
  rights.insert({u.payrollId, "PayHistory1", true});
  rights.insert({u.payrollId, "Processitem", true});
  rights.insert({u.clerkId, "PayHistory1", false});
  rights.insert({u.clerkId, "Processitem", true});
  rights.insert({u.salesId, "PayHistory1", true});
  counter.add(rights);

  // PQUERY and QUERY share one column list, so their lines have the same layout.
  const std::vector<std::string> lineFields = {"CODE",  "ID",      "STATUS",   "FIELDNO", "DESCRIPTION", "OP",
                                               "VALUE", "STATUS2", "RELATION", "TYPE",    "FIELD"};
  RowWriter profile(db, "PQUERY", lineFields);
  // The sales user's profile is one line keyed by his id: DEPARTMENT_CODE, catalogue field 9,
  // equal to his department.
  profile.insert({u.salesId, 1, "", CatalogueNumber("DEPARTMENT_CODE"), CatalogueHeading("DEPARTMENT_CODE"),
                  "=", u.salesDepartment, "", "", "A", "DEPARTMENT_CODE"});
  counter.add(profile);

  RowWriter headers(db, "QUERYHD", {"CODE", "DESCRIPTION"});
  RowWriter lines(db, "QUERY", lineFields);
  for (const SavedQuery& q : kSavedQueries) {
    headers.insert({q.code, q.description});
    // Line ids restart at 1 for each saved query.
    int id = 0;
    for (const QueryLine& l : q.lines)
      lines.insert({q.code, ++id, "", CatalogueNumber(l.field), CatalogueHeading(l.field), l.op, l.value, "",
                    l.relation, l.type, l.field});
  }
  counter.add(headers);
  counter.add(lines);
}

}  // namespace

// The name is built from the code; the registration, address, phone, password and designation are
// fixed.
CompanyProfile MakeCompanyProfile(const std::string& code) {
  CompanyProfile c;
  c.code = code;
  c.name = code + " PRECISION ENGINEERING PTE LTD";
  c.registration = "199905123K";
  c.address1 = "21 UBI ROAD 1";
  c.address2 = "#05-10 KAMPONG UBI INDUSTRIAL ESTATE";
  c.address3 = "SINGAPORE";
  c.postal = "408724";
  c.phone = "6745 1234";
  c.masterPassword = "master";
  c.designation = "FINANCE MANAGER";
  return c;
}

// Built once on the first call; its order is the TRNNO order WritePayItems gives the codes.
const std::vector<AllowanceCode>& AllowanceCodes() {
  // Deductions begin with "-" so the pay-history report lists them apart; the fund codes are the
  // reserved names the year-end recognises.
  static const std::vector<AllowanceCode> codes = {
      {"TRAN", "TRANSPORT ALLOWANCE", 'O', 6, "T", "", true},
      {"ENTE", "ENTERTAINMENT ALLOWANCE", 'O', 6, "E", "", true},
      {"MEAL", "MEAL ALLOWANCE", 'O', 6, "O", "", true},
      {"PHONE", "HANDPHONE ALLOWANCE", 'O', 6, "O", "", true},
      {"NSP", "NS MAKE-UP PAY", 'O', 1, "F", "", false},
      {"COMM", "SALES COMMISSION", 'A', 4, "F", "", false},
      {"DIRFEE", "DIRECTOR FEE", 'N', 3, "F", "", false},
      {"BONUS", "PERFORMANCE BONUS", 'A', 2, "F", "", false},
      {"AWS", "ANNUAL WAGE SUPPLEMENT", 'A', 2, "F", "", false},
      {"BONUSP", "BONUS PROVISION", 'A', 2, "F", "", false},
      {"GRAT71", "GRATUITY", 'A', 71, "F", "", false},
      {"GRAT72", "RETRENCHMENT BENEFIT", 'N', 72, "F", "", false},
      {"GRAT73", "SALARY IN LIEU OF NOTICE", 'N', 73, "F", "", false},
      {"GRAT74", "EX-GRATIA PAYMENT", 'A', 74, "F", "", false},
      {"GRAT75", "OTHER LUMP SUM PAYMENT", 'N', 75, "F", "", false},
      {"CLUBFEE", "CLUB SUBSCRIPTION", 'N', 12, "F", "CLUD_FEE", false},
      {"INSURAN", "LIFE INSURANCE PREMIUM", 'N', 12, "F", "LIFE_INSURANCE", false},
      {"EDUAST", "CHILDREN EDUCATION", 'N', 12, "F", "EDUCATIOANL_EXPENSE", false},
      {"HOLIDAY", "COMPANY PAID HOLIDAY", 'N', 12, "F", "FREE_HOLIDAY", false},
      {"CDAC", "CDAC FUND", 'N', 0, "F", "", true},
      {"SINDA", "SINDA FUND", 'N', 0, "F", "", true},
      {"MOSQ", "MBMF (MOSQUE AND MENDAKI)", 'N', 0, "F", "", true},
      {"EUCF", "EURASIAN COMMUNITY FUND", 'N', 0, "F", "", true},
      {"COMC", "COMMUNITY CHEST", 'N', 0, "F", "", true},
      {"-LOAN", "STAFF LOAN REPAYMENT", 'N', 0, "F", "", true},
      {"-UNION", "UNION DUES", 'N', 0, "F", "", true},
  };
  return codes;
}

// Looks the code up in AllowanceCodes; an unknown code gets 'N', the mark DIRFEE and the fund
// codes also carry.
char CpfTreatment(std::string_view code) {
  for (const AllowanceCode& a : AllowanceCodes())
    if (code == a.code) return a.cpf;
  return 'N';
}

const std::vector<FurnitureItem>& FurnitureItems() { return kFurniture; }

// The CPF classes and NONE carry empty levy amounts; only the FWL classes have daily and monthly
// levies.
const std::vector<FundClass>& FundClasses() {
  static const std::vector<FundClass> classes = {
      {"CLASS1", "CPF", "SINGAPORE CITIZEN - CPF", {}, {}},
      {"PR", "CPF", "SINGAPORE PR - GRADUATED CPF", {}, {}},
      {"PR_ER", "CPF", "SINGAPORE PR - FULL EMPLOYER CPF", {}, {}},
      {"NONE", "NIL", "EMPLOYMENT PASS - NO CPF OR LEVY", {}, {}},
      {"SPASS", "FWL", "S PASS LEVY", Dollars(1.64), Dollars(50)},
      {"WPSKL", "FWL", "WORK PERMIT LEVY - SKILLED", Dollars(4.93), Dollars(150)},
      {"WPUNSK", "FWL", "WORK PERMIT LEVY - UNSKILLED", Dollars(7.56), Dollars(230)},
  };
  return classes;
}

// Points into the static list, so the pointer stays valid for the program's run; nullptr when no
// class has the code.
const FundClass* FindFundClass(std::string_view code) {
  for (const FundClass& f : FundClasses())
    if (code == f.code) return &f;
  return nullptr;
}

// Counts Monday to Friday with both ends included and no holidays; any seven consecutive days
// count 5, and a first day after the last gives 0.
int WorkingDaysBetween(const Date& first, const Date& last) {
  int count = 0;
  for (long d = first.serial(); d <= last.serial(); ++d) {
    long weekday = (d + 4) % 7;  // 1 January 1970 was a Thursday; 0 is Sunday
    if (weekday >= 1 && weekday <= 5) ++count;
  }
  return count;
}

// Period halves: the 1st to the 15th and the 16th to the month's last day, each counted in working
// days.
PeriodDays DaysOfPeriod(int year, int month) {
  PeriodDays days;
  days.start = Ymd(year, month, 1);
  days.middle = Ymd(year, month, 15);
  days.end = Ymd(year, month, MonthDays(year, month));
  days.firstHalf = WorkingDaysBetween(days.start, days.middle);
  // The second half starts the day after the 15th, so no day is counted in both halves.
  days.secondHalf = WorkingDaysBetween(days.middle.addDays(1), days.end);
  return days;
}

// All six steps run inside one transaction that is committed only after the last one returns; the
// tally comes back in the order the tables were written.
std::vector<std::pair<std::string, long>> WriteCompanyTables(data::Database& db,
                                                             const CompanyProfile& company,
                                                             const SetupUsers& users) {
  TableCounter counter;
  data::Transaction transaction(db);
  WriteParameters(db, company, counter);
  WriteCodeTables(db, company, counter);
  WritePayGroups(db, counter);
  WritePayItems(db, counter);
  WriteCpfRates(db, counter);
  WriteUsers(db, users, counter);
  transaction.commit();
  return counter.take();
}

}  // namespace yearend::demo
