// Per-employee PDFs for the E-IRAS store: drawn in memory, stored whole, every one or none.
#include <gtest/gtest.h>

#include "support/ScriptedUi.h"
#include "reports/EmployeePdfs.h"
#include "support/CompanyBuilder.h"

namespace yearend::testing {
namespace {

reports::Report OnePage(const std::string& empNo) {
  reports::FormDocument document;
  document.pages.resize(1);
  document.pages[0].items.push_back({reports::FormItem::Kind::Text, 20, 20, 0, 0, "Employee " + empNo});
  return reports::Report{document};
}

TEST(EmployeePdfsTest, EveryEmployeesDocumentIsStoredOrNone) {
  CompanyBuilder company;
  app::Session session;
  session.UserId = "MASTER";
  session.PayYear = "2009";
  ScriptedUi ui;
  // A document stored earlier for E1 is replaced, not doubled.
  company.insert("E_IRAS", {{"EMPNO", "E1"}, {"YEAR", "2009"}, {"TYPE", "3"}, {"USERID", "OLD"}});
  auto rows = [&] {
    data::Statement stored = company.db().prepare(
        "SELECT EMPNO, USERID, SUBSTR(REPORT, 1, 5) FROM E_IRAS WHERE TYPE = '3' ORDER BY EMPNO");
    std::vector<std::string> out;
    while (stored.step()) {
      const data::Value head = stored.column(2);
      out.push_back(stored.column(0).asText() + " " + stored.column(1).asText() + " " +
                    std::string(head.asBlob().begin(), head.asBlob().end()));
    }
    return out;
  };
  const std::vector<std::string> before = rows();
  // One employee whose document cannot be drawn stops the run and is named; nothing is stored.
  try {
    reports::StoreEmployeePdfs(company.db(), session, ui, "3", {"E1", "E2", "E3"},
                               [](const std::string& empNo) {
                                 if (empNo == "E2") throw reports::ReportError("no page");
                                 return OnePage(empNo);
                               });
    ADD_FAILURE() << "E2 went unnamed";
  } catch (const reports::ReportError& stopped) {
    EXPECT_EQ(std::string(stopped.what()), "No document was stored: the run stopped at employee E2: no page");
  }
  EXPECT_EQ(rows(), before);

  const auto run = reports::StoreEmployeePdfs(company.db(), session, ui, "3", {"E1", "E3"}, OnePage);
  EXPECT_EQ(run.stored, 2);
  EXPECT_EQ(rows(), (std::vector<std::string>{"E1 MASTER %PDF-", "E3 MASTER %PDF-"}));
}

}  // namespace
}  // namespace yearend::testing
