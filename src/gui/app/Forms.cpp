// The registry of forms and actions behind the command map.
#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QPushButton>

#include "app/AccessRights.h"
#include "eiras/DocumentStore.h"
#include "eiras/Generation.h"
#include "gui/app/FormRegistry.h"
#include "gui/app/LookupDialog.h"
#include "gui/app/QueryGeneratorForm.h"
#include "gui/common/QtUi.h"
#include "gui/common/ViewOnlyLock.h"
#include "gui/eiras/MailScreen.h"
#include "gui/esubmission/CrimsonGeneratorDialog.h"
#include "gui/esubmission/IncomeTaxGeneratorDialog.h"
#include "gui/esubmission/SubmissionFileChecker.h"
#include "gui/esubmission/SubmissionsForm.h"
#include "gui/esubmission/XmlGeneratorDialog.h"
#include "gui/records/AdditionalRecordForm.h"
#include "gui/records/BonusRecordForm.h"
#include "gui/records/EmployeeLinkForm.h"
#include "gui/records/GlobalUpdateForm.h"
#include "gui/records/Ir8sRecordForm.h"
#include "gui/records/NationalityCodeForm.h"
#include "gui/records/StockOptionForm.h"
#include "gui/reports/AfterRunForms.h"
#include "gui/reports/Appendix8bReportDialog.h"
#include "gui/reports/PayHistoryDialog.h"
#include "gui/reports/VoluntaryReportDialog.h"
#include "gui/yearend/AllowanceCodeForm.h"
#include "gui/yearend/FundClassForm.h"
#include "gui/yearend/MosqSplitForm.h"
#include "gui/yearend/ParameterForm.h"
#include "gui/yearend/VoluntaryContributionForm.h"
#include "gui/yearend/cpf/CpfRecalculationDialog.h"
#include "gui/yearend/ir8a/Ir8aPrintDialog.h"
#include "records/EmployeeLinks.h"
#include "reports/PayHistoryBuild.h"
#include "reports/Report.h"
#include "reports/CpfAdjustmentListing.h"
#include "yearend/CpfExcess.h"

namespace yearend::gui {

namespace {

// "Query Selection" lists ALL and then the saved queries, and puts the chosen code in use.
void QuerySelection(FormContext& context) {
  // "ALL" first: the way back to every employee without logging in again.
  std::vector<app::SavedQuery> queries{{"ALL", "All employees"}};
  for (app::SavedQuery& q : context.window.SavedQueries()) queries.push_back(std::move(q));
  std::vector<std::vector<std::string>> rows;
  // Rows are built in the order of queries, so the row the dialog returns indexes queries
  // directly.
  for (const auto& q : queries) rows.push_back({q.code, q.description});
  LookupDialog dialog("Query Selection", {{"CODE", 8}, {"DESCRIPTION", 30}}, rows, true, context.parent);
  // Cancel, or a current row that the dialog's search has hidden, which chosenRow reports as -1,
  // leaves the query in use unchanged.
  if (dialog.exec() != QDialog::Accepted || dialog.chosenRow() < 0) return;
  context.window.SelectQuery(queries[static_cast<size_t>(dialog.chosenRow())].code);
}

// The quick search list is only for looking: with chooser false the dialog has only a Close
// button, and its result is not read.
void QuickSearch(FormContext& context) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : context.window.QuickSearch())
    rows.push_back({r.newIc, r.empNo, r.empName, r.payGroup, r.hired.dmy(), r.terminated.dmy(), r.lastPayment.dmy()});
  LookupDialog dialog("Quick Search By NRIC",
                      {{"NEW_IC", 14},
                       {"EMP_NO", 12},
                       {"EMP_NAME", 30},
                       {"PAY_GROUP", 8},
                       {"HIRED_DATE", 10},
                       {"TERMINATION_DATE", 10},
                       {"LAST_PAYMENT_DATE", 10}},
                      rows, false, context.parent);
  dialog.exec();
}

void ClearEIras(FormContext& context) { context.window.ClearAllEIrasRecords(); }

// The forms that take the company's database, the session and the Ui, shown modally and freed.
template <typename Form>
void OpenForm(FormContext& context) {
  // Each form lives on the stack, runs modally and is freed when the action returns.
  Form form(context.company.db(), context.company.session(), context.ui, context.parent);
  form.exec();
}

// A record or set-up screen: a view-only user may look through it and change nothing.
template <typename Form>
void OpenRecordForm(FormContext& context) {
  Form form(context.company.db(), context.company.session(), context.ui, context.parent);
  // The lock is applied before exec, so the form is already locked when it appears.
  if (app::IsViewOnly(context.company.session())) LockForViewOnly(&form);
  form.exec();
}

void PrintDialog(FormContext& context) {
  // The command behind this action must carry a report mode; value() on an empty std::optional
  // throws std::bad_optional_access.
  Ir8aPrintDialog form(context.company.db(), context.company.session(), context.ui,
                       context.command.reportMode.value(), context.parent);
  // The after-run forms are attached before the dialog runs, so they apply to every run made from
  // it.
  AttachAfterRunForms(form, context.company.db(), context.company.session(), context.ui);
  form.exec();
}

// Either format's dialog; the folder chosen last is kept in the session for the next run, as the scratch
// folder.
template <typename Dialog>
void GenerationDialog(FormContext& context) {
  Dialog form(context.company.db(), context.company.session(), context.ui, context.parent);
  // The dialog starts in the session's scratch folder, and every folderChosen signal writes the
  // new folder back to the session. The lambda holds context by reference, which is valid because
  // it can fire only during exec.
  form.lastFolder = QString::fromStdString(context.company.session().TempDir.string());
  QObject::connect(&form, &GeneratorDialog::folderChosen,
                   [&context](const QString& folder) { context.company.session().TempDir = folder.toStdString(); });
  form.exec();
}

void FileChecker(FormContext& context) {
  // The file checker works without the company's database or session.
  SubmissionFileChecker form(context.ui, context.parent);
  form.exec();
}

void Submissions(FormContext& context) {
  // The submissions form receives the view-only flag itself instead of being locked with
  // LockForViewOnly.
  SubmissionsForm form(context.company.db(), context.ui, context.company.session(),
                       app::IsViewOnly(context.company.session()), context.parent);
  form.exec();
}

void CpfExcessReport(FormContext& context) {
  CpfExcess excess(context.company.db(), context.company.session(), context.ui);
  // The listing is built from the CPF excess figures and shown through the Ui.
  context.ui.ShowReport(reports::Report{reports::CpfAdjustmentListing(excess, context.company.session())});
}

// "Parameters": links are generated first when there are none, since the preparation reads them.
void Parameters(FormContext& context) {
  // Only a user who is not view-only has links generated before the form opens.
  if (!app::IsViewOnly(context.company.session()))
    records::EmployeeLinks(context.company.db(), context.company.session(), context.ui).GenerateWhenEmpty();
  OpenRecordForm<ParameterForm>(context);
}

// "Query Expert": a query put in use also shows in the main window's status panel.
void QueryExpert(FormContext& context) {
  QueryGeneratorForm form(context.company.db(), context.company.session(), context.ui, context.parent);
  if (app::IsViewOnly(context.company.session())) LockForViewOnly(&form);
  form.exec();
  // An empty usedQuery means no query was put in use, so the selection stays as it was.
  if (form.usedQuery.empty()) return;
  context.window.SelectQuery(form.usedQuery);
  app::Session& session = context.company.session();
  // When a profile condition is set, the session's query name gets a suffix: "Q1" becomes "Q1
  // (AR)".
  if (!session.ProfileCondition.empty()) session.QueryName = form.usedQuery + " (AR)";
}

// "E - IR8A Report" and the other generation commands: the print dialog of the kind with only its
// generate button, which stores one PDF per employee. Rows without a code never stay, however it closes.
void EIrasGenerate(FormContext& context) {
  // The action name picks both the document kind and the dialog mode; at() throws
  // std::out_of_range for any name not listed, and only these four names are registered to this
  // function.
  static const std::map<std::string, std::pair<eiras::DocumentKind, Ir8aPrintDialog::Mode>> kinds{
      {"EIrasIR8A", {eiras::DocumentKind::Ir8a, Ir8aPrintDialog::Mode::EirasIr8a}},
      {"EIrasIR8S", {eiras::DocumentKind::Ir8s, Ir8aPrintDialog::Mode::EirasIr8s}},
      {"EIrasAppendix8A", {eiras::DocumentKind::Appendix8a, Ir8aPrintDialog::Mode::EirasAppendix8a}},
      {"EIrasAppendix8B", {eiras::DocumentKind::Appendix8b, Ir8aPrintDialog::Mode::EirasAppendix8b}},
  };
  const auto& [kind, mode] = kinds.at(context.command.action);
  data::Database& db = context.company.db();
  const app::Session& session = context.company.session();
  Ir8aPrintDialog form(db, session, context.ui, mode, context.parent);
  std::unique_ptr<eiras::DocumentProducer> producer = eiras::MakeDocumentProducer(kind, db, session, context.ui);
  // Without a producer, the dialog opens with no report producer set.
  if (producer) {
    // The producer lambda holds form, producer, db and session by reference, which is valid
    // because it runs only inside form.exec.
    form.setReportProducer([&](reports::ReportDevice) {
      // The employee range and flags are read from the dialog when the run is started, not when
      // the dialog opens.
      const ir8a::Ir8aRunOptions run = form.RunOptions();
      eiras::GenerationOptions options;
      options.prepared = true;
      options.from = run.employeeFrom;
      options.to = run.employeeTo;
      options.residenceAutoCompute = run.residenceAutoCompute;
      options.keepFundCents = run.keepFundCents;
      options.zeroSubmission = run.zeroSubmission;
      options.supplementaryOnly = form.SupplementaryOnly();
      // A failed generation is reported and the dialog stays open for another try.
      try {
        const eiras::GenerationResult result = eiras::RunGeneration(db, session, context.ui, *producer, options);
        context.ui.Information("Done\n" + eiras::SummaryText(result));
      } catch (const std::exception& e) {
        context.ui.Error(FailureText(e));
      }
    });
  }
  form.exec();
  eiras::DocumentStore(db).RemoveRowsWithoutCode();
}

// "E - Pay History": the preparation runs first (residence computed), then the pay-history parameters with
// only a "Generate" button.
void EIrasPayHistory(FormContext& context) {
  data::Database& db = context.company.db();
  app::Session& session = context.company.session();
  try {
    ir8a::Ir8aRunOptions prepare;
    prepare.residenceAutoCompute = true;
    // The preparation runs with residence computed automatically; if it fails, the dialog is not
    // opened at all.
    ir8a::RunIr8aPreparation(db, session, context.ui, prepare);
  } catch (const std::exception& e) {
    context.ui.Error(FailureText(e));
    return;
  }
  PayHistoryDialog form(db, session, context.ui, context.parent);
  // The report buttons are hidden, so Generate is the only way to run the dialog.
  form.HideReportButtons();
  // The button is a child of the form and is freed with it; if the form has no layout, it is not
  // placed.
  auto* generate = new QPushButton("Generate", &form);
  generate->setObjectName("BitBtnGenerate");
  if (QLayout* layout = form.layout()) layout->addWidget(generate);
  QObject::connect(generate, &QPushButton::clicked, &form, [&] {
    const reports::PayHistoryOptions chosen = form.Options();
    try {
      // CheckPayHistoryRequest is expected to throw on a request it rejects, so a bad range is
      // reported by the catch below and nothing is generated.
      reports::CheckPayHistoryRequest(chosen.request);
      std::unique_ptr<eiras::DocumentProducer> producer =
          eiras::MakeDocumentProducer(eiras::DocumentKind::PayHistory, db, session, context.ui);
      // The employee range, the periods and the cycle come from the request, and the preparation
      // is marked done because it ran before the dialog opened.
      eiras::GenerationOptions options;
      options.prepared = true;
      options.from = chosen.request.fromEmployee;
      options.to = chosen.request.toEmployee;
      options.fromPeriod = chosen.request.fromPeriod;
      options.toPeriod = chosen.request.toPeriod;
      options.cycle = chosen.request.cycle;
      const eiras::GenerationResult result = eiras::RunGeneration(db, session, context.ui, *producer, options);
      context.ui.Information("Done\n" + eiras::SummaryText(result));
    } catch (const std::exception& e) {
      context.ui.Error(FailureText(e));
    }
  });
  form.exec();
  // The clean-up runs after the dialog closes, whatever Generate did.
  eiras::DocumentStore(db).RemoveRowsWithoutCode();
}

// Entries that exist and deliberately do nothing ("Select Company", the hidden address checker).
void Nothing(FormContext&) {}

}  // namespace

// The map is built once, on the first call, and then shared. Several names share one function: the
// four EIras document names all reach EIrasGenerate, which tells them apart by
// context.command.action.
const std::map<std::string, FormAction>& Forms() {
  static const std::map<std::string, FormAction> forms{
      {"QuerySelection", QuerySelection},
      {"QuickSearch", QuickSearch},
      {"ClearEIras", ClearEIras},
      {"Nothing", Nothing},
      {"TFormPrdInit", OpenForm<CpfRecalculationDialog>},
      {"TFormAllowCode", OpenRecordForm<AllowanceCodeForm>},
      {"TFormParam", Parameters},
      {"TFormMOSQ", OpenRecordForm<MosqSplitForm>},
      {"TFormVol", OpenRecordForm<VoluntaryContributionForm>},
      {"TFormLEvySetup", OpenRecordForm<FundClassForm>},
      {"TFormEmpRec", OpenRecordForm<AdditionalRecordForm>},
      {"TFormIR8SS", OpenRecordForm<Ir8sRecordForm>},
      {"TFormShare", OpenRecordForm<StockOptionForm>},
      {"TFormImportShare", OpenRecordForm<StockOptionImportDialog>},
      {"TFormEmpLink", OpenRecordForm<EmployeeLinkForm>},
      {"TFormGlobal", OpenRecordForm<GlobalUpdateForm>},
      {"TFormCodeSetup", OpenRecordForm<NationalityCodeForm>},
      {"TFormQuery", QueryExpert},
      {"TFormBonus1", OpenRecordForm<BonusRecordForm>},
      {"TQrFormMenu", PrintDialog},
      {"CpfExcessReport", CpfExcessReport},
      {"TFormIRMenu", GenerationDialog<IncomeTaxGeneratorDialog>},
      {"TFormGenerate", GenerationDialog<CrimsonGeneratorDialog>},
      {"TFormXmlMenu", GenerationDialog<XmlGeneratorDialog>},
      {"TFormCheckIRAS", FileChecker},
      {"Submissions", Submissions},
      {"TFormVolRpt", OpenForm<VoluntaryReportDialog>},
      {"TQRprnForm", OpenForm<PayHistoryDialog>},
      {"TFormRPT", OpenForm<Appendix8bReportDialog>},
      {"TFormEIras", OpenForm<MailScreen>},
      {"EIrasIR8A", EIrasGenerate},
      {"EIrasIR8S", EIrasGenerate},
      {"EIrasAppendix8A", EIrasGenerate},
      {"EIrasAppendix8B", EIrasGenerate},
      {"EIrasPayHistory", EIrasPayHistory},
  };
  return forms;
}

}  // namespace yearend::gui
