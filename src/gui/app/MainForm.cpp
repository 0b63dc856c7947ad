// Main window.
#include "gui/app/MainForm.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AccessRights.h"
#include "gui/app/FormRegistry.h"
#include "gui/common/QtUi.h"

namespace yearend::gui {

namespace {

// Builds a sunken, framed label with a minimum width in pixels; the constructor then names it and
// RefreshPanels fills in its text.
QLabel* StatusPanel(QWidget* parent, int width) {
  auto* panel = new QLabel(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setMinimumWidth(width);
  return panel;
}

// A command counts as available only when a form is registered under its action name, so a command
// with no registered form stays disabled for every user.
bool Available(const app::Command& command) { return Forms().count(command.action) > 0; }

// What the logged-in user may start: a view-only user none of the entries that change shared data.
bool Allowed(const app::Command& command, const app::Session* session) {
  // With no session, only availability counts; a command changes shared data when its list of
  // changes is not empty.
  return Available(command) && !(session && app::IsViewOnly(*session) && !command.changes.empty());
}

}  // namespace

// Only the widgets are built here; RunCommand does nothing until Prepare has bound a company, and
// RefreshPanels and ApplyRights need that binding first.
MainForm::MainForm(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName("TFormMain");
  setWindowTitle("Year End Program");

  LabelCompany = new QLabel(this);
  LabelCompany->setObjectName("LabelCompany");
  QFont heading = LabelCompany->font();
  heading.setBold(true);
  // The heading is 1.3 times the default size, so a 9-point font becomes 11.7 points.
  heading.setPointSizeF(heading.pointSizeF() * 1.3);
  LabelCompany->setFont(heading);
  LabelPrintDate = new QLabel(this);
  LabelPrintDate->setObjectName("LabelPrintDate");

  // The numbered buttons give the order of work; the others follow in two columns.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  // numbered is the next row of column 0; other counts the remaining buttons, which fill columns 1
  // and 2.
  int numbered = 0, other = 0;
  for (const app::Command& command : app::MainCommands()) {
    auto* b = new QPushButton(QString::fromStdString(command.caption), this);
    b->setMinimumWidth(190);
    b->setMinimumHeight(30);
    // Buttons are keyed by caption, so a later button with the same caption replaces the earlier
    // one in this map.
    buttons_[command.caption] = b;
    if (command.isMenu()) {
      QMenu* m = BuildMenu(command, this);
      menus_[command.caption] = m;
      // The menu opens at the button's left edge, 32 pixels above its bottom edge.
      connect(b, &QPushButton::clicked, this,
              [this, b, m] { m->popup(b->mapToGlobal(QPoint(0, b->height() - 32))); });
    } else {
      // Only availability is checked at this point; the user's rights are applied later, when
      // Prepare calls ApplyRights.
      b->setEnabled(Available(command));
      // Disabled while its command runs, so a slow one ("CPF Excess/Short") cannot be started twice.
      connect(b, &QPushButton::clicked, this, [this, b, &command] {
        b->setEnabled(false);
        RunCommand(command);
        // It is re-enabled under the same rule as ApplyRights, so a button that changes shared
        // data stays disabled for a view-only user.
        b->setEnabled(Allowed(command, company_ ? &company_->session() : nullptr));
      });
    }
    // A caption whose first character is a digit from 1 to 5 is numbered; every other caption,
    // including an empty one, counts as other.
    bool isNumbered = !command.caption.empty() && command.caption[0] >= '1' && command.caption[0] <= '5';
    if (isNumbered) {
      grid->addWidget(b, numbered++, 0);
    } else {
      // The other buttons fill rows two at a time: other 0 goes to row 0, column 1; other 1 to row
      // 0, column 2; other 2 to row 1, column 1.
      grid->addWidget(b, other / 2, 1 + other % 2);
      ++other;
    }
  }

  StatusUser = StatusPanel(this, 150);
  StatusEmpSize = StatusPanel(this, 120);
  StatusQuery = StatusPanel(this, 50);
  // The status bar's panels, named so that scripts and tests can read them.
  StatusUser->setObjectName("StatusUser");
  StatusEmpSize->setObjectName("StatusEmpSize");
  StatusQuery->setObjectName("StatusQuery");
  auto* status = new QHBoxLayout;
  status->setSpacing(2);
  status->addWidget(StatusUser);
  status->addWidget(StatusEmpSize);
  // A stretch factor of 1 gives the query panel whatever width is left over.
  status->addWidget(StatusQuery, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelCompany);
  layout->addWidget(LabelPrintDate);
  layout->addSpacing(8);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(status);
  resize(720, 460);
}

MainForm::~MainForm() = default;

// Builds the menu recursively and registers submenus in menus_ and entries in entries_.
QMenu* MainForm::BuildMenu(const app::Command& command, QWidget* parent) {
  auto* m = new QMenu(QString::fromStdString(command.caption), parent);
  for (const app::Command& item : command.entries) {
    if (item.separatorBefore) m->addSeparator();
    QAction* action = nullptr;
    if (item.isMenu()) {
      QMenu* sub = BuildMenu(item, m);
      menus_[item.caption] = sub;
      action = m->addMenu(sub);
    } else {
      action = m->addAction(QString::fromStdString(item.caption));
      action->setEnabled(Available(item));
      connect(action, &QAction::triggered, this, [this, &item] { RunCommand(item); });
    }
    action->setVisible(item.visible);
    // Each entry is stored under its bare caption and under "menu caption, newline, caption".
    // emplace keeps the first entry stored under a key, which is why a bare-caption lookup finds
    // the first entry with that caption.
    entries_.emplace(item.caption, action);
    entries_.emplace(command.caption + "\n" + item.caption, action);
  }
  return m;
}

// Each call replaces window_, which destroys the window built for the previous company.
void MainForm::Prepare(app::CompanySession& company, const Date& printDate) {
  company_ = &company;
  window_ = std::make_unique<app::MainWindow>(company.db(), company.session(), ui_);
  try {
    window_->Show(printDate);
  } catch (const std::exception& e) {
    // The window still opens; the user sees why the count is missing.
    ui_.Error(FailureText(e));
  }
  // Entries that F9 showed are hidden again for the next company.
  for (const char* caption : app::kF9Entries)
    if (QAction* a = entry(caption)) a->setVisible(false);
  setWindowTitle(DisplayText(window_->Caption()));
  // An empty menu caption marks the top level, whose plain commands are buttons.
  ApplyRights(app::MainCommands(), {});
  RefreshPanels();
}

// A menu recurses with its own caption, which matches the key BuildMenu stores for the menu's
// entries; plain top-level commands update their button.
void MainForm::ApplyRights(const std::vector<app::Command>& commands, const std::string& menuCaption) {
  const app::Session& session = company_->session();
  for (const app::Command& command : commands) {
    if (command.isMenu()) {
      ApplyRights(command.entries, command.caption);
    } else if (menuCaption.empty()) {
      if (auto it = buttons_.find(command.caption); it != buttons_.end())
        it->second->setEnabled(Allowed(command, &session));
    } else if (QAction* action = entry(command.caption, menuCaption)) {
      action->setEnabled(Allowed(command, &session));
    }
  }
}

// Needs company_ and window_, so it may run only after Prepare; RunCommand calls it after every
// command so the panels show the counts after that command.
void MainForm::RefreshPanels() {
  const app::Session& s = company_->session();
  LabelCompany->setText(DisplayText(s.CompanyName));
  LabelPrintDate->setText("Print Date : " + DisplayText(s.PrintDate.dmy()));
  StatusUser->setText(DisplayText(window_->UserPanel()));
  StatusEmpSize->setText(DisplayText(window_->SizePanel()));
  StatusQuery->setText(DisplayText(window_->QueryPanel()));
}

int MainForm::Run(app::CompanySession& company, const Date& printDate) {
  Prepare(company, printDate);
  return exec();
}

// Does nothing when no form is registered for the action or no company is bound. Rights are not
// checked here, and the panels are refreshed even when the form throws.
void MainForm::RunCommand(const app::Command& command) {
  auto it = Forms().find(command.action);
  if (it == Forms().end() || !company_) return;
  FormContext context{*company_, *window_, ui_, this, command};
  try {
    it->second(context);
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
  // The query form can change the session's selection, so the window recounts before the panels
  // are refreshed.
  if (command.action == "TFormQuery") window_->Recount();
  RefreshPanels();
}

QPushButton* MainForm::button(const std::string& caption) const {
  auto it = buttons_.find(caption);
  return it == buttons_.end() ? nullptr : it->second;
}

QMenu* MainForm::menu(const std::string& caption) const {
  auto it = menus_.find(caption);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* MainForm::entry(const std::string& caption, const std::string& menuCaption) const {
  auto it = entries_.find(menuCaption.empty() ? caption : menuCaption + "\n" + caption);
  return it == entries_.end() ? nullptr : it->second;
}

void MainForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:  // closing the window switches company; a stray Esc must not do that
      return;
    // The revealed entries stay visible until the next call to Prepare hides them again.
    case Qt::Key_F9:
      for (const char* caption : app::kF9Entries)
        if (QAction* a = entry(caption)) a->setVisible(true);
      return;
    case Qt::Key_F10: {
      // This command is built on the spot and appears on no button or menu.
      app::Command importShare;
      importShare.caption = "Import Share option ";
      importShare.action = "TFormImportShare";
      RunCommand(importShare);
      return;
    }
    default:
      // Other keys go to the dialog's default handling.
      QDialog::keyPressEvent(event);
  }
}

}  // namespace yearend::gui
