// IR8S form.
#include "gui/records/Ir8sRecordForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/TextUtils.h"
#include "gui/common/PendingEdit.h"
#include "gui/common/QtText.h"
#include "gui/records/EmployeePickers.h"

namespace yearend::gui {

namespace {

// Grid titles: "~" breaks the title into lines.
QStringList Titles(const std::vector<const char*>& titles) {
  // Each '~' in a title becomes a line break, so "Ordinary~ Wages" is shown as "Ordinary" over "
  // Wages" in a two-line header.
  QStringList out;
  for (const char* t : titles) out << QString(t).replace('~', '\n');
  return out;
}

// Refresh and MonthEdited put MonthFields()[c] in grid column c+1, so after "Period" these titles
// must follow the order of that list.
const std::vector<const char*> kMonthTitles{
    "Period",           "Ordinary~ Wages",     "Ordinary~ Er CPF",   "Ordinary~ Ee CPF",
    "Additional~Wages", "Additional ~ Er CPF", "Additioanl~ Ee CPF", "Approved~Ord CPF",
    "Approved~Add CPF"};
// Refund columns map straight to RefundFields()[c]; there is no key column, because the record
// number goes in the grid's vertical header instead.
const std::vector<const char*> kRefundTitles{"Additional~Wages",           "Additional~Wages~From Date",
                                             "Additional~Wages~To Date",   "Additional~Wages~Paid Date",
                                             "Employee's~Interest~Refund", "Employee's~Refund",
                                             "Employer's~Interest",        "Employer's~Refund",
                                             "Employee~Refund~date",       "Employer~Refund~Date"};

// Any field whose name contains "DATE" is shown and parsed as a date; Shown and Typed treat every
// other field as money.
bool IsDateField(const std::string& field) { return field.find("DATE") != std::string::npos; }

// A null date shows as an empty cell, and money is always shown with two decimals.
QString Shown(const data::Value& v, const std::string& field) {
  if (IsDateField(field)) return v.asDate().isNull() ? QString() : Q(v.asDate().dmy());
  return Q(v.asMoney().toText(2));
}

// A typed cell as the field stores it; throws RecordError for text that is no date or amount.
data::Value Typed(const QString& text, const std::string& field) {
  // Blank text after trimming gives an empty Value for a date field and a default Money for an
  // amount, so clearing a cell is accepted rather than refused.
  const std::string t = TrimSpaces(text.toStdString());
  if (IsDateField(field)) {
    if (t.empty()) return {};
    const auto date = Date::ParseDmy(t);
    if (!date) throw records::RecordError("'" + t + "' is not a valid date");
    return *date;
  }
  // Parse failures from Money::FromText are rethrown as RecordError, so the caller reports dates
  // and amounts the same way.
  try {
    return t.empty() ? Money() : Money::FromText(t);
  } catch (const std::exception&) {
    throw records::RecordError("'" + t + "' is not a valid amount");
  }
}

// The grid starts with no rows; Refresh and the Insert key add them.
QTableWidget* Grid(const char* name, const QStringList& titles, QWidget* parent) {
  auto* grid = new QTableWidget(0, static_cast<int>(titles.size()), parent);
  grid->setObjectName(name);
  grid->setHorizontalHeaderLabels(titles);
  grid->horizontalHeader()->setDefaultSectionSize(96);
  return grid;
}

}  // namespace

Ir8sRecordForm::Ir8sRecordForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), entry_(db, session, ui), ui_(ui) {
  setObjectName("TFormIR8SS");
  setWindowTitle("IR8S FORM");
  // The employee list must be built before the pickers are made, because EmployeePickers is handed
  // entry_.employees() here.
  entry_.RebuildEmployeeList(false);
  pickers = new EmployeePickers(entry_.employees(), "wwDBLookupComboEmpNo", "wwDBLookupComboEmpName", this);

  pages = new QTabWidget(this);
  pages->setObjectName("PageControl1");
  ir8sGrid = Grid("wwDBGridIR8S", Titles(kMonthTitles), this);
  refundGrid = Grid("wwDBGridRefund", Titles(kRefundTitles), this);
  // The form filters both grids' key presses so that F4 deletes a row and Insert appends one (see
  // eventFilter).
  for (QTableWidget* grid : {ir8sGrid, refundGrid}) grid->installEventFilter(this);
  pages->addTab(ir8sGrid, "IR8S DETAILS");
  pages->addTab(refundGrid, "REFUND INFO");

  BitBtnNew = new QPushButton("&New", this);
  BitBtnDelete = new QPushButton("&Delete", this);
  BitBtnSave = new QPushButton("&Save", this);
  BitBtnCancel = new QPushButton("&Cancel", this);
  BitBtnClose = new QPushButton("Close", this);
  auto* buttons = new QHBoxLayout;
  const char* names[] = {"BitBtnNew", "BitBtnDelete", "BitBtnSave", "BitBtnCancel", "BitBtnClose"};
  int i = 0;
  for (QPushButton* b : {BitBtnNew, BitBtnDelete, BitBtnSave, BitBtnCancel, BitBtnClose}) {
    b->setObjectName(names[i++]);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  // The stretch goes in before the fifth button, pushing Close to the right, away from the four
  // editing buttons.
  buttons->insertStretch(4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pickers);
  layout->addWidget(pages, 1);
  layout->addLayout(buttons);
  resize(1000, 560);
  // The size is taken after resize, so Esc brings back 1000 by 560.
  designSize_ = size();

  connect(BitBtnNew, &QPushButton::clicked, this, &Ir8sRecordForm::BitBtnNewClick);
  connect(BitBtnDelete, &QPushButton::clicked, this, &Ir8sRecordForm::BitBtnDeleteClick);
  connect(BitBtnSave, &QPushButton::clicked, this, &Ir8sRecordForm::BitBtnSaveClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &Ir8sRecordForm::BitBtnCancelClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(pickers, &EmployeePickers::picked, this, [this](const QString& code) { PickEmployee(code); });
  // The pickers have already moved their current employee; the rows are reloaded for whoever is
  // current now.
  connect(pickers, &EmployeePickers::moved, this, [this] {
    entry_.LoadEmployee(entry_.employee()->empNo);
    Refresh();
  });
  // The pickers call this before moving; a false return keeps the employee with unsettled rows on
  // screen.
  pickers->beforeMove = [this] { return SettleEdit(); };
  // cellChanged also fires for items set in code; MonthEdited and RefundEdited ignore those while
  // refreshing_ is set.
  connect(ir8sGrid, &QTableWidget::cellChanged, this, &Ir8sRecordForm::MonthEdited);
  connect(refundGrid, &QTableWidget::cellChanged, this, &Ir8sRecordForm::RefundEdited);
  pickers->Refill();
}

void Ir8sRecordForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing picks an employee and fills the grids; later showings keep what is on
  // screen.
  if (shownOnce_) return;
  shownOnce_ = true;
  if (!entry_.employee()) entry_.First();
  pickers->ShowCurrent();
  Refresh();
}

bool Ir8sRecordForm::PickEmployee(const QString& code) {
  // If the pending edit is not settled (Cancel, or a save that is refused), the pickers are put
  // back to the employee still loaded.
  if (!SettleEdit()) {
    pickers->ShowCurrent();
    return false;
  }
  const bool found = entry_.LoadEmployee(code.toStdString());
  if (!found) ui_.Warning("Invalid Employee#");
  pickers->ShowCurrent();
  // Refresh runs even when the code was not found, so the grids show whatever entry_ holds after
  // the failed load.
  Refresh();
  return found;
}

records::Ir8sEntry::Page Ir8sRecordForm::page() const {
  // Tab index 1 is the refund page; any other index, including -1, means the monthly rows.
  return pages->currentIndex() == 1 ? records::Ir8sEntry::Page::Refunds : records::Ir8sEntry::Page::Months;
}

void Ir8sRecordForm::Refresh() {
  // While refreshing_ is set, the cellChanged signals from setItem are ignored. refused_ is
  // cleared because the rebuilt cells no longer hold the refused text.
  refreshing_ = true;
  refused_ = {};
  data::Table& months = entry_.Months();
  const auto& monthFields = records::Ir8sEntry::MonthFields();
  ir8sGrid->setRowCount(0);
  int r = 0;
  // This loop walks the table cursor to eof, which is why later edits first find their row again
  // with FindMonth.
  for (months.first(); !months.eof(); months.next(), ++r) {
    ir8sGrid->insertRow(r);
    auto* period = new QTableWidgetItem(Q(months.field("PERIOD").asText()));
    // Loaded periods are read-only; only the blank row added by the Insert key has an editable
    // first column.
    period->setFlags(period->flags() & ~Qt::ItemIsEditable);
    ir8sGrid->setItem(r, 0, period);
    for (size_t c = 0; c < monthFields.size(); ++c)
      ir8sGrid->setItem(r, static_cast<int>(c) + 1,
                        new QTableWidgetItem(Shown(months.field(monthFields[c]), monthFields[c])));
  }
  data::Table& refunds = entry_.Refunds();
  const auto& refundFields = records::Ir8sEntry::RefundFields();
  refundGrid->setRowCount(0);
  r = 0;
  for (refunds.first(); !refunds.eof(); refunds.next(), ++r) {
    refundGrid->insertRow(r);
    // The record number is kept in the row header; RefundEdited and F4 read it back to find the
    // refund.
    refundGrid->setVerticalHeaderItem(
        r, new QTableWidgetItem(QString::number(refunds.field("RECNO").asInteger())));
    for (size_t c = 0; c < refundFields.size(); ++c)
      refundGrid->setItem(r, static_cast<int>(c),
                          new QTableWidgetItem(Shown(refunds.field(refundFields[c]), refundFields[c])));
  }
  refreshing_ = false;
}

void Ir8sRecordForm::MonthEdited(int row, int column) {
  if (refreshing_) return;
  // The period is read before the store runs; a row without a first item gives an empty period,
  // which FindMonth is given unchanged.
  const QString period = ir8sGrid->item(row, 0) ? ir8sGrid->item(row, 0)->text() : QString();
  // An edit is on a new record only when the months table is in Insert state and the edited row is
  // the grid's last. For example, with 12 loaded rows and one appended by Insert, editing row
  // index 12 writes into the new record without a lookup.
  const bool inserted =
      entry_.Months().state() == data::Table::State::Insert && row == ir8sGrid->rowCount() - 1;
  CellEdited(ir8sGrid, row, column, [&] {
    const QString text = ir8sGrid->item(row, column)->text();
    // Column 0 can only be typed in on an appended row, so it sets that record's PERIOD.
    if (column == 0) {
      entry_.SetMonthField("PERIOD", text.trimmed().toStdString());
      return;
    }
    // An existing row whose period is not found is skipped without a message.
    if (!inserted && !entry_.FindMonth(period.toStdString())) return;
    const std::string& field = records::Ir8sEntry::MonthFields()[static_cast<size_t>(column - 1)];
    entry_.SetMonthField(field, Typed(text, field));
  });
}

void Ir8sRecordForm::RefundEdited(int row, int column) {
  if (refreshing_) return;
  const QTableWidgetItem* header = refundGrid->verticalHeaderItem(row);
  // Appended refund rows have no header item, so the inserted test must come before reading the
  // record number.
  const bool inserted =
      entry_.Refunds().state() == data::Table::State::Insert && row == refundGrid->rowCount() - 1;
  CellEdited(refundGrid, row, column, [&] {
    if (!inserted && (!header || !entry_.FindRefund(header->text().toLongLong()))) return;
    const std::string& field = records::Ir8sEntry::RefundFields()[static_cast<size_t>(column)];
    entry_.SetRefundField(field, Typed(refundGrid->item(row, column)->text(), field));
  });
}

void Ir8sRecordForm::CellEdited(QTableWidget* grid, int row, int column, const std::function<void()>& store) {
  try {
    // A successful store clears the refusal only if it was for this same cell; only one refused
    // cell is remembered, and a new refusal replaces the old one.
    store();
    if (refused_.grid == grid && refused_.row == row && refused_.column == column) refused_ = {};
  } catch (const std::exception& e) {
    refused_ = {grid, row, column};
    // The message begins with the column's caption, so the user can tell which cell was refused.
    ui_.Error(ColumnCaption(grid, column).toStdString() + ": " + FailureText(e));
    KeepRefusedCell(grid, row, column);
  }
}

bool Ir8sRecordForm::RefusedCellCorrected() {
  if (!refused_.grid) return true;
  // The cell is copied because the handler it calls may reset refused_ on the way.
  const Cell cell = refused_;
  if (cell.grid == ir8sGrid) {
    // The handler is run again on the cell's current text; if the store now succeeds, CellEdited
    // clears refused_ and this returns true.
    MonthEdited(cell.row, cell.column);
  } else {
    RefundEdited(cell.row, cell.column);
  }
  return !refused_.grid;
}

void Ir8sRecordForm::BitBtnNewClick() {
  const records::PickedEmployee* e = entry_.employee();
  // New does nothing unless the code typed in the pickers is the employee actually loaded.
  if (!e || pickers->typedCode() != QString::fromStdString(e->empNo)) return;
  Guarded([&] { entry_.New(); });
  Refresh();
}

void Ir8sRecordForm::BitBtnDeleteClick() {
  // DeleteAll acts on the table of the page shown, months or refunds.
  Guarded([&] { entry_.DeleteAll(page()); });
  Refresh();
}

void Ir8sRecordForm::BitBtnSaveClick() {
  // A refused cell is tried again first; if it is still refused, nothing is saved.
  if (!RefusedCellCorrected()) return;
  Guarded([&] { entry_.Save(); });
  // The grids are rebuilt only when both tables are back in Browse, so after a failed save the
  // typed values stay on screen.
  if (entry_.Months().state() == data::Table::State::Browse &&
      entry_.Refunds().state() == data::Table::State::Browse)
    Refresh();
}

void Ir8sRecordForm::BitBtnCancelClick() {
  entry_.Cancel();
  refused_ = {};
  Refresh();
}

void Ir8sRecordForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    resize(designSize_);  // Esc restores the design size rather than closing
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Ir8sRecordForm::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are handled here; all other events go to the base class.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool months = watched == ir8sGrid;
  if (key == Qt::Key_F4) {
    QTableWidget* grid = months ? ir8sGrid : refundGrid;
    const int row = grid->currentRow();
    // With no current row, F4 is swallowed and nothing is deleted.
    if (row < 0) return true;
    Guarded([&] {
      if (months) {
        // Outside Insert state the row is first located by its period. While inserting, DeleteRow
        // acts on the record in hand without a lookup.
        if (entry_.Months().state() != data::Table::State::Insert &&
            !entry_.FindMonth(grid->item(row, 0)->text().toStdString()))
          return;
        entry_.DeleteRow(records::Ir8sEntry::Page::Months);
      } else {
        if (entry_.Refunds().state() != data::Table::State::Insert &&
            !entry_.FindRefund(grid->verticalHeaderItem(row)->text().toLongLong()))
          return;
        entry_.DeleteRow(records::Ir8sEntry::Page::Refunds);
      }
    });
    // The grid is rebuilt whether or not the deletion succeeded.
    Refresh();
    return true;
  }
  if (key == Qt::Key_Insert) {
    // A row of its own: the period of a new month is typed in its first column.
    Guarded([&] {
      if (months) {
        entry_.AppendMonth();
      } else {
        entry_.AppendRefund();
      }
    });
    // A blank row is added to the grid without a Refresh, so the record being inserted stays
    // paired with the last grid row, as the inserted tests in the edit handlers expect.
    QTableWidget* grid = months ? ir8sGrid : refundGrid;
    refreshing_ = true;
    grid->insertRow(grid->rowCount());
    // Each cell gets an item so that the edit handlers' item(row, column)->text() has something to
    // read; refreshing_ keeps these setItem calls from being treated as edits.
    for (int c = 0; c < grid->columnCount(); ++c)
      grid->setItem(grid->rowCount() - 1, c, new QTableWidgetItem);
    refreshing_ = false;
    grid->setCurrentCell(grid->rowCount() - 1, 0);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool Ir8sRecordForm::SettleEdit() {
  // With both tables browsing and no refused cell, nothing is pending and no question is asked.
  if (entry_.Months().state() == data::Table::State::Browse &&
      entry_.Refunds().state() == data::Table::State::Browse && !refused_.grid)
    return true;
  const records::PickedEmployee* shown = entry_.employee();
  // No refresh here: walking the grid's rows would drop the row in hand when the user keeps it.
  return SettlePendingEdit(
      ui_, shown ? shown->empNo : std::string("the record"),
      [this] {
        // Saving from the prompt first retries the refused cell; if it is still refused, false
        // keeps the form where it is.
        if (!RefusedCellCorrected()) return false;
        entry_.Save();
        return true;
      },
      [this] {
        entry_.Cancel();
        refused_ = {};
      });
}

void Ir8sRecordForm::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the dialog open, with its rows still in hand.
  if (!SettleEdit()) return event->ignore();
  // QDialog's own close handling would call reject(), which comes back here.
  done(QDialog::Accepted);
  event->accept();
}

// Every reject is routed through close so that it goes through SettleEdit first.
void Ir8sRecordForm::reject() { close(); }

// Failures are shown to the user and go no further, so callers such as BitBtnDeleteClick still
// refresh afterwards.
void Ir8sRecordForm::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

}  // namespace yearend::gui
