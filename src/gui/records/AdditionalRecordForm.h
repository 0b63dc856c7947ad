// AdditionalRecordForm: the "Additional Employee record" form: an employee's Appendix 8A record, furniture
// lines and IR8A adjustments on their tabs, with the two imports.
#pragma once

#include <QDialog>
#include <QSize>
#include <functional>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "records/AdditionalEmployeeRecord.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace yearend::gui {

class AdditionalRecordForm : public QDialog {
  Q_OBJECT

 public:
  // Chooses the file of an import; the default asks with a file dialog. An empty text cancels.
  using FileChooser = std::function<QString(const QString& caption, const QString& filter)>;

  AdditionalRecordForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  records::AdditionalEmployeeRecord& record() { return record_; }
  void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  // The widget that edits a field of the Appendix record or of the adjustment (nullptr when none).
  QWidget* editorOf(const std::string& field, bool adjustment = false) const;
  QLabel* labelOf(const std::string& field) const;

  QWidget* TabSheetAdjustment = nullptr;

 public slots:
  void BitBtnNewClick();
  void BitBtnEditClick();
  void BitBtnDeleteClick();
  void BitBtnSaveClick();
  void BitBtnCancelClick();
  void ImportBenefitInKind();
  void ImportFittingFurniture();
  // Loads the employee whose code is given, as a pick in the code picker does.
  void PickEmployee(const QString& code);
  // Shows the record, lines and adjustment of the current employee, with the visibility rules.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* employeeCodeCombo = nullptr;  // "Employee Code "
  QComboBox* employeeNameCombo = nullptr;  // "Employee Name  "
  QTabWidget* pages = nullptr;
  QTableWidget* furnitureGrid = nullptr;
  QCheckBox* CheckBoxAddress = nullptr;  // "Address?"
  QPushButton* BitBtnNew = nullptr;
  QPushButton* BitBtnEdit = nullptr;
  QPushButton* BitBtnDelete = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  QPushButton* BitBtnImport = nullptr;
  QPushButton* BitBtnClose = nullptr;
  QPushButton* ButtonFirst = nullptr;
  QPushButton* ButtonPrior = nullptr;
  QPushButton* ButtonNext = nullptr;
  QPushButton* ButtonLast = nullptr;
  QMenu* PopupMenuImport = nullptr;
  QPushButton* AdjustmentFirst = nullptr;
  QPushButton* AdjustmentPrior = nullptr;
  QPushButton* AdjustmentNext = nullptr;
  QPushButton* AdjustmentLast = nullptr;

  enum class Kind { Amount, Count, Text, Date, Choice, Check };
  struct Binding {
    std::string field;
    QWidget* editor;
    QLabel* label;
    Kind kind;
    bool adjustment;
    QString on, off;  // stored values of a check box
  };

  QWidget* BuildAdditionalRecord();
  QWidget* BuildValueInKind();
  QWidget* BuildHotel();
  QWidget* BuildContinue();
  QWidget* BuildOtherRemark();
  QWidget* BuildMisc();
  QWidget* BuildAdjustment();
  // Creates the editor of a field with its label and keeps the binding.
  QWidget* Bind(const std::string& field, const QString& caption, Kind kind, bool adjustment = false,
                const QString& on = "T", const QString& off = "F");
  void Commit(const Binding& binding);
  // Shows why a value was refused and leaves it selected in its field for the correction.
  void Refuse(const Binding& binding, const std::string& message);
  void ShowValue(const Binding& binding, const data::Value& value);
  void FillEmployeePickers();
  void FillFurniture();
  void LineEdited(int row, int column);
  bool OnAdjustmentTab() const;
  void Guarded(const std::function<void()>& action);
  // Asks about a record being edited before the form closes or shows another; true when it may.
  bool SettleEdit();

  records::AdditionalEmployeeRecord record_;
  Ui& ui_;
  std::vector<Binding> bindings_;
  FileChooser chooseFile_;
  QSize designSize_;
  bool refreshing_ = false;
  bool shownOnce_ = false;
  bool pickerFocused_ = false;
};

}  // namespace yearend::gui
