// CpfRecalculationDialog: the "Period Initialize" dialog of "3.) Recalculate CPF *": the run's options (shown
// by F10), clearing the bonus table (F11) and "&Process", which recomputes the CPF and shows the checking
// report.
#pragma once

#include <QDialog>
#include <memory>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/cpf/PeriodInitialize.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace yearend::gui {

class CpfProgressWindow;

class CpfRecalculationDialog : public QDialog {
  Q_OBJECT

 public:
  CpfRecalculationDialog(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);
  ~CpfRecalculationDialog() override;

  // The options as the run takes them: a box counts only while it is shown.
  cpf::CpfOptions options() const;

 public slots:
  void BitBtnProcessClick();
  void BitBtnCancelClick();
  void ShowOptions();  // F10
  void ClearBonus();   // F11

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* voluntaryLabel = nullptr;
  QLabel* bonusLabel = nullptr;
  QLabel* cpfLabel = nullptr;
  QCheckBox* CheckBoxRecalc = nullptr;
  QCheckBox* CheckBoxClearVol = nullptr;
  QCheckBox* CheckBoxExclBonusP = nullptr;
  QCheckBox* CheckBoxCpfMax = nullptr;  // never shown
  QPushButton* BitBtnProcess = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  CpfProgressWindow* FormInit = nullptr;  // the progress window of the run

  Ui& ui_;
  cpf::PeriodInitialize run_;
};

}  // namespace yearend::gui
