// QueryGenerator: the "Query Generator" without widgets: saved queries (QUERYHD) and their condition
// lines (QUERY), the field catalogue, the value choices of a line, the test of a query and the employees
// it selects. Saved queries are shared by every user of the company.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "data/EmployeeOfYear.h"
#include "common/Error.h"

namespace yearend::app {

// A header or line refused; the text is the user's message.
class QueryGeneratorError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

struct CatalogueField {
  int number = 0;       // NO2
  std::string heading;  // HEADING
  std::string field;    // FIELD
  std::string type;     // TYPE1: "D", "N", "I" or "A"
};

struct QueryLine {
  int id = 0;
  std::string open;  // STATUS: "(" or empty
  int fieldNumber = 0;
  std::string description, op, value;
  std::string close;     // STATUS2: ")" or empty
  std::string relation;  // "AND", "OR" or empty
  std::string type, field;
};

// One choice of the value chooser: the columns shown, then the value stored.
struct ValueChoice {
  std::vector<std::string> columns;
  std::string value;
};

struct ValueChooser {
  enum class Kind { None, Calendar, List };
  Kind kind = Kind::None;
  std::vector<std::string> headings;  // column captions of a list
  std::vector<ValueChoice> choices;
};

struct SelectedEmployee {
  std::string payGroup, empNo, name, department, category;
  Date hired, lastPayment, terminated;
};

class QueryGenerator {
 public:
  // The operators offered, as shown; "Like" is stored as "%".
  static const std::vector<std::string>& Operators();
  static std::string StoredOperator(const std::string& shown);
  static std::string ShownOperator(const std::string& stored);

  QueryGenerator(data::Database& db, Session& session, Ui& ui);

  std::vector<SavedQuery> Queries();
  std::optional<SavedQuery> Find(const std::string& code);
  std::vector<QueryLine> Lines(const std::string& code);
  // The catalogue of EMPLOYEE and EMPSERV fields, by number or by heading.
  const std::vector<CatalogueField>& Catalogue() const { return catalogue_; }
  const CatalogueField* CatalogueEntry(int number) const;

  // "&New" and leaving the name: refuses "reserved code!", "Duplicated Query!", "Invalid empty Heading!".
  void NewQuery(const std::string& code, const std::string& description);
  // "&Save ": the description of a saved query ("Empty Query Name not allowed !" for an empty name).
  void SetDescription(const std::string& code, const std::string& description);
  // "&Delete ": asks, then deletes the lines and the header in one transaction.
  bool DeleteQuery(const std::string& code);

  // The line checked as the condition builder will read it, with its field's heading, name and type from the
  // catalogue and the operator as stored. A refused line throws QueryGeneratorError; a refused value names
  // the field and the value.
  QueryLine Checked(const QueryLine& line);
  // "&Save " of edited lines: they replace the query's lines in one transaction, the blank ones left out.
  void SaveLines(const std::string& code, const std::vector<QueryLine>& lines);

  // A new last line; the field must be in the catalogue. Returns the line's ID (one above the highest).
  int AddLine(const std::string& code, const QueryLine& line);
  // Replaces a line's values (field, operator, value, brackets, relation).
  void SetLine(const std::string& code, const QueryLine& line);
  // F4: asks "Are you sure to delete this Line ?".
  bool DeleteLine(const std::string& code, int id);

  // The value chooser of a line's field.
  ValueChooser ValueChoices(const std::string& field, const std::string& type);

  // The test: drops the lines whose field and value are both empty, builds the condition and runs it
  // once. False after "Invalid Query String Found ! " and what is wrong.
  bool Test(const std::string& code);
  // The same test of lines not saved; nothing is written.
  bool TestLines(const std::vector<QueryLine>& lines);
  // The condition of a saved query, as the session would carry it.
  std::string Condition(const std::string& code);
  // "Preview": the user's employees the query selects who pass the pay-group rule, by name. Throws
  // QueryGeneratorError when the test fails.
  std::vector<SelectedEmployee> Preview(const std::string& code);
  // "Preview" of lines not saved: what they would select; nothing is written.
  std::vector<SelectedEmployee> PreviewLines(const std::vector<QueryLine>& lines);

  // Closing with "Use Query": the query becomes the session's selection.
  void Use(const std::string& code);

 private:
  std::string ConditionOf(const std::vector<QueryLine>& lines);

  data::Database& db_;
  Session& session_;
  Ui& ui_;
  std::vector<CatalogueField> catalogue_;
};

}  // namespace yearend::app
