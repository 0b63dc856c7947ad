// MainForm: the main window of an open company: caption, status panels, and every command of the year
// end as a button or an entry of the menu that drops down under its button.
#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "app/CommandMap.h"
#include "app/CompanySession.h"
#include "app/MainWindow.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace yearend::gui {

class MainForm : public QDialog {
  Q_OBJECT

 public:
  explicit MainForm(Ui& ui, QWidget* parent = nullptr);
  ~MainForm() override;

  // Shows the window modally for the company; the print date comes from the login dialog.
  int Run(app::CompanySession& company, const Date& printDate);
  // The show steps without showing the window: session values, caption and panels.
  void Prepare(app::CompanySession& company, const Date& printDate);

  // Runs the command of a button or menu entry as a click would.
  void RunCommand(const app::Command& command);
  QPushButton* button(const std::string& caption) const;
  QMenu* menu(const std::string& caption) const;
  // An entry by caption (the first one when captions repeat), or the entry of one menu.
  QAction* entry(const std::string& caption, const std::string& menuCaption = {}) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* LabelCompany = nullptr;
  QLabel* LabelPrintDate = nullptr;
  QLabel* StatusUser = nullptr;
  QLabel* StatusEmpSize = nullptr;
  QLabel* StatusQuery = nullptr;

  QMenu* BuildMenu(const app::Command& command, QWidget* parent);
  void RefreshPanels();
  // Enables each button and entry the logged-in user may start.
  void ApplyRights(const std::vector<app::Command>& commands, const std::string& menuCaption);

  Ui& ui_;
  app::CompanySession* company_ = nullptr;
  // The window lives for the process; its behaviour is bound to the company now open.
  std::unique_ptr<app::MainWindow> window_;
  std::map<std::string, QPushButton*> buttons_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, QAction*> entries_;
};

}  // namespace yearend::gui
