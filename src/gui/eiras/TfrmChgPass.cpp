// The mail-password grid.
#include "gui/eiras/TfrmChgPass.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace yearend::gui {

TfrmChgPass::TfrmChgPass(eiras::EirasMailer& mailer, const std::vector<eiras::Recipient>& listed, QWidget* parent)
    : QDialog(parent), mailer_(mailer) {
  setObjectName("TfrmChgPass");
  setWindowTitle("Change Password");
  const auto rows = mailer_.PasswordRows(listed);
  wwDBGrid1 = new QTableWidget(static_cast<int>(rows.size()), 3, this);
  wwDBGrid1->setObjectName("wwDBGrid1");
  wwDBGrid1->setHorizontalHeaderLabels({"EMP NO", "EMP NAME", "Password"});
  const int charWidth = fontMetrics().averageCharWidth();
  wwDBGrid1->setColumnWidth(0, 12 * charWidth + 8);
  wwDBGrid1->setColumnWidth(1, 35 * charWidth + 8);
  wwDBGrid1->setColumnWidth(2, 16 * charWidth + 8);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& row = rows[static_cast<size_t>(r)];
    auto* code = new QTableWidgetItem(QString::fromStdString(row.empNo));
    code->setFlags(code->flags() & ~Qt::ItemIsEditable);
    auto* name = new QTableWidgetItem(QString::fromStdString(row.name));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    wwDBGrid1->setItem(r, 0, code);
    wwDBGrid1->setItem(r, 1, name);
    wwDBGrid1->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(row.password)));
  }
  connect(wwDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() != 2) return;
    mailer_.SetPassword(wwDBGrid1->item(item->row(), 0)->text().toStdString(), item->text().left(16).toStdString());
  });
  BtnReport = new QPushButton("Report", this);
  BtnReport->setObjectName("BtnReport");
  BtnReset = new QPushButton("Reset", this);
  BtnReset->setObjectName("BtnReset");
  BitBtn1 = new QPushButton("&Close", this);
  BitBtn1->setObjectName("BitBtn1");
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    // A cell left in edit is committed before the grid closes.
    wwDBGrid1->setCurrentItem(nullptr);
    accept();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnReport);
  buttons->addWidget(BtnReset);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wwDBGrid1);
  layout->addLayout(buttons);
  resize(640, 420);
}

}  // namespace yearend::gui
