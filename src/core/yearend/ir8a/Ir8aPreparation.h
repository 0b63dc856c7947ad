// What the IR8A Form Dialog and the prepare command share around the run: the residence setting kept in
// PAYPARA, the employee range of the dialog's lookups, one preparation with its options, and the removal
// of the user's IR8AR rows when the dialog closes.
#pragma once

#include "yearend/ir8a/Ir8aFiguresRun.h"

#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"

namespace yearend::ir8a {


// PAYPARA.COMPUTE_RESIDENCE is "T", storing "T" first when it is empty (the dialog's default).
bool ResidenceAutoComputeSetting(data::Database& db);
void StoreResidenceAutoCompute(data::Database& db, bool on);

struct DialogEmployee {
  std::string empNo;
  std::string name;
};
// The user's employees of the pay year (pay-group rule), by number or by name.
std::vector<DialogEmployee> DialogEmployees(data::Database& db, const app::Session& session, bool byName);

// Throws YearEndError("Invalid Employee No# range !") when "To" sorts before "Employee".
void CheckEmployeeRange(const std::string& from, const std::string& to);

// Runs the IR8A preparation with the standard hooks; throws
// YearEndError on a stop.
void RunIr8aPreparation(data::Database& db, const app::Session& session, Ui& ui,
                        const Ir8aRunOptions& options);

// "DELETE FROM Ir8ar WHERE USERID=:USERID".
void DeleteUserIr8ar(data::Database& db, const app::Session& session);

}  // namespace yearend::ir8a
