// The main window's employee count: the user's employees, narrowed by the profile and saved-query
// conditions, that pass the year filter.
#pragma once

#include "app/Session.h"
#include "data/Database.h"

namespace yearend::app {

int CountEmployees(data::Database& db, const Session& session);

}  // namespace yearend::app
