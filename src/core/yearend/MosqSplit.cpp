// MOSQ split: the rate tables, the regeneration from the pay history and the hand adjustments.
#include "yearend/MosqSplit.h"

#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "app/EmployeeScope.h"
#include "data/Query.h"
#include "data/Table.h"

namespace yearend {

namespace {

Money Dollars(std::int64_t cents) { return Money::FromUnits(cents * 100); }

// Half the deduction rounded to cents goes to MENDAKI, the rest to the mosque.
MosqShare Halves(Money c) {
  // The half is rounded half away from zero to cents and the mosque takes the remainder, so the
  // two parts always add up to c exactly. For example, c of 3.05 gives a half of 1.525, which
  // rounds to 1.53 for MENDAKI, leaving 1.52 for the mosque.
  const Money half = c.times(0.5, RoundType::HalfAwayFromZero).rounded(2, RoundType::HalfAwayFromZero);
  return {c - half, half};
}

// The mosque gets the band's fixed amount and MENDAKI gets the rest, so the parts again add up to
// c.
MosqShare Fixed(Money c, Money mosque) { return {mosque, c - mosque}; }

std::string NowTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  // "%H:%M:%S" needs 8 characters plus the terminator, which fits the 16-byte buffer.
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace

MosqShare SplitMosq(const std::string& period, Money deduction) {
  // The sign is dropped, so a negative month is split like a positive one.
  const Money c = deduction < Money() ? -deduction : deduction;
  // Periods are compared as YYYYMM text, which orders correctly for same-length strings. For
  // example, c of Dollars(1300) in period "201001" falls in the Dollars(1250) band: mosque
  // Dollars(800), MENDAKI the remaining Dollars(500).
  if (period > "200902") {
    if (c >= Dollars(1600)) return Fixed(c, Dollars(1075));
    if (c >= Dollars(1250)) return Fixed(c, Dollars(800));
    if (c >= Dollars(500)) return Fixed(c, Dollars(360));
    if (c >= Dollars(350)) return Fixed(c, Dollars(225));
    return Halves(c);
  }
  // These older bands apply to periods up to and including "200902".
  if (c >= Dollars(1100)) return Fixed(c, Dollars(750));
  if (c >= Dollars(850)) return Fixed(c, Dollars(500));
  if (c >= Dollars(400)) return Fixed(c, Dollars(250));
  return Halves(c);
}

MosqSplit::MosqSplit(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db), session_(session), ui_(ui) {}

void MosqSplit::Regenerate() {
  const std::string& year = session_.PayYear;
  data::Transaction transaction(db_);
  // Another officer's regeneration of the same rows waits for this one (on a server).
  db_.holdTable("CONTR_FUND");
  // A user kept to some employees rebuilds their rows only; the others' are another officer's.
  const app::EmployeeScope scope(session_);
  // An empty `only` means unrestricted, and then `reached` is true for every employee.
  std::optional<std::set<std::string>> only;
  if (scope.Restricted()) only = scope.EmployeeNumbers(db_);
  auto reached = [&](const std::string& empNo) { return !only || only->count(empNo) > 0; };
  // Only the MOSQ rows are this split's; rows marked "Overwrite?" are the user's and stay.
  const std::string removal =
      "DELETE FROM CONTR_FUND WHERE \"YEAR\" = :YEAR AND CATEGORY = 'MOSQ' AND (ADJUST IS NULL OR ADJUST <> "
      "'T')";
  // Unrestricted: one statement clears the year. Restricted: one cached statement runs per
  // employee in scope, reset before each rebind.
  if (!only) {
    db_.execute(removal, {{"YEAR", year}});
  } else {
    data::Statement& one = db_.cached(removal + " AND EMP_NO = :EMP_NO");
    for (const std::string& empNo : *only) {
      one.reset();
      one.bind("YEAR", year).bind("EMP_NO", empNo);
      one.execute();
    }
  }

  data::Query deductions(db_,
                         "select empcode, period, sum(amount) as amount from p_dtrxaw\n"
                         "where period >=:period1\n"
                         "and period<=:period2\n"
                         "and allw_ded_code='MOSQ'\n"
                         "group by empcode, period\n"
                         "order by empcode, period");
  deductions.param("period1", year + "01").param("period2", year + "12");
  deductions.open();
  struct Sums {
    Money mosque, mendaki, total;
  };
  std::map<std::string, Sums> employees;
  for (; !deductions.eof(); deductions.next()) {
    const Money amount = deductions.field("amount").asMoney();
    // Each month's net sum is made absolute before it is totalled, so a month that nets negative
    // still adds to the total.
    const Money c = amount < Money() ? -amount : amount;
    const MosqShare share = SplitMosq(deductions.field("period").asText(), c);
    const std::string empNo = deductions.field("empcode").asText();
    if (!reached(empNo)) continue;
    Sums& sums = employees[empNo];
    sums.total += c;
    sums.mosque += share.mosque;
    sums.mendaki += share.mendaki;
  }

  // The MOSQ rows left are the "Overwrite?" ones; their employees keep them.
  auto storedRows = [&] {
    // The value is CODE1_AMT + CODE2_AMT − TOTAL_AMT, so zero means the row balances. This map is
    // built once before inserting, to find kept rows, and once after the commit, to check them.
    std::map<std::string, Money> unbalanced;  // employee: split minus total
    data::Statement rows = db_.prepare(
        "SELECT EMP_NO, CODE1_AMT, CODE2_AMT, TOTAL_AMT FROM CONTR_FUND WHERE \"YEAR\" = :YEAR AND "
        "CATEGORY = 'MOSQ'");
    rows.bind("YEAR", year);
    while (rows.step())
      unbalanced.emplace(rows.column(0).asText(),
                         rows.column(1).asMoney() + rows.column(2).asMoney() - rows.column(3).asMoney());
    return unbalanced;
  };
  // After the deletion, the only MOSQ rows left for employees in scope are the "Overwrite?" ones.
  // An employee with such a row gets no new row.
  const std::map<std::string, Money> kept = storedRows();

  // A row per employee, sent in bulk: a statement each would be a round trip each on a server.
  data::RowBuffer fund(db_.tableInfo("CONTR_FUND"));
  // Rows are buffered by the appender and written by finish(), which must run before the commit.
  // The buffer is cleared for each employee so no column carries over.
  data::Appender appender = db_.appender("CONTR_FUND", fund.columns());
  // Every row of one regeneration gets the same date and time stamp.
  const Date today = Date::Today();
  const std::string time = NowTime();
  for (const auto& [empNo, sums] : employees) {
    if (kept.count(empNo)) continue;
    fund.clear();
    fund.set("YEAR", year);
    fund.set("EMP_NO", empNo);
    fund.set("CATEGORY", "MOSQ");
    fund.set("CODE1_AMT", sums.mosque);
    fund.set("CODE2_AMT", sums.mendaki);
    fund.set("TOTAL_AMT", sums.total);
    fund.set("MODIFIED_BY", session_.UserId);
    fund.set("MODIFIED_DATE", today);
    fund.set("MODIFIED_TIME", time);
    appender.add(fund.values());
  }
  appender.finish();
  transaction.commit();

  // Every employee handled is checked, not only the last: a hand-made row anywhere can break the sum.
  const std::map<std::string, Money> stored = storedRows();
  // New rows always balance, because every month's shares add up to its c. So only a kept
  // hand-edited row can fail here. The check runs after the commit, so the rebuilt rows stay even
  // when it throws.
  for (const auto& [empNo, sums] : employees) {
    const auto row = stored.find(empNo);
    if (row != stored.end() && !row->second.isZero())
      throw YearEndError("Employee# " + empNo + " Invalid MOSQ amount found!");
  }
}

std::vector<MosqSplit::Row> MosqSplit::rows() const {
  // The LEFT JOIN keeps CONTR_FUND rows whose employee has MOSQ in neither RFUND_CODE1 nor
  // RFUND_CODE2; those rows just have no name.
  data::Query q(
      db_,
      "SELECT C.EMP_NO, N.EMP_NAME, C.CODE1_AMT, C.CODE2_AMT, C.TOTAL_AMT, C.ADJUST FROM CONTR_FUND C "
      "LEFT JOIN (SELECT EMP_NO,EMP_NAME FROM EMPLOYEE\n"
      "WHERE RFUND_CODE1='MOSQ'\n"
      "OR RFUND_CODE2='MOSQ') N ON N.EMP_NO = C.EMP_NO "
      "WHERE C.\"YEAR\" = :YEAR AND C.CATEGORY = 'MOSQ' ORDER BY C.EMP_NO");
  q.param("YEAR", session_.PayYear);
  q.open();
  std::vector<Row> rows;
  for (; !q.eof(); q.next()) {
    rows.push_back({q.field("EMP_NO").asText(), q.field("EMP_NAME").asText(), q.field("CODE1_AMT").asMoney(),
                    q.field("CODE2_AMT").asMoney(), q.field("TOTAL_AMT").asMoney(),
                    q.field("ADJUST").asText() == "T"});
  }
  return rows;
}

void MosqSplit::Update(const std::string& empNo, const data::Params& assignments, const std::string& sql) {
  // The caller's SET fragment and its values come first. The year, the employee number and the
  // modification stamp are appended, so callers never pass them.
  data::Params params = assignments;
  params.emplace_back("YEAR", session_.PayYear);
  params.emplace_back("EMP_NO", empNo);
  params.emplace_back("MODIFIED_BY", session_.UserId);
  params.emplace_back("MODIFIED_DATE", data::Value(Date::Today()));
  params.emplace_back("MODIFIED_TIME", NowTime());
  db_.execute(
      "UPDATE CONTR_FUND SET " + sql +
          ", MODIFIED_BY = :MODIFIED_BY, MODIFIED_DATE = :MODIFIED_DATE, MODIFIED_TIME = :MODIFIED_TIME "
          "WHERE \"YEAR\" = :YEAR AND EMP_NO = :EMP_NO AND CATEGORY = 'MOSQ'",
      params);
}

void MosqSplit::SetMosque(const std::string& empNo, Money amount) {
  // The other part is taken from the stored TOTAL_AMT. An amount above the total leaves a negative
  // MENDAKI part.
  const Money total = Total(empNo);
  Update(empNo, {{"CODE1", amount}, {"CODE2", total - amount}}, "CODE1_AMT = :CODE1, CODE2_AMT = :CODE2");
}

void MosqSplit::SetMendaki(const std::string& empNo, Money amount) {
  const Money total = Total(empNo);
  Update(empNo, {{"CODE1", total - amount}, {"CODE2", amount}}, "CODE1_AMT = :CODE1, CODE2_AMT = :CODE2");
}

Money MosqSplit::Total(const std::string& empNo) const {
  return db_
      .scalar(
          "SELECT TOTAL_AMT FROM CONTR_FUND WHERE \"YEAR\" = :YEAR AND EMP_NO = :EMP_NO AND CATEGORY = "
          "'MOSQ'",
          {{"YEAR", session_.PayYear}, {"EMP_NO", empNo}})
      .asMoney();
}

void MosqSplit::SetAdjust(const std::string& empNo, bool adjust) {
  // A "T" keeps this row out of the deletion and re-insertion in Regenerate.
  Update(empNo, {{"ADJUST", adjust ? "T" : "F"}}, "ADJUST = :ADJUST");
}

bool MosqSplit::Delete(const std::string& empNo) {
  // Declining returns false without touching the table. A deleted row comes back at the next
  // Regenerate if the employee has MOSQ deductions that year.
  if (ui_.AskDestructive("Are you sure to delete record ?", "", Buttons::YesNo) != Answer::Yes) return false;
  db_.execute("DELETE FROM CONTR_FUND WHERE \"YEAR\" = :YEAR AND EMP_NO = :EMP_NO AND CATEGORY = 'MOSQ'",
              {{"YEAR", session_.PayYear}, {"EMP_NO", empNo}});
  return true;
}

}  // namespace yearend
