// The XML format's generation run: the Income Tax Format's files, prepared and built the same way, written
// as XML documents (IR8A, IR8S, Appendix 8A, Appendix 8B and, when asked, the IR8A supplement as an IR8A
// document), each checked against its schema before the run's files land. It writes no format log.
#pragma once

#include <filesystem>
#include <string>

#include "esubmission/IncomeTaxRun.h"

namespace yearend::esubmission {

class XmlRun : public IncomeTaxRun {
 public:
  // The generator's creation: the year checks, the address work table and the user's error rows.
  XmlRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
         Preparation prepare = StandardPreparation())
      : IncomeTaxRun(db, session, ui, monitor, std::move(prepare)) {}

 protected:
  std::string LedgerFormat() const override { return "XML"; }
  void WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) override;
};

// The folder "XML" of the program folder, where the XML documents go by default.
std::filesystem::path XmlFolder(const app::Session& session);
// folder/<code>_IR8A.xml, _IR8S.xml, _A8A.xml, _A8B.xml and _IR8ASUP.xml.
OutputPaths XmlPaths(const std::filesystem::path& folder, const std::string& companyCode);

}  // namespace yearend::esubmission
