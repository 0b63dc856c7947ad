// INI parsing.
#include "common/IniFile.h"

#include <fstream>
#include <sstream>

#include "common/TextUtils.h"

namespace yearend {

namespace {
std::string Key(std::string_view section, std::string_view key) {
  return UpperCase(TrimSpaces(section)) + "\n" + UpperCase(TrimSpaces(key));
}
std::string TrimLine(std::string_view s) {
  std::string t(s);
  while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
  size_t start = t.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : t.substr(start);
}
}  // namespace

IniFile IniFile::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return IniFile();
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Parse(buffer.str());
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  std::string section;
  std::istringstream lines{std::string(text)};
  std::string raw;
  while (std::getline(lines, raw)) {
    std::string line = TrimLine(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Key(section, line.substr(0, eq));
    // The first occurrence wins, as the Windows reader does.
    ini.values_.emplace(key, TrimLine(line.substr(eq + 1)));
  }
  return ini;
}

std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback) const {
  auto it = values_.find(Key(section, key));
  return it == values_.end() ? std::string(fallback) : it->second;
}

bool IniFile::has(std::string_view section, std::string_view key) const {
  return values_.count(Key(section, key)) > 0;
}

}  // namespace yearend
