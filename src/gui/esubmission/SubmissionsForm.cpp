// The Submissions screen.
#include "gui/esubmission/SubmissionsForm.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionLedger.h"

namespace yearend::gui {

namespace {

const char* const kColumns[] = {"No.", "Year", "Format", "Batch", "Status", "Generated", "By", "Reference"};

}  // namespace

SubmissionsForm::SubmissionsForm(data::Database& db, Ui& ui, const app::Session& session, bool viewOnly,
                                 QWidget* parent)
    : QDialog(parent), db_(db), ui_(ui), session_(session), userId_(session.UserId), viewOnly_(viewOnly) {
  setObjectName("Submissions");
  setWindowTitle("Submissions");
  submissionGrid = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
  submissionGrid->setObjectName("submissionGrid");
  QStringList headers;
  for (const char* column : kColumns) headers << column;
  submissionGrid->setHorizontalHeaderLabels(headers);
  submissionGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  submissionGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  submissionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  submissionGrid->verticalHeader()->hide();
  submissionGrid->horizontalHeader()->setStretchLastSection(true);
  detailsText = new QPlainTextEdit(this);
  detailsText->setObjectName("detailsText");
  detailsText->setReadOnly(true);
  detailsText->setFont(QFont("Monospace"));
  referenceEdit = new QLineEdit(this);
  referenceEdit->setObjectName("referenceEdit");
  referenceEdit->setPlaceholderText("Acknowledgement reference (optional)");
  markSubmittedButton = new QPushButton("&Mark Submitted", this);
  markSubmittedButton->setObjectName("markSubmittedButton");
  withdrawButton = new QPushButton("&Withdraw", this);
  withdrawButton->setObjectName("withdrawButton");
  closeButton = new QPushButton("&Close", this);
  closeButton->setObjectName("closeButton");

  auto* actions = new QHBoxLayout;
  actions->addWidget(new QLabel("Reference", this));
  actions->addWidget(referenceEdit, 1);
  actions->addWidget(markSubmittedButton);
  actions->addWidget(withdrawButton);
  actions->addStretch();
  actions->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(submissionGrid, 2);
  layout->addWidget(detailsText, 1);
  layout->addLayout(actions);
  resize(860, 520);

  connect(submissionGrid, &QTableWidget::itemSelectionChanged, this, &SubmissionsForm::ShowDetails);
  connect(markSubmittedButton, &QPushButton::clicked, this, &SubmissionsForm::MarkSubmitted);
  connect(withdrawButton, &QPushButton::clicked, this, &SubmissionsForm::Withdraw);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
  Reload();
}

void SubmissionsForm::Reload() {
  const int selected = SelectedId();
  const std::vector<esubmission::Submission> submissions = esubmission::ListSubmissions(db_);
  submissionGrid->setRowCount(static_cast<int>(submissions.size()));
  int row = 0;
  for (const esubmission::Submission& s : submissions) {
    const std::string cells[] = {
        std::to_string(s.id), s.year, s.format, s.batch, s.status, s.created, s.userId, s.reference};
    for (int column = 0; column < static_cast<int>(std::size(cells)); ++column)
      submissionGrid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(cells[column])));
    if (s.id == selected) submissionGrid->selectRow(row);
    ++row;
  }
  if (SelectedId() == 0 && !submissions.empty()) submissionGrid->selectRow(row - 1);
  ShowDetails();
}

int SubmissionsForm::SelectedId() const {
  const QList<QTableWidgetItem*> items = submissionGrid->selectedItems();
  if (items.isEmpty()) return 0;
  const QTableWidgetItem* number = submissionGrid->item(items.front()->row(), 0);
  return number ? number->text().toInt() : 0;
}

void SubmissionsForm::ShowDetails() {
  const int id = SelectedId();
  bool generated = false;
  QString text;
  if (id != 0) {
    const esubmission::Submission s = esubmission::FindSubmission(db_, id);
    generated = s.status == esubmission::kGenerated;
    std::string details = "Submission " + std::to_string(id) + ": " + s.status;
    if (!s.marked.empty()) details += " (" + s.markedBy + ", " + s.marked + ")";
    details += "\n";
    const std::vector<std::filesystem::path> changed = esubmission::ChangedFiles(db_, id);
    for (const esubmission::SubmissionFileEntry& file : esubmission::SubmissionFiles(db_, id)) {
      const bool same = std::find(changed.begin(), changed.end(), file.path) == changed.end();
      details += file.file + "  " + file.path.string() + "  " + std::to_string(file.records) + " records" +
                 (same ? "" : "  changed on disk") + "\n";
    }
    std::map<std::string, int> employees;
    for (const esubmission::LedgerRecord& record : esubmission::SubmissionRecords(db_, session_, id))
      ++employees[record.file];
    for (const auto& [file, count] : employees)
      details += file + ": " + std::to_string(count) + " employee records\n";
    text = QString::fromStdString(details);
  }
  detailsText->setPlainText(text);
  markSubmittedButton->setEnabled(generated && !viewOnly_);
  withdrawButton->setEnabled(generated && !viewOnly_);
}

void SubmissionsForm::MarkSubmitted() {
  const int id = SelectedId();
  if (id == 0) return;
  try {
    esubmission::MarkSubmitted(db_, ui_, id, referenceEdit->text().trimmed().toStdString(), userId_);
    referenceEdit->clear();
  } catch (const esubmission::EsubmissionError& e) {
    ui_.Error(e.what());
  }
  Reload();
}

void SubmissionsForm::Withdraw() {
  const int id = SelectedId();
  if (id == 0) return;
  if (ui_.Ask("Withdraw submission " + std::to_string(id) + "? It was never uploaded.", "Confirm",
              Buttons::YesNo) != Answer::Yes)
    return;
  try {
    esubmission::Withdraw(db_, id, userId_);
  } catch (const esubmission::EsubmissionError& e) {
    ui_.Error(e.what());
  }
  Reload();
}

}  // namespace yearend::gui
