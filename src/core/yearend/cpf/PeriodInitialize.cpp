// The recomputation run behind the "Period Initialize" dialog.
#include "yearend/cpf/PeriodInitialize.h"

#include "common/TextUtils.h"
#include "data/Table.h"

namespace yearend::cpf {

namespace {

// Everything the run reads or writes.
constexpr const char* kRunTables[] = {
    "EMPLOYEE", "EMPSERV", "PAYPARA1", "IR8APARA", "ALLOWNCE", "PPARA_OT", "PPARA_SF", "PPARA_DR",
    "CPF",      "CPFNEW",  "P_HTRX",   "P_DTRXAW", "P_DTRXOT", "P_DTRXSF", "P_DTRXRD", "P_DTRXND",
    "YTDEMPL",  "EMPVOL",  "EMPBONUS", "PGRP_TRX", "PGRP_HDR", "CYCLE",    "MEMO",
};

constexpr char kCycles[] = {'M', 'E', 'B', 'S'};

std::string Month(int month) { return (month < 10 ? "0" : "") + std::to_string(month); }

}  // namespace

PeriodInitialize::PeriodInitialize(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db), session_(session), ui_(ui) {}

bool PeriodInitialize::YearDefined(const std::string& year) {
  return db_.scalar("SELECT COUNT(*) FROM PAYPARA1 WHERE YEAR = :YEAR", {{"YEAR", year}}).asInteger() != 0;
}

bool PeriodInitialize::CheckYear() {
  if (YearDefined(session_.PayYear)) return true;
  ui_.Error("Database Year not defined ! ");
  return false;
}

bool PeriodInitialize::OpenTables() {
  ProgressScope progress(ui_, static_cast<int>(std::size(kRunTables)), "Open File...,Please wait !");
  try {
    for (const char* table : kRunTables) {
      db_.tableInfo(table);
      progress.Step();
    }
  } catch (const data::DatabaseError& e) {
    ui_.Error(std::string("error in opening file! ") + e.what());
    return false;
  }
  return true;
}

bool PeriodInitialize::ClearBonus() {
  if (ui_.AskDestructive("Are you sure you want to clear Bonus which affect the variance report?", "",
                         Buttons::YesNo) != Answer::Yes) {
    return false;
  }
  data::Transaction transaction(db_);
  db_.execute("DELETE FROM EMPBONUS");
  transaction.commit();
  return true;
}

RecalculationResult PeriodInitialize::Process(const CpfOptions& options, CpfProgress& progress) {
  RecalculationResult result;
  const std::string& year = session_.PayYear;
  if (!YearDefined(year)) {
    ui_.Warning(year + " Database Year not defined !\n\nYou never define parameter on year: " + year +
                "\nClose this window and go to Parameter menu first!");
    return result;
  }
  // Alone: every other run of the year reads what this one rewrites.
  data::RunLock lock(db_, data::RunLock::kYearFigures, data::RunLock::Mode::Exclusive, "CPF recomputation");
  result.ran = true;
  {
    data::Transaction transaction(db_);
    db_.execute("DELETE FROM MEMO");
    transaction.commit();
  }

  CpfRecalculation engine(db_, session_, LoadCpfEmployees(db_, session_), options, progress, ui_);
  auto processYear = [&](const std::string& y, int lastMonth) {
    for (int month = 1; month <= lastMonth; ++month) {
      for (char cycle : kCycles) {
        result.stoppedAt = y + Month(month) + " " + cycle;
        engine.ProcessPeriod(y + Month(month), cycle);
      }
    }
  };
  // Bonuses of the pay year paid in the first half of the next one.
  const std::string next = std::to_string(session_.PayYearNumber + 1);
  const bool bonusPaidNextYear =
      UpperCase(
          TrimSpaces(db_.scalar("SELECT BONUS_PAID_1999 FROM IR8APARA WHERE YEAR = :YEAR", {{"YEAR", year}})
                         .asText())) == "T";
  try {
    processYear(year, 12);
    if (bonusPaidNextYear && YearDefined(next)) processYear(next, 6);
    result.completed = true;
    result.stoppedAt.clear();
  } catch (const RunStopped&) {
    // The cycles finished before the stop keep their figures: the caller says how far it got.
  }

  result.memo = ReadMemo();
  return result;
}

std::string StopMessage(const RecalculationResult& result) {
  const std::string period = result.stoppedAt.substr(0, 6);
  const std::string cycle = result.stoppedAt.substr(result.stoppedAt.size() - 1);
  return "Stopped by the user at period " + period + ", pay run " + cycle +
         ": the periods and pay runs before it are recomputed; it and those after it are as they were.";
}

std::vector<MemoLine> PeriodInitialize::ReadMemo() {
  std::vector<MemoLine> memo;
  data::Table table(db_, "MEMO");  // stored order is the order the run wrote them
  for (table.first(); !table.eof(); table.next()) {
    memo.push_back({TrimSpaces(table.field("EMPCODE").asText()), table.field("MEMO").asText()});
  }
  return memo;
}

CpfYearSummary PeriodInitialize::YearSummary(const std::string& stoppedAt) {
  std::string kept;
  if (!stoppedAt.empty()) {
    // The pay runs the run finished before the stop: earlier periods, and the stop's period's earlier
    // cycles in the order the run takes them.
    std::string cycles;
    for (char cycle : kCycles) {
      if (cycle == stoppedAt.back()) break;
      cycles += std::string(cycles.empty() ? "" : ",") + "'" + cycle + "'";
    }
    kept = " AND (PERIOD < :STOP" +
           (cycles.empty() ? "" : " OR (PERIOD = :STOP AND CYCLE IN (" + cycles + "))") + ")";
  }
  data::Statement select = db_.prepare(
      "SELECT COUNT(DISTINCT EMPCODE), COUNT(DISTINCT PERIOD), SUM(EMPLOYEECPF), SUM(EMPLOYERCPF), "
      "SUM(OWCPFEMPEE), SUM(AWCPFEMPEE), SUM(OWCPFEMPER), SUM(AWCPFEMPER) FROM YTDEMPL "
      "WHERE PERIOD >= :FROM AND PERIOD <= :TO" +
      kept);
  select.bind("FROM", session_.PayYear + "01").bind("TO", session_.PayYear + "12");
  if (!stoppedAt.empty()) select.bind("STOP", stoppedAt.substr(0, 6));
  CpfYearSummary summary;
  if (select.step()) {
    summary.employees = static_cast<int>(select.column(0).asInteger());
    summary.periods = static_cast<int>(select.column(1).asInteger());
    summary.employeeCpf = select.column(2).asMoney();
    summary.employerCpf = select.column(3).asMoney();
    summary.ordinaryEmployee = select.column(4).asMoney();
    summary.additionalEmployee = select.column(5).asMoney();
    summary.ordinaryEmployer = select.column(6).asMoney();
    summary.additionalEmployer = select.column(7).asMoney();
  }
  return summary;
}

std::vector<std::string> PeriodInitialize::SummaryLines(const CpfYearSummary& s, std::size_t warnings) {
  // The pay history keeps the employee's share as a deduction (negative); the officer reads it as paid.
  const auto paid = [](Money m) { return (-m).toText(2); };
  return {
      "Employees         : " + std::to_string(s.employees) + " in " + std::to_string(s.periods) + " period(s)",
      "Employee CPF      : " + paid(s.employeeCpf) + " (ordinary wages " + paid(s.ordinaryEmployee) +
          ", additional wages " + paid(s.additionalEmployee) + ")",
      "Employer CPF      : " + s.employerCpf.toText(2) + " (ordinary wages " + s.ordinaryEmployer.toText(2) +
          ", additional wages " + s.additionalEmployer.toText(2) + ")",
      "Checking report   : " + (warnings == 0 ? std::string("no warnings") : std::to_string(warnings) + " warning(s)"),
  };
}


}  // namespace yearend::cpf

namespace yearend::cpf {

std::string PeriodInitialize::SummaryText(const RecalculationResult& result) {
  std::string text = "CPF recomputed for " + session_.PayYear + (result.completed ? "" : " up to the stop") + ":\n";
  for (const std::string& line :
       SummaryLines(YearSummary(result.completed ? std::string() : result.stoppedAt), result.memo.size()))
    text += "  " + line + "\n";
  return text;
}

}  // namespace yearend::cpf
