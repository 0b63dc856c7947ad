// Employee fund class form: the employee grid with the class drop-down and the save question on close.
#include "gui/yearend/FundClassForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/QtText.h"
#include "gui/yearend/ChoiceDelegate.h"

namespace yearend::gui {

// The grid has four columns in Column order, with only the name column stretching to fill the
// width.
FundClassForm::FundClassForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), funds_(db, session, ui), ui_(ui) {
  setObjectName("TFormLEvySetup");
  setWindowTitle("Employee Fund Class");
  auto* outer = new QVBoxLayout(this);
  fundGrid = new QTableWidget(0, 4, this);
  fundGrid->setObjectName("wwDBGrid1");
  fundGrid->setHorizontalHeaderLabels({"Emp No", "Name", "Paid CPF\nLevy Fund", "Actual  CPF\nLevy Fund"});
  fundGrid->verticalHeader()->hide();
  fundGrid->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
  outer->addWidget(fundGrid, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  buttons->addWidget(BitBtnClose);
  outer->addLayout(buttons);
  resize(680, 480);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::close);
  // cellChanged also fires when Load fills items; loading_ tells those apart from user edits.
  connect(fundGrid, &QTableWidget::cellChanged, this, &FundClassForm::CellChanged);
}

void FundClassForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The data is opened each time the form is shown. A leading empty choice lets a class be
  // cleared, and each choice is shown as its value, a dash, then its text, while only the value is
  // stored.
  funds_.Open();
  std::vector<Choice> classes{{"", ""}};
  for (const Choice& c : funds_.Classes()) classes.push_back({c.value + " - " + c.text, c.value});
  fundGrid->setItemDelegateForColumn(ColCategory, new ChoiceDelegate(classes, fundGrid));
  Load();
}

// Every row is rebuilt from funds_.rows(). The texts array is indexed by the Column enum, so its
// order must match ColEmpNo to ColCategory.
void FundClassForm::Load() {
  loading_ = true;
  const std::vector<YearEmployee>& rows = funds_.rows();
  fundGrid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const YearEmployee& e = rows[static_cast<size_t>(r)];
    const QString texts[] = {Q(e.empNo), Q(e.name), Q(e.fundLevy), Q(e.category)};
    for (int c = ColEmpNo; c <= ColCategory; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      // The payroll's own class stays as the payroll set it.
      if (c != ColCategory) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      fundGrid->setItem(r, c, item);
    }
  }
  loading_ = false;
}

void FundClassForm::CellChanged(int row, int column) {
  if (loading_ || column != ColCategory) return;
  try {
    // A QTableWidgetItem keeps one text for display and edit, so text() is the stored value chosen
    // by the delegate, not its caption.
    funds_.SetCategory(row, fundGrid->item(row, column)->text().toStdString());
  } catch (const YearEndError& e) {
    ui_.Error(e.what());
  }
  // Reloading after success or failure replaces a refused class with what funds_ holds.
  Load();
}

void FundClassForm::closeEvent(QCloseEvent* event) {
  // Runs for the Close button, the window's close box, and Escape through reject, so funds_.Close
  // runs on every way out.
  funds_.Close();
  // QDialog's own close handling would call reject(), which comes back here.
  done(QDialog::Rejected);
  event->accept();
}

void FundClassForm::reject() { close(); }

}  // namespace yearend::gui
