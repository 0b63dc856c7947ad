// Stock option entry and import forms.
#include "gui/records/StockOptionForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "common/TextUtils.h"
#include "gui/common/GridColumns.h"
#include "gui/common/PendingEdit.h"
#include "gui/common/QtText.h"
#include "gui/records/EmployeePickers.h"
#include "records/RecordImports.h"

namespace yearend::gui {

namespace {

// This maps a stored field name to its column header; '~' in a title marks a line break.
struct ColumnTitle {
  const char* field;
  const char* title;
};
const ColumnTitle kTitles[] = {{"RCB_NO", "RCB No"},
                               {"COMPY_NAME", "Company name"},
                               {"SHARE_TYPE", "Plan Type"},
                               {"DATE_SOG", "ESOP/ESOW~Granted Date"},
                               {"DATE_ESO", "Date of ~Exercise of ~Stock Option"},
                               {"PRICE_SO", "Exercise ~Price of ~Stock Option"},
                               {"MKT_VAL_SOG", "Mkt Value ~at Time of Stock ~Option Grant $"},
                               {"MKT_VAL_ESO", "Mkt Value ~at Time of ~Exercise $"},
                               {"NUM_SHARE_ACQ", "No. of ~Shares ~Acquired"},
                               {"EESOP", "EESOP Scheme $"},
                               {"CSOP", "CSOP Scheme $"},
                               {"ERIS", "ERIS(Start Up)$"},
                               {"GROSS_NQTE", "Gross Amount ~not Qualifying ~for Exemption $"},
                               {"GROSS_SOG", "Gross Amount ~of Stock ~Option Gain $"},
                               {"REMARK1", "Remark 1"},
                               {"REMARK2", "Remark 2"}};

// A field with no entry in kTitles uses its own name as the header.
QString TitleOf(const std::string& field) {
  for (const ColumnTitle& t : kTitles)
    if (field == t.field) return QString(t.title).replace('~', '\n');
  return Q(field);
}

// Gross amounts and the scheme exemption columns cannot be edited in the grid; Assign ignores them
// as well.
bool ReadOnly(const std::string& field) {
  return field == "GROSS_NQTE" || field == "GROSS_SOG" || field == "EESOP" || field == "CSOP" ||
         field == "ERIS";
}

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

// Prices, values and share counts show five decimals and money shows two; an unknown field shows
// blank.
QString Shown(const records::OptionRow& r, const std::string& f) {
  auto date = [](const Date& d) { return d.isNull() ? QString() : Q(d.dmy()); };
  if (f == "RCB_NO") return Q(r.rcbNo);
  if (f == "COMPY_NAME") return Q(r.companyName);
  if (f == "SHARE_TYPE") return Q(r.shareType);
  if (f == "DATE_SOG") return date(r.granted);
  if (f == "DATE_ESO") return date(r.exercised);
  if (f == "PRICE_SO") return Number(r.price, 5);
  if (f == "MKT_VAL_SOG") return Number(r.grantValue, 5);
  if (f == "MKT_VAL_ESO") return Number(r.exerciseValue, 5);
  if (f == "NUM_SHARE_ACQ") return Number(r.shares, 5);
  if (f == "EESOP") return Number(r.eesop, 2);
  if (f == "CSOP") return Number(r.csop, 2);
  if (f == "ERIS") return Number(r.eris, 2);
  if (f == "GROSS_NQTE") return Number(r.grossNotQualifying, 2);
  if (f == "GROSS_SOG") return Number(r.gross, 2);
  if (f == "REMARK1") return Q(r.remark1);
  if (f == "REMARK2") return Q(r.remark2);
  return {};
}

// Puts a typed cell into the row buffer; throws RecordError for a value its field cannot hold.
void Assign(records::OptionRow& r, const std::string& f, const QString& typed) {
  // Text is trimmed first. Blank dates become null and blank numbers 0.0, so clearing a cell is
  // never refused.
  const std::string t = TrimSpaces(typed.toStdString());
  auto date = [&]() {
    if (t.empty()) return Date();
    const auto d = Date::ParseDmy(t);
    if (!d) throw records::RecordError("'" + t + "' is not a valid date");
    return *d;
  };
  auto number = [&]() {
    if (t.empty()) return 0.0;
    double value = 0;
    // from_chars must consume the whole text: "12.5" is accepted, while "1,000" stops at the comma
    // and is refused.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error != std::errc() || end != t.data() + t.size())
      throw records::RecordError("'" + t + "' is not a valid number");
    return value;
  };
  if (f == "RCB_NO")
    r.rcbNo = t;
  else if (f == "COMPY_NAME")
    r.companyName = t;
  else if (f == "SHARE_TYPE")
    r.shareType = UpperCase(t);
  else if (f == "DATE_SOG")
    r.granted = date();
  else if (f == "DATE_ESO")
    r.exercised = date();
  else if (f == "PRICE_SO")
    r.price = number();
  else if (f == "MKT_VAL_SOG")
    r.grantValue = number();
  else if (f == "MKT_VAL_ESO")
    r.exerciseValue = number();
  else if (f == "NUM_SHARE_ACQ")
    r.shares = number();
  else if (f == "REMARK1")
    r.remark1 = t;
  else if (f == "REMARK2")
    r.remark2 = t;
}

}  // namespace

std::vector<std::string> StockOptionForm::Columns(records::OptionKind kind) {
  // The Remark page has just the two remark columns. Other pages have nine common columns, then
  // their exemptField if it is not null, then the two gross columns: 12 columns with an exempt
  // field, 11 without.
  if (kind == records::OptionKind::Remark) return {"REMARK1", "REMARK2"};
  std::vector<std::string> columns{"RCB_NO",   "COMPY_NAME",  "SHARE_TYPE",  "DATE_SOG",     "DATE_ESO",
                                   "PRICE_SO", "MKT_VAL_SOG", "MKT_VAL_ESO", "NUM_SHARE_ACQ"};
  if (const char* exempt = records::PageOf(kind).exemptField) columns.emplace_back(exempt);
  columns.emplace_back("GROSS_NQTE");
  columns.emplace_back("GROSS_SOG");
  return columns;
}

StockOptionForm::StockOptionForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), entry_(db, session, ui), ui_(ui) {
  setObjectName("TFormShare");
  setWindowTitle("Stock Option Data Entry");
  entry_.RebuildEmployeeList(false);
  pickers = new EmployeePickers(entry_.employees(), "wwDBLookupComboEmpNo", "wwDBLookupComboEmpName", this);
  SpinEditGroup = new QSpinBox(this);
  SpinEditGroup->setObjectName("SpinEditGroup");
  // Groups run from 1 to 99; a value above kMaximumGroups brings a warning but is still loaded.
  SpinEditGroup->setRange(1, 99);
  CheckBoxRCB = new QCheckBox("Populate RCB No", this);
  CheckBoxRCB->setObjectName("CheckBoxRCB");
  CheckBoxRCB->setChecked(true);

  pages = new QTabWidget(this);
  pages->setObjectName("PageControl1");
  const char* gridNames[] = {"wwDBGridESOP", "wwDBGridEESOP", "wwDBGridCSOP", "wwDBGridERIS",
                             "wwDBGridRemark"};
  for (const records::OptionPage& page : records::OptionPages()) {
    const std::vector<std::string> columns = Columns(page.kind);
    auto* grid = new QTableWidget(0, static_cast<int>(columns.size()), this);
    // Grid names are chosen by the numeric value of each page's kind, in the order of gridNames.
    grid->setObjectName(gridNames[static_cast<size_t>(page.kind)]);
    QStringList titles;
    for (const std::string& c : columns) titles << TitleOf(c);
    grid->setHorizontalHeaderLabels(titles);
    grid->horizontalHeader()->setDefaultSectionSize(page.kind == records::OptionKind::Remark ? 380 : 100);
    // All grids share one CellEdited handler, which works on the grid of the page currently shown.
    connect(grid, &QTableWidget::cellChanged, this, &StockOptionForm::CellEdited);
    grids_.push_back(grid);
    pages->addTab(grid, page.caption);
  }

  BitBtnNew = new QPushButton("&New", this);
  BitBtnDelete = new QPushButton("&Delete", this);
  BitBtnSave = new QPushButton("&Save", this);
  BitBtnRecalculate = new QPushButton("&Recalculate", this);
  BitBtnClose = new QPushButton("Close", this);
  auto* top = new QHBoxLayout;
  top->addWidget(pickers, 1);
  top->addWidget(new QLabel("Group item", this));
  top->addWidget(SpinEditGroup);
  top->addWidget(CheckBoxRCB);
  auto* buttons = new QHBoxLayout;
  const char* names[] = {"BitBtnNew", "BitBtnDelete", "BitBtnSave", "BitBtnRecalculate", "BitBtnClose"};
  int i = 0;
  for (QPushButton* b : {BitBtnNew, BitBtnDelete, BitBtnSave, BitBtnRecalculate, BitBtnClose}) {
    b->setObjectName(names[i++]);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  // The stretch before the fifth button keeps Close apart at the right.
  buttons->insertStretch(4);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages, 1);
  layout->addLayout(buttons);
  resize(1180, 520);

  connect(BitBtnNew, &QPushButton::clicked, this, &StockOptionForm::BitBtnNewClick);
  connect(BitBtnDelete, &QPushButton::clicked, this, &StockOptionForm::BitBtnDeleteClick);
  connect(BitBtnSave, &QPushButton::clicked, this, &StockOptionForm::BitBtnSaveClick);
  connect(BitBtnRecalculate, &QPushButton::clicked, this, &StockOptionForm::BitBtnRecalculateClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(pickers, &EmployeePickers::picked, this, [this](const QString& code) { PickEmployee(code); });
  connect(pickers, &EmployeePickers::moved, this, [this] {
    // Another employee always starts at group item 1.
    SpinEditGroup->setValue(1);
    Refresh();
  });
  pickers->beforeMove = [this] { return SettleEdit(); };
  // Leaving a page or a group item posts the row being edited, as leaving the grid does.
  connect(pages, &QTabWidget::currentChanged, this, [this] {
    // This runs after the tab has changed, which is why BitBtnSaveClick saves with editedKind_ and
    // not the new page's kind.
    BitBtnSaveClick();
    Refresh();
  });
  connect(SpinEditGroup, &QSpinBox::valueChanged, this, [this](int group) {
    // The pending row is saved from rows_, which still holds the previous group's buffer, before
    // Refresh loads the new group.
    BitBtnSaveClick();
    if (group > records::StockOptionEntry::kMaximumGroups)
      ui_.Warning(records::StockOptionEntry::kTooManyGroups);
    Refresh();
  });
  pickers->Refill();
}

void StockOptionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // Only the first showing selects the first employee when none is current.
  if (!entry_.employees().current()) entry_.employees().First();
  pickers->ShowCurrent();
  Refresh();
}

records::OptionKind StockOptionForm::kind() const {
  // With no tab selected, currentIndex is -1 and is clamped to the first page.
  return records::OptionPages()[static_cast<size_t>(std::max(0, pages->currentIndex()))].kind;
}

std::string StockOptionForm::currentEmployee() {
  const records::PickedEmployee* e = entry_.employees().current();
  return e ? e->empNo : std::string();
}

bool StockOptionForm::PickEmployee(const QString& code) {
  if (!SettleEdit()) {
    pickers->ShowCurrent();
    return false;
  }
  const bool found = entry_.employees().Select(code.toStdString());
  if (!found) ui_.Warning("Invalid Employee#");
  pickers->ShowCurrent();
  // Picking an employee always resets the group to 1, even when the code was not found.
  SpinEditGroup->setValue(1);
  Refresh();
  return found;
}

void StockOptionForm::Refresh() {
  refreshing_ = true;
  // Refresh clears any edit in hand; rows_ is the buffer that typed cells are written into until
  // they are saved.
  editedRow_ = -1;
  refusedColumn_ = -1;
  const records::OptionKind k = kind();
  rows_ = currentEmployee().empty() ? std::vector<records::OptionRow>{}
                                    : entry_.Rows(currentEmployee(), SpinEditGroup->value(), k);
  // Only the shown page's grid is rebuilt; the other grids keep their old contents until their tab
  // is shown.
  QTableWidget* g = grid(k);
  const std::vector<std::string> columns = Columns(k);
  g->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      auto* item =
          new QTableWidgetItem(Shown(rows_[static_cast<size_t>(r)], columns[static_cast<size_t>(c)]));
      if (ReadOnly(columns[static_cast<size_t>(c)])) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      g->setItem(r, c, item);
    }
  FitColumnsToText(g);
  if (!rows_.empty()) g->setCurrentCell(0, 0);
  refreshing_ = false;
}

void StockOptionForm::CellEdited(int row, int column) {
  // Edits made in code while refreshing_ is set, and rows beyond the buffer, are ignored.
  if (refreshing_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Moving to another row posts the one left, as the grid does.
  if (editedRow_ >= 0 && editedRow_ != row && !BitBtnSaveClick()) return;
  TakeCell(row, column);
}

bool StockOptionForm::TakeCell(int row, int column) {
  QTableWidget* g = grid(kind());
  // The row is in hand from the first key typed, refused or not: Close and the pickers ask about it.
  editedRow_ = row;
  // The page is recorded so that a later save, after a tab switch, goes to the page the row came
  // from.
  editedKind_ = kind();
  try {
    Assign(rows_[static_cast<size_t>(row)], Columns(kind())[static_cast<size_t>(column)],
           g->item(row, column)->text());
    // A successful store clears the refusal only when it was for this same column.
    if (refusedColumn_ == column) refusedColumn_ = -1;
    return true;
  } catch (const std::exception& e) {
    refusedColumn_ = column;
    ui_.Error(ColumnCaption(g, column).toStdString() + ": " + FailureText(e));
    KeepRefusedCell(g, row, column);
    return false;
  }
}

void StockOptionForm::BitBtnNewClick() {
  const std::string code = pickers->typedCode().toStdString();
  // New needs the typed code to be the employee loaded; otherwise it warns and stops.
  if (code != currentEmployee()) {
    ui_.Warning("Invalid Employee#  !");
    return;
  }
  // Switching to the first page fires currentChanged, which saves any pending row before the new
  // one is made.
  pages->setCurrentIndex(0);
  Guarded([&] { entry_.New(code, SpinEditGroup->value(), CheckBoxRCB->isChecked()); });
  Refresh();
}

void StockOptionForm::BitBtnDeleteClick() {
  if (currentEmployee().empty()) return;
  Guarded([&] { entry_.Delete(currentEmployee(), SpinEditGroup->value()); });
  Refresh();
}

bool StockOptionForm::BitBtnSaveClick() {
  if (editedRow_ < 0) return true;
  // A refused cell is retried only while its page is still shown; otherwise, or if it is still
  // refused, nothing is saved.
  if (refusedColumn_ >= 0 && (editedKind_ != kind() || !TakeCell(editedRow_, refusedColumn_))) return false;
  bool saved = false;
  Guarded([&] {
    entry_.Save(rows_[static_cast<size_t>(editedRow_)], editedKind_);
    saved = true;
  });
  if (saved) {
    editedRow_ = -1;
    // The grid is rebuilt only when the saved row's page is the one shown; the tab handlers
    // refresh for themselves.
    if (editedKind_ == kind()) Refresh();
  }
  return saved;
}

void StockOptionForm::BitBtnRecalculateClick() {
  // The recalculation rereads every row: an edit in hand is settled first, never dropped.
  if (!SettleEdit()) return;
  Guarded([&] { entry_.Recalculate(); });
  // After recalculating, the first page is shown.
  pages->setCurrentIndex(0);
  Refresh();
}

bool StockOptionForm::SettleEdit() {
  if (editedRow_ < 0) return true;
  const std::string employee = currentEmployee();
  const bool settled = SettlePendingEdit(
      ui_, employee.empty() ? std::string("the record") : employee, [this] { return BitBtnSaveClick(); },
      [this] {
        editedRow_ = -1;
        refusedColumn_ = -1;
      });
  // Refresh follows either way of settling, so the grid shows what is stored.
  if (settled) Refresh();
  return settled;
}

void StockOptionForm::closeEvent(QCloseEvent* event) {
  if (!SettleEdit()) return event->ignore();
  QDialog::closeEvent(event);
}

void StockOptionForm::reject() {
  // Esc asks as Close does.
  if (SettleEdit()) QDialog::reject();
}

void StockOptionForm::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

StockOptionImportDialog::StockOptionImportDialog(data::Database& db, const app::Session& session, Ui& ui,
                                                 QWidget* parent)
    : QDialog(parent), entry_(db, session, ui), ui_(ui) {
  setObjectName("TFormImportShare");
  setWindowTitle("Import Share option ");
  // The file name defaults to TAX.CSV in the session's base directory.
  EditFileName = new QLineEdit(QString::fromStdString((session.BaseDir / "TAX.CSV").string()), this);
  EditFileName->setObjectName("EditFileName");
  BitBtnImport = new QPushButton("&Import", this);
  BitBtnImport->setObjectName("BitBtnImport");
  auto* form = new QFormLayout;
  form->addRow("Import Filename", EditFileName);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(BitBtnImport, 0, Qt::AlignRight);
  resize(560, 110);
  connect(BitBtnImport, &QPushButton::clicked, this, &StockOptionImportDialog::BitBtnImportClick);
}

void StockOptionImportDialog::BitBtnImportClick() {
  try {
    // The employee list is rebuilt on every import, before the file is read.
    entry_.RebuildEmployeeList(false);
    lastResult =
        records::ImportSharesCsv(entry_, records::ImportFileName(EditFileName->text().toStdString()));
    // A declined import shows no summary; otherwise the counts of lines read, stored and failed
    // are shown.
    if (lastResult.declined) return;
    ui_.Information("Lines read: " + std::to_string(lastResult.lines) + "\nStored: " +
                    std::to_string(lastResult.stored) + "\nFailed: " + std::to_string(lastResult.failed));
  } catch (const std::exception& e) {
    // Errors from reading or storing are shown, and lastResult keeps whatever it held before.
    ui_.Error(FailureText(e));
  }
}

}  // namespace yearend::gui
