// Reading the comma-separated files of the imports: the whole file as text, its lines and their fields.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace yearend::records {

// The file's bytes; throws ImportError when it cannot be read or is not a text file (a workbook, an
// archive). A UTF-8 byte-order mark is dropped.
std::string ReadTextFile(const std::filesystem::path& file);
// Lines without their line ends (LF or CR LF).
std::vector<std::string> TextLines(const std::string& content);
// Fields end at each comma, except inside double quotes: spreadsheets quote a value that holds a comma
// (an address "Blk 5, Jalan Besar"), and splitting it would shift every later field into the wrong column.
std::vector<std::string> SplitCsvFields(const std::string& line);

}  // namespace yearend::records
