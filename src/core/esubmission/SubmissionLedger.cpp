// The submission ledger.
#include "esubmission/SubmissionLedger.h"

#include <QCryptographicHash>
#include <charconv>
#include <ctime>
#include <fstream>
#include <map>
#include <set>

#include "app/EmployeeScope.h"
#include "esubmission/RecordWriter.h"

namespace yearend::esubmission {

namespace {

// The columns SubmissionOf reads, in its order.
#define SUBMISSION_COLUMNS "ID, YEAR, FORMAT, BATCH, STATUS, USERID, CREATED, MARKED_BY, MARKED, REFERENCE"

// Columns are read by name, so the statement must select at least SUBMISSION_COLUMNS.
Submission SubmissionOf(const data::Statement& row) {
  Submission s;
  s.id = static_cast<int>(row.column("ID").asInteger());
  s.year = row.column("YEAR").asText();
  s.format = row.column("FORMAT").asText();
  s.batch = row.column("BATCH").asText();
  s.status = row.column("STATUS").asText();
  s.userId = row.column("USERID").asText();
  s.created = row.column("CREATED").asText();
  s.markedBy = row.column("MARKED_BY").asText();
  s.marked = row.column("MARKED").asText();
  s.reference = row.column("REFERENCE").asText();
  return s;
}

// Parsing stops at the first non-digit, so "12ab" gives 12. Text that does not start with a
// number, or that overflows, leaves 0.
std::int64_t Integer(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The records of the statement's rows with their figures, in submission and sequence order.
std::vector<LedgerRecord> ReadRecords(data::Database& db, const std::string& where,
                                      const data::Params& params) {
  // Both queries take the same where clause and parameters, so figures are fetched only for the
  // records read here.
  std::vector<LedgerRecord> records;
  // Maps each (submission, sequence) pair to its place in records, so that figures can be attached
  // without a search.
  std::map<std::pair<int, int>, std::size_t> index;
  data::Statement rows = db.prepare(
      "SELECT R.SUBMISSION, R.SEQ, R.FILE, R.EMPCODE, R.ID_TYPE, R.ID_NOS, R.RECORD FROM SUBMISSIONRECORD R "
      "JOIN SUBMISSION S ON S.ID = R.SUBMISSION WHERE " +
      where + " ORDER BY R.SUBMISSION, R.SEQ");
  rows.bindAll(params);
  while (rows.step()) {
    LedgerRecord r;
    r.submission = static_cast<int>(rows.column(0).asInteger());
    r.sequence = static_cast<int>(rows.column(1).asInteger());
    r.file = rows.column(2).asText();
    r.empCode = rows.column(3).asText();
    r.idType = rows.column(4).asText();
    r.idNumber = rows.column(5).asText();
    r.record = rows.column(6).asText();
    index[{r.submission, r.sequence}] = records.size();
    records.push_back(std::move(r));
  }
  // Figures come ordered by PLACE, so each record's figures stay in field position order.
  data::Statement figures = db.prepare(
      "SELECT F.SUBMISSION, F.SEQ, F.FIELD, F.PLACE, F.WIDTH, F.VALUE FROM SUBMISSIONFIGURE F "
      "JOIN SUBMISSIONRECORD R ON R.SUBMISSION = F.SUBMISSION AND R.SEQ = F.SEQ "
      "JOIN SUBMISSION S ON S.ID = R.SUBMISSION WHERE " +
      where + " ORDER BY F.SUBMISSION, F.SEQ, F.PLACE");
  figures.bindAll(params);
  while (figures.step()) {
    const auto found = index.find(
        {static_cast<int>(figures.column(0).asInteger()), static_cast<int>(figures.column(1).asInteger())});
    // A figure whose record the first query did not return is skipped.
    if (found == index.end()) continue;
    records[found->second].figures.push_back(
        {figures.column(2).asText(), static_cast<int>(figures.column(3).asInteger()),
         static_cast<int>(figures.column(4).asInteger()), Integer(figures.column(5).asText())});
  }
  return records;
}

}  // namespace

// Ordered by ID, which the engine hands out on insert, so older runs come first.
std::vector<Submission> ListSubmissions(data::Database& db) {
  std::vector<Submission> list;
  data::Statement rows =
      db.prepare("SELECT " SUBMISSION_COLUMNS " FROM SUBMISSION ORDER BY ID");
  while (rows.step()) list.push_back(SubmissionOf(rows));
  return list;
}

Submission FindSubmission(data::Database& db, int id) {
  data::Statement rows =
      db.prepare("SELECT " SUBMISSION_COLUMNS " FROM SUBMISSION WHERE ID = :ID");
  rows.bind("ID", id);
  // An unknown id throws instead of returning an empty Submission.
  if (!rows.step()) throw EsubmissionError("There is no submission " + std::to_string(id) + ".");
  return SubmissionOf(rows);
}

std::vector<SubmissionFileEntry> SubmissionFiles(data::Database& db, int id) {
  std::vector<SubmissionFileEntry> files;
  data::Statement rows = db.prepare(
      "SELECT FILE, PATH, SHA256, RECORDS FROM SUBMISSIONFILE WHERE SUBMISSION = :ID ORDER BY PATH");
  rows.bind("ID", id);
  while (rows.step())
    files.push_back({rows.column(0).asText(), rows.column(1).asText(), rows.column(2).asText(),
                     static_cast<int>(rows.column(3).asInteger())});
  return files;
}

namespace {

// The records are taken by value and filtered in place before being returned.
std::vector<LedgerRecord> InScope(data::Database& db, const app::Session& session,
                                  std::vector<LedgerRecord> records) {
  // An officer who may see every employee sees every record, those of staff gone since included.
  const app::EmployeeScope user(session);
  if (!user.Restricted()) return records;
  const std::set<std::string> scope = user.EmployeeNumbers(db);
  // Any record whose employee code is not in the user's scope is dropped, including records of
  // employees no longer in the scope set.
  std::erase_if(records, [&](const LedgerRecord& r) { return !scope.count(r.empCode); });
  return records;
}

}  // namespace

std::vector<LedgerRecord> SubmissionRecords(data::Database& db, const app::Session& session, int id,
                                            const std::string& empCode) {
  // An empty empCode reads every record of the submission.
  if (empCode.empty()) return InScope(db, session, ReadRecords(db, "S.ID = :ID", {{"ID", id}}));
  return InScope(db, session,
                 ReadRecords(db, "S.ID = :ID AND R.EMPCODE = :EMPCODE", {{"ID", id}, {"EMPCODE", empCode}}));
}

std::vector<LedgerRecord> SubmittedRecords(data::Database& db, const app::Session& session,
                                           const std::string& year, const std::string& format) {
  // Rows come ordered by submission, then sequence. A caller summing them therefore meets earlier
  // submissions before later ones.
  return InScope(db, session,
                 ReadRecords(db, "S.YEAR = :YEAR AND S.FORMAT = :FORMAT AND S.STATUS = :STATUS",
                             {{"YEAR", year}, {"FORMAT", format}, {"STATUS", std::string(kSubmitted)}}));
}

bool AnySubmitted(data::Database& db, const std::string& year, const std::string& format) {
  // Only the existence of a submission marked submitted matters here; withdrawn and generated runs
  // are not counted.
  return db.scalar(
               "SELECT COUNT(*) FROM SUBMISSION WHERE YEAR = :YEAR AND FORMAT = :FORMAT AND STATUS = :STATUS",
               {{"YEAR", year}, {"FORMAT", format}, {"STATUS", std::string(kSubmitted)}})
             .asInteger() > 0;
}

// An unopenable file gives empty text, which ChangedFiles compares like any other hash.
std::string FileSha256(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  QCryptographicHash hash(QCryptographicHash::Sha256);
  char buffer[65536];
  // The gcount check keeps the final partial block. A 70000-byte file hashes 65536 bytes, then
  // 4464 bytes on the read that hits end of file.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    hash.addData(QByteArrayView(buffer, static_cast<qsizetype>(in.gcount())));
  return hash.result().toHex().toStdString();
}

// Each file recorded for the submission is hashed again from disk and compared with the hash
// stored when it was written.
std::vector<std::filesystem::path> ChangedFiles(data::Database& db, int id) {
  std::vector<std::filesystem::path> changed;
  for (const SubmissionFileEntry& file : SubmissionFiles(db, id))
    if (FileSha256(file.path) != file.sha256) changed.push_back(file.path);
  return changed;
}

void MarkSubmitted(data::Database& db, Ui& ui, int id, const std::string& reference,
                   const std::string& userId) {
  const Submission submission = FindSubmission(db, id);
  // Submitted and withdrawn runs are both refused, so marking happens at most once.
  if (submission.status != kGenerated)
    throw EsubmissionError("Submission " + std::to_string(id) + " is " + submission.status +
                           "; only a generated submission can be marked as submitted.");
  const std::vector<std::filesystem::path> changed = ChangedFiles(db, id);
  // Changed or missing files only raise a warning; the submission is marked submitted regardless.
  if (!changed.empty()) {
    std::string names;
    for (const std::filesystem::path& path : changed) names += "\n" + path.string();
    ui.Warning("These files of submission " + std::to_string(id) +
               " are missing or changed since they were generated; make sure what was uploaded is what the "
               "ledger holds:" +
               names);
  }
  db.execute(
      "UPDATE SUBMISSION SET STATUS = :STATUS, MARKED_BY = :USERID, MARKED = :MARKED, "
      "REFERENCE = :REFERENCE WHERE ID = :ID",
      {{"STATUS", std::string(kSubmitted)},
       {"USERID", userId},
       {"MARKED", NowText()},
       {"REFERENCE", reference},
       {"ID", id}});
}

// Only a generated run can be withdrawn. Its REFERENCE is left untouched, and MARKED_BY and MARKED
// record who withdrew it and when.
void Withdraw(data::Database& db, int id, const std::string& userId) {
  const Submission submission = FindSubmission(db, id);
  if (submission.status != kGenerated)
    throw EsubmissionError("Submission " + std::to_string(id) + " is " + submission.status +
                           "; only a generated submission that was never uploaded can be withdrawn.");
  db.execute("UPDATE SUBMISSION SET STATUS = :STATUS, MARKED_BY = :USERID, MARKED = :MARKED WHERE ID = :ID",
             {{"STATUS", std::string(kWithdrawn)}, {"USERID", userId}, {"MARKED", NowText()}, {"ID", id}});
}

namespace {

// One spelling per file, whether it was named from the program folder, relatively or through a link.
std::filesystem::path SameFile(const std::filesystem::path& path) {
  // weakly_canonical resolves links for the leading part of the path that exists. On any error the
  // path as given is only lexically normalised.
  std::error_code error;
  const std::filesystem::path full =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
  return error ? path.lexically_normal() : full;
}

}  // namespace

// Every submitted path is normalised once, then each requested path is compared with all of them.
void RefuseSubmittedFiles(data::Database& db, const std::vector<std::filesystem::path>& paths) {
  data::Statement rows = db.prepare(
      "SELECT S.ID, F.PATH FROM SUBMISSION S JOIN SUBMISSIONFILE F ON F.SUBMISSION = S.ID "
      "WHERE S.STATUS = :STATUS ORDER BY S.ID");
  rows.bind("STATUS", std::string(kSubmitted));
  std::vector<std::pair<long long, std::filesystem::path>> submitted;
  while (rows.step()) submitted.emplace_back(rows.column(0).asInteger(), SameFile(rows.column(1).asText()));
  for (const std::filesystem::path& path : paths) {
    // Empty paths stand for files the run does not write and are skipped.
    if (path.empty()) continue;
    const std::filesystem::path file = SameFile(path);
    for (const auto& [id, held] : submitted)
      if (held == file)
        throw EsubmissionError(path.string() + " was submitted (submission " + std::to_string(id) +
                               "); the run would write over it, so nothing was written. Choose other file "
                               "names or another folder.");
  }
}

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX reentrant form, so runs on other threads do not share its result
  // buffer.
  localtime_r(&now, &local);
  char text[32];
  // "YYYY-MM-DD HH:MM:SS" is 19 characters and fits the 32-byte buffer with room for the
  // terminator.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace yearend::esubmission
