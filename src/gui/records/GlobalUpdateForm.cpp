// Global update screen.
#include "gui/records/GlobalUpdateForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/common/QtText.h"

namespace yearend::gui {

namespace {

// Each item shows the choice's text and stores its value as data. ShowAllowance selects items by
// that value through findData.
void FillChoices(QComboBox* box, const std::vector<records::Choice>& choices) {
  for (const records::Choice& c : choices) box->addItem(c.text, QString(c.value));
}
}  // namespace

// The allowance tab tracks unsaved edits in dirty_ so that closing can offer to save them. The
// remark tab applies its lines at once through Process, with no pending state.
GlobalUpdateForm::GlobalUpdateForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), update_(db, session, ui), ui_(ui) {
  setObjectName("TFormGlobal");
  setWindowTitle("Global Employee Update ");
  pages = new QTabWidget(this);
  pages->setObjectName("PageControl1");

  auto* allowance = new QWidget(this);
  EditDesc = new QLineEdit(allowance);
  EditDesc->setObjectName("EditDesc");
  // The description is limited to 30 characters as it is typed.
  EditDesc->setMaxLength(30);
  EditAllw = new QLineEdit(allowance);
  EditAllw->setObjectName("EditAllw");
  ComboMethod = new QComboBox(allowance);
  ComboMethod->setObjectName("ComboMethod");
  FillChoices(ComboMethod, records::GlobalUpdate::Methods());
  ComboGroup = new QComboBox(allowance);
  ComboGroup->setObjectName("ComboGroup");
  FillChoices(ComboGroup, records::GlobalUpdate::PaymentTypes());
  BitBtnSave = new QPushButton("&Save", allowance);
  BitBtnSave->setObjectName("BitBtnSave");
  auto* form = new QFormLayout(allowance);
  form->addRow("Description ", EditDesc);
  form->addRow("Yearly Amount", EditAllw);
  form->addRow("Method", ComboMethod);
  form->addRow("Type payment", ComboGroup);
  form->addRow(QString(), BitBtnSave);
  pages->addTab(allowance, "Global Allowance");

  auto* remark = new QWidget(this);
  ComboRemarkField = new QComboBox(remark);
  ComboRemarkField->setObjectName("ComboRemarkField");
  // Remark field items carry no data, so Process passes the shown text as the field name.
  for (const std::string& f : records::GlobalUpdate::RemarkFields()) ComboRemarkField->addItem(Q(f));
  EditLine1 = new QLineEdit(remark);
  EditLine2 = new QLineEdit(remark);
  EditLine3 = new QLineEdit(remark);
  EditLine1->setObjectName("EditLine1");
  EditLine2->setObjectName("EditLine2");
  EditLine3->setObjectName("EditLine3");
  BitBtnProcess = new QPushButton("Process", remark);
  BitBtnProcess->setObjectName("BitBtnProcess");
  auto* remarkForm = new QFormLayout(remark);
  remarkForm->addRow("Remark Field", ComboRemarkField);
  remarkForm->addRow("Description", EditLine1);
  remarkForm->addRow(QString(), EditLine2);
  remarkForm->addRow(QString(), EditLine3);
  remarkForm->addRow(QString(), BitBtnProcess);
  pages->addTab(remark, "Remark");

  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages, 1);
  layout->addWidget(BitBtnClose, 0, Qt::AlignRight);
  resize(620, 300);

  // ShowAllowance runs before the edit handlers are connected, and these react only to user
  // actions. Filling the controls therefore never marks the form dirty.
  ShowAllowance();
  for (QLineEdit* edit : {EditDesc, EditAllw})
    connect(edit, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
  for (QComboBox* box : {ComboMethod, ComboGroup})
    connect(box, &QComboBox::activated, this, [this] { dirty_ = true; });
  connect(BitBtnSave, &QPushButton::clicked, this, &GlobalUpdateForm::SaveAllowance);
  connect(BitBtnProcess, &QPushButton::clicked, this, &GlobalUpdateForm::Process);
  // Close goes through close() rather than accept(), so closeEvent can ask about unsaved allowance
  // edits.
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
}

void GlobalUpdateForm::ShowAllowance() {
  // When no setting comes back, every allowance control and Save are disabled and keep whatever
  // they showed. hasYear_ records the outcome for closeEvent.
  const std::optional<records::GlobalAllowanceSetting> setting = update_.Allowance(true);
  hasYear_ = setting.has_value();
  for (QWidget* w : std::initializer_list<QWidget*>{EditDesc, EditAllw, ComboMethod, ComboGroup, BitBtnSave})
    w->setEnabled(hasYear_);
  if (!setting) return;
  EditDesc->setText(Q(setting->description));
  EditAllw->setText(Q(setting->yearly.toText(2)));
  // findData gives -1 for a stored value that is not among the choices, which leaves that combo
  // with no selection.
  ComboMethod->setCurrentIndex(ComboMethod->findData(Q(setting->method)));
  ComboGroup->setCurrentIndex(ComboGroup->findData(Q(setting->group)));
  // dirty_ is cleared only when a setting has been loaded into the controls.
  dirty_ = false;
}

bool GlobalUpdateForm::SaveAllowance() {
  try {
    // A blank amount is saved as zero. Any other text goes through Money::FromText, and text it
    // refuses lands in the InvalidValue handler.
    const std::string amount = EditAllw->text().trimmed().toStdString();
    records::GlobalAllowanceSetting setting{EditDesc->text().toStdString(),
                                            amount.empty() ? Money() : Money::FromText(amount),
                                            ComboMethod->currentData().toString().toStdString(),
                                            ComboGroup->currentData().toString().toStdString()};
    update_.SaveAllowance(setting);
    // Reloading after the save shows the values as read back and clears dirty_. The method text in
    // the message below is read after this reload.
    ShowAllowance();
    // A zero amount reports "no yearly amount". Otherwise the message names the description, the
    // amount with two decimals and the method, for example "\"Transport\", 1200.00 a year, "
    // followed by the method's text.
    ui_.Information("Global allowance saved: " +
                    (setting.yearly.isZero()
                         ? std::string("no yearly amount")
                         : "\"" + setting.description + "\", " + setting.yearly.toText(2) + " a year, " +
                               ComboMethod->currentText().toStdString()) +
                    ".");
    // A true result tells closeEvent the save succeeded, so the close may go ahead.
    return true;
  } catch (const InvalidValue&) {
    ui_.Error("'" + EditAllw->text().toStdString() + "' is not a valid amount");
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
  return false;
}

void GlobalUpdateForm::Process() {
  try {
    // The three description lines are passed as typed. A failure is only reported, and the lines
    // stay in place for another try.
    update_.UpdateRemark(ComboRemarkField->currentText().toStdString(), EditLine1->text().toStdString(),
                         EditLine2->text().toStdString(), EditLine3->text().toStdString());
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

void GlobalUpdateForm::closeEvent(QCloseEvent* event) {
  // The question is asked only when a setting was loaded and then edited. Answering No closes
  // without saving. Answering Yes with a failed save keeps the dialog open, with the error already
  // shown.
  if (hasYear_ && dirty_ && ui_.Ask("save record ?", "Confirm", Buttons::YesNo) == Answer::Yes &&
      !SaveAllowance()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace yearend::gui
