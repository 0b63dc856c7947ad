// The landing of a generation run's files, as the company sees it: the key that ties a set's journal to
// its submission in the ledger, and the recovery of sets a killed run left half in place.
#pragma once

#include <filesystem>
#include <string>

#include "data/Database.h"

namespace yearend::app {

// "7|2010-02-15 10:04:11|MASTER": the submission's number, when and by whom it was made. Read inside the
// run's transaction, before it commits.
std::string SubmissionLandingKey(data::Database& db, int submission);
// Whether the key's submission was committed (it is in the ledger as the run recorded it).
bool SubmissionLanded(data::Database& db, const std::string& key);

// Completes the sets whose submission was committed and rolls back the others, in the folder given and
// in every folder the ledger has files in. Returns the number of sets handled.
int RecoverSubmissionLandings(data::Database& db, const std::filesystem::path& folder = {});

}  // namespace yearend::app
