// The e-Submission files as written, read back field by field, and the checks a tax specialist makes on a
// set of them before the upload: every header against the run's batch, each trailer against its details,
// the IR8A against its IR8S, Appendix 8A and 8B, every file against the prepared figures, and the two
// formats against each other. The validator runs them on the files a generation writes (or has written).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "esubmission/OutputPaths.h"
#include "esubmission/SubmissionData.h"
#include "esubmission/Validation.h"

namespace yearend::esubmission {

// An Income Tax Format file: its header, detail and trailer records.
struct FixedWidthFile {
  std::string header;
  std::vector<std::string> details;
  std::optional<std::string> trailer;
};

// A Crimson Logic file read as the upload reads it, its physical lines of 255 joined into segments: the
// header's segments, each employee's (from his "LIN" to the next) and the trailer's.
struct SegmentedFile {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> employees;
  std::vector<std::string> trailer;
};

// The files of a run that are there; a file a run writes only when it has details may be missing.
struct WrittenFileSet {
  std::map<OutputFile, FixedWidthFile> incomeTax;
  std::map<OutputFile, SegmentedFile> crimson;
};

// Reads the files at the paths that exist; throws EsubmissionError for one that cannot be read or whose
// lines are not the format's.
void ReadIncomeTaxFiles(const OutputPaths& paths, WrittenFileSet& into);
void ReadCrimsonFiles(const OutputPaths& paths, WrittenFileSet& into);

struct WrittenFileChecks {
  std::string batchIndicator = "O";  // what every header must say
  // The Income Tax and Crimson Logic files are one run's each: their figures must agree.
  bool compareFormats = false;
};

// A finding and the format whose file it is about (a disagreement of the formats counts for both).
struct WrittenFinding {
  bool crimson = false;
  Finding finding;
};

// The findings on the files, in file and employee order. data gives the prepared figures and the
// employees, found in the files by their identification numbers.
std::vector<WrittenFinding> CheckWrittenFiles(const WrittenFileSet& files, const SubmissionData& data,
                                       const app::Session& session, const WrittenFileChecks& checks);

}  // namespace yearend::esubmission
