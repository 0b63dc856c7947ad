// The Crimson Logic Format generation run: the IR8A figures prepared in whole dollars, then the IR8A,
// IR8S, Appendix 8A, Appendix 8B and (when asked) IR8A supplement files as segment lines. It writes no
// format log.
#pragma once

#include <string_view>

#include "esubmission/GenerationRun.h"
#include "esubmission/SegmentWriter.h"

namespace yearend::esubmission {

class CrimsonRun : public GenerationRun {
 public:
  // The generator's creation: the year checks, the address work table and the user's error rows.
  CrimsonRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
             Preparation prepare = StandardPreparation())
      : GenerationRun(db, session, ui, monitor, std::move(prepare)) {}

 protected:
  std::string LedgerFormat() const override { return "CRIMSON"; }
  void WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) override;
};

// The folder "CrimsonLogic" of the program folder and the default paths in it: <code>_CS_IR8A.txt ...
std::filesystem::path CrimsonFolder(const app::Session& session);
OutputPaths DefaultCrimsonPaths(const app::Session& session);

// The segments of a file that continue past their first physical line, found in the file's own layouts,
// by the file name of its "UNB" line: "IR8A" (also the supplement), "IR8S", "IRA8A" or "IRA8B".
ContinuedSegments CrimsonContinuedSegments(std::string_view fileName);

}  // namespace yearend::esubmission
