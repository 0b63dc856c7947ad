// The mail-password grid.
#include "gui/eiras/MailPasswordsDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace yearend::gui {

MailPasswordsDialog::MailPasswordsDialog(eiras::EirasMailer& mailer,
                                         const std::vector<eiras::Recipient>& listed, QWidget* parent)
    : QDialog(parent), mailer_(mailer) {
  setObjectName("TfrmChgPass");
  setWindowTitle("Change Password");
  const auto rows = mailer_.PasswordRows(listed);
  passwordGrid = new QTableWidget(static_cast<int>(rows.size()), 3, this);
  passwordGrid->setObjectName("wwDBGrid1");
  passwordGrid->setHorizontalHeaderLabels({"EMP NO", "EMP NAME", "Password"});
  const int charWidth = fontMetrics().averageCharWidth();
  passwordGrid->setColumnWidth(0, 12 * charWidth + 8);
  passwordGrid->setColumnWidth(1, 35 * charWidth + 8);
  passwordGrid->setColumnWidth(2, 16 * charWidth + 8);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& row = rows[static_cast<size_t>(r)];
    auto* code = new QTableWidgetItem(QString::fromStdString(row.empNo));
    code->setFlags(code->flags() & ~Qt::ItemIsEditable);
    auto* name = new QTableWidgetItem(QString::fromStdString(row.name));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    passwordGrid->setItem(r, 0, code);
    passwordGrid->setItem(r, 1, name);
    passwordGrid->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(row.password)));
  }
  connect(passwordGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() != 2) return;
    mailer_.SetPassword(passwordGrid->item(item->row(), 0)->text().toStdString(),
                        item->text().left(16).toStdString());
  });
  BtnReport = new QPushButton("Report", this);
  BtnReport->setObjectName("BtnReport");
  BtnReset = new QPushButton("Reset", this);
  BtnReset->setObjectName("BtnReset");
  closeButton = new QPushButton("&Close", this);
  closeButton->setObjectName("BitBtn1");
  connect(closeButton, &QPushButton::clicked, this, [this] {
    // A cell left in edit is committed before the grid closes.
    passwordGrid->setCurrentItem(nullptr);
    accept();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnReport);
  buttons->addWidget(BtnReset);
  buttons->addStretch();
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(passwordGrid);
  layout->addLayout(buttons);
  resize(640, 420);
}

}  // namespace yearend::gui
