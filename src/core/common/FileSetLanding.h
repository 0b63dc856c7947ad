// Files that land together (the files of one generation run): a journal beside them names every rename
// and removal before the first is made, so that a run killed half-way through its renames is completed
// or rolled back by the next program that finds the journal, and the set is never part old, part new.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace yearend {

class FileSetLanding {
 public:
  // folder: where the journal is kept (the set's folder); key: what tells, after a kill, whether the
  // set was meant to land (the record its database transaction commits).
  FileSetLanding(std::filesystem::path folder, std::string key);

  // A complete, synced temporary file to be renamed over its target.
  void Rename(const std::filesystem::path& temporary, const std::filesystem::path& target);
  // A file of the previous set that the new set has no place for (one the set renames over stays).
  void Remove(const std::filesystem::path& path);

  // Writes and syncs the journal; call before committing the transaction that records the set.
  void Prepare();
  // Makes the renames, then the removals, then drops the journal. A failed rename is completed by the
  // recovery later; the error is thrown after every other step was tried.
  void Land();
  // The transaction was not committed: the temporary files and the journal go.
  void Abandon();

  const std::filesystem::path& journal() const { return journal_; }

 private:
  void WriteJournal();

  std::filesystem::path journal_;
  std::string key_;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> renames_;
  std::vector<std::filesystem::path> removals_;
  bool prepared_ = false;
};

// What the recovery does with a journal found: landed says whether its key's transaction committed.
// Completes (landed) or rolls back (not landed) every landing journal in the folder; returns the number
// of journals handled.
int RecoverFileSetLandings(const std::filesystem::path& folder,
                           const std::function<bool(const std::string& key)>& landed);

}  // namespace yearend
