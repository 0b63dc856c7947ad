// E-IRAS generation.
#include "eiras/Generation.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <exception>
#include <future>
#include <set>
#include <stdexcept>

#include "app/EmployeeScope.h"
#include "common/WorkerPool.h"
#include "reports/ReportRenderer.h"
#include "yearend/YearEndError.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace yearend::eiras {

std::string RenderPdfBytes(const reports::Report& report) { return reports::PdfBytes(report, "yearend"); }

std::optional<PendingDocument> ReportProducer::Prepare(const std::string& empNo, const GenerationOptions& o) {
  auto report = report_(empNo, o);
  if (!report) return std::nullopt;
  auto drawn = std::make_shared<const reports::Report>(std::move(report->second));
  return PendingDocument{report->first, [drawn] { return RenderPdfBytes(*drawn); }};
}

GenerationResult RunGeneration(data::Database& db, const app::Session& session, Ui& ui, DocumentProducer& producer,
                               const GenerationOptions& options) {
  GenerationResult result;
  const std::string year = options.year.empty() ? session.PayYear : options.year;
  if (year.size() != 4 ||
      !std::all_of(year.begin(), year.end(), [](unsigned char c) { return std::isdigit(c); }))
    throw yearend::YearEndError("YEAR: " + year + " is not a year of four digits (YYYY).");
  DocumentStore store(db);
  struct CodeCleanup {
    DocumentStore& store;
    ~CodeCleanup() {
      try {
        store.RemoveRowsWithoutCode();
      } catch (...) {
      }
    }
  } cleanup{store};

  if (options.from && options.to && *options.to < *options.from)
    throw yearend::YearEndError(producer.kind() == DocumentKind::PayHistory ? "Invalid Employee code Range !"
                                                                            : "Invalid Employee No# range !");
  data::RunLock lock(db, data::RunLock::kYearFigures, data::RunLock::Mode::Shared, "E-IRAS generation");
  // One transaction from the preparation to the last document: a stopped or failed run leaves the
  // store and the prepared rows as they were.
  data::Transaction transaction(db);
  if (!options.prepared) {
    ir8a::Ir8aRunOptions prepare;
    prepare.residenceAutoCompute = options.residenceAutoCompute;
    prepare.keepFundCents = options.keepFundCents;
    prepare.zeroSubmission = options.zeroSubmission;
    ir8a::RunIr8aPreparation(db, session, ui, prepare);
  }

  // A stored document is replaced only for an employee the user may see.
  const std::set<std::string> scope = app::EmployeeScope(session).EmployeeNumbers(db);
  std::vector<std::string> employees = producer.Employees(options);
  std::erase_if(employees, [&](const std::string& code) { return !scope.count(code); });
  const bool shortText = producer.kind() == DocumentKind::Ir8a || producer.kind() == DocumentKind::PayHistory;
  // Qt's application object is made here, on the main thread, before any worker draws.
  reports::EnsureGuiApplication();
  {
    ProgressScope progress(ui, static_cast<int>(employees.size()),
                           shortText ? "Generating PDF file..." : "Generating PDF file for: ");
    // An employee read and handed to the workers, waiting to be stored in his turn.
    struct Drawing {
      std::string code, empNo;
      std::future<std::string> pdf;  // not valid: nothing to print, or his rows could not be read
      std::exception_ptr failure;  // his rows could not be read
    };
    std::deque<Drawing> drawing;
    // Every document is stored or none: the first employee whose document cannot be read, drawn or stored
    // stops the run, and the transaction takes back what it had stored.
    auto storeNext = [&] {
      Drawing next = std::move(drawing.front());
      drawing.pop_front();
      try {
        if (next.failure) std::rethrow_exception(next.failure);
        if (!next.pdf.valid()) return;
        const std::string pdf = next.pdf.get();
        if (next.empNo.empty() || pdf.empty()) return;
        store.Put(next.empNo, year, producer.kind(), session.UserId, pdf);
        ++result.stored;
      } catch (const RunStopped&) {
        throw;
      } catch (const std::exception& e) {
        // A refusal names the employee for the user; a fault of the program stays one, named the same way.
        const std::string text = "No document was stored: the run stopped at employee " + next.code + ": " + e.what();
        if (IsRefusal(e)) throw yearend::YearEndError(text);
        throw InternalFault(text);
      }
    };
    // Declared after the queue: a stop drops the jobs not started and waits for the running ones before
    // the documents they draw go away.
    WorkerPool workers(options.workers);
    // Enough documents ahead of the store to keep every worker busy, few enough to keep memory small.
    const std::size_t ahead = 2 * static_cast<std::size_t>(workers.size());
    for (const std::string& code : employees) {
      progress.Advance();
      ++result.visited;
      Drawing next{code, {}, {}, {}};
      try {
        if (std::optional<PendingDocument> document = producer.Prepare(code, options)) {
          next.empNo = document->empNo;
          next.pdf = workers.Submit(std::move(document->pdf));
        }
      } catch (const RunStopped&) {
        throw;
      } catch (const std::exception&) {
        next.failure = std::current_exception();
      }
      drawing.push_back(std::move(next));
      while (drawing.size() > ahead) storeNext();
    }
    while (!drawing.empty()) storeNext();
  }
  transaction.commit();
  return result;
}

std::string SummaryText(const GenerationResult& result) {
  return "Employees: " + std::to_string(result.visited) + "\nStored: " + std::to_string(result.stored) + "\n";
}

}  // namespace yearend::eiras
