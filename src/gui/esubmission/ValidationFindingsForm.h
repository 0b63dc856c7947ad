// ValidationFindingsForm: the validator's findings in a sortable grid, with their count; a double-click on a
// finding of an employee opens that employee's year-end record.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "esubmission/Validation.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace yearend::gui {

class ValidationFindingsForm : public QDialog {
  Q_OBJECT

 public:
  explicit ValidationFindingsForm(const std::vector<esubmission::Finding>& findings,
                                  QWidget* parent = nullptr);

  // Opens the employee's year-end record; the generator dialog sets it.
  std::function<void(const QString& employee)> openEmployee;

 public slots:
  void GridFindingsDblClick(int row, int column);

 private:
  QTableWidget* GridFindings = nullptr;
  QLabel* LabelSummary = nullptr;
  QPushButton* BitBtnClose = nullptr;
};

}  // namespace yearend::gui
