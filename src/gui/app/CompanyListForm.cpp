// Start form.
#include "gui/app/CompanyListForm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/AccessRights.h"
#include "app/CompanySession.h"
#include "gui/app/CompanyListModel.h"
#include "gui/app/LoginDialog.h"
#include "gui/app/MainForm.h"

namespace yearend::gui {

// Exit status when a user without the year-end right is turned away, as the command line reports it.
constexpr int kLoginRefusedStatus = 3;

// The list is built from settings_, not from the parameter, which has already been moved from by
// then; this works because settings_ is declared before list_ in the class, and members are
// initialised in declaration order.
CompanyListForm::CompanyListForm(const QString& title, app::InstallationSettings settings, Ui& ui,
                                 QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)), ui_(ui), list_(settings_) {
  setObjectName("TFormCompany");
  setWindowTitle(title);

  auto* searchLabel = new QLabel("Search", this);
  EditSearch = new QLineEdit(this);
  EditSearch->setObjectName("EditSearch");
  EditSearch->setMaxLength(8);
  searchLabel->setBuddy(EditSearch);
  // The edit is ten widths of "W" wide, a wide letter, so its eight characters fit with room to
  // spare in any font.
  EditSearch->setFixedWidth(EditSearch->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10);

  // The model reads list_.companies() by reference, so each grid row is the entry of the same
  // index in that vector; BitBtnOKClick relies on this when it maps the current row back to a
  // company.
  model_ = new CompanyListModel(list_.companies(), this);
  Grid = new QTableView(this);
  Grid->setObjectName("Grid");
  Grid->setModel(model_);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the next control instead of stepping from cell to cell.
  Grid->setTabKeyNavigation(false);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font's line height plus 6 pixels, and the minimum grid height
  // below uses the same value.
  Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setHighlightSections(false);
  // Each column is its character count times the width of "0", plus 8 pixels. With a 7-pixel
  // digit, Code (12) is 92, Company Name (41) is 295 and Staff No (10) is 78, so gridWidth is 465
  // plus both frame edges.
  int characterWidth = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  int gridWidth = 2 * Grid->frameWidth();
  for (int column = 0; column < model_->columnCount(); ++column) {
    int width = characterWidth * CompanyListModel::widthInCharacters(column) + 8;
    Grid->setColumnWidth(column, width);
    gridWidth += width;
  }
  Grid->horizontalHeader()->setStretchLastSection(true);
  // The vertical scroll bar's width is added so the columns are not squeezed once the list is long
  // enough to scroll.
  Grid->setMinimumWidth(gridWidth + Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // The grid is at least twelve rows tall; the header is not counted.
  Grid->setMinimumHeight(Grid->verticalHeader()->defaultSectionSize() * 12);
  // The filter lets HandleKey take Page Up, Page Down and Esc before the grid's own key handling.
  Grid->installEventFilter(this);

  auto* totalLabel = new QLabel("Total Staff", this);
  // The staff total is read once, when the form is built.
  PanelTotalStaff = new QLabel(QString::number(list_.totalStaff()), this);
  PanelTotalStaff->setObjectName("PanelTotalStaff");
  PanelTotalStaff->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelTotalStaff->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PanelTotalStaff->setMinimumWidth(characterWidth * 10);

  BitBtnOK = new QPushButton("&OK", this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setDefault(true);
  BitBtnExit = new QPushButton("Exit", this);
  BitBtnExit->setObjectName("BitBtnExit");
  // With auto-default off, focus on Exit never makes it the default button, so Enter still means
  // OK.
  BitBtnExit->setAutoDefault(false);

  auto* search = new QHBoxLayout;
  search->addWidget(searchLabel);
  search->addWidget(EditSearch);
  search->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(totalLabel);
  bottom->addWidget(PanelTotalStaff);
  bottom->addStretch();
  bottom->addWidget(BitBtnOK);
  bottom->addWidget(BitBtnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search);
  layout->addWidget(Grid, 1);
  layout->addLayout(bottom);

  // textEdited fires only for the user's typing, not for text set from code.
  connect(EditSearch, &QLineEdit::textEdited, this, &CompanyListForm::EditSearchChange);
  connect(Grid, &QTableView::doubleClicked, this, &CompanyListForm::BitBtnOKClick);
  connect(BitBtnOK, &QPushButton::clicked, this, &CompanyListForm::BitBtnOKClick);
  connect(BitBtnExit, &QPushButton::clicked, this, &CompanyListForm::BitBtnExitClick);

  // The first company is current at once, so OK works without a click. On an empty list MoveTo
  // does nothing and currentRow stays -1.
  MoveTo(0);
  Grid->setFocus();
}

CompanyListForm::~CompanyListForm() = default;

int CompanyListForm::currentRow() const {
  QModelIndex current = Grid->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void CompanyListForm::MoveTo(int row) {
  // Rows outside the list are ignored. Page Up on row 0 asks for -1 and Page Down on the last row
  // asks for rowCount, so both stay put. With no current row, Page Down asks for row 0.
  if (row < 0 || row >= model_->rowCount()) return;
  QModelIndex index = model_->index(row, CompanyListModel::Code);
  Grid->setCurrentIndex(index);
  Grid->selectRow(row);
  Grid->scrollTo(index);
}

// Each edit jumps to the row that list_.search returns for the whole text typed so far.
void CompanyListForm::EditSearchChange(const QString& text) {
  // Clearing the edit keeps the current row rather than searching for nothing.
  if (text.isEmpty()) return;
  int row = list_.search(text.toStdString());
  // A negative result means no match, and the selection stays where it was.
  if (row >= 0) MoveTo(row);
}

void CompanyListForm::BitBtnOKClick() {
  int row = currentRow();
  // With no current row, OK and a double-click do nothing.
  if (row < 0) return;
  const std::string code = list_.companies()[static_cast<size_t>(row)].code;

  std::unique_ptr<app::CompanySession> company;
  try {
    // Building the session connects to the company; any std::exception stops here, before the form
    // is hidden.
    company = std::make_unique<app::CompanySession>(settings_, code, ui_);
  } catch (const std::exception& e) {
    // A company that cannot be connected leaves the user on the list to choose again.
    ui_.Error(FailureText(e));
    return;
  }

  // The start form stays hidden while login and the main window run, and is shown again at the end
  // whichever way they finish, except when a login is refused.
  hide();
  try {
    // The main window is created for the first company only and reused for each later one.
    if (!main_) main_ = std::make_unique<MainForm>(ui_);
    LoginDialog login(company->db(), company->session(), ui_, company->settings(), printers_);
    if (login.Run()) {
      const std::string warning = app::DefaultPasswordWarning(company->settings(), company->session());
      if (!warning.empty()) ui_.Warning(warning);
      // AfterLogin runs before the main window and is where LoginRefused can come from, so the
      // main window never opens for a refused user.
      company->AfterLogin();
      main_->Run(*company, login.printDate());
    }
  } catch (const app::LoginRefused&) {
    // AfterLogin has shown the message; a user without the right ends the program.
    QCoreApplication::exit(kLoginRefusedStatus);
    return;
  } catch (const std::exception& e) {
    // Any other failure during login or in the main window is reported, and the user is back on
    // the list.
    ui_.Error(FailureText(e));
  }
  show();
}

void CompanyListForm::BitBtnExitClick() { close(); }

bool CompanyListForm::HandleKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp:
      // Page Up and Page Down move one row at a time, not one page.
      MoveTo(currentRow() - 1);
      return true;
    case Qt::Key_PageDown:
      MoveTo(currentRow() + 1);
      return true;
    case Qt::Key_Escape:
      // The list is read-only, so no edit is ever pending; Esc must not close the start form either.
      return true;
    default:
      return false;
  }
}

void CompanyListForm::keyPressEvent(QKeyEvent* event) {
  // Keys that HandleKey does not take go to QDialog, which handles Enter for the default button.
  if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

// The grid would take Page Up and Page Down as page moves; the form sees them first.
bool CompanyListForm::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses aimed at the grid are checked; returning true stops the grid from seeing
  // them.
  if (watched == Grid && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace yearend::gui
