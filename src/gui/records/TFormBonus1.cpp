// Bonus record screen.
#include "gui/records/TFormBonus1.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/TextUtils.h"

namespace yearend::gui {

namespace {
// Wraps QString::fromStdString for the std::string values this screen shows.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The employee lookup starts with nothing chosen, so the grid stays empty until an employee is
// activated in the combo.
TFormBonus1::TFormBonus1(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), bonus_(db, session), ui_(ui) {
  setObjectName("TFormBonus1");
  setWindowTitle("Bonus Record");
  wwDBLookupCombo1 = new QComboBox(this);
  wwDBLookupCombo1->setObjectName("wwDBLookupCombo1");
  bonus_.RebuildEmployeeList();
  for (const records::PickedEmployee& e : bonus_.employees().employees())
    wwDBLookupCombo1->addItem(Q(e.empNo + "  " + e.name), Q(e.empNo));
  // Period and cycle take columns 0 and 1, so BonusRecord field i sits in column i + 2; CellEdited
  // undoes this offset with column - 2.
  QStringList titles{"PERIOD", "CYCLE"};
  for (const auto& c : records::BonusRecord::Fields()) titles << c.title;
  wwDBGrid1 = new QTableWidget(0, static_cast<int>(titles.size()), this);
  wwDBGrid1->setObjectName("wwDBGrid1");
  wwDBGrid1->setHorizontalHeaderLabels(titles);
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Employee#", this));
  top->addWidget(wwDBLookupCombo1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(wwDBGrid1, 1);
  layout->addWidget(BitBtnClose, 0, Qt::AlignRight);
  resize(900, 480);
  connect(wwDBLookupCombo1, &QComboBox::activated, this, &TFormBonus1::ShowEmployee);
  connect(wwDBGrid1, &QTableWidget::cellChanged, this, &TFormBonus1::CellEdited);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  wwDBLookupCombo1->setCurrentIndex(-1);
}

// Reads the empNo stored as item data, not the shown text; with no current item (index -1) the
// result is empty.
std::string TFormBonus1::currentEmployee() const {
  return wwDBLookupCombo1->currentData().toString().toStdString();
}

void TFormBonus1::ShowEmployee(int index) {
  wwDBLookupCombo1->setCurrentIndex(index);
  // setItem below raises cellChanged for each cell; while refreshing_ is set, CellEdited ignores
  // those signals and writes nothing back.
  refreshing_ = true;
  // No chosen employee gives zero rows, which clears the grid.
  const std::vector<records::BonusMonth> months =
      currentEmployee().empty() ? std::vector<records::BonusMonth>{} : bonus_.Months(currentEmployee());
  wwDBGrid1->setRowCount(static_cast<int>(months.size()));
  for (int r = 0; r < static_cast<int>(months.size()); ++r) {
    const records::BonusMonth& m = months[static_cast<size_t>(r)];
    auto* period = new QTableWidgetItem(Q(m.period));
    auto* cycle = new QTableWidgetItem(Q(m.cycle));
    // Period and cycle identify the month that bonus_.Set changes, so they cannot be edited.
    for (QTableWidgetItem* fixed : {period, cycle}) fixed->setFlags(fixed->flags() & ~Qt::ItemIsEditable);
    wwDBGrid1->setItem(r, 0, period);
    wwDBGrid1->setItem(r, 1, cycle);
    for (size_t c = 0; c < m.values.size(); ++c)
      wwDBGrid1->setItem(r, static_cast<int>(c) + 2, new QTableWidgetItem(Q(m.values[c].toText(2))));
  }
  refreshing_ = false;
}

void TFormBonus1::CellEdited(int row, int column) {
  // Skips the signals raised while the grid is filled, and edits to the read-only period and cycle
  // columns.
  if (refreshing_ || column < 2) return;
  const std::string text = TrimSpaces(wwDBGrid1->item(row, column)->text().toStdString());
  try {
    bonus_.Set(currentEmployee(), wwDBGrid1->item(row, 0)->text().toStdString(),
               wwDBGrid1->item(row, 1)->text().toStdString(),
               records::BonusRecord::Fields()[static_cast<size_t>(column - 2)].field,
               text.empty() ? Money() : Money::FromText(text));
  } catch (const std::invalid_argument&) {
    // Any std::invalid_argument thrown inside the try is reported as an invalid amount, showing
    // the trimmed text.
    ui_.Error("'" + text + "' is not a valid amount");
  } catch (const std::exception& e) {
    ui_.Error(e.what());
  }
  // Redraws after success and after failure alike. A refused entry such as "abc" is replaced by
  // the amount still stored.
  ShowEmployee(wwDBLookupCombo1->currentIndex());
}

}  // namespace yearend::gui
