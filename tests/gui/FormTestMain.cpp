// Runs one registered form test class, as QTEST_MAIN would for a program of its own.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/FormTests.h"

namespace formtests {
namespace {

std::map<std::string, Factory>& Registry() {
  static std::map<std::string, Factory> registry;
  return registry;
}

}  // namespace

bool Register(const char* name, Factory factory) {
  if (!Registry().emplace(name, factory).second) {
    std::fprintf(stderr, "Form test class %s is registered twice\n", name);
    std::abort();
  }
  return true;
}

}  // namespace formtests

int main(int argc, char* argv[]) {
  const auto& registry = formtests::Registry();
  const auto found = argc > 1 ? registry.find(argv[1]) : registry.end();
  if (found == registry.end()) {
    std::fprintf(stderr, "Usage: %s TEST_CLASS [QtTest options]\nTest classes:\n", argv[0]);
    for (const auto& entry : registry) std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
  }
  // The class name is ours, not QtTest's: the rest of the line goes to the test as its own command line.
  std::vector<char*> args{argv[0]};
  args.insert(args.end(), argv + 2, argv + argc);
  int testArgc = static_cast<int>(args.size());
  args.push_back(nullptr);
  QApplication app(testArgc, args.data());
  app.setAttribute(Qt::AA_Use96Dpi, true);
  const auto test = found->second();
  return QTest::qExec(test.get(), testArgc, args.data());
}
