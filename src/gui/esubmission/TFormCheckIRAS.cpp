// The IRAS file checker dialog.
#include "gui/esubmission/TFormCheckIRAS.h"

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

TFormCheckIRAS::TFormCheckIRAS(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName("TFormCheckIRAS");
  setWindowTitle("IRAS Checker Dialog");
  auto edit = [this](const char* name, const QString& text = {}) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    return e;
  };
  EditFILENAME = edit("EditFILENAME");
  EditFILENAME->setMinimumWidth(360);
  Button3 = new QPushButton("...", this);
  Button3->setObjectName("Button3");
  Button3->setToolTip("Change Path");
  Button3->setFixedWidth(32);
  edLine = edit("edLine");
  EditStPos = edit("EditStPos", "0");
  EditEndPos = edit("EditEndPos", "0");
  EditResult = edit("EditResult");
  // Blanks are part of a field: a fixed-pitch font shows them as wide as any other character.
  EditResult->setFont(QFont("Monospace"));
  lblLEN = new QLabel("Record length               ", this);
  lblLEN->setObjectName("lblLEN");
  Button1 = new QPushButton("Check", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  BitBtn1 = new QPushButton("&Close", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);

  auto* file = new QHBoxLayout;
  file->addWidget(EditFILENAME);
  file->addWidget(Button3);
  auto* form = new QFormLayout;
  form->addRow("Filename : ", file);
  form->addRow("Line:", edLine);
  form->addRow("Start Position :", EditStPos);
  form->addRow("End Position", EditEndPos);
  form->addRow("Result : ", EditResult);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblLEN);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &TFormCheckIRAS::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TFormCheckIRAS::Button3Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormCheckIRAS::Button1Click() {
  EditResult->clear();
  try {
    const esubmission::LineSlice slice =
        esubmission::CheckLine(EditFILENAME->text().toStdString(), edLine->text().toStdString(),
                               EditStPos->text().toStdString(), EditEndPos->text().toStdString());
    EditResult->setText(QString::fromStdString(slice.text));
    lblLEN->setText("Record Length : " + QString::number(slice.recordLength));
  } catch (const esubmission::CheckError& e) {
    ui_.Error(e.what());
  }
}

void TFormCheckIRAS::Button3Click() {
  QFileDialog dialog(this, QString(), EditFILENAME->text(), "TXT (*.TXT *.txt)");
  dialog.setDefaultSuffix("TXT");
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    EditFILENAME->setText(dialog.selectedFiles().front());
}

}  // namespace yearend::gui
