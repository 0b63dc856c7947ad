// The CSV and workbook imports.
#include "records/RecordImports.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "common/TextUtils.h"
#include "records/CsvText.h"
#include "records/SpreadsheetReader.h"
#include "common/Error.h"

namespace yearend::records {

namespace {

// The highest CSV field number that is read; non-blank fields beyond it fail the line.
constexpr size_t kMaximumFields = 58;

// Column of each CSV field (1-based); null for the fields the record does not keep.
const char* const kBenefitColumns[kMaximumFields + 1] = {nullptr,
                                                         nullptr,
                                                         "RESIDENCE_VALUE",
                                                         "ADDR1",
                                                         "ADDR2",
                                                         "ADDR3",
                                                         "POSTAL",
                                                         "OCCP_FROM",
                                                         "OCCP_TO",
                                                         "OCCP_DAY",
                                                         "NO_OF_DAY",
                                                         "AV/RENT_EMPLOYER",
                                                         "AVRENT_EMPLOYEE1",
                                                         "TOTAL_OF_FURNITURE",
                                                         "VALUE_OF_FURNITURE",
                                                         nullptr,
                                                         "VALUE_SWIMMING",
                                                         "UNIT_SWIMMING",
                                                         "DAY_SWIMMING",
                                                         "PUBLICUTILITIES",
                                                         "TEL",
                                                         "PAGER",
                                                         "SUITCASE",
                                                         "GOLFBAG",
                                                         "CAMERA",
                                                         "SERVANT",
                                                         "DRIVER",
                                                         "UPKEEP",
                                                         "OTHER_BENEFIT1",
                                                         "TOTAL_ACCUM",
                                                         "PERSONSELF",
                                                         "DAYSELF",
                                                         "VALUESELF",
                                                         "PERSONL3YEAROLD",
                                                         "PERSON3TO7YEAROLD",
                                                         "PERSON8TO20YEAROLD",
                                                         "DAYL3YEAROLD",
                                                         "DAY3TO7YEAROLD",
                                                         "DAY8TO20YEAROLD",
                                                         "VALUEL3YEAROLD",
                                                         "VALUE3TO7YEAROLD",
                                                         "VALUE8TO20YEAROLD",
                                                         "2%BASE_SALARY",
                                                         "COST_OF_HOME",
                                                         "HOME_PASSAGE_SELF",
                                                         "HOME_PASSAGE_WIFE",
                                                         "HOME_PASSAGE_CHILD",
                                                         "QHQ_STATUS",
                                                         "INTEREST_PAYMENT1",
                                                         "LIFE_INSURANCE1",
                                                         "FREE_HOLIDAY1",
                                                         nullptr,
                                                         "NON_MONETORY_AWARD1",
                                                         "CLUD_FEE1",
                                                         "ASSET_GAIN1",
                                                         "VEHICLE_COST1",
                                                         "CAR_BENEFIT1",
                                                         "BENEFIT_REMARK",
                                                         "TOTAL_BENEFIT"};

// A fault of one line; the text says what is wrong with it.
class LineFault : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// The value a text stores into a field of the given type, as the field's own text conversion reads it.
data::Value FieldValue(data::FieldType type, const std::string& text) {
  // Every type except the default branch reads the trimmed text, and blank text gives an empty
  // value for amounts, numbers and dates.
  const std::string t = TrimSpaces(text);
  switch (type) {
    case data::FieldType::Money:
    case data::FieldType::Double:
      if (t.empty()) return {};
      try {
        return data::Value(Money::FromText(t));
      } catch (const std::exception&) {
        throw LineFault("\"" + t + "\" is not an amount");
      }
    case data::FieldType::Integer:
    case data::FieldType::ShortInteger: {
      if (t.empty()) return {};
      Money number;
      try {
        number = Money::FromText(t);
      } catch (const std::exception&) {
        throw LineFault("\"" + t + "\" is not a whole number");
      }
      // The amount is accepted only if cutting off its decimals leaves it unchanged. For example,
      // "12.00" stores 12, while "12.5" becomes 12 after the cut, differs from 12.5 and is
      // refused.
      if (number.rounded(0, RoundType::TowardZero) != number)
        throw LineFault("\"" + t + "\" is not a whole number");
      return data::Value(static_cast<long long>(number.wholeDollars()));
    }
    case data::FieldType::Date: {
      if (t.empty()) return {};
      std::optional<Date> date = Date::ParseDmy(t);
      if (!date) throw LineFault("\"" + t + "\" is not a date (DD/MM/YYYY)");
      return data::Value(*date);
    }
    default:
      // Other field types store the text as given, untrimmed.
      return data::Value(text);
  }
}

void StoreBenefitLine(AdditionalEmployeeRecord& record, const std::vector<std::string>& fields) {
  // Fields are numbered from 1, and a number past the end of the line reads as blank. For example,
  // on a 3-field line field(5) is "". Callers never pass 0.
  auto field = [&](size_t n) { return n <= fields.size() ? fields[n - 1] : std::string(); };
  // Extra fields fail the line only when they hold something. For example, a 60-field line whose
  // last two fields are blank is accepted, but a non-blank field 59 is refused.
  for (size_t n = kMaximumFields + 1; n <= fields.size(); ++n)
    if (!TrimSpaces(fields[n - 1]).empty())
      throw LineFault(std::to_string(fields.size()) + " fields, at most " + std::to_string(kMaximumFields) +
                      " expected (a comma inside a value?)");

  const std::string empNo = TrimSpaces(field(1));
  // An employee not found in the year's list fails the line before any field is set.
  if (!record.LoadEmployee(empNo, false))
    throw LineFault("no employee " + empNo + " in the list of the year");
  record.EnsureAppendix(false);

  // Each column's type comes from the IRDX8A layout, and that type decides how its text is
  // converted.
  const data::TableInfo& layout = record.db().tableInfo("IRDX8A");
  // An exactly empty field 3 means the address comes from the employee master: fields 3 to 6 are
  // skipped here and filled after the loop.
  const bool masterAddress = field(3).empty();
  for (size_t n = 2; n <= kMaximumFields; ++n) {
    // Fields 1, 15 and 52 have no column. Field 1 is the employee code read above.
    const char* column = kBenefitColumns[n];
    if (!column) continue;
    // Blank fields 7 and 8 keep the values already stored. Any other blank field sets its column
    // to an empty value.
    if ((n == 7 || n == 8) && TrimSpaces(field(n)).empty()) continue;
    if (n >= 3 && n <= 6 && masterAddress) continue;
    try {
      record.SetAppendixField(column, FieldValue(layout.field(column)->type, field(n)));
    } catch (const LineFault& fault) {
      throw LineFault("field " + std::to_string(n) + " (" + column + "): " + fault.what());
    } catch (const RecordError& refused) {
      throw LineFault("field " + std::to_string(n) + " (" + column + "): " + refused.what());
    }
  }
  if (masterAddress) {
    const ListedEmployee& e = *record.employee();
    record.SetAppendixField("ADDR1", e.addr1);
    record.SetAppendixField("ADDR2", e.addr2);
    record.SetAppendixField("ADDR3", e.addr3);
    record.SetAppendixField("POSTAL", e.postalCode);
  }
  // The appendix row is posted before the missing furniture lines are created for the employee
  // just loaded.
  record.PostAppendix();
  record.CreateMissingFurnitureLines();
}

// Runs one line inside the import's transaction; a fault undoes the line alone and is reported with it.
template <typename Store>
bool ImportLine(AdditionalEmployeeRecord& record, const std::string& where, Store store) {
  try {
    // The savepoint is released only when store returns; an exception skips the release and leaves
    // the line's changes to be undone.
    data::Savepoint line(record.db());
    store();
    line.release();
    return true;
  } catch (const RunStopped&) {
    throw;
  } catch (const std::exception& fault) {
    // The record is reloaded before the fault is shown, so after a failed line it reflects the
    // database rather than that line's unposted edits.
    record.Reload();
    record.ui().Error(where + ": " + fault.what());
    return false;
  }
}

std::string CleanNumber(const std::string& text) {
  // Removes dollar signs and thousands commas, e.g. " $1,234.50 " becomes "1234.50", and a blank
  // cell becomes "0".
  const std::string t = TrimSpaces(RemoveChars(text, "$,"));
  return t.empty() ? "0" : t;
}

// Counts a line as stored or failed and steps the progress; a stop ends the import with nothing kept.
void Tally(ImportResult& result, bool stored, ProgressScope& progress) {
  // Adds one to either the stored count or the failed count.
  ++(stored ? result.stored : result.failed);
  progress.Advance();
}

// The whole import is one transaction, taken alone: a stopped or failed import changes nothing.
struct WholeImport {
  // The lock is declared before the transaction, so it is taken first and released last, after the
  // transaction has ended.
  explicit WholeImport(data::Database& db)
      : lock(db, data::RunLock::kYearFigures, data::RunLock::Mode::Exclusive, "Import"), transaction(db) {}
  data::RunLock lock;
  data::Transaction transaction;
};

}  // namespace

// Drops every double quote from the chosen name, e.g. "\"a b.csv\"" becomes a b.csv.
std::filesystem::path ImportFileName(const std::string& chosen) { return RemoveChars(chosen, "\""); }

ImportResult ImportBenefitsCsv(AdditionalEmployeeRecord& record, const std::filesystem::path& file) {
  // The whole file is read and split into lines before the lock and transaction are taken.
  const std::vector<CsvLine> lines = ReadCsvLines(ReadTextFile(file));
  // The list is rebuilt only when empty, so a list already built is kept as it is.
  if (record.employees().empty()) record.RebuildEmployeeList(false);
  ImportResult result;
  Ui& ui = record.ui();
  WholeImport whole(record.db());
  {
    // The progress scope closes at the end of this block, before the commit below.
    ProgressScope progress(ui, static_cast<int>(lines.size()), "Update Value In Kind record :");
    for (const CsvLine& line : lines) {
      // Every line is counted, faulty ones included, so lines equals stored plus failed.
      ++result.lines;
      const std::string code = line.fields.empty() ? std::string() : TrimSpaces(line.fields[0]);
      // The caption is started again for each line with that line's employee code appended.
      ui.ProgressStart(static_cast<int>(lines.size()), "Update Value In Kind record :" + code);
      const std::string where =
          "Line " + std::to_string(line.number) + (code.empty() ? "" : " (" + code + ")");
      Tally(result,
            ImportLine(record, where,
                       [&] {
                         // A line the CSV reader could not split is thrown inside the savepoint,
                         // so it is counted and reported like any other failed line.
                         if (!line.fault.empty()) throw LineFault(line.fault);
                         StoreBenefitLine(record, line.fields);
                       }),
            progress);
    }
  }
  // The commit is reached only when every line has been tried; a stop thrown from a line leaves
  // the transaction uncommitted.
  whole.transaction.commit();
  return result;
}

ImportResult ImportFurnitureWorkbook(AdditionalEmployeeRecord& record, const std::filesystem::path& file) {
  const Worksheet sheet = ReadFirstWorksheet(file);
  if (record.employees().empty()) record.RebuildEmployeeList(false);
  ImportResult result;
  Ui& ui = record.ui();
  WholeImport whole(record.db());
  {
    ProgressScope progress(ui, static_cast<int>(sheet.rowCount()), "Update Fitting & Furniture record :");
    // Row 0 is the header. Reading stops at the first row whose employee cell is blank, so rows
    // after a gap are not read.
    for (size_t row = 1;; ++row) {
      // Leading apostrophes are dropped, e.g. "'00123" reads as 00123.
      const std::string empNo = TrimSpaces(RemoveChars(sheet.cell(row, 0), "'"));
      if (empNo.empty()) break;
      ++result.lines;
      ui.ProgressStart(static_cast<int>(sheet.rowCount()), "Update Fitting & Furniture record :" + empNo);
      const std::string code = TrimSpaces(sheet.cell(row, 1));
      // Rows are shown counted from 1, so row index 1 appears as "Row 2".
      const std::string where = "Row " + std::to_string(row + 1) + " (" + empNo + ", " + code + ")";
      const bool stored = ImportLine(record, where, [&] {
        // Each cell is cleaned first, so a blank cell reads as 0 and only unreadable text fails
        // the row.
        auto amount = [&](size_t column, const char* what) {
          const std::string text = CleanNumber(sheet.cell(row, column));
          try {
            return Money::FromText(text);
          } catch (const std::exception&) {
            throw LineFault(std::string(what) + " \"" + text + "\" is not a number");
          }
        };
        // Days come from column 2 and units from column 3. Both are read before the employee is
        // loaded, so a bad number fails the row before anything else.
        const Money days = amount(2, "days");
        const Money units = amount(3, "units");
        if (!record.LoadEmployee(empNo, false))
          throw LineFault("no employee " + empNo + " in the list of the year");
        record.EnsureAppendix(false);
        // Only existing furniture lines are changed; a missing one fails the row instead of being
        // created.
        if (!record.Furniture().findKey({empNo, record.year(), "O", code}))
          throw LineFault("the employee has no furniture line " + code);
        record.SetLineField("UNIT", data::Value(units));
        record.SetLineField("DAY", data::Value(days));
        record.PostLine();
        // The record itself is unchanged: leave it as it was rather than warn about it again.
        record.Appendix().cancel();
      });
      // The row is counted once here, whether it was stored or failed.
      Tally(result, stored, progress);
    }
  }
  whole.transaction.commit();
  // Only the stored rows are counted in the message, and it is shown after the commit.
  ui.Information("Total records processed : " + std::to_string(result.stored));
  return result;
}

}  // namespace yearend::records
