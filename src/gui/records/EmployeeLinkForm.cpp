// Linked employee screen.
#include "gui/records/EmployeeLinkForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/Query.h"
#include "gui/common/GridColumns.h"
#include "gui/common/GridRowDeletion.h"
#include "gui/common/QtText.h"

namespace yearend::gui {

// Builds a read-only grid of links, two pickers filled from one query of EMPLOYEE, and the
// buttons. Every button action goes through links_ and then rebuilds the grid through Refresh.
EmployeeLinkForm::EmployeeLinkForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), links_(db, session, ui), ui_(ui) {
  setObjectName("TFormEmpLink");
  setWindowTitle("Linked Employee data record");
  linkGrid = new QTableWidget(0, 5, this);
  linkGrid->setObjectName("wwDBGrid1");
  linkGrid->setHorizontalHeaderLabels({"Employee No ", "Name", "Linked  to Employee ", "Name", "HIRED_DATE"});
  // Cells are never edited in place. Links change only through Add, Generate, Clear All and the
  // row deletion handled in eventFilter.
  linkGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  linkGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  linkGrid->horizontalHeader()->setStretchLastSection(true);
  // The grid's events are routed through eventFilter so that a key there can delete the selected
  // link.
  linkGrid->installEventFilter(this);

  // Both codes are picked from the employee table, with the name and dates beside each.
  ComboFrom = new QComboBox(this);
  ComboFrom->setObjectName("ComboFrom");
  ComboTo = new QComboBox(this);
  ComboTo->setObjectName("ComboTo");
  // Ordered by EMP_NO, so both pickers list employees in code order. Each item's data is the bare
  // code passed to Add, while its text adds the name, hired date and last payment date, with a
  // null date left blank.
  data::Query employees(
      db, "SELECT EMP_NO, EMP_NAME, HIRED_DATE, LAST_PAYMENT_DATE FROM EMPLOYEE ORDER BY EMP_NO");
  employees.open();
  for (; !employees.eof(); employees.next()) {
    const QString code = Q(employees.field("EMP_NO").asText());
    const Date hired = employees.field("HIRED_DATE").asDate(),
               last = employees.field("LAST_PAYMENT_DATE").asDate();
    const QString text = code + "  " + Q(employees.field("EMP_NAME").asText()) + "  " +
                         Q(hired.isNull() ? "" : hired.dmy()) + "  " + Q(last.isNull() ? "" : last.dmy());
    ComboFrom->addItem(text, code);
    ComboTo->addItem(text, code);
  }
  BitBtnAdd = new QPushButton("&Add", this);
  BitBtnGenerate = new QPushButton("Generate", this);
  BitBtnClear = new QPushButton("Clear All", this);
  BitBtnClose = new QPushButton("Close", this);
  // The names must stay in the same order as the buttons in the loop below, since they are paired
  // by position.
  const char* names[] = {"BitBtnAdd", "BitBtnGenerate", "BitBtnClear", "BitBtnClose"};
  int i = 0;
  for (QPushButton* b : {BitBtnAdd, BitBtnGenerate, BitBtnClear, BitBtnClose}) {
    b->setObjectName(names[i++]);
    // With auto-default off, pressing Enter in a picker does not click one of these buttons.
    b->setAutoDefault(false);
  }
  auto* add = new QHBoxLayout;
  add->addWidget(new QLabel("Employee No ", this));
  add->addWidget(ComboFrom, 1);
  add->addWidget(new QLabel("Linked  to Employee ", this));
  add->addWidget(ComboTo, 1);
  add->addWidget(BitBtnAdd);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtnGenerate);
  buttons->addWidget(BitBtnClear);
  buttons->addStretch();
  buttons->addWidget(BitBtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(linkGrid, 1);
  layout->addLayout(add);
  layout->addLayout(buttons);
  resize(820, 460);
  // The size after the initial resize is kept so that Escape can restore it.
  designSize_ = size();

  // An Add that fails shows its error. The grid is refreshed either way.
  connect(BitBtnAdd, &QPushButton::clicked, this, [this] {
    try {
      links_.Add(ComboFrom->currentData().toString().toStdString(),
                 ComboTo->currentData().toString().toStdString());
    } catch (const std::exception& e) {
      ui_.Error(FailureText(e));
    }
    Refresh();
  });
  connect(BitBtnGenerate, &QPushButton::clicked, this, [this] {
    links_.Generate();
    Refresh();
  });
  connect(BitBtnClear, &QPushButton::clicked, this, [this] {
    links_.ClearAll();
    Refresh();
  });
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  Refresh();
}

void EmployeeLinkForm::Refresh() {
  // Every row is rebuilt from links_.List() on each call, so the grid always matches the store
  // after Add, Generate, Clear All or a deletion.
  const std::vector<records::EmployeeLink> rows = links_.List();
  linkGrid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const records::EmployeeLink& l = rows[static_cast<size_t>(r)];
    const QString cells[] = {Q(l.from), Q(l.fromName), Q(l.to), Q(l.toName),
                             Q(l.hired.isNull() ? "" : l.hired.dmy())};
    // The cell order matches the header labels set in the constructor.
    for (int c = 0; c < 5; ++c) linkGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  FitColumnsToText(linkGrid);
}

void EmployeeLinkForm::keyPressEvent(QKeyEvent* event) {
  // Escape restores the size the form was designed at. It does not close the dialog, as QDialog's
  // own handling would.
  if (event->key() == Qt::Key_Escape) {
    resize(designSize_);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool EmployeeLinkForm::eventFilter(QObject* watched, QEvent* event) {
  // Column 0, the Employee No column, supplies the code passed to Remove, and the grid is
  // refreshed after the deletion. When the helper reports that it took the event, the event goes
  // no further.
  if (DeleteRowOnF4(
          watched, event, linkGrid, 0, ui_, [this](const std::string& empNo) { links_.Remove(empNo); },
          [this] { Refresh(); }))
    return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace yearend::gui
