// The Income Tax Format generation run: preparation of the IR8A figures, then the IR8A, IR8S, Appendix
// 8A, Appendix 8B and (when asked) IR8A supplement files as fixed-width records, with the format log.
#pragma once

#include <functional>

#include "esubmission/GenerationRun.h"
#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

class SubmissionFile;

// Where each field of a record of an Income Tax Format file is (the supplement's are the IR8A's): for
// whatever reads the files back by the layouts' names.
std::vector<FieldPosition> IncomeTaxPositions(OutputFile file, RecordKind kind);

class IncomeTaxRun : public GenerationRun {
 public:
  // The generator's creation: the year checks, the address work table and the user's error rows.
  IncomeTaxRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
               Preparation prepare = StandardPreparation())
      : GenerationRun(db, session, ui, monitor, std::move(prepare)) {}

 protected:
  std::string LedgerFormat() const override { return "INCOMETAX"; }
  void WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) override;

  // Writes one file of the format's records to its path.
  using FileWriter =
      std::function<void(SubmissionFile& file, const std::filesystem::path& path, const FileTexts& texts)>;
  // The files of the run in their order, each when the run has it, through write.
  void WriteEachFile(RunContext& context, const GenerationOptions& options, const FileWriter& write);
};

}  // namespace yearend::esubmission
