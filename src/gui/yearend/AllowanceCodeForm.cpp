// Allowance / Deduction Code Maintenance form: the code grid, its keys and the detail controls.
#include "gui/yearend/AllowanceCodeForm.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/QtText.h"
#include "gui/yearend/ChoiceDelegate.h"
#include "gui/yearend/FixedColumnsTableView.h"

namespace yearend::gui {

namespace {

using Kind = AllowanceColumn::Kind;

}  // namespace

// The grid's view of the codes; edits go to the row the maintenance holds in edit.
class AllowanceCodeModel : public QAbstractTableModel {
 public:
  // run_ carries out an action and returns whether it finished. It reports errors itself, so
  // setData can simply return its result.
  AllowanceCodeModel(AllowanceCodeMaintenance& codes, std::function<bool(const std::function<void()>&)> run,
                     QObject* parent)
      : QAbstractTableModel(parent), codes_(codes), run_(std::move(run)) {}

  // codes_ holds the rows, so any change to them is shown by resetting the whole model.
  void Reload() {
    beginResetModel();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : codes_.rowCount();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(Columns().size());
  }

  // Check columns answer only CheckStateRole, with "T" ticked and anything else unticked. Amounts
  // show and edit with two decimals, choices show their text rather than the stored value, and
  // numbers and amounts are aligned right.
  QVariant data(const QModelIndex& index, int role) const override {
    const AllowanceColumn& column = Columns()[static_cast<size_t>(index.column())];
    const data::Value value = codes_.value(index.row(), column.field);
    if (column.kind == Kind::Check) {
      if (role == Qt::CheckStateRole) return value.asText() == "T" ? Qt::Checked : Qt::Unchecked;
      return {};
    }
    if (role == Qt::EditRole)
      return column.kind == Kind::Amount ? Q(value.asMoney().toText(2)) : Q(value.asText());
    if (role == Qt::DisplayRole) {
      if (column.kind == Kind::Choice) return ChoiceDelegate::TextOf(column.choices, value.asText());
      if (column.kind == Kind::Amount) return Q(value.asMoney().toText(2));
      return Q(value.asText());
    }
    if (role == Qt::TextAlignmentRole && (column.kind == Kind::Amount || column.kind == Kind::Number))
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }

  // A locked cell stays selectable but is neither editable nor checkable, so the grid never offers
  // an edit of a locked field.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const AllowanceColumn& column = Columns()[static_cast<size_t>(index.column())];
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (codes_.isLocked(index.row(), column.field)) return flags;
    return flags | (column.kind == Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
  }

  // Turns the edited value into what is stored: "T" or "F" for a check, a number for Number and
  // Amount, and text otherwise. Any other role is refused with false.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    const AllowanceColumn& column = Columns()[static_cast<size_t>(index.column())];
    data::Value stored;
    if (column.kind == Kind::Check) {
      if (role != Qt::CheckStateRole) return false;
      stored = value.value<Qt::CheckState>() == Qt::Checked ? "T" : "F";
    } else if (role != Qt::EditRole) {
      return false;
    } else if (column.kind == Kind::Number || column.kind == Kind::Amount) {
      bool ok = false;
      const double number = value.toString().trimmed().isEmpty() ? 0 : value.toString().toDouble(&ok);
      if (!ok && !value.toString().trimmed().isEmpty()) {
        // Letters in an amount are refused aloud, never read as 0.00.
        const std::string typed = value.toString().trimmed().toStdString();
        std::string heading = column.heading;
        std::replace(heading.begin(), heading.end(), '~', ' ');
        // The throw runs inside run_, so the message reaches the user through Run and setData
        // returns false. The heading's '~' line breaks are shown as spaces.
        return run_([&] { throw YearEndError(heading + ": '" + typed + "' is not a valid number."); });
      }
      stored = number;
    } else {
      stored = value.toString().toStdString();
    }
    const int row = index.row();
    // Edit(row) comes before set so that the field is written to that row; a refused edit leaves
    // changed false.
    const bool changed = run_([&] {
      codes_.Edit(row);
      codes_.set(column.field, stored);
    });
    // The whole row is signalled as changed, so every cell in it is redrawn after the edit.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return changed;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // A '~' in a heading marks a line break, and the header is sized for two lines.
    return Q(Columns()[static_cast<size_t>(section)].heading).replace('~', '\n');
  }

  static const std::vector<AllowanceColumn>& Columns() { return AllowanceCodeMaintenance::GridColumns(); }

 private:
  AllowanceCodeMaintenance& codes_;
  std::function<bool(const std::function<void()>&)> run_;
};

// codes_ is built from the database, session and ui. addCode_, when given, is a code added when
// the form is first shown.
AllowanceCodeForm::AllowanceCodeForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent,
                                     std::optional<std::string> addCode)
    : QDialog(parent), codes_(db, session, ui), ui_(ui), addCode_(std::move(addCode)) {
  setObjectName("TFormAllowCode");
  setWindowTitle("Allowance / Deduction Code Maintenance");
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Sorted by", this));
  ComboSortedBy = new QComboBox(this);
  ComboSortedBy->setObjectName("ComboSortedBy");
  ComboSortedBy->addItems({"Code", "Description"});
  top->addWidget(ComboSortedBy);
  LabelSearch = new QLabel("Search Code :", this);
  LabelSearch->setObjectName("LabelSearch");
  top->addWidget(LabelSearch);
  EditSearch = new QLineEdit(this);
  top->addWidget(EditSearch, 1);
  top->addWidget(new QLabel("Fixed Col", this));
  SpinFixedCol = new QSpinBox(this);
  SpinFixedCol->setObjectName("SpinFixedCol");
  // The number of fixed columns ranges from none to all but one.
  SpinFixedCol->setRange(0, static_cast<int>(AllowanceCodeMaintenance::GridColumns().size()) - 1);
  // This is set before the spin box is connected, so setFixedColumns(1) below applies the same
  // starting value.
  SpinFixedCol->setValue(1);
  top->addWidget(SpinFixedCol);
  outer->addLayout(top);

  codeGrid = new FixedColumnsTableView(this);
  codeGrid->setObjectName("wwDBGrid1");
  model_ = new AllowanceCodeModel(
      codes_, [this](const std::function<void()>& action) { return Run(action); }, this);
  codeGrid->setModel(model_);
  codeGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  codeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double-click adds a code; typing or F2 edits the cell.
  codeGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  codeGrid->verticalHeader()->setDefaultSectionSize(codeGrid->fontMetrics().height() + 8);
  const int charWidth = codeGrid->fontMetrics().horizontalAdvance(QLatin1Char('X'));
  for (int c = 0; c < model_->columnCount(); ++c) {
    const AllowanceColumn& column = AllowanceCodeMaintenance::GridColumns()[static_cast<size_t>(c)];
    // Widths are counted in widths of 'X', at least 4, plus 12 pixels; a width of 10, for example,
    // gives 10 × charWidth + 12.
    codeGrid->setColumnWidth(c, std::max(column.width, 4) * charWidth + 12);
    if (column.kind == Kind::Choice)
      codeGrid->setItemDelegateForColumn(c, new ChoiceDelegate(column.choices, codeGrid));
  }
  codeGrid->horizontalHeader()->setFixedHeight(codeGrid->fontMetrics().height() * 2 + 10);
  codeGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both filters lead to eventFilter, which acts only on key presses sent to the grid itself.
  codeGrid->installEventFilter(this);
  codeGrid->viewport()->installEventFilter(this);
  codeGrid->setFixedColumns(1);
  outer->addWidget(codeGrid, 1);

  auto* details = new QGridLayout;
  ComboFormula = new QComboBox(this);
  ComboFormula->setObjectName("ComboFormula");
  for (const Choice& c : AllowanceCodeMaintenance::FormulaChoices())
    ComboFormula->addItem(Q(c.text), Q(c.value));
  details->addWidget(new QLabel("Formula", this), 0, 0);
  details->addWidget(ComboFormula, 0, 1);
  EditGlClass = new QLineEdit(this);
  EditGlClass->setMaxLength(8);
  details->addWidget(new QLabel("GL Class", this), 0, 2);
  details->addWidget(EditGlClass, 0, 3);
  EditGlCode = new QLineEdit(this);
  EditGlCode->setMaxLength(30);
  details->addWidget(new QLabel("GL Account#", this), 0, 4);
  details->addWidget(EditGlCode, 0, 5);
  CheckRecurring = new QCheckBox("Recurring", this);
  CheckGross = new QCheckBox("Gross", this);
  CheckAnnualLeave = new QCheckBox("Annual Leave", this);
  details->addWidget(CheckRecurring, 1, 1);
  details->addWidget(CheckGross, 1, 3);
  details->addWidget(CheckAnnualLeave, 1, 5);
  details->addWidget(new QLabel("Trn No", this), 0, 6);
  LabelTrnno = new QLabel(this);
  LabelTrnno->setObjectName("LabelTrnno");
  details->addWidget(LabelTrnno, 0, 7);
  details->setColumnStretch(5, 1);
  outer->addLayout(details);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  buttons->addWidget(BitBtnClose);
  outer->addLayout(buttons);
  resize(1000, 560);

  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(SpinFixedCol, &QSpinBox::valueChanged, codeGrid, &FixedColumnsTableView::setFixedColumns);
  // Changing the order reloads the grid, relabels the search box for the new key and puts the
  // cursor on the first row.
  connect(ComboSortedBy, &QComboBox::activated, this, [this](int index) {
    Run([&] {
      codes_.setOrder(index == 0 ? AllowanceCodeMaintenance::Order::Code
                                 : AllowanceCodeMaintenance::Order::Description);
    });
    LabelSearch->setText(Q(codes_.searchCaption()));
    model_->Reload();
    Select(0);
  });
  connect(EditSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
    // find gives -1 when nothing matches, and the cursor then stays where it is.
    const int row = codes_.find(text.toStdString());
    if (row >= 0) Select(row);
  });
  connect(codeGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // Double-clicks on check columns are left alone; anywhere else a double-click adds a code.
    if (AllowanceCodeMaintenance::GridColumns()[static_cast<size_t>(index.column())].kind != Kind::Check)
      AddCode();
  });
  // Any context-menu request, such as a right-click, deletes the current code; no menu is shown.
  connect(codeGrid, &QWidget::customContextMenuRequested, this, [this] { DeleteCode(); });
  // Every cursor move goes through CurrentRowChanged, which posts a row in edit before leaving it.
  connect(codeGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            CurrentRowChanged(current.row(), previous.row());
          });
  connect(ComboFormula, &QComboBox::activated, this, [this](int index) {
    // The combo's item data, not its text, is stored in IS_GROSS_RATEPAY.
    SetDetail("IS_GROSS_RATEPAY", ComboFormula->itemData(index).toString().toStdString());
  });
  connect(EditGlClass, &QLineEdit::textEdited, this,
          [this](const QString& text) { SetDetail("GLCLASS", text.toStdString()); });
  connect(EditGlCode, &QLineEdit::textEdited, this,
          [this](const QString& text) { SetDetail("GLCODE", text.toStdString()); });
  // Each box writes "T" or "F" to its field, the same values the grid uses for checks.
  for (auto [box, field] : {std::pair{CheckRecurring, "IS_RECURRING"}, std::pair{CheckGross, "IS_GROSS"},
                            std::pair{CheckAnnualLeave, "IS_ANL"}}) {
    connect(box, &QCheckBox::clicked, this,
            [this, field](bool ticked) { SetDetail(field, ticked ? "T" : "F"); });
  }
}

AllowanceCodeForm::~AllowanceCodeForm() = default;

// Returns true only when the action finishes. A YearEndError is shown through ui_, an
// InternalFault is dropped, and any other exception is not caught here.
bool AllowanceCodeForm::Run(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const YearEndError& e) {
    ui_.Error(e.what());
  } catch (const InternalFault&) {
    // A locked field: the controls do not offer it, nothing to tell the user.
  }
  return false;
}

// Rows outside the grid are ignored, so Select(0) on an empty grid does nothing. Otherwise the
// cursor moves and the detail controls are refilled.
void AllowanceCodeForm::Select(int row, int column) {
  if (row < 0 || row >= model_->rowCount()) return;
  codeGrid->setCurrentIndex(model_->index(row, column));
  LoadDetails();
}

// The body runs once, on the first show. It opens codes_, adds addCode_ if given, and locks the
// controls in read-only mode before the first fill.
void AllowanceCodeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  codes_.Open();
  if (addCode_) Run([&] { codes_.AddCode(*addCode_); });
  const bool readOnly = codes_.readOnly();
  for (QWidget* w : std::initializer_list<QWidget*>{ComboFormula, EditGlClass, EditGlCode, CheckRecurring,
                                                    CheckGross, CheckAnnualLeave})
    w->setEnabled(!readOnly);
  if (readOnly) codeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  model_->Reload();
  int row = 0;
  if (addCode_) {
    // The last row whose code equals addCode_ gets the cursor; without a match it stays on row 0.
    for (int r = 0; r < codes_.rowCount(); ++r)
      if (codes_.value(r, "ALLOW_CODE").asText() == *addCode_) row = r;
  }
  Select(row);
}

// Called for each move of the grid cursor. Moves the form makes itself set loading_ and are let
// through without action.
void AllowanceCodeForm::CurrentRowChanged(int row, int previous) {
  (void)previous;
  if (loading_) return;
  // Leaving the row in edit posts it first.
  if (codes_.editing() && codes_.editRow() != row) {
    const int editRow = codes_.editRow();
    if (!Run([&] { codes_.Post(); })) {
      // The row in edit keeps the cursor until it is corrected or cancelled.
      QTimer::singleShot(0, this, [this, editRow] {
        loading_ = true;
        codeGrid->setCurrentIndex(model_->index(editRow, 0));
        loading_ = false;
        LoadDetails();
      });
      return;
    }
    loading_ = true;
    // The grid is reloaded after a post and the cursor is kept within the rows; for example, row 9
    // when there are 9 rows goes to row 8.
    model_->Reload();
    codeGrid->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
    loading_ = false;
  }
  LoadDetails();
}

// loading_ is held while the controls are filled, so SetDetail and CurrentRowChanged ignore
// anything this causes.
void AllowanceCodeForm::LoadDetails() {
  loading_ = true;
  const int row = codeGrid->currentIndex().row();
  // A value not among the formula choices gives findData -1, which leaves the combo blank.
  ComboFormula->setCurrentIndex(ComboFormula->findData(Q(codes_.value(row, "IS_GROSS_RATEPAY").asText())));
  ComboFormula->setEnabled(!codes_.isLocked(row, "IS_GROSS_RATEPAY"));
  EditGlClass->setText(Q(codes_.value(row, "GLCLASS").asText()));
  EditGlCode->setText(Q(codes_.value(row, "GLCODE").asText()));
  CheckRecurring->setChecked(codes_.value(row, "IS_RECURRING").asText() == "T");
  CheckGross->setChecked(codes_.value(row, "IS_GROSS").asText() == "T");
  CheckAnnualLeave->setChecked(codes_.value(row, "IS_ANL").asText() == "T");
  LabelTrnno->setText(Q(codes_.value(row, "TRNNO").asText()));
  loading_ = false;
}

// Edits made while loading, or with no current row, are dropped. Otherwise the current row is put
// in edit and the field is set.
void AllowanceCodeForm::SetDetail(const char* field, const data::Value& value) {
  if (loading_) return;
  const int row = codeGrid->currentIndex().row();
  if (row < 0) return;
  Run([&] {
    codes_.Edit(row);
    codes_.set(field, value);
  });
}

// Insert must succeed before the grid is reloaded. The reload sets loading_ so that
// CurrentRowChanged does not post the new row. The cursor then goes to the inserted row and its
// first cell opens for editing.
void AllowanceCodeForm::AddCode() {
  if (codes_.readOnly()) return;
  if (!Run([&] { codes_.Insert(); })) return;
  loading_ = true;
  model_->Reload();
  loading_ = false;
  Select(codes_.editRow());
  codeGrid->edit(model_->index(codes_.editRow(), 0));
}

void AllowanceCodeForm::DeleteCode() {
  if (codes_.readOnly()) return;
  const int row = codeGrid->currentIndex().row();
  if (row < 0) return;
  loading_ = true;
  // The grid is reloaded even if the delete fails. After a delete the cursor stays at the same
  // index or moves to the new last row; for example, deleting row 4 of 5 leaves it on row 3. An
  // empty grid gets no cursor.
  const bool deleted = Run([&] { codes_.Delete(row); });
  model_->Reload();
  loading_ = false;
  if (deleted) Select(std::min(row, model_->rowCount() - 1));
}

// If codes_ cannot close, the event is ignored and the form stays open.
void AllowanceCodeForm::closeEvent(QCloseEvent* event) {
  if (!Run([&] { codes_.Close(); })) return event->ignore();
  // QDialog's own close handling would call reject(), which comes back here.
  done(QDialog::Rejected);
  event->accept();
}

// Escape and other rejects go through closeEvent, so codes_ is closed there as well.
void AllowanceCodeForm::reject() { close(); }

// On the grid, Insert adds a code, F4 deletes the current one and Enter moves focus to the next
// control. Every other key and event goes on to QDialog.
bool AllowanceCodeForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == codeGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Insert:
        AddCode();
        return true;
      case Qt::Key_F4:
        DeleteCode();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        focusNextChild();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace yearend::gui
