// Residence value step.
#include "yearend/ir8a/ResidenceValue.h"

#include <algorithm>
#include <cstdio>

#include "common/TextUtils.h"
#include "yearend/ir8a/Ir8aAmounts.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::ir8a {

namespace {

// The five fields summed as the benefit, paired by index with kHotelLabels; both loops below
// assume exactly five entries in each array.
const char* const kHotelFields[] = {"VALUESELF", "VALUE8TO20YEAROLD", "VALUE3TO7YEAROLD", "VALUEL3YEAROLD",
                                    "2%BASE_SALARY"};
const char* const kHotelLabels[] = {"SelfWifeChildOver20[", "Child8To20[", "Child3To7[", "ChildUnder3[",
                                    "Plus2%Basic["};

}  // namespace

// Returns false before touching the table or the row when the employer paid no rent. Otherwise,
// with autoCompute on, it first recomputes RESIDENCE_VALUE on irdx8a; either way it then adds the
// stored RESIDENCE_VALUE to the row's benefits in kind and rebuilds row.others, logging each step.
bool ComputeResidenceValue(data::Table& irdx8a, Ir8arRow& row, const ResidenceEmployee& employee,
                           const ResidenceOptions& options, DiagnosticLog& log, Ui& ui) {
  // Helpers that read a field as money and drop its cents when options.wholeDollars is set.
  auto amount = [&](const char* field) { return irdx8a.field(field).asMoney(); };
  auto drop = [&](Money m) { return DropCents(m, options.wholeDollars); };
  auto dropField = [&](const char* field) { return drop(amount(field)); };

  const Money rentByEmployer = amount("AV/RENT_EMPLOYER");
  if (rentByEmployer.isZero()) return false;
  // The employee's share of the rent is kept in two fields and summed here.
  const Money rentByEmployee = amount("AV/RENT_EMPLOYEE") + amount("AVRENT_EMPLOYEE1");
  const Money days = amount("NO_OF_DAY");
  const Money furniture = employee.furniture;
  const int y = options.payYear;
  const long daysInYear = YearIsLeap(y) ? 366 : 365;

  log.Blank();
  log.Line("Employee : " + employee.empCode);
  log.Blank();
  log.Line("Rent Paid by Employer : " + PlainAmount(rentByEmployer));
  // Edit mode is entered before RESIDENCE_VALUE is set further down, and is left on for the
  // caller.
  irdx8a.edit();

  Money benefit;
  LabelledLine benefitLine(std::string("Benefit = ") + kHotelLabels[0], dropField(kHotelFields[0]));
  // All five fields go into the benefit, while the label line was opened with the first field and
  // only adds the other four.
  for (int i = 0; i < 5; ++i) {
    benefit += dropField(kHotelFields[i]);
    if (i > 0) benefitLine.Add("] + ", kHotelLabels[i], dropField(kHotelFields[i]));
  }
  log.Line(benefitLine.End("] = ", benefit));
  log.Blank();

  if (options.autoCompute) {
    const Date yearStart = Date::FromYmd(y, 1, 1);
    const Date yearEnd = Date::FromYmd(y, 12, 31);
    // Days count from the hire date only if it falls after 1 January, and up to the termination
    // date only if that lies after 1 January and by 31 December; otherwise the year's own bounds
    // are used.
    const Date start = !employee.hired.isNull() && employee.hired > yearStart ? employee.hired : yearStart;
    const Date end =
        !employee.terminated.isNull() && employee.terminated <= yearEnd && employee.terminated > yearStart
            ? employee.terminated
            : yearEnd;
    // An inclusive count clamped to the year: hired 1 March of a 365-day year with no termination
    // gives 306; a hire after 31 December makes the difference negative, which clamps to 0.
    const long workDays = std::clamp(end.serial() - start.serial() + 1, 0L, daysInYear);
    const Money work = Money::Whole(workDays);
    log.Line("WorkDay : " + std::to_string(workDays));

    // Residence days above working days only raise a notice; the computation goes on with the
    // larger figure.
    if (work < days) {
      char message[200];
      std::snprintf(message, sizeof message,
                    "%8.2f days places of residence must not greater than %8.2f calendar days. Employee# %s",
                    days.toDouble(), static_cast<double>(workDays), employee.empCode.c_str());
      ui.Information(message);
    }

    // Uses row.others as it stands on entry, before OthersTotal replaces it further down. Example:
    // salary 60,000 and bonus 5,000 with nothing else, less furniture 2,000, gives 63,000 * 10% =
    // 6,300.
    Money residence = RoundToCents(row.others + row.salary - benefit + row.bonus + row.directorFees);
    residence -= furniture;
    residence = CentsOf(residence.toDouble() * 10 / 100);
    log.Line(LabelledLine("Residence = (Total[", RoundToCents(row.others))
                 .Add("] + ", "GrossWage[", RoundToCents(row.salary))
                 .Add("] - ", "Benefit[", RoundToCents(benefit))
                 .Add("] + ", "Bonus[", RoundToCents(row.bonus))
                 .Add("] + ", "DirectorFee[", RoundToCents(row.directorFees))
                 .Add("] - ", "Furniture[", RoundToCents(furniture))
                 .End("]) * 10% = ", residence));

    // Nobody lives a share of zero working days: an employee hired after the year has no residence value
    // from his pay, where the division would have no result.
    const Money byDays = workDays == 0 ? Money() : CentsOf(days.toDouble() / workDays * residence.toDouble());
    log.Line(LabelledLine("Residence = Residence[", residence)
                 .Add("] * ", "NoOfDays[", days)
                 .Add("] / ", "WorkDay[", work)
                 .End("] = ", byDays));
    if (workDays == 0) log.Line("WorkDay is 0 -> Residence = 0");

    // Furniture's 10% is added back whole after the proration: 6,300 over 73 of 365 days gives
    // 1,260, plus 10% of 2,000 makes 1,460.
    const Money withFurniture = byDays + CentsOf(furniture.toDouble() * 10 / 100);
    log.Line(LabelledLine("Residence = Residence[", byDays)
                 .Add("] + (", "Furniture[", furniture)
                 .End("] * 10%) = ", withFurniture));
    log.Blank();

    Money value;
    // Capped at the rent the employer paid; a figure equal to the rent also takes the rent.
    if (withFurniture >= rentByEmployer) {
      value = rentByEmployer;
      log.Line(LabelledLine("Residence > Rent Paid by Employer -> ResidenceValue = Rent Paid by Employer[",
                            rentByEmployer)
                   .End("]"));
    } else {
      value = withFurniture;
      log.Line(LabelledLine("Residence < Rent Paid by Employer -> ResidenceValue = Residence[", withFurniture)
                   .End("]"));
    }
    // The employee's rent comes off after the cap; a negative result is stored as 0.
    const Money afterRent = value - rentByEmployee;
    log.Line(LabelledLine("ResidenceValue = ResidenceValue[", value)
                 .Add("] - ", "Rent Paid by Employee[", rentByEmployee)
                 .End("] = ", afterRent));
    if (afterRent < Money()) log.Line("ResidenceValue < 0 -> ResidenceValue = 0");
    irdx8a.set("RESIDENCE_VALUE", data::Value(std::max(afterRent, Money())));
  }

  // Reads RESIDENCE_VALUE back from the table, so with autoCompute off the figure already stored
  // there is used; it is added onto whatever benefits in kind the row already carries.
  row.benefitsInKind += drop(amount("RESIDENCE_VALUE"));
  // A field plus the field of the same name ending in 1, such as INTEREST_PAYMENT and
  // INTEREST_PAYMENT1.
  auto withSecond = [&](const char* field) {
    return dropField(field) + dropField((std::string(field) + "1").c_str());
  };
  log.Blank();
  // These lines only log the items; the total they end with is row.benefitsInKind as it stands,
  // not a sum of the logged items.
  LabelledLine hotel(std::string("ValueInKind = ") + kHotelLabels[0], dropField(kHotelFields[0]));
  for (int i = 1; i < 5; ++i) hotel.Add("] + ", kHotelLabels[i], dropField(kHotelFields[i]));
  log.Line(hotel.End("] + "));
  log.Line(LabelledLine("              CostOfHome[", dropField("COST_OF_HOME"))
               .Add("] + ", "InterestPayment[", withSecond("INTEREST_PAYMENT"))
               .Add("] + ", "LifeInsurance[", withSecond("LIFE_INSURANCE"))
               .Add("] + ", "FreeHoliday[", withSecond("FREE_HOLIDAY"))
               .Add("] + ", "EducationExpenses[", withSecond("EDUCATIOANL_EXPENSE"))
               .End("] + "));
  log.Line(LabelledLine("              NonMonetaryAward[", withSecond("NON_MONETORY_AWARD"))
               .Add("] + ", "ClubFee[", withSecond("CLUD_FEE"))
               .Add("] + ", "AssetGain[", withSecond("ASSET_GAIN"))
               .Add("] + ", "VehicleCost[", withSecond("VEHICLE_COST"))
               .Add("] + ", "CarBenefit[", withSecond("CAR_BENEFIT"))
               .End("] + "));
  log.Line(
      LabelledLine("              OtherBenefit[", withSecond("OTHER_BENEFIT")).End("] = ", row.benefitsInKind));

  // row.others is replaced by the total of the parts, which take in the employer's fund payment
  // and ACCRUED_2 with cents dropped as set.
  const std::vector<OthersPart> parts =
      OthersParts(row, dropField("FUND_PAID_EMPLOYER"), dropField("ACCRUED_2"), options.wholeDollars);
  row.others = OthersTotal(parts);
  // The addends on two lines of six.
  auto addends = [&parts](std::string_view lead, std::size_t from) {
    // Each call reads parts[from] to parts[from + 5], so the two calls need at least twelve parts.
    LabelledLine line(std::string(lead) + parts[from].label + "[", parts[from].amount);
    for (std::size_t i = from + 1; i < from + 6; ++i)
      line.Add("] + ", std::string(parts[i].label) + "[", parts[i].amount);
    return line;
  };
  log.Blank();
  log.Line(addends("Total = ", 0).End("] + "));
  log.Line(addends("        ", 6).End("] = ", row.others));
  log.Blank();
  // A rule of 120 dashes closes the employee's block in the log.
  log.Line(std::string(120, '-'));
  log.Blank();
  // true: the row was changed and is for the caller to post.
  return true;
}

}  // namespace yearend::ir8a
