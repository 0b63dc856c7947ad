// What a generation run puts in the submission ledger, and the amendment batch: each employee's record
// made the difference between the figures now and the sum of every submitted batch of the year.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "esubmission/OutputPaths.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionLedger.h"

namespace yearend::esubmission {

// The name a file goes by in the ledger: "IR8A", "IR8S", "APP8A", "APP8B", "IR8ASUP".
std::string LedgerFileName(OutputFile file);

// Where a detail record keeps the employee's identification and amounts.
struct RecordShape {
  std::vector<WrittenField> amounts;
  std::optional<WrittenField> idType, idNumber;
  std::vector<WrittenField> particulars;  // name, date of birth, address lines
};

// The personal particulars of a record by the layouts' field names: the name as a string that lives as
// long as the program, or empty when the field is none of them.
std::string_view ParticularName(std::string_view field);

// How a file writes its amounts and keeps its records. Unless told otherwise a file is fixed-width with
// overpunched amounts.
struct LedgerStyle {
  // An amount field's text as a number of units, and a number of units as the named field's text.
  std::function<std::int64_t(std::string_view text)> read;
  std::function<std::string(std::string_view field, std::int64_t units, int width)> write;
  // An employee's record of several physical lines of this width: the ledger keeps each line without its
  // trailing blanks.
  std::size_t lineWidth = 0;
  // The field numbering the employees' records in the file, renumbered as an amendment writes them.
  std::optional<WrittenField> sequence;
};
LedgerStyle ZonedStyle();

// One line of the amendment listing: an amount of an employee's file that differs.
struct AmendmentLine {
  std::string empCode, file, idNumber, field;
  std::int64_t submitted = 0, now = 0;
};

// A personal particular of an employee that differs from what was submitted. An amendment file does
// not correct particulars (IRAS takes those by e-mail): the listing names them for the officer.
struct ParticularChange {
  std::string empCode, idNumber, field, submitted, now;
};

class SubmissionRecorder {
 public:
  // Numbers the submission (batch "O" or "A"). An amendment loads what was submitted of the year in this
  // format, and refuses when nothing was.
  // withdrawals: the questions already answered, by employee, as withdrawals() gives them.
  SubmissionRecorder(data::Database& db, const app::Session& session, Ui& ui, std::string format,
                     const std::string& batch, bool amendment, std::map<std::string, bool> withdrawals = {});

  bool amendment() const { return amendment_; }
  // How the file writes its amounts; before its first record.
  void Describe(const std::string& file, LedgerStyle style) { styles_[file] = std::move(style); }
  // The employee is in the run (the files walk every employee of the run).
  void Visited(const std::string& empNo) { visited_.insert(empNo); }
  // The employee's record as the file builds it: out gets the records the file holds for him.
  void Detail(const std::string& file, const std::string& empNo, const RecordShape& shape,
              const std::string& record, std::vector<std::string>& out);
  // After the file's last employee: the records withdrawing employees submitted in it and no longer in it.
  void EndOfFile(const std::string& file, std::vector<std::string>& out);
  // The trailer with the count and totals of what was written; totalled gives the detail field a trailer
  // field totals (empty when none).
  std::string Trailer(const std::string& file, const std::vector<WrittenField>& fields, std::string record,
                      const std::function<std::string(std::string_view)>& totalled) const;
  int written(const std::string& file) const;
  // The sum of a detail field over the records written in the file.
  std::int64_t Total(const std::string& file, std::string_view field) const;
  // An amendment must take back what was submitted in the file even when nobody has figures for it now.
  bool SubmittedIn(const std::string& file) const;
  bool anyRecord() const { return sequence_ > 0; }
  // Records written so far, all files together.
  int recordCount() const { return sequence_; }

  void AddFile(const std::string& file, const std::filesystem::path& path, const std::string& sha256,
               int records);
  // Writes the submission's rows; within the run's transaction, so a run that does not finish records
  // nothing. Returns its number.
  int Finish();

  // The differences, as the amendment listing shows them, in the order written.
  const std::vector<AmendmentLine>& listing() const { return listing_; }
  // The particulars that changed since the employee's IR8A was last submitted, in the order met.
  const std::vector<ParticularChange>& particularChanges() const { return particularChanges_; }
  // The answers to "withdraw his figures?" by employee.
  const std::map<std::string, bool>& withdrawals() const { return withdrawals_; }

 private:
  struct FieldSum {
    int position = 0, width = 0;
    std::int64_t sum = 0;
  };
  struct Submitted {
    std::map<std::string, FieldSum> fields;
    std::string record, idType, idNumber;  // of the last record submitted
    bool done = false;                     // handled in this run
    bool any() const;
  };
  struct FileState {
    int written = 0;
    std::map<std::string, std::int64_t, std::less<>> totals;  // by detail field
  };

  void Write(const std::string& file, const std::string& empNo, std::string record, const std::string& idType,
             const std::string& idNumber, const std::vector<LedgerFigure>& figures,
             std::vector<std::string>& out);
  std::string Negated(const std::string& file, const Submitted& submitted,
                      std::vector<LedgerFigure>& figures) const;
  const LedgerStyle& Style(const std::string& file) const;
  bool WithdrawalConfirmed(const std::string& empNo);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::string format_;
  bool amendment_;
  int id_ = 0;
  int sequence_ = 0;
  std::map<std::pair<std::string, std::string>, Submitted> submitted_;  // by file and employee
  std::map<std::string, FileState> files_;
  std::map<std::string, LedgerStyle> styles_;
  LedgerStyle zoned_ = ZonedStyle();
  std::set<std::string> visited_;
  std::map<std::string, bool> withdrawals_;
  std::optional<data::Appender> records_, figures_;
  std::vector<SubmissionFileEntry> written_;
  std::vector<AmendmentLine> listing_;
  std::vector<ParticularChange> particularChanges_;
};

}  // namespace yearend::esubmission
