// Test cluster: started with the server's own tools, as user nobody when the tests run as root.
#include "support/PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace yearend::testing {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a server tool; as nobody when we are root.
void RunTool(const std::string& command, const fs::path& log) {
  std::string line = command + " >>" + log.string() + " 2>&1";
  if (geteuid() == 0) line = "runuser -u nobody -- sh -c '" + line + "'";
  if (std::system(line.c_str()) != 0)
    throw std::runtime_error("The test cluster did not start: " + command + "\n" + ReadAll(log));
}

}  // namespace

fs::path PostgresCluster::BinaryFolder() {
  fs::path folder = "/usr/lib/postgresql/15/bin";
  if (const char* env = std::getenv("YEAREND_PG_BIN")) folder = env;
  return fs::exists(folder / "initdb") && fs::exists(folder / "pg_ctl") ? folder : fs::path();
}

std::unique_ptr<PostgresCluster> PostgresCluster::Start() {
  fs::path bin = BinaryFolder();
  if (bin.empty()) throw std::runtime_error("PostgreSQL server binaries not found");
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path folder = fs::temp_directory_path() / ("yearend-pg-" + std::to_string(getpid()) + "-" + std::to_string(stamp));
  fs::create_directories(folder);
  if (geteuid() == 0) {
    passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      throw std::runtime_error("Cannot hand the test cluster folder to user nobody");
  }
  std::unique_ptr<PostgresCluster> cluster(new PostgresCluster(folder, true));
  fs::path log = folder / "setup.log";
  RunTool((bin / "initdb").string() + " -D " + (folder / "data").string() + " -U " + user() +
              " -A trust -E UTF8 --locale=C --no-sync",
          log);
  // Role "officer" must give a password, so that the tests can see a login refused; all else is trusted.
  {
    fs::path hba = folder / "data" / "pg_hba.conf";
    std::string rules = ReadAll(hba);
    std::ofstream(hba) << "local all officer scram-sha-256\n" << rules;
  }
  // Durability is worth nothing to a throwaway cluster; no TCP port is opened.
  RunTool((bin / "pg_ctl").string() + " -D " + (folder / "data").string() + " -l " + (folder / "server.log").string() +
              " -w -o \"-k " + folder.string() + " -p " + std::to_string(cluster->port()) +
              " -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
              " -c max_connections=80\" start",
          log);
  return cluster;
}

std::unique_ptr<PostgresCluster> PostgresCluster::Attach(const fs::path& folder) {
  return std::unique_ptr<PostgresCluster>(new PostgresCluster(folder, false));
}

void PostgresCluster::Stop() {
  if (!owned_ || folder_.empty()) return;
  StopFolder(folder_);
  folder_.clear();
}

void PostgresCluster::StopFolder(const fs::path& folder) {
  try {
    RunTool((BinaryFolder() / "pg_ctl").string() + " -D " + (folder / "data").string() + " -m immediate -w stop",
            folder / "setup.log");
  } catch (const std::exception&) {
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

PostgresCluster::~PostgresCluster() { Stop(); }

PostgresCluster* PostgresCluster::Shared(std::string* whyNot) {
  static std::unique_ptr<PostgresCluster> cluster;
  static std::string reason;
  static bool tried = false;
  if (!tried) {
    tried = true;
    // Child processes (the yearend command) log in as the cluster's user, as an officer sets PGUSER.
    setenv("PGUSER", user(), 1);
    const char* shared = std::getenv("YEAREND_TEST_CLUSTER");
    std::string folder = shared ? ReadAll(shared) : "";
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == ' ')) folder.pop_back();
    if (!folder.empty() && fs::exists(fs::path(folder) / "data")) {
      cluster = Attach(folder);
    } else if (BinaryFolder().empty()) {
      reason = "PostgreSQL server binaries are missing (/usr/lib/postgresql/15/bin/initdb); install the "
               "postgresql package (scripts/install-deps) to run the tests on the server engine";
    } else {
      try {
        cluster = Start();
      } catch (const std::exception& e) {
        reason = e.what();
      }
    }
  }
  if (!cluster && whyNot) *whyNot = reason;
  return cluster.get();
}

data::ServerAddress PostgresCluster::Address(const std::string& database) const {
  data::ServerAddress address;
  address.host = folder_.string();
  address.port = port();
  address.database = database;
  return address;
}

std::string PostgresCluster::Url(const std::string& database) const {
  return "postgresql:///" + database + "?host=" + folder_.string() + "&port=" + std::to_string(port());
}

data::ServerAddress PostgresCluster::CreateDatabase() {
  static std::atomic<int> counter{0};
  std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  data::Database admin = data::Database::Connect(Address("postgres"));
  admin.execute("CREATE DATABASE " + name);
  return Address(name);
}

void PostgresCluster::DropDatabase(const std::string& name) {
  try {
    data::Database admin = data::Database::Connect(Address("postgres"));
    admin.execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  } catch (const std::exception&) {
    // The cluster goes at the end of the run anyway.
  }
}

std::string EngineName(Engine engine) { return engine == Engine::Sqlite ? "Sqlite" : "Postgres"; }

std::optional<std::string> EngineMissing(Engine engine) {
  if (engine == Engine::Sqlite) return std::nullopt;
  std::string why;
  if (PostgresCluster::Shared(&why)) return std::nullopt;
  return why;
}

ServerDatabase::ServerDatabase() {
  PostgresCluster* cluster = PostgresCluster::Shared();
  if (!cluster) throw std::runtime_error("No PostgreSQL test cluster");
  address_ = cluster->CreateDatabase();
}

ServerDatabase::~ServerDatabase() {
  if (PostgresCluster* cluster = PostgresCluster::Shared()) cluster->DropDatabase(address_.database);
}

std::string ServerDatabase::url() const { return PostgresCluster::Shared()->Url(address_.database); }

}  // namespace yearend::testing
