// IR8S monthly table.
#include "reports/Ir8sFigures.h"

#include "common/TextUtils.h"

namespace yearend::reports {

namespace {

constexpr const char* kFields[] = {"CPFOWWAGE", "OWCPFEMPER", "OWCPFEMPEE", "CPFAWWAGE", "AWCPFEMPER", "AWCPFEMPEE"};

std::string Text(const data::Statement& s, const char* column) { return RightTrimSpaces(s.column(column).asText()); }

Ir8sLine ReadLine(const data::Statement& s) {
  Ir8sLine line{};
  for (int c = 0; c < Ir8sColumnCount; ++c) line[static_cast<std::size_t>(c)] = s.column(kFields[c]).asMoney();
  return line;
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Every column but the additional wages prints without its sign.
void SignRule(Ir8sLine& line) {
  for (int c = 0; c < Ir8sColumnCount; ++c) {
    Money& value = line[static_cast<std::size_t>(c)];
    if (c != AdditionalWages && value < Money()) value = -value;
  }
}

}  // namespace

const char* Ir8sField(Ir8sColumn column) { return kFields[column]; }

Ir8sSources::Ir8sSources(data::Database& db, const app::Session& session) : session_(session) {
  {
    data::Statement s = db.prepare(
        "SELECT PAID_1997_1998, BONUS_PAID_1999, BONUS_PERIOD FROM IR8APARA WHERE YEAR = :YEAR");
    s.bind("YEAR", session.PayYear);
    if (s.step()) {
      paid1997_ = Text(s, "PAID_1997_1998") == "T";
      paid1999_ = Text(s, "BONUS_PAID_1999") == "T";
      bonusPeriod_ = Text(s, "BONUS_PERIOD");
    }
  }
  {
    data::Statement s = db.prepare("SELECT * FROM IR8S ORDER BY EMPCODE, PERIOD");
    while (s.step()) entries_[Text(s, "EMPCODE")][Text(s, "PERIOD")] = ReadLine(s);
  }
  {
    data::Statement s = db.prepare(
        "SELECT YTDEMPL.\"EMPCODE\" , YTDEMPL.\"PERIOD\" , SUM(ACTUAL_AW_PAID) AS ACTUAL_AW_PAID, "
        "SUM(CPFOWWAGE) AS CPFOWWAGE, SUM(OWCPFEMPEE) AS OWCPFEMPEE, SUM(AWCPFEMPER) AS AWCPFEMPER, "
        "SUM(AWCPFEMPEE) AS AWCPFEMPEE, SUM(OWCPFEMPER) AS OWCPFEMPER, SUM(CPFAWWAGE) AS CPFAWWAGE, "
        "SUM(EmployerCPF) AS EmployerCPF, SUM(EmployeeCPF) AS EmployeeCPF FROM YTDEMPL "
        "WHERE PERIOD >= :PERIOD1 AND PERIOD <=:PERIOD2 GROUP BY EMPCODE, PERIOD ORDER BY EMPCODE, PERIOD");
    s.bind("PERIOD1", session.PayYear + "01").bind("PERIOD2", session.PayYear + "12");
    while (s.step()) yearToDate_[Text(s, "EMPCODE")][Text(s, "PERIOD")] = ReadLine(s);
  }
  {
    data::Statement s = db.prepare(
        "SELECT EMPCODE, PERIOD, BONUS, AWCPFEMPER, AWCPFEMPEE, BONUSP FROM EMPBONUS "
        "WHERE PERIOD <= :LAST ORDER BY EMPCODE, PERIOD, CYCLE");
    s.bind("LAST", session.AssessmentYear + "12");
    while (s.step()) {
      Bonus bonus;
      bonus.period = Text(s, "PERIOD");
      bonus.amounts[AdditionalWages] = s.column("BONUS").asMoney();
      bonus.amounts[AdditionalEmployer] = s.column("AWCPFEMPER").asMoney();
      bonus.amounts[AdditionalEmployee] = s.column("AWCPFEMPEE").asMoney();
      bonus.bonusP = Text(s, "BONUSP") == "T";
      bonuses_[Text(s, "EMPCODE")].push_back(std::move(bonus));
    }
  }
}

Money Ir8sSources::Adjustment(const std::string& empNo, Ir8sColumn column, const std::string& period) const {
  auto it = bonuses_.find(empNo);
  if (it == bonuses_.end()) return {};
  const bool december = period.size() == 6 && period.substr(4) == "12";
  Money adjustment;
  for (const Bonus& bonus : it->second) {
    if (bonus.period < period) continue;
    // December takes every later bonus up to the end of the assessment year; other months their own.
    if (!december && bonus.period != period) break;
    const Money amount = bonus.amounts[column];
    const bool ofPayYear = bonus.period.rfind(session_.PayYear, 0) == 0;
    if (ofPayYear && bonus.bonusP)
      adjustment -= amount;
    else if (ofPayYear && paid1997_ && bonus.period <= bonusPeriod_)
      adjustment -= amount;
    else if (paid1999_)
      adjustment += amount;
  }
  return adjustment;
}

Ir8sTable Ir8sSources::Table(const std::string& empNo) const {
  Ir8sTable table;
  auto entries = entries_.find(empNo);
  table.fromEntries = entries != entries_.end() && entries->second.count(session_.PayYear + "01") > 0;
  for (int m = 0; m < 12; ++m) {
    const std::string period = session_.PayYear + Two(m + 1);
    Ir8sLine& line = table.months[static_cast<std::size_t>(m)];
    if (table.fromEntries) {
      if (auto row = entries->second.find(period); row != entries->second.end()) line = row->second;
    } else if (auto months = yearToDate_.find(empNo); months != yearToDate_.end()) {
      if (auto row = months->second.find(period); row != months->second.end()) {
        line = row->second;
        for (int c = AdditionalWages; c < Ir8sColumnCount; ++c)
          line[static_cast<std::size_t>(c)] += Adjustment(empNo, static_cast<Ir8sColumn>(c), period);
      }
    }
    for (int c = 0; c < Ir8sColumnCount; ++c) table.total[static_cast<std::size_t>(c)] += line[static_cast<std::size_t>(c)];
    SignRule(line);
  }
  SignRule(table.total);
  return table;
}

}  // namespace yearend::reports
