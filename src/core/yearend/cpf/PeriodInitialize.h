// PeriodInitialize: what the "Period Initialize" dialog does, without its widgets: the year check on
// showing, the table check, clearing the bonus table, and the recomputation run over the pay year (and
// the first half of the next when bonuses are paid then), ending with the checking report.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/cpf/CpfProgress.h"
#include "yearend/cpf/CpfRecalculation.h"

namespace yearend::cpf {

struct MemoLine {
  std::string employee;
  std::string text;
};

// What the run left in YTDEMPL for the pay year: the figures an officer checks against the CPF returns.
struct CpfYearSummary {
  int employees = 0;
  int periods = 0;
  Money employeeCpf, employerCpf;
  Money ordinaryEmployee, additionalEmployee, ordinaryEmployer, additionalEmployer;
};

struct RecalculationResult {
  bool ran = false;        // false when the year's parameters were missing
  bool completed = false;  // false when the user stopped it
  std::string stoppedAt;   // "200906 E": the period and pay run the stop left as they were
  std::vector<MemoLine> memo;
};

// What a stopped recomputation left, for the user.
std::string StopMessage(const RecalculationResult& result);

class PeriodInitialize {
 public:
  PeriodInitialize(data::Database& db, const app::Session& session, Ui& ui);

  // On showing: the PAYPARA1 row of the pay year; false (after its message) closes the dialog.
  bool CheckYear();
  // Every table the run reads or writes must be there; false after "error in opening file! ".
  bool OpenTables();
  // F11: asks, and on Yes empties EMPBONUS. True when emptied (the dialog then closes).
  bool ClearBonus();

  // "&Process".
  RecalculationResult Process(const CpfOptions& options, CpfProgress& progress);

  // MEMO as the last run left it.
  std::vector<MemoLine> ReadMemo();
  const app::Session& session() const { return session_; }
  // stoppedAt ("200903 M", as a stopped run leaves it): only the pay runs before it, which the run kept.
  CpfYearSummary YearSummary(const std::string& stoppedAt = {});
  // The summary as the lines printed after the run.
  static std::vector<std::string> SummaryLines(const CpfYearSummary& summary, std::size_t warnings);
  // What a run left, as both programs show it at its end: "CPF recomputed for 2009:" (or "... up to the
  // stop:") and the summary lines, indented.
  std::string SummaryText(const RecalculationResult& result);

 private:
  bool YearDefined(const std::string& year);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend::cpf
