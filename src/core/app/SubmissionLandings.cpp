// Recovery of generation runs' file sets.
#include "app/SubmissionLandings.h"

#include <cstdlib>
#include <set>

#include "common/FileSetLanding.h"

namespace yearend::app {

std::string SubmissionLandingKey(data::Database& db, int submission) {
  data::Statement row = db.prepare("SELECT ID, CREATED, USERID FROM SUBMISSION WHERE ID = :ID");
  row.bind("ID", submission);
  // An unknown id gives empty text, which never equals a stored key.
  if (!row.step()) return {};
  return row.column(0).asText() + "|" + row.column(1).asText() + "|" + row.column(2).asText();
}

bool SubmissionLanded(data::Database& db, const std::string& key) {
  // atoi reads only the leading number before the first '|'. A key that does not start with digits
  // gives 0, which is refused below.
  const int id = std::atoi(key.c_str());
  // The key counts as landed only when id, CREATED and USERID all equal the row read now, so a
  // different row under the same id does not match.
  return id > 0 && SubmissionLandingKey(db, id) == key;
}

int RecoverSubmissionLandings(data::Database& db, const std::filesystem::path& folder) {
  std::set<std::filesystem::path> folders;
  if (!folder.empty()) folders.insert(folder);
  data::Statement paths = db.prepare("SELECT DISTINCT PATH FROM SUBMISSIONFILE");
  while (paths.step()) folders.insert(std::filesystem::path(paths.column(0).asText()).parent_path());
  int handled = 0;
  for (const std::filesystem::path& f : folders) {
    std::error_code missing;
    // The error_code overload skips a missing or unreadable folder instead of throwing.
    if (f.empty() || !std::filesystem::is_directory(f, missing)) continue;
    handled += RecoverFileSetLandings(f, [&db](const std::string& key) { return SubmissionLanded(db, key); });
  }
  return handled;
}

}  // namespace yearend::app
