// The report command: prepares the IR8A figures as the IR8A Form Dialog does, builds the report of the
// kind and writes it (PDF for a .pdf file, text otherwise, the DOS print's raw bytes), then removes the
// user's IR8AR rows as the dialog does when it closes.
#include <cstdio>
#include <map>
#include <sstream>

#include "cli/CommandRegistry.h"
#include "cli/ReportKinds.h"
#include "common/AtomicFile.h"
#include "common/TextUtils.h"
#include "reports/Ir8aReports.h"
#include "reports/ReportRenderer.h"
#include "yearend/YearEndError.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace yearend::cli {
namespace {

// Maps each kind that goes through the IR8A run to its report mode. The after-run forms (ir8s,
// appendix-8a) are not in this map, so RunReport asks IsAfterRunFormKind before treating a miss as
// an unknown kind. std::less<> allows lookup without building a key string, and the function-local
// static is built once, on the first call.
const std::map<std::string, reports::Ir8aReportMode, std::less<>>& Kinds() {
  static const std::map<std::string, reports::Ir8aReportMode, std::less<>> kinds{
      {"ir8a", reports::Ir8aReportMode::Form},
      {"ir8a-check", reports::Ir8aReportMode::Checking},
      {"grand-total", reports::Ir8aReportMode::GrandTotal},
      {"medisave", reports::Ir8aReportMode::Medisave},
      {"form-e", reports::Ir8aReportMode::FormE},
      {"remuneration", reports::Ir8aReportMode::Remuneration},
  };
  return kinds;
}

// The match is exact and case-sensitive: "name" gives EmployeeName, while "Name" throws the
// UsageError that lists the accepted words.
reports::Ir8aSort SortOf(const std::string& name) {
  static const std::map<std::string, reports::Ir8aSort, std::less<>> sorts{
      {"emp-no", reports::Ir8aSort::EmployeeNumber}, {"name", reports::Ir8aSort::EmployeeName},
      {"department", reports::Ir8aSort::Department}, {"category", reports::Ir8aSort::Category},
      {"nric", reports::Ir8aSort::Nric},             {"tax-ref", reports::Ir8aSort::TaxReference},
      {"cost-centre", reports::Ir8aSort::CostCentre}};
  auto found = sorts.find(name);
  if (found == sorts.end())
    throw UsageError("--sort wants emp-no, name, department, category, nric, tax-ref or cost-centre, not " + name +
                     ".");
  return found->second;
}

// Splits a comma list, trims each piece and drops the empty ones. For example, " E1, ,E2 " gives
// {"E1", "E2"}. An option that is absent gives an empty list.
std::vector<std::string> CodeList(const std::optional<std::string>& text) {
  std::vector<std::string> codes;
  if (!text) return codes;
  std::stringstream in(*text);
  std::string code;
  while (std::getline(in, code, ','))
    if (!TrimSpaces(code).empty()) codes.push_back(TrimSpaces(code));
  return codes;
}

// Compares the last four characters after upper-casing, so "out.Pdf" counts as a PDF. A name
// shorter than four characters is false before substr is reached, so the offset never wraps.
bool EndsWithPdf(const std::string& file) {
  return file.size() >= 4 && UpperCase(file.substr(file.size() - 4)) == ".PDF";
}

// The dialog removes the user's IR8AR rows when it closes; so does the command, however it ends.
class Ir8arCleanup {
 public:
  // Only references are held, so the database and the session must outlive this object. In
  // RunReport it is declared after the company session, so it is destroyed before that session.
  Ir8arCleanup(data::Database& db, const app::Session& session) : db_(db), session_(session) {}
  // Runs on every way out of RunReport once the object exists: the early returns and any thrown
  // exception. The catch-all matters because a destructor that throws during stack unwinding ends
  // the program.
  ~Ir8arCleanup() {
    try {
      ir8a::DeleteUserIr8ar(db_, session_);
    } catch (...) {  // the command's own outcome is what the user needs to see
    }
  }
  // Copying is disabled so that the deletion runs exactly once for each object.
  Ir8arCleanup(const Ir8arCleanup&) = delete;
  Ir8arCleanup& operator=(const Ir8arCleanup&) = delete;

 private:
  data::Database& db_;
  const app::Session& session_;
};

// Parses every option first, then checks the combinations, prepares the IR8A figures inside one
// transaction, and builds and writes the report of the kind. The transaction is committed only
// after the output has been written.
int RunReport(CommandContext& context) {
  // The standalone kinds are sent on before this reader sees the arguments, so their own options
  // never meet the IR8A option set.
  if (const auto standalone = StandaloneReportKind(context.line.arguments))
    return RunStandaloneReport(context, *standalone);
  ArgumentReader arguments(context);
  AfterRunFormOptions formOptions;
  formOptions.cpfWagesOrVoluntaryOnly = arguments.flag("--exceed-or-voluntary");
  formOptions.everyEmployee = arguments.flag("--all");
  const std::optional<std::string> out = arguments.option("--out");
  const std::optional<std::string> from = arguments.option("--from");
  const std::optional<std::string> to = arguments.option("--to");
  const std::optional<std::string> sort = arguments.option("--sort");
  const bool supplement = arguments.flag("--supplement");
  const bool noSupplement = arguments.flag("--no-supplement");
  const bool supplementOnly = arguments.flag("--supplement-only");
  reports::Ir8aReportRequest request;
  request.form.postalCode = arguments.flag("--postal-code");
  request.form.ir8e = arguments.flag("--ir8e");
  request.form.employeeNumber = arguments.flag("--emp-no");
  request.form.hideServiceYears = arguments.flag("--no-service-years");
  const std::optional<std::string> fund = arguments.option("--fund");
  request.presealed = arguments.flag("--presealed");
  request.dos = arguments.flag("--dos");
  request.ibm12 = arguments.flag("--ibm12");
  request.selection.employees = CodeList(arguments.option("--employees"));
  request.selection.departments = CodeList(arguments.option("--departments"));
  request.selection.costCentres = CodeList(arguments.option("--cost-centres"));
  ir8a::Ir8aRunOptions run;
  const bool noResidence = arguments.flag("--no-residence");
  run.keepFundCents = arguments.flag("--keep-fund-cents");
  run.zeroSubmission = arguments.flag("--zero");
  const std::vector<std::string> positionals = arguments.positionals();
  arguments.finish();

  // The one positional is the KIND. An empty or doubled kind is refused before the company is
  // opened.
  if (positionals.size() != 1)
    throw UsageError("report wants one KIND: ir8a, ir8a-check, grand-total, medisave, form-e, remuneration, ir8s, "
                     "appendix-8a, appendix-8b, voluntary or pay-history.");
  // For after-run forms request.mode keeps its default, because the kind is not looked up in Kinds
  // for them.
  const bool afterRunForm = IsAfterRunFormKind(positionals[0]);
  auto kind = Kinds().find(positionals[0]);
  if (!afterRunForm && kind == Kinds().end()) throw UsageError("Unknown report " + positionals[0] + ".");
  // kind is dereferenced only here, where the check above has already thrown for a miss.
  if (!afterRunForm) request.mode = kind->second;
  if (supplement && noSupplement) throw UsageError("--supplement and --no-supplement exclude each other.");
  if (fund && *fund != "cpf" && *fund != "designated") throw UsageError("--fund wants cpf or designated.");
  request.form.designatedFund = fund && *fund == "designated";
  if (sort) request.selection.sort = SortOf(*sort);
  // --dos and --ibm12 are only accepted together with --presealed and the ir8a kind (Form mode).
  if ((request.dos || request.ibm12) && !(request.presealed && request.mode == reports::Ir8aReportMode::Form))
    throw UsageError("--dos and --ibm12 belong to the presealed IR8A print (report ir8a --presealed --dos).");
  if (request.ibm12 && !request.dos) throw UsageError("--ibm12 goes with --dos.");
  // The supplementary boxes are shown in modes 1 and 4 only.
  const bool boxesShown =
      request.mode == reports::Ir8aReportMode::Form || request.mode == reports::Ir8aReportMode::Checking;
  // boxesShown is passed for two of the row-type switches. In the other modes those supplementary
  // rows are left out even without --no-supplement.
  request.selection.rowTypes = reports::RowTypesOf(boxesShown, !noSupplement, boxesShown, supplementOnly);

  app::CompanySession company = context.OpenCompany();
  data::Database& db = company.db();
  const app::Session& session = company.session();
  // Declared before the lock and the transaction, so it is destroyed after both and deletes the
  // rows only once the transaction object is gone.
  Ir8arCleanup cleanup(db, session);

  // Auto-compute holds only when --no-residence is absent and the database setting is on.
  run.residenceAutoCompute = !noResidence && ir8a::ResidenceAutoComputeSetting(db);
  run.medisaveMode = request.mode == reports::Ir8aReportMode::Medisave;
  run.formEMode = request.mode == reports::Ir8aReportMode::FormE;
  // Without a range the dialog's lookups would hold the first and last employee: every employee.
  if (from || to) {
    const std::vector<ir8a::DialogEmployee> employees = ir8a::DialogEmployees(db, session, false);
    request.selection.employeeFrom = from ? *from : employees.empty() ? std::string() : employees.front().empNo;
    request.selection.employeeTo = to ? *to : employees.empty() ? std::string() : employees.back().empNo;
    run.employeeFrom = request.selection.employeeFrom;
    run.employeeTo = request.selection.employeeTo;
  }
  // What the preparation changes beside the user's work rows (the MOSQ split, its logs) lands with the
  // report only: a report that cannot be written leaves it as it was. The run lock comes before the
  // database's write lock, as in every run, so that a second run is told who holds it.
  data::RunLock lock(db, data::RunLock::kYearFigures, data::RunLock::Mode::Shared, "IR8A report");
  data::Transaction transaction(db);
  try {
    // The range check sits inside the try, so a YearEndError from it becomes exit 1. Both ends are
    // set whenever either option was given.
    if (run.employeeFrom && run.employeeTo) ir8a::CheckEmployeeRange(*run.employeeFrom, *run.employeeTo);
    ir8a::RunIr8aPreparation(db, session, context.ui, run);
  } catch (const YearEndError& stop) {
    context.ui.Error(stop.what());
    return 1;
  }

  try {
    if (afterRunForm) {
      formOptions.postalCode = request.form.postalCode;
      // The after-run form reads its postal-code switch from formOptions, so the --postal-code
      // flag is copied across.
      WriteReport(BuildAfterRunForm(context, db, session, positionals[0], request.selection, formOptions), out);
    } else if (request.dosPrint()) {
      // The DOS print is raw bytes. On standard output, fwrite writes all of them, zero bytes
      // included, which fputs would stop at.
      const std::string bytes = reports::BuildDosPrint(db, session, context.ui, request);
      if (out)
        WriteFileAtomically(*out, bytes);
      else
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    } else {
      const reports::Report report = reports::BuildIr8aReport(db, session, context.ui, request);
      if (!out)
        std::fputs(reports::RenderText(report).c_str(), stdout);
      else if (EndsWithPdf(*out))
        reports::WritePdf(report, *out);
      else
        reports::WriteText(report, *out);
    }
    // Reached only after the output was written; a write failure skips the commit.
    transaction.commit();
  } catch (const reports::ReportError& error) {
    // Only report and file-write errors are turned into exit 1 here; any other exception leaves
    // RunReport uncommitted.
    context.ui.Error(error.what());
    return 1;
  } catch (const FileWriteError& error) {
    context.ui.Error(error.what());
    return 1;
  }
  return 0;
}

// Registration runs during static initialisation; the boolean exists only to trigger the call.
const bool registeredReport = RegisterCommand(
    {"report",
     "report KIND [--out FILE] [--from EMP] [--to EMP] [--sort emp-no|name|department|category|nric|tax-ref|"
     "cost-centre] [--supplement|--no-supplement] [--supplement-only] [--postal-code] [--ir8e] [--emp-no] "
     "[--no-service-years] [--fund cpf|designated] [--presealed] [--dos] [--ibm12] [--employees E1,E2] "
     "[--departments D1,D2] [--cost-centres C1,C2] [--no-residence] [--keep-fund-cents] [--zero]   prepare the "
     "IR8A figures and print a report (KIND ir8a, ir8a-check, grand-total, medisave, form-e, remuneration, "
     "ir8s [--exceed-or-voluntary] [--all: also employees who need no IR8S], appendix-8a): a PDF when FILE ends in .pdf, else text; standard output "
     "without --out. Without the IR8A run: report appendix-8b [--revised] [--by-name] [--form8e], report "
     "voluntary [--month MM|--detail] [--voluntary-only], report pay-history [--period-from YYYYMM] "
     "[--period-to YYYYMM] [--cycle C] [--landscape|--portrait] [--by-number] [--new-page] [--hide-header], "
     "each with [--from EMP] [--to EMP] [--out FILE]",
     RunReport});

}  // namespace
}  // namespace yearend::cli
