// The file checker.
#include "esubmission/FileChecker.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "common/TextUtils.h"
#include "esubmission/CrimsonRun.h"

namespace yearend::esubmission {

// Trims spaces and drops one leading '+'. from_chars must then consume the whole rest, so a value
// out of int range, embedded text or an empty edit all throw. The message quotes the edit as
// typed.
int IntegerOf(std::string_view text) {
  const std::string trimmed = TrimSpaces(text);
  std::string_view digits = trimmed;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    throw CheckError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

namespace {

// The qualifier is compared right after the tag's columns.
constexpr std::size_t kQualifierAt = kTagWidth;

// A line end is CR LF, LF or a lone CR, as text files are read.
class LineReader {
 public:
  explicit LineReader(std::ifstream& in) : in_(in) {}
  // Returns false only when not even one character remains, so a last line without a line end is
  // still returned. A CR followed by LF counts as one line end.
  bool Next(std::string& text) {
    text.clear();
    int c = in_.get();
    if (c == std::char_traits<char>::eof()) return false;
    while (c != std::char_traits<char>::eof() && c != '\n' && c != '\r') {
      text += static_cast<char>(c);
      c = in_.get();
    }
    if (c == '\r' && in_.peek() == '\n') in_.get();
    return true;
  }

 private:
  std::ifstream& in_;
};

// Positions are inclusive and counted from 1. A start below 1 is raised to 1, and positions past
// the text add nothing.
void Slice(std::string_view text, long first, long last, LineSlice& slice) {
  for (long p = std::max(first, 1L); p <= last && p <= static_cast<long>(text.size()); ++p)
    slice.text += text[static_cast<std::size_t>(p - 1)];
}

// A Crimson Logic file begins with its "UNB" line of 255 characters, the file name at 157 to 162.
bool IsSegmentFile(const std::string& first) {
  // Needs the exact line width and "UNB" followed by two blanks.
  return first.size() == kSegmentLineWidth && first.starts_with("UNB  ");
}

// The first continued segment whose tag and qualifier both match names the line as "TAG
// QUALIFIER". Any other segment is named by its trimmed tag alone.
std::string NameOf(const std::string& line, const ContinuedSegments& continued) {
  const std::string tag = TrimSpaces(line.substr(0, 3));
  for (const ContinuedSegment& segment : continued)
    if (segment.tag == tag && line.size() > kQualifierAt &&
        line.compare(kQualifierAt, segment.qualifier.size(), segment.qualifier) == 0)
      return tag + " " + TrimSpaces(segment.qualifier);
  return tag;
}

}  // namespace

LineSlice CheckLine(const std::filesystem::path& file, std::string_view line, std::string_view start,
                    std::string_view end) {
  // Both positions are parsed before the file is opened, so a bad edit throws even when the file
  // is missing.
  const long first = IntegerOf(start);
  const long last = IntegerOf(end);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CheckError("Cannot open file \"" + file.string() + "\". " + std::strerror(errno));

  LineSlice slice;
  LineReader reader(in);
  std::string text;
  long count = 0;
  // An empty file gives an empty slice.
  if (!reader.Next(text)) return slice;
  if (IsSegmentFile(text)) {
    slice.segmented = true;
    // Offset 156, counted from 0, is position 157.
    const ContinuedSegments continued = CrimsonContinuedSegments(TrimSpaces(text.substr(156, 6)));
    long physical = 1;
    bool more = true;
    while (more) {
      // The segment: this line and its continuation lines.
      std::string segment = text;
      const long firstLine = physical;
      // Reads the continuation lines the segment's layout calls for. The loop stops early at the
      // end of the file, leaving a short segment.
      for (std::size_t rest = PhysicalLinesOf(text, continued) - 1; rest > 0; --rest) {
        std::string next;
        if (!reader.Next(next)) break;
        ++physical;
        segment += next;
      }
      ++count;
      // The record length is that of the joined segment, not of one physical line.
      slice.recordLength = static_cast<long>(segment.size());
      slice.segment = NameOf(text, continued);
      slice.firstLine = firstLine;
      slice.lastLine = physical;
      // The wanted line number counts segments, not physical lines.
      if (count == IntegerOf(line)) {
        Slice(segment, first, last, slice);
        break;
      }
      // physical is advanced so the next segment's first line is numbered correctly. When nothing
      // is read, the loop ends anyway.
      more = reader.Next(text);
      ++physical;
    }
    return slice;
  }
  // The first line is already in text, so the loop tests before reading again.
  do {
    ++count;
    slice.recordLength = static_cast<long>(text.size());
    if (count == IntegerOf(line)) {
      Slice(text, first, last, slice);
      break;
    }
  } while (reader.Next(text));
  return slice;
}

std::string SegmentPlace(const LineSlice& slice) {
  // firstLine stays 0 when no segment was read, for example in an empty file.
  if (!slice.segmented || slice.firstLine == 0) return "";
  const std::string lines =
      slice.firstLine == slice.lastLine
          ? "file line " + std::to_string(slice.firstLine)
          : "file lines " + std::to_string(slice.firstLine) + " to " + std::to_string(slice.lastLine);
  return "Segment " + slice.segment + ": " + lines;
}

}  // namespace yearend::esubmission
