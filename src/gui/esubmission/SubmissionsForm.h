// The "Submissions" screen: the submission ledger, one generation run a row, with the selected run's files
// and records, and the officer's two actions on it: mark it submitted (with the acknowledgement
// reference) after the upload, or withdraw it when it was never uploaded.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace yearend::gui {

class SubmissionsForm : public QDialog {
  Q_OBJECT

 public:
  // viewOnly: the two actions stay disabled. The records counted are those of the session's employees.
  SubmissionsForm(data::Database& db, Ui& ui, const app::Session& session, bool viewOnly,
                  QWidget* parent = nullptr);

 public slots:
  void Reload();
  void ShowDetails();
  void MarkSubmitted();
  void Withdraw();

 private:
  QTableWidget* submissionGrid = nullptr;
  QPlainTextEdit* detailsText = nullptr;
  QLineEdit* referenceEdit = nullptr;
  QPushButton* markSubmittedButton = nullptr;
  QPushButton* withdrawButton = nullptr;
  QPushButton* closeButton = nullptr;

  int SelectedId() const;

  data::Database& db_;
  Ui& ui_;
  const app::Session& session_;
  std::string userId_;
  bool viewOnly_;
};

}  // namespace yearend::gui
