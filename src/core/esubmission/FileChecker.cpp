// The file checker.
#include "esubmission/FileChecker.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "common/TextUtils.h"

namespace yearend::esubmission {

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

LineSlice CheckLine(const std::filesystem::path& file, std::string_view line, std::string_view start,
                    std::string_view end) {
  const long first = IntegerOf(start);
  const long last = IntegerOf(end);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CheckError("Cannot open file \"" + file.string() + "\". " + std::strerror(errno));

  LineSlice slice;
  std::string text;
  long count = 0;
  // A line ends at CR LF, LF or a lone CR, as text files are read.
  auto readLine = [&in, &text]() {
    text.clear();
    int c = in.get();
    if (c == std::char_traits<char>::eof()) return false;
    while (c != std::char_traits<char>::eof() && c != '\n' && c != '\r') {
      text += static_cast<char>(c);
      c = in.get();
    }
    if (c == '\r' && in.peek() == '\n') in.get();
    return true;
  };
  while (readLine()) {
    ++count;
    slice.recordLength = static_cast<long>(text.size());
    if (count == IntegerOf(line)) {
      for (long p = std::max(first, 1L); p <= last && p <= static_cast<long>(text.size()); ++p)
        slice.text += text[static_cast<std::size_t>(p - 1)];
      break;
    }
  }
  return slice;
}

}  // namespace yearend::esubmission
