// Query generator form.
#include "gui/app/QueryGeneratorForm.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/app/LookupDialog.h"
#include "gui/common/QtText.h"
#include "reports/QueryListing.h"

namespace yearend::gui {

namespace {

// Returns an empty text, which leaves the value unchanged, when the dialog is cancelled, no row is
// chosen, or the chooser is neither a calendar nor a list.
QString PickWithDialog(const app::ValueChooser& chooser, QWidget* parent) {
  if (chooser.kind == app::ValueChooser::Kind::Calendar) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Date");
    auto* calendar = new QCalendarWidget(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return {};
    // This is the same day/month/year format that the condition grid's tooltip asks for.
    return calendar->selectedDate().toString("dd/MM/yyyy");
  }
  if (chooser.kind != app::ValueChooser::Kind::List) return {};
  std::vector<LookupDialog::Column> columns;
  for (const std::string& h : chooser.headings)
    columns.push_back({Q(h), h == "DESCRIPTION" || h == "DESC" ? 30 : 10});
  std::vector<std::vector<std::string>> rows;
  for (const app::ValueChoice& c : chooser.choices) rows.push_back(c.columns);
  LookupDialog dialog("Select", columns, rows, true, parent);
  if (dialog.exec() != QDialog::Accepted || dialog.chosenRow() < 0) return {};
  // The rows were passed to the dialog in the same order as the choices, so the chosen row indexes
  // the choices; the hidden value is returned, not the columns shown.
  return Q(chooser.choices[static_cast<size_t>(dialog.chosenRow())].value);
}

}  // namespace

QueryGeneratorForm::QueryGeneratorForm(data::Database& db, app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), generator_(db, session, ui), session_(session), ui_(ui) {
  setObjectName("TFormQuery");
  setWindowTitle("Query Generator");
  queryCombo = new QComboBox(this);
  queryCombo->setObjectName("wwDBLookupComboQuery");
  queryCombo->setEditable(true);
  // Typed text is never added to the list; a new code is read from the edit text when Save is
  // pressed.
  queryCombo->setInsertPolicy(QComboBox::NoInsert);
  // A tree view lets the drop-down list show the code and the description side by side.
  auto* queryList = new QTreeView(queryCombo);
  queryList->setHeaderHidden(true);
  queryList->setRootIsDecorated(false);
  queryList->setAllColumnsShowFocus(true);
  queryCombo->setView(queryList);
  descriptionEdit = new QLineEdit(this);
  descriptionEdit->setObjectName("wwDBEditDescription");
  descriptionEdit->setMaxLength(30);

  conditionGrid = new QTableWidget(0, 7, this);
  conditionGrid->setObjectName("wwDBGridLines");
  conditionGrid->setHorizontalHeaderLabels({"(", "NO", "DESCRIPTION", "OP", "VALUE", ")", "REL"});
  const int widths[] = {3, 7, 26, 5, 44, 2, 6};
  // Each column gets 8 pixels per character plus 16, so VALUE, at 44 characters, is 368 pixels
  // wide.
  for (int c = 0; c < 7; ++c) conditionGrid->setColumnWidth(c, 8 * widths[c] + 16);
  conditionGrid->setToolTip("Click grid Title to select code\nDate Format  DD/MM/YYYY");
  // The filter handles F2, F4, Insert and Enter for the condition grid.
  conditionGrid->installEventFilter(this);
  catalogueGrid = new QTableWidget(0, 2, this);
  catalogueGrid->setObjectName("wwDBGridCatalogue");
  catalogueGrid->setHorizontalHeaderLabels({"No", "HEADING"});
  catalogueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  catalogueGrid->setColumnWidth(0, 90);
  catalogueGrid->horizontalHeader()->setStretchLastSection(true);
  const std::vector<app::CatalogueField>& catalogue = generator_.Catalogue();
  catalogueGrid->setRowCount(static_cast<int>(catalogue.size()));
  for (int r = 0; r < static_cast<int>(catalogue.size()); ++r) {
    catalogueGrid->setItem(r, 0,
                           new QTableWidgetItem(QString::number(catalogue[static_cast<size_t>(r)].number)));
    catalogueGrid->setItem(r, 1, new QTableWidgetItem(Q(catalogue[static_cast<size_t>(r)].heading)));
  }

  BitBtnNew = new QPushButton("&New", this);
  BitBtnSave = new QPushButton("&Save ", this);
  BitBtnDelete = new QPushButton("&Delete ", this);
  BitBtnCancel = new QPushButton("&Cancel ", this);
  BitBtnPreview = new QPushButton("Preview", this);
  BitBtnClose = new QPushButton("&Close", this);
  auto* buttons = new QHBoxLayout;
  const char* names[] = {"BitBtnNew",    "BitBtnSave",    "BitBtnDelete",
                         "BitBtnCancel", "BitBtnPreview", "BitBtnClose"};
  int i = 0;
  for (QPushButton* b : {BitBtnNew, BitBtnSave, BitBtnDelete, BitBtnCancel, BitBtnPreview, BitBtnClose}) {
    b->setObjectName(names[i++]);
    // Without autoDefault, Enter in the grid does not press a button.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  auto* header = new QFormLayout;
  header->addRow("Query Name :", queryCombo);
  header->addRow("Description :", descriptionEdit);
  auto* grids = new QHBoxLayout;
  grids->addWidget(conditionGrid, 3);
  grids->addWidget(catalogueGrid, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(header);
  layout->addLayout(grids, 1);
  layout->addLayout(buttons);
  resize(1180, 520);

  // This is the default picker; setValuePicker can replace it, for example with one that needs no
  // dialog.
  pickValue_ = [this](const app::ValueChooser& chooser) { return PickWithDialog(chooser, this); };
  connect(queryCombo, &QComboBox::activated, this, [this](int index) {
    const QString chosen = queryCombo->itemData(index).toString();
    if (edited_) {
      // The edits belong to the query shown until now.
      queryCombo->setCurrentIndex(queryCombo->findData(shownCode_));
      if (!SettleEdits()) return;
    }
    ChooseQuery(chosen);
  });
  connect(BitBtnNew, &QPushButton::clicked, this, &QueryGeneratorForm::BitBtnNewClick);
  connect(BitBtnSave, &QPushButton::clicked, this, &QueryGeneratorForm::BitBtnSaveClick);
  connect(BitBtnDelete, &QPushButton::clicked, this, &QueryGeneratorForm::BitBtnDeleteClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QueryGeneratorForm::BitBtnCancelClick);
  connect(BitBtnPreview, &QPushButton::clicked, this, &QueryGeneratorForm::BitBtnPreviewClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(conditionGrid, &QTableWidget::cellChanged, this, &QueryGeneratorForm::LineEdited);
  connect(conditionGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseValue(row); });
  connect(catalogueGrid, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { CatalogueChosen(row); });
  FillQueries();
  // The form opens with no query chosen and an empty grid.
  queryCombo->setCurrentIndex(-1);
  RefreshLines();
}

QString QueryGeneratorForm::currentCode() const {
  // A new query has no code until it is saved.
  return newQuery_ ? QString() : queryCombo->currentData().toString();
}

void QueryGeneratorForm::FillQueries() {
  queryCombo->clear();
  // The list shows each code with its description; the field keeps the code alone.
  auto* model = qobject_cast<QStandardItemModel*>(queryCombo->model());
  // The combo box's own item model holds the descriptions in a second column, next to each code.
  model->setColumnCount(2);
  for (const app::SavedQuery& q : generator_.Queries()) {
    queryCombo->addItem(Q(q.code), Q(q.code));
    model->setItem(queryCombo->count() - 1, 1, new QStandardItem(Q(q.description)));
  }
  auto* list = static_cast<QTreeView*>(queryCombo->view());
  list->resizeColumnToContents(0);
  list->resizeColumnToContents(1);
  // The drop-down list is made wide enough for both columns plus 24 pixels.
  queryCombo->view()->setMinimumWidth(list->columnWidth(0) + list->columnWidth(1) + 24);
}

bool QueryGeneratorForm::ChooseQuery(const QString& code) {
  const std::optional<app::SavedQuery> query = generator_.Find(code.toStdString());
  // newQuery_ is cleared even when the code is not found.
  newQuery_ = false;
  if (!query) {
    ui_.Warning(code.trimmed().isEmpty() ? "empty code not accept" : "Invalid Query Code");
    return false;
  }
  queryCombo->setCurrentIndex(queryCombo->findData(code));
  descriptionEdit->setText(Q(query->description));
  ReloadLines();
  return true;
}

void QueryGeneratorForm::ReloadLines() {
  // With no current code there are no saved lines to read, so the lines in hand become empty.
  lines_ =
      currentCode().isEmpty() ? std::vector<app::QueryLine>{} : generator_.Lines(currentCode().toStdString());
  edited_ = false;
  shownCode_ = currentCode();
  RefreshLines();
}

void QueryGeneratorForm::RefreshLines() {
  // While this flag is set, LineEdited ignores the cellChanged signals that setItem raises below.
  refreshing_ = true;
  conditionGrid->setRowCount(static_cast<int>(lines_.size()));
  for (int r = 0; r < static_cast<int>(lines_.size()); ++r) {
    const app::QueryLine& l = lines_[static_cast<size_t>(r)];
    // A field number of 0 is shown as an empty cell.
    const QString cells[] = {Q(l.open),        l.fieldNumber ? QString::number(l.fieldNumber) : QString(),
                             Q(l.description), Q(app::QueryGenerator::ShownOperator(l.op)),
                             Q(l.value),       Q(l.close),
                             Q(l.relation)};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c == ColDescription) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      conditionGrid->setItem(r, c, item);
    }
  }
  refreshing_ = false;
}

void QueryGeneratorForm::LineEdited(int row, int column) {
  // Changes raised by RefreshLines itself, and rows outside the lines in hand, are ignored.
  if (refreshing_ || row < 0 || row >= static_cast<int>(lines_.size())) return;
  app::QueryLine line = lines_[static_cast<size_t>(row)];
  const QString text = conditionGrid->item(row, column)->text().trimmed();
  Guarded([&] {
    switch (column) {
      case ColOpen:
        line.open = text.toStdString();
        break;
      case ColNumber:
        // Text that is not a number gives 0.
        line.fieldNumber = text.toInt();
        break;
      case ColOperator:
        line.op = text.toStdString();
        break;
      case ColValue:
        // Only the value keeps its leading and trailing spaces; every other cell is trimmed.
        line.value = conditionGrid->item(row, column)->text().toStdString();
        break;
      case ColClose:
        line.close = text.toStdString();
        break;
      case ColRelation:
        line.relation = text.toUpper().toStdString();
        break;
      default:
        // The description column is not edited by hand, so nothing is stored for it.
        return;
    }
    SetLine(row, line);
    // A relation chosen on the last line opens the next one.
    if (column == ColRelation && !line.relation.empty() && row == static_cast<int>(lines_.size()) - 1)
      AddLine(0);
  });
  // The grid is always redrawn from lines_, so an edit that Checked refused reverts on screen.
  RefreshLines();
}

void QueryGeneratorForm::AddLine(int fieldNumber) {
  // Lines can be added only to a saved query, not to a new or empty one.
  if (currentCode().isEmpty()) return;
  app::QueryLine line;
  line.fieldNumber = fieldNumber;
  // The new id is one more than the largest id in hand; for ids 1, 4 and 2 it is 5.
  for (const app::QueryLine& l : lines_) line.id = std::max(line.id, l.id);
  ++line.id;
  // If Checked throws, the line is not added and edited_ is left unchanged.
  lines_.push_back(generator_.Checked(line));
  edited_ = true;
}

// The row is replaced only when Checked succeeds; a thrown error leaves lines_ unchanged.
void QueryGeneratorForm::SetLine(int row, const app::QueryLine& line) {
  lines_[static_cast<size_t>(row)] = generator_.Checked(line);
  edited_ = true;
}

// A double-click sets the field of the current line, or appends a line with that field when no
// line is current.
void QueryGeneratorForm::CatalogueChosen(int row) {
  if (currentCode().isEmpty() || row < 0) return;
  const int number = catalogueGrid->item(row, 0)->text().toInt();
  const int lineRow = conditionGrid->currentRow();
  Guarded([&] {
    if (lineRow >= 0 && lineRow < static_cast<int>(lines_.size())) {
      app::QueryLine line = lines_[static_cast<size_t>(lineRow)];
      line.fieldNumber = number;
      SetLine(lineRow, line);
    } else {
      AddLine(number);
    }
  });
  RefreshLines();
}

void QueryGeneratorForm::ChooseValue(int row) {
  if (row < 0 || row >= static_cast<int>(lines_.size())) return;
  app::QueryLine line = lines_[static_cast<size_t>(row)];
  const QString value = pickValue_(generator_.ValueChoices(line.field, line.type));
  if (value.isEmpty()) return;
  line.value = value.toStdString();
  Guarded([&] { SetLine(row, line); });
  RefreshLines();
}

// Unsaved edits are settled first; after that, ReloadLines empties the grid because a new query
// has no code.
void QueryGeneratorForm::BitBtnNewClick() {
  if (!SettleEdits()) return;
  newQuery_ = true;
  queryCombo->setCurrentIndex(-1);
  queryCombo->setEditText(QString());
  descriptionEdit->clear();
  queryCombo->setFocus();
  ReloadLines();
}

bool QueryGeneratorForm::BitBtnSaveClick() {
  // A new code is trimmed and upper-cased, so " abc " is saved as "ABC".
  const QString code = newQuery_ ? queryCombo->currentText().trimmed().toUpper() : currentCode();
  bool saved = false;
  Guarded([&] {
    if (code.isEmpty()) throw app::QueryGeneratorError("Empty Query Name not allowed !");
    if (newQuery_) {
      // A new query saves only its code and description, because AddLine refuses to add lines
      // before it is saved.
      generator_.NewQuery(code.toStdString(), descriptionEdit->text().toStdString());
    } else {
      generator_.SetDescription(code.toStdString(), descriptionEdit->text().toStdString());
      generator_.SaveLines(code.toStdString(), lines_);
    }
    saved = true;
  });
  // When saving failed, the form stays as it was, with its edits.
  if (!saved) return false;
  newQuery_ = false;
  FillQueries();
  ChooseQuery(code);
  // Test's result is not used here.
  generator_.Test(code.toStdString());
  ReloadLines();
  return true;
}

void QueryGeneratorForm::BitBtnDeleteClick() {
  if (newQuery_) {
    BitBtnCancelClick();
    return;
  }
  if (currentCode().isEmpty()) return;
  bool deleted = false;
  Guarded([&] { deleted = generator_.DeleteQuery(currentCode().toStdString()); });
  // When the delete fails or is refused, the query stays shown.
  if (!deleted) return;
  FillQueries();
  BitBtnCancelClick();
}

void QueryGeneratorForm::BitBtnCancelClick() {
  newQuery_ = false;
  queryCombo->setCurrentIndex(-1);
  queryCombo->setEditText(QString());
  descriptionEdit->clear();
  ReloadLines();
}

void QueryGeneratorForm::BitBtnPreviewClick() {
  // A failed test has told the officer what is wrong.
  if (currentCode().isEmpty() || !generator_.TestLines(lines_)) return;
  // The button stays disabled while the report is built, so it cannot be started twice.
  BitBtnPreview->setEnabled(false);
  // The lines as they stand on the screen are tried; saving them is Save's work.
  Guarded([&] {
    const std::string code = currentCode().toStdString();
    const std::vector<app::SelectedEmployee> employees = generator_.PreviewLines(lines_);
    ui_.ShowReport(
        reports::Report{reports::QueryListing(session_, generator_.Find(code)->description, employees)});
  });
  BitBtnPreview->setEnabled(true);
}

bool QueryGeneratorForm::SettleEdits() {
  // With nothing edited, or no code to save under, there is nothing to settle.
  if (!edited_ || currentCode().isEmpty()) return true;
  // Cancel stays with the lines in hand, as the other forms' question does.
  const Answer answer = ui_.Ask("Do you want Save Query ?", "Query", Buttons::YesNoCancel);
  if (answer == Answer::Yes) return BitBtnSaveClick();
  // Cancel, or any answer other than Yes or No, keeps the edits and stops the caller.
  if (answer != Answer::No) return false;
  ReloadLines();
  return true;
}

// Edits are settled first. A saved query must then pass Test or the form stays open, and only the
// first choice, "Use Query", makes it the selection.
void QueryGeneratorForm::closeEvent(QCloseEvent* event) {
  if (!SettleEdits()) {
    event->ignore();
    return;
  }
  const std::string code = currentCode().toStdString();
  if (!code.empty()) {
    if (!generator_.Test(code)) {
      event->ignore();
      return;
    }
    const int choice =
        ui_.Choose("What to do with this query ?", "Query", {"Use Query", "Current Query remain unchanged."});
    if (choice == 0)
      Guarded([&] {
        generator_.Use(code);
        // usedQuery is set only after Use succeeds; otherwise it stays empty.
        usedQuery = code;
      });
  }
  QDialog::closeEvent(event);
}

bool QueryGeneratorForm::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the condition grid are handled here.
  if (watched != conditionGrid || event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const int row = conditionGrid->currentRow();
  // F4 asks before deleting the current line; the key is consumed whatever the answer.
  if (key == Qt::Key_F4 && row >= 0 && row < static_cast<int>(lines_.size())) {
    if (ui_.AskDestructive("Are you sure to delete this Line ?", "Confirm", Buttons::YesNo) == Answer::Yes) {
      lines_.erase(lines_.begin() + row);
      edited_ = true;
    }
    RefreshLines();
    return true;
  }
  // F2 opens the value chooser only in the value column.
  if (key == Qt::Key_F2 && conditionGrid->currentColumn() == ColValue) {
    ChooseValue(row);
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && conditionGrid->currentColumn() == ColRelation &&
      row == static_cast<int>(lines_.size()) - 1) {  // while a cell is edited its editor has the keys
    Guarded([&] { AddLine(0); });
    RefreshLines();
    return true;
  }
  // Insert appends an empty line wherever the cursor is.
  if (key == Qt::Key_Insert) {
    Guarded([&] { AddLine(0); });
    RefreshLines();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Errors derived from std::exception are shown to the officer; any other exception passes to the
// caller.
void QueryGeneratorForm::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

}  // namespace yearend::gui
