// Output paths of the e-Submission runs.
#include "esubmission/OutputPaths.h"

#include "common/TextUtils.h"

namespace yearend::esubmission {

namespace {

// Amendment outputs go in a subfolder of this name beside the original file.
constexpr const char* kAmendmentFolder = "amendment";

struct Names {
  const char* ir8a;
  const char* ir8s;
  const char* appendix8a;
  const char* supplement;
  const char* appendix8b;
};

// The brace list follows the member order of OutputPaths (appendix8b before supplement), not the
// order of Names. Callers therefore list supplement fourth and appendix8b fifth.
OutputPaths Join(const std::filesystem::path& folder, const std::string& code, const Names& names,
                 const std::string& ending = "") {
  return {folder / (code + names.ir8a + ending), folder / (code + names.ir8s + ending),
          folder / (code + names.appendix8a + ending), folder / (code + names.appendix8b + ending),
          folder / (code + names.supplement + ending)};
}

}  // namespace

// Supplement, and any value outside the listed cases, resolves to the supplement path.
std::filesystem::path& OutputPaths::of(OutputFile file) {
  switch (file) {
    case OutputFile::Ir8a:
      return ir8a;
    case OutputFile::Ir8s:
      return ir8s;
    case OutputFile::Appendix8a:
      return appendix8a;
    case OutputFile::Appendix8b:
      return appendix8b;
    case OutputFile::Supplement:
      break;
  }
  return supplement;
}

// Replaces control characters and the characters reserved in Windows file names with '_': "A/B:1"
// becomes "A_B_1". A bare "." or ".." becomes "_" or "__" so it cannot name a directory.
std::string FileNamePart(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool unsafe = u < ' ' || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                        c == '<' || c == '>' || c == '|';
    out += unsafe ? '_' : c;
  }
  if (out == "." || out == "..") out = std::string(out.size(), '_');
  return out;
}

std::filesystem::path IncomeTaxFolder(const app::Session& session) { return session.BaseDir / "IRAS"; }

OutputPaths DefaultIncomeTaxPaths(const app::Session& session) {
  // A company code "X1" gives names such as "X1_IRAS_IR8A_" + AssessmentYear + ".txt" in the IRAS
  // folder under BaseDir.
  return Join(IncomeTaxFolder(session), FileNamePart(session.CompanyCode) + "_",
              {"IRAS_IR8A_", "IRAS_IR8S_", "IRAS_App8A_", "IRAS_IR8ASUP_", "IRAS_APP8B_"},
              session.AssessmentYear + ".txt");
}

OutputPaths AmendmentPaths(const OutputPaths& original) {
  auto amendment = [](const std::filesystem::path& path) {
    // Empty paths stay empty, and a path already inside the amendment folder is kept. Applying
    // this twice therefore gives the same result.
    if (path.empty() || path.parent_path().filename() == kAmendmentFolder) return path;
    return path.parent_path() / kAmendmentFolder / path.filename();
  };
  return {amendment(original.ir8a), amendment(original.ir8s), amendment(original.appendix8a),
          amendment(original.appendix8b), amendment(original.supplement)};
}

OutputPaths ChosenFolderPaths(std::string_view mode, const std::filesystem::path& folder,
                              const std::string& companyCode) {
  const std::string code = FileNamePart(companyCode);
  // The mode is compared case-insensitively. Any mode other than XML or CRIMSON gets the plain
  // ".txt" names.
  if (UpperCase(mode) == "XML")
    return Join(folder, code, {"_IR8A.xml", "_IR8S.xml", "_A8A.xml", "_IR8ASUP.xml", "_A8B.xml"});
  if (UpperCase(mode) != "CRIMSON")
    return Join(folder, code, {"_IR8A.txt", "_IR8S.txt", "_App8A.txt", "_IR8ASUP.txt", "_APP8B.txt"});
  // A folder that is its own root (a drive root, for example) gets the "_CS_" names; any other
  // folder gets the "_IRAS_" names.
  const bool driveRoot = !folder.empty() && folder == folder.root_path();
  if (driveRoot)
    return Join(folder, code,
                {"_CS_IR8A.txt", "_CS_IR8S.txt", "_CS_App8A.txt", "_CS_IR8ASUP.txt", "_CS_APP8B.txt"});
  return Join(
      folder, code,
      {"_IRAS_IR8A.txt", "_IRAS_IR8S.txt", "_IRAS_App8A.txt", "_IRAS_IR8ASUP.txt", "_IRAS_APP8B.txt"});
}

}  // namespace yearend::esubmission
