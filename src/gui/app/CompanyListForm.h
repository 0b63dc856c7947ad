// CompanyListForm: the start form, listing the companies of the installation; opening one runs the login
// and the main window, and closing it ends the program.
#pragma once

#include <QDialog>
#include <memory>

#include "app/Installation.h"
#include "common/Ui.h"
#include "gui/common/QtPrinters.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace yearend::gui {

class CompanyListModel;
class MainForm;

class CompanyListForm : public QDialog {
  Q_OBJECT

 public:
  // title: the application title, the caption of this form.
  CompanyListForm(const QString& title, app::InstallationSettings settings, Ui& ui,
                  QWidget* parent = nullptr);
  ~CompanyListForm() override;

  // Row of the current company; -1 when the list is empty.
  int currentRow() const;

 public slots:
  // "&OK" and double-click: open the company of the current row.
  void BitBtnOKClick();
  void BitBtnExitClick();
  void MoveTo(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* EditSearch = nullptr;
  QTableView* Grid = nullptr;
  QLabel* PanelTotalStaff = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnExit = nullptr;

  bool HandleKey(QKeyEvent* event);
  void EditSearchChange(const QString& text);

  app::InstallationSettings settings_;
  Ui& ui_;
  app::CompanyList list_;
  CompanyListModel* model_ = nullptr;
  QtPrinters printers_;
  std::unique_ptr<MainForm> main_;  // created for the first company, reused for the next
};

}  // namespace yearend::gui
