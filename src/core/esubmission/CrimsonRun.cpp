// The Crimson Logic Format generation run.
#include "esubmission/CrimsonRun.h"

#include "esubmission/CrimsonAppendix8bFile.h"
#include "esubmission/CrimsonIr8aFile.h"
#include "esubmission/CrimsonIr8sFile.h"

namespace yearend::esubmission {

// Writes the IR8A file, then the IR8S file, then the Appendix 8A and Appendix 8B files when their
// conditions hold, then the supplement when asked. Every file goes through the same lambda and
// adds to the same result.
void CrimsonRun::WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) {
  const std::string ready = "Ready for writing..........";
  // Each file is read line by line through a SegmentProducer made from the file, the run's ledger
  // and the ledger name of the file's OutputFile tag. WriteFile then writes it to the path with
  // the texts given.
  auto write = [&](SegmentFile& file, const std::filesystem::path& path, const FileTexts& texts) {
    SegmentProducer lines(file, context.ledger, LedgerFileName(texts.file));
    WriteFile(context, lines, path, texts, result);
  };

  // The second argument selects the ordinary IR8A file here; the supplement below builds the same
  // class with true.
  CrimsonIr8aFile ir8a(context, false);
  write(ir8a, options.paths.ir8a,
        {OutputFile::Ir8a, ready, "IR8A Process Employee ", "File(IR8A) have been generated.",
         "Total IR8A Employee Count : ", false});

  CrimsonIr8sFile ir8s(context);
  write(ir8s, options.paths.ir8s,
        {OutputFile::Ir8s, ready, "IR8S Process Employee ", "File(IR8S) have been generated.",
         "Total IR8S Employee Count : ", true});

  // Called before the condition is tested, so it runs whether or not Appendix 8A is written below.
  RemoveAtEnd(options.paths.appendix8a);
  // Appendix 8A is produced when the data holds any benefit-in-kind value or the run amends that
  // file.
  if (context.data.AnyValueInKind() || Amends(context, OutputFile::Appendix8a)) {
    // Once written the file stays, even without an employee line.
    CrimsonAppendix8aFile appendix8a(context);
    write(appendix8a, options.paths.appendix8a,
          {OutputFile::Appendix8a, ready, "IRA8A Process Employee ", "File(Appendix 8A) have been generated.",
           "Total AP8A Employee Count : ", false});
  }

  // A year without share options leaves the Appendix 8B path and its count as they are.
  if (context.data.SharesAcquiredInYear() != 0 || Amends(context, OutputFile::Appendix8b)) {
    CrimsonAppendix8bFile appendix8b(context);
    write(appendix8b, options.paths.appendix8b,
          {OutputFile::Appendix8b, ready, "Process Employee ", "", "Total IR8AB Employee Count : ", false});
  }

  if (options.supplement) {
    CrimsonIr8aFile supplement(context, true);
    write(
        supplement, options.paths.supplement,
        {OutputFile::Supplement, ready, "IR8A Process Employee ",
         "File (IR8A Supplementary) have been generated.", "Total IR8A Supplement Employee Count : ", false});
  }
}

// Collects continued segments from the header and detail layouts of the named file. A name outside
// the four gives an empty set. IR8S registers only its header and employee layouts, not the month,
// totals or refund layouts.
ContinuedSegments CrimsonContinuedSegments(std::string_view fileName) {
  ContinuedSegments segments;
  if (fileName == "IR8A") {
    AddContinuedSegments(CrimsonIr8aHeaderLayout(), segments);
    AddContinuedSegments(CrimsonIr8aDetailLayout(), segments);
  } else if (fileName == "IR8S") {
    AddContinuedSegments(CrimsonIr8sHeaderLayout("IR8S", "IRCPPF"), segments);
    AddContinuedSegments(CrimsonIr8sEmployeeLayout(), segments);
  } else if (fileName == "IRA8A") {
    // Appendix 8A shares the IR8S header layout and differs only in its file name and message
    // code.
    AddContinuedSegments(CrimsonIr8sHeaderLayout("IRA8A", "IRVBIK"), segments);
    AddContinuedSegments(CrimsonAppendix8aDetailLayout(), segments);
  } else if (fileName == "IRA8B") {
    AddContinuedSegments(CrimsonAppendix8bHeaderLayout(), segments);
    AddContinuedSegments(CrimsonAppendix8bEmployeeLayout(), segments);
    // Walks every Section from Esop up to SectionCount, so the enum values between them must be
    // contiguous.
    for (int section = Esop; section < SectionCount; ++section)
      AddContinuedSegments(CrimsonAppendix8bRowLayout(static_cast<Section>(section)), segments);
  }
  return segments;
}

std::filesystem::path CrimsonFolder(const app::Session& session) { return session.BaseDir / "CrimsonLogic"; }

OutputPaths DefaultCrimsonPaths(const app::Session& session) {
  const std::filesystem::path folder = CrimsonFolder(session);
  // The company code goes through FileNamePart before it becomes the prefix of all five file
  // names.
  const std::string code = FileNamePart(session.CompanyCode);
  return {folder / (code + "_CS_IR8A.txt"), folder / (code + "_CS_IR8S.txt"),
          folder / (code + "_CS_App8A.txt"), folder / (code + "_CS_APP8B.txt"),
          folder / (code + "_CS_IR8ASUP.txt")};
}

}  // namespace yearend::esubmission
