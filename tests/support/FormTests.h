// The form tests share one program: each test class registers itself under its name, and the program runs
// the class named by its first argument, so every class is still its own test entry and a failure names it.
#pragma once

#include <QObject>
#include <memory>

namespace formtests {

using Factory = std::unique_ptr<QObject> (*)();

// Returns true so that a namespace-scope constant can register the class before main runs.
bool Register(const char* name, Factory factory);

}  // namespace formtests

#define REGISTER_FORM_TEST(TestClass)                                                     \
  [[maybe_unused]] static const bool registeredFormTest##TestClass = formtests::Register( \
      #TestClass, []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); });
