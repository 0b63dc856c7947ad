// Recomputing the demo company gives back the CPF its pay history carries: the split of the paid CPF is
// unchanged, and only the two voluntary contributors are left with voluntary amounts, of their rates.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "app/CompanySession.h"
#include "support/ScriptedUi.h"
#include "data/Query.h"
#include "demo/DemoInstallation.h"
#include "support/CompanyBuilder.h"
#include "yearend/cpf/PeriodInitialize.h"

namespace yearend::cpf {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;  // employee, period, cycle

struct Row {
  Money ow, aw, awPaid;
  std::vector<Money> kept;  // the split and the bonus fields, which the recomputation rewrites
  Money employerExcess, employeeExcess;
};

std::map<Key, Row> ReadYtd(data::Database& db) {
  data::Query q(db, "SELECT * FROM YTDEMPL");
  q.open();
  std::map<Key, Row> rows;
  for (q.first(); !q.eof(); q.next()) {
    Row r;
    r.ow = q.field("CPFOWWAGE").asMoney();
    r.aw = q.field("CPFAWWAGE").asMoney();
    r.awPaid = q.field("ACTUAL_AW_PAID").asMoney();
    for (const char* f : {"OWCPFEMPEE", "OWCPFEMPER", "AWCPFEMPEE", "AWCPFEMPER", "BONUSP", "BONUSPEE"})
      r.kept.push_back(q.field(f).asMoney());
    r.employerExcess = q.field("NSPRATE").asMoney();
    r.employeeExcess = q.field("NSPDAILY").asMoney();
    rows[{q.field("EMPCODE").asText(), q.field("PERIOD").asText(), q.field("CYCLE").asText()}] = r;
  }
  return rows;
}

TEST(CpfDemoTest, RecomputingTheDemoGivesBackItsCpf) {
  yearend::testing::TempFolder folder;
  const app::InstallationSettings settings = app::ReadInstallationSettings(folder.path());
  demo::DemoOptions options;
  options.employees = 40;
  const demo::DemoSummary summary = demo::WriteDemoInstallation(settings, options);

  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(
      settings, {"DEMO", "MASTER", summary.masterPassword, Date::Today()}, ui, printers);
  data::Database& db = company.db();
  const std::map<Key, Row> before = ReadYtd(db);

  // Voluntary rates by employee, as the demo set them (employer, employee; percent).
  std::map<std::string, std::pair<double, double>> voluntary;
  data::Query q(db, "SELECT EMP_NO, ER_VOLNTRY_FUND, EE_VOLNTRY_FUND FROM EMPLOYEE");
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    const double er = q.field("ER_VOLNTRY_FUND").asDouble(), ee = q.field("EE_VOLNTRY_FUND").asDouble();
    if (er != 0 || ee != 0) voluntary[q.field("EMP_NO").asText()] = {er, ee};
  }
  ASSERT_EQ(voluntary.size(), 2u);

  PeriodInitialize run(db, company.session(), ui);
  UiCpfProgress progress(ui);
  const RecalculationResult result = run.Process({}, progress);
  ASSERT_TRUE(result.completed);
  for (const MemoLine& line : result.memo) ADD_FAILURE() << line.text;

  const std::map<Key, Row> after = ReadYtd(db);
  auto near = [](Money a, Money b) { return a - b <= Money::Whole(1) && b - a <= Money::Whole(1); };
  int voluntaryMonths = 0;
  for (const auto& [key, row] : after) {
    const auto& [employee, period, cycle] = key;
    SCOPED_TRACE(employee + " " + period + " " + cycle);
    auto old = before.find(key);
    if (old != before.end()) {
      EXPECT_EQ(row.kept, old->second.kept);
    } else {
      // Only a month paid off in its mid-month run gets an end-of-month row, to hold the month's excess.
      EXPECT_EQ(cycle, "E");
      EXPECT_TRUE(before.count({employee, period, "M"}));
    }

    auto v = voluntary.find(employee);
    if (v == voluntary.end() || cycle != "E") {
      EXPECT_TRUE(row.employerExcess.isZero()) << row.employerExcess.toText();
      EXPECT_TRUE(row.employeeExcess.isZero()) << row.employeeExcess.toText();
      continue;
    }
    // The voluntary part is the voluntary rate on the month's wage for CPF, within the dollar of rounding.
    const Money wage = std::min(row.ow, Money::Whole(4500)) + row.awPaid;
    EXPECT_TRUE(near(row.employerExcess, wage.times(v->second.first / 100))) << row.employerExcess.toText();
    EXPECT_TRUE(near(row.employeeExcess, -wage.times(v->second.second / 100))) << row.employeeExcess.toText();
    if (!row.employerExcess.isZero() || !row.employeeExcess.isZero()) ++voluntaryMonths;
  }
  EXPECT_GE(voluntaryMonths, 24);  // both contributors, every month of the pay year
}

}  // namespace
}  // namespace yearend::cpf
