// Reads Windows-style INI files as the suite writes them: sections and keys without regard to case,
// values taken as they stand (backslashes included).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace yearend {

class IniFile {
 public:
  IniFile() = default;
  // A missing file reads as empty: every key then gives its default.
  static IniFile Load(const std::filesystem::path& path);
  static IniFile Parse(std::string_view text);

  std::string value(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  bool has(std::string_view section, std::string_view key) const;

 private:
  std::map<std::string, std::string> values_;  // "SECTION\nKEY" upper-cased
};

}  // namespace yearend
