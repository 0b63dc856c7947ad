// DiagnosticLog: the residence-value explanation kept one line per row in IRASDIAGNOSTIC, emptied and
// headed at the start of every IR8A run (reports/DiagnosticListing prints it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Money.h"
#include "data/Database.h"

namespace yearend::ir8a {

class DiagnosticLog {
 public:
  explicit DiagnosticLog(data::Database& db) : db_(db) {}

  // Deletes every line and writes the header with the variable legend.
  void Reset();
  void Line(std::string_view text);
  void Blank() { Line(""); }
  // Sends the lines still held (on a server they go in bulk); a failure is thrown here.
  void Finish();

  // The log as it stands, in writing order.
  static std::vector<std::string> Lines(data::Database& db);

 private:
  data::Database& db_;
  std::optional<data::Appender> lines_;
};

// "Label1[v1] + Label2[v2] = result": the first label and value, then each further separator, label
// and value; the caller ends it.
class LabelledLine {
 public:
  LabelledLine(std::string_view label, Money value);
  LabelledLine& Add(std::string_view separator, std::string_view label, Money value);
  std::string End(std::string_view ending, Money result) const;
  std::string End(std::string_view ending) const;

 private:
  std::string text_;
};

}  // namespace yearend::ir8a
