// Reads the first worksheet of an Excel workbook (.xls through FreeXL, .xlsx through libzip and an XML
// reader) as a grid of cell texts, the way the furniture import reads cells by address.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "records/RecordError.h"

namespace yearend::records {

class Worksheet {
 public:
  // Row and column are 0-based; a cell outside the used range is empty.
  const std::string& cell(size_t row, size_t column) const;
  size_t rowCount() const { return rows_; }
  // Throws ImportError for a cell outside an Excel worksheet (1,048,576 rows of 16,384 columns).
  void set(size_t row, size_t column, std::string text);
  const std::map<std::pair<size_t, size_t>, std::string>& cells() const { return cells_; }

 private:
  // Kept by position, so that a far cell of a damaged or hostile file costs no more than a near one.
  std::map<std::pair<size_t, size_t>, std::string> cells_;
  size_t rows_ = 0;
};

// The kind is told by the file's content, not its name; ImportError says which file cannot be read and why.
// Numbers read as plain numbers ("365", "12.5"), dates as "YYYY-MM-DD".
Worksheet ReadFirstWorksheet(const std::filesystem::path& file);

}  // namespace yearend::records
