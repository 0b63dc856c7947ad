// The Income Tax Format generation run: preparation of the IR8A figures, then the IR8A, IR8S, Appendix
// 8A, Appendix 8B and (when asked) IR8A supplement files as fixed-width records, with the format log.
#pragma once

#include "esubmission/GenerationRun.h"

namespace yearend::esubmission {

class IncomeTaxRun : public GenerationRun {
 public:
  // The generator's creation: the year checks, the address work table and the user's error rows.
  IncomeTaxRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
               Preparation prepare = StandardPreparation())
      : GenerationRun(db, session, ui, monitor, std::move(prepare)) {}

 protected:
  std::string LedgerFormat() const override { return "INCOMETAX"; }
  void WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) override;
};

}  // namespace yearend::esubmission
