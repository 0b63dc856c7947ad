// Appendix 8A form.
#include "reports/Appendix8aForm.h"

#include <map>

#include "common/TextUtils.h"
#include "reports/FormBuilder.h"
#include "reports/Formats.h"
#include "reports/Ir8aDisplay.h"

namespace yearend::reports {

namespace {

// One furniture or fitting item of an employee; units and total are added up across every IR8AREC
// row that has the same item code, and the description is taken from the last such row read.
struct FurnitureLine {
  Money units, total;
  std::string description;
};
using Furniture = std::map<std::string, FurnitureLine>;  // by item code

// The printed lines of item 2: the codes each sums and shows, and the rate per unit per month.
struct FurnitureGroup {
  // Drawn as the group's printed line in item 2.
  const char* caption;
  // Item codes ordered from first to last; only the first and the last bound the group's range,
  // while each listed code gets its own tick box and units cell.
  std::vector<const char*> codes;
  // Printed as it stands in the rate column; it takes no part in any sum.
  const char* rate;
};
// Built once on first call; the same list drives the printed lines, GroupSum and
// OnPrintedFurnitureLine, so they agree on which codes each line covers.
const std::vector<FurnitureGroup>& FurnitureGroups() {
  static const std::vector<FurnitureGroup> groups{
      {"a. Furniture : Hard & Soft", {"A-1"}, "10.00/20.00"},
      {"b. Refrigerator, video recorder / DVD / VCD player", {"B-1", "B-2"}, "10.00"},
      {"c. Washing machine, dryer, dish washer", {"C-1", "C-2", "C-3"}, "15.00"},
      {"d. Air conditioning: unit, central (dining, sitting, additional), air purifier",
       {"D-1", "D-2", "D-3", "D-4", "D-5"}, "15.00/10.00/10.00"},
      {"e. TV / home entertainment, radio, surveillance system, hi-fi stereo, electric guitar",
       {"E-1", "E-2", "E-3", "E-4", "E-5"}, "10.00/15.00"},
      {"f. Computer, organ", {"F-1", "F-2"}, "30.00 / 40.00"},
      {"g. Swimming pool", {"G-1"}, "100.00"},
  };
  return groups;
}

// A group sums every line whose code falls between its first and last code, so the printed lines always
// add up to the item's total.
Money GroupSum(const Furniture& furniture, const FurnitureGroup& group) {
  // The range test compares strings, so codes that sort between the bounds are included too: group
  // b, with "B-1" to "B-2", also takes a "B-10", because "B-1" <= "B-10" <= "B-2".
  Money sum;
  for (auto it = furniture.lower_bound(group.codes.front());
       it != furniture.end() && it->first <= group.codes.back(); ++it)
    sum += it->second.total;
  return sum;
}

}  // namespace

// Uses the same string range test as GroupSum, so a code already summed on a printed line is never
// listed again under Others in item 2.
bool OnPrintedFurnitureLine(const std::string& code) {
  for (const FurnitureGroup& group : FurnitureGroups())
    if (code >= group.codes.front() && code <= group.codes.back()) return true;
  return false;
}

namespace {

// Ten field names, index for index with the ten captions below; OtherBenefits reads each name and
// the same name with "1" appended.
constexpr const char* kOtherBenefits[] = {"INTEREST_PAYMENT", "LIFE_INSURANCE",  "FREE_HOLIDAY", "EDUCATIOANL_EXPENSE",
                                          "NON_MONETORY_AWARD", "CLUD_FEE",       "ASSET_GAIN",   "VEHICLE_COST",
                                          "CAR_BENEFIT",      "OTHER_BENEFIT"};
constexpr const char* kOtherCaptions[] = {
    "b. Interest payment made by the employer for the employee",
    "c. Insurance premiums paid by the employer",
    "d. Free or subsidised holidays including air passage, etc.",
    "e. Educational expenses including tutor provided",
    "f. Non-monetary awards for long service (for awards exceeding $200 in value)",
    "g. Entrance/transfer fees and annual subscription to social or recreational clubs",
    "h. Gains from assets, e.g. vehicles, property, etc. sold to employees at a price lower than open market value",
    "i. Full cost of motor vehicles given to employee",
    "j. Car benefits",
    "k. Other non-monetary benefits which do not fall within the above items",
};
constexpr const char* kUtilities[] = {"PUBLICUTILITIES", "TEL", "PAGER", "SUITCASE", "GOLFBAG", "CAMERA", "SERVANT"};
constexpr const char* kUtilityCaptions[] = {"Public utilities", "Telephone", "Pager", "Suitcase",
                                            "Golf bag & accessories", "Camera", "Servant"};

// The IRDX8A record of the employee, read by name; a missing record reads as zeros and blanks.
class Record {
 public:
  // A missing row, or a field the row does not have, reads as a zero amount, an empty text, a
  // default Date or 0.
  explicit Record(std::optional<ReportRows::Row> row) : row_(std::move(row)) {}
  Money money(const char* field) const { return row_ && row_->has(field) ? row_->money(field) : Money(); }
  std::string text(const char* field) const { return row_ && row_->has(field) ? row_->text(field) : std::string(); }
  Date date(const char* field) const { return row_ && row_->has(field) ? row_->date(field) : Date(); }
  double number(const char* field) const { return row_ && row_->has(field) ? row_->number(field) : 0; }
  bool exists() const { return row_.has_value(); }

 private:
  std::optional<ReportRows::Row> row_;
};

// Prints a count without trailing zeros, and zero as blank: std::to_string(2.5) gives "2.500000",
// which becomes "2.5"; 3 gives "3.000000", then "3.", then "3".
std::string Count(double n) {
  if (n == 0) return {};
  std::string text = std::to_string(n);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Units(Money units) { return units.isZero() ? std::string() : Count(units.toDouble()); }

// An NRIC in NEW_IC comes first; otherwise the income tax account number, and when that is empty
// the employment pass account number.
std::string Identification(const ReportRows::Row& employee) {
  if (IsNric(employee.text("NEW_IC"))) return employee.text("NEW_IC");
  std::string id = employee.text("INCOME_TAX_AC_NO");
  if (id.empty()) id = employee.text("EMP_PASS_AC_NO");
  if (id.empty()) id = employee.text("INCOME_TAX_AC_NO");
  return id;
}

// Horizontal positions on the page; the amount column runs from kAmountX to kAmountX +
// kAmountWidth, 172 to 200.
constexpr double kLeft = 10, kRight = 200, kAmountX = 172, kAmountWidth = 28;

class Page {
 public:
  Page(const app::Session& session, const Appendix8aFormOptions& options) : session_(session), options_(options) {}

  // Each section draws at y_ and moves it down, so the sections must be called in this order; the
  // grand total adds item 1's residence value and home leave cost to the totals returned by items
  // 2, 3 and 4.
  FormPage Build(const ReportRows::Row& employee, const Record& record, const Furniture& furniture,
                 const EmployerParticulars& employer) {
    HeadingAndEmployee(employee);
    // The heading and employee lines use fixed positions that end near 31, so item 1 starts below
    // them.
    y_ = 33;
    Residence(record);
    const Money furnitureTotal = FurnitureAndUpkeep(record, furniture);
    const Money hotel = HotelAccommodation(record);
    const Money others = OtherBenefits(record);
    Total(record.money("RESIDENCE_VALUE") + record.money("COST_OF_HOME") + furnitureTotal + hotel + others);
    Declaration(employer);
    return page_.Take();
  }

 private:
  void HeadingAndEmployee(const ReportRows::Row& employee) {
    page_.Text(kLeft, 6, "APPENDIX 8A", true, Align::Left, 15);
    page_.Box(160, 6, 40, 5, "YEAR OF ASSESSMENT", Align::Center, true, 6.5);
    page_.Box(160, 11, 40, 7, session_.AssessmentYear, Align::Center, true, 12);
    // The two wordings differ only in the capital letters of "Benefits-in-Kind".
    page_.TextIn(40, 12, 118, 6,
                 (options_.forPdf ? "Value of benefits-in-Kind for the Year Ended 31 Dec "
                                  : "Value of Benefits-in-Kind for the Year Ended 31 Dec ") +
                     session_.PayYear,
                 true, Align::Center, 10);
    page_.TextIn(kLeft, 19, 190, 7,
                 "This statement is to be completed by the employer and given to the employee together with Form "
                 "IR8A. Enter NA for items that are not applicable.",
                 false, Align::Center, 6.5);
    page_.Text(kLeft, 27, "Tax Ref No : ", true, Align::Left, 8);
    page_.Field(kLeft + 20, 26.5, 45, 4.5, Identification(employee), Align::Left, true);
    page_.Text(kLeft + 70, 27, "Name of Employee", true, Align::Left, 8);
    page_.Field(kLeft + 103, 26.5, 87, 4.5, employee.text("EMP_NAME"), Align::Left, true);
  }

  // Item 1: the place of residence.
  void Residence(const Record& record) {
    Heading("1. Place of Residence provided by Employer");
    std::string third = record.text("ADDR3");
    const std::string postal = record.text("POSTAL");
    // The postal code is added to the third address line, with or without the "POSTAL CODE"
    // wording depending on the option.
    if (!postal.empty()) third += options_.postalCodeWording ? "  POSTAL CODE : " + postal : " " + postal;
    ValueLabel("Address : " + record.text("ADDR1") + " " + record.text("ADDR2") + " " + third);
    ValueLabel("Period of occupation : From " + FormatDate(record.date("OCCP_FROM")) + "  To " +
               FormatDate(record.date("OCCP_TO")) + "      No. of days : " + Count(record.number("NO_OF_DAY")));
    Amount("a) Annual Value (AV) of Premises / Rent paid by employer", record.money("AV/RENT_EMPLOYER"));
    Amount("b) Rent paid by employee", record.money("AV/RENT_EMPLOYEE") + record.money("AVRENT_EMPLOYEE1"));
    // The preparation limits the value to a tenth of the employee's income; the form says so when it did.
    const Money residence = record.money("RESIDENCE_VALUE");
    const Money rentByEmployee = record.money("AV/RENT_EMPLOYEE") + record.money("AVRENT_EMPLOYEE1");
    const Money difference = record.money("AV/RENT_EMPLOYER") - rentByEmployee;
    // The plain caption is used when the stored value equals a minus b, or when it is zero and a
    // minus b is negative. For example, a = 12000 and b = 2000 give 10000: a stored 10000 prints
    // the plain caption, while a stored 6000 prints the 10% caption.
    Amount(residence == difference || (residence.isZero() && difference < Money())
               ? "c) Value of Place of Residence ( a - b )"
               : "c) Value of Place of Residence: 10% of the employment income less b, as it is lower than ( "
                 "a - b )",
           residence, true);
  }

  // Item 2: furniture and fittings, driver, upkeep and other benefits of the residence; returns its total.
  Money FurnitureAndUpkeep(const Record& record, const Furniture& furniture) {
    // Only decides whether the footnote divides by 366 or 365.
    const bool leap = YearIsLeap(session_.PayYearNumber);
    Heading("2. Value of Furniture & Fitting and Driver / Gardener etc.");
    // Drawn at y_ - 4, inside the heading row that Heading has just moved past.
    page_.Text(112, y_ - 4, "Units", true, Align::Left, 6.5);
    page_.Text(149, y_ - 4, "Rate p.m. $", true, Align::Left, 6.5);
    Money furnitureTotal;
    // The item total covers every furniture line, including codes that no printed group takes.
    for (const auto& [code, line] : furniture) furnitureTotal += line.total;
    for (const FurnitureGroup& group : FurnitureGroups()) {
      const Money sum = GroupSum(furniture, group);
      page_.TextIn(kLeft + 3, y_, 90, 4.5, group.caption, false, Align::Left, 6);
      double x = 104;
      for (const char* code : group.codes) {
        auto line = furniture.find(code);
        const Money units = line == furniture.end() ? Money() : line->second.units;
        // The cross box of an item is ticked when it has units.
        page_.Box(x, y_ + 0.5, 3, 3);
        // The cross is drawn in the box when the code has units; a code with no line in the map
        // counts as zero units.
        page_.Field(x, y_ + 0.5, 3, 3, units.isZero() ? "" : "X", Align::Center, true, 5.5);
        page_.Field(x + 3, y_, 6, 4.5, Units(units), Align::Left, false, 6.5);
        // Each code's box and units cell take 8.8 across, so five codes starting at 104 end near
        // 148, just left of the rate column at 149.
        x += 8.8;
      }
      page_.Text(149, y_, group.rate, false, Align::Left, 6.5);
      AmountAt(sum);
      y_ += 4.6;
    }
    // Items of the company's own codes that no printed line takes are listed with their value, so that the
    // lines add up to the item's total.
    Money unlisted;
    std::string items;
    for (const auto& [code, line] : furniture) {
      // Lines with a zero total are left out of the Others text; since they add nothing, the lines
      // still reach the item total.
      if (OnPrintedFurnitureLine(code) || line.total.isZero()) continue;
      unlisted += line.total;
      items +=
          (items.empty() ? "" : ", ") + code + " " + line.description + " (" + FormatAmount(line.total) + ")";
    }
    if (!items.empty()) {
      page_.Field(kLeft + 3, y_, 158, 4.5, "Others: " + items, Align::Left, false, 6);
      AmountAt(unlisted);
      y_ += 4.6;
    }
    Money utilities;
    std::string ticked;
    for (std::size_t i = 0; i < std::size(kUtilities); ++i) {
      const Money value = record.money(kUtilities[i]);
      utilities += value;
      if (!value.isZero()) ticked += (ticked.empty() ? "" : ", ") + std::string(kUtilityCaptions[i]);
    }
    furnitureTotal += utilities + record.money("DRIVER") + record.money("UPKEEP") + record.money("TOTAL_BENEFIT");
    ValueAmount("h. Public utilities, telephone, pager, suitcase, golf bag, camera, servant" +
                    (ticked.empty() ? std::string() : "  [X] " + ticked),
                utilities);
    Amount("i. Driver ($35.00 p.m or the actual wages, whichever is lesser)", record.money("DRIVER"));
    Amount("j. Upkeep of compound (including maintenance of swimming pool, etc.)", record.money("UPKEEP"));
    ValueAmount("k. Others: " + record.text("BENEFIT_REMARK"), record.money("TOTAL_BENEFIT"));
    page_.TextIn(kLeft + 3, y_, 160, 7,
                 std::string("# Value for (2a) to (2g) & (2k) = A (No. of units) X B (Rate p.m.) x 12 X No. of days/") +
                     (leap ? "366" : "365") + " ( To be apportioned to the no of days in the year)   " +
                     (leap ? "AxBx12xC/366" : "AxBx12xC/365"),
                 false, Align::Left, 6);
    // Moves past the footnote box, which is 7 high.
    y_ += 7;
    Amount("Total value of item 2", furnitureTotal, true);
    return furnitureTotal;
  }

  // Item 3: hotel accommodation; returns its total.
  Money HotelAccommodation(const Record& record) {
    Heading("3. Hotel Accommodation provided (Value = $250 p.m. for each adult, 25/50/100 for each child)");
    ValueLabel("Self / Spouse : No. of persons " + Count(record.number("PERSONSELF")) + "   No. of days " +
               Count(record.number("DAYSELF")));
    // Placed at y_ - 4.6, which is the row ValueLabel has just drawn, so the amount sits beside
    // the persons and days text.
    page_.Field(kAmountX, y_ - 4.6, kAmountWidth, 4.5, FormatAmount(record.money("VALUESELF")), Align::Right);
    // The children's days come from the first age band with non-zero days, younger bands first;
    // when neither of the first two has days, the 8-20 band is used even if it is zero.
    const int children = record.number("DAYL3YEAROLD") != 0     ? 0
                         : record.number("DAY3TO7YEAROLD") != 0 ? 1
                                                                 : 2;
    const char* days[] = {"DAYL3YEAROLD", "DAY3TO7YEAROLD", "DAY8TO20YEAROLD"};
    std::string bands;
    const char* persons[] = {"PERSONL3YEAROLD", "PERSON3TO7YEAROLD", "PERSON8TO20YEAROLD"};
    const char* bandCaptions[] = {"< 3 yrs", "3-7 yrs", "8-20 yrs"};
    for (int b = 0; b < 3; ++b)
      bands += std::string(record.number(persons[b]) != 0 ? "[X] " : "[ ] ") + bandCaptions[b] + " " +
               Count(record.number(persons[b])) + "   ";
    ValueLabel("Children : " + bands + "  No. of days " + Count(record.number(days[children])));
    // The three age bands' values are summed and shown on the children row just drawn.
    page_.Field(kAmountX, y_ - 4.6, kAmountWidth, 4.5,
                FormatPicture(record.money("VALUEL3YEAROLD") + record.money("VALUE3TO7YEAROLD") +
                                  record.money("VALUE8TO20YEAROLD"),
                              "##0.00"),
                Align::Right);
    Amount("2% of basic salary for period provided", record.money("2%BASE_SALARY"));
    // Item 3 is self, the three children's bands and the 2% of basic salary.
    const Money hotel = record.money("VALUESELF") + record.money("VALUE8TO20YEAROLD") +
                        record.money("VALUE3TO7YEAROLD") + record.money("VALUEL3YEAROLD") +
                        record.money("2%BASE_SALARY");
    Amount("Total value of item 3", hotel, true);
    return hotel;
  }

  // Item 4: other benefits; returns their sum.
  Money OtherBenefits(const Record& record) {
    Heading("4. Others");
    ValueLabel("a. Cost of home leave passages and incidental benefits : Self " +
               FormatAmount(record.money("HOME_PASSAGE_SELF")) + "   Spouse: " +
               FormatAmount(record.money("HOME_PASSAGE_WIFE")) + "   Children " +
               FormatAmount(record.money("HOME_PASSAGE_CHILD")));
    // Home leave cost goes on the row just drawn; this is the same COST_OF_HOME that Build adds
    // into the grand total.
    page_.Field(kAmountX, y_ - 4.6, kAmountWidth, 4.5, FormatAmount(record.money("COST_OF_HOME")), Align::Right);
    // Only an exact "Y" ticks YES; any other text, blank included, ticks NO.
    const bool ohq = record.text("QHQ_STATUS") == "Y";
    ValueLabel(std::string("   Pioneer/export/pioneer-service/OHQ status was awarded or granted extension prior to "
                           "1 Jan 2004 :  [") +
               (ohq ? "X" : " ") + "] YES  [" + (ohq ? " " : "X") + "] NO");
    Money others;
    for (std::size_t i = 0; i < std::size(kOtherBenefits); ++i) {
      // Each benefit is the sum of its field and the field with "1" appended, such as "ASSET_GAIN"
      // plus "ASSET_GAIN1"; either one may be missing and then reads as zero.
      const Money value = record.money(kOtherBenefits[i]) + record.money((std::string(kOtherBenefits[i]) + "1").c_str());
      others += value;
      Amount(kOtherCaptions[i], value);
    }
    return others;
  }

  // Draws a boxed row 6 high for the grand total and leaves 2 more below it before the
  // declaration.
  void Total(Money total) {
    y_ += 1;
    page_.Box(kLeft, y_, 190, 6);
    page_.TextIn(kLeft + 2, y_ + 0.5, 158, 5,
                 "TOTAL VALUE OF BENEFITS-IN-KIND (ITEM 1 TO 4) TO BE REFLECTED IN ITEM d9 OF FORM IR8A", true,
                 Align::Left, 7);
    page_.Field(kAmountX, y_ + 0.75, kAmountWidth - 1, 4.5, FormatAmount(total), Align::Right, true);
    y_ += 8;
  }

  void Declaration(const EmployerParticulars& employer) {
    page_.Box(kLeft, y_, 190, 24);
    page_.Text(kLeft + 2, y_ + 1.5, "Name of Employer : " + employer.name, true, Align::Left, 7);
    // Address lines are spaced 3.5 apart from y_ + 5.5; three lines end at y_ + 12.5, above the
    // telephone at y_ + 17.
    for (std::size_t i = 0; i < employer.address.size(); ++i)
      page_.Text(kLeft + 2, y_ + 5.5 + 3.5 * static_cast<double>(i), employer.address[i], false, Align::Left, 7);
    page_.Text(kLeft + 2, y_ + 17, "Tel : " + employer.telephone, false, Align::Left, 7);
    page_.Text(kLeft + 100, y_ + 1.5, "Name of Authorised Person : " + employer.authorisedPerson, false, Align::Left, 7);
    page_.Text(kLeft + 100, y_ + 6, "Designation : " + employer.designation, false, Align::Left, 7);
    page_.Text(kLeft + 100, y_ + 10.5, "Date : " + session_.PrintDate.dmy(), false, Align::Left, 7);
    page_.Text(kLeft + 100, y_ + 17, "This is a computer generated document, no signature is required.", false,
               Align::Left, 6.5);
    // The form reference is placed at a fixed spot at the foot of the page, whatever y_ has
    // reached.
    page_.Text(kLeft, 289, "IR8A(A/1/" + session_.AssessmentYear + ")", true, Align::Left, 7);
  }

  // Every item starts with a rule across the page, and its bold title goes just under it.
  void Heading(const std::string& text) {
    page_.HorizontalRule(kLeft, y_, 190);
    page_.Text(kLeft, y_ + 0.8, text, true, Align::Left, 7.5);
    y_ += 5.2;
  }
  void Label(const std::string& text) {
    page_.TextIn(kLeft + 3, y_, 160, 4.5, text, false, Align::Left, 6.5);
    y_ += 4.6;
  }
  // A line whose wording holds the employee's own details: drawn with the values, not the face.
  void ValueLabel(const std::string& text) {
    page_.Field(kLeft + 3, y_, 160, 4.5, text, Align::Left, false, 6.5);
    y_ += 4.6;
  }
  // Draws the amount on the current row without moving y_; the caller steps down.
  void AmountAt(Money amount, bool bold = false) {
    page_.Box(kAmountX, y_, kAmountWidth, 4.3, FormatAmount(amount), Align::Right, bold, 7);
  }
  // Caption printed as face text, in contrast to ValueAmount, whose caption holds the employee's
  // own values.
  void Amount(const std::string& caption, Money amount, bool bold = false) {
    page_.TextIn(kLeft + 3, y_, 158, 4.5, caption, bold, Align::Left, 6.5);
    AmountAt(amount, bold);
    y_ += 4.6;
  }
  void ValueAmount(const std::string& caption, Money amount) {
    page_.Field(kLeft + 3, y_, 158, 4.5, caption, Align::Left, false, 6.5);
    AmountAt(amount);
    y_ += 4.6;
  }

  const app::Session& session_;
  const Appendix8aFormOptions& options_;
  FormBuilder page_{7};
  // The running top of the next row; it is reset to 33 after the heading and grows as each row is
  // drawn.
  double y_ = 0;
};

// The employees of the selection with their IR8A run's current-year row: one form each, never one per
// IR8AR row (a supplementary row would print the form twice).
ReportRows EmployeeRows(data::Database& db, const app::Session& session, const Appendix8aFormOptions& options) {
  // Row types are turned off, so the selection's clauses do not filter on them.
  SelectionOptions selectionOptions;
  selectionOptions.useRowTypes = false;
  SelectionClauses clauses = BuildSelectionClauses(session, options.selection, selectionOptions);
  const std::string sql =
      "select employee.cost_centre_code,employee.EMP_NO,employee.emp_name,employee.INCOME_TAX_AC_NO,employee.NEW_IC,"
      "employee.EMP_PASS_AC_NO,employee.department_code,employee.category_code,IR8AR.ValueInKind "
      "From \"employee.ADT\" EMPLOYEE,\"empserv.ADT\" EMPSERV,\"IR8AR.ADT\" IR8AR "
      "where empserv.userid = :userid and employee.emp_no = empserv.emp_no AND employee.emp_no = IR8AR.EMPCODE "
      "AND IR8AR.USERID =:USERID AND IR8AR.TYPE = 'C' " +
      clauses.where + clauses.orderBy;
  // Joined to empserv on the session's user id, so only that user's employees with a TYPE 'C'
  // IR8AR row come back.
  return ReportRows(db, sql, clauses.params);
}

// A benefit in kind in the IR8A run, or failing that a residence value of the year.
bool HasBenefits(const ReportRows::Row& employee, const Ir8aReportData& data) {
  // The IR8A run's benefits-in-kind amount is checked first; the appendix residence value is read
  // only when that amount is zero.
  if (!employee.money(ir8a::Ir8aAmount::BenefitsInKind).isZero()) return true;
  return !data.appendixMoney(employee.text("EMP_NO"), "RESIDENCE_VALUE").isZero();
}

// Keyed by trimmed EMPCODE and then trimmed CODE, so codes padded with trailing spaces land on the
// same line; each employee's codes are kept in string order, which is the order GroupSum walks.
std::map<std::string, Furniture> ReadFurniture(data::Database& db, const app::Session& session) {
  std::map<std::string, Furniture> out;
  data::Statement s = db.prepare(
      "SELECT EMPCODE, CODE, UNIT, TOTAL, \"DESC\" FROM IR8AREC WHERE YEAR = :YEAR AND REC_ID = 'O' "
      "ORDER BY EMPCODE, CODE");
  s.bind("YEAR", session.PayYear);
  while (s.step()) {
    FurnitureLine& line = out[RightTrimSpaces(s.column(0).asText())][RightTrimSpaces(s.column(1).asText())];
    line.units += s.column(2).asMoney();
    line.total += s.column(3).asMoney();
    line.description = RightTrimSpaces(s.column(4).asText());
  }
  return out;
}

}  // namespace

FormDocument Appendix8aForms(data::Database& db, const app::Session& session, Ui& ui,
                             const Appendix8aFormOptions& options) {
  // Reads everything, passes the notices to the Ui, then hands back the forms.
  const EmployeeForms forms = ReadAppendix8aForms(db, session, options);
  forms.Tell(ui);
  return forms.Forms();
}

EmployeeForms ReadAppendix8aForms(data::Database& db, const app::Session& session,
                                  const Appendix8aFormOptions& options) {
  struct Read {
    Read(data::Database& db, const app::Session& caller, const Appendix8aFormOptions& chosen)
        : session(caller),
          options(chosen),
          employees(EmployeeRows(db, session, options)),
          figures(db, session),
          furniture(ReadFurniture(db, session)),
          employer(figures.Employer(options.postalCodeWording)) {}
    app::Session session;  // copies: pages may be built after the caller's are gone
    Appendix8aFormOptions options;
    ReportRows employees;
    Ir8aReportData figures;
    std::map<std::string, Furniture> furniture;
    EmployerParticulars employer;
    std::vector<std::size_t> printed;  // the rows of the employees with benefits
  };
  // Held in a shared pointer that the page lambda captures, so the lambda can still build pages
  // after this function has returned.
  auto read = std::make_shared<Read>(db, session, options);
  // Only employees with benefits are kept; an employee with neither amount gets no form at all.
  for (std::size_t i = 0; i < read->employees.size(); ++i)
    if (HasBenefits(read->employees.row(i), read->figures)) read->printed.push_back(i);
  FormDocument shape;
  shape.title = "APPENDIX 8A";
  EmployeeForms forms(shape, [read](int index) {
    // A static empty map, so the reference passed to Build stays valid for an employee who has no
    // furniture lines.
    static const Furniture none;
    // The index counts forms in the order they are added below, which is the order of printed, so
    // it is mapped through printed to get the employee row.
    const ReportRows::Row employee = read->employees.row(read->printed[static_cast<std::size_t>(index)]);
    const std::string empNo = employee.text("EMP_NO");
    auto lines = read->furniture.find(empNo);
    return Page(read->session, read->options)
        .Build(employee, Record(read->figures.appendix(empNo)),
               lines == read->furniture.end() ? none : lines->second, read->employer);
  });
  // One form per kept employee, named by EMP_NO, in the order of the employee query.
  for (std::size_t row : read->printed) forms.Add(read->employees.row(row).text("EMP_NO"));
  // A missing company year or parameter year only adds a notice; the forms are still returned.
  if (!read->figures.hasCompanyYear()) forms.Notice("COMPANY Year NOT FOUND!");
  if (!read->figures.hasParameterYear()) forms.Notice("IR8Apara Year NOT FOUND!");
  return forms;
}

}  // namespace yearend::reports
