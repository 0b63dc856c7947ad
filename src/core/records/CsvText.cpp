// Text files of the imports.
#include "records/CsvText.h"

#include <csv.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "records/RecordError.h"

namespace yearend::records {

std::string ReadTextFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ImportError("The file " + file.string() + " cannot be opened.");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ImportError("The file " + file.string() + " cannot be read.");
  // Workbooks, archives and other binary files hold zero bytes; a text file of values never does.
  if (content.find('\0') != std::string::npos || content.rfind("PK\x03\x04", 0) == 0)
    throw ImportError("The file " + file.string() + " is not a comma-separated text file.");
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  return content;
}

std::vector<std::string> TextLines(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// One record read by libcsv from its first line on; a parser of its own per record, so that a refused
// line leaves nothing behind for the next one.
class RecordParser {
 public:
  RecordParser() {
    csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI);
    // Spaces around a value are the value's: the fields are trimmed where a field wants it.
    csv_set_space_func(&parser_, [](unsigned char) { return 0; });
  }
  ~RecordParser() { csv_free(&parser_); }
  RecordParser(const RecordParser&) = delete;
  RecordParser& operator=(const RecordParser&) = delete;

  // Feeds one physical line with its line end; false when the text breaks the quoting rules.
  bool Feed(const std::string& line) {
    const std::string text = line + "\n";
    return csv_parse(&parser_, text.data(), text.size(), &Field, &Record, this) == text.size();
  }
  bool complete() const { return complete_; }
  std::vector<std::string>& fields() { return fields_; }

 private:
  static void Field(void* text, std::size_t size, void* self) {
    auto* me = static_cast<RecordParser*>(self);
    if (!me->complete_) me->fields_.emplace_back(static_cast<const char*>(text), size);
  }
  static void Record(int, void* self) { static_cast<RecordParser*>(self)->complete_ = true; }

  csv_parser parser_{};
  std::vector<std::string> fields_;
  bool complete_ = false;
};

}  // namespace

std::vector<CsvLine> ReadCsvLines(const std::string& content) {
  const std::vector<std::string> lines = TextLines(content);
  std::vector<CsvLine> records;
  for (std::size_t first = 0; first < lines.size();) {
    if (lines[first].find_first_not_of(" \t") == std::string::npos) {
      ++first;
      continue;
    }
    CsvLine record;
    record.number = first + 1;
    RecordParser parser;
    std::size_t last = first;
    bool readable = parser.Feed(lines[first]);
    // A quoted value may hold line breaks: the record goes on until its quote closes.
    while (readable && !parser.complete() && last + 1 < lines.size()) readable = parser.Feed(lines[++last]);
    if (readable && parser.complete()) {
      record.fields = std::move(parser.fields());
      first = last + 1;
    } else {
      record.fault =
          "a quote is opened and not closed, or a quote stands inside a value: the line is not read";
      first = first + 1;
    }
    records.push_back(std::move(record));
  }
  // What most records have is the file's number of fields; ties go to the first record's.
  std::map<std::size_t, std::size_t> counts;
  for (const CsvLine& r : records)
    if (r.fault.empty()) ++counts[r.fields.size()];
  std::size_t usual = 0, most = 0;
  for (const CsvLine& r : records) {
    if (!r.fault.empty()) continue;
    const std::size_t n = counts[r.fields.size()];
    if (n > most) {
      most = n;
      usual = r.fields.size();
    }
  }
  for (CsvLine& r : records)
    if (r.fault.empty() && r.fields.size() != usual)
      r.fault = "line " + std::to_string(r.number) + " has " + std::to_string(r.fields.size()) +
                " fields, the others " + std::to_string(usual) + ": a comma inside a value?";
  return records;
}

}  // namespace yearend::records
