// VoluntaryContributionForm: the "Employee Voluntary Contribution Setup" form: an employee's monthly
// voluntary CPF rates for the pay year and the year after.
#pragma once

#include <QDialog>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/VoluntaryContributionSetup.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace yearend::gui {

// Qt dialog that edits, through a VoluntaryContributionSetup, the monthly rates of the employee
// chosen in two linked combos.
class VoluntaryContributionForm : public QDialog {
  Q_OBJECT

 public:
  // Column indices of the months grid: period 0, employee rate 1, employer rate 2.
  enum Column { ColPeriod, ColEmployee, ColEmployer };

  VoluntaryContributionForm(data::Database& db, const app::Session& session, Ui& ui,
                            QWidget* parent = nullptr);

  // Employee number of the selected employee, or empty if none is selected.
  std::string currentEmployee() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QComboBox* ComboEmpNo = nullptr;
  QComboBox* ComboEmpName = nullptr;
  QCheckBox* CheckBoxVoluntaryOnly = nullptr;
  QPushButton* BitBtnFirst = nullptr;
  QPushButton* BitBtnPrior = nullptr;
  QPushButton* BitBtnNext = nullptr;
  QPushButton* BitBtnLast = nullptr;
  QPushButton* BitBtnAdd = nullptr;
  QPushButton* BitBtnDelete = nullptr;
  QPushButton* BitBtnClose = nullptr;
  QTableWidget* monthsGrid = nullptr;

  void LoadEmployees();
  void SelectEmployee(int index);
  void LoadMonths();
  void CellChanged(int row, int column);

  VoluntaryContributionSetup setup_;
  Ui& ui_;
  // In the same order as the items of both combos.
  std::vector<YearEmployee> employees_;
  // True while code fills the grid, so that cellChanged is not taken as an edit.
  bool loading_ = false;
};

}  // namespace yearend::gui
