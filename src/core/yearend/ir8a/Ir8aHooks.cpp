// The standard hooks of the IR8A run: the MOSQ setup's regeneration and the CPF check.
#include "yearend/ir8a/Ir8aHooks.h"

#include <memory>

#include "app/AccessRights.h"
#include "yearend/CpfExcess.h"
#include "yearend/MosqSplit.h"

namespace yearend::ir8a {

Ir8aHooks StandardIr8aHooks(data::Database& db, const app::Session& session, Ui& ui) {
  Ir8aHooks hooks;
  // An inconsistent split stops the run before it starts, with the setup's own message.
  // A view-only user's preparation changes his own work rows only: it reads the split as the office last
  // made it.
  hooks.RegenerateMosqSplit = [&db, &session, &ui] {
    if (!app::IsViewOnly(session)) MosqSplit(db, session, ui).Regenerate();
  };
  // The CPF check is made before the run, as the dialog makes it: it computes every employee under
  // its own progress window, which must not close the run's.
  auto cpf = std::make_shared<CpfExcess>(db, session, ui);
  hooks.CpfExcessOf = [cpf](const std::string& empNo) {
    const CpfExcess::Row* row = cpf->Find(empNo);
    return row ? CpfVariance{row->employeeVariance, row->employerVariance} : CpfVariance{};
  };
  // The check has read every employee's CPF rows of the year: the run takes his voluntary CPF from there.
  hooks.VoluntaryCpfOf = [cpf](const std::string& empNo) -> std::optional<std::pair<Money, Money>> {
    const CpfExcess::Row* row = cpf->Find(empNo);
    if (!row) return std::nullopt;
    return std::pair{row->NSPDAILY, row->NSPRATE};
  };
  return hooks;
}

}  // namespace yearend::ir8a
