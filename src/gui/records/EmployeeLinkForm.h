// EmployeeLinkForm: the "Linked Employee data record" screen: links from an ended employee record to the
// record that continues it.
#pragma once

#include <QDialog>
#include <QSize>

#include "app/Session.h"
#include "common/Ui.h"
#include "records/EmployeeLinks.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace yearend::gui {

class EmployeeLinkForm : public QDialog {
  Q_OBJECT

 public:
  EmployeeLinkForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  records::EmployeeLinks& links() { return links_; }
  void Refresh();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidget* linkGrid = nullptr;
  QComboBox* ComboFrom = nullptr;
  QComboBox* ComboTo = nullptr;
  QPushButton* BitBtnAdd = nullptr;
  QPushButton* BitBtnGenerate = nullptr;
  QPushButton* BitBtnClear = nullptr;
  QPushButton* BitBtnClose = nullptr;

  records::EmployeeLinks links_;
  Ui& ui_;
  QSize designSize_;
};

}  // namespace yearend::gui
