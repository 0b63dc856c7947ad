// The fuzz targets' bodies.
#include "FuzzEntries.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "esubmission/FileChecker.h"
#include "records/RecordError.h"
#include "records/SpreadsheetReader.h"

#ifndef YEAREND_FUZZ_NO_CSV
#include "app/Installation.h"
#include "app/Session.h"
#include "support/ScriptedUi.h"
#include "data/Database.h"
#include "data/Table.h"
#include "records/AdditionalEmployeeRecord.h"
#include "records/RecordImports.h"
#endif

namespace yearend::fuzz {

namespace {

namespace fs = std::filesystem;

// One scratch folder a process, removed at exit.
const fs::path& Scratch() {
  // A function-local static holds the folder, so it is made on the first call and its destructor
  // removes it when the process exits.
  struct Folder {
    fs::path path;
    Folder() {
      // The process id in the name gives each fuzzing process its own folder, so parallel jobs do
      // not overwrite each other's input files.
      path = fs::temp_directory_path() / ("yearend-fuzz-" + std::to_string(::getpid()));
      fs::create_directories(path);
    }
    ~Folder() {
      std::error_code ignored;
      // The error_code overload keeps a failed removal from throwing out of a destructor at exit.
      fs::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

fs::path WriteInput(const std::string& name, std::string_view bytes) {
  const fs::path file = Scratch() / name;
  // Truncating replaces the previous input under the same name, and binary mode writes the bytes
  // unchanged.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

// Returns the text before the first newline and moves rest past it; with no newline the whole of
// rest is returned and rest becomes empty. For "a\nb": "a" with rest "b", then "b" with rest
// empty, then empty lines.
std::string_view TakeLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

}  // namespace

// An input with fewer than three newlines gives empty edits for the missing lines and an empty
// file.
void CheckerEntry(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view line = TakeLine(rest);
  const std::string_view start = TakeLine(rest);
  const std::string_view end = TakeLine(rest);
  const fs::path file = WriteInput("checked.txt", rest);
  try {
    esubmission::CheckLine(file, line, start, end);
  } catch (const esubmission::CheckError&) {
  }
}

void WorkbookEntry(const std::uint8_t* data, std::size_t size) {
  const fs::path file =
      WriteInput("furniture.xls", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const records::Worksheet sheet = records::ReadFirstWorksheet(file);
    // Reading column 0 of at most 64 rows limits the work each input can cause.
    for (std::size_t row = 0; row < sheet.rowCount() && row < 64; ++row) (void)sheet.cell(row, 0);
  } catch (const records::RecordError&) {
  }
}

#ifndef YEAREND_FUZZ_NO_CSV
void BenefitsCsvEntry(const std::uint8_t* data, std::size_t size) {
  // A company with two employees, made once; each input's rows are rolled back.
  struct Company {
    app::InstallationSettings settings;
    data::Database db;
    app::Session session;
    ScriptedUi ui;
    std::unique_ptr<records::AdditionalEmployeeRecord> record;
    Company() : settings(app::ReadInstallationSettings(Scratch())) {
      app::InitCompany(settings, "FUZ", "FUZZ PTE LTD");
      db = app::OpenCompany(settings, "FUZ");
      session.UserId = "MASTER";
      session.CompanyCode = "FUZ";
      session.BaseDir = Scratch();
      for (const char* empNo : {"E1", "E2"}) {
        data::Table employee(db, "EMPLOYEE");
        employee.append();
        employee.set("EMP_NO", empNo);
        employee.set("EMP_NAME", std::string("EMPLOYEE ") + empNo);
        employee.post();
      }
      record = std::make_unique<records::AdditionalEmployeeRecord>(db, session, ui);
    }
  };
  // Built on the first input and kept for every later one, so the company is set up once per
  // process.
  static Company company;
  const fs::path file = WriteInput("benefits.csv", std::string_view(reinterpret_cast<const char*>(data), size));
  // The transaction is destroyed at the end of the function, including after a caught RecordError,
  // so each input starts from the same two employees.
  data::Transaction undo(company.db);
  // Cleared so the scripted interface's messages do not pile up over the inputs.
  company.ui.messages.clear();
  try {
    records::ImportBenefitsCsv(*company.record, file);
  } catch (const records::RecordError&) {
  }
}
#else
// With CSV support left out, the target ignores its input and every input passes.
void BenefitsCsvEntry(const std::uint8_t*, std::size_t) {}
#endif

}  // namespace yearend::fuzz
