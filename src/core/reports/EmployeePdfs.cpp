// Per-employee PDFs for the E-IRAS store.
#include "reports/EmployeePdfs.h"

#include "reports/ReportRenderer.h"

namespace yearend::reports {

std::string RenderPdf(const Report& report) { return PdfBytes(report); }

EmployeePdfRun StoreEmployeePdfs(data::Database& db, const app::Session& session, Ui& ui, const std::string& kind,
                                 const std::vector<std::string>& employees,
                                 const std::function<Report(const std::string& empNo)>& build) {
  EmployeePdfRun run;
  data::RunLock lock(db, data::RunLock::kYearFigures, data::RunLock::Mode::Shared, "E-IRAS generation");
  // One transaction: a stopped run leaves every stored document as it was, and so does one employee whose
  // document cannot be drawn or stored (every document is stored, or none).
  data::Transaction transaction(db);
  ProgressScope progress(ui, static_cast<int>(employees.size()), "Preparing");
  for (const std::string& empNo : employees) {
    ui.ProgressStart(static_cast<int>(employees.size()), "Generating PDF file for: " + empNo);
    progress.Advance();
    try {
      const std::string pdf = RenderPdf(build(empNo));
      const data::Params key{{"EMPNO", empNo}, {"YEAR", session.PayYear}, {"TYPE", kind}};
      db.execute("DELETE FROM E_IRAS WHERE EMPNO = :EMPNO AND YEAR = :YEAR AND TYPE = :TYPE", key);
      data::Params row = key;
      row.emplace_back("USERID", session.UserId);
      row.emplace_back("REPORT", data::Blob(pdf.begin(), pdf.end()));
      db.execute("INSERT INTO E_IRAS (EMPNO, YEAR, TYPE, USERID, REPORT) VALUES (:EMPNO, :YEAR, :TYPE, :USERID, :REPORT)",
                 row);
      ++run.stored;
    } catch (const RunStopped&) {
      throw;
    } catch (const std::exception& e) {
      // A refusal names the employee for the user; a fault of the program stays one, named the same way.
      const std::string text = "No document was stored: the run stopped at employee " + empNo + ": " + e.what();
      if (IsRefusal(e)) throw ReportError(text);
      throw InternalFault(text);
    }
  }
  transaction.commit();
  return run;
}

EmployeePdfRun StoreEmployeePdfs(data::Database& db, const app::Session& session, Ui& ui, const std::string& kind,
                                 const EmployeeForms& forms) {
  if (!forms.Employees().empty()) forms.Tell(ui);
  return StoreEmployeePdfs(db, session, ui, kind, forms.Employees(),
                           [&](const std::string& empNo) { return Report{forms.Form(empNo)}; });
}

}  // namespace yearend::reports
