// A throwaway PostgreSQL cluster for the tests: initdb and pg_ctl in a temporary folder, listening on a
// Unix socket in that folder only, stopped and removed at the end. One cluster serves a whole test run.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/Database.h"

namespace yearend::testing {

class PostgresCluster {
 public:
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // The cluster of this test process: the one the test run started (YEAREND_TEST_CLUSTER names the file
  // that holds its folder), else one started on first use and stopped at exit. nullptr when the server
  // binaries are missing or the cluster cannot start; whyNot then says why.
  static PostgresCluster* Shared(std::string* whyNot = nullptr);

  // Starts a new cluster (as an unprivileged user when run as root, since initdb refuses root).
  // Throws std::runtime_error with the tool's output.
  static std::unique_ptr<PostgresCluster> Start();
  // A cluster started by another process, found by its folder.
  static std::unique_ptr<PostgresCluster> Attach(const std::filesystem::path& folder);
  // Where the server binaries are looked for; empty when they are missing.
  static std::filesystem::path BinaryFolder();
  void Stop();
  // Stops the cluster in that folder and removes the folder.
  static void StopFolder(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return folder_; }
  int port() const { return 5432; }
  static const char* user() { return "yearend"; }

  // A new empty database of its own for a test.
  data::ServerAddress CreateDatabase();
  void DropDatabase(const std::string& name);
  // postgresql:///NAME?host=FOLDER&port=PORT, as a user types it on the command line.
  std::string Url(const std::string& database) const;
  data::ServerAddress Address(const std::string& database) const;

 private:
  PostgresCluster(std::filesystem::path folder, bool owned) : folder_(std::move(folder)), owned_(owned) {}
  std::filesystem::path folder_;
  bool owned_;
};

// The two engines a database-layer test runs on.
enum class Engine { Sqlite, Postgres };
std::string EngineName(Engine engine);
// Why a test on this engine cannot run here (nullopt when it can).
std::optional<std::string> EngineMissing(Engine engine);

// An empty database on the shared cluster, dropped at the end of the test.
class ServerDatabase {
 public:
  ServerDatabase();
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;
  const data::ServerAddress& address() const { return address_; }
  std::string url() const;

 private:
  data::ServerAddress address_;
};

}  // namespace yearend::testing
