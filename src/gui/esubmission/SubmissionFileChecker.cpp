// The IRAS file checker dialog.
#include "gui/esubmission/SubmissionFileChecker.h"

#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "esubmission/FileChecker.h"

namespace yearend::gui {

SubmissionFileChecker::SubmissionFileChecker(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName("TFormCheckIRAS");
  setWindowTitle("IRAS Checker Dialog");
  auto edit = [this](const char* name, const QString& text = {}) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    return e;
  };
  EditFILENAME = edit("EditFILENAME");
  EditFILENAME->setMinimumWidth(360);
  pathButton = new QPushButton("...", this);
  pathButton->setObjectName("Button3");
  pathButton->setToolTip("Change Path");
  pathButton->setFixedWidth(32);
  edLine = edit("edLine");
  EditStPos = edit("EditStPos", "0");
  EditEndPos = edit("EditEndPos", "0");
  EditResult = edit("EditResult");
  // Blanks are part of a field: a fixed-pitch font shows them as wide as any other character.
  EditResult->setFont(QFont("Monospace"));
  lblLEN = new QLabel("Record length               ", this);
  lblLEN->setObjectName("lblLEN");
  // Where a Crimson Logic segment lies in the file: its lines are 255 characters, a segment may take more.
  lblSegment = new QLabel(this);
  lblSegment->setObjectName("lblSegment");
  checkButton = new QPushButton("Check", this);
  checkButton->setObjectName("Button1");
  checkButton->setDefault(true);
  closeButton = new QPushButton("&Close", this);
  closeButton->setObjectName("BitBtn1");
  closeButton->setAutoDefault(false);

  auto* file = new QHBoxLayout;
  file->addWidget(EditFILENAME);
  file->addWidget(pathButton);
  auto* form = new QFormLayout;
  form->addRow("Filename : ", file);
  form->addRow("Line:", edLine);
  form->addRow("Start Position :", EditStPos);
  form->addRow("End Position", EditEndPos);
  form->addRow("Result : ", EditResult);
  form->addRow(QString(), lblSegment);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblLEN);
  buttons->addStretch();
  buttons->addWidget(checkButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(checkButton, &QPushButton::clicked, this, &SubmissionFileChecker::CheckFile);
  connect(pathButton, &QPushButton::clicked, this, &SubmissionFileChecker::ChangePath);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void SubmissionFileChecker::CheckFile() {
  EditResult->clear();
  try {
    const esubmission::LineSlice slice =
        esubmission::CheckLine(EditFILENAME->text().toStdString(), edLine->text().toStdString(),
                               EditStPos->text().toStdString(), EditEndPos->text().toStdString());
    EditResult->setText(QString::fromStdString(slice.text));
    lblLEN->setText("Record Length : " + QString::number(slice.recordLength));
    lblSegment->setText(QString::fromStdString(esubmission::SegmentPlace(slice)));
  } catch (const esubmission::CheckError& e) {
    ui_.Error(e.what());
  }
}

void SubmissionFileChecker::ChangePath() {
  QFileDialog dialog(this, QString(), EditFILENAME->text(), "TXT (*.TXT *.txt)");
  dialog.setDefaultSuffix("TXT");
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    EditFILENAME->setText(dialog.selectedFiles().front());
}

}  // namespace yearend::gui
