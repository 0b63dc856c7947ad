// Schema findings of written XML documents.
#include "esubmission/XmlValidation.h"

#include "esubmission/SubmissionRecorder.h"
#include "esubmission/XmlSchema.h"

namespace yearend::esubmission {

std::vector<Finding> ValidateXmlDocuments(const OutputPaths& paths) {
  std::vector<Finding> findings;
  OutputPaths places = paths;
  for (OutputFile file : {OutputFile::Ir8a, OutputFile::Ir8s, OutputFile::Appendix8a, OutputFile::Appendix8b,
                          OutputFile::Supplement}) {
    const std::filesystem::path& path = places.of(file);
    const std::string name = LedgerFileName(file);
    if (!std::filesystem::exists(path)) {
      // Every run writes the IR8A document; the others only when someone has details for them.
      if (file == OutputFile::Ir8a)
        findings.push_back({Severity::Error, name, "", "", path.string(), "xml-document",
                            "Generate the XML format into this folder first."});
      continue;
    }
    for (const XmlFault& fault : ValidateXmlFile(XmlLayoutOf(file), path))
      findings.push_back({Severity::Error, name, fault.record, fault.element, path.filename().string(),
                          "xml-schema",
                          fault.reason + " Correct the figures and generate the XML format again."});
  }
  return findings;
}

}  // namespace yearend::esubmission
