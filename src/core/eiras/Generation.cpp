// E-IRAS generation.
#include "eiras/Generation.h"

#include <QBuffer>
#include <QPdfWriter>
#include <algorithm>
#include <cctype>
#include <set>

#include "app/EmployeeScope.h"
#include "reports/ReportRenderer.h"
#include "yearend/YearEndError.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace yearend::eiras {

std::string RenderPdfBytes(const reports::Report& report) {
  reports::EnsureGuiApplication();
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator("yearend");
    reports::Paint(report, writer);
  }
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::optional<ProducedDocument> ReportProducer::Produce(const std::string& empNo, const GenerationOptions& o) {
  auto report = report_(empNo, o);
  if (!report) return std::nullopt;
  return ProducedDocument{report->first, RenderPdfBytes(report->second)};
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
  {
    ProgressScope progress(ui, static_cast<int>(employees.size()),
                           shortText ? "Generating PDF file..." : "Generating PDF file for: ");
    for (const std::string& code : employees) {
      progress.Advance();
      ++result.visited;
      // One employee's failure is named at the end and never stops the others.
      try {
        std::optional<ProducedDocument> document = producer.Produce(code, options);
        if (!document || document->empNo.empty() || document->pdf.empty()) continue;
        store.Put(document->empNo, year, producer.kind(), session.UserId, document->pdf);
        ++result.stored;
      } catch (const RunStopped&) {
        throw;
      } catch (const std::exception& e) {
        result.failed.push_back(code + ": " + e.what());
      }
    }
  }
  transaction.commit();
  if (!result.failed.empty()) {
    std::string text = "No document was stored for these employees:";
    for (const std::string& failure : result.failed) text += "\n" + failure;
    ui.Warning(text);
  }
  return result;
}

std::string SummaryText(const GenerationResult& result) {
  return "Employees: " + std::to_string(result.visited) + "\nStored: " + std::to_string(result.stored) + "\n";
}

}  // namespace yearend::eiras
