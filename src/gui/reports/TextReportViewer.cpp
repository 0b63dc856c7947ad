// Report Viewer.
#include "gui/reports/TextReportViewer.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace yearend::gui {

// Fills a read-only editor with the text and sets up the font size box and the three buttons;
// Close accepts the dialog.
TextReportViewer::TextReportViewer(const QString& text, QWidget* parent) : QDialog(parent) {
  setObjectName("TFormReportViewer");
  setWindowTitle("Report Viewer");
  MemoReport = new QPlainTextEdit(this);
  MemoReport->setObjectName("MemoReport");
  MemoReport->setReadOnly(true);
  // Without wrapping, long lines scroll sideways instead of breaking the columns.
  MemoReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoReport->setPlainText(text);
  SpinEditFontSize = new QSpinBox(this);
  SpinEditFontSize->setObjectName("SpinEditFontSize");
  SpinEditFontSize->setRange(5, 14);
  SpinEditFontSize->setValue(9);
  BitBtnPrint = new QPushButton("&Print", this);
  BitBtnPrint->setObjectName("BitBtnPrint");
  BitBtnSetup = new QPushButton("&Setup", this);
  BitBtnSetup->setObjectName("BitBtnSetup");
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel("Font Size", this));
  buttons->addWidget(SpinEditFontSize);
  buttons->addStretch();
  for (QPushButton* button : {BitBtnPrint, BitBtnSetup, BitBtnClose}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MemoReport);
  layout->addLayout(buttons);
  resize(900, 700);

  // The starting size of 9 is applied directly, because setValue ran before the spin box was
  // connected to SetFontSize.
  SetFontSize(SpinEditFontSize->value());
  connect(SpinEditFontSize, &QSpinBox::valueChanged, this, &TextReportViewer::SetFontSize);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Takes the system's fixed-pitch font at the chosen point size each time the value changes; the
// spin box limits it to 5 to 14.
void TextReportViewer::SetFontSize(int points) {
  // The print is laid out in columns: only a fixed-pitch font keeps them.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(points);
  MemoReport->setFont(font);
}

// Only Print and Setup are hidden; the text, the font size and Close stay.
void TextReportViewer::HidePrinting() {
  BitBtnPrint->setVisible(false);
  BitBtnSetup->setVisible(false);
}

}  // namespace yearend::gui
