// The submission ledger: every generation run with its files (and their SHA-256) and the records each
// employee got, and what the officer did with it afterwards: marked submitted (with the authority's
// acknowledgement) or withdrawn (never uploaded).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"

namespace yearend::esubmission {

inline constexpr const char* kGenerated = "generated";
inline constexpr const char* kSubmitted = "submitted";
inline constexpr const char* kWithdrawn = "withdrawn";

// The format a submission was written in: "INCOMETAX" or "CRIMSON".
struct Submission {
  int id = 0;
  std::string year, format, batch, status, userId, created, markedBy, marked, reference;
};

struct SubmissionFileEntry {
  std::string file;  // "IR8A", "IR8S", "APP8A", "APP8B", "IR8ASUP"
  std::filesystem::path path;
  std::string sha256;
  int records = 0;
};

// An amount of a record, in the units its field is written in (cents where the field has cents).
struct LedgerFigure {
  std::string field;
  int position = 0;
  int width = 0;
  std::int64_t value = 0;
};

struct LedgerRecord {
  int submission = 0;
  int sequence = 0;
  std::string file, empCode, idType, idNumber, record;
  std::vector<LedgerFigure> figures;  // those not zero
};

// Oldest first.
std::vector<Submission> ListSubmissions(data::Database& db);
// Throws EsubmissionError naming the number when there is no such submission.
Submission FindSubmission(data::Database& db, int id);
std::vector<SubmissionFileEntry> SubmissionFiles(data::Database& db, int id);
// The submission's records in the order written, of the employees the user may see (the ledger holds
// every officer's runs, with identity numbers and pay); of one employee when empCode is not empty.
std::vector<LedgerRecord> SubmissionRecords(data::Database& db, const app::Session& session, int id,
                                            const std::string& empCode = {});
// The records of every submission of the year and format marked submitted, oldest first, of the
// employees the user may see: an amendment takes back nothing of employees outside his scope.
std::vector<LedgerRecord> SubmittedRecords(data::Database& db, const app::Session& session,
                                           const std::string& year, const std::string& format);
bool AnySubmitted(data::Database& db, const std::string& year, const std::string& format);

// The files of a submission that are missing or hold other bytes than the run wrote.
std::vector<std::filesystem::path> ChangedFiles(data::Database& db, int id);
// A generated submission becomes submitted; files changed on disk since are named in a warning first.
void MarkSubmitted(data::Database& db, Ui& ui, int id, const std::string& reference,
                   const std::string& userId);
// A generated submission that was never uploaded leaves the sums amendments are worked out against.
void Withdraw(data::Database& db, int id, const std::string& userId);

// A run never writes over or removes a file that was uploaded: refused with EsubmissionError naming the
// first of paths that is a file of a submission marked submitted.
void RefuseSubmittedFiles(data::Database& db, const std::vector<std::filesystem::path>& paths);

// The SHA-256 of a file's bytes in lower-case hexadecimal; empty when it cannot be read.
std::string FileSha256(const std::filesystem::path& path);
// "YYYY-MM-DD HH:MM:SS", local time.
std::string NowText();

}  // namespace yearend::esubmission
