// IR8S monthly table.
#include "reports/Ir8sFigures.h"

#include "common/TextUtils.h"
#include "reports/Ir8aDisplay.h"

namespace yearend::reports {

namespace {

constexpr const char* kFields[] = {"CPFOWWAGE", "OWCPFEMPER", "OWCPFEMPEE", "CPFAWWAGE", "AWCPFEMPER", "AWCPFEMPEE"};

std::string Text(const data::Statement& s, const char* column) { return RightTrimSpaces(s.column(column).asText()); }

Ir8sLine ReadLine(const data::Statement& s) {
  Ir8sLine line{};
  for (int c = 0; c < Ir8sColumnCount; ++c) line[static_cast<std::size_t>(c)] = s.column(kFields[c]).asMoney();
  return line;
}

std::string MonthDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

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

std::array<Ir8sLine, 12> Ir8sSources::Months(const std::string& empNo, bool& fromEntries) const {
  std::array<Ir8sLine, 12> months{};
  auto entries = entries_.find(empNo);
  fromEntries = entries != entries_.end() && entries->second.count(session_.PayYear + "01") > 0;
  for (int m = 0; m < 12; ++m) {
    const std::string period = session_.PayYear + MonthDigits(m + 1);
    Ir8sLine& line = months[static_cast<std::size_t>(m)];
    if (fromEntries) {
      if (auto row = entries->second.find(period); row != entries->second.end()) line = row->second;
    } else if (auto ytd = yearToDate_.find(empNo); ytd != yearToDate_.end()) {
      if (auto row = ytd->second.find(period); row != ytd->second.end()) {
        line = row->second;
        for (int c = AdditionalWages; c < Ir8sColumnCount; ++c)
          line[static_cast<std::size_t>(c)] += Adjustment(empNo, static_cast<Ir8sColumn>(c), period);
      }
    }
  }
  return months;
}

Ir8sTable Ir8sSources::Table(const std::vector<std::string>& empNos) const {
  Ir8sTable table;
  for (const std::string& empNo : empNos) {
    bool fromEntries = false;
    const std::array<Ir8sLine, 12> months = Months(empNo, fromEntries);
    table.fromEntries = table.fromEntries || fromEntries;
    for (std::size_t m = 0; m < 12; ++m)
      for (std::size_t c = 0; c < Ir8sColumnCount; ++c) {
        table.months[m][c] += months[m][c];
        table.total[c] += months[m][c];
      }
  }
  for (Ir8sLine& line : table.months) SignRule(line);
  SignRule(table.total);
  return table;
}

Ir8sCpfComparison::Ir8sCpfComparison(data::Database& db, const app::Session& session)
    : session_(session), figures_(db, session) {
  {
    data::Statement s = db.prepare("SELECT BONUS_PAID_1999, INCLUDE2 FROM IR8APARA WHERE YEAR = :YEAR");
    s.bind("YEAR", session.PayYear);
    if (s.step()) nextBonusCpfLeftOut_ = Text(s, "BONUS_PAID_1999") == "T" && Text(s, "INCLUDE2") == "F";
  }
  {
    data::Statement s = db.prepare("SELECT EMPCODE, EE_REFUND FROM IRREFUND WHERE YEAR1 = :YEAR");
    s.bind("YEAR", session.PayYear);
    while (s.step())
      refunds_[Text(s, "EMPCODE")] += Money::Whole(s.column("EE_REFUND").asMoney().wholeDollars());
  }
  {
    // As the IR8A run reads the bonus provisions of the next year: each period's employee CPF.
    data::Statement s = db.prepare(
        "SELECT EMPCODE, PERIOD, SUM(BONUSPEE) AS BONUSPEE FROM YTDEMPL WHERE PERIOD >= :FROM AND PERIOD <= "
        ":TO "
        "GROUP BY EMPCODE, PERIOD");
    s.bind("FROM", session.AssessmentYear + "01").bind("TO", session.AssessmentYear + "12");
    while (s.step()) {
      Money cpf = s.column("BONUSPEE").asMoney();
      nextBonusCpf_[Text(s, "EMPCODE")] += cpf < Money() ? -cpf : cpf;
    }
  }
  data::Statement merged = db.prepare("SELECT EMP_NO1, EMP_NO2 FROM EMPMERGE ORDER BY EMP_NO2, rowid");
  while (merged.step())
    if (Text(merged, "EMP_NO1") != Text(merged, "EMP_NO2"))
      linkedFrom_[Text(merged, "EMP_NO2")].push_back(Text(merged, "EMP_NO1"));
}

std::string Ir8sCpfComparison::Note(const std::string& empNo, Money cpf, Money voluntary) const {
  std::vector<std::string> records{empNo};
  if (auto sources = linkedFrom_.find(empNo); sources != linkedFrom_.end())
    records.insert(records.end(), sources->second.begin(), sources->second.end());
  const Ir8sTable table = figures_.Table(records);
  Money refunded;
  for (const std::string& record : records)
    if (auto found = refunds_.find(record); found != refunds_.end()) refunded += found->second;
  const Money ir8s = table.total[OrdinaryEmployee] + table.total[AdditionalEmployee] - voluntary - refunded;
  if (ir8s == cpf) return {};
  std::string note = "IR8S: employee's CPF less excess/voluntary contributions and refunds " +
                     FormatPicture(ir8s, "#,##0.00") + ", " + (ir8s > cpf ? "more" : "less") + " by " +
                     FormatPicture(ir8s > cpf ? ir8s - cpf : cpf - ir8s, "#,##0.00");
  auto next = nextBonusCpf_.find(empNo);
  if (nextBonusCpfLeftOut_ && next != nextBonusCpf_.end() && !next->second.isZero())
    note += ": the CPF of the " + session_.AssessmentYear + " bonus for " + session_.PayYear +
            " is not included in this IR8A (IR8A parameter), the IR8S shows it in December";
  return note;
}

}  // namespace yearend::reports
