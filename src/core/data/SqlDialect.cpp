// Dialect translation: file-name table references and extract() into SQLite's forms.
#include "data/SqlDialect.h"

#include <cctype>

#include "common/TextUtils.h"

namespace yearend::data {

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// True when text at position i starts with an extension (".ADT" / ".DB") that ends a word.
size_t ExtensionLength(std::string_view text, size_t i) {
  for (std::string_view ext : {".ADT", ".DB"}) {
    if (i + ext.size() <= text.size() && SameText(text.substr(i, ext.size()), ext) &&
        (i + ext.size() == text.size() || !IsWordChar(text[i + ext.size()])))
      return ext.size();
  }
  return 0;
}

// Finds the parenthesis that closes the one at open, skipping literals; npos when unbalanced.
size_t MatchingParen(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'') {
      for (++i; i < text.size() && text[i] != '\''; ++i) {
      }
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// "extract (year from X)" at position i (after the word "extract"); returns the replacement and
// the end of the consumed text, or an empty replacement when the text is not such a call.
std::string TranslateExtract(std::string_view text, size_t afterWord, size_t& end) {
  size_t open = afterWord;
  while (open < text.size() && text[open] == ' ') ++open;
  if (open >= text.size() || text[open] != '(') return {};
  size_t close = MatchingParen(text, open);
  if (close == std::string_view::npos) return {};
  std::string inner = TrimSpaces(std::string(text.substr(open + 1, close - open - 1)));
  std::string upper = UpperCase(inner);
  struct Part {
    std::string_view word, format;
  };
  for (Part part : {Part{"YEAR", "%Y"}, Part{"MONTH", "%m"}, Part{"DAY", "%d"}}) {
    std::string prefix = std::string(part.word) + " FROM ";
    if (upper.rfind(prefix, 0) == 0) {
      end = close + 1;
      std::string argument = TranslateSql(TrimSpaces(inner.substr(prefix.size())));
      return "CAST(strftime('" + std::string(part.format) + "', " + argument + ") AS INTEGER)";
    }
  }
  return {};
}

}  // namespace

std::string TranslateSql(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'') {  // literal: copied as is
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == '\'' && j + 1 < sql.size() && sql[j + 1] == '\'') {
          j += 2;
        } else if (sql[j] == '\'') {
          break;
        } else {
          ++j;
        }
      }
      size_t end = j < sql.size() ? j + 1 : j;
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '"') {  // quoted identifier: a table file name loses its extension
      size_t j = sql.find('"', i + 1);
      if (j == std::string_view::npos) j = sql.size();
      std::string_view name = sql.substr(i + 1, j - i - 1);
      size_t dot = name.rfind('.');
      if (dot != std::string_view::npos && ExtensionLength(name, dot) == name.size() - dot) name = name.substr(0, dot);
      out += '"';
      out.append(name);
      out += '"';
      i = j + 1;
    } else if (IsWordChar(c) && (i == 0 || !IsWordChar(sql[i - 1]))) {
      size_t j = i;
      while (j < sql.size() && IsWordChar(sql[j])) ++j;
      std::string_view word = sql.substr(i, j - i);
      if (SameText(word, "extract")) {
        size_t end = 0;
        std::string replacement = TranslateExtract(sql, j, end);
        if (!replacement.empty()) {
          out += replacement;
          i = end;
          continue;
        }
      }
      out.append(word);
      i = j;
      if (size_t ext = ExtensionLength(sql, i)) i += ext;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace yearend::data
