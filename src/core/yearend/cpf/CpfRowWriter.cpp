// The CPF recomputation's writes.
#include "yearend/cpf/CpfRowWriter.h"

#include <string>
#include <vector>

namespace yearend::cpf {

namespace {

std::vector<std::string> CycleRowColumns(bool withWages) {
  std::vector<std::string> columns{"AWCPFEMPEE", "OWCPFEMPEE", "AWCPFEMPER", "OWCPFEMPER", "NSPRATE",
                                   "NSPDAILY",   "BONUSP",     "BONUSPEE",   "BONUSPER"};
  if (withWages) columns.insert(columns.end(), {"CPFOWWAGE", "CPFAWWAGE", "EMPLOYEECPF", "EMPLOYERCPF"});
  return columns;
}

}  // namespace

CpfRowWriter::CpfRowWriter(data::Database& db, bool withWages)
    : db_(db),
      withWages_(withWages),
      cycleRows_(db.updater("YTDEMPL", CycleRowColumns(withWages))),
      excess_(db.updater("YTDEMPL", {"NSPRATE", "NSPDAILY"})) {}

void CpfRowWriter::Memo(const std::string& employee, const std::string& text) {
  data::Statement& s = db_.cached("INSERT INTO MEMO (EMPCODE, MEMO) VALUES (:EMPCODE, :MEMO)");
  s.bind("EMPCODE", employee).bind("MEMO", text).execute();
}

void CpfRowWriter::DeleteBonus(const CycleKey& key) {
  db_.cached("DELETE FROM EMPBONUS WHERE EMPCODE = :EMPCODE AND PERIOD = :PERIOD AND CYCLE = :CYCLE")
      .bind("EMPCODE", key.code)
      .bind("PERIOD", key.period)
      .bind("CYCLE", key.cycle)
      .execute();
}

void CpfRowWriter::InsertBonus(const CycleKey& key, const BonusRow& bonus) {
  db_.cached(
         "INSERT INTO EMPBONUS (EMPCODE, PERIOD, CYCLE, BONUS, EMPLOYEECPF, EMPLOYERCPF, BONUSP, "
         "AWCPFEMPEE, "
         "AWCPFEMPER, ACT_AWCPFEMPEE, ACT_AWCPFEMPER) VALUES (:EMPCODE, :PERIOD, :CYCLE, :BONUS, :EE, "
         ":ER, "
         ":BONUSP, :EE, :ER, :ACTEE, :ACTER)")
      .bind("EMPCODE", key.code)
      .bind("PERIOD", key.period)
      .bind("CYCLE", key.cycle)
      .bind("BONUS", bonus.bonus)
      .bind("EE", bonus.employeeCpf)
      .bind("ER", bonus.employerCpf)
      .bind("BONUSP", bonus.provision ? "T" : "F")
      .bind("ACTEE", bonus.awEmployee)
      .bind("ACTER", bonus.awEmployer)
      .execute();
}

void CpfRowWriter::SetCpfWage(const CycleKey& key, Money wage) {
  db_.cached(
         "UPDATE P_HTRX SET CPF_WAGE = :WAGE WHERE PERIOD = :PERIOD AND CYCLE = :CYCLE AND EMPCODE = "
         ":EMPCODE")
      .bind("WAGE", wage)
      .bind("PERIOD", key.period)
      .bind("CYCLE", key.cycle)
      .bind("EMPCODE", key.code)
      .execute();
}

void CpfRowWriter::WriteCycleRow(const CycleKey& key, YtdRow& row, const CycleSplit& split) {
  if (row.rowId == 0) row.rowId = InsertRow(key.code, key.period, key.cycle);
  const auto cents = [](Money m) { return m.rounded(2, RoundType::HalfAwayFromZero); };
  std::vector<data::Value>& values = cycleValues_;
  values.assign({cents(split.awEmployee), cents(row.employeeCpf - split.awEmployee), cents(split.awEmployer),
                 cents(row.employerCpf - split.awEmployer), row.employerExcess, row.employeeExcess, split.bonusP,
                 split.bonusPEmployee, split.bonusPEmployer});
  if (withWages_) values.insert(values.end(), {row.owWage, row.awWage, row.employeeCpf, row.employerCpf});
  cycleRows_.set(row.rowId, values);
}

std::int64_t CpfRowWriter::InsertRow(const std::string& code, const std::string& period,
                                     const std::string& cycle) {
  data::Statement& s = db_.cached(
      "INSERT INTO YTDEMPL (EMPCODE, PERIOD, CYCLE) VALUES (:EMPCODE, :PERIOD, :CYCLE) RETURNING rowid");
  s.bind("EMPCODE", code).bind("PERIOD", period).bind("CYCLE", cycle);
  const std::int64_t rowId = s.step() ? s.column(0).asInteger() : 0;
  s.reset();
  return rowId;
}

void CpfRowWriter::WriteExcess(const std::string& code, const std::string& period, MonthRows& month,
                               Money employerExcess, Money employeeExcess) {
  YtdRow& e = RowOf(month, 'E');
  if (e.rowId == 0) e.rowId = InsertRow(code, period, "E");
  e.employerExcess = employerExcess;
  e.employeeExcess = employeeExcess;
  SetExcess(e);
}

void CpfRowWriter::SetExcess(const YtdRow& row) {
  excess_.set(row.rowId, {row.employerExcess, row.employeeExcess});
}

}  // namespace yearend::cpf
