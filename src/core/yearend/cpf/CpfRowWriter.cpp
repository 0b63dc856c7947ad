// The CPF recomputation's writes.
#include "yearend/cpf/CpfRowWriter.h"

#include <string_view>

namespace yearend::cpf {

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
  // Numbered parameters: binding by name costs more than the update itself on a large company.
  static constexpr std::string_view kSplit =
      "AWCPFEMPEE = ?1, OWCPFEMPEE = ?2, AWCPFEMPER = ?3, OWCPFEMPER = ?4, NSPRATE = ?5, NSPDAILY = ?6, "
      "BONUSP = ?7, BONUSPEE = ?8, BONUSPER = ?9 WHERE rowid = ?10";
  static const std::string kWithWages =
      "UPDATE YTDEMPL SET CPFOWWAGE = ?11, CPFAWWAGE = ?12, EMPLOYEECPF = ?13, EMPLOYERCPF = ?14, " +
      std::string(kSplit);
  static const std::string kSplitOnly = "UPDATE YTDEMPL SET " + std::string(kSplit);
  data::Statement& s = db_.cached(withWages_ ? kWithWages : kSplitOnly);
  if (withWages_)
    s.bind(11, row.owWage).bind(12, row.awWage).bind(13, row.employeeCpf).bind(14, row.employerCpf);
  s.bind(1, cents(split.awEmployee))
      .bind(2, cents(row.employeeCpf - split.awEmployee))
      .bind(3, cents(split.awEmployer))
      .bind(4, cents(row.employerCpf - split.awEmployer))
      .bind(5, row.employerExcess)
      .bind(6, row.employeeExcess)
      .bind(7, split.bonusP)
      .bind(8, split.bonusPEmployee)
      .bind(9, split.bonusPEmployer)
      .bind(10, data::Value(static_cast<long long>(row.rowId)))
      .execute();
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
  db_.cached("UPDATE YTDEMPL SET NSPRATE = :RATE, NSPDAILY = :DAILY WHERE rowid = :ROWID")
      .bind("RATE", row.employerExcess)
      .bind("DAILY", row.employeeExcess)
      .bind("ROWID", data::Value(static_cast<long long>(row.rowId)))
      .execute();
}

}  // namespace yearend::cpf
