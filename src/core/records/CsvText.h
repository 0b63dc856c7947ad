// Reading the comma-separated files of the imports: the whole file as text, its lines and their fields.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace yearend::records {

// The file's bytes; throws ImportError when it cannot be read or is not a text file (a workbook, an
// archive). A UTF-8 byte-order mark is dropped.
std::string ReadTextFile(const std::filesystem::path& file);
// Lines without their line ends (LF or CR LF).
std::vector<std::string> TextLines(const std::string& content);
// A record of a comma-separated file as the imports read it: the number of the line it starts on, its
// fields, or why it is refused before any field is looked at.
struct CsvLine {
  std::size_t number = 0;
  std::vector<std::string> fields;
  std::string fault;  // not empty: the line is refused and stores nothing
};

// The records of the file, blank lines left out. Quoted values follow RFC 4180 (a comma or a line break
// inside quotes, a quote doubled); a quote left open, or a stray quote inside a value, refuses its line
// and reading goes on at the next line. A record whose number of fields differs from what most of the
// file's records have is refused too: a comma typed inside a value (a thousands separator) would shift
// every later field into the wrong column.
std::vector<CsvLine> ReadCsvLines(const std::string& content);

}  // namespace yearend::records
