// The XML format's generation run.
#include "esubmission/XmlRun.h"

#include "esubmission/SubmissionFile.h"
#include "esubmission/XmlProducer.h"

namespace yearend::esubmission {

// Each file of the run gets its own XmlProducer, built from the XML layout of the file's texts and
// the ledger's name for that file, and WriteFile then writes the document through it.
void XmlRun::WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) {
  WriteEachFile(
      context, options, [&](SubmissionFile& file, const std::filesystem::path& path, const FileTexts& texts) {
        // The producer is a local of the lambda, so each document starts with a fresh writer, sink
        // and record marks.
        XmlProducer document(XmlLayoutOf(texts.file), file, db_, context.ledger, LedgerFileName(texts.file));
        WriteFile(context, document, path, texts, result);
      });
}

std::filesystem::path XmlFolder(const app::Session& session) { return session.BaseDir / "XML"; }

OutputPaths XmlPaths(const std::filesystem::path& folder, const std::string& companyCode) {
  return ChosenFolderPaths("XML", folder, companyCode);
}

}  // namespace yearend::esubmission
