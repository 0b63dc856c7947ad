// ParameterForm: the "IRAS Parameter Setup" form: the employer's particulars and the year-end options of the
// pay year, and the IR8A type of the taxable allowances.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <string>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/ParameterSetup.h"

// The header names these classes only through pointers, so declarations are enough here and the
// .cpp includes the full headers.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace yearend::gui {

// Qt dialog whose controls edit a ParameterSetup. `setup_` holds the values, and the controls only
// show them: every user edit is written into `setup_`, and Load copies `setup_` back into the
// controls.
class ParameterForm : public QDialog {
  Q_OBJECT

 public:
  ParameterForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  // Gives callers direct access to the setup behind the form.
  ParameterSetup& setup() { return setup_; }

 protected:
  // The first show fills the lists and loads the values.
  void showEvent(QShowEvent* event) override;
  // Can refuse the close when a date cannot be read or the setup's own close check fails.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The object names set in Build match most of these member names.
  QTabWidget* pages = nullptr;
  QComboBox* ComboCompanyType = nullptr;
  QComboBox* ComboCommPayment = nullptr;
  QComboBox* ComboCommPeriod1 = nullptr;
  QComboBox* ComboCommPeriod2 = nullptr;
  QCheckBox* previousBonusPaidBox = nullptr;  // PAID_1997_1998
  QLabel* LabelBonusUpTo = nullptr;
  QComboBox* ComboBonusPeriod = nullptr;
  QLineEdit* EditBonusDeclared = nullptr;  // 1997_BONUS_DECLARED
  QCheckBox* CheckBoxInclude1 = nullptr;
  QComboBox* ComboBonusFrom = nullptr;
  QComboBox* ComboBonusTo = nullptr;
  QCheckBox* payYearBonusPaidLaterBox = nullptr;  // BONUS_PAID_1999
  QGroupBox* GroupBonusDeclared = nullptr;
  QLineEdit* EditPayYearBonusDeclared = nullptr;   // 1998_BONUS_DECLARED
  QCheckBox* CheckBoxInclude2 = nullptr;           // INCLUDE2 of the pay year
  QCheckBox* CheckBoxReferenceInclude2 = nullptr;  // INCLUDE2 of the row "9999"
  QLineEdit* EditDirectorApproval = nullptr;
  QComboBox* ComboPayerId = nullptr;
  QComboBox* ComboNsp1 = nullptr;
  QComboBox* ComboNsp2 = nullptr;
  QCheckBox* CheckBoxConverted = nullptr;
  QComboBox* ComboConvertPeriod = nullptr;
  QLineEdit* EditErisDate = nullptr;
  QCheckBox* CheckBoxIncomeTax = nullptr;
  QLineEdit* EditAuthorisedPerson = nullptr;
  QLineEdit* EditDesignation = nullptr;
  QLineEdit* EditEmail = nullptr;
  QTableWidget* allowanceGrid = nullptr;
  QPushButton* BitBtnClose = nullptr;

  void Build();
  void Load();
  void LoadAllowances();
  bool CommitDates();
  void BindChoice(QComboBox* combo, const char* field, const std::vector<Choice>& choices);
  void BindMonth(QComboBox* combo, const char* field);
  void BindFlag(QCheckBox* box, const char* field);
  void BindDate(QLineEdit* edit, const char* field);
  void BindText(QLineEdit* edit, const char* field, int maxLength);
  void BindLookup(QComboBox* combo, const char* field);
  // A typed text into its field, refused with a message when the field cannot hold it.
  void SetText(const char* field, const QString& text);
  // Runs a user action unless loading, reports any failure, then reloads the controls.
  void Guard(const std::function<void()>& action);

  ParameterSetup setup_;
  Ui& ui_;
  // Set on the first show; until then closeEvent skips its checks.
  bool shown_ = false;
  // True while the controls are being set from `setup_`, so that the signals this raises are not
  // written back.
  bool loading_ = false;
  // Each map goes from a control to its setup field name, and Load walks these maps to refresh the
  // form.
  std::map<QComboBox*, std::string> choiceFields_, monthFields_, lookupFields_;
  std::map<QCheckBox*, std::string> flagFields_;
  std::map<QLineEdit*, std::string> dateFields_, textFields_;
};

}  // namespace yearend::gui
