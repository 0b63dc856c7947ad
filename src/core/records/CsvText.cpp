// Text files of the imports.
#include "records/CsvText.h"

#include <fstream>
#include <iterator>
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

std::vector<std::string> SplitCsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace yearend::records
