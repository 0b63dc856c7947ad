// MailProfileDialog: the mail profile screen ("USER PROFILE"): one EMAILPROFILE row with New, Edit, Save,
// Delete and Cancel; the passwords are typed into masked fields and stored sealed, never shown.
#pragma once

#include <QDialog>
#include <map>
#include <optional>
#include <string>

#include "common/Ui.h"
#include "data/Database.h"
#include "eiras/MailProfile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace yearend::gui {

class MailProfileDialog : public QDialog {
  Q_OBJECT

 public:
  MailProfileDialog(data::Database& db, Ui& ui, QWidget* parent = nullptr);

  std::map<std::string, QLineEdit*> edits;       // by field; PWD and LOTUS_PASSWORD masked
  std::map<std::string, QPlainTextEdit*> memos;  // MEMO, MEMO2, MEMO3

  bool editing() const { return editing_; }

 public slots:
  void NewClick();
  void EditClick();
  bool SaveClick();
  void DeleteClick();
  void CancelClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QComboBox* protocol = nullptr;       // PROTOCAL
  QCheckBox* loginRequired = nullptr;  // LOGIN_REQUIRED
  QListWidget* mergeFields = nullptr;
  QPushButton* folderButton = nullptr;
  QPushButton* BtnNew = nullptr;
  QPushButton* BtnEdit = nullptr;
  QPushButton* BtnSave = nullptr;
  QPushButton* BtnDelete = nullptr;
  QPushButton* BtnCancel = nullptr;
  QPushButton* BtnClose = nullptr;

  void Load();
  void SetEditing(bool on);
  void InsertMergeField(const QString& field);

  data::Database& db_;
  Ui& ui_;
  std::optional<eiras::MailProfile> profile_;
  bool editing_ = false;
  QPlainTextEdit* lastMemo_ = nullptr;
};

}  // namespace yearend::gui
