// Additional Employee record form.
#include "gui/records/AdditionalRecordForm.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/TextUtils.h"
#include "gui/common/PendingEdit.h"
#include "gui/common/QtText.h"
#include "gui/records/EmployeePickers.h"
#include "records/RecordImports.h"
#include "yearend/ir8a/Ir8aAmountTable.h"

namespace yearend::gui {

namespace {

// IRDX8A's columns of two flags whose names tell nothing of what they hold.
constexpr const char* kAdjustVoluntaryFlag = "ID_TYPE";  // "Adjust Voluntary Contribution ?"
constexpr const char* kStockOptionGainsFlag = "ID_NOS";  // "Gains from exercise of stock option?"

// A form page scrolls down when the window is lower than its fields.
QWidget* Scrolled(QWidget* page) {
  // The area takes over the page, and addTab later reparents the area into the tab widget, so no
  // caller deletes either by hand.
  auto* area = new QScrollArea;
  area->setWidget(page);
  // With a resizable widget the page keeps the area's width and only grows downwards, which is why
  // the horizontal bar can stay off.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return area;
}

// Long captions are broken into lines at blanks, so their row is as high as the text.
QString Wrapped(const QString& caption, int width = 42) {
  // Example: "Whether CPF capping has been applied ?" has 38 characters, so it comes back
  // unchanged at the default width of 42.
  if (caption.size() <= width) return caption;
  QString out, line;
  for (const QString& word : caption.split(' ')) {
    // A single word longer than the width is never split and stays on a line of its own; a line
    // breaks only when adding the next word and its blank would pass the width.
    if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    // Example: the employer-contribution caption becomes "Contribution made by employer to any",
    // then "Pension/Provident Fund constituted", then "outside Singapore ", because adding
    // "Pension/Provident" to a 36-character line would make 55.
    line += (line.isEmpty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

AdditionalRecordForm::AdditionalRecordForm(data::Database& db, const app::Session& session, Ui& ui,
                                           QWidget* parent)
    : QDialog(parent), record_(db, session, ui), ui_(ui) {
  setObjectName("TFormEmpRec");
  setWindowTitle("Additional Employee record");

  employeeCodeCombo = EmployeePicker("wwDBLookupComboEmpNo", 160, this);
  employeeNameCombo = EmployeePicker("wwDBLookupComboEmpName", 280, this);
  // The filter is put on each combo and on its line edit, because focus usually lands on the line
  // edit; eventFilter treats both as the same picker.
  for (QComboBox* picker : {employeeCodeCombo, employeeNameCombo}) {
    picker->installEventFilter(this);
    picker->lineEdit()->installEventFilter(this);
  }

  pages = new QTabWidget(this);
  pages->setObjectName("PageControl1");
  // The IR8A Adjustment tab must stay the last one added, because OnAdjustmentTab recognises it
  // only by being at the last index.
  pages->addTab(Scrolled(BuildAdditionalRecord()), "Additional Record");
  pages->addTab(Scrolled(BuildValueInKind()), "Value in Kind ");
  pages->addTab(Scrolled(BuildHotel()), "Value of Hotel Accomodation");
  pages->addTab(Scrolled(BuildContinue()), "Continue");
  pages->addTab(Scrolled(BuildOtherRemark()), "Other Remark");
  pages->addTab(Scrolled(BuildMisc()), "Misc");
  // BuildAdjustment also creates the four adjustment navigation buttons, and BuildValueInKind
  // creates furnitureGrid and CheckBoxAddress, so the pages must be built before the connect calls
  // further down use those pointers.
  TabSheetAdjustment = BuildAdjustment();
  pages->addTab(Scrolled(TabSheetAdjustment), "IR8A Adjustment");

  BitBtnNew = new QPushButton("&New", this);
  BitBtnEdit = new QPushButton("&Edit", this);
  BitBtnDelete = new QPushButton("&Delete", this);
  BitBtnSave = new QPushButton("&Save", this);
  BitBtnCancel = new QPushButton("&Cancel", this);
  BitBtnImport = new QPushButton("&Import", this);
  BitBtnClose = new QPushButton("Close", this);
  // The names and buttons arrays run in parallel, and the loop below counts exactly seven.
  const char* names[] = {"BitBtnNew",    "BitBtnEdit",   "BitBtnDelete", "BitBtnSave",
                         "BitBtnCancel", "BitBtnImport", "BitBtnClose"};
  QPushButton* buttons[] = {BitBtnNew,    BitBtnEdit,   BitBtnDelete, BitBtnSave,
                            BitBtnCancel, BitBtnImport, BitBtnClose};
  for (int i = 0; i < 7; ++i) {
    buttons[i]->setObjectName(names[i]);
    // With autoDefault off no button takes Enter, so keyPressEvent can turn Enter into a move to
    // the next field.
    buttons[i]->setAutoDefault(false);
  }
  PopupMenuImport = new QMenu(this);
  PopupMenuImport->setObjectName("PopupMenuImport");
  PopupMenuImport->addAction("Benefit In Kind", this, &AdditionalRecordForm::ImportBenefitInKind);
  PopupMenuImport->addAction("Fitting && Furniture", this, &AdditionalRecordForm::ImportFittingFurniture);
  BitBtnImport->setMenu(PopupMenuImport);
  ButtonFirst = NavigationButton(QStyle::SP_MediaSkipBackward, "ButtonFirst", this);
  ButtonPrior = NavigationButton(QStyle::SP_MediaSeekBackward, "ButtonPrior", this);
  ButtonNext = NavigationButton(QStyle::SP_MediaSeekForward, "ButtonNext", this);
  ButtonLast = NavigationButton(QStyle::SP_MediaSkipForward, "ButtonLast", this);

  auto* pickers = new QHBoxLayout;
  pickers->addWidget(new QLabel("Employee Code ", this));
  pickers->addWidget(employeeCodeCombo);
  pickers->addSpacing(12);
  pickers->addWidget(new QLabel("Employee Name  ", this));
  pickers->addWidget(employeeNameCombo, 1);
  for (QPushButton* b : {ButtonFirst, ButtonPrior, ButtonNext, ButtonLast}) pickers->addWidget(b);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : buttons) row->addWidget(b);
  // Index 6 is the slot just before Close, so the stretch pushes Close to the far right and keeps
  // the other six together on the left.
  row->insertStretch(6);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pickers);
  layout->addWidget(pages, 1);
  layout->addLayout(row);
  resize(1100, 720);
  // The size is taken right after the initial resize; Esc in keyPressEvent returns to this size.
  designSize_ = size();

  // The file chooser sits in a member, so the two import actions only call chooseFile_ and get an
  // empty string when the user cancels.
  chooseFile_ = [this](const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
  };

  connect(BitBtnNew, &QPushButton::clicked, this, &AdditionalRecordForm::BitBtnNewClick);
  connect(BitBtnEdit, &QPushButton::clicked, this, &AdditionalRecordForm::BitBtnEditClick);
  connect(BitBtnDelete, &QPushButton::clicked, this, &AdditionalRecordForm::BitBtnDeleteClick);
  connect(BitBtnSave, &QPushButton::clicked, this, &AdditionalRecordForm::BitBtnSaveClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &AdditionalRecordForm::BitBtnCancelClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
  // Each navigation click first settles any unsaved edit; only if that succeeds is the record
  // moved, and Guarded then reports any error and refreshes every field.
  auto move = [this](bool (records::AdditionalEmployeeRecord::*to)()) {
    return [this, to] {
      if (SettleEdit()) Guarded([this, to] { (record_.*to)(); });
    };
  };
  connect(ButtonFirst, &QPushButton::clicked, this, move(&records::AdditionalEmployeeRecord::First));
  connect(ButtonPrior, &QPushButton::clicked, this, move(&records::AdditionalEmployeeRecord::Prior));
  connect(ButtonNext, &QPushButton::clicked, this, move(&records::AdditionalEmployeeRecord::Next));
  connect(ButtonLast, &QPushButton::clicked, this, move(&records::AdditionalEmployeeRecord::Last));
  // Both pickers hold the employee number as item data, so either one hands PickEmployee the same
  // code for the chosen employee.
  connect(employeeCodeCombo, &QComboBox::activated, this,
          [this](int index) { PickEmployee(employeeCodeCombo->itemData(index).toString()); });
  connect(employeeNameCombo, &QComboBox::activated, this,
          [this](int index) { PickEmployee(employeeNameCombo->itemData(index).toString()); });
  // Typing a code and pressing Return picks it even if it was never chosen from the list; the text
  // is upper-cased before it is looked up.
  connect(employeeCodeCombo->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { PickEmployee(employeeCodeCombo->currentText().toUpper()); });
  // While a code is typed the name follows, and the reverse.
  connect(employeeCodeCombo, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (refreshing_) return;
    // This relies on both combos being filled in the same order by FillEmployeePickers, so the
    // index of a code in one is the index of that employee's name in the other.
    const int at = employeeCodeCombo->findData(text.toUpper());
    if (at >= 0) employeeNameCombo->setCurrentText(employeeNameCombo->itemText(at));
  });
  connect(employeeNameCombo, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (refreshing_) return;
    // Names match by prefix, so typing "Ta" selects the first name that starts with it; empty text
    // is skipped because it would match the first item.
    const int at = employeeNameCombo->findText(text, Qt::MatchStartsWith);
    if (at >= 0 && !text.isEmpty()) employeeCodeCombo->setCurrentText(employeeCodeCombo->itemText(at));
  });
  // Same settle-then-move rule as the employee navigation, but the cursor that moves belongs to
  // the adjustments table of the current employee.
  auto moveAdjustment = [this](void (data::Table::*to)()) {
    return [this, to] {
      if (SettleEdit()) Guarded([this, to] { (record_.Adjustments().*to)(); });
    };
  };
  connect(AdjustmentFirst, &QPushButton::clicked, this, moveAdjustment(&data::Table::first));
  connect(AdjustmentPrior, &QPushButton::clicked, this, moveAdjustment(&data::Table::prior));
  connect(AdjustmentNext, &QPushButton::clicked, this, moveAdjustment(&data::Table::next));
  connect(AdjustmentLast, &QPushButton::clicked, this, moveAdjustment(&data::Table::last));
  connect(CheckBoxAddress, &QCheckBox::clicked, this,
          [this](bool checked) { Guarded([&] { record_.AddressFromEmployee(checked); }); });
  connect(furnitureGrid, &QTableWidget::cellChanged, this, &AdditionalRecordForm::LineEdited);

  // The list starts in code order (false); the first record itself is loaded only on the first
  // showEvent.
  record_.RebuildEmployeeList(false);
  FillEmployeePickers();
}

// ---- Pages

QWidget* AdditionalRecordForm::Bind(const std::string& field, const QString& caption, Kind kind,
                                    bool adjustment, const QString& on, const QString& off) {
  QWidget* editor = nullptr;
  QLabel* label = nullptr;
  // Adjustment editors get an "ADJ_" prefix, so a column that appears in both tables gives two
  // distinct object names.
  const QString name = Q((adjustment ? "ADJ_" : "") + field);
  if (kind == Kind::Check) {
    auto* box = new QCheckBox(caption);
    // The lambda keeps the index the binding will have once it is pushed at the end of Bind, not a
    // reference, because later push_backs may reallocate bindings_.
    connect(box, &QCheckBox::clicked, this, [this, n = bindings_.size()] { Commit(bindings_[n]); });
    editor = box;
  } else if (kind == Kind::Choice) {
    auto* combo = new QComboBox;
    // Each item stores the stored code as its data and the readable text as its caption; Commit
    // writes the data and ShowValue matches on it.
    for (const records::Choice& choice : records::ChoicesOf(field))
      combo->addItem(choice.text, QString(choice.value));
    combo->setMaximumWidth(440);
    connect(combo, &QComboBox::activated, this, [this, n = bindings_.size()] { Commit(bindings_[n]); });
    editor = combo;
  } else {
    auto* edit = new QLineEdit;
    if (kind == Kind::Amount || kind == Kind::Count) edit->setAlignment(Qt::AlignRight);
    // Counts take at most three characters, so 999 is the largest count that can be typed.
    if (kind == Kind::Count) edit->setMaxLength(3);
    if (kind == Kind::Date) {
      edit->setPlaceholderText("DD/MM/YYYY");
      edit->setMaxLength(10);
    }
    if (kind == Kind::Amount || kind == Kind::Count || kind == Kind::Date) {
      edit->setMinimumWidth(kind == Kind::Count ? 60 : 105);
      edit->setMaximumWidth(130);
    }
    // editingFinished fires on Enter and on losing focus; isModified is set only by typing, so a
    // field the user merely passes through is not written back.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, n = bindings_.size()] {
      if (edit->isModified()) Commit(bindings_[n]);
      // Clearing the flag means a second editingFinished without further typing does not commit
      // again.
      edit->setModified(false);
    });
    editor = edit;
  }
  editor->setObjectName(name);
  // Check boxes carry their caption themselves, and fields bound with an empty caption get no
  // label, so label stays null for both.
  if (kind != Kind::Check && !caption.isEmpty()) {
    label = new QLabel(Wrapped(caption));
    label->setBuddy(editor);
  }
  bindings_.push_back({field, editor, label, kind, adjustment, on, off});
  return editor;
}

QLabel* AdditionalRecordForm::labelOf(const std::string& field) const {
  // Only appendix bindings are searched; the first match wins.
  for (const Binding& b : bindings_)
    if (b.field == field && !b.adjustment) return b.label;
  return nullptr;
}

QWidget* AdditionalRecordForm::editorOf(const std::string& field, bool adjustment) const {
  // Returns null if the field was never bound with this adjustment flag.
  for (const Binding& b : bindings_)
    if (b.field == field && b.adjustment == adjustment) return b.editor;
  return nullptr;
}

namespace {

// Adds the last binding's label and editor as one row of a form layout.
void AddRow(QFormLayout* form, QWidget* editor, QLabel* label) {
  // An editor without a label still takes a row with a blank label cell, so ADDR2 and ADDR3 line
  // up under Address.
  if (label) {
    form->addRow(label, editor);
  } else {
    form->addRow(QString(), editor);
  }
}

}  // namespace

QWidget* AdditionalRecordForm::BuildAdditionalRecord() {
  auto* page = new QWidget;
  auto* ir8a = new QGroupBox("IR8A");
  auto* form = new QFormLayout(ir8a);
  // Check boxes store "T" when ticked and "F" when not, unless on and off are given, as for S45
  // with "Y" and "N".
  auto row = [&](const std::string& field, const QString& caption, Kind kind, const QString& on = "T",
                 const QString& off = "F") {
    QWidget* editor = Bind(field, caption, kind, false, on, off);
    // Bind has just appended this editor's binding, so back() is the right one.
    AddRow(form, editor, bindings_.back().label);
    return editor;
  };
  row("DIRECTOR_FEE", "Director's fees approved at the company 's AGM ", Kind::Amount);
  row("DIRECTOR_APPROVAL", "Bonus  declared on", Kind::Date);
  form->addRow(new QLabel("<b>Retirement benefits</b>"));
  row("FUND_DESC", "Pension / Provident fund : ", Kind::Text);
  row("ACCRUED_1", "Amount accrued up to 21-12-1992 $", Kind::Amount);
  row("ACCRUED_2", "Amount accrued from 1993 $", Kind::Amount);
  row("FUND_PAID_EMPLOYER",
      "Contribution made by employer to any Pension/Provident Fund constituted outside Singapore ",
      Kind::Amount);
  row("REMARK", "Pension / Provident fund : ", Kind::Text);
  QWidget* profit = row("PROFIT", "Gains/Profits from share option ", Kind::Amount);
  profit->setVisible(false);
  // PROFIT has a caption, so its binding has a label and both parts can be hidden; the value is
  // still loaded and saved through the binding.
  bindings_.back().label->setVisible(false);
  row("S45", "Section 45  applicable indicator ?", Kind::Check, "Y", "N");

  auto* overseas = new QGroupBox("IR8S Overseas Posting");
  form = new QFormLayout(overseas);
  auto* period = new QHBoxLayout;
  period->addWidget(Bind("OVERSEA_FROM", "", Kind::Date));
  period->addWidget(new QLabel("to"));
  period->addWidget(Bind("OVERSEA_TO", "", Kind::Date));
  period->addStretch();
  form->addRow("Period of overseas posting :", period);
  row("OVERSEA_CONT_EE", "Employee's Contribution ", Kind::Amount);
  row("OVERSEA_CONTRIBUTE",
      "Whether CPF contribution in respect of overseas posting are obligatory to contract of employment ?",
      Kind::Choice);
  row("PR_CONT_STATUS",
      "Approval obtained from CPF Board for full contributions (SPR status granted on or after 31 Dec 2002) "
      "?",
      Kind::Choice);
  row("IS_CAPPING", "Whether CPF capping has been applied ?", Kind::Choice);
  row("RENOUNCEMENT_SPR", "Renouncement of SPR", Kind::Date);
  // This flag uses the default "T"/"F", which matches Refresh's test for "T" when it decides
  // whether the adjusted CPF amounts are shown.
  row(kAdjustVoluntaryFlag, "Adjust Voluntary Contribution ?", Kind::Check);
  row("OTHER_CPFEE", "Adjusted Employee's Contribution : ", Kind::Amount);
  row("OTHER_CPFER", "Adjusted Employer's Contribution : ", Kind::Amount);
  row("RECORD_INDICATOR", "Adjust Employer Variance  ?", Kind::Check);
  row("VARIANCE_ER", "Variance Amount  ", Kind::Amount);
  row("OTHER_CONTRIBUTE", "Whether Voluntary CPF contribution are obligatory by contract of employment ?",
      Kind::Choice);

  auto* layout = new QHBoxLayout(page);
  layout->addWidget(ir8a, 1);
  layout->addWidget(overseas, 1);
  return page;
}

QWidget* AdditionalRecordForm::BuildValueInKind() {
  auto* page = new QWidget;
  auto* residence = new QGroupBox("Value of Place of residence");
  auto* form = new QFormLayout(residence);
  auto row = [&](const std::string& field, const QString& caption, Kind kind) {
    QWidget* editor = Bind(field, caption, kind);
    AddRow(form, editor, bindings_.back().label);
    return editor;
  };
  row("ADDR1", "Address", Kind::Text);
  row("ADDR2", "", Kind::Text);
  row("ADDR3", "", Kind::Text);
  row("POSTAL", "Postal Code", Kind::Text);
  // These casts hold because Text bindings are always created as QLineEdit in Bind.
  for (const char* field : {"ADDR1", "ADDR2", "ADDR3"})
    static_cast<QLineEdit*>(editorOf(field))->setMaxLength(40);
  static_cast<QLineEdit*>(editorOf("POSTAL"))->setMaxLength(8);
  CheckBoxAddress = new QCheckBox("Address?");
  CheckBoxAddress->setObjectName("CheckBoxAddress");
  form->addRow(CheckBoxAddress);
  auto* period = new QHBoxLayout;
  period->addWidget(Bind("OCCP_FROM", "", Kind::Date));
  period->addWidget(new QLabel("to"));
  period->addWidget(Bind("OCCP_TO", "", Kind::Date));
  period->addStretch();
  form->addRow("Period of occupation", period);
  row("NO_OF_DAY", "No of Days", Kind::Count);
  row("AVRENT_EMPLOYEE1", "Rent paid by employee  ", Kind::Amount);
  // The field name contains a slash and is passed to the table exactly as written.
  row("AV/RENT_EMPLOYER", "Annual value / Rent paid by employer", Kind::Amount);
  row("RESIDENCE_VALUE", "Residence $", Kind::Amount);
  row("NO_OF_EMP_SHARE", "Number of employee sharing the Quarter", Kind::Count);

  auto* furniture = new QGroupBox("Value of Furniture && Fittings");
  auto* inner = new QVBoxLayout(furniture);
  // The grid starts with no rows; FillFurniture rebuilds them from the furniture lines on every
  // Refresh.
  furnitureGrid = new QTableWidget(0, 5);
  furnitureGrid->setObjectName("wwDBGridFurniture");
  furnitureGrid->setHorizontalHeaderLabels({"Description", "Unit", "Day", "Total", "RATE"});
  furnitureGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  furnitureGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  furnitureGrid->verticalHeader()->setVisible(false);
  furnitureGrid->setMinimumHeight(150);
  inner->addWidget(furnitureGrid);
  auto* household = new QFormLayout;
  const std::pair<const char*, const char*> items[] = {{"PUBLICUTILITIES", "Public Utilities"},
                                                       {"TEL", "Telephone"},
                                                       {"PAGER", "Pager"},
                                                       {"SUITCASE", "Suitcase"},
                                                       {"GOLFBAG", "Golf Bag/accessories"},
                                                       {"CAMERA", "Camera"},
                                                       {"SERVANT", "Servant"},
                                                       {"DRIVER", "Driver"},
                                                       {"UPKEEP", "Gardener / Upkeep of compound"},
                                                       {"TOTAL_BENEFIT", "Other benefit in kind"}};
  for (const auto& [field, caption] : items) {
    QWidget* editor = Bind(field, caption, Kind::Amount);
    AddRow(household, editor, bindings_.back().label);
  }
  inner->addLayout(household);

  auto* layout = new QHBoxLayout(page);
  layout->addWidget(residence, 1);
  layout->addWidget(furniture, 1);
  return page;
}

QWidget* AdditionalRecordForm::BuildHotel() {
  auto* page = new QWidget;
  auto* hotel = new QGroupBox("Hotel Accommodation");
  auto* grid = new QGridLayout(hotel);
  const char* headings[] = {"", "No of Persons", "Rate per person per month", "Period provided (days)",
                            "Value"};
  // Row 0 holds the column headings; band n is placed in grid row n + 1.
  for (int c = 0; c < 5; ++c) grid->addWidget(new QLabel(headings[c]), 0, c);
  const char* bands[] = {"a. Self/Wife/Child > 20 yrs Old", "b. Children ages :  8-20 years ",
                         "    Children ages :  3-7 years", "    Children ages :  under 3 years"};
  for (int band = 0; band < 4; ++band) {
    using R = records::AdditionalEmployeeRecord;
    grid->addWidget(new QLabel(bands[band]), band + 1, 0);
    // The four band arrays of the record class are indexed in step with the bands captions, so
    // band 0 is self/wife/adult child.
    grid->addWidget(Bind(R::kHotelPersons[band], "", Kind::Count), band + 1, 1);
    // The rate is display-only and not bound, so it never reaches Commit; it is formatted with two
    // decimals, for example 1234.5 shows as "1234.50".
    auto* rate = new QLineEdit(QString::number(R::kHotelRates[band], 'f', 2));
    rate->setObjectName(QString("RATE%1").arg(band));
    rate->setReadOnly(true);
    rate->setAlignment(Qt::AlignRight);
    rate->setMaximumWidth(100);
    grid->addWidget(rate, band + 1, 2);
    grid->addWidget(Bind(R::kHotelDays[band], "", Kind::Count), band + 1, 3);
    grid->addWidget(Bind(R::kHotelValues[band], "", Kind::Amount), band + 1, 4);
  }
  auto* others = new QGroupBox("Other benefits");
  auto* form = new QFormLayout(others);
  auto row = [&](const std::string& field, const QString& caption, Kind kind) {
    QWidget* editor = Bind(field, caption, kind);
    AddRow(form, editor, bindings_.back().label);
  };
  row("2%BASE_SALARY", "c. Plus 2% of Basic Salary ", Kind::Amount);
  row("COST_OF_HOME", "4. a. Cost of home leave passages and incidental : ", Kind::Amount);
  row("HOME_PASSAGE_SELF", "No of passages for Self", Kind::Count);
  row("HOME_PASSAGE_WIFE", "No of passages for Wife", Kind::Count);
  row("HOME_PASSAGE_CHILD", "No of passages for Children", Kind::Count);
  row("QHQ_STATUS", "Pioneer/export/OHQ Status", Kind::Choice);
  row("INTEREST_PAYMENT1", "b. Interest payment made by the employer to the third party", Kind::Amount);
  row("LIFE_INSURANCE1", "c. Life insurance premiums paid by employer", Kind::Amount);
  row("FREE_HOLIDAY1", "d. Free or subsidised holidays including air passage,etc.", Kind::Amount);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(hotel);
  layout->addWidget(others);
  layout->addStretch();
  return page;
}

QWidget* AdditionalRecordForm::BuildContinue() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  const std::pair<const char*, const char*> rows[] = {
      {"EDUCATIOANL_EXPENSE1", "Education expenses including tutor provided"},
      {"NON_MONETORY_AWARD1", "Non monetary awards for long service"},
      {"CLUD_FEE1", "Entrance/transfer fees and annual subscription to social or recreational clubs"},
      {"ASSET_GAIN1", "Gains from assets"},
      {"VEHICLE_COST1", "Full cost of motor vehicle given to employee"},
      {"CAR_BENEFIT1", "Car benefit "},
      {"OTHER_BENEFIT1", "Other Benefit which do not fall within the above items"}};
  for (const auto& [field, caption] : rows) {
    QWidget* editor = Bind(field, caption, Kind::Amount);
    AddRow(form, editor, bindings_.back().label);
  }
  return page;
}

QWidget* AdditionalRecordForm::BuildOtherRemark() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  const std::pair<const char*, const char*> rows[] = {
      {"GRATUITY_REMARK", "Nature of other lump sum payment"},
      {"DETAIL_SHARE", "Details of share options"},
      {"BENEFIT_REMARK", "Other Benefit Remark (Please fill in if other benefit is not 0)"},
      {"LUMPSUM_DESC1", "Reason for the lump sum payment"},
      {"LUMPSUM_DESC2", "Basis of arriving at the payment"},
      {"TAX_REMARK", "If YES and partial, state items for which tax is borne "},
      {"RETIRE_NAME", "Name of retirement fund"}};
  for (const auto& [field, caption] : rows) {
    QWidget* editor = Bind(field, caption, Kind::Text);
    AddRow(form, editor, bindings_.back().label);
  }
  // Kept on this page for the record, but not for typing.
  editorOf("RETIRE_NAME")->setVisible(false);
  labelOf("RETIRE_NAME")->setVisible(false);
  return page;
}

QWidget* AdditionalRecordForm::BuildMisc() {
  auto* page = new QWidget;
  auto* supplementary = new QGroupBox("Supplementary");
  auto* form = new QFormLayout(supplementary);
  auto row = [&](const std::string& field, const QString& caption, Kind kind) {
    QWidget* editor = Bind(field, caption, kind);
    AddRow(form, editor, bindings_.back().label);
  };
  row("SUPP_EE", "Supplementary  Employee CPF", Kind::Amount);
  // The caption differs from the field name; the value is stored under SUPP_ER whatever the
  // caption says.
  row("SUPP_ER", "Adjusted  Employee CPF", Kind::Amount);
  row("VOL_EE", "Supplementary Vol Ee  CPF", Kind::Amount);
  row("VOL_ER", "Supplementary Vol Er  CPF", Kind::Amount);
  auto* submission = new QGroupBox("For IRAS e-Submission Only");
  form = new QFormLayout(submission);
  row("EXEMPT_IND", "Exempt/Remission Income Indicator", Kind::Choice);
  row("EXEMPT_INCOME", "Exempt/Remission income", Kind::Amount);
  row("INC_BORNE_ER", "Amount of employment income for which tax is borne by employer", Kind::Amount);
  row("INC_BORNE_EE", "Fixed Amount of income tax liability for which tax borne by employee", Kind::Amount);
  row("RETRENCH_APPROVED", "Retrenchment benefits approved by the Comptroller ?", Kind::Choice);
  row("RETRENCH_APPR_DATE", "Date of Approval", Kind::Date);
  row("CESSATION_PROVISIONS", "Cessation Provisions", Kind::Choice);
  row("INCOME_TAX", "Employee's Income Tax Borne by Employer?", Kind::Choice);
  row(kStockOptionGainsFlag, "Gains from exercise of stock option?", Kind::Choice);
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(supplementary, 1);
  layout->addWidget(submission, 2);
  return page;
}

QWidget* AdditionalRecordForm::BuildAdjustment() {
  auto* page = new QWidget;
  auto* head = new QFormLayout;
  auto headRow = [&](const std::string& field, const QString& caption) {
    QWidget* editor = Bind(field, caption, Kind::Choice, true);
    AddRow(head, editor, bindings_.back().label);
  };
  headRow("TYPE", "IRAS Year");
  headRow("BATCH_IND", "Batch Indicator");
  AdjustmentFirst = NavigationButton(QStyle::SP_MediaSkipBackward, "AdjustmentFirst", page);
  AdjustmentPrior = NavigationButton(QStyle::SP_MediaSeekBackward, "AdjustmentPrior", page);
  AdjustmentNext = NavigationButton(QStyle::SP_MediaSeekForward, "AdjustmentNext", page);
  AdjustmentLast = NavigationButton(QStyle::SP_MediaSkipForward, "AdjustmentLast", page);
  auto* navigator = new QHBoxLayout;
  for (QPushButton* b : {AdjustmentFirst, AdjustmentPrior, AdjustmentNext, AdjustmentLast})
    navigator->addWidget(b);
  navigator->addStretch();
  auto* note = new QLabel(
      "Important Note: You may input the adjustment in the event of the manual adjustment is required. ");
  note->setWordWrap(true);

  auto* amounts = new QTabWidget;
  auto* income = new QWidget;
  auto* grid = new QGridLayout(income);
  // The amounts the officer may adjust, in the order of the form's lines.
  std::vector<const ir8a::Ir8aAmountEntry*> adjustable;
  // Only amounts that have an adjustment caption get an editor on this tab.
  for (const ir8a::Ir8aAmountEntry& amount : ir8a::Ir8aAmounts())
    if (amount.adjustCaption) adjustable.push_back(&amount);
  // Sorting by formPlace puts the editors in the order of the lines on the form, whatever order
  // Ir8aAmounts returns them in.
  std::sort(adjustable.begin(), adjustable.end(),
            [](const auto* a, const auto* b) { return a->formPlace < b->formPlace; });
  std::vector<std::pair<const char*, const char*>> rows;
  for (const ir8a::Ir8aAmountEntry* amount : adjustable) rows.emplace_back(amount->column, amount->adjustCaption);
  int i = 0;
  // The editors fill two label/editor column pairs, top to bottom and then the second pair.
  // Example: 7 amounts give half = 4, so i = 0..3 go to rows 0..3 in columns 0 and 1, and i = 4..6
  // go to rows 0..2 in columns 2 and 3. With no rows the loop never runs, so the modulo by a zero
  // half is never reached.
  const int half = (static_cast<int>(rows.size()) + 1) / 2;
  for (const auto& [field, caption] : rows) {
    QWidget* editor = Bind(field, caption, Kind::Amount, true);
    grid->addWidget(bindings_.back().label, i % half, (i / half) * 2);
    grid->addWidget(editor, i % half, (i / half) * 2 + 1);
    ++i;
  }
  amounts->addTab(income, "INCOME/DEDUCTION");

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(head);
  layout->addLayout(navigator);
  layout->addWidget(note);
  layout->addWidget(amounts, 1);
  return page;
}

// ---- Showing the datasets

void AdditionalRecordForm::ShowValue(const Binding& binding, const data::Value& value) {
  switch (binding.kind) {
    case Kind::Check:
      // A box is ticked only when the trimmed stored text equals its on value; any other value,
      // including null, shows it unticked.
      static_cast<QCheckBox*>(binding.editor)
          ->setChecked(TrimSpaces(value.asText()) == binding.on.toStdString());
      return;
    case Kind::Choice: {
      auto* combo = static_cast<QComboBox*>(binding.editor);
      const std::string stored = TrimSpaces(value.asText());
      int at = -1;
      // The loop does not stop early, so if two items share a code the last one is selected; with
      // no match the index is -1 and the combo shows nothing.
      for (int i = 0; i < combo->count(); ++i)
        if (TrimSpaces(combo->itemData(i).toString().toStdString()) == stored) at = i;
      combo->setCurrentIndex(at);
      return;
    }
    default:
      break;
  }
  QString text;
  if (!value.isNull()) {
    switch (binding.kind) {
      case Kind::Amount:
        text = Q(value.asMoney().toText(2));
        break;
      case Kind::Count:
        // Counts are rounded half away from zero before whole dollars are taken, so a stored 2.5
        // shows as 3 and -2.5 as -3.
        text = QString::number(value.asMoney().rounded(0, RoundType::HalfAwayFromZero).wholeDollars());
        break;
      case Kind::Date:
        // A date that converts to a null date shows as an empty field rather than as text.
        text = value.asDate().isNull() ? QString() : Q(value.asDate().dmy());
        break;
      default:
        text = Q(value.asText());
        break;
    }
  }
  auto* edit = static_cast<QLineEdit*>(binding.editor);
  edit->setText(text);
  // Clearing the modified flag keeps the next editingFinished from writing the displayed value
  // back as if it had been typed.
  edit->setModified(false);
}

void AdditionalRecordForm::FillEmployeePickers() {
  // Setting refreshing_ mutes the editTextChanged handlers, so clearing and refilling one combo
  // does not drive the other.
  refreshing_ = true;
  for (QComboBox* picker : {employeeCodeCombo, employeeNameCombo}) picker->clear();
  for (const records::ListedEmployee& e : record_.employees()) {
    employeeCodeCombo->addItem(Q(e.empNo), Q(e.empNo));
    employeeNameCombo->addItem(Q(e.name), Q(e.empNo));
  }
  refreshing_ = false;
}

void AdditionalRecordForm::FillFurniture() {
  // The blocker keeps cellChanged, and with it LineEdited, from firing for every cell written
  // here; it is released when the function returns.
  QSignalBlocker blocker(furnitureGrid);
  data::Table& lines = record_.Furniture();
  furnitureGrid->setRowCount(0);
  // While a line is being inserted or edited the grid stays empty, so no half-made line is shown
  // or edited in the grid.
  if (lines.state() != data::Table::State::Browse) return;
  // Walking the lines moves the table's own cursor, so after this loop the furniture cursor is
  // past the last line.
  for (lines.first(); !lines.eof(); lines.next()) {
    const int row = furnitureGrid->rowCount();
    furnitureGrid->insertRow(row);
    const records::ItemCode* item = record_.itemCode(lines.field("CODE").asText());
    // The item code's description is shown when the code is known, otherwise the raw code; the
    // code itself is kept under UserRole for LineEdited.
    auto* description = new QTableWidgetItem(Q(item ? item->description : lines.field("CODE").asText()));
    description->setData(Qt::UserRole, Q(lines.field("CODE").asText()));
    furnitureGrid->setItem(row, 0, description);
    furnitureGrid->setItem(row, 1, new QTableWidgetItem(Q(lines.field("UNIT").asMoney().toText(2))));
    furnitureGrid->setItem(row, 2, new QTableWidgetItem(Q(lines.field("DAY").asMoney().toText(2))));
    furnitureGrid->setItem(row, 3, new QTableWidgetItem(Q(lines.field("TOTAL").asMoney().toText(2))));
    // LineRate is read after the cursor has moved to each line.
    furnitureGrid->setItem(row, 4, new QTableWidgetItem(Q(record_.LineRate().toText(2))));
    // Only Unit and Day stay editable, which are the two columns LineEdited accepts.
    for (int column : {0, 3, 4}) {
      QTableWidgetItem* cell = furnitureGrid->item(row, column);
      cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    }
    for (int column : {1, 2, 3, 4})
      furnitureGrid->item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

void AdditionalRecordForm::Refresh() {
  refreshing_ = true;
  data::Table& appendix = record_.Appendix();
  data::Table& adjustments = record_.Adjustments();
  const bool hasAppendix = record_.HasAppendix();
  // A new adjustment being inserted counts as present even while the adjustments table is still
  // empty, so its editors show the new row.
  const bool hasAdjustment = !adjustments.isEmpty() || adjustments.state() == data::Table::State::Insert;
  for (const Binding& binding : bindings_) {
    const bool present = binding.adjustment ? hasAdjustment : hasAppendix;
    ShowValue(binding,
              present ? (binding.adjustment ? adjustments : appendix).field(binding.field) : data::Value());
  }
  FillFurniture();

  auto amountOf = [&](const char* field) { return hasAppendix ? appendix.field(field).asMoney() : Money(); };
  auto flag = [&](const char* field) {
    return hasAppendix && TrimSpaces(appendix.field(field).asText()) == "T";
  };
  // The adjusted CPF amounts are shown when the flag is "T" or either amount is non-zero. Example:
  // flag "F", OTHER_CPFEE 0 and OTHER_CPFER 12.00 still shows both, so a stored amount is never
  // hidden.
  const bool adjusted =
      flag(kAdjustVoluntaryFlag) || !amountOf("OTHER_CPFEE").isZero() || !amountOf("OTHER_CPFER").isZero();
  for (const char* field : {"OTHER_CPFEE", "OTHER_CPFER"}) {
    editorOf(field)->setVisible(adjusted);
    labelOf(field)->setVisible(adjusted);
  }
  editorOf("VARIANCE_ER")->setVisible(flag("RECORD_INDICATOR"));
  labelOf("VARIANCE_ER")->setVisible(flag("RECORD_INDICATOR"));

  // Navigation and employee choice are open only while the appendix is in Browse, so nobody moves
  // away from an unsaved appendix through them.
  const bool browsing = appendix.state() == data::Table::State::Browse;
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonFirst, ButtonPrior, ButtonNext, ButtonLast,
                                                    employeeCodeCombo, employeeNameCombo})
    w->setEnabled(browsing);
  // This runs after the enable loop above, which would otherwise re-enable the picker that
  // eventFilter set aside.
  if (pickerFocused_) {
    // The picker being typed in keeps the other aside.
    (employeeCodeCombo->hasFocus() ? employeeNameCombo : employeeCodeCombo)->setEnabled(false);
  }
  const bool inserting = adjustments.state() == data::Table::State::Insert;
  // IRAS year and batch indicator can only be chosen for a new adjustment; once saved they stay
  // fixed.
  editorOf("TYPE", true)->setEnabled(inserting);
  editorOf("BATCH_IND", true)->setEnabled(inserting);

  // Both combos are set to the same index, which holds because FillEmployeePickers fills them in
  // the same order.
  if (record_.employee()) {
    employeeCodeCombo->setCurrentIndex(record_.employeeIndex());
    employeeNameCombo->setCurrentIndex(record_.employeeIndex());
  }
  CheckBoxAddress->setChecked(hasAppendix && !TrimSpaces(appendix.field("ADDR1").asText()).empty());
  refreshing_ = false;
}

// ---- Actions

void AdditionalRecordForm::Guarded(const std::function<void()>& action) {
  // RecordError messages are shown as they are, while other standard exceptions are turned into
  // text by FailureText. In every case Refresh runs afterwards, so after a refused action the form
  // shows the tables as they now are.
  try {
    action();
  } catch (const records::RecordError& refused) {
    ui_.Error(refused.what());
  } catch (const std::exception& failed) {
    ui_.Error(FailureText(failed));
  }
  Refresh();
}

namespace {

// The field as the officer sees it named on the form, for a message about its value.
std::string FieldName(const QLabel* label, const std::string& field) {
  // A field with no label, or whose label is empty after cleaning, is named by its column.
  if (!label) return field;
  QString caption = label->text();
  caption.remove('&');
  caption = caption.simplified();
  while (caption.endsWith(':') || caption.endsWith('?')) caption.chop(1);
  caption = caption.trimmed();
  return caption.isEmpty() ? field : caption.toStdString();
}

}  // namespace

void AdditionalRecordForm::Commit(const Binding& binding) {
  // While Refresh is filling the editors nothing is written back.
  if (refreshing_) return;
  // Column types come from the table the binding writes to, so an integer column in either table
  // is recognised.
  const data::TableInfo& layout = record_.db().tableInfo(binding.adjustment ? "IR8A_ADJ" : "IRDX8A");
  data::Value value;
  switch (binding.kind) {
    case Kind::Check:
      // Check boxes always store one of the two strings, never null.
      value = (static_cast<QCheckBox*>(binding.editor)->isChecked() ? binding.on : binding.off).toStdString();
      break;
    case Kind::Choice:
      value = static_cast<QComboBox*>(binding.editor)->currentData().toString().toStdString();
      break;
    default: {
      const std::string text = TrimSpaces(static_cast<QLineEdit*>(binding.editor)->text().toStdString());
      // Clearing a text, date or number field leaves value null, which writes a null to the
      // column.
      if (text.empty()) break;
      if (binding.kind == Kind::Date) {
        const std::optional<Date> date = Date::ParseDmy(text);
        if (!date)
          return Refuse(binding,
                        FieldName(binding.label, binding.field) + ": '" + text + "' is not a valid date.");
        value = data::Value(*date);
      } else if (binding.kind == Kind::Text) {
        value = text;
      } else {
        try {
          const Money amount = Money::FromText(text);
          const data::FieldType type = layout.field(binding.field)->type;
          // An integer or short-integer column receives only the whole-dollar part of the amount
          // typed; other columns receive the full amount.
          value = type == data::FieldType::Integer || type == data::FieldType::ShortInteger
                      ? data::Value(static_cast<long long>(amount.wholeDollars()))
                      : data::Value(amount);
        } catch (const std::exception&) {
          return Refuse(binding,
                        FieldName(binding.label, binding.field) + ": '" + text + "' is not a valid number.");
        }
      }
    }
  }
  try {
    if (binding.adjustment) {
      record_.SetAdjustmentField(binding.field, value);
    } else {
      record_.SetAppendixField(binding.field, value);
    }
  } catch (const std::exception& refused) {
    // Any error raised when setting the field is shown through Refuse, so the typed text stays in
    // the field for correction.
    return Refuse(binding, FailureText(refused));
  }
  Refresh();
}

void AdditionalRecordForm::Refuse(const Binding& binding, const std::string& message) {
  auto* edit = qobject_cast<QLineEdit*>(binding.editor);
  // The typed text is captured before Refresh, because Refresh overwrites the editor with the
  // stored value.
  const QString typed = edit ? edit->text() : QString();
  ui_.Error(message);
  Refresh();
  // The correction goes where the refused value was typed, never into the field the cursor had moved to.
  if (edit) KeepRefusedText(edit, typed);
}

void AdditionalRecordForm::LineEdited(int row, int column) {
  // Only Unit and Day edits are handled; writes to other cells and writes made while filling are
  // ignored.
  if (refreshing_ || (column != 1 && column != 2)) return;
  const std::string code = furnitureGrid->item(row, 0)->data(Qt::UserRole).toString().toStdString();
  const std::string text = TrimSpaces(furnitureGrid->item(row, column)->text().toStdString());
  Guarded([&] {
    Money amount;
    try {
      // An emptied cell counts as zero rather than null.
      amount = text.empty() ? Money() : Money::FromText(text);
    } catch (const std::exception&) {
      throw records::RecordError("'" + text + "' is not a valid number.");
    }
    const records::ListedEmployee* e = record_.employee();
    // The key positions the furniture cursor on this employee's line for the year with type "O"
    // and this code; if no employee is shown or no line matches, nothing is written, and Guarded's
    // Refresh restores the grid.
    if (!e || !record_.Furniture().findKey({e->empNo, record_.year(), "O", code})) return;
    // Column 1 is Unit and column 2 is Day, the same columns FillFurniture leaves editable.
    record_.SetLineField(column == 1 ? "UNIT" : "DAY", data::Value(amount));
    // Each cell edit is posted at once, so a line is never left in edit state by the grid.
    record_.PostLine();
  });
}

bool AdditionalRecordForm::OnAdjustmentTab() const { return pages->currentIndex() == pages->count() - 1; }

void AdditionalRecordForm::PickEmployee(const QString& code) {
  // If the pending edit is not settled, Refresh puts the pickers back on the employee still shown.
  if (!SettleEdit()) return Refresh();
  Guarded([&] { record_.LoadEmployee(code.trimmed().toStdString(), true); });
}

bool AdditionalRecordForm::SettleEdit() {
  const auto editing = [](data::Table& table) { return table.state() != data::Table::State::Browse; };
  // With all three tables in Browse there is nothing to settle, and no question is asked.
  if (!editing(record_.Appendix()) && !editing(record_.Furniture()) && !editing(record_.Adjustments()))
    return true;
  const records::ListedEmployee* shown = record_.employee();
  const bool settled = SettlePendingEdit(
      ui_, shown ? shown->empNo : std::string("the record"),
      [this] {
        // The save path reports success as long as Save returns; an exception from Save leaves
        // this lambda.
        record_.Save();
        return true;
      },
      [this] { record_.Cancel(); });
  // Refresh runs after either answer, so the editors show the saved or the restored values.
  Refresh();
  return settled;
}

void AdditionalRecordForm::closeEvent(QCloseEvent* event) {
  // An unsettled edit keeps the dialog open.
  if (!SettleEdit()) return event->ignore();
  // QDialog's own close handling would call reject(), which comes back here.
  done(QDialog::Accepted);
  event->accept();
}

// Routing reject through close sends every way of leaving through closeEvent and so through
// SettleEdit.
void AdditionalRecordForm::reject() { close(); }

void AdditionalRecordForm::BitBtnNewClick() {
  // On the last tab New, Edit and Delete act on the adjustment rows; on any other tab they act on
  // the appendix.
  Guarded([this] { record_.New(OnAdjustmentTab()); });
}

void AdditionalRecordForm::BitBtnEditClick() {
  Guarded([this] { record_.Edit(OnAdjustmentTab()); });
}

void AdditionalRecordForm::BitBtnDeleteClick() {
  Guarded([this] { record_.Delete(OnAdjustmentTab()); });
}

void AdditionalRecordForm::BitBtnSaveClick() {
  Guarded([this] { record_.Save(); });
}

void AdditionalRecordForm::BitBtnCancelClick() {
  Guarded([this] { record_.Cancel(); });
}

void AdditionalRecordForm::ImportBenefitInKind() {
  const QString chosen = chooseFile_("Benefit In Kind", "CSV (*.CSV *.csv)");
  // An empty name means the chooser was cancelled, and nothing is imported.
  if (chosen.isEmpty()) return;
  Guarded([&] {
    try {
      // Import errors are shown here and the import stops; other exceptions reach Guarded, and
      // Refresh follows in both cases.
      records::ImportBenefitsCsv(record_, records::ImportFileName(chosen.toStdString()));
    } catch (const records::ImportError& refused) {
      ui_.Error(refused.what());
    }
  });
}

void AdditionalRecordForm::ImportFittingFurniture() {
  const QString chosen = chooseFile_("Fitting & Furniture", "XLS (*.XLS *.xls *.xlsx)");
  if (chosen.isEmpty()) return;
  Guarded([&] {
    try {
      // The filter accepts both .xls and .xlsx under an "XLS" caption.
      records::ImportFurnitureWorkbook(record_, records::ImportFileName(chosen.toStdString()));
    } catch (const records::ImportError& refused) {
      ui_.Error(refused.what());
    }
  });
}

// ---- Events

void AdditionalRecordForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows keep the page and record the user left on; only the first show opens the first tab
  // and the first record.
  if (shownOnce_) return;
  shownOnce_ = true;
  pages->setCurrentIndex(0);
  Guarded([this] { record_.First(); });
}

void AdditionalRecordForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc brings the window back to its design size; it never closes the form.
    resize(designSize_);
    return;
  }
  // Return and Enter move focus to the next field, which also fires editingFinished on the field
  // being left and so commits it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  // Other keys keep QDialog's handling.
  QDialog::keyPressEvent(event);
}

bool AdditionalRecordForm::eventFilter(QObject* watched, QEvent* event) {
  QComboBox* picker = nullptr;
  for (QComboBox* p : {employeeCodeCombo, employeeNameCombo})
    if (watched == p || watched == p->lineEdit()) picker = p;
  // The pickerFocused_ test makes moving between a combo and its own line edit count as one entry,
  // so the list is not rebuilt twice.
  if (picker && event->type() == QEvent::FocusIn && !pickerFocused_) {
    // Entering a picker rebuilds the list in its order and sets the other picker aside.
    pickerFocused_ = true;
    QComboBox* other = picker == employeeCodeCombo ? employeeNameCombo : employeeCodeCombo;
    other->setEnabled(false);
    // Entering the name picker orders the list by name; entering the code picker orders it by
    // code.
    record_.RebuildEmployeeList(picker == employeeNameCombo);
    FillEmployeePickers();
    Refresh();
    // Refresh enables both pickers while browsing, so the other picker is disabled again after it.
    other->setEnabled(false);
  } else if (picker && event->type() == QEvent::FocusOut && pickerFocused_ && !picker->view()->isVisible()) {
    pickerFocused_ = false;
    QComboBox* other = picker == employeeCodeCombo ? employeeNameCombo : employeeCodeCombo;
    // On leaving, the other picker is enabled again only if the appendix is in Browse, the same
    // rule Refresh applies.
    other->setEnabled(record_.Appendix().state() == data::Table::State::Browse);
  }
  // The event is always passed on, so the combos still get their own focus handling.
  return QDialog::eventFilter(watched, event);
}

}  // namespace yearend::gui
