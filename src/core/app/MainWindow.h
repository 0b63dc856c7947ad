// The main window's behaviour without widgets: caption, status panels, the employee count, Query
// Selection, Quick Search By NRIC and Clear All E-IRAS Records.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"

namespace yearend::app {

struct SavedQuery {
  std::string code;
  std::string description;
};

struct QuickSearchRow {
  std::string newIc, empNo, empName, payGroup;
  Date hired, terminated, lastPayment;
};

class MainWindow {
 public:
  MainWindow(data::Database& db, Session& session, Ui& ui) : db_(db), session_(session), ui_(ui) {}

  // Creation and show steps: the company of the pay year (with its message when missing), the print
  // date, the default printer, query "ALL" and the count.
  void Show(const Date& printDate);

  // "2010 YEAR END PROGRAM FOR YEAR 2009 ASSESSMENT [ABC PTE LTD]"
  std::string Caption() const;
  std::string UserPanel() const { return "User ID :" + session_.UserId; }
  std::string SizePanel() const { return "Emp Size : " + std::to_string(count_); }
  std::string QueryPanel() const { return queryPanel_; }
  int employeeCount() const { return count_; }
  int Recount();

  // Query Selection: the saved queries to choose from, and applying one (throws for an unknown code);
  // "ALL" ends the selection.
  std::vector<SavedQuery> SavedQueries();
  void SelectQuery(const std::string& code);

  // Quick Search By NRIC: the user's employees in identity-number order.
  std::vector<QuickSearchRow> QuickSearch();

  // Asks first; returns whether the records were cleared.
  bool ClearAllEIrasRecords();

 private:
  void LoadCompanyName();

  data::Database& db_;
  Session& session_;
  Ui& ui_;
  int count_ = 0;
  std::string queryPanel_ = "Query: ALL";
};

}  // namespace yearend::app
