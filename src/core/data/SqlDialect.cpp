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

namespace yearend::data {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One pass over the text with the state the server translation needs.
class ServerTranslator {
 public:
  explicit ServerTranslator(std::string_view sql) : sql_(sql) {}

  ServerSql run() {
    size_t i = 0;
    while (i < sql_.size()) {
      char c = sql_[i];
      if (c == '\'') {
        size_t j = i + 1;
        while (j < sql_.size()) {
          if (sql_[j] == '\'' && j + 1 < sql_.size() && sql_[j + 1] == '\'') {
            j += 2;
          } else if (sql_[j] == '\'') {
            break;
          } else {
            ++j;
          }
        }
        size_t end = j < sql_.size() ? j + 1 : j;
        out_.append(sql_.substr(i, end - i));
        i = end;
      } else if (c == '"') {
        size_t j = sql_.find('"', i + 1);
        if (j == std::string_view::npos) j = sql_.size();
        std::string_view name = sql_.substr(i + 1, j - i - 1);
        size_t dot = name.rfind('.');
        if (dot != std::string_view::npos && ExtensionLength(name, dot) == name.size() - dot) name = name.substr(0, dot);
        out_ += '"';
        for (char n : name) out_ += static_cast<char>(std::tolower(static_cast<unsigned char>(n)));
        out_ += '"';
        i = j + 1;
      } else if (c == ':' && i + 1 < sql_.size() && IsWordChar(sql_[i + 1]) && (i == 0 || sql_[i - 1] != ':')) {
        size_t j = i + 1;
        while (j < sql_.size() && IsWordChar(sql_[j])) ++j;
        out_ += "$" + std::to_string(NamedParameter(std::string(sql_.substr(i + 1, j - i - 1))));
        i = j;
      } else if (c == '?') {
        size_t j = i + 1;
        while (j < sql_.size() && std::isdigit(static_cast<unsigned char>(sql_[j]))) ++j;
        size_t number = j > i + 1 ? std::stoul(std::string(sql_.substr(i + 1, j - i - 1))) : ++positional_;
        if (parameters_.size() < number) parameters_.resize(number);
        out_ += "$" + std::to_string(number);
        i = j;
      } else if (c == '(') {
        ++depth_;
        out_ += c;
        ++i;
      } else if (c == ')') {
        EndOrderItems(false);
        if (!extractDepths_.empty() && extractDepths_.back() == depth_) {
          out_ += ") AS INTEGER";
          extractDepths_.pop_back();
        }
        --depth_;
        out_ += c;
        ++i;
      } else if (c == ',') {
        if (!orders_.empty() && orders_.back().depth == depth_) EndOrderItem();
        out_ += c;
        ++i;
      } else if (c == ';') {
        EndOrderItems(true);
        out_ += c;
        ++i;
      } else if (IsWordChar(c) && (i == 0 || !IsWordChar(sql_[i - 1]))) {
        size_t j = i;
        while (j < sql_.size() && IsWordChar(sql_[j])) ++j;
        i = Word(sql_.substr(i, j - i), j);
      } else {
        out_ += c;
        ++i;
      }
    }
    EndOrderItems(true);
    return {out_, parameters_};
  }

 private:
  struct OrderList {
    int depth;
    bool descending = false;
    bool hasNulls = false;
  };

  size_t NamedParameter(const std::string& name) {
    for (size_t k = 0; k < parameters_.size(); ++k)
      if (SameText(parameters_[k], name)) return k + 1;
    parameters_.push_back(name);
    return parameters_.size();
  }

  // Handles a word ending at end; returns where scanning goes on.
  size_t Word(std::string_view word, size_t end) {
    std::string upper = UpperCase(word);
    if (!orders_.empty() && orders_.back().depth == depth_) {
      static constexpr std::string_view kEnds[] = {"LIMIT", "OFFSET", "FOR", "UNION", "EXCEPT", "INTERSECT", "FETCH"};
      bool ends = false;
      for (std::string_view e : kEnds) ends = ends || upper == e;
      if (ends) {
        EndOrderItem();
        orders_.pop_back();
      } else if (upper == "DESC") {
        orders_.back().descending = true;
      } else if (upper == "NULLS") {
        orders_.back().hasNulls = true;
      }
    }
    if (upper == "ORDER") {
      size_t k = end;
      while (k < sql_.size() && IsSpace(sql_[k])) ++k;
      if (k + 2 <= sql_.size() && SameText(sql_.substr(k, 2), "BY") &&
          (k + 2 == sql_.size() || !IsWordChar(sql_[k + 2]))) {
        out_.append(sql_.substr(end - word.size(), k + 2 - (end - word.size())));
        orders_.push_back({depth_});
        return k + 2;
      }
    }
    if (upper == "EXTRACT") {
      size_t k = end;
      while (k < sql_.size() && IsSpace(sql_[k])) ++k;
      if (k < sql_.size() && sql_[k] == '(') {
        out_ += "CAST(extract(";
        ++depth_;
        extractDepths_.push_back(depth_);
        return k + 1;
      }
    }
    if (upper == "IFNULL") {
      out_ += "COALESCE";
    } else if (upper == "LIKE") {
      out_ += "ILIKE";
    } else {
      out_.append(word);
    }
    if (size_t ext = ExtensionLength(sql_, end)) end += ext;
    return end;
  }

  void EndOrderItem() {
    OrderList& order = orders_.back();
    if (!order.hasNulls) {
      while (!out_.empty() && IsSpace(out_.back())) out_.pop_back();
      out_ += order.descending ? " NULLS LAST " : " NULLS FIRST ";
    }
    order.descending = order.hasNulls = false;
  }

  // A closing bracket ends the lists opened inside it; the end of the text (or ';') ends all.
  void EndOrderItems(bool all) {
    while (!orders_.empty() && (all || orders_.back().depth == depth_)) {
      EndOrderItem();
      orders_.pop_back();
    }
  }

  std::string_view sql_;
  std::string out_;
  std::vector<std::string> parameters_;
  size_t positional_ = 0;
  int depth_ = 0;
  std::vector<int> extractDepths_;
  std::vector<OrderList> orders_;
};

}  // namespace

ServerSql TranslateSqlForServer(std::string_view sql) { return ServerTranslator(sql).run(); }

}  // namespace yearend::data
