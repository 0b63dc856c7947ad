// EmployeeLinks: the "Linked Employee data record" screen without widgets: links from an employee record
// that ended in the year to the record under which the same person was re-employed, made by hand or
// generated from the shared tax reference numbers.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "records/RecordError.h"

namespace yearend::records {

struct EmployeeLink {
  std::string from, fromName;  // EMP_NO1: the record that ended
  std::string to, toName;      // EMP_NO2: the record that continues
  Date hired;                  // HIRED_DATE of EMP_NO2
};

class EmployeeLinks {
 public:
  EmployeeLinks(data::Database& db, const app::Session& session, Ui& ui)
      : db_(db), session_(session), ui_(ui) {}

  std::vector<EmployeeLink> List();
  bool empty();

  // "Generate": replaces every link by the links found from the tax reference numbers shared by two
  // records, in one transaction. Asks first when links exist, unless run automatically on an empty table.
  // Returns false when declined or when it failed (the links are then as before).
  bool Generate(bool automatic = false);
  // "Generate" when the table is empty, as the "Parameters" command does before its form.
  void GenerateWhenEmpty();
  // "Clear All": asks, then deletes every link.
  bool ClearAll();
  // A link typed by hand; throws RecordError when refused.
  void Add(const std::string& from, const std::string& to);
  // F4: asks "Delete record ?" and deletes the link from that code.
  bool Remove(const std::string& from);

 private:
  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend::records
