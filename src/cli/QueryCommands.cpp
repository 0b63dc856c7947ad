// The query generator: query list|show|new|describe|delete|add-line|delete-line|test|preview.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/QueryGenerator.h"
#include "cli/CommandRegistry.h"
#include "cli/FieldAssignments.h"
#include "common/TextUtils.h"
#include "reports/QueryListing.h"
#include "reports/ReportRenderer.h"

namespace yearend::cli {
namespace {

void PrintQuery(app::QueryGenerator& generator, const std::string& code) {
  const std::optional<app::SavedQuery> query = generator.Find(code);
  // The optional is read without a check, so callers must first make sure the query exists, as
  // known() does.
  std::printf("CODE: %s\nDESCRIPTION: %s\n", query->code.c_str(), query->description.c_str());
  for (const app::QueryLine& l : generator.Lines(code))
    std::printf("LINE %d: %s %d %s %s '%s' %s %s\n", l.id, l.open.empty() ? "-" : l.open.c_str(),
                l.fieldNumber, l.field.empty() ? "-" : l.field.c_str(),
                app::QueryGenerator::ShownOperator(l.op).c_str(), l.value.c_str(),
                l.close.empty() ? "-" : l.close.c_str(), l.relation.empty() ? "-" : l.relation.c_str());
}

int Query(CommandContext& context) {
  ArgumentReader arguments(context);
  // --open, --close and --rel are read for every action but used only by add-line.
  const bool open = arguments.flag("--open");
  const bool close = arguments.flag("--close");
  const std::string relation = arguments.option("--rel").value_or("");
  const std::optional<std::string> pdf = arguments.option("--pdf");
  const std::vector<std::string> words = arguments.positionals();
  arguments.finish();
  if (words.empty())
    throw UsageError(
        "query wants an action: list, show, new, describe, delete, add-line, "
        "delete-line, test or preview.");
  const std::string& action = words[0];
  app::CompanySession company = context.OpenCompany();
  app::QueryGenerator generator(company.db(), company.session(), context.ui);
  if (action == "list") {
    for (const app::SavedQuery& q : generator.Queries())
      std::printf("%-8s %s\n", q.code.c_str(), q.description.c_str());
    return 0;
  }
  if (words.size() < 2) throw UsageError("query " + action + " wants a query code.");
  // Query codes are upper-cased, so any case typed reaches the same query.
  const std::string code = UpperCase(words[1]);
  // known throws "Invalid Query Code" for a code that does not exist, before anything is read from
  // the query.
  auto known = [&] {
    if (!generator.Find(code)) throw app::QueryGeneratorError("Invalid Query Code");
  };
  if (action == "new") {
    if (words.size() > 3) throw UsageError("query new wants CODE [DESCRIPTION].");
    generator.NewQuery(code, words.size() == 3 ? words[2] : "");
  } else if (action == "describe") {
    if (words.size() != 3) throw UsageError("query describe wants CODE DESCRIPTION.");
    generator.SetDescription(code, words[2]);
  } else if (action == "delete") {
    if (words.size() != 2) throw UsageError("query delete wants CODE.");
    // "delete" returns right away, because there is nothing left to print.
    return generator.DeleteQuery(code) ? 0 : 1;
  } else if (action == "add-line") {
    if (words.size() != 5)
      throw UsageError("query add-line wants CODE FIELDNO OP VALUE [--open] [--close] [--rel AND|OR].");
    app::QueryLine line;
    line.fieldNumber = WholeNumber(words[2], "FIELDNO");
    line.op = words[3];
    line.value = words[4];
    // Brackets are stored as "(" and ")" or as empty strings, and the relation is stored as typed,
    // empty by default.
    line.open = open ? "(" : "";
    line.close = close ? ")" : "";
    line.relation = relation;
    // The line is added first and the whole query is then tested. When the test fails, the new
    // line is deleted from the QUERY table by its code and the id AddLine returned, and the
    // command exits with 1.
    const int id = generator.AddLine(code, line);
    if (!generator.Test(code)) {
      // A line that breaks the query is not kept.
      company.db().execute("DELETE FROM QUERY WHERE CODE = :CODE AND ID = :ID", {{"CODE", code}, {"ID", id}});
      return 1;
    }
  } else if (action == "delete-line") {
    if (words.size() != 3) throw UsageError("query delete-line wants CODE ID.");
    // The ID is parsed as a whole number; when DeleteLine returns false, the command exits with 1
    // and prints nothing.
    if (!generator.DeleteLine(code, WholeNumber(words[2], "ID"))) return 1;
  } else if (action == "test") {
    if (words.size() != 2) throw UsageError("query test wants CODE.");
    known();
    if (!generator.Test(code)) return 1;
    // The condition is printed only after the query has passed its test.
    std::printf("CONDITION:%s\n", generator.Condition(code).c_str());
    return 0;
  } else if (action == "preview") {
    if (words.size() != 2) throw UsageError("query preview wants CODE [--pdf FILE].");
    known();
    const std::vector<app::SelectedEmployee> employees = generator.Preview(code);
    const reports::Report report{
        reports::QueryListing(company.session(), generator.Find(code)->description, employees)};
    if (pdf) {
      reports::WritePdf(report, *pdf);
      // The confirmation goes to stderr, so stdout carries only report text.
      std::cerr << "Query Listing written to " << *pdf << '\n';
    } else {
      std::fputs(reports::RenderText(report).c_str(), stdout);
    }
    return 0;
  } else if (action != "show") {
    throw UsageError("Unknown query action " + action + ".");
  } else {
    known();
  }
  PrintQuery(generator, code);
  return 0;
}

// list, show, test and preview have no pairs in this list.
const bool registeredQuery = RegisterCommand({"query",
                                              "query list | query show|delete|test CODE | query new CODE "
                                              "[DESCRIPTION] | query describe CODE DESCRIPTION | "
                                              "query add-line CODE FIELDNO OP VALUE [--open] [--close] "
                                              "[--rel AND|OR] | query delete-line CODE ID | query "
                                              "preview CODE [--pdf FILE]   the saved queries",
                                              Query,
                                              {{"new", "adding a saved query"},
                                               {"describe", "changing a saved query"},
                                               {"add-line", "changing a saved query"},
                                               {"delete-line", "changing a saved query"},
                                               {"delete", "deleting a saved query"}}});

}  // namespace
}  // namespace yearend::cli
