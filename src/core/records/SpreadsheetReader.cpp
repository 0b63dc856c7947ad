// Workbook readers.
#include "records/SpreadsheetReader.h"

#include <freexl.h>
#include <zip.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "common/platform/Processes.h"

namespace yearend::records {

namespace {

constexpr size_t kMaxRows = 1048576;
constexpr size_t kMaxColumns = 16384;
// The largest part of an .xlsx read into memory; a larger one is refused before it is allocated.
constexpr zip_uint64_t kMaxEntrySize = 256u * 1024 * 1024;

std::string NumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

[[noreturn]] void NotAWorkbook(const std::filesystem::path& file, const std::string& why) {
  throw ImportError("The file " + file.string() + " is not an Excel workbook (" + why + ").");
}

// ---- .xls (BIFF, in an OLE2 compound file)

Worksheet ReadXls(const std::filesystem::path& file) {
  const void* handle = nullptr;
  if (freexl_open(file.string().c_str(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    NotAWorkbook(file, "its Excel 97-2003 content cannot be read");
  }
  std::unique_ptr<const void, int (*)(const void*)> guard(handle, freexl_close);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    NotAWorkbook(file, "it has no worksheet");
  Worksheet sheet;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) continue;
      switch (value.type) {
        case FREEXL_CELL_INT:
          sheet.set(r, c, std::to_string(value.value.int_value));
          break;
        case FREEXL_CELL_DOUBLE:
          sheet.set(r, c, NumberText(value.value.double_value));
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (value.value.text_value) sheet.set(r, c, value.value.text_value);
          break;
        default:
          break;
      }
    }
  }
  return sheet;
}

// FreeXL reads past its own buffers on some damaged .xls files (found by fuzzing): the file is read in a
// child process, so that such a file is refused instead of taking the program down with it. The child
// sends the cells back through a pipe: row, column and length as text, then the bytes.
constexpr int kChildRefused = 3;

Worksheet ReadXlsIsolated(const std::filesystem::path& file) {
  const std::optional<platform::ChildOutcome> child = platform::RunInChildProcess([&file](std::string& out) {
    try {
      const Worksheet sheet = ReadXls(file);
      for (const auto& [where, text] : sheet.cells())
        out += std::to_string(where.first) + " " + std::to_string(where.second) + " " +
               std::to_string(text.size()) + "\n" + text;
      return 0;
    } catch (const ImportError& e) {
      out = e.what();
      return kChildRefused;
    } catch (...) {
      return kChildRefused + 1;
    }
  });
  if (!child) return ReadXls(file);
  const std::string& in = child->output;
  if (child->exitStatus == kChildRefused) throw ImportError(in);
  if (child->exitStatus != 0) NotAWorkbook(file, "its Excel 97-2003 content is damaged");
  Worksheet sheet;
  for (size_t at = 0; at < in.size();) {
    const size_t end = in.find('\n', at);
    if (end == std::string::npos) NotAWorkbook(file, "its Excel 97-2003 content is damaged");
    unsigned long long row = 0, column = 0, length = 0;
    if (std::sscanf(in.substr(at, end - at).c_str(), "%llu %llu %llu", &row, &column, &length) != 3 ||
        length > in.size() - end - 1)
      NotAWorkbook(file, "its Excel 97-2003 content is damaged");
    sheet.set(row, column, in.substr(end + 1, length));
    at = end + 1 + length;
  }
  return sheet;
}

// ---- .xlsx (Office Open XML in a zip archive)

std::string ReadEntry(zip_t* archive, const std::string& name, bool required,
                      const std::filesystem::path& file) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive, name.c_str(), 0, &stat) != 0) {
    if (required) NotAWorkbook(file, name + " is missing");
    return {};
  }
  if (stat.size > kMaxEntrySize) NotAWorkbook(file, name + " is too large");
  zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
  if (!entry) NotAWorkbook(file, name + " cannot be read");
  std::string data(static_cast<size_t>(stat.size), '\0');
  const zip_int64_t read = zip_fread(entry, data.data(), stat.size);
  zip_fclose(entry);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) NotAWorkbook(file, name + " is damaged");
  return data;
}

// "AB12" -> column 27 (0-based); rows come from the row element.
size_t ColumnOf(const QString& reference) {
  size_t column = 0;
  for (QChar ch : reference) {
    if (!ch.isLetter()) break;
    column = column * 26 + static_cast<size_t>(ch.toUpper().unicode() - 'A' + 1);
  }
  return column == 0 ? 0 : column - 1;
}

std::string Resolve(const std::string& base, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return base + target;
}

void CheckXml(const QXmlStreamReader& xml, const std::filesystem::path& file, const std::string& part) {
  if (xml.hasError()) NotAWorkbook(file, part + " is not well-formed: " + xml.errorString().toStdString());
}

Worksheet ReadXlsx(const std::filesystem::path& file) {
  int error = 0;
  zip_t* archive = zip_open(file.string().c_str(), ZIP_RDONLY, &error);
  if (!archive) NotAWorkbook(file, "its zip archive cannot be opened");
  std::unique_ptr<zip_t, void (*)(zip_t*)> guard(archive, [](zip_t* z) { zip_discard(z); });

  // The first sheet of the workbook, and the file it lives in.
  QXmlStreamReader workbook(QByteArray::fromStdString(ReadEntry(archive, "xl/workbook.xml", true, file)));
  QString sheetRelation;
  while (!workbook.atEnd() && sheetRelation.isEmpty()) {
    if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
      for (const QXmlStreamAttribute& a : workbook.attributes())
        if (a.name() == u"id") sheetRelation = a.value().toString();
    }
  }
  CheckXml(workbook, file, "xl/workbook.xml");
  if (sheetRelation.isEmpty()) NotAWorkbook(file, "it has no worksheet");
  std::string sheetPath;
  QXmlStreamReader relations(
      QByteArray::fromStdString(ReadEntry(archive, "xl/_rels/workbook.xml.rels", true, file)));
  while (!relations.atEnd() && sheetPath.empty()) {
    if (relations.readNext() == QXmlStreamReader::StartElement && relations.name() == u"Relationship" &&
        relations.attributes().value("Id") == sheetRelation)
      sheetPath = Resolve("xl/", relations.attributes().value("Target").toString().toStdString());
  }
  CheckXml(relations, file, "xl/_rels/workbook.xml.rels");
  if (sheetPath.empty()) NotAWorkbook(file, "its first worksheet is not in the archive");

  std::vector<std::string> shared;
  QXmlStreamReader strings(
      QByteArray::fromStdString(ReadEntry(archive, "xl/sharedStrings.xml", false, file)));
  QString item;
  while (!strings.atEnd()) {
    const auto token = strings.readNext();
    if (token == QXmlStreamReader::StartElement && strings.name() == u"si") item.clear();
    if (token == QXmlStreamReader::StartElement && strings.name() == u"t") item += strings.readElementText();
    if (token == QXmlStreamReader::EndElement && strings.name() == u"si")
      shared.push_back(item.toStdString());
  }

  Worksheet sheet;
  QXmlStreamReader xml(QByteArray::fromStdString(ReadEntry(archive, sheetPath, true, file)));
  size_t row = static_cast<size_t>(-1), column = 0;  // a row without its number follows the previous one
  QString type;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"row") {
      const QString r = xml.attributes().value("r").toString();
      row = r.isEmpty() ? row + 1 : static_cast<size_t>(r.toULong() - 1);
      column = static_cast<size_t>(-1);
    } else if (xml.name() == u"c") {
      const QString reference = xml.attributes().value("r").toString();
      column = reference.isEmpty() ? column + 1 : ColumnOf(reference);
      type = xml.attributes().value("t").toString();
    } else if (xml.name() == u"v") {
      const QString value = xml.readElementText();
      if (type == u"s") {
        const size_t index = value.toULong();
        if (index < shared.size()) sheet.set(row, column, shared[index]);
      } else if (type == u"str" || type == u"e" || type == u"b") {
        sheet.set(row, column, value.toStdString());
      } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        sheet.set(row, column, ok ? NumberText(number) : value.toStdString());
      }
    } else if (xml.name() == u"is") {
      QString text;
      while (!(xml.readNext() == QXmlStreamReader::EndElement && xml.name() == u"is") && !xml.atEnd())
        if (xml.isStartElement() && xml.name() == u"t") text += xml.readElementText();
      sheet.set(row, column, text.toStdString());
    }
  }
  CheckXml(xml, file, sheetPath);
  return sheet;
}

}  // namespace

const std::string& Worksheet::cell(size_t row, size_t column) const {
  static const std::string empty;
  const auto it = cells_.find({row, column});
  return it == cells_.end() ? empty : it->second;
}

void Worksheet::set(size_t row, size_t column, std::string text) {
  // A row number of 0, a cell before its row or a reference past the sheet's edge: a damaged sheet.
  if (row >= kMaxRows || column >= kMaxColumns)
    throw ImportError("The worksheet has a cell outside its rows and columns; the file is damaged.");
  rows_ = std::max(rows_, row + 1);
  cells_[{row, column}] = std::move(text);
}

Worksheet ReadFirstWorksheet(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ImportError("The file " + file.string() + " cannot be opened.");
  char magic[4] = {};
  in.read(magic, sizeof magic);
  if (in.gcount() == 4 && static_cast<unsigned char>(magic[0]) == 0xD0 &&
      static_cast<unsigned char>(magic[1]) == 0xCF && static_cast<unsigned char>(magic[2]) == 0x11 &&
      static_cast<unsigned char>(magic[3]) == 0xE0)
    return ReadXlsIsolated(file);
  if (in.gcount() == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4)
    return ReadXlsx(file);
  NotAWorkbook(file, "neither an .xls nor an .xlsx file");
}

}  // namespace yearend::records
