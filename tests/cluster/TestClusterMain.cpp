// Starts and stops the PostgreSQL cluster a whole test run shares (ctest's fixture): "start FILE" writes
// the cluster's folder into FILE, "stop FILE" stops it and removes both. Without the server binaries the
// start writes nothing, and the tests on that engine skip with the reason.
#include <cstdio>
#include <fstream>
#include <string>

#include "support/PostgresCluster.h"

int main(int argc, char** argv) {
  using yearend::testing::PostgresCluster;
  if (argc != 3) {
    std::fprintf(stderr, "usage: yearend_test_cluster start|stop FILE\n");
    return 2;
  }
  std::string command = argv[1];
  std::filesystem::path file = argv[2];
  try {
    if (command == "start") {
      std::filesystem::remove(file);
      if (PostgresCluster::BinaryFolder().empty()) {
        std::printf("PostgreSQL server binaries missing: the server-engine tests will skip\n");
        return 0;
      }
      auto cluster = PostgresCluster::Start();
      std::ofstream(file) << cluster->folder().string() << '\n';
      std::printf("Test cluster in %s\n", cluster->folder().c_str());
      cluster.release();  // keeps running for the tests; "stop" ends it
      return 0;
    }
    if (command == "stop") {
      std::ifstream in(file);
      std::string folder;
      std::getline(in, folder);
      if (!folder.empty()) PostgresCluster::StopFolder(folder);
      std::filesystem::remove(file);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: yearend_test_cluster start|stop FILE\n");
  return 2;
}
