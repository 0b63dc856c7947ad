// Pieces the report dialogs share: the employee lookups filled with the user's employees.
#pragma once

#include <QComboBox>
#include <string>

#include "app/Session.h"
#include "data/Database.h"

namespace yearend::gui {

// Both lookups list the user's employees; the first starts on the first, the second on the last.
void FillEmployeeRange(data::Database& db, const app::Session& session, QComboBox* from, QComboBox* to);
// The employee number chosen in a lookup.
std::string ChosenEmployee(const QComboBox* lookup);

}  // namespace yearend::gui
