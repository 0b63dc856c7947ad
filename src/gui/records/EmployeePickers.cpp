// Employee pickers and navigation buttons.
#include "gui/records/EmployeePickers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace yearend::gui {

// The icon comes from the parent's style, so parent must not be null. With auto-default off, Enter
// in a picker does not press the button.
QPushButton* NavigationButton(QStyle::StandardPixmap icon, const char* name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setAutoDefault(false);
  return button;
}

// The picker is editable so a code can be typed. NoInsert keeps typed text out of the item list.
QComboBox* EmployeePicker(const QString& name, int minimumWidth, QWidget* parent) {
  auto* picker = new QComboBox(parent);
  picker->setObjectName(name);
  picker->setEditable(true);
  picker->setInsertPolicy(QComboBox::NoInsert);
  picker->setMinimumWidth(minimumWidth);
  return picker;
}

// Both pickers hold the employee number as item data, so a pick in either one emits the same code.
EmployeePickers::EmployeePickers(records::EmployeeList& list, const QString& codeName,
                                 const QString& nameName, QWidget* parent)
    : QWidget(parent), list_(list) {
  code = EmployeePicker(codeName, 140, this);
  name = EmployeePicker(nameName, 260, this);
  first = NavigationButton(QStyle::SP_MediaSkipBackward, "ButtonFirst", this);
  prior = NavigationButton(QStyle::SP_MediaSeekBackward, "ButtonPrior", this);
  next = NavigationButton(QStyle::SP_MediaSeekForward, "ButtonNext", this);
  last = NavigationButton(QStyle::SP_MediaSkipForward, "ButtonLast", this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("Employee# ", this));
  layout->addWidget(code);
  layout->addSpacing(12);
  layout->addWidget(new QLabel("Name ", this));
  layout->addWidget(name, 1);
  for (QPushButton* b : {first, prior, next, last}) layout->addWidget(b);

  // Picks made while filling_ is set, and the index -1, are not passed on.
  auto pick = [this](QComboBox* box, int index) {
    if (!filling_ && index >= 0) emit picked(box->itemData(index).toString());
  };
  connect(code, &QComboBox::activated, this, [this, pick](int i) { pick(code, i); });
  connect(name, &QComboBox::activated, this, [this, pick](int i) { pick(name, i); });
  // A code typed and left (Enter, Tab or a click elsewhere) is a pick: one not listed is answered with
  // "Invalid Employee#", never passed over in silence.
  connect(code->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    const records::PickedEmployee* shown = list_.current();
    // Nothing is emitted when the typed code is blank or equals the list's current employee. This
    // means leaving the field after a pick or a navigation does not load the same employee again.
    if (filling_ || typedCode().isEmpty() || (shown && typedCode() == QString::fromStdString(shown->empNo)))
      return;
    emit picked(typedCode());
  });
  // beforeMove may refuse the move. When the list's step returns false, the pickers are not
  // updated and moved is not emitted.
  auto move = [this](bool (records::EmployeeList::*step)()) {
    if (beforeMove && !beforeMove()) return;
    if ((list_.*step)()) {
      ShowCurrent();
      emit moved();
    }
  };
  connect(first, &QPushButton::clicked, this, [move] { move(&records::EmployeeList::First); });
  connect(prior, &QPushButton::clicked, this, [move] { move(&records::EmployeeList::Prior); });
  connect(next, &QPushButton::clicked, this, [move] { move(&records::EmployeeList::Next); });
  connect(last, &QPushButton::clicked, this, [move] { move(&records::EmployeeList::Last); });
}

// Typed text is trimmed and upper-cased, so " e01 " becomes "E01" before it is compared or
// emitted.
QString EmployeePickers::typedCode() const { return code->currentText().trimmed().toUpper(); }

void EmployeePickers::Refill() {
  // filling_ is set while items are cleared and added, so any handler that runs during the refill
  // treats it as no pick.
  filling_ = true;
  code->clear();
  name->clear();
  for (const records::PickedEmployee& e : list_.employees()) {
    code->addItem(QString::fromStdString(e.empNo), QString::fromStdString(e.empNo));
    name->addItem(QString::fromStdString(e.name), QString::fromStdString(e.empNo));
  }
  filling_ = false;
  ShowCurrent();
}

void EmployeePickers::ShowCurrent() {
  filling_ = true;
  const records::PickedEmployee* e = list_.current();
  // One index serves both pickers, because Refill adds their items in the same order from the same
  // list.
  const int at = e ? code->findData(QString::fromStdString(e->empNo)) : -1;
  code->setCurrentIndex(at);
  name->setCurrentIndex(at);
  // When there is no current employee, or its code is not among the items, both edit texts are
  // cleared so that no stale employee stays shown.
  if (at < 0) {
    code->setEditText(QString());
    name->setEditText(QString());
  }
  filling_ = false;
}

}  // namespace yearend::gui
