// The E-IRAS store E_IRAS: one PDF per employee, year and document kind, kept per generating user.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Database.h"

namespace yearend::eiras {

enum class DocumentKind { Ir8a, Ir8s, Appendix8a, PayHistory, Appendix8b };

struct KindInfo {
  DocumentKind kind;
  const char* type;              // E_IRAS.TYPE
  const char* document;          // "Form IR8A"
  const char* command;           // the main window's entry
  const char* attachmentSuffix;  // after the cleaned code in the attachment name
  const char* cliName;           // `yearend eiras generate NAME`
};

const std::vector<KindInfo>& AllKinds();
const KindInfo& Info(DocumentKind kind);
std::optional<DocumentKind> KindFromType(std::string_view type);
std::optional<DocumentKind> KindFromCliName(std::string_view name);

// The employee code with every character other than a letter or digit removed: "E/001" gives "E001",
// so a code can never name another folder or file.
std::string CleanedCode(std::string_view code);
// Cleaned code + the kind's suffix + ".pdf".
std::string AttachmentName(std::string_view code, DocumentKind kind);

struct StoredDocument {
  std::string empNo;
  std::string year;
  DocumentKind kind = DocumentKind::Ir8a;
  std::string userId;
  std::string bytes;  // the PDF
};

struct StoredSummary {
  std::string empNo, year, type, userId;
  long long size = 0;
};

class DocumentStore {
 public:
  explicit DocumentStore(data::Database& db) : db_(db) {}

  // Finds the (employee, year, kind) row and replaces its PDF, or appends one.
  void Put(const std::string& empNo, const std::string& year, DocumentKind kind, const std::string& userId,
           const std::string& pdf);
  // The employee's documents of the year, in key order (kind).
  std::vector<StoredDocument> Documents(const std::string& empNo, const std::string& year);
  std::vector<StoredSummary> List();
  // Rows without an employee code are never kept.
  int RemoveRowsWithoutCode();
  int Clear();

 private:
  data::Database& db_;
};

}  // namespace yearend::eiras
