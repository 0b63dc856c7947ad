// The IRAS file checker: the length of one line of a generated file and the characters between two
// positions of it, so that a field can be compared with its place in the record layout. A Crimson Logic
// file is read as the upload reads it: the line number counts segments, and positions run over the whole
// segment, a position past 255 being found on the segment's continuation line.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include "common/Error.h"

namespace yearend::esubmission {

class CheckError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

struct LineSlice {
  std::string text;       // characters start..end of the line, counted from 1; empty past the file's end
  long recordLength = 0;  // length of the last line read (the chosen one, or the file's last)
  // A Crimson Logic file: the segment read ("NAD PE") and the file lines it takes, counted from 1.
  bool segmented = false;
  std::string segment;
  long firstLine = 0, lastLine = 0;
};

// "Segment NAD PE: file lines 21 to 23" (or "file line 5"); empty for a file of records.
std::string SegmentPlace(const LineSlice& slice);

// The texts of the dialog's edits; an edit that is not an integer, or a file that cannot be read, throws
// CheckError with the message of the failing operation. The line number is read only once a line is.
LineSlice CheckLine(const std::filesystem::path& file, std::string_view line, std::string_view start,
                    std::string_view end);

// "'abc' is not a valid integer value" for anything but an optionally signed whole number.
int IntegerOf(std::string_view text);

}  // namespace yearend::esubmission
