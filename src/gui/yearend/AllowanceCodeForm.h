// AllowanceCodeForm: the "Allowance / Deduction Code Maintenance" form: the pay year's codes in a grid with
// their CPF and IR8A classes, and the payroll's own settings of the current code below it.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/AllowanceCodeMaintenance.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace yearend::gui {

class AllowanceCodeModel;
class FixedColumnsTableView;

class AllowanceCodeForm : public QDialog {
  Q_OBJECT

 public:
  // With addCode the form appends that code (locked) and saves it as it opens.
  AllowanceCodeForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr,
                    std::optional<std::string> addCode = std::nullopt);
  ~AllowanceCodeForm() override;

  AllowanceCodeMaintenance& codes() { return codes_; }
  AllowanceCodeModel* model() const { return model_; }

 public slots:
  void AddCode();
  void DeleteCode();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FixedColumnsTableView* codeGrid = nullptr;
  QSpinBox* SpinFixedCol = nullptr;
  QComboBox* ComboSortedBy = nullptr;
  QLabel* LabelSearch = nullptr;
  QLineEdit* EditSearch = nullptr;
  QComboBox* ComboFormula = nullptr;  // IS_GROSS_RATEPAY
  QLineEdit* EditGlClass = nullptr;
  QLineEdit* EditGlCode = nullptr;
  QCheckBox* CheckRecurring = nullptr;
  QCheckBox* CheckGross = nullptr;
  QCheckBox* CheckAnnualLeave = nullptr;
  QLabel* LabelTrnno = nullptr;
  QPushButton* BitBtnClose = nullptr;

  void CurrentRowChanged(int row, int previous);
  void LoadDetails();
  void SetDetail(const char* field, const data::Value& value);
  bool Run(const std::function<void()>& action);
  void Select(int row, int column = 0);

  AllowanceCodeMaintenance codes_;
  Ui& ui_;
  std::optional<std::string> addCode_;
  AllowanceCodeModel* model_ = nullptr;
  bool shown_ = false;
  bool loading_ = false;
};

}  // namespace yearend::gui
