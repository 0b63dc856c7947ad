// The validator over the generators' layouts and submission rows.
#include "esubmission/Validation.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "common/TextUtils.h"
#include "esubmission/Appendix8aFile.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/CrimsonAppendix8bFile.h"
#include "esubmission/CrimsonIr8aFile.h"
#include "esubmission/CrimsonIr8sFile.h"
#include "esubmission/FieldWriter.h"
#include "esubmission/CrimsonRun.h"
#include "esubmission/GenerationParameters.h"
#include "esubmission/IncomeTaxRun.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/Ir8sFile.h"
#include "esubmission/WrittenFiles.h"
#include "reports/Appendix8aForm.h"
#include "yearend/ParameterSetup.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::esubmission {

namespace {

// The characters HasCrimsonRefusedCharacter looks for with find_first_of. Any one of them in a
// text field of the Crimson files raises a "crimson-char" error in SegmentScan, and the fix text
// at that check lists the same set for the user.
constexpr std::string_view kCrimsonRefused = "|^[]`{}!~<>?=;:\"";
// The last character of a zoned amount that is negative: "}" for 0, "J" to "R" for 1 to 9.
constexpr std::string_view kOverpunched = "}JKLMNOPQR";

// True only for a non-empty run of digits. An empty text is false rather than vacuously all
// digits, so a blank postal code or a one-character amount body fails the callers' tests.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Goes through unsigned char so bytes above 127 never reach toupper as negative values. It lets
// the NRIC/FIN prefix test and the search for DIRECTOR in the designation ignore case.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Gathers findings into the caller's vector, stamping each with the file and employee of the last
// Start. Every check calls Start before it scans a record, and the error log's observer reports
// through the same stamp, so a generator message lands on the record being built. It holds
// references to the vector and options, so it must not outlive them.
class Collector {
 public:
  Collector(std::vector<Finding>& out, const ValidationOptions& options) : out_(out), options_(options) {}

  // An empty employee marks the header (company) record; FindingLine prints it as "(company)".
  void Start(std::string file, std::string employee) {
    file_ = std::move(file);
    employee_ = std::move(employee);
  }
  // Findings are appended in call order, which is the order the listing and FindingLine output
  // show them before WithoutRepeats removes duplicates.
  void Add(Severity severity, std::string field, std::string value, std::string rule, std::string fix) {
    out_.push_back({severity, file_, employee_, std::move(field), std::move(value), std::move(rule),
                    std::move(fix)});
  }
  void Error(std::string field, std::string value, std::string rule, std::string fix) {
    Add(Severity::Error, std::move(field), std::move(value), std::move(rule), std::move(fix));
  }
  void Warning(std::string field, std::string value, std::string rule, std::string fix) {
    Add(Severity::Warning, std::move(field), std::move(value), std::move(rule), std::move(fix));
  }
  // A message the generation would put in its error listing: an error of the record at hand, once.
  void ListingMessage(std::string_view message) {
    // The key joins file, employee and message with newlines. The same message for the same record
    // is reported once, while the same message for another employee or another file is kept.
    // insert().second is false on a repeat, which ends the call.
    if (!listed_.insert(file_ + '\n' + employee_ + '\n' + std::string(message)).second) return;
    Error("Error listing", std::string(message), "error-listing",
          "The generation lists this message in its error listing; correct the record before generating.");
  }
  // Scan and SegmentScan read the batch indicator from here to decide whether negatives are
  // refused.
  const ValidationOptions& options() const { return options_; }

 private:
  std::set<std::string> listed_;
  std::vector<Finding>& out_;
  const ValidationOptions& options_;
  std::string file_, employee_;
};

using Values = std::map<std::string, std::string>;

// Evaluates every field of a layout as the generator would and applies the rules any field obeys:
// characters, numbers that overflow or are negative, text cut by its width. Gives the values by name.
// isAmount tells the amounts an amendment batch may state negative differences in from the counts, prices and
// numbers of shares, which it states as they are.
template <class Source>
Values Scan(const Layout<Source>& layout, Source& source, Collector& c, bool negativesAllowed = false,
            bool (*isAmount)(std::string_view) = nullptr) {
  // Values holds every field that evaluated, by layout name, including those that broke a rule.
  // Only fields whose content threw are missing, and later lookups read those as empty.
  Values values;
  // Any indicator other than "A" counts as an original. When the caller allows negatives (the
  // Appendix 8B scan), original is false, so no negative check runs for that layout in either
  // batch.
  const bool amendment = c.options().batchIndicator == "A";
  const bool original = !amendment && !negativesAllowed;
  for (const Field<Source>& field : layout) {
    std::string value;
    // A field whose content throws is reported as a generator error and skipped, so one faulty
    // field does not stop the scan of the rest of the record.
    try {
      value = field.content(source);
    } catch (const std::exception& e) {
      c.Error(field.name, "", "generator", std::string(e.what()) + ": the run would stop here; correct it first.");
      continue;
    }
    values[field.name] = value;
    // A field padded with '0' or with no pad character is taken as a number. Numbers skip the
    // ASCII test because the last character of a zoned amount is the writer's overpunch letter or
    // brace.
    const bool number = field.writer.pad == '0' || field.writer.pad == '\0';
    // The character rules judge text the user keyed; an amount's overpunch is the writer's own.
    if (!number && !IsPrintableAscii(value)) {
      c.Error(field.name, value, "ascii",
              "Retype it with plain letters, digits and punctuation: accented letters, symbols outside "
              "ASCII and control characters are refused.");
    }
    // Left-justified values are trimmed so the writer's padding blanks do not count towards the
    // width; other values are measured as they are.
    const std::string used = field.writer.writer == Writer::Left ? TrimSpaces(value) : value;
    const auto width = static_cast<std::size_t>(field.width);
    if (number) {
      if (used.size() > width) {
        c.Error(field.name, used, "overflow",
                "The amount has more digits than the field's " + std::to_string(field.width) +
                    " and would be cut; check the figure, or split it as IRAS advises.");
      }
      // A zoned amount is digits with the last one overpunched; a one-letter flag in a zero-padded field
      // (a status "N") is not an amount.
      const bool negative = used.size() >= 2 && AllDigits(std::string_view(used).substr(0, used.size() - 1)) &&
                            kOverpunched.find(used.back()) != std::string_view::npos;
      // Example: "00012J" has five digits before a J from kOverpunched, so it is negative. A lone
      // "N" flag has size 1 and is never taken as negative.
      if (original && negative) {
        c.Error(field.name, used, "negative",
                "An Original batch takes no negative amount: correct the figure, or report the reduction "
                "in an Amendment batch.");
      } else if (amendment && negative && isAmount && !isAmount(field.name)) {
        c.Error(field.name, used, "negative",
                "An Amendment batch states a count, price or number of shares as it is, never negative: "
                "correct the figure.");
      }
    } else if (used.size() > width) {
      c.Warning(field.name, used, "cut",
                "Only the first " + std::to_string(field.width) + " characters are written (\"" +
                    used.substr(0, width) + "\"); shorten it.");
    }
  }
  return values;
}

// Declared ahead because CheckHeader calls it before its definition below.
void CheckPayerId(const std::string& payerType, const std::string& reference, Collector& c);

// The Crimson Logic header carries no authorised person nor designation.
void CheckHeader(const Values& v, Collector& c, bool crimson = false) {
  // The header rules see trimmed values, and a field the layout did not produce reads as blank.
  auto value = [&v](const std::string& name) {
    const auto it = v.find(name);
    return it == v.end() ? std::string() : TrimSpaces(it->second);
  };
  // A blank reference gets only the "enter it" finding. The length and character test applies to a
  // non-blank one, e.g. 9 or 10 letters and digits, nothing else.
  const std::string reg = value("Company registration number");
  if (reg.empty()) {
    c.Error("Company registration number", reg, "header",
            "Enter the company's tax reference (UEN or registration number) in the company particulars.");
  } else if (reg.size() < 9 || reg.size() > 10 ||
             !std::all_of(reg.begin(), reg.end(), [](unsigned char ch) { return std::isalnum(ch); })) {
    c.Error("Company registration number", reg, "header",
            "A tax reference is 9 or 10 letters and digits (for example 198701234K); correct CO_REG.");
  }
  const std::string payer = value("Payer ID type");
  const auto& payerTypes = ParameterSetup::PayerIdTypes();
  // The payer ID shape is compared only when the payer type is one of the setup choices. An
  // unknown or blank type gives one finding about the type instead of a second about the
  // reference.
  if (payer.empty() || std::none_of(payerTypes.begin(), payerTypes.end(),
                                    [&payer](const auto& choice) { return choice.value == payer; }))
    c.Error("Payer ID type", payer, "header",
            "Choose the payer ID type that goes with the tax reference (ROB, ROC, ASGD, ITR, UENO, ...) in "
            "Parameter Setup.");
  else
    CheckPayerId(payer, reg, c);
  // The Crimson header has no such fields, so requiring them there would report every Crimson run.
  if (!crimson && value("Authorised person").empty())
    c.Error("Authorised person", "", "header", "Enter the authorised person in Parameter Setup.");
  if (!crimson && value("Designation").empty())
    c.Error("Designation", "", "header", "Enter the authorised person's designation in Parameter Setup.");
  if (value("Company name").empty())
    c.Error("Company name", "", "header", "Enter the company name in the company particulars.");
  // Every character must be a digit, blank, '-', '+', '(' or ')', and at least 8 must be digits.
  // For example "+65 6123-4567" has 10 digits and passes; "6123 456" has 7 and fails. An empty
  // number fails through telOk starting false.
  const std::string tel = value("Telephone");
  int digits = 0;
  bool telOk = !tel.empty();
  for (unsigned char ch : tel) {
    if (std::isdigit(ch)) ++digits;
    else if (ch != ' ' && ch != '-' && ch != '+' && ch != '(' && ch != ')') telOk = false;
  }
  if (!telOk || digits < 8)
    c.Error("Telephone", tel, "header",
            "Enter a telephone number of at least 8 digits (digits, blanks, + - and brackets) in the company "
            "particulars.");
  const std::string mail = value("E-mail");
  const std::size_t at = mail.find('@');
  const bool mailOk = at != std::string::npos && at > 0 && mail.find('@', at + 1) == std::string::npos &&
                      mail.find('.', at) != std::string::npos && mail.back() != '.' &&
                      mail.find(' ') == std::string::npos;
  if (!mailOk)
    c.Error("E-mail", mail, "header", "Enter the contact e-mail address (name@domain) in Parameter Setup.");
}

void CheckIdentification(const Row& employee, const Identification& id, const std::string& designation,
                         Collector& c) {
  // With no identification at all, the prefix and check-letter tests below have nothing to test,
  // so the rule stops after the one finding.
  if (id.kind == IdKind::None) {
    c.Error("ID Nos.", "", "required",
            "Enter the NRIC, FIN, work permit or passport number on the employee record.");
    return;
  }
  const std::string nric = TrimSpaces(employee.text("NEW_IC"));
  // A filled NRIC field with a non-NRIC kind means another number is written in its place; the
  // warning names the number actually written.
  if (!nric.empty() && id.kind != IdKind::Nric)
    c.Warning("ID Nos.", nric, "id-type",
              "The NRIC field holds a number that does not begin with S or T, so " + id.number +
                  " is written instead; move a FIN to the income tax number field.");
  if (id.kind == IdKind::Nric || id.kind == IdKind::Fin) {
    const std::string number = Upper(id.number);
    const char first = number.empty() ? '\0' : number[0];
    // An NRIC must start with S or T and a FIN with F or G. A wrong prefix ends the check, since
    // the check letter is computed only for those four prefixes.
    const bool prefixOk = id.kind == IdKind::Nric ? (first == 'S' || first == 'T') : (first == 'F' || first == 'G');
    if (!prefixOk) {
      c.Error("ID Type", id.type + " " + number, "id-type",
              id.kind == IdKind::Fin ? "A FIN begins with F or G; correct the income tax number field."
                                     : "An NRIC begins with S or T; correct the NRIC field.");
      return;
    }
    const char letter = IdCheckLetter(number);
    // IdCheckLetter returns '\0' for a non-digit among the seven digits, and a length other than 9
    // is caught here. Only a well-formed number reaches the letter comparison.
    if (letter == '\0' || number.size() != 9) {
      c.Error("ID Nos.", number, "check-letter",
              "An NRIC or FIN is a letter, seven digits and a check letter (S1234567D); correct the number.");
    } else if (number[8] != letter) {
      c.Error("ID Nos.", number, "check-letter",
              "The check letter of " + number.substr(0, 8) + " is " + std::string(1, letter) +
                  ", not " + number.substr(8) + "; correct the number from the employee's card.");
    }
  } else if (id.kind == IdKind::WorkPermit && id.invalidWorkPermit) {
    c.Error("ID Nos.", id.number, "id-type",
            "A work permit number has a blank as its second character (N NNNNNNNC); correct it.");
  }
  // ID types "5" and "6" (which the message calls a Malaysian IC or passport) pass only when the
  // designation contains DIRECTOR in any case. A designation absent from the values reads as empty
  // and fails the test.
  if ((id.type == "5" || id.type == "6") && Upper(designation).find("DIRECTOR") == std::string::npos)
    c.Error("ID Type", id.type + " " + id.number, "id-director",
            "A Malaysian IC or passport is taken only for a director; enter the employee's NRIC, FIN or work "
            "permit number.");
}

// Pairs a layout field name with the IR8AR amount it is written from, so the warning can name both
// the field and the amount's column.
struct CentsField {
  const char* field;        // the layout's field name
  ir8a::Ir8aAmount source;  // the IR8AR amount
};

// Whole-dollar fields of relief (what the employee gives): IRAS wants them rounded up, the layout drops
// the cents. Income fields are rounded down, as the layout does, and need no finding.
constexpr CentsField kRoundUpFields[] = {
    {"MBF", ir8a::Ir8aAmount::MosqueFund},
    {"Donation", ir8a::Ir8aAmount::Donations},
    {"CPF", ir8a::Ir8aAmount::EmployeeCpf},
};

// It runs on values from both Scan and SegmentScan, so the field names it looks up must exist in
// both formats. A name missing from a format's values reads as empty.
void CheckIr8aDetail(const Row& employee, const Ir8arFigures& figures, const Row& appendix, const Identification& id,
                     const ServiceDates& dates, const Values& v, const SubmissionData& data,
                     const app::Session& session, Collector& c) {
  auto value = [&v](const std::string& name) {
    const auto it = v.find(name);
    return it == v.end() ? std::string() : it->second;
  };
  CheckIdentification(employee, id, value("Designation"), c);

  if (TrimSpaces(employee.text("EMP_NAME")).empty())
    c.Error("Name", "", "required", "Enter the employee's name as on the NRIC or passport.");
  const std::string sex = TrimSpaces(employee.text("SEX"));
  if (sex.empty()) c.Error("Sex", "", "required", "Enter the employee's sex (M or F).");
  else if (sex != "M" && sex != "F") c.Error("Sex", sex, "required", "The sex is M or F; correct it.");
  const Date dob = employee.date("DOB");
  if (dob.isNull()) c.Error("Date of birth", "", "required", "Enter the employee's date of birth.");

  // Address: what is past the third line of 30 is lost; a local address has a 6-digit postal code.
  const std::string address = employee.text("ADDR1") + " " + employee.text("ADDR2") + " " +
                              employee.text("ADDR3") + " " + employee.text("POSTAL_CODE");
  // Only an employee with a first address line is checked, so an employee without an address gets
  // neither the wrap warning nor the postal-code error.
  if (!TrimSpaces(employee.text("ADDR1")).empty()) {
    const std::vector<std::string> lines = WrapAddress(TrimSpaces(address), 30);
    if (lines.size() > 3) {
      std::string lost;
      for (std::size_t i = 3; i < lines.size(); ++i) lost += (lost.empty() ? "" : " ") + lines[i];
      c.Warning("Address line 3", lost, "cut",
                "The address needs more than three lines of 30; \"" + lost +
                    "\" would be lost. Shorten the address lines.");
    }
    const std::string postal = TrimSpaces(employee.text("POSTAL_CODE"));
    if (postal.size() != 6 || !AllDigits(postal))
      c.Error("Address line 3", postal, "postal-code",
              "A local address needs a postal code of 6 digits; correct POSTAL_CODE on the employee record.");
  }

  // Relief fields whose cents the file drops.
  for (const CentsField& f : kRoundUpFields) {
    const Money amount = figures.money(f.source);
    // Only a positive amount with cents is reported. For 120.40, wholeDollars gives 120 for the
    // written figure and the message suggests entering 121.00.
    if (amount > Money() && amount.units() % Money::Scale != 0) {
      const std::int64_t up = amount.wholeDollars() + 1;
      c.Warning(f.field, amount.toText(2), "cents",
                "The file drops the cents (" + std::to_string(amount.wholeDollars()) +
                    ") but IRAS rounds contributions and donations up: enter " + std::to_string(up) +
                    ".00 in " + ir8a::ColumnOf(f.source) + " to claim the full relief.");
    }
  }

  // Dates against the basis year.
  const Date hired = dates.hired;
  const Date terminated = dates.terminated;
  // Each date test runs only when its dates are present. A missing hire or termination date skips
  // the tests that need it, and is never an error here.
  if (!hired.isNull() && hired > session.YearEnd)
    c.Error("Date of commencement", hired.compact(), "dates",
            "The employee starts after " + session.PayYear +
                "; correct the hire date, or leave the employee out of this year's submission.");
  if (!terminated.isNull() && terminated < session.YearStart)
    c.Error("Date of cessation", terminated.compact(), "dates",
            "The employee left before " + session.PayYear + "; correct the termination date.");
  if (!terminated.isNull() && !hired.isNull() && terminated < hired)
    c.Error("Date of cessation", terminated.compact(), "dates",
            "The termination date is before the hire date " + hired.compact() + "; correct one of them.");
  if (!dob.isNull() && !hired.isNull() && dob >= hired)
    c.Error("Date of birth", dob.compact(), "dates",
            "The date of birth is not before the hire date " + hired.compact() + "; correct it.");

  // Amounts that need their companion.
  const Row ir8apara = data.ir8apara();
  // These companion dates come from the company's ir8apara row, so one missing date is reported
  // once for every employee with that amount.
  if (figures.money(ir8a::Ir8aAmount::Bonus) > Money() && ir8apara.date("1998_BONUS_DECLARED").isNull())
    c.Error("Date of declaration of bonus", "", "bonus-date",
            "A bonus needs its date of declaration: enter it in Parameter Setup.");
  if (figures.money(ir8a::Ir8aAmount::DirectorFees) > Money() && ir8apara.date("DIRECTOR_APPROVAL").isNull())
    c.Error("Date of approval of director fee", "", "fee-date",
            "A director's fee needs the date the fee was approved: enter it in Parameter Setup.");
  const Money gratuity = ir8a::Ir8aFiguresView(figures).LumpSum();
  // A lump sum that is non-zero either way, negative included, needs its remark.
  if (!gratuity.isZero() && TrimSpaces(appendix.text("GRATUITY_REMARK")).empty())
    c.Error("Gratuity/Notice In Lieu/Ex-gratia", gratuity.toText(2), "gratuity-reason",
            "Enter the reason for the gratuity, notice pay or ex-gratia payment in the employee's year-end "
            "record.");
  if (!appendix.money("FUND_PAID_EMPLOYER").isZero() && TrimSpaces(appendix.text("FUND_DESC")).empty())
    c.Error("Contributions made by employer to any pension / provident fund constituted outside singapore",
            appendix.money("FUND_PAID_EMPLOYER").toText(2), "fund-name",
            "Enter the name of the pension or provident fund in the employee's year-end record.");
  const Money accrued = appendix.money("ACCRUED_1") + appendix.money("ACCRUED_2");
  if (!accrued.isZero() && TrimSpaces(appendix.text("RETIRE_NAME")).empty())
    c.Error("Name of fund for retirement benefits", accrued.toText(2), "fund-name",
            "Enter the name of the fund paying the retirement benefits in the employee's year-end record.");
  const Money gains = figures.money(ir8a::Ir8aAmount::ShareGains) + figures.money(ir8a::Ir8aAmount::ShareGainsBefore2003);
  // A share-option gain needs an Appendix 8B record: HasShareOptions must find option rows for the
  // employee number.
  if (!gains.isZero() && !data.HasShareOptions(employee.text("EMP_NO")))
    c.Error("Gains and profits from share options for S10(1)(b)", gains.toText(2), "share-option",
            "A gain from share options needs its Appendix 8B record: enter the options exercised in the "
            "stock option records, or correct the gain.");
}

// ---- Rules of the upload's published errors that the layouts alone do not show.

// pattern: 'n' a digit, 'a' a letter, anything else itself.
bool Matches(std::string_view text, std::string_view pattern) {
  // The lengths must match exactly. 'n' takes a digit and 'a' a letter; any other pattern
  // character must equal the text's character uppercased. So "f0001234k" matches "F000nnnnna", and
  // a literal lowercase n or a cannot be expressed.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    const bool ok = pattern[i] == 'n'   ? std::isdigit(ch) != 0
                    : pattern[i] == 'a' ? std::isalpha(ch) != 0
                                        : std::toupper(ch) == static_cast<unsigned char>(pattern[i]);
    if (!ok) return false;
  }
  return true;
}

struct PayerIdFormat {
  const char* type;  // the payer ID type's value in Parameter Setup
  const char* name;
  std::vector<const char*> patterns;
  // The shapes text is shown to the user only; matching uses the patterns.
  const char* shapes;  // as the upload's list of errors writes them
};

// The formats the upload takes for each payer ID type; the others (CRN, MCST, GSTN) are not checked.
const std::vector<PayerIdFormat>& PayerIdFormats() {
  // Built once on first call. A reference passes when any one of its type's patterns matches.
  static const std::vector<PayerIdFormat> formats{
      {"7", "ROB", {"nnnnnnnna"}, "NNNNNNNNC"},
      {"8", "ROC", {"nnnnnnnnna", "F000nnnnna", "Fnnnnna"}, "YYYYNNNNNC, F000NNNNNC or FNNNNNC"},
      {"U", "UEN", {"Snnaannnna", "Tnnaannnna"}, "SYYPQNNNNC or TYYPQNNNNC"},
      {"A", "ASGD", {"Annnnnnna"}, "ANNNNNNNC"},
      {"I", "ITR", {"4nnnnnnnna"}, "4NNNNNNNNC"},
  };
  return formats;
}

void CheckPayerId(const std::string& payerType, const std::string& reference, Collector& c) {
  const auto& formats = PayerIdFormats();
  const auto format = std::find_if(formats.begin(), formats.end(),
                                   [&payerType](const PayerIdFormat& f) { return payerType == f.type; });
  // A type with no entry, or an empty reference (already reported by CheckHeader), is not checked.
  // For type "8" the reference "200012345K" matches "nnnnnnnnna" and passes.
  if (format == formats.end() || reference.empty()) return;
  if (std::any_of(format->patterns.begin(), format->patterns.end(),
                  [&reference](const char* pattern) { return Matches(reference, pattern); }))
    return;
  c.Error("Company registration number", reference, "payer-id",
          std::string("A payer ID of type ") + format->name + " is " + format->shapes +
              " (N a digit, C the check letter, YYYY or YY a year, PQ the entity type): correct CO_REG, or "
              "choose the payer ID type that goes with it in Parameter Setup.");
}

bool Flagged(const std::string& indicator) {
  const std::string trimmed = TrimSpaces(indicator);
  // Only a last non-blank character of 'Y' counts, so "Y" is set while "N", blank and "YN" are
  // not.
  return !trimmed.empty() && trimmed.back() == 'Y';
}

bool NonZero(const std::string& amount) {
  // Any digit 1 to 9 anywhere makes the amount non-zero. "000000000" and "" are zero, "-5" is not,
  // and a zoned "00000000}" is zero while "0000001J" is not.
  return std::any_of(amount.begin(), amount.end(), [](char ch) { return ch >= '1' && ch <= '9'; });
}

// Where each format writes the indicators and amounts the upload compares.
struct UploadFields {
  const char* gratuityFlag;
  const char* gratuity;
  const char* compensationFlag;
  const char* compensation;
  const char* cessation;
};

constexpr UploadFields kIncomeTaxFields{
    "Gratuity/payment in lieu of notice/ex-gratia", "Gratuity/Notice In Lieu/Ex-gratia",
    "Compensation/Retrenchment benefits", "Compensation/Retrenchment Benefits", "Cessation provisions"};
constexpr UploadFields kCrimsonFields{"Gratuity", "MOA 345", "AWU", "MOA 373", "AWV"};

// A local address marks its level and unit as "#03-04": the upload takes both or neither.
bool HalfLevelUnit(const std::string& address) {
  // For each '#', it counts the letters and digits after it as the level and, after a '-', as the
  // unit. "#03-04" gives 2 and 2 and passes; "#03" has no unit and "#-04" no level, so both return
  // true at the first bad marker. An address without '#' is false.
  for (std::size_t at = address.find('#'); at != std::string::npos; at = address.find('#', at + 1)) {
    std::size_t i = at + 1;
    std::size_t level = 0, unit = 0;
    while (i < address.size() && std::isalnum(static_cast<unsigned char>(address[i]))) ++i, ++level;
    if (i < address.size() && address[i] == '-') {
      ++i;
      while (i < address.size() && std::isalnum(static_cast<unsigned char>(address[i]))) ++i, ++unit;
    }
    if (level == 0 || unit == 0) return true;
  }
  return false;
}

void CheckUploadErrors(const Row& employee, const Ir8arFigures& figures, const Identification& id,
                       const ServiceDates& dates, const Values& v, const UploadFields& fields,
                       const SubmissionData& data, const app::Session& session, Collector& c) {
  auto value = [&v](const char* name) {
    const auto it = v.find(name);
    return it == v.end() ? std::string() : it->second;
  };
  // IRAS nationality code 301 is a Singapore citizen, who is identified by an NRIC.
  const std::string* nationality = data.NationalityCode(employee.text("NATIONAL_CODE"));
  // A Singapore citizen must be identified by NRIC. IdKind::None is left out because
  // CheckIdentification has already reported the missing number. An unknown nationality code gives
  // a null pointer and skips the rule.
  if (nationality && *nationality == "301" && id.kind != IdKind::Nric && id.kind != IdKind::None)
    c.Error("Nationality", *nationality, "nationality-id",
            "A Singapore citizen is identified by the NRIC: enter it in the NRIC field, or correct the "
            "nationality.");
  // The cessation provisions are for employment that began before 1 January 1969.
  if (Flagged(value(fields.cessation)) && !ir8a::HiredBeforeCessationCutOff(dates.hired))
    c.Error("Cessation provisions", dates.hired.isNull() ? "" : dates.hired.compact(), "cessation",
            dates.hired.isNull()
                ? "The cessation provisions need the hire date, before 1 January 1969: enter it."
                : "The cessation provisions apply only to employment that began before 1 January 1969: clear "
                  "CESSATION_PROVISIONS in the employee's year-end record, or correct the hire date.");
  // A non-citizen who stops working here needs tax clearance; a done IR21 (EMPMISC.IR21 "T") leaves him
  // out of the preparation, so whoever is here has none recorded.
  const std::string written = Ir8aNationality(data, employee);
  // Only an employee who stops in the year with a written nationality other than "301" is warned.
  // "300" gets the permanent-resident wording; any other code gets the non-citizen wording.
  if (dates.terminatedInYear && !written.empty() && written != "301")
    c.Warning("Date of cessation", dates.terminated.compact(), "tax-clearance",
              std::string(written == "300"
                              ? "A Singapore permanent resident who ceases employment and leaves Singapore for "
                                "good (no letter of undertaking that he stays)"
                              : "A non-citizen employee who ceases employment") +
                  " needs tax clearance unless an IRAS exemption applies (60 days or less of work in the year, "
                  "or less than $21,000 a year): file Form IR21 at least one month before his last day and "
                  "withhold his money until IRAS clears it. Once filed, mark IR21 in his record: the year-end "
                  "IR8A then leaves him out.");
  const Date approved = data.ir8apara().date("DIRECTOR_APPROVAL");
  // The year of a present approval date must equal the pay year. A missing date is left to
  // CheckIr8aDetail's "fee-date" error, so one fault is not reported twice.
  if (figures.money(ir8a::Ir8aAmount::DirectorFees) > Money() && !approved.isNull() &&
      approved.year() != session.PayYearNumber)
    c.Error("Date of approval of director fee", approved.compact(), "fee-date",
            "The director's fee was approved in " + std::to_string(approved.year()) +
                ": the date lies inside the income year " + session.PayYear +
                "; correct it in Parameter Setup.");
  // The postal code is left out, so only the '#' markers in the three address lines are judged.
  const std::string address =
      employee.text("ADDR1") + " " + employee.text("ADDR2") + " " + employee.text("ADDR3");
  if (HalfLevelUnit(address))
    c.Error("Address line 1", TrimSpaces(address), "level-unit",
            "A level needs its unit and a unit its level (#03-04): complete the address, or leave both out.");
  // The flag and the amount must agree either way: "Y" with a zero amount fails, and a blank or
  // "N" with a non-zero amount fails too.
  if (Flagged(value(fields.gratuityFlag)) != NonZero(value(fields.gratuity)))
    c.Error(fields.gratuityFlag,
            TrimSpaces(value(fields.gratuityFlag)) + " " + TrimSpaces(value(fields.gratuity)), "indicator",
            "The gratuity indicator and the gratuity amount disagree: the file says yes only with an amount. "
            "Correct the gratuity, notice pay or ex-gratia figures (GRATUITY1, 3, 4, 5 and GRATUITYAMT).");
  if (Flagged(value(fields.compensationFlag)) != NonZero(value(fields.compensation)))
    c.Error(fields.compensationFlag,
            TrimSpaces(value(fields.compensationFlag)) + " " + TrimSpaces(value(fields.compensation)),
            "indicator",
            "The compensation indicator and the compensation amount disagree (a negative compensation is "
            "written as none): correct GRATUITY2.");
}

// ---- The Appendix 8B and supplement files of the Income Tax Format.

void CheckIncomeTaxAppendix8b(RunContext& run, const SubmissionData& data, Collector& c) {
  // With no shares acquired in the year, no Appendix 8B file is written, so there is nothing to
  // scan.
  if (data.SharesAcquiredInYear() == 0) return;
  // Indexed by section from Esop, so the order of the option types follows the section numbers.
  static const char* const kTypes[] = {"A_ESOP", "B_EESOP", "C_CSOP", "D_ERIS"};
  const Layout<Appendix8bDetailSource> layout = Appendix8bDetailLayout();
  Appendix8bFileTotals totals;
  data.ForEachEmployee([&](const Row& employee) {
    const std::string empNo = employee.text("EMP_NO");
    if (!data.HasShareOptions(empNo)) return true;
    c.Start("A8B", empNo);
    Appendix8bDetailSource source{run, employee, empNo, IdentifyEmployee(employee), {}, {}, totals};
    for (int section = Esop; section < SectionCount; ++section) {
      std::vector<Row> rows = data.ShareOptions(empNo, kTypes[section]);
      // Rows beyond kOptionSlots are dropped before the scan, so only the first kOptionSlots
      // options of each type are checked.
      if (rows.size() > kOptionSlots) rows.resize(kOptionSlots);
      source.rows[static_cast<std::size_t>(section)] = std::move(rows);
    }
    // Some Appendix 8B amounts are negative even in an Original batch.
    Scan(layout, source, c, true, Appendix8bAmount);
    return true;
  });
}

void CheckIncomeTaxSupplement(RunContext& run, const SubmissionData& data, const app::Session& session,
                              Collector& c) {
  const Layout<Ir8aDetailSource> layout = SupplementDetailLayout();
  Ir8aTotals totals;
  data.ForEachEmployee([&](const Row& employee) {
    const std::string empNo = employee.text("EMP_NO");
    // The supplement reads the IR8AR figures of kind "L" where the IR8A reads "C". An employee
    // with no "L" figures has no supplement record and is skipped.
    const Ir8arFigures figures = data.Ir8ar(empNo, "L");
    if (!figures.exists()) return true;
    c.Start("SUP", empNo);
    Ir8aDetailSource source{run,
                            employee,
                            figures,
                            data.Appendix(empNo),
                            empNo,
                            IdentifyEmployee(employee),
                            ServiceDatesOf(employee, data, session),
                            totals};
    Scan(layout, source, c);
    return true;
  });
}

// The IR8A counts every furniture item in d9; the Appendix 8A has lines for the official codes only.
void CheckFurnitureCodes(const SubmissionData& data, const std::string& empNo, Collector& c) {
  // An employee with no furniture gives a null pointer and no finding. Each item that is not on a
  // printed line and has a non-zero total gets its own warning.
  if (const auto* furniture = data.Furniture(empNo))
    for (const auto& [code, line] : *furniture)
      if (!reports::OnPrintedFurnitureLine(code) && !line.money("TOTAL").isZero())
        c.Warning("Furniture and fittings", code + " " + line.money("TOTAL").toText(2), "furniture-code",
                  "The item code is none of the Appendix 8A's (A-1 to G-1): the IR8A counts its value, the "
                  "Appendix 8A file has no field for it and the form lists it under Others. Give the item "
                  "its official code in the furniture item list.");
}

void CheckIncomeTaxFiles(RunContext& run, const SubmissionData& data, const app::Session& session,
                         Collector& c) {
  // The header is scanned with an empty employee, so its findings show as "(company)".
  c.Start("IR8A", "");
  Ir8aHeaderSource header{run, data.ir8apara(), data.paypara1()};
  CheckHeader(Scan(Ir8aHeaderLayout(), header, c), c);

  const Layout<Ir8aDetailSource> ir8a = Ir8aDetailLayout();
  // totals is shared by every detail source of the loop, so it accumulates across employees as a
  // run's totals do.
  Ir8aTotals totals;
  data.ForEachEmployee([&](const Row& employee) {
    const std::string empNo = employee.text("EMP_NO");
    const Ir8arFigures figures = data.Ir8ar(empNo, "C");
    // Only employees with "C" figures have an IR8A record; the IR8S and Appendix 8A loops below
    // use the same test.
    if (!figures.exists()) return true;
    c.Start("IR8A", empNo);
    const Row appendix = data.Appendix(empNo);
    Ir8aDetailSource source{run,   employee, figures, appendix, empNo, IdentifyEmployee(employee),
                            ServiceDatesOf(employee, data, session), totals};
    const Values values = Scan(ir8a, source, c);
    CheckIr8aDetail(employee, figures, appendix, source.id, source.dates, values, data, session, c);
    CheckUploadErrors(employee, figures, source.id, source.dates, values, kIncomeTaxFields, data, session, c);
    return true;
  });

  const Layout<Ir8sDetailSource> ir8s = Ir8sDetailLayout();
  data.ForEachEmployee([&](const Row& employee) {
    const std::string empNo = employee.text("EMP_NO");
    const Ir8arFigures figures = data.Ir8ar(empNo, "C");
    if (!figures.exists()) return true;
    const Row appendix = data.Appendix(empNo);
    std::vector<Row> refunds = data.Refunds(empNo);
    // IR8S is checked only for the employees the generation would select. The refunds are moved
    // into the source after SelectedForIr8s has read them.
    if (!SelectedForIr8s(data, empNo, figures, appendix, refunds)) return true;
    c.Start("IR8S", empNo);
    Ir8sDetailSource source{run, employee, figures, appendix, empNo, IdentifyEmployee(employee), std::move(refunds)};
    Scan(ir8s, source, c);
    return true;
  });

  // The Appendix 8A is scanned only when some employee has benefits in kind, and then only for
  // employees whose own benefit total is non-zero.
  if (data.AnyValueInKind()) {
    const Layout<Appendix8aDetailSource> a8a = Appendix8aDetailLayout();
    data.ForEachEmployee([&](const Row& employee) {
      const std::string empNo = employee.text("EMP_NO");
      const Ir8arFigures figures = data.Ir8ar(empNo, "C");
      if (!figures.exists() || figures.money(ir8a::Ir8aAmount::BenefitsInKind).isZero()) return true;
      c.Start("A8A", empNo);
      Appendix8aDetailSource source{run, employee, data.Appendix(empNo), empNo, IdentifyEmployee(employee),
                                    data.Furniture(empNo)};
      Scan(a8a, source, c, false, Appendix8aAmount);
      CheckFurnitureCodes(data, empNo, c);
      return true;
    });
  }
  // The Appendix 8B and supplement scans come last and set their own file names with Start.
  CheckIncomeTaxAppendix8b(run, data, c);
  CheckIncomeTaxSupplement(run, data, session, c);
}

// ---- The Crimson Logic files, read through the Crimson Logic generator's own files as they write.

// Sees every field a segment file writes, applies the rules any field obeys and keeps the values by name.
class SegmentScan {
 public:
  // One scan serves several files in turn. Attach hooks it to each file, and Take empties the
  // values so each record is judged on its own fields.
  explicit SegmentScan(Collector& c) : c_(c) {}

  // The first callback gets every field as it is written; the second gets the file's own refusals,
  // reported as generator errors.
  void Attach(SegmentFile& file, bool negativesAllowed = false) {
    file.Observe(
        [this, negativesAllowed](SegmentWriter writer, int width, const std::string& name,
                                 const std::string& value, const std::string& written) {
          Field(writer, width, name, value, written, negativesAllowed);
        },
        [this](const std::string& field, const std::string& message) {
          c_.Error(field, "", "generator", message + ": the run would stop here; correct it first.");
        });
  }
  // std::exchange hands back the gathered values and leaves an empty map for the next record.
  Values Take() { return std::exchange(values_, {}); }

 private:
  // The upload takes no amount of more than nine digits, whatever room the line leaves.
  static constexpr std::size_t kAmountDigits = 9;

  void Field(SegmentWriter writer, int width, const std::string& name, const std::string& value,
             const std::string& written, bool negativesAllowed) {
    // Unnamed fields are the layout's own qualifiers and blanks; they are neither kept nor
    // checked.
    if (name.empty()) return;  // the layout's own qualifiers and blanks
    values_[name] = value;
    // A field is a number when its writer is Dollars or its name starts with "MOA " or "QTY "; all
    // others are text.
    const bool number =
        writer == SegmentWriter::Dollars || name.starts_with("MOA ") || name.starts_with("QTY ");
    const std::string used = TrimSpaces(value);
    if (!number) {
      // A non-ASCII value gets only the ASCII error. The Crimson character test runs on printable
      // values alone, so one value never gets both findings.
      if (!IsPrintableAscii(value)) {
        c_.Error(name, value, "ascii",
                 "Retype it with plain letters, digits and punctuation: accented letters, symbols outside "
                 "ASCII and control characters are refused.");
      } else if (HasCrimsonRefusedCharacter(value)) {
        c_.Error(name, value, "crimson-char",
                 "Remove the characters | ^ [ ] ` { } ! ~ < > ? = ; : and \" (the Crimson Logic upload "
                 "refuses them).");
      }
      // Only Text and RightText writers cut a value, and the warning quotes what the file actually
      // wrote, trimmed.
      if ((writer == SegmentWriter::Text || writer == SegmentWriter::RightText) &&
          used.size() > static_cast<std::size_t>(width))
        c_.Warning(name, used, "cut",
                   "Only the first " + std::to_string(width) + " characters are written (\"" +
                       TrimSpaces(written) + "\"); shorten it.");
      return;
    }
    // A leading '-' counts as negative only with a digit 1 to 9 after it, so "-0" or "-000" is
    // not.
    const bool negative = used.starts_with("-") && NonZero(used);
    const std::size_t digits = used.size() - (used.starts_with("-") ? 1 : 0);
    // A Dollars field holds at most 9 digits whatever its width. With width 12, "-1234567890" fits
    // the 12 characters but has 10 digits, so it is an overflow.
    const std::size_t room = writer == SegmentWriter::Dollars
                                 ? std::min(kAmountDigits, static_cast<std::size_t>(width))
                                 : static_cast<std::size_t>(width);
    if (used.size() > static_cast<std::size_t>(width) || (writer == SegmentWriter::Dollars && digits > room))
      c_.Error(name, used, "overflow",
               "The amount has more digits than the field's " + std::to_string(room) +
                   " and would be cut or refused; check the figure, or split it as IRAS advises.");
    // Unlike Scan, any negative passes in an amendment; in an original, a negative is an error
    // unless the file allows negatives.
    if (negative && !negativesAllowed && c_.options().batchIndicator != "A")
      c_.Error(
          name, used, "negative",
          "An Original batch takes no negative amount: correct the figure, or report the reduction in an "
          "Amendment batch.");
  }

  Collector& c_;
  Values values_;
};

void CheckCrimsonFiles(RunContext& run, const SubmissionData& data, const app::Session& session,
                       Collector& c) {
  // Only the observed fields matter, so the lines are cleared before each employee to keep the
  // buffer small.
  std::vector<std::string> lines;  // what the files would write; only their fields are read
  SegmentScan scan(c);

  // The same file class serves the IR8A here and the supplement below, told apart by the second
  // argument.
  CrimsonIr8aFile ir8a(run, false);
  scan.Attach(ir8a);
  c.Start("IR8A", "");
  ir8a.Header(lines);
  Values header = scan.Take();
  // CheckHeader's payer rules need a "Payer ID type", which is filled in from the company's
  // PAYER_ID.
  header["Payer ID type"] = data.ir8apara().text("PAYER_ID");
  CheckHeader(header, c, true);
  data.ForEachEmployee([&](const Row& employee) {
    const std::string empNo = employee.text("EMP_NO");
    c.Start("IR8A", empNo);
    lines.clear();
    // Detail returning false means the file writes no record for the employee, and no detail rule
    // applies.
    if (!ir8a.Detail(employee, lines)) return true;
    const Values values = scan.Take();
    // The figures and dates are read afresh for the rules, since the file's fields give only the
    // written text.
    const Ir8arFigures figures = data.Ir8ar(empNo, "C");
    const Row appendix = data.Appendix(empNo);
    const Identification id = IdentifyEmployee(employee);
    const ServiceDates dates = ServiceDatesOf(employee, data, session);
    CheckIr8aDetail(employee, figures, appendix, id, dates, values, data, session, c);
    CheckUploadErrors(employee, figures, id, dates, values, kCrimsonFields, data, session, c);
    return true;
  });

  // The IR8S, Appendix 8A, Appendix 8B and supplement files get the field rules only. Their values
  // are taken and discarded so they do not leak into the next record, and the furniture check runs
  // only when an Appendix 8A record was written.
  auto details = [&](SegmentFile& file, const char* name) {
    data.ForEachEmployee([&](const Row& employee) {
      c.Start(name, employee.text("EMP_NO"));
      lines.clear();
      const bool written = file.Detail(employee, lines);
      scan.Take();
      if (written && std::string_view(name) == "A8A") CheckFurnitureCodes(data, employee.text("EMP_NO"), c);
      return true;
    });
  };
  CrimsonIr8sFile ir8s(run);
  scan.Attach(ir8s);
  details(ir8s, "IR8S");
  // The same conditions as the Income Tax Format decide whether the Appendix 8A and 8B files are
  // checked.
  if (data.AnyValueInKind()) {
    CrimsonAppendix8aFile appendix8a(run);
    scan.Attach(appendix8a);
    details(appendix8a, "A8A");
  }
  if (data.SharesAcquiredInYear() != 0) {
    CrimsonAppendix8bFile appendix8b(run);
    // Some Appendix 8B amounts are negative even in an Original batch.
    scan.Attach(appendix8b, true);
    details(appendix8b, "A8B");
  }
  CrimsonIr8aFile supplement(run, true);
  scan.Attach(supplement);
  details(supplement, "SUP");
}

// ---- One finding for one fault.

// The generator's own messages and the field whose rule says the same, more precisely.
struct SameFault {
  std::string_view message;  // a part of the generator's message
  std::string_view field;    // the field a rule names
};
// A message may appear with several fields; "Invalid Fin Number" is dropped when either the ID
// type or the ID number has a rule finding.
constexpr SameFault kSameFaults[] = {
    {"Sex cannot be blank", "Sex"},
    {"Name cannot be blank", "Name"},
    {"Employee Name# empty", "Name"},
    {"ID NOS cannot be blank", "ID Nos."},
    {"Passport Number is empty", "ID Nos."},
    {"Invalid Fin Number", "ID Type"},
    {"Invalid Fin Number", "ID Nos."},
    {"Invalid WP Number", "ID Nos."},
    {"Date of declaration of bonus cannot be blank", "Date of declaration of bonus"},
    {"Date of approval of director fee cannot be blank", "Date of approval of director fee"},
    {"Director approval date cannot be blank", "Date of approval of director fee"},
    {"Authorised person cannot be blank", "Authorised person"},
    {"Company name cannot be blank", "Company name"},
    {"Payer ID Type cannot be blank", "Payer ID type"},
};

// A message of the generator's error listing that a rule reports for the same employee and field is shown
// once, as the rule (which names the field and the fix), whichever of his files logged it.
std::vector<Finding> WithoutRepeats(std::vector<Finding> findings) {
  // Only the employee and field are kept, not the file, so a rule in one file drops the matching
  // listing message logged for another file.
  std::set<std::pair<std::string, std::string>> ruled;  // employee, field
  for (const Finding& f : findings)
    if (f.rule != "error-listing") ruled.insert({f.employee, f.field});
  // A listing message is removed only when it contains one of the table's fragments and a rule
  // finding exists for the same employee and that fragment's field. For example, "Sex cannot be
  // blank" for an employee goes when a "Sex" finding exists for him.
  std::erase_if(findings, [&ruled](const Finding& f) {
    if (f.rule != "error-listing") return false;
    return std::any_of(std::begin(kSameFaults), std::end(kSameFaults), [&](const SameFault& same) {
      return f.value.find(same.message) != std::string::npos &&
             ruled.count({f.employee, std::string(same.field)}) > 0;
    });
  });
  return findings;
}

// ---- The files as a generation writes them, read back.

// A generation that writes for the checks alone: its messages and questions are not the officer's.
class QuietUi : public Ui {
 public:
  void Information(std::string_view) override {}
  void Warning(std::string_view) override {}
  void Error(std::string_view) override {}
  // Every question is declined: OK-only is acknowledged, OK/Cancel is cancelled and any other
  // choice is answered No. So the quiet runs take no decision the officer would have to make.
  Answer Ask(std::string_view, std::string_view, Buttons buttons) override {
    return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
  }
  // -1 picks none of the choices.
  int Choose(std::string_view, std::string_view, const std::vector<std::string>&) override { return -1; }
  void ProgressStart(int, std::string_view) override {}
  // A stop the user asks for still reaches the quiet runs; RunStopped is then passed on by
  // WriteBothFormats.
  bool ProgressStep() override { return !StopRequested(); }
  void ProgressReset() override {}
  void ProgressClose() override {}
  void SetWaitCursor(bool) override {}
};

class QuietMonitor : public RunMonitor {
 public:
  void Status(std::string_view) override {}
  void ProgressStart(int) override {}
  void ProgressStep() override {}
  void Count(OutputFile, std::string_view) override {}
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    // Up to 100 random names are tried. create_directory fails on a name that exists, so a folder
    // already present is never taken over, and the constructor throws when all tries fail.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path path =
          std::filesystem::temp_directory_path() / ("yearend-validate-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(path, error)) path_ = path;
    }
    if (path_.empty()) throw EsubmissionError("Cannot make a folder for the files to check.");
    // Access is narrowed to the owner before any file is written into it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // Errors are ignored so the destructor never throws while the validation unwinds.
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Both formats as their runs write them, on the figures prepared already and inside the validation's
// transaction, so the ledger and the logs they write are rolled back with it. False when a run refuses (a
// field it cannot write, nothing submitted to amend): its own rule has reported that.
bool WriteBothFormats(data::Database& db, const app::Session& session, const ValidationOptions& options,
                      const std::filesystem::path& folder, WrittenFileSet& written) {
  QuietUi ui;
  QuietMonitor monitor;
  // The runs take the validation's batch, zero-submission, residence and date settings so they
  // write what a real generation would.
  GenerationOptions run;
  run.batchIndicator = options.batchIndicator;
  run.zeroSubmission = options.zeroSubmission;
  run.residenceAutoCompute = options.residenceAutoCompute;
  run.today = options.today;
  try {
    // Both formats are always written, each into its own subfolder, so the written-file checks can
    // compare them whichever format was chosen.
    run.paths = ChosenFolderPaths("INCOMETAX", folder / "income-tax", session.CompanyCode);
    std::filesystem::create_directories(folder / "income-tax");
    IncomeTaxRun(db, session, ui, monitor, nullptr).Run(run);
    run.paths = ChosenFolderPaths("CRIMSON", folder / "crimson", session.CompanyCode);
    std::filesystem::create_directories(folder / "crimson");
    CrimsonRun(db, session, ui, monitor, nullptr).Run(run);
  } catch (const RunStopped&) {
    throw;
  } catch (const yearend::Error&) {
    return false;
  }
  // The files are read back before the caller's ScratchFolder removes them.
  ReadIncomeTaxFiles(ChosenFolderPaths("INCOMETAX", folder / "income-tax", session.CompanyCode), written);
  ReadCrimsonFiles(ChosenFolderPaths("CRIMSON", folder / "crimson", session.CompanyCode), written);
  return true;
}

void CheckFilesAsWritten(data::Database& db, const app::Session& session, const ValidationOptions& options,
                         const SubmissionData& data, std::vector<Finding>& findings) {
  const bool crimson = options.format == ValidationFormat::Crimson;
  WrittenFileSet written;
  // Given a folder, the chosen format's files are read from it, and the other format's only when
  // its folder is given too. Without a folder, both formats are generated into a scratch folder.
  if (!options.filesFolder.empty()) {
    auto read = [&session](bool crimsonFiles, const std::filesystem::path& folder, WrittenFileSet& into) {
      const OutputPaths paths = ChosenFolderPaths(crimsonFiles ? "CRIMSON" : "INCOMETAX", folder, session.CompanyCode);
      crimsonFiles ? ReadCrimsonFiles(paths, into) : ReadIncomeTaxFiles(paths, into);
    };
    read(crimson, options.filesFolder, written);
    if (!options.otherFormatFolder.empty()) read(!crimson, options.otherFormatFolder, written);
  } else {
    ScratchFolder folder;
    // The scratch folder is removed when this block ends; the files have been read into written
    // before that.
    if (!WriteBothFormats(db, session, options, folder.path(), written)) return;
  }
  WrittenFileChecks checks;
  checks.batchIndicator = options.batchIndicator;
  // Formats are compared only when both sets of files were read.
  checks.compareFormats = !written.incomeTax.empty() && !written.crimson.empty();
  // Findings of the other format are dropped, except those of the comparison between the formats.
  for (WrittenFinding& w : CheckWrittenFiles(written, data, session, checks))
    if (w.crimson == crimson || w.finding.rule == "formats-agree") findings.push_back(std::move(w.finding));
}

}  // namespace

// Returns '\0' for fewer than 8 characters, a prefix other than S, T, F or G, or a non-digit among
// the seven digits. It does not look past the eighth character, so CheckIdentification tests the
// length of 9 itself.
char IdCheckLetter(std::string_view id) {
  if (id.size() < 8) return '\0';
  const char prefix = static_cast<char>(std::toupper(static_cast<unsigned char>(id[0])));
  if (prefix != 'S' && prefix != 'T' && prefix != 'F' && prefix != 'G') return '\0';
  static constexpr int kWeights[] = {2, 7, 6, 5, 4, 3, 2};
  // A T or G prefix adds 4 to the weighted sum before the digits.
  int sum = prefix == 'T' || prefix == 'G' ? 4 : 0;
  for (int i = 0; i < 7; ++i) {
    const auto digit = static_cast<unsigned char>(id[static_cast<std::size_t>(i) + 1]);
    if (!std::isdigit(digit)) return '\0';
    sum += (digit - '0') * kWeights[i];
  }
  // Example: S1234567 sums 1·2+2·7+3·6+4·5+5·4+6·3+7·2 = 106, and 106 % 11 = 7, which picks D from
  // kCitizen, as in S1234567D.
  const int remainder = sum % 11;
  static constexpr std::string_view kCitizen = "JZIHGFEDCBA";
  static constexpr std::string_view kForeigner = "XWUTRQPNMLK";
  return (prefix == 'S' || prefix == 'T' ? kCitizen : kForeigner)[static_cast<std::size_t>(remainder)];
}

// Accepts 0x20 to 0x7E only, so tabs, newlines and any byte above 127 fail. An empty text passes.
bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F;
  });
}

bool HasCrimsonRefusedCharacter(std::string_view text) {
  return text.find_first_of(kCrimsonRefused) != std::string_view::npos;
}

const char* SeverityText(Severity severity) { return severity == Severity::Error ? "ERROR" : "WARNING"; }

int ErrorCount(const std::vector<Finding>& findings) {
  // Every finding that is not an error counts as a warning in SummaryLine.
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [](const Finding& f) { return f.severity == Severity::Error; }));
}

std::vector<Finding> Validate(data::Database& db, const app::Session& session, Ui& ui,
                              const ValidationOptions& options) {
  std::vector<Finding> findings;
  Collector c(findings, options);
  // A shared lock on the year's figures lets other readers in while keeping a run that changes the
  // figures out during the checks.
  data::RunLock lock(db, data::RunLock::kYearFigures, data::RunLock::Mode::Shared, "Validation");
  // The preparation and the generator's own messages in the error log are rolled back, so the user's
  // rows and the listing of the last generation stay as they were.
  data::Transaction untouched(db);
  // The preparation is optional. When given, it is told to keep whole dollars, as every generation
  // prepares.
  if (options.prepare) {
    PreparationOptions preparation;
    preparation.residenceAutoCompute = options.residenceAutoCompute;
    preparation.zeroSubmission = options.zeroSubmission;
    preparation.wholeDollars = true;  // as every generation prepares
    options.prepare(db, session, ui, preparation);
  }
  GenerationParameters parameters(db, session, ui);
  // SubmissionData asks the generation parameters, employee by employee, whether his dates and pay
  // group put him in the submission.
  const SubmissionData data(db, session, [&parameters](const Row& employee) {
    const data::EmployeeDates dates{employee.date("HIRED_DATE"), employee.date("LAST_PAYMENT_DATE"),
                                    employee.date("TERMINATION_DATE")};
    return parameters.Submitted(dates, employee.text("PAY_GROUP"));
  });

  ErrorLog errors(db, session.UserId);
  // Every message the generators log goes to ListingMessage under the file and employee of the
  // last Start, which is why each check calls Start before it builds a record.
  errors.Observe([&c](std::string_view message) { c.ListingMessage(message); });
  RunSettings settings;
  settings.batchIndicator = options.batchIndicator;
  settings.today = options.today;
  RunContext run(session, data, errors, settings);

  // Only the chosen format's layouts are checked field by field; the files as written are checked
  // after it.
  if (options.format == ValidationFormat::Crimson)
    CheckCrimsonFiles(run, data, session, c);
  else
    CheckIncomeTaxFiles(run, data, session, c);
  CheckFilesAsWritten(db, session, options, data, findings);
  // The duplicates are removed only after all findings, written files included, are in.
  return WithoutRepeats(std::move(findings));
}

std::string FindingLine(const Finding& f) {
  // Example: "ERROR IR8A (company) Telephone: [] header: Enter a telephone number ...".
  return std::string(SeverityText(f.severity)) + " " + f.file + " " + (f.employee.empty() ? "(company)" : f.employee) +
         " " + f.field + ": [" + f.value + "] " + f.rule + ": " + f.fix;
}

std::string SummaryLine(const std::vector<Finding>& findings) {
  const int errors = ErrorCount(findings);
  const int warnings = static_cast<int>(findings.size()) - errors;
  // The singular is used for exactly one: "1 error, 2 warnings", and "0 errors, 1 warning".
  return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
         (warnings == 1 ? " warning" : " warnings");
}

reports::Listing FindingsListing(const std::vector<Finding>& findings, const std::string& companyName,
                                 const Date& today) {
  reports::Listing listing;
  listing.companyName = companyName;
  listing.title = "e-Submission Validation";
  listing.printDate = today;
  listing.page.orientation = reports::Orientation::Landscape;
  // Landscape so the seven columns fit, the fix taking most of the line.
  listing.columns = {{"Severity", 16}, {"File", 10}, {"Employee", 18}, {"Field", 45},
                     {"Value", 35},    {"Rule", 22}, {"Fix", 125}};
  for (const Finding& f : findings)
    listing.detail({SeverityText(f.severity), f.file, f.employee, f.field, f.value, f.rule, f.fix});
  // The listing closes with the same count of errors and warnings as SummaryLine.
  listing.closingLines = {SummaryLine(findings)};
  return listing;
}

}  // namespace yearend::esubmission
