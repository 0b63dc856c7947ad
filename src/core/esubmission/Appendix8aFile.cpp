// The Appendix 8A file.
#include "esubmission/Appendix8aFile.h"

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"

namespace yearend::esubmission {

namespace {

using H = Appendix8aHeaderSource;
using S = Appendix8aDetailSource;

// The benefit pairs of fields 70 to 79: each field and its "1" companion.
const char* const kBenefitPairs[][2] = {
    {"INTEREST_PAYMENT", "INTEREST_PAYMENT1"},
    {"LIFE_INSURANCE", "LIFE_INSURANCE1"},
    {"FREE_HOLIDAY", "FREE_HOLIDAY1"},
    {"EDUCATIOANL_EXPENSE", "EDUCATIOANL_EXPENSE1"},
    {"NON_MONETORY_AWARD", "NON_MONETORY_AWARD1"},
    {"CLUD_FEE", "CLUD_FEE1"},
    {"ASSET_GAIN", "ASSET_GAIN1"},
    {"VEHICLE_COST", "VEHICLE_COST1"},
    {"CAR_BENEFIT", "CAR_BENEFIT1"},
    {"OTHER_BENEFIT", "OTHER_BENEFIT1"},
};

// Each pair gives the first and last furniture code of one item group; RangeSum adds every line
// from the first code up to the last in key order. For example, {"C-1", "C-3"} adds C-1, C-2 and
// C-3. If the first code has no line, the group counts as zero.
const char* const kFurnitureRanges[][2] = {{"A-1", "A-1"}, {"B-1", "B-1"}, {"B-2", "B-2"}, {"C-1", "C-3"},
                                           {"D-1", "D-5"}, {"E-1", "E-5"}, {"F-1", "F-2"}, {"G-1", "G-1"}};

// These appendix fields are added to the item groups by FurnitureTotal. Each of them is also
// written on its own further down the detail record.
const char* const kFurnitureServices[] = {"PUBLICUTILITIES", "SUITCASE", "TEL",    "PAGER",  "GOLFBAG",
                                          "CAMERA",          "SERVANT",  "DRIVER", "UPKEEP", "TOTAL_BENEFIT"};

// The lambda keeps only the pointer, so the argument must live as long as the layout. Every call
// here passes a literal or an entry of kBenefitPairs.
std::function<std::string(S&)> Cents(const char* field) {
  return [field](S& s) { return DollarsAndCents(s.appendix.money(field)); };
}

// Both columns of a benefit go into one field. For example, INTEREST_PAYMENT 100.50 and
// INTEREST_PAYMENT1 20.00 are written as 120.50. TotalBenefits adds the same two columns, so the
// total agrees with these fields.
std::function<std::string(S&)> Pair(const char* field, const char* companion) {
  return [field, companion](S& s) {
    return DollarsAndCents(s.appendix.money(field) + s.appendix.money(companion));
  };
}

// Writes the summed TOTAL of an item group's furniture lines, in dollars and cents.
std::function<std::string(S&)> Range(const char* first, const char* last) {
  return [first, last](S& s) { return DollarsAndCents(s.RangeSum(first, last)); };
}

// Writes the UNIT text of one furniture line as it is stored. It is empty when the employee has no
// furniture map or no line with that code.
std::function<std::string(S&)> Unit(const char* code) {
  return [code](S& s) { return s.Unit(code); };
}

// The whole number of a value, fraction dropped, as plain digits.
std::function<std::string(S&)> Digits(const char* field) {
  return [field](S& s) { return std::to_string(TruncDollars(s.appendix.money(field))); };
}

// The stored text unchanged; the writer pads it with zeros or keeps its leftmost characters.
std::function<std::string(S&)> Stored(const char* field) {
  return [field](S& s) { return s.appendix.text(field); };
}

// The four parts are joined with single spaces and split by AddressLines, and this takes entry
// `line` of the result. The split runs again for each of the three address fields, which ask for
// entries 0, 1 and 2.
std::string AddressLine(S& s, std::size_t line) {
  const Row& a = s.appendix;
  return AddressLines(
      a.text("ADDR1") + " " + a.text("ADDR2") + " " + a.text("ADDR3") + " " + a.text("POSTAL"), "")[line];
}

}  // namespace

// Walks the map, which is ordered by code, from the exact key `first` and stops at the first key
// that compares greater than `last`. For example, with lines A-1, C-1, C-3 and D-1, the range C-1
// to C-3 adds C-1 and C-3, then stops at D-1.
Money Appendix8aDetailSource::RangeSum(const std::string& first, const std::string& last) const {
  // With no furniture map, every range is zero.
  if (!furniture) return Money();
  Money sum;
  auto it = furniture->find(first);
  if (it == furniture->end()) return sum;
  // Codes compare as strings, so the range holds every key between the two by text order, not by
  // number.
  for (; it != furniture->end() && it->first <= last; ++it) sum += it->second.money("TOTAL");
  return sum;
}

std::string Appendix8aDetailSource::Unit(const std::string& code) const {
  if (!furniture) return "";
  const auto it = furniture->find(code);
  return it == furniture->end() ? std::string() : it->second.text("UNIT");
}

// Adds the eight item groups and the ten service fields. Position 231 writes this total,
// TotalBenefits includes it, and the employees-sharing field tests it for a positive value.
Money Appendix8aDetailSource::FurnitureTotal() const {
  Money total;
  for (const auto& range : kFurnitureRanges) total += RangeSum(range[0], range[1]);
  for (const char* field : kFurnitureServices) total += appendix.money(field);
  return total;
}

// The four hotel values for persons and the 2% of basic salary, the same amounts written
// separately at positions 396 to 436, summed for position 383.
Money Appendix8aDetailSource::HotelValue() const {
  Money value;
  for (const char* field :
       {"VALUESELF", "VALUE8TO20YEAROLD", "VALUE3TO7YEAROLD", "VALUEL3YEAROLD", "2%BASE_SALARY"})
    value += appendix.money(field);
  return value;
}

// The total is residence value + hotel value + furniture total + home leave cost + both columns of
// all ten benefit pairs. For example, 1000 + 200 + 300 + 0 + 50 gives 1550, written at position
// 551.
Money Appendix8aDetailSource::TotalBenefits() const {
  // The annual value or rent paid by employer and the rent paid by the employee stay out of the total.
  Money total =
      appendix.money("RESIDENCE_VALUE") + HotelValue() + FurnitureTotal() + appendix.money("COST_OF_HOME");
  // Each benefit adds its field and its companion, matching the Pair fields at positions 461 to
  // 542.
  for (const auto& pair : kBenefitPairs) total += appendix.money(pair[0]) + appendix.money(pair[1]);
  return total;
}

// Each entry is start position, width, writer, name and content. The fields follow one another
// with no gap, and the filler ends at 269 + 532 − 1 = 800, the record length.
Layout<Appendix8aHeaderSource> Appendix8aHeaderLayout() {
  return {
      {1, 1, kLeft, "Record type", Constant<H>("0")},
      {2, 1, kLeft, "Company type", [](H& h) { return h.ir8apara.text("COMPANY_TYPE"); }},
      {3, 4, kLeft, "Pay year", [](H& h) { return h.run.session.PayYear; }},
      {7, 1, kLeft, "Payer ID type", [](H& h) { return h.ir8apara.text("PAYER_ID"); }},
      {8, 12, kDirect, "Company registration number",
       [](H& h) { return PadRight(StripRegDot(h.paypara1.text("CO_REG")), 12, ' '); }},
      {20, 30, kLeft, "Authorised person", [](H& h) { return AuthorisedPerson(h.run, h.ir8apara); }},
      {50, 30, kLeft, "Designation", [](H& h) { return h.ir8apara.text("DESIGNATION"); }},
      {80, 60, kLeft, "Company name", [](H& h) { return h.paypara1.text("COMPANY"); }},
      {140, 20, kLeft, "Telephone", [](H& h) { return h.paypara1.text("CTEL_NO"); }},
      {160, 60, kLeft, "E-mail", [](H& h) { return h.ir8apara.text("EMAIL_ADDR"); }},
      {220, 1, kLeft, "Batch Indicator", [](H& h) { return BatchIndicator(h.run); }},
      {221, 8, kRight, "Date of file", [](H& h) { return CompactDate(h.run.settings.today); }},
      {229, 30, kLeft, "Blank", Constant<H>("")},
      {259, 10, kDirect, "File tag", Constant<H>("A8A")},
      {269, 532, kRight, "Filler", Constant<H>("")},
  };
}

// Positions run without a gap from 1 to 800: the last filler starts at 751 and is 50 wide.
// Changing any width means shifting every later start.
Layout<Appendix8aDetailSource> Appendix8aDetailLayout() {
  return {
      {1, 1, kLeft, "Record type", Constant<S>("1")},
      {2, 1, kLeft, "ID Type", [](S& s) { return s.id.type; }},
      {3, 12, kLeft, "ID Nos.", [](S& s) { return s.id.number; }},
      {15, 40, kLeft, "Name", [](S& s) { return s.employee.text("EMP_NAME"); }},
      {55, 40, kLeft, "Name Line 2", Constant<S>("")},
      {95, 9, kRightZero, "Value of place of residence", Cents("RESIDENCE_VALUE")},
      {104, 30, kLeft, "Address line 1", [](S& s) { return AddressLine(s, 0); }},
      {134, 30, kLeft, "Address line 2", [](S& s) { return AddressLine(s, 1); }},
      {164, 30, kLeft, "Address line 3", [](S& s) { return AddressLine(s, 2); }},
      {194, 8, kLeft, "Period of occupation from",
       [](S& s) { return CompactDate(s.appendix.date("OCCP_FROM")); }},
      {202, 8, kLeft, "Period of occupation to",
       [](S& s) { return CompactDate(s.appendix.date("OCCP_TO")); }},
      {210, 3, kRightZero, "Number of days", Digits("NO_OF_DAY")},
      {213, 9, kRightZero, "AV/Rent paid by employer", Cents("AV/RENT_EMPLOYER")},
      {222, 9, kRightZero, "Rent Paid by employee", Pair("AV/RENT_EMPLOYEE", "AVRENT_EMPLOYEE1")},
      {231, 9, kRightZero, "Value of Furniture/fitting/driver/gardener",
       [](S& s) { return DollarsAndCents(s.FurnitureTotal()); }},
      {240, 7, kRightZero, "Value for hard/soft furniture", Range("A-1", "A-1")},
      {247, 7, kRightZero, "Value for refrigerator", Range("B-1", "B-1")},
      {254, 1, kLeftZero, "Unit: refrigerator", Unit("B-1")},
      {255, 7, kRightZero, "Value for video recorder", Range("B-2", "B-2")},
      {262, 1, kLeftZero, "Unit: video recorder", Unit("B-2")},
      {263, 7, kRightZero, "Value for washing machine/dryer/dish washer", Range("C-1", "C-3")},
      {270, 1, kLeftZero, "Unit: C-1", Unit("C-1")},
      {271, 1, kLeftZero, "Unit: C-2", Unit("C-2")},
      {272, 1, kLeftZero, "Unit: C-3", Unit("C-3")},
      {273, 7, kRightZero, "Value for air conditioner", Range("D-1", "D-5")},
      {280, 1, kLeftZero, "Unit: D-1",
       [](S& s) {
         // Turns a UNIT text into an amount with strtod. An empty unit counts as zero, and so does
         // text that strtod cannot read as a number.
         auto units = [&s](const char* code) {
           const std::string unit = s.Unit(code);
           return unit.empty() ? Money() : Money::FromDouble(std::strtod(unit.c_str(), nullptr));
         };
         // The one-character D-1 field holds the units of D-1 and D-5 together, since D-5 has no
         // unit field of its own. For example, units "2" and "1" are written as 3.
         return ZonedAmount("0", units("D-1") + units("D-5"));
       }},
      {281, 1, kLeftZero, "Unit: D-2", Unit("D-2")},
      {282, 1, kLeftZero, "Unit: D-3", Unit("D-3")},
      {283, 1, kLeftZero, "Unit: D-4", Unit("D-4")},
      {284, 7, kRightZero, "Value for TV, radio, amplifier, HI-FI stereo and electri guitar",
       Range("E-1", "E-5")},
      {291, 1, kLeftZero, "Unit: E-1", Unit("E-1")},
      {292, 1, kLeftZero, "Unit: E-2", Unit("E-2")},
      {293, 1, kLeftZero, "Unit: E-3", Unit("E-3")},
      {294, 1, kLeftZero, "Unit: E-4", Unit("E-4")},
      {295, 1, kLeftZero, "Unit: E-5", Unit("E-5")},
      {296, 7, kRightZero, "Value for computer and orgran", Range("F-1", "F-2")},
      {303, 1, kLeftZero, "Unit: F-1", Unit("F-1")},
      {304, 1, kLeftZero, "Unit: F-2", Unit("F-2")},
      {305, 7, kRightZero, "Value for swimming pools", Range("G-1", "G-1")},
      {312, 1, kLeftZero, "Unit: G-1", Unit("G-1")},
      {313, 7, kRightZero, "public utilities", Cents("PUBLICUTILITIES")},
      {320, 7, kRightZero, "Telephone", Cents("TEL")},
      {327, 7, kRightZero, "Pager", Cents("PAGER")},
      {334, 7, kRightZero, "Suitcase", Cents("SUITCASE")},
      {341, 7, kRightZero, "Golf Bag & Accessories", Cents("GOLFBAG")},
      {348, 7, kRightZero, "Camera", Cents("CAMERA")},
      {355, 7, kRightZero, "Servant", Cents("SERVANT")},
      {362, 7, kRightZero, "Driver", Cents("DRIVER")},
      {369, 7, kRightZero, "Gardener or upkeep of compound", Cents("UPKEEP")},
      {376, 7, kRightZero, "Value for other benefits-in-kind", Cents("TOTAL_BENEFIT")},
      {383, 9, kRightZero, "Value of hotel accommodation provided",
       [](S& s) { return DollarsAndCents(s.HotelValue()); }},
      {392, 1, kRightZero, "Self/wife/child > 20 years old: persons", Stored("PERSONSELF")},
      {393, 3, kRightZero, "Self/wife/child > 20 years old: days", Stored("DAYSELF")},
      {396, 7, kRightZero, "Self/wife/child > 20 years old: value", Cents("VALUESELF")},
      {403, 1, kRightZero, "Child age 8 - 20: persons", Stored("PERSON8TO20YEAROLD")},
      {404, 3, kRightZero, "Child age 8 - 20: days", Stored("DAY8TO20YEAROLD")},
      {407, 7, kRightZero, "Child age 8 - 20: value", Cents("VALUE8TO20YEAROLD")},
      {414, 1, kRightZero, "Child age 3 to 7: persons", Stored("PERSON3TO7YEAROLD")},
      {415, 3, kRightZero, "Child age 3 to 7: days", Stored("DAY3TO7YEAROLD")},
      {418, 7, kRightZero, "Child age 3 to 7: value", Cents("VALUE3TO7YEAROLD")},
      {425, 1, kRightZero, "Child age < 3 years old: persons", Stored("PERSONL3YEAROLD")},
      {426, 3, kRightZero, "Child age < 3 years old: days", Stored("DAYL3YEAROLD")},
      {429, 7, kRightZero, "Child age < 3 years old: value", Cents("VALUEL3YEAROLD")},
      {436, 9, kRightZero, "2% of basic salary", Cents("2%BASE_SALARY")},
      {445, 9, kRightZero, "Cost of home leave passage and incidental benefits", Cents("COST_OF_HOME")},
      {454, 2, kRightZero, "Home leave passages: self", Digits("HOME_PASSAGE_SELF")},
      {456, 2, kRightZero, "Home leave passages: wife", Digits("HOME_PASSAGE_WIFE")},
      {458, 2, kRightZero, "Home leave passages: children", Digits("HOME_PASSAGE_CHILD")},
      {460, 1, kLeftZero, "QHQ status",
       [](S& s) { return s.appendix.text("QHQ_STATUS") == "Y" ? "Y" : "N"; }},
      {461, 9, kRightZero, "Interest payment made by employer to a 3rd party",
       Pair(kBenefitPairs[0][0], kBenefitPairs[0][1])},
      {470, 9, kRightZero, "Life Insurance", Pair(kBenefitPairs[1][0], kBenefitPairs[1][1])},
      {479, 9, kRightZero, "Free or subsidised holiday including air passage, etc",
       Pair(kBenefitPairs[2][0], kBenefitPairs[2][1])},
      {488, 9, kRightZero, "Educational expenses including tutor provided",
       Pair(kBenefitPairs[3][0], kBenefitPairs[3][1])},
      {497, 9, kRightZero, "Non monetary awards for long service",
       Pair(kBenefitPairs[4][0], kBenefitPairs[4][1])},
      {506, 9, kRightZero, "Entrance/transfer fees and annual subscription to social or recreational clubs",
       Pair(kBenefitPairs[5][0], kBenefitPairs[5][1])},
      {515, 9, kRightZero, "Gains from assets", Pair(kBenefitPairs[6][0], kBenefitPairs[6][1])},
      {524, 9, kRightZero, "Full cost of motor vehicle given to employee",
       Pair(kBenefitPairs[7][0], kBenefitPairs[7][1])},
      {533, 9, kRightZero, "Car benefits", Pair(kBenefitPairs[8][0], kBenefitPairs[8][1])},
      {542, 9, kRightZero, "Other benefits", Pair(kBenefitPairs[9][0], kBenefitPairs[9][1])},
      {551, 9, kRightZero, "Total value of benefits in kind",
       [](S& s) { return DollarsAndCents(s.TotalBenefits()); }},
      {560, 2, kRightZero, "Number of employees sharing",
       [](S& s) {
         // When the furniture total is zero or negative, the count is forced to "00", whatever
         // NO_OF_EMP_SHARE holds.
         if (s.FurnitureTotal() <= Money()) return std::string("00");
         return std::to_string(s.appendix.value("NO_OF_EMP_SHARE").asInteger());
       }},
      {562, 189, kLeft, "Filler 562", Constant<S>("")},
      {751, 50, kLeft, "Filler 751", Constant<S>("")},
  };
}

// Any kind other than Header gets the detail positions. This file has no trailer, because
// hasTrailer returns false.
std::vector<FieldPosition> Appendix8aPositions(RecordKind kind) {
  return kind == RecordKind::Header ? PositionsOf(Appendix8aHeaderLayout())
                                    : PositionsOf(Appendix8aDetailLayout());
}

// The record is started as a header with an empty employee number before the layout fills it from
// the IR8A and PAYPARA1 rows.
void Appendix8aFile::Header(RecordBuilder& record) {
  record.Start("H", "");
  H source{run_, run_.data.ir8apara(), run_.data.paypara1()};
  Write(header_, source, record);
}

// Classifies fields by their layout names. Renaming a "Unit:", ": persons", ": days", "Number of
// days" or "Home leave passages" field changes whether it is treated as a count.
bool Appendix8aAmount(std::string_view field) {
  return !field.starts_with("Unit:") && !field.ends_with(": persons") && !field.ends_with(": days") &&
         field != "Number of days" && !field.starts_with("Home leave passages");
}

// An employee gets a detail only when IR8A figures exist for them and their benefits-in-kind
// amount is not zero. Otherwise nothing is started, count_ stays unchanged, and false is returned.
bool Appendix8aFile::Detail(const Row& employee, RecordBuilder& record) {
  const std::string empNo = employee.text("EMP_NO");
  const Ir8arFigures figures = run_.data.Ir8ar(empNo, "C");
  if (!figures.exists() || figures.money(ir8a::Ir8aAmount::BenefitsInKind).isZero()) return false;
  record.Start("D", empNo);
  // count_ counts only the records actually begun.
  ++count_;
  S source{run_,
           employee,
           run_.data.Appendix(empNo),
           empNo,
           IdentifyEmployee(employee),
           run_.data.Furniture(empNo)};
  // The source holds the employee's appendix row and a pointer to their furniture lines, so the
  // layout reads both while it writes.
  Write(detail_, source, record);
  return true;
}

}  // namespace yearend::esubmission
