// Where the five e-Submission files go: the dialog's default paths and the names the path dialog gives
// for a chosen folder. Company codes become part of a file name, never of a folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/Session.h"

namespace yearend::esubmission {

enum class OutputFile { Ir8a, Ir8s, Appendix8a, Appendix8b, Supplement };

struct OutputPaths {
  std::filesystem::path ir8a, ir8s, appendix8a, appendix8b, supplement;
  std::filesystem::path& of(OutputFile file);
};

// A value from the data made safe as part of a file name: separators and other characters a file name
// cannot hold become "_", and "." or ".." cannot name a folder.
std::string FileNamePart(std::string_view text);

// The folder "IRAS" of the program folder, where the Income Tax Format files go by default.
std::filesystem::path IncomeTaxFolder(const app::Session& session);
// IRAS/<code>_IRAS_IR8A_<assessment year>.txt and the other four.
OutputPaths DefaultIncomeTaxPaths(const app::Session& session);

// The path dialog: folder/<code>_IR8A.txt ... for "INCOMETAX"; for "CRIMSON", folder/<code>_CS_IR8A.txt
// ... on a drive root and folder/<code>_IRAS_IR8A.txt ... elsewhere; for "XML", folder/<code>_IR8A.xml,
// _IR8S.xml, _A8A.xml, _A8B.xml and _IR8ASUP.xml.
OutputPaths ChosenFolderPaths(std::string_view mode, const std::filesystem::path& folder,
                              const std::string& companyCode);

// An amendment's files by default: the same names in a folder "amendment" beside the original's (a path
// already in such a folder stays), so the files of the submitted batch are never in its way.
OutputPaths AmendmentPaths(const OutputPaths& original);

}  // namespace yearend::esubmission
