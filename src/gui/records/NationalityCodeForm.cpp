// Nationality code screen.
#include "gui/records/NationalityCodeForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/GridRowDeletion.h"
#include "gui/common/QtText.h"

namespace yearend::gui {

namespace {

// The IRAS code column drops down the IRAS codes with their nationality and country.
class IrasCodeDelegate : public QStyledItemDelegate {
 public:
  // The delegate keeps its own copy of the IRAS code list it was built with.
  IrasCodeDelegate(std::vector<records::IrasNationality> codes, QObject* parent)
      : QStyledItemDelegate(parent), codes_(std::move(codes)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    // Each entry shows code, nationality and country, but carries only the code as its data, and
    // that code is what goes back into the cell.
    for (const auto& c : codes_) box->addItem(Q(c.code + "  " + c.nationality + "  " + c.country), Q(c.code));
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    // A cell code that is not in the list gives findData -1, and the box opens with nothing
    // selected.
    box->setCurrentIndex(box->findData(index.data(Qt::EditRole)));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
  }

 private:
  std::vector<records::IrasNationality> codes_;
};

}  // namespace

NationalityCodeForm::NationalityCodeForm(data::Database& db, const app::Session&, Ui& ui, QWidget* parent)
    : QDialog(parent), codes_(db, ui), ui_(ui) {
  setObjectName("TFormCodeSetup");
  setWindowTitle("Nationality Code Setup");
  codeGrid = new QTableWidget(0, 3, this);
  codeGrid->setObjectName("wwDBGrid1");
  codeGrid->setHorizontalHeaderLabels({"TP CODE", "IRAS CODE", "DESCRIPTION"});
  codeGrid->horizontalHeader()->setStretchLastSection(true);
  codeGrid->installEventFilter(this);
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(codeGrid, 1);
  layout->addWidget(BitBtnClose, 0, Qt::AlignRight);
  resize(560, 460);

  // If the IRAS codes cannot be read, no drop-down is set, AddMissingCodes is skipped, and the
  // column stays a plain text cell.
  try {
    irasCodes_ = codes_.IrasCodes();
    codeGrid->setItemDelegateForColumn(ColIras, new IrasCodeDelegate(irasCodes_, this));
    codes_.AddMissingCodes();
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));  // the screen goes on with what it could open
  }
  connect(codeGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
    // Only the IRAS column is editable; the payroll and description items are read-only.
    if (!refreshing_ && column == ColIras) PickIrasCode(row, codeGrid->item(row, column)->text());
  });
  // Leaving the row posts it, as the grid does.
  connect(codeGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
    // Moving to another row posts the row that was picked; moving within the same row does not.
    if (!refreshing_ && editedRow_ >= 0 && row != editedRow_) PostRow();
  });
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
  Refresh();
}

void NationalityCodeForm::Refresh() {
  refreshing_ = true;
  // Refresh drops any pick that has not been posted, since the rows are reread from codes_.List().
  editedRow_ = -1;
  const int current = codeGrid->currentRow();
  const std::vector<records::NationalityMapping> rows = codes_.List();
  codeGrid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& m = rows[static_cast<size_t>(r)];
    auto* payroll = new QTableWidgetItem(Q(m.payrollCode));
    auto* description = new QTableWidgetItem(Q(m.description));
    for (QTableWidgetItem* fixed : {payroll, description})
      fixed->setFlags(fixed->flags() & ~Qt::ItemIsEditable);
    codeGrid->setItem(r, ColPayroll, payroll);
    codeGrid->setItem(r, ColIras, new QTableWidgetItem(Q(m.irasCode)));
    codeGrid->setItem(r, ColDescription, description);
  }
  // The previous current row is kept only if that index still exists after the reload.
  if (current >= 0 && current < codeGrid->rowCount()) codeGrid->setCurrentCell(current, ColIras);
  refreshing_ = false;
}

void NationalityCodeForm::PickIrasCode(int row, const QString& irasCode) {
  // A pending pick on another row is posted first; if that post is refused, the new pick is not
  // taken.
  if (editedRow_ >= 0 && editedRow_ != row && !PostRow()) return;
  // refreshing_ keeps the setText calls below from re-entering this method through cellChanged.
  refreshing_ = true;
  const std::string code = irasCode.trimmed().toStdString();
  QString country;
  // The description shows the country of the matching IRAS code; a code not in the list leaves it
  // blank.
  for (const records::IrasNationality& c : irasCodes_)
    if (c.code == code) {
      country = Q(c.country);
      break;
    }
  codeGrid->item(row, ColIras)->setText(Q(code));
  codeGrid->item(row, ColDescription)->setText(country);
  refreshing_ = false;
  editedRow_ = row;
}

bool NationalityCodeForm::PostRow() {
  if (editedRow_ < 0) return true;
  // On success Refresh clears editedRow_; on failure the row stays in hand for a later retry.
  try {
    codes_.Set(codeGrid->item(editedRow_, ColPayroll)->text().toStdString(),
               codeGrid->item(editedRow_, ColIras)->text().trimmed().toStdString());
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
    return false;
  }
  Refresh();
  return true;
}

bool NationalityCodeForm::SettleEdit() {
  if (editedRow_ < 0) return true;
  switch (ui_.Ask("Save changes ?", "Confirm", Buttons::YesNoCancel)) {
    case Answer::Yes:
      return PostRow();
    case Answer::No:
      // No reloads the grid, which drops the unposted pick.
      Refresh();
      return true;
    default:
      // Cancel, or any other answer, keeps the screen open.
      return false;
  }
}

void NationalityCodeForm::closeEvent(QCloseEvent* event) {
  if (!SettleEdit()) return event->ignore();
  QDialog::closeEvent(event);
}

void NationalityCodeForm::reject() {
  // Esc and other rejects ask about a pending pick, just as Close does.
  if (SettleEdit()) QDialog::reject();
}

bool NationalityCodeForm::eventFilter(QObject* watched, QEvent* event) {
  // F4 removes the mapping named by the current row's payroll code and then reloads the grid.
  if (DeleteRowOnF4(
          watched, event, codeGrid, ColPayroll, ui_, [this](const std::string& code) { codes_.Remove(code); },
          [this] { Refresh(); }))
    return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace yearend::gui
