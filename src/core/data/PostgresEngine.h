// The PostgreSQL engine: one company per database on a server, over libpq.
#pragma once

#include <memory>

#include "data/Database.h"
#include "data/Engine.h"

namespace yearend::data {

// The oldest server the engine runs on (identity columns, NULLS FIRST, pipeline-free COPY): 12.
constexpr int kOldestServerVersion = 120000;

// Throws ServerLoginRefused when the server refuses the user or password, DatabaseError with the server
// named and what to do otherwise.
std::unique_ptr<ConnectionEngine> ConnectPostgres(const ServerAddress& address, const ConnectionSettings& settings);

// "The server ... runs PostgreSQL 11.2; ..." when the version number (as PQserverVersion gives it) is too
// old; empty otherwise.
std::string ServerVersionProblem(int version, const std::string& server);

}  // namespace yearend::data
