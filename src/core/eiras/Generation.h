// The E-IRAS generation runs: prepare the IR8A figures, print one PDF per employee through the kind's
// producer and keep its bytes in the store. The printed forms plug in as producers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "eiras/DocumentStore.h"
#include "reports/Report.h"

namespace yearend::eiras {

struct GenerationOptions {
  std::optional<std::string> from, to;  // employee range
  std::string year;                     // empty: the pay year
  bool residenceAutoCompute = true;
  bool keepFundCents = false;
  bool zeroSubmission = false;
  bool supplementaryOnly = false;       // IR8A: only the "L" rows
  bool prepared = false;                // the dialog already ran the preparation with these options
  std::string fromPeriod, toPeriod;     // pay history: "YYYYMM", the pay year when empty
  std::string cycle;                    // pay history: one pay run; empty: the full month
  int workers = 0;                      // threads drawing the documents; 0: one per core
};

// One employee's document before it is drawn: the code it is stored under and the job that draws it. The
// job runs on a worker thread, so it may use what it holds and nothing else (no database, no Ui).
struct PendingDocument {
  std::string empNo;
  std::function<std::string()> pdf;
};

class DocumentProducer {
 public:
  virtual ~DocumentProducer() = default;
  virtual DocumentKind kind() const = 0;
  // Employees visited in code order within the range, after the preparation ran.
  virtual std::vector<std::string> Employees(const GenerationOptions& options) = 0;
  // The employee's document, read from the database; nullopt when there is nothing to print for him.
  virtual std::optional<PendingDocument> Prepare(const std::string& empNo,
                                                 const GenerationOptions& options) = 0;
};

// The producer of a kind, or nullptr when its printed form is not part of this build.
std::unique_ptr<DocumentProducer> MakeDocumentProducer(DocumentKind kind, data::Database& db,
                                                       const app::Session& session, Ui& ui);

// A producer made of two functions, for forms that print one report per employee.
class ReportProducer : public DocumentProducer {
 public:
  using EmployeesFunction = std::function<std::vector<std::string>(const GenerationOptions&)>;
  // The report of one employee and the code it belongs to; nullopt: nothing to print.
  using ReportFunction =
      std::function<std::optional<std::pair<std::string, reports::Report>>(const std::string&, const GenerationOptions&)>;
  ReportProducer(DocumentKind kind, EmployeesFunction employees, ReportFunction report)
      : kind_(kind), employees_(std::move(employees)), report_(std::move(report)) {}
  DocumentKind kind() const override { return kind_; }
  std::vector<std::string> Employees(const GenerationOptions& o) override { return employees_(o); }
  std::optional<PendingDocument> Prepare(const std::string& empNo, const GenerationOptions& o) override;

 private:
  DocumentKind kind_;
  EmployeesFunction employees_;
  ReportFunction report_;
};

// The PDF of a report as bytes, painted in memory. Safe on a worker thread once EnsureGuiApplication ran on
// the main one.
std::string RenderPdfBytes(const reports::Report& report);

struct GenerationResult {
  int visited = 0;
  int stored = 0;
};

// The whole run: preparation, the employees with progress ("Generating PDF file..." + code, or
// "Generating PDF file for: " + code), store, removal of rows without a code. The employees' rows
// are read and stored on the calling thread in code order while their documents are drawn on the workers,
// so the store ends as after a serial run. A stop throws RunStopped and stores nothing; an employee whose
// document cannot be read, drawn or stored throws YearEndError naming him, and nothing is stored either.
// The caller says "Done" with the summary.
GenerationResult RunGeneration(data::Database& db, const app::Session& session, Ui& ui, DocumentProducer& producer,
                               const GenerationOptions& options);
// "Employees: 200\nStored: 198\n": what a finished run visited and stored, as both programs show it.
std::string SummaryText(const GenerationResult& result);

}  // namespace yearend::eiras
