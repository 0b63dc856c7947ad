// The XML documents, element by element, against the Income Tax Format fields.
#include "esubmission/XmlLayout.h"

#include "esubmission/Appendix8aFile.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/IncomeTaxRun.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/Ir8sFile.h"
#include "yearend/ir8a/Ir8aAmountTable.h"

namespace yearend::esubmission {

using ir8a::Ir8aAmount;

namespace {

using V = XmlValue;

// Every element helper fills XmlElement's members in their declared order: name, field, value,
// codes, blank, children. Only Code passes a code list, and only a later assignment sets blank.
XmlElement Text(std::string name, std::string field) {
  return {std::move(name), std::move(field), V::Text, {}, false, {}};
}
XmlElement Code(std::string name, std::string field, std::vector<std::string> codes) {
  return {std::move(name), std::move(field), V::Code, std::move(codes), false, {}};
}
XmlElement Date(std::string name, std::string field) {
  return {std::move(name), std::move(field), V::Date, {}, false, {}};
}
XmlElement Dollars(std::string name, std::string field) {
  return {std::move(name), std::move(field), V::Dollars, {}, false, {}};
}
// Declared ahead because Cents(Ir8aAmount) below calls this overload before its definition.
XmlElement Cents(std::string name, std::string field);
// An amount under its element and field in the table of IR8A amounts.
XmlElement Dollars(Ir8aAmount amount) {
  // The element name and the text layout's field both come from the shared amount table, so a name
  // changed there changes both the XML element and the field it reads.
  const ir8a::Ir8aAmountEntry& entry = ir8a::EntryOf(amount);
  return Dollars(entry.xmlElement, entry.incomeTaxField);
}
XmlElement Cents(Ir8aAmount amount) {
  const ir8a::Ir8aAmountEntry& entry = ir8a::EntryOf(amount);
  return Cents(entry.xmlElement, entry.incomeTaxField);
}
XmlElement Cents(std::string name, std::string field) {
  return {std::move(name), std::move(field), V::Cents, {}, false, {}};
}
XmlElement Decimals5(std::string name, std::string field) {
  return {std::move(name), std::move(field), V::Decimals5, {}, false, {}};
}
XmlElement Count(std::string name, std::string field) {
  return {std::move(name), std::move(field), V::Count, {}, false, {}};
}
// Empty elements have no field, so XmlProducer::Compile never looks them up and they are always
// written with no text.
XmlElement Empty(std::string name) { return {std::move(name), "", V::Empty, {}, false, {}}; }
// A group has no value of its own. XmlProducer compiles its children against the same record's
// fields and writes them in the document's types namespace.
XmlElement Group(std::string name, std::vector<XmlElement> children) {
  return {std::move(name), "", V::Empty, {}, false, std::move(children)};
}

// The values the text layouts write for the indicators; "" where a field may be blank.
const std::vector<std::string> kYesNo{"Y", "N"};
const std::vector<std::string> kYesNoBlank{"Y", "N", ""};
const std::vector<std::string> kCompanyTypes{"1", "4", "5", "6", "9", ""};
const std::vector<std::string> kPayerIdTypes{"7", "8", "A", "I", "C", "M", "G", "U", ""};
const std::vector<std::string> kIdTypes{"1", "2", "4", "6", ""};
const std::vector<std::string> kSexes{"M", "F", ""};

// The file header every document starts with; withPaymentType: the text header's fixed code.
std::vector<XmlElement> FileHeader(const std::string& paymentType, bool withIncorporationDate) {
  // Element order here is document order: the optional PaymentType sits after BasisYear, and the
  // optional IncorporationDate just before DivisionOrBranchName.
  std::vector<XmlElement> header{Code("RecordType", "Record type", {"0"}),
                                 Code("Source", "Company type", kCompanyTypes),
                                 Text("BasisYear", "Pay year")};
  // IR8A passes "08" and Appendix 8B passes "13", each the only allowed code. IR8S and Appendix 8A
  // pass "", which leaves PaymentType out of their headers.
  if (!paymentType.empty()) header.push_back(Code("PaymentType", "Fixed code", {paymentType}));
  const std::vector<XmlElement> rest{Code("OrganizationID", "Payer ID type", kPayerIdTypes),
                                     Text("OrganizationIDNo", "Company registration number"),
                                     Text("AuthorisedPersonName", "Authorised person"),
                                     Text("AuthorisedPersonDesignation", "Designation"),
                                     Text("EmployerName", "Company name"),
                                     Text("Telephone", "Telephone"),
                                     Text("AuthorisedPersonEmail", "E-mail"),
                                     Code("BatchIndicator", "Batch Indicator", {"O", "A"}),
                                     Date("BatchDate", "Date of file")};
  header.insert(header.end(), rest.begin(), rest.end());
  // Only Appendix 8B asks for it (FileHeader("13", true)).
  if (withIncorporationDate) header.push_back(Date("IncorporationDate", "ERIS incorporation date"));
  // Written last in every header, whatever the two options are.
  header.push_back(Text("DivisionOrBranchName", "Blank"));
  return header;
}

// The employee's identification and name, first in every record.
std::vector<XmlElement> Person() {
  return {Code("RecordType", "Record type", {"1"}), Code("IDType", "ID Type", kIdTypes),
          Text("IDNo", "ID Nos."), Text("NameLine1", "Name"), Text("NameLine2", "Name Line 2")};
}

// Takes the first list by value, appends the second to it and returns it. Callers use it to put
// the person fields before a document's own fields.
std::vector<XmlElement> Join(std::vector<XmlElement> first, const std::vector<XmlElement>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Every field named in this document must exist in the IR8A text layout of the matching part.
// Otherwise constructing an XmlProducer throws InternalFault.
XmlDocumentLayout Ir8aDocument() {
  // Positional aggregate order: file, schema, root, rootNamespace, header, record, detail, trailer
  // and trailerDetail wrappers, fieldsNamespace, typesNamespace (empty: no groups), then the
  // header, detail and trailer element lists. Detail and trailer are filled in below.
  XmlDocumentLayout d{OutputFile::Ir8a,
                      "IR8A",
                      "IR8A",
                      "http://www.iras.gov.sg/IR8ADef",
                      "IR8AHeader",
                      "IR8ARecord",
                      "IR8AST",
                      "IR8ATrailer",
                      "IR8ATrailerST",
                      "http://www.iras.gov.sg/IR8A",
                      "",
                      FileHeader("08", false),
                      {},
                      {}};
  // The person fields come first, then the IR8A fields in the order the XML writes them. Amounts
  // taken from the IR8A amount table use its names; the others are spelled out here.
  d.detailElements = Join(
      Person(),
      {
          Code("AddressType", "Address indicator", {"N", "F"}),
          Text("BlockNo", "Blank 96"),
          Text("StName", "Blank 106"),
          Text("LevelNo", "Blank 138"),
          Text("UnitNo", "Blank 141"),
          Text("PostalCode", "Blank 146"),
          Text("AddressLine1", "Address line 1"),
          Text("AddressLine2", "Address line 2"),
          Text("AddressLine3", "Address line 3"),
          Text("TX_UF_POSTAL_CODE", "Blank 242"),
          Code("CountryCode", "Country code", {"999", ""}),
          Text("Nationality", "Nationality code"),
          Code("Sex", "Sex", kSexes),
          Date("DateOfBirth", "Date of birth"),
          Dollars("Amount", "Amount"),
          Date("PaymentPeriodFromDate", "Period of payment from"),
          Date("PaymentPeriodToDate", "Period of payment to"),
          Dollars(Ir8aAmount::MosqueFund),
          Dollars(Ir8aAmount::Donations),
          Dollars(Ir8aAmount::EmployeeCpf),
          Dollars("Insurance", "Insurance"),
          Dollars(Ir8aAmount::Salary),
          Dollars(Ir8aAmount::Bonus),
          Dollars(Ir8aAmount::DirectorFees),
          Dollars(Ir8aAmount::Others),
          Dollars(Ir8aAmount::ShareGainsBefore2003),
          Dollars("ExemptIncome", "Exempt Income/ Income subject to Tax Remission"),
          Dollars("IncomeForTaxBorneByEmployer",
                  "Amount of employment income for which tax is borne by employer"),
          Dollars("IncomeForTaxBorneByEmployee",
                  "Fixed Amount of income tax liability for which tax borne by employee"),
          Code("BenefitsInKind", "Benefit in kind", kYesNo),
          Code("S45Applicable", "Section 45 Applicable", kYesNoBlank),
          Code("IncomeTaxBorneByEmployer", "Employee's Income Tax Borne by Employer", {"F", "P", "H", "N"}),
          Code("GratuityNoticePymExGratiaPaid", "Gratuity/payment in lieu of notice/ex-gratia", kYesNo),
          Code("CompensationRetrenchmentBenefitsPaid", "Compensation/Retrenchment benefits", kYesNo),
          Code("ApprovalObtainedFromIRAS", "Approval obtained from IRAS", kYesNoBlank),
          Date("ApprovalDate", "Date of Approval YYYYMMDD"),
          Code("CessationProvisions", "Cessation provisions", kYesNoBlank),
          Code("IR8SApplicable", "Form IR8S", kYesNo),
          Code("ExemptOrRemissionIncomeIndicator", "Exempt/Remission income indicator",
               {"1", "2", "3", "4", "N", ""}),
          Text("CompensationAndGratuity", "Compensation & Gratuity"),
          Cents(Ir8aAmount::Commission),
          Date("GrossCommissionPeriodFrom", "Period of Gross Commission payment"),
          Date("GrossCommissionPeriodTo", "(SPECIAL) Period of Gross Commission payment"),
          Code("GrossCommissionIndicator", "Gross Commission Indicator", {"M", "O", "B", ""}),
          Cents(Ir8aAmount::Pension),
          Cents(Ir8aAmount::Transport),
          Cents(Ir8aAmount::Entertainment),
          Cents(Ir8aAmount::OtherAllowances),
          Cents(Ir8aAmount::LumpSum),
          Cents(Ir8aAmount::Compensation),
          Cents("RetrenchmentBenefitsUpto311292", "Retirement benefits accrued up to 31.12.92"),
          Cents("RetrenchmentBenefitsFrom1993", "Retirement benefits accrued from 1993"),
          Cents(
              "EmployerContributionToPensionOrPFOutsideSg",
              "Contributions made by employer to any pension / provident fund constituted outside singapore"),
          Cents(Ir8aAmount::CpfExcess),
          Cents(Ir8aAmount::ShareGains),
          Cents(Ir8aAmount::BenefitsInKind),
          Dollars("EmployeesVoluntaryContributionToCPF",
                  "Employee voluntary contribution to CPF obligatory by contract of employment (overseas "
                  "posting)"),
          Text("Designation", "Designation"),
          Date("CommencementDate", "Date of commencement"),
          Date("CessationDate", "Date of cessation"),
          Date("BonusDecalrationDate", "Date of declaration of bonus"),
          Date("DirectorsFeesApprovalDate", "Date of approval of director fee"),
          Text("RetirementBenefitsFundName", "Name of fund for retirement benefits"),
          Text(
              "DesignatedPensionOrProvidentFundName",
              "Name of Designated Pension or Provident Fund for which employee made compulsory contribution"),
          Code("BankName", "Name of Bank", {"1", "2", "3", "4", ""}),
          Date("PayrollDate", "Date of Payroll"),
          Text("Filler", "Fillers - 393"),
          Empty("GratuityOrCompensationDetailedInfo"),
          Empty("ShareOptionGainsDetailedInfo"),
          Text("Remarks", "Fillers - 50"),
      });
  // A non-empty trailer list makes hasTrailer() true, so XmlProducer::Trailer writes the text
  // file's last trailer record into the trailer wrapper.
  d.trailerElements = {
      Code("RecordType", "Record type", {"2"}),
      Count("NoOfRecords", "Number of detail records"),
      Dollars("TotalPayment", "Total amount of payment"),
      Dollars("TotalSalary", "Total amount of Salary"),
      Dollars("TotalBonus", "Total amount of Bonus"),
      Dollars("TotalDirectorsFees", "Total amount of Directors Fee"),
      Dollars("TotalOthers", "Total amount of Others"),
      Dollars("TotalExemptIncome", "Total amount of exempt income"),
      Dollars("TotalIncomeForTaxBorneByEmployer",
              "Total amount of employment income for which tax is borne by employer"),
      Dollars("TotalIncomeForTaxBorneByEmployee",
              "Total amount of income tax liability for which tax is borne by employee"),
      Dollars("TotalDonation", "Total amount of donation"),
      Dollars("TotalCPF", "Total amount of CPF"),
      Dollars("TotalInsurance", "Total amount of Insurance"),
      Dollars("TotalMBF", "Total amount of MBF"),
      Text("Filler", "Filler"),
  };
  return d;
}

// IR8S has no trailer: its trailer wrapper names and trailer list are empty, so hasTrailer() is
// false and every trailer record becomes a detail record.
XmlDocumentLayout Ir8sDocument() {
  // The detail list starts with the person fields, and everything below is appended after them.
  XmlDocumentLayout d{
      OutputFile::Ir8s, "IR8S", "IR8S", "http://www.iras.gov.sg/IR8SDef", "IR8SHeader", "IR8SRecord",
      "IR8SST",         "",     "",     "http://www.iras.gov.sg/IR8S",    "",           FileHeader("", false),
      Person(),         {}};
  const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
  const char* const texts[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The six values of a month group, by their element endings and the text layout's captions.
  const std::pair<const char*, const char*> kinds[] = {
      {"OrdinaryWages", "Ordinary wages"},
      {"EmployersContributionToCPFOrdWages", "Employer CPF on ordinary wages"},
      {"EmployeesContributionToCPFOrdWages", "Employee CPF on ordinary wages"},
      {"AdditionalWages", "Additional wages"},
      {"EmployersContributionToCPFAddWages", "Employer CPF on additional wages"},
      {"EmployeesContributionToCPFAddWages", "Employee CPF on additional wages"}};
  // Month-major order, 12 × 6 = 72 Cents elements. For example, month 0 with the first kind gives
  // "JanuaryOrdinaryWages", which reads the field "Jan Ordinary wages".
  for (int month = 0; month < 12; ++month)
    for (const auto& [element, caption] : kinds)
      d.detailElements.push_back(
          Cents(std::string(months[month]) + element, std::string(texts[month]) + " " + caption));
  const char* const totals[] = {"Total ordinary wages",
                                "Total employer CPF on ordinary wages",
                                "Total employee CPF on ordinary wages",
                                "Total additional wages",
                                "Total employer CPF on additional wages",
                                "Total employee CPF on additional wages"};
  // The six yearly totals reuse the element endings of kinds, in the same order. For example, i =
  // 3 gives "GrantTotalAdditionalWages" from "Total additional wages".
  for (std::size_t i = 0; i < 6; ++i)
    d.detailElements.push_back(Dollars(std::string("GrantTotal") + kinds[i].first, totals[i]));
  // Built apart from the list so that blank can be set before it is copied in.
  XmlElement employers = Dollars("EmployersContribution", "Payment in lieu");
  // Marks the field as one the text file may leave blank.
  employers.blank = true;
  const std::vector<XmlElement> rest{
      Date("OverseasPostingFromDate", "Overseas posting from"),
      Date("OverseasPostingToDate", "Overseas posting to"),
      Code("ObligatoryCPFContribution", "Overseas contribution obligatory", kYesNoBlank),
      Code("CPFCappingApplied", "CPF capping applied", kYesNoBlank),
      Code("SgPermanentResidentStatusApproved", "PR approval indicator", kYesNo),
      Code("CPFBoardApprovalForFullContribution", "PR full contribution status", kYesNoBlank),
      employers,
      Dollars("EmployeesContribution", "Voluntary employee CPF"),
  };
  d.detailElements.insert(d.detailElements.end(), rest.begin(), rest.end());
  // Three refund blocks of ten elements each. For example, n = 2 gives
  // "RefundDetails2EmployeeRefundDate", read from "Refund 2 Employee refund date".
  for (int n = 1; n <= 3; ++n) {
    const std::string element = "RefundDetails" + std::to_string(n);
    const std::string field = "Refund " + std::to_string(n) + " ";
    const std::vector<XmlElement> refund{
        Dollars(element + "AdditionalWages", field + "Additional wages"),
        Date(element + "AdditionalWagesPaymentPeriodFromDate", field + "Additional wages from"),
        Date(element + "AdditionalWagesPaymentPeriodToDate", field + "Additional wages to"),
        Date(element + "AdditionalWagesPaymentDate", field + "Additional wages paid on"),
        Dollars(element + "RefundAmtToEmployersContribution", field + "Employer refund"),
        Dollars(element + "RefundAmtToEmployersContributionInterest", field + "Employer refund interest"),
        Date(element + "EmployerRefundDate", field + "Employer refund date"),
        Dollars(element + "RefundAmtToEmployeesContribution", field + "Employee refund"),
        Dollars(element + "RefundAmtToEmployeesContributionInterest", field + "Employee refund interest"),
        Date(element + "EmployeeRefundDate", field + "Employee refund date"),
    };
    d.detailElements.insert(d.detailElements.end(), refund.begin(), refund.end());
  }
  // Filler and Remarks close the record. This gives 5 person + 72 monthly + 6 totals + 8 + 30
  // refund + 2 = 123 detail elements.
  d.detailElements.push_back(Text("Filler", "Filler 1044"));
  d.detailElements.push_back(Text("Remarks", "Filler 1151"));
  return d;
}

// Appendix 8A, like IR8S, has no trailer wrappers or elements, so hasTrailer() is false.
XmlDocumentLayout Appendix8aDocument() {
  XmlDocumentLayout d{OutputFile::Appendix8a,
                      "A8A",
                      "A8A",
                      "http://www.iras.gov.sg/A8ADef",
                      "A8AHeader",
                      "A8ARecord",
                      "A8AST",
                      "",
                      "",
                      "http://www.iras.gov.sg/A8A",
                      "",
                      FileHeader("", false),
                      {},
                      {}};
  // Built without the person fields, which Join puts in front at the end.
  std::vector<XmlElement> record{
      Cents("ResidencePlaceValue", "Value of place of residence"),
      Text("ResidenceAddressLine1", "Address line 1"),
      Text("ResidenceAddressLine2", "Address line 2"),
      Text("ResidenceAddressLine3", "Address line 3"),
      Date("OccupationFromDate", "Period of occupation from"),
      Date("OccupationToDate", "Period of occupation to"),
      Count("NoOfDays", "Number of days"),
      Cents("AVOrRentByEmployer", "AV/Rent paid by employer"),
      Cents("RentByEmployee", "Rent Paid by employee"),
      Cents("FurnitureValue", "Value of Furniture/fitting/driver/gardener"),
      Cents("HardOrsoftFurnitureItemsValue", "Value for hard/soft furniture"),
      Cents("RefrigeratorValue", "Value for refrigerator"),
      Count("NoOfRefrigerators", "Unit: refrigerator"),
      Cents("VideoRecorderValue", "Value for video recorder"),
      Count("NoOfVideoRecorders", "Unit: video recorder"),
      Cents("WashingMachineDryerDishWasherValue", "Value for washing machine/dryer/dish washer"),
      Count("NoOfWashingMachines", "Unit: C-1"),
      Count("NoOfDryers", "Unit: C-2"),
      Count("NoOfDishWashers", "Unit: C-3"),
      Cents("AirConditionerValue", "Value for air conditioner"),
      Count("NoOfAirConditioners", "Unit: D-1"),
      Count("NoOfCentralACDining", "Unit: D-2"),
      Count("NoOfCentralACSitting", "Unit: D-3"),
      Count("NoOfCentralACAdditional", "Unit: D-4"),
      Cents("TVRadioAmpHiFiStereoElectriGuitarValue",
            "Value for TV, radio, amplifier, HI-FI stereo and electri guitar"),
      Count("NoOfTVs", "Unit: E-1"),
      Count("NoOfRadios", "Unit: E-2"),
      Count("NoOfAmplifiers", "Unit: E-3"),
      Count("NoOfHiFiStereos", "Unit: E-4"),
      Count("NoOfElectriGuitar", "Unit: E-5"),
      Cents("ComputerAndOrganValue", "Value for computer and orgran"),
      Count("NoOfComputers", "Unit: F-1"),
      Count("NoOfOrgans", "Unit: F-2"),
      Cents("SwimmingPoolValue", "Value for swimming pools"),
      Count("NoOfSwimmingPools", "Unit: G-1"),
      Cents("PublicUtilities", "public utilities"),
      Cents("Telephone", "Telephone"),
      Cents("Pager", "Pager"),
      Cents("Suitcase", "Suitcase"),
      Cents("GolfBagAndAccessories", "Golf Bag & Accessories"),
      Cents("Camera", "Camera"),
      Cents("Servant", "Servant"),
      Cents("Driver", "Driver"),
      Cents("GardenerOrCompoundUpkeep", "Gardener or upkeep of compound"),
      Cents("OtherBenefitsInKindValue", "Value for other benefits-in-kind"),
      Cents("HotelAccommodationValue", "Value of hotel accommodation provided"),
  };
  // Each hotel stay category expands to three Count/Cents elements, 4 × 3 = 12 in all.
  const std::pair<const char*, const char*> stays[] = {
      {"SelfWifeChildAbove20", "Self/wife/child > 20 years old"},
      {"ChildBetween8And20", "Child age 8 - 20"},
      {"ChildBetween3And7", "Child age 3 to 7"},
      {"ChildBelow3", "Child age < 3 years old"}};
  // For example, the last entry gives "ChildBelow3NoOfPersons", "ChildBelow3NoOfDays" and
  // "ChildBelow3Value", read from "Child age < 3 years old: persons", ": days" and ": value".
  for (const auto& [element, caption] : stays) {
    record.push_back(Count(std::string(element) + "NoOfPersons", std::string(caption) + ": persons"));
    record.push_back(Count(std::string(element) + "NoOfDays", std::string(caption) + ": days"));
    record.push_back(Cents(std::string(element) + "Value", std::string(caption) + ": value"));
  }
  const std::vector<XmlElement> rest{
      Cents("Percent2OfBasic", "2% of basic salary"),
      Cents("CostOfLeavePassageAndIncidentalBenefits", "Cost of home leave passage and incidental benefits"),
      Count("NoOfLeavePassageSelf", "Home leave passages: self"),
      Count("NoOfLeavePassageWife", "Home leave passages: wife"),
      Count("NoOfLeavePassageChildren", "Home leave passages: children"),
      Code("OHQStatus", "QHQ status", kYesNo),
      Cents("InterestPaidByEmployer", "Interest payment made by employer to a 3rd party"),
      Cents("LifeInsurancePremiumsPaidByEmployer", "Life Insurance"),
      Cents("FreeOrSubsidisedHoliday", "Free or subsidised holiday including air passage, etc"),
      Cents("EducationalExpenses", "Educational expenses including tutor provided"),
      Cents("NonMonetaryAwardsForLongService", "Non monetary awards for long service"),
      Cents("EntranceOrTransferFeesToSocialClubs",
            "Entrance/transfer fees and annual subscription to social or recreational clubs"),
      Cents("GainsFromAssets", "Gains from assets"),
      Cents("FullCostOfMotorVehicle", "Full cost of motor vehicle given to employee"),
      Cents("CarBenefit", "Car benefits"),
      Cents("OthersBenefits", "Other benefits"),
      Cents("TotalBenefitsInKind", "Total value of benefits in kind"),
      Count("NoOfEmployeesSharingQRS", "Number of employees sharing"),
      Text("Filler", "Filler 562"),
      Text("Remarks", "Filler 751"),
  };
  record.insert(record.end(), rest.begin(), rest.end());
  // The person fields go first, then the record fields in the order built above.
  d.detailElements = Join(Person(), record);
  return d;
}

// One plan row: the slot of the section's text layout (ESOP slots have no exempt amount).
XmlElement PlanRow(int number, const std::string& section, int slot) {
  // For example, section "CSOP" and slot 2 give the prefix "CSOP 2 ", so the gross gain reads
  // "CSOP 2 Gross gain".
  const std::string field = section + " " + std::to_string(slot) + " ";
  std::vector<XmlElement> row{
      Text("CompanyIDType", field + "Blank"),
      Text("CompanyIDNo", field + "RCB No"),
      Text("CompanyName", field + "Company name"),
      Text("PlanType", field + "Plan type"),
      Date("DateOfGrant", field + "Date of grant"),
      Date("DateOfExercise", field + "Date of exercise"),
      Decimals5("Price", field + "Exercise price"),
      Decimals5("OpenMarketValueAtDateOfGrant", field + "Market value at grant"),
      Decimals5("OpenMarketValueAtDateOfExercise", field + "Market value at exercise"),
      Decimals5("NoOfShares", field + "Shares acquired")};
  // ESOP rows have 12 children and the other sections 13.
  if (section != "ESOP") row.push_back(Cents("ExemptGrossAmountUnderERIS", field + "Exempt amount"));
  row.push_back(Cents("NonExemptGrossAmount", field + "Gross not qualifying"));
  row.push_back(Cents("GrossAmountGains", field + "Gross gain"));
  // The group name carries the running number across all sections, not the slot within one
  // section.
  return Group("Record" + std::to_string(number), std::move(row));
}

// The only document with a types namespace, which the children of its Record, section total and
// SectionE groups are written in.
XmlDocumentLayout Appendix8bDocument() {
  XmlDocumentLayout d{OutputFile::Appendix8b,
                      "A8B",
                      "A8B2009",
                      "http://www.iras.gov.sg/A8BDef2009",
                      "A8BHeader",
                      "A8BRecord",
                      "A8B2009ST",
                      "A8BTrailer",
                      "A8BTrailer2009ST",
                      "http://www.iras.gov.sg/A8B2009",
                      "http://www.iras.gov.sg/SchemaTypes",
                      FileHeader("13", true),
                      {},
                      {}};
  // The person fields are listed in full here rather than taken from Person(), and are followed by
  // nationality, sex and birth date.
  d.detailElements = {Code("RecordType", "Record type", {"1"}),
                      Code("IDType", "ID Type", kIdTypes),
                      Text("IDNo", "ID Nos."),
                      Text("NameLine1", "Name"),
                      Text("NameLine2", "Name Line 2"),
                      Text("Nationality", "Nationality code"),
                      Code("Sex", "Sex", kSexes),
                      Date("DateOfBirth", "Date of birth")};
  const char* const sections[] = {"ESOP", "EESOP", "CSOP", "ERIS"};
  const char* const letters[] = {"A", "B", "C", "D"};
  // Counts across sections, so section index s with slot k becomes Record(s × kOptionSlots + k).
  int number = 1;
  for (int section = 0; section < 4; ++section) {
    for (int slot = 1; slot <= kOptionSlots; ++slot)
      d.detailElements.push_back(PlanRow(number++, sections[section], slot));
    const std::string total = std::string(sections[section]) + " total ";
    std::vector<XmlElement> totals;
    int i = 1;
    // Only EESOP, CSOP and ERIS totals have the two exempt amounts. ESOP totals are numbered 1 to
    // 4 and the others 1 to 6. For example, "EESOP total 1" is TotalGrossAmountExemptAfter2003,
    // while "ESOP total 1" is TotalGrossAmountNonExemptAfter2003.
    if (section > 0) {
      totals.push_back(Cents("TotalGrossAmountExemptAfter2003", total + std::to_string(i++)));
      totals.push_back(Cents("TotalGrossAmountExemptBefore2003", total + std::to_string(i++)));
    }
    totals.push_back(Cents("TotalGrossAmountNonExemptAfter2003", total + std::to_string(i++)));
    totals.push_back(Cents("TotalGrossAmountNonExemptBefore2003", total + std::to_string(i++)));
    totals.push_back(Cents("TotalGrossAmountGainsAfter2003", total + std::to_string(i++)));
    totals.push_back(Cents("TotalGrossAmountGainsBefore2003", total + std::to_string(i++)));
    d.detailElements.push_back(
        Group(std::string("Section") + letters[section] + "Totals", std::move(totals)));
  }
  // The grand totals and the closing Remarks and Filler are one group, so they too go into the
  // types namespace.
  d.detailElements.push_back(Group(
      "SectionE",
      {Cents("NonExemptGrandTotalGrossAmountAfter2003", "Not qualifying, 2003 and later or other plans"),
       Cents("NonExemptGrandTotalGrossAmountBefore2003", "Not qualifying, before 2003"),
       Cents("GainsGrandTotalGrossAmountAfter2003", "Gains, 2003 and later or other plans"),
       Cents("GainsGrandTotalGrossAmountBefore2003", "Gains, before 2003"), Text("Remarks", "Filler 9251"),
       Text("Filler", "Filler 9116")}));

  // The trailer holds the record type and count, 22 section totals (ESOP lacks the two exempt
  // ones, so 4 + 3 × 6), 4 grand totals and a Filler: 29 elements.
  d.trailerElements = {Code("RecordType", "Record type", {"2"}),
                       Count("NoOfRecords", "Number of detail records")};
  for (int section = 0; section < 4; ++section) {
    const std::string prefix = std::string("Section") + letters[section] + "Trailer";
    const std::string total = std::string(sections[section]) + " file total ";
    int i = 1;
    for (const char* kind : {"Exempt", "NonExempt", "Gains"}) {
      // ESOP has no exempt totals, and skipping before the inner loop keeps its numbering at 1 to
      // 4.
      if (section == 0 && std::string(kind) == "Exempt") continue;
      for (const char* when : {"After2003", "Before2003"})
        d.trailerElements.push_back(
            Cents(prefix + kind + "TotalGrossAmount" + when, total + std::to_string(i++)));
    }
  }
  // For example, the third element is "SectionETrailerGainsGrandTotalGrossAmountAfter2003", read
  // from "Grand file total 3".
  int grand = 1;
  for (const char* kind : {"NonExempt", "Gains"})
    for (const char* when : {"After2003", "Before2003"})
      d.trailerElements.push_back(
          Cents(std::string("SectionETrailer") + kind + "GrandTotalGrossAmount" + when,
                "Grand file total " + std::to_string(grand++)));
  d.trailerElements.push_back(Text("Filler", "Filler"));
  return d;
}

}  // namespace

// Trailer falls out of the switch together with any value outside the enumeration, so every part
// returns a list, possibly empty.
const std::vector<XmlElement>& XmlDocumentLayout::elements(XmlPart part) const {
  switch (part) {
    case XmlPart::Header:
      return headerElements;
    case XmlPart::Detail:
      return detailElements;
    case XmlPart::Trailer:
      break;
  }
  return trailerElements;
}

// Maps the XML part to the text record kind of the same name and asks for the positions of the
// mirrored file. A supplement's layout has file Ir8a, so it reads IR8A positions.
std::vector<FieldPosition> XmlDocumentLayout::positions(XmlPart part) const {
  const RecordKind kind = part == XmlPart::Header   ? RecordKind::Header
                          : part == XmlPart::Detail ? RecordKind::Detail
                                                    : RecordKind::Trailer;
  return IncomeTaxPositions(file, kind);
}

const XmlDocumentLayout& XmlLayoutOf(OutputFile file) {
  // Function-local statics: all four layouts are built together on the first call and live for the
  // rest of the program, so returned references and pointers stay valid.
  static const XmlDocumentLayout ir8a = Ir8aDocument(), ir8s = Ir8sDocument(),
                                 appendix8a = Appendix8aDocument(), appendix8b = Appendix8bDocument();
  switch (file) {
    case OutputFile::Ir8a:
    // A supplement is written with the IR8A layout.
    case OutputFile::Supplement:
      return ir8a;
    case OutputFile::Ir8s:
      return ir8s;
    case OutputFile::Appendix8a:
      return appendix8a;
    case OutputFile::Appendix8b:
      // Appendix8b, and any value the switch does not list, return the Appendix 8B layout.
      break;
  }
  return appendix8b;
}

const std::vector<const XmlDocumentLayout*>& XmlDocuments() {
  // Pointers to the same statics XmlLayoutOf returns, in the fixed order IR8A, IR8S, A8A, A8B.
  static const std::vector<const XmlDocumentLayout*> documents{
      &XmlLayoutOf(OutputFile::Ir8a), &XmlLayoutOf(OutputFile::Ir8s), &XmlLayoutOf(OutputFile::Appendix8a),
      &XmlLayoutOf(OutputFile::Appendix8b)};
  return documents;
}

}  // namespace yearend::esubmission
