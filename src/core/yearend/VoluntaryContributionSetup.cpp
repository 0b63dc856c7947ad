// Voluntary contribution months: listing, adding the missing months, deleting, rate changes.
#include "yearend/VoluntaryContributionSetup.h"

#include <set>

#include "data/Query.h"
#include "data/Table.h"

namespace yearend {

VoluntaryContributionSetup::VoluntaryContributionSetup(data::Database& db, const app::Session& session,
                                                       Ui& ui)
    : db_(db), session_(session), ui_(ui) {}

// Periods are "YYYYMM" text spanning January of the pay year to December of the year after, so pay
// year 2023 gives "202301" to "202412", which is 24 months. Every query and delete below uses this
// same range.
std::string VoluntaryContributionSetup::FirstPeriod() const { return session_.PayYear + "01"; }
std::string VoluntaryContributionSetup::LastPeriod() const {
  return std::to_string(session_.PayYearNumber + 1) + "12";
}

std::vector<YearEmployee> VoluntaryContributionSetup::Employees(bool onlyVoluntary) const {
  // Terminated employees are kept here, and the filter below only narrows this list. An employee
  // must still be active for the year to appear at all.
  std::vector<YearEmployee> all = ActiveEmployees(db_, session_, false);
  if (!onlyVoluntary) return all;
  data::Query q(db_,
                "SELECT DISTINCT EMP_NO FROM EMPVOL WHERE PERIOD >= :P1 AND PERIOD <= :P2 "
                "AND (EE_VOL <> 0 OR ER_VOL <> 0)");
  q.param("P1", FirstPeriod()).param("P2", LastPeriod());
  q.open();
  std::set<std::string> withMonths;
  // Collecting the employee numbers into a set makes each lookup in the loop below cheap. Only
  // months with a non-zero employee or employer rate count.
  for (; !q.eof(); q.next()) withMonths.insert(q.field("EMP_NO").asText());
  std::vector<YearEmployee> voluntary;
  // An employee qualifies by a non-zero rate on their own record or by any non-zero month in the
  // range. The order of the active list is kept.
  for (YearEmployee& e : all)
    if (e.employeeVoluntary != 0 || e.employerVoluntary != 0 || withMonths.count(e.empNo))
      voluntary.push_back(e);
  return voluntary;
}

std::vector<VoluntaryContributionSetup::Month> VoluntaryContributionSetup::Months(
    const std::string& empNo) const {
  data::Query q(db_,
                "SELECT PERIOD, EE_VOL, ER_VOL FROM EMPVOL WHERE EMP_NO = :EMP_NO AND PERIOD >= :P1 "
                "AND PERIOD <= :P2 ORDER BY PERIOD");
  q.param("EMP_NO", empNo).param("P1", FirstPeriod()).param("P2", LastPeriod());
  q.open();
  std::vector<Month> months;
  for (; !q.eof(); q.next())
    months.push_back({q.field("PERIOD").asText(), q.field("EE_VOL").asMoney(), q.field("ER_VOL").asMoney()});
  return months;
}

int VoluntaryContributionSetup::AddMonths(const std::string& empNo) {
  data::Query employee(db_, "SELECT EE_VOLNTRY_FUND, ER_VOLNTRY_FUND FROM EMPLOYEE WHERE EMP_NO = :EMP_NO");
  employee.param("EMP_NO", empNo);
  employee.open();
  // An unknown employee adds nothing and returns 0 before any transaction is opened.
  if (employee.eof()) return 0;
  const data::Value ee = employee.field("EE_VOLNTRY_FUND");
  const data::Value er = employee.field("ER_VOLNTRY_FUND");

  std::set<std::string> existing;
  // Existing periods are read first so that only the gaps are appended. The count returned
  // therefore runs from 0 to 24.
  for (const Month& m : Months(empNo)) existing.insert(m.period);
  data::Transaction transaction(db_);
  data::Table vol(db_, "EMPVOL");
  int added = 0;
  for (int year : {session_.PayYearNumber, session_.PayYearNumber + 1}) {
    for (int month = 1; month <= 12; ++month) {
      // Months are padded to two digits, so year 2024, month 3 becomes "202403". This matches the
      // fixed-width form that FirstPeriod and LastPeriod compare against.
      const std::string period = std::to_string(year) + (month < 10 ? "0" : "") + std::to_string(month);
      if (existing.count(period)) continue;
      vol.append();
      vol.set("EMP_NO", empNo);
      vol.set("PERIOD", period);
      // Each new month starts from the rates on the employee record as read above. Later edits go
      // through SetRates.
      vol.set("EE_VOL", ee);
      vol.set("ER_VOL", er);
      vol.post();
      ++added;
    }
  }
  // All appended months are committed together in a single commit.
  transaction.commit();
  return added;
}

bool VoluntaryContributionSetup::DeleteMonths(const std::string& empNo) {
  // Any answer other than Yes deletes nothing and returns false.
  if (ui_.AskDestructive("Delete record ?", "", Buttons::YesNo) != Answer::Yes) return false;
  // Only the months the screen shows: earlier years' rates belong to those years' CPF.
  db_.execute("DELETE FROM EMPVOL WHERE EMP_NO = :EMP_NO AND PERIOD >= :P1 AND PERIOD <= :P2",
              {{"EMP_NO", empNo}, {"P1", FirstPeriod()}, {"P2", LastPeriod()}});
  return true;
}

void VoluntaryContributionSetup::SetRates(const std::string& empNo, const std::string& period, Money employee,
                                          Money employer) {
  // Only an existing month is changed. A period with no EMPVOL row matches nothing and stays
  // missing until AddMonths creates it.
  db_.execute("UPDATE EMPVOL SET EE_VOL = :EE, ER_VOL = :ER WHERE EMP_NO = :EMP_NO AND PERIOD = :PERIOD",
              {{"EE", employee}, {"ER", employer}, {"EMP_NO", empNo}, {"PERIOD", period}});
}

}  // namespace yearend
