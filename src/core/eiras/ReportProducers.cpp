// The printed forms behind each E-IRAS document kind: each employee's document is the form printed for
// him alone, drawn in memory.
#include <set>
#include <utility>

#include "app/EmployeeScope.h"
#include "eiras/Generation.h"
#include "reports/Appendix8aForm.h"
#include "reports/Appendix8bReport.h"
#include "reports/EmployeeRange.h"
#include "reports/Ir8aReports.h"
#include "reports/Ir8sForm.h"
#include "reports/PayHistoryReport.h"
#include "reports/ReportRenderer.h"

namespace yearend::eiras {

namespace {

std::pair<std::string, std::string> Range(data::Database& db, const app::Session& session,
                                          const GenerationOptions& o) {
  const auto employees = reports::ReportEmployees(db, session);
  const std::string first = employees.empty() ? std::string() : employees.front().empNo;
  const std::string last = employees.empty() ? std::string() : employees.back().empNo;
  return {o.from.value_or(first), o.to.value_or(last)};
}

reports::Ir8aSelection Selection(data::Database& db, const app::Session& session,
                                 const GenerationOptions& o) {
  reports::Ir8aSelection selection;
  std::tie(selection.employeeFrom, selection.employeeTo) = Range(db, session, o);
  return selection;
}

// Forms may build their pages only when painted: ask the renderer. A listing without lines is empty.
bool HasPages(const reports::Report& report) {
  if (const auto* listing = std::get_if<reports::Listing>(&report.content)) return !listing->lines.empty();
  return reports::PageCount(report) > 0;
}

// The user's employees with an IR8AR row, in code order within the range.
std::vector<std::string> Ir8arEmployees(data::Database& db, const app::Session& session,
                                        const GenerationOptions& o, bool supplementaryOnly) {
  const auto [from, to] = Range(db, session, o);
  data::Statement s = db.prepare(
      std::string(
          "SELECT DISTINCT EMPCODE FROM IR8AR WHERE USERID=:USERID AND EMPCODE>=:FROM AND EMPCODE<=:TO") +
      (supplementaryOnly ? " AND TYPE='L'" : " AND TYPE IN ('C','L')") + " ORDER BY EMPCODE");
  s.bind("USERID", session.UserId).bind("FROM", from).bind("TO", to);
  const std::set<std::string> scope = app::EmployeeScope(session).EmployeeNumbers(db);
  std::vector<std::string> out;
  while (s.step())
    if (scope.count(s.column(0).asText())) out.push_back(s.column(0).asText());
  return out;
}

// An employee's report and the code it belongs to; nullopt: nothing to print for him.
using Result = std::optional<std::pair<std::string, reports::Report>>;

// What a run reads once: read anew when a run asks for its employees, after its preparation, so that a
// second run of the same producer never prints the first one's figures; its notices are told once, at the
// run's first employee.
template <class Read>
struct RunData {
  std::shared_ptr<const Read> read;
  bool told = false;
};

// A producer of one of the forms read for the run as a whole.
using ReadForms = std::function<reports::EmployeeForms(const GenerationOptions&)>;
std::unique_ptr<DocumentProducer> FormsProducer(DocumentKind kind, Ui& ui, ReadForms readForms) {
  auto run = std::make_shared<RunData<reports::EmployeeForms>>();
  return std::make_unique<ReportProducer>(
      kind,
      [run, readForms = std::move(readForms)](const GenerationOptions& o) {
        run->read = std::make_shared<const reports::EmployeeForms>(readForms(o));
        run->told = false;
        return run->read->Employees();
      },
      [&ui, run](const std::string& code, const GenerationOptions&) -> Result {
        if (!std::exchange(run->told, true)) run->read->Tell(ui);
        reports::FormDocument form = run->read->Form(code);
        if (form.pageCount() == 0) return std::nullopt;
        return std::make_pair(code, reports::Report{std::move(form)});
      });
}

}  // namespace

std::unique_ptr<DocumentProducer> MakeDocumentProducer(DocumentKind kind, data::Database& db,
                                                       const app::Session& session, Ui& ui) {
  // Each employee's form is built and drawn on a worker from what the run read on its own thread.
  switch (kind) {
    case DocumentKind::Ir8a: {
      // The employee's statement: the IR8E variant of the form. The year's figures are read at the run's
      // first employee; his rows on the run's thread, his pages on a worker.
      auto run = std::make_shared<RunData<reports::Ir8aReportData>>();
      return std::make_unique<ReportProducer>(
          kind,
          [&db, &session, run](const GenerationOptions& o) {
            run->read.reset();
            return Ir8arEmployees(db, session, o, o.supplementaryOnly);
          },
          [&db, &session, &ui, run](const std::string& code, const GenerationOptions& o) -> Result {
            reports::Ir8aReportRequest request;
            request.mode = reports::Ir8aReportMode::Form;
            if (!run->read) run->read = reports::LoadIr8aReportData(db, session, ui, request.mode);
            request.yearData = run->read;
            request.selection.employeeFrom = request.selection.employeeTo = code;
            request.selection.rowTypes =
                o.supplementaryOnly ? reports::Ir8aRowTypes::SupplementaryOnly : reports::Ir8aRowTypes::All;
            request.form.ir8e = true;
            reports::Report report = reports::BuildIr8aReport(db, session, ui, request);
            if (!HasPages(report)) return std::nullopt;
            return std::make_pair(code, std::move(report));
          });
    }
    case DocumentKind::Ir8s:
      return FormsProducer(kind, ui, [&db, &session](const GenerationOptions& o) {
        reports::Ir8sFormOptions options;
        options.selection = Selection(db, session, o);
        return reports::ReadIr8sForms(db, session, options);
      });
    case DocumentKind::Appendix8a:
      return FormsProducer(kind, ui, [&db, &session](const GenerationOptions& o) {
        reports::Appendix8aFormOptions options;
        options.selection = Selection(db, session, o);
        options.forPdf = true;
        return reports::ReadAppendix8aForms(db, session, options);
      });
    case DocumentKind::Appendix8b:
      return FormsProducer(kind, ui, [&db, &session](const GenerationOptions& o) {
        reports::Appendix8bOptions options;
        std::tie(options.fromEmployee, options.toEmployee) = Range(db, session, o);
        return reports::ReadAppendix8bForms(db, session, options);
      });
    case DocumentKind::PayHistory:
      // Each employee's pay history is written to his P_HIST1 rows and read back as a listing, on the
      // run's thread; the listing is drawn on a worker.
      return std::make_unique<ReportProducer>(
          kind, [&](const GenerationOptions& o) { return Ir8arEmployees(db, session, o, false); },
          [&](const std::string& code, const GenerationOptions& o) -> Result {
            reports::PayHistoryOptions options;
            options.request.fromEmployee = options.request.toEmployee = code;
            options.request.fromPeriod = o.fromPeriod.empty() ? session.PayYear + "01" : o.fromPeriod;
            options.request.toPeriod = o.toPeriod.empty() ? session.PayYear + "12" : o.toPeriod;
            options.request.cycle = o.cycle;
            reports::Report report{reports::PayHistoryReport(db, session, ui, options)};
            if (!HasPages(report)) return std::nullopt;
            return std::make_pair(code, std::move(report));
          });
  }
  return nullptr;
}

}  // namespace yearend::eiras
