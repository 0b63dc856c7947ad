// The Income Tax Format generation run.
#include "esubmission/IncomeTaxRun.h"

#include "esubmission/Appendix8aFile.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/Ir8sFile.h"
#include "esubmission/SubmissionData.h"

namespace yearend::esubmission {

// The supplement's records share the IR8A layouts, so both map to Ir8aPositions. Appendix8b breaks
// out of the switch to the final return, which also serves any value outside the listed
// enumerators.
std::vector<FieldPosition> IncomeTaxPositions(OutputFile file, RecordKind kind) {
  switch (file) {
    case OutputFile::Ir8a:
    case OutputFile::Supplement:
      return Ir8aPositions(kind);
    case OutputFile::Ir8s:
      return Ir8sPositions(kind);
    case OutputFile::Appendix8a:
      return Appendix8aPositions(kind);
    case OutputFile::Appendix8b:
      break;
  }
  return Appendix8bPositions(kind);
}

// The format log is emptied once for the whole run, takes rows from every file's RecordProducer,
// and is finished after the last file. That is why rowsWritten counts the rows of all the run's
// files, not just the last one.
void IncomeTaxRun::WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) {
  FormatLog log(db_);
  log.Empty();
  WriteEachFile(context, options,
                [&](SubmissionFile& file, const std::filesystem::path& path, const FileTexts& texts) {
                  // Each file gets a producer of its own, built with the run's ledger and the
                  // file's ledger name, and then goes through the shared file protocol.
                  RecordProducer records(file, log, context.ledger, LedgerFileName(texts.file));
                  WriteFile(context, records, path, texts, result);
                });
  log.Finish();
  result.formatLogRows = log.rowsWritten();
}

// Writes the files in a fixed order: IR8A and IR8S always, then Appendix 8A, Appendix 8B and the
// supplement when their conditions hold. The last FileTexts flag says whether a file without
// details is dropped. IR8A passes false, so outside an amendment it is written even with no
// details.
void IncomeTaxRun::WriteEachFile(RunContext& context, const GenerationOptions& options,
                                 const FileWriter& write) {
  Ir8aFile ir8a(context);
  write(ir8a, options.paths.ir8a,
        {OutputFile::Ir8a, "Ready for writing..........", "IR8A Process Employee ",
         "File(IR8A) have been generated.", "Total IR8A Employee Count : ", false});

  Ir8sFile ir8s(context);
  write(ir8s, options.paths.ir8s,
        {OutputFile::Ir8s, "Ready for writing..........", "IR8S Process Employee ",
         "File(IR8S) have been generated.", "Total IR8S Employee Count : ", true});

  RemoveAtEnd(options.paths.appendix8a);
  // Written only when the run's data reports a value in kind, or when an amendment must take back
  // the Appendix 8A submitted before.
  if (context.data.AnyValueInKind() || Amends(context, OutputFile::Appendix8a)) {
    Appendix8aFile appendix8a(context);
    write(appendix8a, options.paths.appendix8a,
          {OutputFile::Appendix8a, "Ready for writing..........", "IRA8A Process Employee ",
           "File(Appendix 8A) have been generated.", "Total AP8A Employee Count : ", true});
  }

  // A year without share options leaves the Appendix 8B path as it is.
  if (context.data.SharesAcquiredInYear() != 0 || Amends(context, OutputFile::Appendix8b)) {
    // This status shows while the Appendix 8B producer is being built; WriteFile then replaces it
    // with its ready text.
    Status("Prepare for writing........please wait");
    Appendix8bFile appendix8b(context);
    write(appendix8b, options.paths.appendix8b,
          {OutputFile::Appendix8b, "Ready for writing..........", "Process Employee ", "",
           "Total IR8AB Employee Count : ", true});
  }

  // The supplement is written only when it is asked for; TouchedFiles adds its path under the same
  // condition.
  if (options.supplement) {
    Ir8aSupplementFile supplement(context);
    write(supplement, options.paths.supplement,
          {OutputFile::Supplement, "Ready for writing.......... ", "IR8A Process Employee ",
           "File(IR8A) Supplement have been generated.", "Total IR8A Supplement Employee Count : ", true});
  }
}

}  // namespace yearend::esubmission
