// IRAS Parameter Setup form: binds the controls to the parameter setup and runs its close checks.
#include "gui/yearend/ParameterForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/QtText.h"

namespace yearend::gui {

namespace {

// Makes a label from UTF-8 text with `parent` as its Qt parent, so the parent owns and deletes it.
QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

// Width of n characters of the widget's font, as the original sized its edits and columns.
int Chars(const QWidget* widget, int n) {
  // For example, if 'X' is 7 pixels wide in the widget's font, Chars(widget, 12) gives 84 pixels.
  return widget->fontMetrics().horizontalAdvance(QLatin1Char('X')) * n;
}

}  // namespace

// Only builds and binds the controls here; nothing is read from `setup_` until the first
// showEvent, so every control starts empty.
ParameterForm::ParameterForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), setup_(db, session, ui), ui_(ui) {
  // The object name lets `findChild` find the dialog by name, as the names given to the controls
  // below do for them.
  setObjectName("TFormParam");
  setWindowTitle("IRAS Parameter Setup");
  Build();
}

// Lays the Main tab out on a six-column grid. `row` stays on one grid row until the last widget of
// that row is added with `row++`. After the layout, each control is bound to its setup field and
// entered in a field map that Load walks. The three checkboxes that have no map are wired to their
// own setup methods at the end.
void ParameterForm::Build() {
  auto* outer = new QVBoxLayout(this);
  pages = new QTabWidget(this);
  pages->setObjectName("PageControl1");
  outer->addWidget(pages);
  auto* main = new QWidget(pages);
  pages->addTab(main, "Main");
  auto* grid = new QGridLayout(main);
  // Column 5 holds no widget and takes all spare width, so columns 0 to 4 keep their natural
  // sizes.
  grid->setColumnStretch(5, 1);
  int row = 0;

  ComboCompanyType = new QComboBox(main);
  ComboCompanyType->setObjectName("ComboCompanyType");
  grid->addWidget(Label("Type of  Organisation", main), row, 0);
  grid->addWidget(ComboCompanyType, row, 1, 1, 2);
  ComboPayerId = new QComboBox(main);
  ComboPayerId->setObjectName("ComboPayerId");
  grid->addWidget(Label("Payer's ID Type", main), row, 3);
  grid->addWidget(ComboPayerId, row++, 4);

  ComboCommPayment = new QComboBox(main);
  ComboCommPayment->setObjectName("ComboCommPayment");
  grid->addWidget(Label("1.  Gross Commission  payment by", main), row, 0);
  grid->addWidget(ComboCommPayment, row++, 1, 1, 2);
  ComboCommPeriod1 = new QComboBox(main);
  ComboCommPeriod1->setObjectName("ComboCommPeriod1");
  ComboCommPeriod2 = new QComboBox(main);
  grid->addWidget(Label("Gross Commission for period ", main), row, 0, Qt::AlignRight);
  grid->addWidget(ComboCommPeriod1, row, 1);
  grid->addWidget(Label("To ", main), row, 2, Qt::AlignRight);
  grid->addWidget(ComboCommPeriod2, row++, 3);

  ComboBonusFrom = new QComboBox(main);
  ComboBonusFrom->setObjectName("ComboBonusFrom");
  ComboBonusTo = new QComboBox(main);
  ComboBonusTo->setObjectName("ComboBonusTo");
  grid->addWidget(Label("2.   Bonus for period", main), row, 0);
  grid->addWidget(ComboBonusFrom, row, 1);
  grid->addWidget(Label("To ", main), row, 2, Qt::AlignRight);
  grid->addWidget(ComboBonusTo, row++, 3);

  // This checkbox gets no caption here; showEvent sets it from the session's captions, as it does
  // for LabelBonusUpTo, CheckBoxInclude1, payYearBonusPaidLaterBox, CheckBoxInclude2,
  // CheckBoxReferenceInclude2, CheckBoxConverted and the GroupBonusDeclared title.
  previousBonusPaidBox = new QCheckBox(main);
  previousBonusPaidBox->setObjectName("CheckBox3");
  grid->addWidget(previousBonusPaidBox, row++, 0, 1, 6);
  LabelBonusUpTo = new QLabel(main);
  ComboBonusPeriod = new QComboBox(main);
  ComboBonusPeriod->setObjectName("ComboBonusPeriod");
  EditBonusDeclared = new QLineEdit(main);
  EditBonusDeclared->setObjectName("EditBonusDeclared");
  grid->addWidget(LabelBonusUpTo, row, 0, Qt::AlignRight);
  grid->addWidget(ComboBonusPeriod, row, 1);
  grid->addWidget(Label("Declared on", main), row, 2, Qt::AlignRight);
  grid->addWidget(EditBonusDeclared, row++, 3);
  CheckBoxInclude1 = new QCheckBox(main);
  CheckBoxInclude1->setObjectName("CheckBoxInclude1");
  grid->addWidget(CheckBoxInclude1, row++, 0, 1, 6, Qt::AlignLeft);

  payYearBonusPaidLaterBox = new QCheckBox(main);
  payYearBonusPaidLaterBox->setObjectName("CheckBox4");
  grid->addWidget(payYearBonusPaidLaterBox, row++, 0, 1, 6);
  GroupBonusDeclared = new QGroupBox(main);
  GroupBonusDeclared->setObjectName("GroupBonusDeclared");
  auto* declared = new QGridLayout(GroupBonusDeclared);
  EditPayYearBonusDeclared = new QLineEdit(GroupBonusDeclared);
  declared->addWidget(EditPayYearBonusDeclared, 0, 0, Qt::AlignLeft);
  CheckBoxInclude2 = new QCheckBox(GroupBonusDeclared);
  CheckBoxInclude2->setObjectName("CheckBoxInclude2");
  declared->addWidget(CheckBoxInclude2, 1, 0);
  CheckBoxReferenceInclude2 = new QCheckBox(GroupBonusDeclared);
  CheckBoxReferenceInclude2->setObjectName("CheckBoxReferenceInclude2");
  declared->addWidget(CheckBoxReferenceInclude2, 2, 0);
  grid->addWidget(GroupBonusDeclared, row++, 0, 1, 6);

  EditDirectorApproval = new QLineEdit(main);
  EditDirectorApproval->setObjectName("EditDirectorApproval");
  grid->addWidget(Label("Director fee approval Date ", main), row, 0);
  grid->addWidget(EditDirectorApproval, row, 1);
  EditErisDate = new QLineEdit(main);
  grid->addWidget(Label("ERIS START-UPs Date", main), row, 2, 1, 2, Qt::AlignRight);
  grid->addWidget(EditErisDate, row++, 4);

  auto* allowances =
      new QGroupBox("5.  Select 'Tran' as Transport allowance and 'Ente' as Entertainment ", main);
  auto* allowanceLayout = new QGridLayout(allowances);
  // The grid starts with no rows; LoadAllowances fills one row per allowance type on the first
  // show.
  allowanceGrid = new QTableWidget(0, 3, allowances);
  allowanceGrid->setObjectName("wwDBGridAllw");
  allowanceGrid->setHorizontalHeaderLabels({"ALLOW_CODE", "DESC", "TYPE"});
  allowanceGrid->verticalHeader()->hide();
  allowanceGrid->setColumnWidth(0, Chars(allowanceGrid, 12));
  allowanceGrid->setColumnWidth(1, Chars(allowanceGrid, 30));
  allowanceGrid->setColumnWidth(2, Chars(allowanceGrid, 14));
  // The grid is kept at least five default rows high; with 30-pixel rows that is 150 pixels.
  allowanceGrid->setMinimumHeight(allowanceGrid->verticalHeader()->defaultSectionSize() * 5);
  // The grid spans three layout rows in column 0, beside the two NSP combos in rows 0 and 1.
  allowanceLayout->addWidget(allowanceGrid, 0, 0, 3, 1);
  ComboNsp1 = new QComboBox(allowances);
  ComboNsp1->setObjectName("ComboNsp1");
  ComboNsp2 = new QComboBox(allowances);
  allowanceLayout->addWidget(Label("NSP Code 1", allowances), 0, 1);
  allowanceLayout->addWidget(ComboNsp1, 0, 2);
  allowanceLayout->addWidget(Label("NSP Code 2", allowances), 1, 1);
  allowanceLayout->addWidget(ComboNsp2, 1, 2);
  // Column 0 takes the spare width, so the grid widens and the NSP combos keep their size.
  allowanceLayout->setColumnStretch(0, 1);
  grid->addWidget(allowances, row++, 0, 1, 6);

  CheckBoxIncomeTax = new QCheckBox("6.  Employees Income Tax Borne By employer ?", main);
  grid->addWidget(CheckBoxIncomeTax, row++, 0, 1, 6);
  EditAuthorisedPerson = new QLineEdit(main);
  EditAuthorisedPerson->setObjectName("EditAuthorisedPerson");
  grid->addWidget(Label("7.  Authorised person making the declaration ", main), row, 0);
  grid->addWidget(EditAuthorisedPerson, row++, 1, 1, 4);
  EditDesignation = new QLineEdit(main);
  grid->addWidget(Label("Designation ", main), row, 0, Qt::AlignRight);
  grid->addWidget(EditDesignation, row++, 1, 1, 4);
  EditEmail = new QLineEdit(main);
  grid->addWidget(Label("Email Address", main), row, 0, Qt::AlignRight);
  grid->addWidget(EditEmail, row++, 1, 1, 4);

  CheckBoxConverted = new QCheckBox(main);
  CheckBoxConverted->setObjectName("CheckBoxConverted");
  ComboConvertPeriod = new QComboBox(main);
  ComboConvertPeriod->setObjectName("ComboConvertPeriod");
  grid->addWidget(CheckBoxConverted, row, 0, 1, 2);
  grid->addWidget(Label(" up to Period", main), row, 2, Qt::AlignRight);
  grid->addWidget(ComboConvertPeriod, row++, 3);
  // A stretching empty row after the last one keeps the rows packed at the top of the tab.
  grid->setRowStretch(row, 1);

  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnClose);
  outer->addLayout(buttons);
  // close() goes through closeEvent, so the Close button gets the same date and setup checks as
  // Esc and the title bar.
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);

  // Each list shows the choice text and keeps the stored value as item data.
  BindChoice(ComboCompanyType, "COMPANY_TYPE", ParameterSetup::OrganisationTypes());
  BindChoice(ComboCommPayment, "COMM_PAYMENT", ParameterSetup::CommissionPayments());
  BindChoice(ComboPayerId, "PAYER_ID", ParameterSetup::PayerIdTypes());
  // The six month combos get no items here; showEvent fills them from MonthChoices on the first
  // show.
  for (auto [combo, field] :
       {std::pair{ComboCommPeriod1, "COMM_PERIOD1"}, std::pair{ComboCommPeriod2, "COMM_PERIOD2"},
        std::pair{ComboBonusFrom, "BONUS_FROM"}, std::pair{ComboBonusTo, "BONUS_TO"},
        std::pair{ComboBonusPeriod, "BONUS_PERIOD"}, std::pair{ComboConvertPeriod, "CONVERTPERIOD"}})
    BindMonth(combo, field);
  // The flags are stored as "T" when ticked and "F" otherwise.
  BindFlag(CheckBoxInclude1, "INCLUDE1");
  BindFlag(CheckBoxInclude2, "INCLUDE2");
  BindFlag(CheckBoxConverted, "IS_CONVERTED");
  BindFlag(CheckBoxIncomeTax, "INCOME_TAX");
  BindDate(EditBonusDeclared, "1997_BONUS_DECLARED");
  BindDate(EditPayYearBonusDeclared, "1998_BONUS_DECLARED");
  BindDate(EditDirectorApproval, "DIRECTOR_APPROVAL");
  BindDate(EditErisDate, "ERIS_DATE");
  // The edits cap the typed length at 40, 40 and 60 characters.
  BindText(EditAuthorisedPerson, "AUTHORISED_PERSON", 40);
  BindText(EditDesignation, "DESIGNATION", 40);
  BindText(EditEmail, "EMAIL_ADDR", 60);
  BindLookup(ComboNsp1, "NSP1");
  BindLookup(ComboNsp2, "NSP2");

  // These three boxes are in no field map. Their clicks go through their own setup methods, and
  // Load ticks them from PAID_1997_1998, BONUS_PAID_1999 and referenceInclude2().
  connect(previousBonusPaidBox, &QCheckBox::clicked, this,
          [this](bool ticked) { Guard([&] { setup_.PreviousYearBonusClicked(ticked); }); });
  connect(payYearBonusPaidLaterBox, &QCheckBox::clicked, this,
          [this](bool ticked) { Guard([&] { setup_.PayYearBonusClicked(ticked); }); });
  connect(CheckBoxReferenceInclude2, &QCheckBox::clicked, this,
          [this](bool ticked) { Guard([&] { setup_.setReferenceInclude2(ticked); }); });
}

// Every user change except typed text and dates goes through here. The action runs only when the
// form is not loading, and a failure is reported through `ui_`. Load then always runs, so the
// controls show what the setup holds: a refused value is replaced by the stored one, and any other
// field the action changed is shown too.
void ParameterForm::Guard(const std::function<void()>& action) {
  // Load sets the controls from code, and a signal raised by that must not be written back into
  // the setup.
  if (loading_) return;
  try {
    action();
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
  Load();
}

void ParameterForm::SetText(const char* field, const QString& text) {
  if (loading_) return;
  // A value the field refuses (a control character pasted in) is said and the stored one shown again:
  // nothing is let through a slot, and typing is not reloaded key by key.
  try {
    // textEdited is raised only by the user's typing, not by setText, so each keystroke sends the
    // whole current text of the edit to the field.
    setup_.set(field, text.toStdString());
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
    Load();
  }
}

// An `activated` signal comes only from a user's pick, never from setCurrentIndex in Load. The
// value sent is the item data of the picked entry, not its text.
void ParameterForm::BindChoice(QComboBox* combo, const char* field, const std::vector<Choice>& choices) {
  for (const Choice& c : choices) combo->addItem(Q(c.text), Q(c.value));
  // Load selects by item data. A stored value that matches no choice gives index -1, so the combo
  // shows blank.
  choiceFields_[combo] = field;
  connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
    Guard([&] { setup_.set(field, combo->itemData(index).toString().toStdString()); });
  });
}

// Months are matched by item text, both when stored and when selected again in Load. The event
// filter lets Delete and Backspace empty the field.
void ParameterForm::BindMonth(QComboBox* combo, const char* field) {
  monthFields_[combo] = field;
  combo->setMinimumWidth(Chars(combo, 9));
  combo->installEventFilter(this);
  connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
    const std::string month = combo->itemText(index).toStdString();
    // Closing the bonus-period list moves the start of this year's bonus period.
    Guard([&] {
      if (std::string(field) == "BONUS_PERIOD") {
        setup_.BonusPeriodChosen(month);
      } else {
        setup_.set(field, month);
      }
    });
  });
}

// `clicked` is not raised by setChecked, so only a user's click stores "T" or "F".
void ParameterForm::BindFlag(QCheckBox* box, const char* field) {
  flagFields_[box] = field;
  connect(box, &QCheckBox::clicked, this,
          [this, field](bool ticked) { Guard([&] { setup_.set(field, ticked ? "T" : "F"); }); });
}

// Editing is committed on editingFinished, that is Return or loss of focus. The commit checks
// every date edit, not only this one.
void ParameterForm::BindDate(QLineEdit* edit, const char* field) {
  dateFields_[edit] = field;
  edit->setPlaceholderText("DD/MM/YYYY");
  // Ten characters hold exactly DD/MM/YYYY; the width leaves room for eleven.
  edit->setMaxLength(10);
  edit->setFixedWidth(Chars(edit, 11));
  connect(edit, &QLineEdit::editingFinished, this, [this] { CommitDates(); });
}

void ParameterForm::BindText(QLineEdit* edit, const char* field, int maxLength) {
  textFields_[edit] = field;
  edit->setMaxLength(maxLength);
  connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { SetText(field, text); });
}

// Makes an editable combo whose drop-down is a two-column table of code and description. The combo
// shows column 0, so picking a row stores its code. Typing goes through SetText key by key. The
// rows are filled by LoadAllowances.
void ParameterForm::BindLookup(QComboBox* combo, const char* field) {
  lookupFields_[combo] = field;
  combo->setEditable(true);
  combo->setMinimumWidth(Chars(combo, 10));
  auto* view = new QTableView(combo);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  view->setMinimumWidth(Chars(combo, 44));
  // The model starts with no rows and two columns, and the combo owns it.
  combo->setModel(new QStandardItemModel(0, 2, combo));
  combo->setView(view);
  connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
    Guard([&] { setup_.set(field, combo->itemText(index).toStdString()); });
  });
  connect(combo->lineEdit(), &QLineEdit::textEdited, this,
          [this, field](const QString& text) { SetText(field, text); });
}

// Returns false when a date cannot be read, and closeEvent then keeps the form open. Each edit's
// trimmed text is compared with its stored date in DD/MM/YYYY form, and unchanged edits are
// skipped. Empty text stores a null Date, which clears the field. The first text that will not
// parse stops the loop, is reported and takes the focus. Load is not run in that case, so the
// typed text stays; dates earlier in the map's order are already stored by then.
bool ParameterForm::CommitDates() {
  if (loading_) return true;
  for (const auto& [edit, field] : dateFields_) {
    const std::string text = edit->text().trimmed().toStdString();
    const Date stored = setup_.value(field).asDate();
    // A null stored date compares as empty. An edit that is blank over a blank field, or that
    // reads "05/04/1998" over that same stored date, is skipped.
    if (text == (stored.isNull() ? "" : stored.dmy())) continue;
    const std::optional<Date> date = text.empty() ? std::optional<Date>(Date()) : Date::ParseDmy(text);
    if (!date) {
      ui_.Error(field + ": '" + text + "' is not a valid date");
      edit->setFocus();
      return false;
    }
    setup_.set(field, *date);
  }
  // Load shows each stored date again in DD/MM/YYYY form.
  Load();
  return true;
}

// While `loading_` is set, the signals raised by setting the controls are ignored by Guard,
// SetText and CommitDates. Choice combos are matched by item data and month combos by item text,
// and no match leaves them blank. Lookup combos take the stored text directly, so a code that is
// not in the list still shows.
void ParameterForm::Load() {
  loading_ = true;
  for (const auto& [combo, field] : choiceFields_)
    combo->setCurrentIndex(combo->findData(Q(setup_.value(field).asText())));
  for (const auto& [combo, field] : monthFields_)
    combo->setCurrentIndex(combo->findText(Q(setup_.value(field).asText())));
  for (const auto& [combo, field] : lookupFields_) combo->setEditText(Q(setup_.value(field).asText()));
  for (const auto& [box, field] : flagFields_) box->setChecked(setup_.value(field).asText() == "T");
  for (const auto& [edit, field] : dateFields_) {
    const Date date = setup_.value(field).asDate();
    edit->setText(date.isNull() ? QString() : Q(date.dmy()));
  }
  for (const auto& [edit, field] : textFields_) {
    const QString text = Q(setup_.value(field).asText());
    // setText moves the cursor to the end, so an edit whose text already matches is left alone
    // while the user is typing in it.
    if (edit->text() != text) edit->setText(text);
  }
  previousBonusPaidBox->setChecked(setup_.value("PAID_1997_1998").asText() == "T");
  payYearBonusPaidLaterBox->setChecked(setup_.value("BONUS_PAID_1999").asText() == "T");
  CheckBoxReferenceInclude2->setChecked(setup_.referenceInclude2() == "T");
  loading_ = false;
}

// Rebuilds the allowance grid and the NSP lists from the setup. Code and description cells are
// read-only. The type cell is a combo of AllowanceTypes, and a type not among them shows blank.
// The row's code is copied into the slot, so it stays valid after `rows` is gone. `loading_` is
// set while the rows are built.
void ParameterForm::LoadAllowances() {
  loading_ = true;
  const std::vector<ParameterSetup::AllowanceType> rows = setup_.allowances();
  allowanceGrid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const ParameterSetup::AllowanceType& a = rows[static_cast<size_t>(r)];
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem(Q(c == 0 ? a.code : a.description));
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      allowanceGrid->setItem(r, c, item);
    }
    auto* type = new QComboBox(allowanceGrid);
    for (const Choice& c : ParameterSetup::AllowanceTypes()) type->addItem(Q(c.text), Q(c.value));
    type->setCurrentIndex(type->findData(Q(a.type)));
    const std::string code = a.code;
    connect(type, &QComboBox::activated, this, [this, type, code](int index) {
      Guard([&] { setup_.setAllowanceType(code, type->itemData(index).toString().toStdString()); });
    });
    allowanceGrid->setCellWidget(r, 2, type);
    // The longest type ("Entertainment") shows whole.
    allowanceGrid->setColumnWidth(2, std::max(allowanceGrid->columnWidth(2), type->sizeHint().width()));
  }
  for (const auto& [combo, field] : lookupFields_) {
    auto* model = static_cast<QStandardItemModel*>(combo->model());
    // clear() also removes the header labels, so they are set again.
    model->clear();
    model->setHorizontalHeaderLabels({"Code", "Description"});
    // The blank first row lets the user pick no NSP code.
    model->appendRow({new QStandardItem(QString()), new QStandardItem(QString())});
    for (const Choice& c : setup_.NspCodes())
      model->appendRow({new QStandardItem(Q(c.value)), new QStandardItem(Q(c.text))});
  }
  loading_ = false;
}

// Only the first show loads the form. `shown_` is set before setup_.Show(), so a Show that throws
// is reported, leaves the controls empty and is not tried again on a later show.
void ParameterForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  const ParameterSetup::Captions captions = ParameterSetup::CaptionsFor(setup_.session());
  previousBonusPaidBox->setText(Q(captions.previousBonusPaid));
  LabelBonusUpTo->setText(Q(captions.previousBonusUpTo));
  CheckBoxInclude1->setText(Q(captions.includePreviousBonusCpf));
  payYearBonusPaidLaterBox->setText(Q(captions.payYearBonusPaidLater));
  CheckBoxInclude2->setText(Q(captions.includeAssessmentBonusCpf));
  CheckBoxReferenceInclude2->setText(Q(captions.includePayYearBonusCpf));
  CheckBoxConverted->setText(Q(captions.converted));
  GroupBonusDeclared->setTitle(Q(captions.bonusDeclaredDate));
  try {
    setup_.Show();
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
    return;
  }
  // `loading_` is held while the month lists are refilled.
  loading_ = true;
  for (const auto& [combo, field] : monthFields_) {
    combo->clear();
    for (const std::string& month : setup_.MonthChoices()) combo->addItem(Q(month));
  }
  loading_ = false;
  // Load runs last, so each month combo is matched against the items just added.
  LoadAllowances();
  Load();
}

// Before the first show there is nothing to check, and the dialog closes at once. A date that
// cannot be read, or a YearEndError from setup_.Close(), keeps the form open; after the error, the
// stored values are shown again. Other exception types are not caught here.
void ParameterForm::closeEvent(QCloseEvent* event) {
  if (!shown_) return event->accept();
  if (!CommitDates()) return event->ignore();
  try {
    setup_.Close();
  } catch (const YearEndError& e) {
    ui_.Error(e.what());
    Load();
    event->ignore();
    return;
  }
  // QDialog's own close handling would call reject(), which comes back here.
  done(QDialog::Rejected);
  event->accept();
}

// Esc calls reject(); routing it through close() makes Esc run the same close checks.
void ParameterForm::reject() { close(); }

// Delete and Backspace are handled only for the month combos, which are the only widgets with this
// filter installed. Returning true consumes the key, and every other event goes on to QDialog.
bool ParameterForm::eventFilter(QObject* watched, QEvent* event) {
  // Delete or Backspace empties a month list, as the lookup combo allowed.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto it = monthFields_.find(static_cast<QComboBox*>(watched));
    if (it != monthFields_.end() && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
      Guard([&] { setup_.set(it->second, ""); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace yearend::gui
